/*
 * Moves control surfaces, high-lift devices and air brakes at limited rates and turns their
 * positions into loads on the aircraft. An Update works out the commanded position, passes it
 * through RateLimitedMove, and hands wind-frame forces and moments, or a point drag, to the
 * aircraft. UpdateVisuals later reads the stored position or deflection to turn a model node or
 * write an animation channel, and to keep the movement sound going. The updates read
 * g_AircraftFrame and the aircraft's flight state, so both must be current before they run.
 */
#include "objects/aircraft/control_surfaces.h"

#include <cmath>

#include "interfaces/graphics_objects.h"
#include "objects/aircraft/aerodynamics.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/sound_names.h"
#include "objects/framework/object_maths.h"
#include "objects/framework/rigid_body.h"

namespace {

// A missing aircraft, a missing value array or an index out of range reads as 0, the same as a
// centred control. A caller that must tell the two apart asks _HasControl first.
float _ControlValue(UnitState* state, int index) {
    AircraftClass* aircraft = AircraftOf(state);
    if (!aircraft || !aircraft->controlValues || index < 0 || index >= aircraft->controlValueCount) return 0.0f;
    return aircraft->controlValues[index];
}

bool _HasControl(UnitState* state, int index) {
    AircraftClass* aircraft = AircraftOf(state);
    return aircraft && aircraft->controlValues && index >= 0 && index < aircraft->controlValueCount;
}

// Axis 1 is Y and 2 is Z; any other value turns the node about X. Node -1 means there is nothing
// to turn.
void _TurnNode(ModelClass* model, int node, int axis, float angle) {
    if (!model || node == -1) return;
    if (axis == 1)
        model->RotateNodeY(node, angle);
    else if (axis == 2)
        model->RotateNodeZ(node, angle);
    else
        model->RotateNodeX(node, angle);
}

// Below this rate (of the full travel per second) a part is not heard: the dampers' small
// corrections move the surfaces all the time.
constexpr float AUDIBLE_TRAVEL_RATE = 0.1f;

// A moving part's sound plays while the part travels between its stops: started when its slot
// is silent, kept playing (and following the aircraft) while it plays, and left alone when a
// command has just started it. The slot stops on the first sound pass without movement.
// Travel is measured between passes that carry the frame's time: a pass without it (the mirror's,
// drawn before the main one) would measure a whole frame's travel against no time at all and
// hear the dampers' smallest correction.
void _MovementSound(UnitState* state, int slot, float position, float* heard, float lowest, float highest) {
    if (!(state->dt > 0.0f)) return;
    float travelled = std::fabs(position - *heard);
    // In a frame of 0.02 s the part must move more than 0.1 x 0.02 = 0.002 to be heard. The
    // comparisons with the stops are strict, so the pass in which the part arrives already counts
    // as still.
    bool moving = travelled > AUDIBLE_TRAVEL_RATE * state->dt && position > lowest && position < highest;
    *heard = position;
    // The heard position is brought up to date before this return, so slow creeping cannot add up
    // over several passes to an audible step.
    if (!moving) return;
    UnitSoundSlot& sound = state->sounds[slot];
    if (sound.sound == -1 || sound.request == 2) return;
    // Request 2 starts the sound and 3 keeps a playing one going; a channel of -1 marks the silent
    // slot.
    sound.request = sound.channel == -1 ? 2 : 3;
}

// A channel out of range is ignored, so a bad number in a record cannot write past the animation
// arrays.
void _SetAnimation(UnitState* state, int channel, float value) {
    if (channel < 0 || channel >= ANIMATION_CHANNELS) return;
    state->animationEnabled[channel] = 1;
    state->animationValue[channel] = value;
}

}  // namespace

// The limits are narrowed before the target is clamped, so a rising airload pushes back a part
// that is already out, at its normal rate and not in one jump. With position and target 1, limits
// -1 and 1, and q at twice the pressure limit, the target becomes 0.5; a rate of 1 over 0.1 s then
// gives 0.9.
float RateLimitedMove(float position, float target, float minimum, float maximum, float rate, float dt, float pressureLimit,
                      float dynamicPressure) {
    if (pressureLimit > 0.0f && dynamicPressure > pressureLimit) {
        // Blow-down: the airload holds the surface back.
        float scale = pressureLimit / dynamicPressure;
        minimum *= scale;
        maximum *= scale;
    }
    target = ClampValue(minimum, maximum, target);
    float step = rate * dt;
    // Returning the target itself keeps the part from stepping back and forth across it.
    if (std::fabs(target - position) <= step) return target;
    return target > position ? position + step : position - step;
}

ControlSurfaceClass::ControlSurfaceClass(ControlSurfaceData* surfaceData, UnitState* state)
    : MovingSystemClass(surfaceData, state), surface(surfaceData) {
    modelNode = surface->modelNode;
    AircraftFlightState* flight = FlightStateOf(state);
    // Input 0 is pitch: these surfaces add their cmdc to the flight control's total. The system
    // type has to be tested because HighLiftDeviceClass runs this constructor too.
    if (surface->input == 0 && !surface->movingSurface && surface->systemType == SYSTEM_CONTROL_SURFACE && flight &&
        flight->flightControl)
        flight->flightControl->pitchControlPower += surface->cmdc;
}

void ControlSurfaceClass::Update() {
    // Without its main control the surface keeps its last position and adds no load. A missing
    // secondary control only leaves out its own share.
    if (!_HasControl(owner, surface->input)) return;
    AircraftClass* aircraft = AircraftOf(owner);
    AircraftFlightState* flight = FlightStateOf(owner);
    float input = _ControlValue(owner, surface->input);
    // An input of 0.5 with a secondary value of 1 and a factor of -0.4 commands 0.1. The sum may
    // pass the limits, since RateLimitedMove clamps it.
    if (_HasControl(owner, surface->secondaryInput))
        input += _ControlValue(owner, surface->secondaryInput) * surface->secondaryInputFactor;
    float dt = owner->dt;
    // With the gear down the surface has its own limits and rate, and the default pressure limit
    // of -1 turns blow-down off. The ratio scales only the deflection, so position stays
    // comparable with the limits: 0.8 at a ratio of 0.5 deflects 0.4.
    if (surface->hasGearDownSetting && (aircraft->flightFlags & FLIGHT_GEAR_DOWN)) {
        position = RateLimitedMove(position, input, surface->gearDownMinLimit, surface->gearDownMaxLimit,
                                   surface->gearDownRate, dt);
        deflection = position * surface->gearDownRatio;
    } else {
        position = RateLimitedMove(position, input, surface->minLimit, surface->maxLimit, surface->controlRate, dt,
                                   surface->maxDynamicPressure, g_AircraftFrame.dynamicPressure);
        deflection = position;
    }
    float maxG = aircraft->flightControl.GetMaxG();
    if (surface->input == 0 && HasLoadLimit(maxG) && flight->loadFactor > maxG) {
        // The elevator gives way beyond the structural limit: none left at 1.5 times it.
        float factor = 1.0f - (flight->loadFactor - maxG) / (0.5f * maxG);
        deflection = factor > 0.0f ? deflection * factor : 0.0f;
    }
    // A movingSurface part has its position and deflection updated but adds no loads here. The
    // negated comparison also sends a position that is not a number out at this point.
    if (surface->movingSurface || !(std::fabs(position) > SMALL_LENGTH)) return;
    // F keeps the sign of the deflection, so side force, lift and moments reverse with it; drag
    // takes the magnitude and is the same either way.
    float F = g_AircraftFrame.dynamicPressure * deflection;
    _ApplyIncrements(F, std::fabs(F), IsFullFlightModel(), surface->input == 0);
}

// The full flight model applies all three moments, each scaled by its curve over angle of attack,
// and weakens everything by the buffet fraction. The simpler one applies only the moment that
// belongs to the input: 0 pitch, 1 roll, 2 yaw.
void ControlSurfaceClass::_ApplyIncrements(float F, float dragF, bool full, bool pitchControl) {
    AircraftFlightState* flight = FlightStateOf(owner);
    float force[3] = {F * surface->cydc, dragF * surface->cddc, F * surface->cliftdc};
    float moment[3] = {0.0f, 0.0f, 0.0f};
    if (full) {
        float alpha = flight->angleOfAttack;
        moment[0] = F * surface->cmdc * surface->cmdcAlpha.Evaluate(alpha);
        moment[1] = F * surface->cldc * surface->cldcAlpha.Evaluate(alpha);
        moment[2] = F * surface->cndc * surface->cndcAlpha.Evaluate(alpha);
        float keep = 1.0f - g_AircraftFrame.buffetFraction;
        for (int i = 0; i < 3; ++i) {
            force[i] *= keep;
            moment[i] *= keep;
        }
    } else if (surface->input == 0) {
        moment[0] = F * surface->cmdc;
    } else if (surface->input == 1) {
        moment[1] = F * surface->cldc;
    } else if (surface->input == 2) {
        moment[2] = F * surface->cndc;
    }
    float bodyMoment[3];
    AddWindFrameLoads(owner, force, moment, bodyMoment);
    // AddWindFrameLoads fills bodyMoment, and its pitch part is added up over the elevators for
    // the flight control.
    if (pitchControl && flight->flightControl) flight->flightControl->pitchControlMoment += bodyMoment[0];
}

void ControlSurfaceClass::UpdateVisuals() {
    if (!owner->model) return;
    // High-lift devices use this slot too. A part at rest leaves the slot's request alone, so it
    // does not silence another that is still moving.
    _MovementSound(owner, AIRCRAFT_SLOT_FLAPS, position, &heardPosition, -1.0f, 1.0f);
    if (surface->animation >= 0) {
        // The channel has its centre at 0.5: a deflection of 0.4 gives 0.7, or 0.3 when reversed.
        _SetAnimation(owner, surface->animation, surface->reverseModelOrientation ? 0.5f - deflection / 2.0f : (deflection + 1.0f) / 2.0f);
        return;
    }
    // Deflection is drawn, not position, so the gear-down ratio and the load-limit relief show on
    // the model.
    float angle = surface->maxDeflection * deflection;
    _TurnNode(owner->model, modelNode, surface->rotationAxis, surface->reverseModelOrientation ? angle : -angle);
}

// A surface that is no longer operational returns 0 without touching the aircraft's flags.
int ControlSurfaceClass::Disable(int explode, int notify) {
    if (!operational) return 0;
    if (AircraftClass* aircraft = AircraftOf(owner)) aircraft->flightFlags |= FLIGHT_SYSTEM_LOST;
    return MovingSystemClass::Disable(explode, notify);
}

// A movingSurface part takes no damage of its own: it returns the energy unspent, and ApplyBlast
// passes it over as well.
float ControlSurfaceClass::ApplyHit(ArmorSide side, float energy) {
    if (surface->movingSurface) return energy;
    return MovingSystemClass::ApplyHit(side, energy);
}

void ControlSurfaceClass::ApplyBlast(const Vector3& point, float strength, float rangeSquared) {
    if (!surface->movingSurface) MovingSystemClass::ApplyBlast(point, strength, rangeSquared);
}

HighLiftDeviceClass::HighLiftDeviceClass(HighLiftDeviceData* deviceData, UnitState* state)
    : ControlSurfaceClass(deviceData, state), device(deviceData) {}

// Picks the setting to move to. The result starts from the previous target, so between a deploy
// and a retract threshold the device holds what it had and does not flutter.
float HighLiftDeviceClass::_Target() {
    AircraftClass* aircraft = AircraftOf(owner);
    AircraftFlightState* flight = FlightStateOf(owner);
    uint32_t flags = aircraft->flightFlags;
    float speed = flight->equivalentSpeed;
    int count = device->settingCount;
    if (count <= 0) return 0.0f;
    const float* setting = device->settingPosition;
    int method = device->deploymentMethod;
    if (method == DEPLOY_MANUAL || method == DEPLOY_MANUAL_WITH_BLOWBACK) {
        float result = target;
        if (flags & FLIGHT_HIGH_LIFT_1) {
            // Coming back from a larger setting is allowed at any speed, while extending needs a
            // speed below the deploy value.
            if (result > setting[0] || speed < device->deployValue[0]) result = setting[0];
        } else if (flags & FLIGHT_HIGH_LIFT_2) {
            if (count >= 2 && speed < device->deployValue[1]) result = setting[1];
        } else {
            result = 0.0f;
        }
        if (method == DEPLOY_MANUAL_WITH_BLOWBACK) {
            // Blowback overrides the pilot's choice: from the first retract speed on everything
            // goes in, and above the second one the second setting falls back to the first.
            if (speed >= device->retractValue[0])
                result = 0.0f;
            else if ((flags & FLIGHT_HIGH_LIFT_2) && count >= 2 && speed > device->retractValue[1])
                result = setting[0];
        }
        return result;
    }
    float value;
    float n = flight->loadFactor;
    // The value must grow with the need for lift, so speed and Mach are negated and one comparison
    // serves every method. The thresholds follow the same sense: a deploy value of -150 deploys
    // below a speed of 150.
    switch (method) {
    case DEPLOY_AUTOMATIC_SPEED: value = -speed; break;
    case DEPLOY_AUTOMATIC_MACH: value = -flight->mach; break;
    case DEPLOY_AUTOMATIC_G_LOADING: value = n; break;
    case DEPLOY_AUTOMATIC_ANGLE_OF_ATTACK: value = flight->angleOfAttack; break;
    // Each g above 1 takes a tenth off the speed: 200 at 3 g counts as 160, so the device comes
    // out earlier in a turn.
    default: value = -(n > 1.0f ? speed * (1.0f - 0.1f * (n - 1.0f)) : speed); break;
    }
    float result = target;
    // Settings must rise with their index. One beyond the present position can only be deployed,
    // one already reached can only be retracted, to the setting before it or to 0. The break keeps
    // a higher setting from undoing a retraction.
    for (int i = 0; i < count && i < MAXIMUM_HIGH_LIFT_SETTINGS; ++i) {
        if (setting[i] > position) {
            if (value > device->deployValue[i]) result = setting[i];
        } else if (value < device->retractValue[i]) {
            result = i == 0 ? 0.0f : setting[i - 1];
            break;
        }
    }
    return result;
}

// Takes its command from _Target instead of a control input and leaves deflection unused; the
// angle, the visuals and the loads all work from position.
void HighLiftDeviceClass::Update() {
    // Cleared first, so a device that is fully in reports 0 after the early return below.
    out = 0;
    target = _Target();
    position = RateLimitedMove(position, target, surface->minLimit, surface->maxLimit, surface->controlRate, owner->dt,
                               surface->maxDynamicPressure, g_AircraftFrame.dynamicPressure);
    if (!(position > 0.0f)) return;
    AircraftFlightState* flight = FlightStateOf(owner);
    float F = position * flight->dynamicPressure;
    float force[3] = {F * surface->cydc, F * surface->cddc, F * surface->cliftdc};
    float moment[3] = {F * surface->cmdc, F * surface->cldc, F * surface->cndc};
    if (IsFullFlightModel()) {
        float keep = 1.0f - g_AircraftFrame.buffetFraction;
        for (int i = 0; i < 3; ++i) {
            force[i] *= keep;
            moment[i] *= keep;
        }
    }
    AddWindFrameLoads(owner, force, moment, nullptr);
    if (flight->flightControl) {
        flight->flightControl->liftSum += force[2];
        // The sign is turned, so a negative force on the wind frame's second axis raises dragSum.
        // Both sums include the buffet loss.
        flight->flightControl->dragSum += -force[1];
    }
    out = 1;
}

void HighLiftDeviceClass::UpdateVisuals() {
    if (!owner->model) return;
    _MovementSound(owner, AIRCRAFT_SLOT_FLAPS, position, &heardPosition, 0.0f, 1.0f);
    if (surface->animation >= 0) {
        _SetAnimation(owner, surface->animation, position);
        return;
    }
    float angle = surface->maxDeflection * position;
    _TurnNode(owner->model, modelNode, surface->rotationAxis, surface->reverseModelOrientation ? angle : -angle);
}

AirbrakeClass::AirbrakeClass(AirbrakeData* brakeData, UnitState* state) : MovingSystemClass(brakeData, state), brake(brakeData) {
    modelNode = brake->modelNode;
}

void AirbrakeClass::Update() {
    AircraftClass* aircraft = AircraftOf(owner);
    AircraftFlightState* flight = FlightStateOf(owner);
    uint32_t flags = aircraft->flightFlags;
    // The conditions are tested on every update, so an open brake folds by itself when the speed
    // reaches its limit or a closing condition sets in, even with the switch still on.
    bool open = (flags & FLIGHT_AIRBRAKE) && flight->equivalentSpeed < brake->maxDeploySpeed &&
                !((brake->flags & AIRBRAKE_CLOSE_WHEN_GEARS_DOWN) && (flags & FLIGHT_GEAR_DOWN)) &&
                !((brake->flags & AIRBRAKE_CLOSE_WHEN_FLAPS_DOWN) && (flags & FLIGHT_HIGH_LIFT)) &&
                (!(brake->flags & AIRBRAKE_DEPLOY_WHEN_ON_GEARS) || aircraft->gearsInContact > 0);
    position = RateLimitedMove(position, open ? 1.0f : 0.0f, 0.0f, 1.0f, open ? brake->deployRate : brake->retractRate,
                               owner->dt);
    if (position > 0.0f) {
        float point[3] = {centre.x, centre.y, centre.z};
        AircraftClass::AddPointDrag(owner, point, brake->dragArea * (g_AircraftFrame.level == 0 ? 10.0f : 1.0f));
    }
}

void AirbrakeClass::UpdateVisuals() {
    ModelClass* model = owner->model;
    if (!model) return;
    _MovementSound(owner, AIRCRAFT_SLOT_AIRBRAKES, position, &heardPosition, 0.0f, 1.0f);
    if (brake->animation >= 0)
        _SetAnimation(owner, brake->animation, position);
    else if (modelNode != -1)
        model->RotateNodeX(modelNode, -(brake->maxDeflection * position));
    // The inside stays visible until the brake is completely shut.
    if (brake->insideNode != -1) model->ShowNode(brake->insideNode, position > 0.0f ? 1 : 0);
}

int AirbrakeClass::Disable(int explode, int notify) {
    if (!operational) return 0;
    if (AircraftClass* aircraft = AircraftOf(owner)) aircraft->flightFlags |= FLIGHT_SYSTEM_LOST;
    // A brake blown off while shut still has to show its inside, which UpdateVisuals would have
    // hidden.
    if (explode && owner->model && brake->insideNode != -1) owner->model->ShowNode(brake->insideNode, 1);
    return MovingSystemClass::Disable(explode, notify);
}
