/*
 * Turns throttle into thrust, moments, fuel flow, heat, sound and effects for jet and propeller
 * engines. Update moves the throttle towards its control and adds force and moment to the owner's
 * rigid body; UpdateState then works out temperatures, fire and particle effects; UpdateVisuals
 * drives sound, animations and model nodes. The later two rely on the stage, speed and warnings
 * that Update left in the object. Body forces, thrustSum and the aircraft's fuel flow are only
 * added to here, so several engines sum up, and they have to be cleared before the engines run.
 * The data records hold figures normalised by their readers and are not changed.
 */
#include "objects/aircraft/engines.h"

#include <cmath>
#include <cstring>

#include "core/chance.h"
#include "core/shell.h"
#include "interfaces/graphics_objects.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/control_surfaces.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_maths.h"
#include "objects/framework/rigid_body.h"
#include "core/angles.h"

namespace {

// Threshold for "has changed at all": the smallest normal float, so in practice any real movement
// of a control passes it.
constexpr float SMALLEST_NORMAL = 1.1754944e-38f;
constexpr float TWO_PI = 6.2831855f;
// A limit on acceleration, in radians per second squared, since it is multiplied by dt afterwards.
// With a dt of 0.02 the propeller speed changes by at most 0.63.
constexpr float MAXIMUM_GOVERNOR_STEP = 31.415926f;

// Channels out of range are ignored, so an animation of -1 can be passed in without a test by the
// caller.
void _SetChannel(UnitState* state, int channel, float value) {
    if (channel < 0 || channel >= ANIMATION_CHANNELS) return;
    state->animationEnabled[channel] = 1;
    state->animationValue[channel] = value;
}

// Has to stay the same formula as in the engine reader, or a vectored nozzle at rest would not
// point where the data says.
void _DirectionOf(float out[3], float azimuth, float elevation) {
    out[0] = std::sin(azimuth) * std::cos(elevation);
    out[1] = std::cos(azimuth) * std::cos(elevation);
    out[2] = std::sin(elevation);
}

// The result is built in a local array first, so out may be the same array as a or b. A thrust
// point of (2, 0, 0) with direction (0, 1, 0) gives the arm (0, 0, 2).
void _EngineCross(float out[3], const float a[3], const float b[3]) {
    float r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::memcpy(out, r, sizeof r);
}

}  // namespace

EngineClass::EngineClass(EngineData* engineData, UnitState* state) : ObjectSystemClass(engineData, state), engine(engineData) {
    gasTemperature = engine->gasTempIdle;
    oilPressure = engine->oilPressIdle;
    fire.Init(&g_GameObjectData.fire, state, 0);
    // If the allocation fails, vector stays null and the engine goes on as one with a fixed
    // nozzle, so each use of vector has to test it.
    if (engine->flags & ENGINE_THRUST_VECTORING) {
        vector = static_cast<ThrustVectorState*>(AllocBlockMemory(static_cast<int>(sizeof(ThrustVectorState))));
        if (vector) {
            std::memcpy(vector->direction, engine->thrustDirection, sizeof vector->direction);
            std::memcpy(vector->momentArm, engine->momentArm, sizeof vector->momentArm);
            std::memcpy(vector->exhaust, engine->exhaustPosition, sizeof vector->exhaust);
            vector->elevation = engine->thrustElevation;
            // Marks the nozzle as not driven yet. The first update starts from 0, but still sees a
            // change from -1 and so computes direction, arm and exhaust even with the control at
            // 0.
            vector->input = -1.0f;
            vector->cosine = std::cos(vector->elevation);
            vector->sine = std::sin(vector->elevation);
        }
    }
    AircraftClass* aircraft = AircraftOf(state);
    // An engine whose index is outside the slots still runs; it is just not listed in the
    // aircraft.
    if (aircraft && engine->engineIndex >= 0 && engine->engineIndex < AIRCRAFT_ENGINES)
        aircraft->engines[engine->engineIndex] = this;
}

// The slot is cleared only while it still points to this engine, because another engine with the
// same index may have replaced it since.
EngineClass::~EngineClass() {
    AircraftClass* aircraft = AircraftOf(owner);
    if (aircraft && engine->engineIndex >= 0 && engine->engineIndex < AIRCRAFT_ENGINES &&
        aircraft->engines[engine->engineIndex] == this)
        aircraft->engines[engine->engineIndex] = nullptr;
    if (vector) FreeBlockMemory(vector);
}

AircraftClass* EngineClass::_Aircraft() const { return AircraftOf(owner); }

// False means that the engine runs but has no usable control; the throttle then keeps its value
// and the caller decides what to do. A stopped engine needs no control, as its throttle just runs
// down towards 0.
bool EngineClass::_TrackThrottle() {
    AircraftClass* aircraft = _Aircraft();
    if (!running) {
        throttle = RateLimitedMove(throttle, 0.0f, engine->throttleMin, engine->throttleMax, engine->throttleRate, owner->dt);
        return true;
    }
    int input = engine->input;
    if (!aircraft->controlValues || input < 0 || input >= aircraft->controlValueCount) return false;
    throttle = RateLimitedMove(throttle, aircraft->controlValues[input], engine->throttleMin, engine->throttleMax,
                               engine->throttleRate, owner->dt);
    return true;
}

void EngineClass::_UpdateThrustVector() {
    if (!vector) return;
    AircraftClass* aircraft = _Aircraft();
    int input = engine->thrustVectorInput;
    if (!aircraft->controlValues || input < 0 || input >= aircraft->controlValueCount) return;
    float previous = vector->input;
    vector->input = RateLimitedMove(previous < 0.0f ? 0.0f : previous, aircraft->controlValues[input], 0.0f, 1.0f,
                                    engine->thrustVectorControlRate, owner->dt);
    // With the input unchanged, the values computed earlier still hold, and the trigonometry is
    // skipped.
    if (!(std::fabs(vector->input - previous) > SMALLEST_NORMAL)) return;
    float base = engine->thrustElevation;
    // Goes from the mounting angle at input 0 to the largest angle at input 1. From 0 to 90
    // degrees, an input of 0.5 gives 45.
    float elevation = base + vector->input * (engine->maxVectoredPitchAngle - base);
    vector->elevation = elevation;
    vector->cosine = std::cos(elevation);
    vector->sine = std::sin(elevation);
    _DirectionOf(vector->direction, engine->thrustAzimuth, elevation);
    _EngineCross(vector->momentArm, engine->thrustPosition, vector->direction);
    // The nozzle turns the exhaust about the thrust point's x axis.
    float turn = elevation - base, c = std::cos(turn), s = std::sin(turn);
    const float* p = engine->thrustPosition;
    // The exhaust is rotated as an offset from the thrust point. An offset of (0, -1, 0) turned by
    // 90 degrees becomes (0, 0, -1): the exhaust behind the pivot ends up below it.
    float d[3] = {engine->exhaustPosition[0] - p[0], engine->exhaustPosition[1] - p[1], engine->exhaustPosition[2] - p[2]};
    vector->exhaust[0] = p[0] + d[0];
    vector->exhaust[1] = p[1] + d[1] * c - d[2] * s;
    vector->exhaust[2] = p[2] + d[1] * s + d[2] * c;
}

// Fades thrust out beyond the limits of the type, in place of a hard stop. Mach costs 10 per unit
// (0.05 over halves thrust, 0.1 over removes it), equivalent speed 0.05 per unit (nothing left at
// 20 over), altitude 0.004 per metre (100 m over leaves 0.6). Each factor stops at 0, so thrust
// cannot turn negative, and the factors multiply when several limits are passed.
float EngineClass::_Derate(float thrust) const {
    AircraftClass* aircraft = _Aircraft();
    const AircraftFlightState& flight = aircraft->flight;
    const FlightControlClass& control = aircraft->flightControl;
    float over = flight.mach - control.GetMachLimit();
    if (over > 0.0f) thrust *= 1.0f - 10.0f * over > 0.0f ? 1.0f - 10.0f * over : 0.0f;
    over = flight.equivalentSpeed - control.GetMaxSpeedSL();
    if (over > 0.0f) thrust *= 1.0f - 0.05f * over > 0.0f ? 1.0f - 0.05f * over : 0.0f;
    // A type without a ceiling in its data has none, rather than losing its engines at 250 m.
    float ceiling = control.GetCeiling();
    over = flight.altitude - ceiling;
    if (ceiling > 0.0f && over > 0.0f) thrust *= 1.0f - 0.004f * over > 0.0f ? 1.0f - 0.004f * over : 0.0f;
    return thrust;
}

void EngineClass::_ApplyThrust(float thrust) {
    // Also turns away a NaN, which would otherwise spread through the force sums of the whole
    // body.
    if (!(thrust > 0.0f)) return;
    RigidBodyClass* body = owner->body;
    const float* direction = _Direction();
    // The arm has to belong to the same direction as the force, so a vectored engine takes the one
    // computed for its turned nozzle.
    const float* arm = vector ? vector->momentArm : engine->momentArm;
    for (int i = 0; i < 3; ++i) {
        body->force[i] += thrust * direction[i];
        body->moment[i] += thrust * arm[i];
    }
    _Aircraft()->flightControl.thrustSum += thrust;
}

// Moves in proportion to the remaining difference, which counts as at least 0.01 and at most 10.
// From 420 towards 635 at rate 5 and dt 0.02 the step is 10 * 5 * 0.02 = 1. The lower bound lets
// the value arrive instead of creeping, and a step that would reach the target returns it exactly.
float EngineClass::_Approach(float value, float target, float rate, float dt) {
    float difference = target - value;
    float step = ClampValue(0.01f, 10.0f, std::fabs(difference)) * rate * dt;
    if (std::fabs(difference) <= step) return target;
    return difference > 0.0f ? value + step : value - step;
}

// rpmValue, idleRPM and the spans have to share a unit. The jet passes percent and spans per
// percent; the propeller engine passes a fraction of full speed, an idle of 0 and undivided spans.
void EngineClass::_UpdateTemperatures(float rpmValue, float idleRPM, float oilSpan, float gasSpan, bool inletHeat) {
    float dt = owner->dt;
    float lowOil = oilPressure < engine->lowOilPress ? (engine->lowOilPress - oilPressure) * engine->lowOilPressTempDelta : 0.0f;
    if (fire.fireStarted) {
        oilPressure = _Approach(oilPressure, 0.0f, engine->oilPressChangeRate, dt);
        // The target lies above the present temperature by a fixed amount, so it moves along and
        // the gas keeps heating while the fire lasts. With the default 300 the difference is
        // capped at 10, which at rate 5 is 50 degrees a second.
        gasTemperature = _Approach(gasTemperature, gasTemperature + engine->damageTempDelta + lowOil, engine->gasTempChangeRate, dt);
    } else {
        float oilTarget, gasTarget;
        // Above idle both figures rise along their spans. With idle at 60, a gas span of 5.375 and
        // 80 percent RPM, the gas target is 420 + 20 * 5.375 = 527.5.
        if (rpmValue >= idleRPM) {
            oilTarget = engine->oilPressIdle + (rpmValue - idleRPM) * oilSpan;
            gasTarget = engine->gasTempIdle + (rpmValue - idleRPM) * gasSpan;
        } else if (idleRPM > 1.0f) {
            // Below idle both shrink in proportion to speed and reach 0 at standstill. The test
            // for an idle above 1 keeps the division sound.
            oilTarget = rpmValue * engine->oilPressIdle / idleRPM;
            gasTarget = rpmValue * engine->gasTempIdle / idleRPM;
        } else {
            oilTarget = gasTarget = 0.0f;
        }
        float full = data ? data->structurePoints : 0.0f;
        // Damage heats the gas and lowers the oil target. At half the structure points the oil
        // target is halved and half of damageTempDelta is added.
        if (structurePoints < full) {
            float r = structurePoints / full;
            gasTarget += engine->damageTempDelta * (1.0f - r);
            oilTarget *= r;
        }
        oilPressure = _Approach(oilPressure, oilTarget, engine->oilPressChangeRate, dt);
        // Uses the oil pressure just moved, so the oil has to be updated before the gas.
        if (oilPressure < engine->lowOilPress) gasTarget += (engine->lowOilPress - oilPressure) * engine->lowOilPressTempDelta;
        // The cast holds only because the jet is the one caller that passes inletHeat as true. The
        // added term is the excess over the inlet limit, which that caller has checked to be
        // positive.
        if (inletHeat) gasTarget += _Aircraft()->flight.stagnationTemperature - static_cast<const JetEngineData*>(engine)->maxInletTemperature;
        gasTemperature = _Approach(gasTemperature, gasTarget, engine->gasTempChangeRate, dt);
    }
}

void EngineClass::_AdvancePowerAnimation() {
    if (engine->powerAnimation >= 0) {
        float cycle = engine->minPowerAnimationTime + (engine->maxPowerAnimationTime - engine->minPowerAnimationTime) * throttle;
        // A cycle length of 0 or less freezes the phase and avoids the division. Times of 2 and
        // 0.5 seconds at half throttle give a cycle of 1.25.
        if (cycle > 0.0f) powerPhase += owner->dt / cycle;
        powerPhase = WrapPhase(powerPhase);
        _SetChannel(owner, engine->powerAnimation, powerPhase);
    }
    if (vector && engine->thrustVectorAnimation >= 0)
        _SetChannel(owner, engine->thrustVectorAnimation,
                    engine->thrustVectorInput == 0 ? (vector->input + 1.0f) / 2.0f : vector->input);
}

void EngineClass::_StartExhaust(int emitterType, float scale) {
    ParticleEngineInterface* pts = g_ObjectLibrary.pts;
    if (emitterType == -1 || !pts) {
        exhaustHandle = PARTICLE_HANDLE_NONE;
        return;
    }
    // A handle belongs to one emitter type. When the engine changes between plain and afterburning
    // exhaust, the old handle is dropped so that it is not reused for the other type.
    if (exhaustHandleType != emitterType) {
        exhaustHandle = PARTICLE_HANDLE_NONE;
        exhaustHandleType = emitterType;
    }
    RigidBodyClass* body = owner->body;
    ParticlePlacement placement = g_ObjectLibrary.placement;
    body->BodyPointToWorld(placement.position, _ExhaustPoint());
    placement.scale = scale;
    // A fixed engine pointing straight ahead keeps the angles of the library's placement. Others
    // need their own: yaw is measured from the world's y axis towards x, pitch against the
    // horizontal length.
    if (!(engine->flags & ENGINE_STRAIGHT_THRUST) || vector) {
        float world[3];
        body->BodyToWorld(world, _Direction());
        placement.yaw = std::atan2(world[0], world[1]);
        placement.pitch = std::atan2(world[2], std::sqrt(world[0] * world[0] + world[1] * world[1]));
    }
    pts->ptsStartEmitter(&exhaustHandle, emitterType, &placement, 0.0f);
}

void EngineClass::_StopEffects() {
    exhaustHandle = PARTICLE_HANDLE_NONE;
    contrailHandle = PARTICLE_HANDLE_NONE;
}

// The result tells the caller whether a contrail is being drawn, and the plain exhaust is left out
// in that case. Whenever a condition fails the handle is cleared, so the next contrail starts
// anew.
bool EngineClass::_UpdateContrail(bool unburntRunning, float altitude) {
    ParticleEngineInterface* pts = g_ObjectLibrary.pts;
    int emitter = g_AircraftLibrary.effects[EMITTER_CONTRAIL];
    if (!unburntRunning || !(g_ObjectLibrary.contrailAltitude < altitude) || emitter == -1 || !pts) {
        contrailHandle = PARTICLE_HANDLE_NONE;
        return false;
    }
    ParticlePlacement placement = g_ObjectLibrary.placement;
    owner->body->BodyPointToWorld(placement.position, _ExhaustPoint());
    placement.scale = 1.0f;
    pts->ptsStartEmitter(&contrailHandle, emitter, &placement, 0.0f);
    return true;
}

// Uses the exhaust's handle. That works because UpdateState starts either the fire or the exhaust
// in one update, not both.
void EngineClass::_StartFireEffect(const float bodyPoint[3]) {
    ParticleEngineInterface* pts = g_ObjectLibrary.pts;
    int effect = g_AircraftLibrary.effects[EFFECT_ENGINE_FIRE];
    if (effect == -1 || !pts) return;
    ParticlePlacement placement = g_ObjectLibrary.placement;
    owner->body->BodyPointToWorld(placement.position, bodyPoint);
    placement.scale = 1.0f;
    pts->ptsStartEffect(&exhaustHandle, effect, &placement, 0.0f);
}

double* EngineClass::GetExhaustWorldPosition(double out[3]) {
    owner->body->BodyPointToWorld(out, _ExhaustPoint());
    return out;
}

void EngineClass::OnHitEffect() {
    if (!(engine->flags & ENGINE_FIRE_SUPPRESSION)) fire.OnHit();
}

// Suppression shuts out the fire check of a hit altogether, but that of a blast only with a
// percentage chance.
void EngineClass::OnBlastEffect() {
    if ((engine->flags & ENGINE_FIRE_SUPPRESSION) && PercentChance(g_GameObjectData.fire.suppressionChance)) return;
    fire.OnExplosion();
}

// The jet.

JetEngineClass::JetEngineClass(JetEngineData* jetData, UnitState* state) : EngineClass(jetData, state), jet(jetData) {}

// Works out the demand (0 to 1 of dry thrust) and the afterburner stage first, then thrust,
// moments and fuel. An engine whose control is missing keeps its throttle but demands nothing.
void JetEngineClass::Update() {
    AircraftClass* aircraft = _Aircraft();
    AircraftFlightState& flight = aircraft->flight;
    float demand;
    if (running) {
        float t = _TrackThrottle() ? throttle : 0.0f;
        if (!jet->hasAfterburner || jet->afterburnerStages <= 0) {
            stage = 0;
            demand = t;
        } else {
            float x = t - jet->rowThrottle[ROW_MAX];
            if (x >= 0.0f && t > 0.0f) {
                int stages = jet->afterburnerStages;
                // The share of the afterburner range, rounded up to a stage. With Max at 0.8 and
                // three stages, throttle 0.9 gives 0.1 * 5 * 3 = 1.5, so stage 2. At exactly 0.8
                // the product is 0, and the lower limit lights stage 1.
                int lit = stages < 2 ? 1 : static_cast<int>(std::ceil(x * jet->inverseAfterburnerSpan * stages));
                stage = static_cast<short>(lit < 1 ? 1 : (lit > stages ? stages : lit));
                demand = 1.0f;
            } else {
                stage = 0;
                float dry = t * jet->inverseMaxThrottle;
                // With an afterburner fitted, full dry demand is kept for when it is lit; just
                // below it the engine stays at 0.99.
                demand = dry < 0.99f ? dry : 0.99f;
            }
        }
    } else {
        // Called for its effect on the throttle, which runs down; the result does not matter here.
        _TrackThrottle();
        stage = 0;
        demand = 0.0f;
    }
    bool player = aircraft->IsPlayerFlown();
    // Only above Mach 1. The player is judged by the actual inlet temperature, other pilots by
    // having no margin left in belowMachLimit.
    inletWarning = flight.mach > 1.0f && (player ? flight.stagnationTemperature > jet->maxInletTemperature
                                                 : !(flight.belowMachLimit > 0.0f));
    // Comes before the return below, so the nozzle follows its control even when the engine gives
    // no thrust.
    _UpdateThrustVector();
    if (!(demand > 0.0f)) return;

    float mach = flight.mach;
    float thrust = demand * jet->slThrustDry;
    // At level 1 and below, dry thrust does not vary with Mach number and the spool has no moment.
    if (g_AircraftFrame.level > 1) {
        thrust *= jet->dryMachTable.Evaluate(mach);
        if (jet->spoolMomentum > 0.0f) {
            // The spinning spool resists being turned.
            float H = demand * jet->spoolMomentum;
            float sign = (engine->flags & ENGINE_COUNTER_ROTATING) ? -1.0f : 1.0f;
            const float* w = owner->body->angularVelocity;
            float* moment = owner->body->moment;
            moment[0] += sign * -H * w[2];
            // The moment about z is shared between y and z by the nozzle's elevation. At elevation
            // 0 the sine is 0 and the cosine 1, which is the fixed case.
            if (vector) {
                moment[1] += sign * -(H * w[0]) * vector->sine;
                moment[2] += sign * (H * w[0]) * vector->cosine;
            } else {
                moment[2] += sign * H * w[0];
            }
        }
    }
    if (stage > 0) {
        float wet = jet->wetMachTable.Evaluate(mach) * jet->slThrustWet;
        // Each stage adds an equal part of the gain. With 50 dry, 80 wet and three stages, stage 1
        // gives 60. The float product comes before the division, so the two integers are not
        // divided by each other.
        thrust = stage < jet->afterburnerStages ? thrust + (wet - thrust) * stage / jet->afterburnerStages : wet;
    }
    thrust *= jet->altitudeTable.Evaluate(flight.altitude);
    _ApplyThrust(_Derate(thrust));
    // Linear in Mach number and not limited at 1: base figures of 0.9 and 1.26 give 1.08 at Mach
    // 0.5 and 1.62 at Mach 2. It uses the thrust before _Derate, so passing a limit costs thrust
    // but saves no fuel.
    float flow = (jet->tsfcM0 + (jet->tsfcM1 - jet->tsfcM0) * mach) * thrust;
    fuelFlow = flow > jet->minFuelFlow ? flow : jet->minFuelFlow;
    if (stage > 0) {
        fuelFlow *= jet->afterburnerTsfc;
        // The aircraft keeps the highest stage among its engines.
        if (stage > aircraft->afterburnerStage) aircraft->afterburnerStage = stage;
    }
    flight.fuelFlow += fuelFlow;
}

// Finds the two power rows around the throttle and interpolates RPM and nozzle between them. With
// Cruise at 0.5 and Mil at 0.8, throttle 0.65 lies in the Mil band at 0.15 / 0.3 = 0.5, halfway
// between the rows.
void JetEngineClass::_PowerBand() {
    const float* rows = jet->rowThrottle;
    int band;
    // The row count is tested because the FullAB row is filled in only for engines with an
    // afterburner.
    if (stage > 0 && jet->rowCount > ROW_FULL_AB) {
        band = ROW_FULL_AB;
    } else {
        band = ROW_MAX;
        for (int i = ROW_IDLE; i <= ROW_MIL; ++i)
            if (rows[i] > throttle) {
                band = i;
                break;
            }
    }
    powerBand = static_cast<short>(band);
    // Below the Idle row there is no lower row to interpolate from, so the idle values hold.
    if (band == 0) {
        rpm = jet->rowRPM[ROW_IDLE];
        nozzle = jet->rowNozzle[ROW_IDLE];
        return;
    }
    float step = jet->rowInverseStep[band];
    // A step that is not finite falls back to the upper row of the band.
    float f = std::isfinite(step) ? (throttle - rows[band - 1]) * step : 1.0f;
    rpm = jet->rowRPM[band - 1] + (jet->rowRPM[band] - jet->rowRPM[band - 1]) * f;
    nozzle = jet->rowNozzle[band - 1] + (jet->rowNozzle[band] - jet->rowNozzle[band - 1]) * f;
}

void JetEngineClass::UpdateState() {
    AircraftClass* aircraft = _Aircraft();
    AircraftFlightState& flight = aircraft->flight;
    if (aircraft->IsPlayerFlown()) {
        if (!(flight.fuelRemaining > 0.0f)) running = 0;
        if (running) _PowerBand();
        // The warning was set in Update; the temperature is compared again so that the heat added
        // is positive even if the flight state has changed since.
        bool inletHeat = inletWarning && flight.stagnationTemperature > jet->maxInletTemperature;
        _UpdateTemperatures(rpm, jet->rowRPM[ROW_IDLE], engine->oilPressSpan, engine->gasTempSpan, inletHeat);
        // An overheated jet flown by the player catches fire, whereas the propeller engine shuts
        // down.
        if (gasTemperature > engine->overheatTemp) fire.fireStarted = 1;
    } else {
        gasTemperature = engine->gasTempIdle + throttle * engine->gasTempSpan;
    }

    bool burning = fire.fireStarted != 0;
    // Once the whole unit burns, the engine's own effects are given up unless keepEffects is set.
    if ((owner->stateFlags & UNIT_BURNING) && !keepEffects) {
        _StopEffects();
    } else {
        // Called in the burning case too, since that is what clears the contrail handle. After it
        // the order is fire, then afterburner, then plain exhaust; only the last gives way to a
        // contrail.
        bool contrail = _UpdateContrail(running && !burning, flight.altitude);
        if (burning) {
            const float point[3] = {centre.x, centre.y, centre.z};
            _StartFireEffect(point);
        } else if (running && stage > 0) {
            // The size grows from just above half to full with the stage: of three stages, the
            // first gives 0.67 and the third 1, times the effect size.
            _StartExhaust(jet->afterburnerEmitter,
                          (stage * 0.5f / jet->afterburnerStages + 0.5f) * jet->afterburnerEffectSize);
        } else if (running && !contrail && (aircraft->flightFlags & FLIGHT_AIRBORNE)) {
            _StartExhaust(engine->exhaustEmitter, engine->exhaustEffectSize);
        } else {
            exhaustHandle = PARTICLE_HANDLE_NONE;
        }
    }
    if (burning) fire.Update(owner->dt);
}

void JetEngineClass::UpdateVisuals() {
    AircraftClass* aircraft = _Aircraft();
    // For the player UpdateState has already worked out the power band; for others it is needed
    // only for sound and looks, so it is done here.
    if (running && !aircraft->IsPlayerFlown()) {
        float keptNozzle = nozzle;
        _PowerBand();
        if (jet->nozzleAnimation < 0) nozzle = keptNozzle;
    }
    if (running) {
        if (stage > 0) aircraft->afterburnerActivity = 4;
        aircraft->engineActivity = 4;
        float idle = jet->rowRPM[ROW_IDLE];
        aircraft->engineSoundPitch = idle > 0.0f ? rpm / idle : 0.0f;
        // Hundredths of a percent. The reader limits RPM to 300 percent, so the value stays at or
        // below 30000 and fits 16 bits.
        aircraft->engineSoundLevel = static_cast<int16_t>(rpm * 100.0f);
        _AdvancePowerAnimation();
    }
    if (!owner->model) return;
    if (jet->afterburnerNode != -1) owner->model->ShowNode(jet->afterburnerNode, stage > 0 ? 1 : 0);
    _SetChannel(owner, jet->nozzleAnimation, ClampValue(0.0f, 1.0f, nozzle));
}

float JetEngineClass::GetHeatSignature(const float point[3]) {
    const float* e = _ExhaustPoint();
    float d[3] = {point[0] - e[0], point[1] - e[1], point[2] - e[2]};
    float distanceSquared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    float heat = engine->gasTempIdle > 0.0f ? gasTemperature / engine->gasTempIdle : 0.0f;
    if (distanceSquared > 1.0f) heat /= distanceSquared;
    if (stage > 0) heat *= 4.0f;
    return heat;
}

// The propeller engine.

PropEngineClass::PropEngineClass(PropEngineData* propData, UnitState* state) : EngineClass(propData, state), prop(propData) {
    AircraftClass* aircraft = _Aircraft();
    // An engine created in flight starts at idle speed instead of having to spin up from rest.
    if (aircraft && (aircraft->flightFlags & FLIGHT_AIRBORNE)) propSpeed = prop->idlePropRPM;
}

void PropEngineClass::Update() {
    AircraftClass* aircraft = _Aircraft();
    AircraftFlightState& flight = aircraft->flight;
    float dt = owner->dt;
    bool bound = aircraft->controlValues && engine->input >= 0 && engine->input < aircraft->controlValueCount;
    float targetSpeed;
    if (!running || stoppedByOverheat) {
        throttle = RateLimitedMove(throttle, 0.0f, engine->throttleMin, engine->throttleMax, engine->throttleRate, dt);
        targetSpeed = 0.0f;
        if (!running && !(throttle > 0.0f) && propSpeed < 0.1f) propSpeed = 0.0f;
    } else {
        // Kept so that the constant speed branch can tell an opening throttle (full speed) from a
        // closing one (90 percent) and a steady one (95 percent).
        float previous = throttle;
        _TrackThrottle();
        if (engine->flags & ENGINE_CONSTANT_SPEED) {
            // The governor holds the propeller slightly below full speed unless the pilot is opening up.
            if (throttle - previous > SMALLEST_NORMAL)
                targetSpeed = prop->maxPropRPM;
            else if (previous - throttle > SMALLEST_NORMAL)
                targetSpeed = 0.90f * prop->maxPropRPM;
            else
                targetSpeed = 0.95f * prop->maxPropRPM;
        } else {
            targetSpeed = prop->idlePropRPM + throttle * (prop->maxPropRPM - prop->idlePropRPM);
        }
        // _TrackThrottle leaves the throttle alone without a control, so the missing control is
        // handled here by letting the propeller run down.
        if (!bound) targetSpeed = 0.0f;
    }
    _UpdateThrustVector();

    float k = engine->altitudeTable.Evaluate(flight.altitude);
    manifoldPressure = prop->minManifoldPressure + k * throttle * (prop->maxManifoldPressure - prop->minManifoldPressure);
    float power = k * throttle * prop->slPowerDry;
    float V = flight.forwardSpeed;
    // Thrust is power divided by airspeed. At 1 and below the power itself is used, which avoids
    // dividing by almost nothing; the static limit caps the result further down.
    float demand = V > 1.0f ? power / V : power;

    float I = prop->momentOfInertia;
    float u = 0.1f * prop->slPowerDry * (targetSpeed - propSpeed) * prop->inverseMaxPropRPM;
    // A propeller with much momentum changes speed more slowly. The test for more than 1 keeps a
    // propeller at rest from dividing by 0.
    if (I * propSpeed > 1.0f) u /= I * propSpeed;
    u = ClampValue(-MAXIMUM_GOVERNOR_STEP, MAXIMUM_GOVERNOR_STEP, u);
    float next = propSpeed + u * dt;
    // Stops at the target once the step reaches or passes it in the direction of travel, so the
    // speed does not swing around it.
    propSpeed = (u >= 0.0f ? next >= targetSpeed : next <= targetSpeed) ? targetSpeed : next;

    if (propSpeed > 0.0f) {
        float thrust;
        if (g_AircraftFrame.level > 1) {
            // Advance ratio: airspeed over revolutions per second times diameter, with two pi
            // because propSpeed is in radians. At 50 airspeed, 100 radians per second and 2 m this
            // is 1.57. The enclosing test for a turning propeller keeps the divisor above 0.
            float advance = V * TWO_PI / (propSpeed * prop->propDiameter);
            float efficiency = prop->efficiencyTable.Evaluate(advance);
            float torque = -0.1f * power * I / propSpeed;
            if (V > 0.0f) torque *= 1.0f - 0.0025f * V;
            thrust = demand * efficiency;
            float L = I * propSpeed;
            float sign = (engine->flags & ENGINE_COUNTER_ROTATING) ? -1.0f : 1.0f;
            const float* w = owner->body->angularVelocity;
            const float* direction = _Direction();
            // Two effects in one vector: the torque reaction along the thrust direction, and the
            // spinning propeller's response to turns about x and z. Both change sign with the
            // direction of rotation.
            float moment[3] = {sign * (torque * direction[0] - L * w[2]), sign * torque * direction[1],
                               sign * (torque * direction[2] + L * w[0])};
            if (vector) {
                // Both values are copied first, because moment[1] is overwritten before moment[2]
                // is computed from it.
                float y = moment[1], z = moment[2];
                moment[1] = y * vector->cosine - z * vector->sine;
                moment[2] = y * vector->sine + z * vector->cosine;
            }
            for (int i = 0; i < 3; ++i) owner->body->moment[i] += moment[i];
        } else {
            thrust = demand * prop->simpleEfficiency;
        }
        if (thrust > prop->staticThrustLimit) thrust = prop->staticThrustLimit;
        _ApplyThrust(_Derate(thrust));
    }
    // Fuel follows engine power, not thrust, so neither propeller efficiency nor the derating
    // changes it.
    float flow = power * prop->bsfc;
    fuelFlow = flow > prop->minFuelFlow ? flow : prop->minFuelFlow;
    flight.fuelFlow += fuelFlow;
    // A fraction of full speed here, where the jet keeps percent in the same field.
    rpm = propSpeed * prop->inverseMaxPropRPM;
}

void PropEngineClass::UpdateState() {
    AircraftClass* aircraft = _Aircraft();
    AircraftFlightState& flight = aircraft->flight;
    if (!(flight.fuelRemaining > 0.0f)) running = 0;
    if (aircraft->IsPlayerFlown()) {
        // With an idle of 0 the whole span is covered as the fraction goes from 0 to 1: the
        // default gas target at full speed is 420 + 215 = 635.
        float fraction = propSpeed * prop->inverseMaxPropRPM;
        _UpdateTemperatures(fraction, 0.0f, engine->oilPressSpan, engine->gasTempSpan, false);
    }
    // Latches: nothing here clears it when the gas cools, and Update then treats the engine as
    // stopped.
    if (gasTemperature > engine->overheatTemp) stoppedByOverheat = 1;

    bool burning = fire.fireStarted != 0;
    if ((owner->stateFlags & UNIT_BURNING) && !keepEffects) {
        _StopEffects();
    } else {
        bool contrail = _UpdateContrail(running && !burning, flight.altitude);
        if (burning) {
            _StartFireEffect(_ExhaustPoint());
        } else if (running && !contrail && (aircraft->flightFlags & FLIGHT_AIRBORNE)) {
            _StartExhaust(engine->exhaustEmitter, engine->exhaustEffectSize);
        } else {
            exhaustHandle = PARTICLE_HANDLE_NONE;
        }
    }
    if (burning) fire.Update(owner->dt);
}

void PropEngineClass::UpdateVisuals() {
    AircraftClass* aircraft = _Aircraft();
    bladeAngle = WrapAngle(bladeAngle + owner->dt * propSpeed);
    ModelClass* model = owner->model;
    if (model) {
        const int32_t* nodes = prop->propNodes;  // spinner, static, slow, fast
        // One of the three propeller looks is chosen by speed, with the static one as the
        // fallback. A model without a slow node shows the fast one from slowPropRPM on.
        int shown = nodes[1];
        if (nodes[3] != -1 && propSpeed >= prop->fastPropRPM)
            shown = nodes[3];
        else if (propSpeed >= prop->slowPropRPM)
            shown = nodes[2] != -1 ? nodes[2] : nodes[3];
        // Compares node numbers rather than positions, so a node listed under two names is not
        // hidden again by its second entry. The spinner at index 0 is not part of the choice.
        for (int i = 1; i < PROPELLER_NODES; ++i)
            if (nodes[i] != -1) model->ShowNode(nodes[i], nodes[i] == shown ? 1 : 0);
        if (nodes[0] != -1) {
            // The drawn angle follows the true one by at most maxBladeStep per call, so a fast
            // propeller still seems to turn the right way. It may lag behind bladeAngle, which is
            // why the two are kept apart.
            float change = ClampValue(-prop->maxBladeStep, prop->maxBladeStep, WrapAngle(bladeAngle - drawnBladeAngle));
            drawnBladeAngle = WrapAngle(drawnBladeAngle + change);
            bool counter = (engine->flags & ENGINE_COUNTER_ROTATING) != 0;
            bool reverse = (engine->flags & ENGINE_REVERSE_ORIENTATION) != 0;
            // Either flag alone reverses the drawn turn; both together cancel out.
            model->RotateNodeY(nodes[0], counter != reverse ? -drawnBladeAngle : drawnBladeAngle);
        }
    }
    if (running) {
        aircraft->engineActivity = 4;
        // Sound follows the throttle and not the propeller speed: pitch runs from 1 to 1.4 and
        // level from 20 to 100.
        aircraft->engineSoundPitch = 1.0f + 0.4f * throttle;
        aircraft->engineSoundLevel = static_cast<int16_t>(20.0f + 80.0f * throttle);
        _AdvancePowerAnimation();
    }
}

// Does not depend on gas temperature or throttle: 0.5 up to distance 1, then falling with the
// square, so 0.005 at distance 10.
float PropEngineClass::GetHeatSignature(const float point[3]) {
    const float* e = _ExhaustPoint();
    float d[3] = {point[0] - e[0], point[1] - e[1], point[2] - e[2]};
    float distanceSquared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    return distanceSquared > 1.0f ? 0.5f / distanceSquared : 0.5f;
}
