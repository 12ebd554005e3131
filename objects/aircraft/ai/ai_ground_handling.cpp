// On and near the ground: taxiing, turning on the spot, holding, the take-off roll and climb-out,
// the catapult, the approach with its landing queue, the final approach on a glide path, the
// rollout and the taxi to parking, and the airborne utility states (terrain pull-up, out of
// control, return, orbit). Here the AI writes heading, body velocity and position directly within
// stated rates, so taxiing, line-up and the glide path stay exact.
#include <cmath>

#include "interfaces/surface_objects.h"
#include "interfaces/ter.h"
#include "interfaces/wld.h"
#include "objects/aircraft/ai/ai_links.h"
#include "objects/aircraft/ai/ai_pilot.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/framework/unit_state.h"

namespace {

constexpr float TAXI_SLOWEST = 0.514444f;       // 1 knot
constexpr float TAXI_SLOW = 2.5722198f;         // 5 knots
constexpr float TAXI_FAST = 4.115552f;          // 8 knots
constexpr float STEER_SLOWEST = 1.543332f;      // 3 knots
constexpr float STEER_FASTEST = 10.288879f;     // 20 knots
constexpr float TAXI_TURN_RATE = 5.0f * AI_DEGREE;
constexpr float SPOT_TURN_RATE = 0.17453292f;   // 10 degrees a second
constexpr float SPOT_TURN_DONE = 0.0034906585f; // 0.2 degrees
constexpr float ARRIVED_SQUARED = 100.0f;       // within 10 m
constexpr float STOPPED_SPEED = 2.0f;
constexpr float PARKING_RUN = 500.0f;
// The final's pitch hold: at most six times the laws' gains (corner speed at 40 % of it), and the
// steady pull wound in at one unit of stick per second per radian of the error.
constexpr float FINAL_PITCH_GAIN_LIMIT = 6.0f;
constexpr float FINAL_PITCH_TRIM_RATE = 1.0f;
constexpr float DECK_PARKING_RUN = 60.0f;
// The glide path keeps this far above the ground it passes over, sampled at this spacing from
// beyond the runway's own flat ground out to the line-up point.
constexpr float GLIDE_CLEARANCE = 60.0f;
constexpr float GLIDE_SAMPLE_STEP = 125.0f;
constexpr float GLIDE_SAMPLE_FIRST = 500.0f;
constexpr double GLIDE_STEEPEST = 0.10471976;  // 6 degrees: the planned path is never steeper
// The share of the line-up point's distance from the touchdown point a pilot must be out before it
// turns in for the final.
constexpr double TURN_IN_FROM_TOUCHDOWN = 0.75;
constexpr double TURN_IN_STEEPEST = 0.17453293;  // 10 degrees
constexpr double TURN_IN_ABOVE_PATTERN = 200.0;  // metres
// Turning onto the final, the line down to the touchdown point keeps this far above the ground it
// passes over, and the pilot climbs away at this attitude over the ground when it is lower.
constexpr double FINAL_LINE_CLEARANCE = 60.0;  // metres
constexpr float FINAL_CLIMB_AWAY = 0.08726646f;  // 5 degrees

float _ClampGround(float low, float high, float value) { return value < low ? low : (value > high ? high : value); }

}  // namespace

// ---- Taxiing ----

void AircraftAIClass::_TaxiSteer(const double point[3], float speed) {
    RigidBodyClass* body = unitRecord->body;
    float angles[3] = {body->angles[0], body->angles[1], 0.0f};
    float& yaw = _Input(AI_YAW_CONTROL);
    if (speed > STEER_SLOWEST && speed < STEER_FASTEST) {
        float bearing = HeadingTo(point);
        float error = WrapAngle(bearing - body->angles[1]);
        float step = _FrameTime() * TAXI_TURN_RATE;
        if (error > step) {
            angles[1] += step;
            yaw = 0.2f;
        } else if (error < -step) {
            angles[1] -= step;
            yaw = -0.2f;
        } else {
            angles[1] = bearing;
            yaw = 0.0f;
        }
    } else {
        yaw = 0.0f;
    }
    body->SetAngles(angles);
}

void AircraftAIClass::TaxiTowardPoint(const double point[3], float speed) {
    float& throttle = _Input(AI_THROTTLE_CONTROL);
    if (speed < TAXI_SLOWEST)
        throttle = 0.6f;
    else if (speed > TAXI_FAST)
        throttle = 0.0f;
    else if (speed < TAXI_SLOW)
        throttle = 0.4f;
    _TaxiSteer(point, speed);
}

void AircraftAIClass::_NoSideSlip() {
    RigidBodyClass* body = unitRecord->body;
    float velocity[3] = {0.0f, body->bodyVelocity[1], body->bodyVelocity[2]};
    body->SetBodyVelocity(velocity);
}

void AircraftAIClass::_NoSideSlipOver(const float surfaceVelocity[3]) {
    RigidBodyClass* body = unitRecord->body;
    float surface[3];
    body->WorldToBody(surface, surfaceVelocity);
    float velocity[3] = {surface[0], body->bodyVelocity[1], body->bodyVelocity[2]};
    body->SetBodyVelocity(velocity);
}

void AircraftAIClass::FlyTaxi() {
    _Input(AI_PITCH_CONTROL) = 0.0f;
    _Input(AI_ROLL_CONTROL) = 0.0f;
    TaxiTowardPoint(destination, unitRecord->speed);
    _NoSideSlip();
    if (_HorizontalDistanceSquaredTo(destination) < ARRIVED_SQUARED) SetState(AI_TURN_ON_SPOT);
}

void AircraftAIClass::FlyTurnOnSpot() {
    _Input(AI_THROTTLE_CONTROL) = 0.0f;
    _Input(AI_ROLL_CONTROL) = 0.0f;
    _Input(AI_PITCH_CONTROL) = 0.0f;
    RigidBodyClass* body = unitRecord->body;
    float error = WrapAngle(desiredHeading - unitRecord->heading);
    float step = _FrameTime() * SPOT_TURN_RATE;
    float angles[3] = {body->angles[0], body->angles[1], 0.0f};
    float& yaw = _Input(AI_YAW_CONTROL);
    if (error > step) {
        angles[1] += step;
        yaw = 0.4f;
    } else if (error < -step) {
        angles[1] -= step;
        yaw = -0.4f;
    } else {
        angles[1] = desiredHeading;
        yaw = 0.0f;
    }
    body->SetAngles(angles);
    _NoSideSlip();
    if (std::fabs(error) < SPOT_TURN_DONE) SetState(takeoffCleared ? AI_TAKEOFF_ROLL : AI_HOLD_ON_GROUND);
}

void AircraftAIClass::FlyHoldOnGround() {
    for (int input : {AI_PITCH_CONTROL, AI_ROLL_CONTROL, AI_YAW_CONTROL, AI_THROTTLE_CONTROL}) _Input(input) = 0.0f;
    bool mayTaxi = (aircraft->flightFlags & FLIGHT_AIR_START) || !carrierObject;
    if (mayTaxi && _HorizontalDistanceSquaredTo(destination) > ARRIVED_SQUARED)
        SetState(AI_TAXI);
    else if (takeoffCleared)
        SetState(AI_TAKEOFF_ROLL);
}

// ---- Take-off ----

void AircraftAIClass::FlyTakeoffRoll() {
    _Input(AI_THROTTLE_CONTROL) = 1.0f;
    _Input(AI_PITCH_CONTROL) = _Input(AI_ROLL_CONTROL) = _Input(AI_YAW_CONTROL) = 0.0f;
    RigidBodyClass* body = unitRecord->body;
    float angles[3] = {body->angles[0], desiredHeading, 0.0f};
    if (_IsPlayerFlown()) {
        float step = _FrameTime() * TAXI_TURN_RATE;
        angles[1] = body->angles[1] + _ClampGround(-step, step, WrapAngle(desiredHeading - body->angles[1]));
    }
    body->SetAngles(angles);
    _NoSideSlip();
    _Command(21);
    _Command(26);
    if (CheckAirborne()) return;
    if (unitRecord->speed > 1.2f * aircraft->flightControl.GetStallSpeed()) SetState(AI_CLIMB_AFTER_TAKEOFF);
}

void AircraftAIClass::FlyClimbAfterTakeoff() {
    RigidBodyClass* body = unitRecord->body;
    _Input(AI_THROTTLE_CONTROL) = 1.0f;
    HoldBank(-body->angles[2]);
    _Input(AI_YAW_CONTROL) = 0.0f;
    _Command(21);
    _Command(26);
    float stall = aircraft->flightControl.GetStallSpeed();
    desiredPitch = 0.2617994f + std::fmin((unitRecord->speed - stall) * 0.5f * AI_DEGREE, 15.0f * AI_DEGREE);
    HoldPitch(desiredPitch - body->angles[0]);
    float step = _FrameTime() * AI_DEGREE;
    float angles[3] = {body->angles[0], body->angles[1] + _ClampGround(-step, step, WrapAngle(desiredHeading - body->angles[1])), 0.0f};
    body->SetAngles(angles);
    _NoSideSlip();
    CheckAirborne();
}

void AircraftAIClass::FlyCatapult() {
    _Input(AI_THROTTLE_CONTROL) = 1.0f;
    _Input(AI_PITCH_CONTROL) = _Input(AI_ROLL_CONTROL) = _Input(AI_YAW_CONTROL) = 0.0f;
    _Command(21);
    ObjectCommandInterface* carrier = AICommandOf(carrierObject);
    if (carrier && deckSlot != -1) {
        DeckRequest request = {};
        request.value = deckSlot;
        int answer = carrier->SendCommand(DECK_GET_CATAPULT_PHASE, _OwnId(), &request);
        if (answer == 2) {
            DeckRequest launch = {};
            launch.value = deckSlot;
            carrier->SendCommand(DECK_GET_LAUNCH_PUSH, _OwnId(), &launch);
            RigidBodyClass* body = unitRecord->body;
            float push[3];
            body->WorldToBody(push, launch.vector);
            for (int i = 0; i < 3; ++i) body->force[i] += push[i] * 1.1f * unitRecord->mass;
            desiredHeading = launch.heading;
            unitRecord->heading = launch.heading;
            float angles[3] = {body->angles[0], launch.heading, body->angles[2]};
            body->SetAngles(angles);
            _Command(26);
            return;
        }
        if (answer != 3) return;
    }
    CompleteTakeOff();
}

// ---- Landing ----

int AircraftAIClass::_QueuePlace() { return attackPhase; }

// The landing pattern as it is flown: the touchdown point and the start of the glide path down to
// it. A route may put its touchdown point below the runway (a generated route gives it height 0
// whatever the field's height, and the demo's fields lie up to 150 m above the sea): a glide path
// down to it runs into the ground kilometres short of the runway. The pattern is then lifted so
// that the touchdown lies on the ground under it and the line-up point stands as high above it as
// the route planned. A line-up point drawn in close to the runway (the route keeps it inside the
// map) would make the glide path a dive: the path then starts farther out along the same line, no
// steeper than GLIDE_STEEPEST. Where rising ground under the path would come closer to it than
// GLIDE_CLEARANCE, the start is raised until the path clears it: the final comes in steeper over
// hills instead of through them. A pattern that already clears the ground is flown as the route
// gives it.
void AircraftAIClass::_LandingPattern(const double touchdown[3], const double lineup[3], double touch[3], double start[3]) {
    for (int i = 0; i < 3; ++i) {
        touch[i] = touchdown[i];
        start[i] = lineup[i];
    }
    TerrainInterface* ter = g_ObjectLibrary.ter;
    if (!ter) return;
    double ground = ter->terGetGroundHeight(touchdown[0], touchdown[1]);
    if (ground > touchdown[2]) {
        touch[2] = ground;
        start[2] = lineup[2] + (ground - touchdown[2]);
    }
    double dx = lineup[0] - touchdown[0], dy = lineup[1] - touchdown[1];
    double track = std::sqrt(dx * dx + dy * dy);
    if (!(track > GLIDE_SAMPLE_FIRST)) return;
    double drop = start[2] - touch[2];
    double shallowest = drop / std::tan(GLIDE_STEEPEST);
    if (shallowest > track) {
        start[0] = touchdown[0] + dx * shallowest / track;
        start[1] = touchdown[1] + dy * shallowest / track;
        dx = start[0] - touchdown[0];
        dy = start[1] - touchdown[1];
        track = shallowest;
    }
    for (double d = GLIDE_SAMPLE_FIRST; d <= track; d += GLIDE_SAMPLE_STEP) {
        double f = d / track;
        double below = ter->terGetGroundHeight(touchdown[0] + dx * f, touchdown[1] + dy * f) + GLIDE_CLEARANCE;
        double needed = touch[2] + (below - touch[2]) / f;
        if (needed > start[2]) start[2] = needed;
    }
}

void AircraftAIClass::FlyApproach() {
    RigidBodyClass* body = unitRecord->body;
    float stall = aircraft->flightControl.GetStallSpeed();
    float lowest = 1.2f * stall * AITrueAirspeedFactor();
    float approachSpeed = std::fmax(currentWaypoint ? currentWaypoint->speed : 0.0f, lowest);
    int place = _QueuePlace();
    float threshold = 0.3f + (place >= 1 ? 0.04f * place : 0.0f);
    float d1 = std::sqrt(_HorizontalDistanceSquaredTo(destination));
    float d2 = 0.0f;
    float startAltitude = static_cast<float>(destination[2]);
    float startSpeed = approachSpeed;
    // The touchdown point follows the line-up point on the route; the pattern is flown at the
    // heights the final will fly (see _LandingPattern).
    Waypoint* touchdown = nullptr;
    if (formationCommand && currentWaypoint)
        formationCommand->GetWaypoint(waypointIndex + 1, reinterpret_cast<void**>(&touchdown));
    float lineupLift = 0.0f, touchdownLift = 0.0f;
    double touch[3] = {0.0, 0.0, 0.0};
    double lineupHeight = 0.0;
    if (touchdown) {
        // The line-up point is flown at the glide path's height there.
        double start[3];
        _LandingPattern(touchdown->position, currentWaypoint->position, touch, start);
        const double* lineup = currentWaypoint->position;
        double startRun = std::hypot(start[0] - touch[0], start[1] - touch[1]);
        double lineupRun = std::hypot(lineup[0] - touch[0], lineup[1] - touch[1]);
        lineupHeight = startRun > 0.0 ? touch[2] + (start[2] - touch[2]) * lineupRun / startRun : start[2];
        touchdownLift = static_cast<float>(touch[2] - touchdown->position[2]);
        lineupLift = static_cast<float>(lineupHeight - lineup[2]);
    }
    float endAltitude = static_cast<float>(destination[2]) + lineupLift;
    if (previousWaypoint) {
        double dx = destination[0] - previousWaypoint->position[0], dy = destination[1] - previousWaypoint->position[1];
        d2 = static_cast<float>(std::sqrt(dx * dx + dy * dy));
        startAltitude = std::fmax(static_cast<float>(previousWaypoint->position[2]) + touchdownLift, endAltitude);
        startSpeed = previousWaypoint->speed;
    } else {
        startAltitude = endAltitude;
    }
    if (d1 >= d2) {
        desiredAltitude = startAltitude;
        desiredAirspeed = startSpeed;
    } else {
        desiredAirspeed = approachSpeed;
        float c = d2 > 0.0f ? d1 / d2 : 0.0f;
        desiredAltitude = endAltitude + c * (startAltitude - endAltitude);
        if (c > threshold) desiredAirspeed = approachSpeed + (c - threshold) * (startSpeed - approachSpeed) * 2.0f;
    }
    if (place > 0) {
        desiredAltitude += 20.0f * place;
        desiredAirspeed = std::fmax(desiredAirspeed - place * TAXI_SLOW, lowest);
    }

    desiredHeading = HeadingTo(destination);
    float speedError = desiredAirspeed - unitRecord->speed;
    HoldSpeed(speedError);
    SteerToHeading(desiredHeading - unitRecord->heading);
    HoldAltitude(desiredAltitude - _Altitude());
    float climb = body->velocity[2];
    if (_Altitude() > destination[2] && climb > 0.0f) {
        float lowered = climb < 90.0f ? (90.0f - climb) * AI_DEGREE : 0.0f;
        if (desiredPitch > lowered) desiredPitch = lowered;
    }
    ApplyPitchBias();
    CentreRudder();
    if (speedError < 0.0f) _SlowDown(1.028888f);

    bool clear = true;
    if (formationCommand) {
        int ahead = -1;
        if (formationCommand->SendCommand(73, _OwnId(), &ahead) && ahead != -1)
            if (ObjectCommandInterface* command = AICommandOf(AIFindObject(ahead))) clear = command->GetTask(nullptr) == TASK_LAND;
    }
    float turnAngle = AI_HALF_PI;
    Waypoint* next = nullptr;
    if (formationCommand) formationCommand->GetWaypoint(waypointIndex + 1, reinterpret_cast<void**>(&next));
    if (next) turnAngle = std::fabs(WrapAngle(HeadingTo(next->position) - unitRecord->heading));
    float turnIn = std::fmax(unitRecord->speed * unitRecord->speed * 0.102f * turnAngle, 500.0f);
    // The turn-in distance is the arc of the turn onto the touchdown point, which suits a pilot
    // coming at the line-up point from outside. One coming at it past the field (it lay on its
    // way) has an arc as long as the whole line-up leg: it turned in over the field, high and fast,
    // and dived at the touchdown point into the ground. A pilot turns in only once it is out near
    // the line-up point's distance from the touchdown point.
    if (next && currentWaypoint) {
        double lx = currentWaypoint->position[0] - next->position[0], ly = currentWaypoint->position[1] - next->position[1];
        double own[3];
        _OwnPosition(own);
        double ox = own[0] - next->position[0], oy = own[1] - next->position[1];
        if (ox * ox + oy * oy < TURN_IN_FROM_TOUCHDOWN * TURN_IN_FROM_TOUCHDOWN * (lx * lx + ly * ly)) clear = false;
        // Out that far along the line, on the line-up point's side: a pilot beyond the runway (it
        // came back over the field from the other side) is as far out, but its turn-in arc led
        // it round at the touchdown point over the hills beside the field, not down the line.
        const double leg = std::sqrt(lx * lx + ly * ly);
        if (leg > 0.0 && (ox * lx + oy * ly) / leg < TURN_IN_FROM_TOUCHDOWN * leg) clear = false;
    }
    // A pilot far above its pattern comes down before it turns in. One whose route came home at
    // cruise height onto a line-up point with no approach leg before it (both drawn in to the
    // same spot at the theater's edge) turned in 4 km above the runway, dived at the touchdown
    // point and arrived over it still high, nose down beyond recovery. Above a glide of
    // TURN_IN_STEEPEST from where it is (and the pattern's own line-up height) it flies the
    // approach on, round the line-up point, down to the approach's heights.
    bool high = false;
    if (touchdown) {
        double own[3];
        _OwnPosition(own);
        double run = std::hypot(own[0] - touch[0], own[1] - touch[1]);
        double allowed = std::fmax(lineupHeight - touch[2], run * std::tan(TURN_IN_STEEPEST)) + TURN_IN_ABOVE_PATTERN;
        high = own[2] - touch[2] > allowed;
    }
    if (!high && ((clear && d1 < turnIn) || (d1 < 1000.0f && desiredHeading >= AI_HALF_PI))) {
        HandleOrder(TASK_LAND, 0);
        SetState(AI_FINAL);
    }
}

// Whether the straight line from the aircraft down to the touchdown point keeps clear of the
// ground: 0 when it does, 1 when the ground rises within FINAL_LINE_CLEARANCE of it somewhere
// (never nearer the touchdown than GLIDE_SAMPLE_FIRST, where the runway's own ground is), 2 when
// the ground under the aircraft itself is that near. The clearance asked is at most half the
// line's height above the touchdown there: ground no higher than the runway never counts, so a
// low final over the flat (a line-up leg a few tens of metres up) is flown as before.
int AircraftAIClass::_FinalLineClearance(const double landing[3]) {
    TerrainInterface* ter = g_ObjectLibrary.ter;
    if (!ter) return 0;
    double own[3];
    _OwnPosition(own);
    const double dx = own[0] - landing[0], dy = own[1] - landing[1];
    const double run = std::sqrt(dx * dx + dy * dy);
    if (!(run > GLIDE_SAMPLE_FIRST)) return 0;
    auto tooNear = [&](double d) {
        const double f = d / run;
        const double line = landing[2] + (own[2] - landing[2]) * f;
        const double asked = std::fmin(FINAL_LINE_CLEARANCE, 0.5 * (line - landing[2]));
        return line - ter->terGetGroundHeight(landing[0] + dx * f, landing[1] + dy * f) < asked;
    };
    if (tooNear(run)) return 2;
    for (double d = GLIDE_SAMPLE_FIRST; d < run; d += GLIDE_SAMPLE_STEP)
        if (tooNear(d)) return 1;
    return 0;
}

// Too fast on the approach: the forward speed is taken off at the rate given, m/s per second.
void AircraftAIClass::_SlowDown(float rate) {
    RigidBodyClass* body = unitRecord->body;
    float step = _FrameTime() * rate;
    float velocity[3] = {body->bodyVelocity[0], body->bodyVelocity[1], body->bodyVelocity[2]};
    if (velocity[1] - desiredAirspeed > step)
        velocity[1] -= step;
    else
        velocity[1] = desiredAirspeed;
    body->SetBodyVelocity(velocity);
}

void AircraftAIClass::FlyFinal() {
    if (!currentWaypoint || !previousWaypoint) {
        FlyHold();
        return;
    }
    RigidBodyClass* body = unitRecord->body;
    const AircraftControlLaws& law = g_AircraftConfiguration.controlLaws;
    double landing[3] = {currentWaypoint->position[0], currentWaypoint->position[1], currentWaypoint->position[2]};
    double start[3] = {previousWaypoint->position[0], previousWaypoint->position[1], previousWaypoint->position[2]};
    _LandingPattern(currentWaypoint->position, previousWaypoint->position, landing, start);
    double gx = landing[0] - start[0], gy = landing[1] - start[1];
    float track = static_cast<float>(std::sqrt(gx * gx + gy * gy));
    float landingHeading = desiredHeading;
    float s = std::sqrt(_HorizontalDistanceSquaredTo(landing));

    int site = -1;
    bool ship = false;
    if (formationCommand && formationCommand->SendCommand(69, -1, &site)) {
        _Command(70);
        if (site != -1) {
            GameObjectInterface* object = AIFindObject(site);
            ObjectCommandInterface* command = AICommandOf(object);
            ObjectMotionInterface* motion = AIMotionOf(object);
            if (command && AIInterfaceOf<FlightDeckInterface>(object, OBJIF_FLIGHT_DECK)) {
                ship = true;
                command->SendCommand(19, -1, landing);
                // The lead is the ship's run while the aircraft flies to its deck: timed by the
                // distance to the deck, not to the touchdown waypoint, which the ship has long left
                // (or never reached) on its course into the wind.
                float deck = std::sqrt(_HorizontalDistanceSquaredTo(landing));
                float t = unitRecord->speed > 1.0f ? deck / unitRecord->speed : 0.0f;
                if (motion) {
                    float velocity[3];
                    motion->GetVelocity(velocity);
                    for (int i = 0; i < 3; ++i) landing[i] += velocity[i] * t;
                }
                float deckHeading = landingHeading;
                if (command->SendCommand(17, -1, &deckHeading)) {
                    landingHeading = deckHeading;
                    start[0] = landing[0] - track * std::sin(landingHeading);
                    start[1] = landing[1] - track * std::cos(landingHeading);
                }
                s = std::sqrt(_HorizontalDistanceSquaredTo(landing));
            }
        }
    }

    float c = track > 0.0f ? std::fmin(s / track, 1.0f) : 0.0f;
    float stall = aircraft->flightControl.GetStallSpeed() * AITrueAirspeedFactor();
    if (c >= 1.0f) {
        desiredAltitude = static_cast<float>(start[2]);
        desiredAirspeed = 1.2f * stall;
    } else {
        desiredAltitude = static_cast<float>(landing[2] + (start[2] - landing[2]) * c);
        desiredAirspeed = stall * (c > 0.5f ? 1.1f + 0.2f * (c - 0.5f) : 1.1f);
    }

    float bearing = HeadingTo(landing);
    float offLine = WrapAngle(bearing - landingHeading);
    float aimHeading = landingHeading;
    if (std::fabs(offLine) >= 0.5f * AI_DEGREE) {
        float k = 0.7f + std::fmin(10.0f * std::fabs(offLine), 0.2f);
        double aim[3] = {landing[0] - c * k * (landing[0] - start[0]), landing[1] - c * k * (landing[1] - start[1]), 0.0};
        aimHeading = HeadingTo(aim);
    }
    SteerToHeading(aimHeading - unitRecord->heading);

    float speedError = desiredAirspeed - unitRecord->speed;
    float altitudeError = desiredAltitude - _Altitude();
    float heightAbove = _Altitude() - static_cast<float>(landing[2]);
    if (std::fabs(WrapAngle(bearing - unitRecord->heading)) < 0.034906585f) {
        float drop = static_cast<float>(start[2] - landing[2]);
        float gamma = std::atan2(drop, track);
        float q = _WeightAngleOfAttack();
        float sink = -(track > 0.0f ? drop * desiredAirspeed / track : 0.0f) - body->velocity[2];
        float throttle = sink * 0.1f + altitudeError * 0.05f + _ThrottleReference();
        if (speedError < 0.0f && altitudeError < 0.0f && sink < 0.0f) throttle += law.throttleDeltaSpeed * speedError;
        float pitch = q - gamma - 0.015f * speedError;
        if (throttle < 0.0f) pitch += altitudeError * law.pitchForAltitude - sink * law.pitchForVerticalVelocity;
        pitch = _ClampGround(-gamma, q - gamma + 4.0f * AI_DEGREE, pitch);
        _HoldFinalPitch(pitch - body->angles[0]);
        _Input(AI_THROTTLE_CONTROL) = _ClampGround(0.0f, throttleLimit, throttle);
        _Command(21);
    } else {
        HoldSpeed(speedError);
        float q = _WeightAngleOfAttack();
        float path = std::atan2(heightAbove, s);
        float pitch = _Altitude() < desiredAltitude ? q - path : -path;
        // Off the line the pilot points its nose at the touchdown point; turning in over rising
        // ground, that line runs into the hills. It descends along it only while the line keeps
        // the ground below it in sight, else holds its height, and climbs when the ground under
        // it comes near.
        if (!ship) {
            const int clearance = _FinalLineClearance(landing);
            if (clearance > 0) pitch = std::fmax(pitch, q);
            if (clearance > 1) pitch = std::fmax(pitch, q + FINAL_CLIMB_AWAY);
        }
        _HoldFinalPitch(pitch - body->angles[0]);
    }

    double onPath[3] = {landing[0] - c * (landing[0] - start[0]), landing[1] - c * (landing[1] - start[1]), desiredAltitude};
    // 4 m/s where the final begins, easing to 1 m/s at the landing point.
    SlewTowardPoint(onPath, c * 3.0f + 1.0f);
    if (speedError < 0.0f) _SlowDown(TAXI_SLOW);
    _Command(26);

    if (ship) {
        WorldInterface* wld = g_ObjectLibrary.wld;
        if (wld && wld->wldIsOverSurfaceObject(body->position[0], body->position[1])) SetState(AI_ROLLOUT);
    } else if (s < 500.0f && _HeightAboveGround() < _OnGroundHeight() + 5.0f) {
        SetState(AI_ROLLOUT);
    }
}

// The flight control's filtered lift is its smoothed lift per radian of angle of attack: the weight
// over it is the angle of attack that carries the weight, which less the glide's path angle is the
// attitude of the glide. Weight over the frame's whole lift force is no angle: near 1 in level
// flight and near 100 when a push unloads the wings, it held the nose at full back stick.
float AircraftAIClass::_WeightAngleOfAttack() {
    float slope = aircraft->flightControl.liftSlope;
    return slope > 1.0f ? g_ObjectLibrary.gravity * unitRecord->mass / slope : 0.0f;
}

// On the final the aircraft flies slow, with gear and flaps down: the elevator moves the nose far
// less than at the speeds the control laws were set for, and the attitude of the glide needs a
// steady pull that a hold on the error alone would only give by staying well short of it (0.8 of
// stick per radian against some 0.4 of stick held at 80 m/s). The hold works the stick by the
// ratio of the dynamic pressure at corner speed to the present one, and winds in the pull the
// attitude keeps asking for, as a pilot trims on the approach.
void AircraftAIClass::_HoldFinalPitch(float pitchError) {
    RigidBodyClass* body = unitRecord->body;
    const AircraftControlLaws& law = g_AircraftConfiguration.controlLaws;
    float ratio = unitRecord->speed > 1.0f ? aircraft->flightControl.GetCornerSpeed() / unitRecord->speed : 1.0f;
    float gain = _ClampGround(1.0f, FINAL_PITCH_GAIN_LIMIT, ratio * ratio);
    finalPitchTrim = _ClampGround(-1.0f, 1.0f, finalPitchTrim + FINAL_PITCH_TRIM_RATE * pitchError * _FrameTime());
    _Input(AI_PITCH_CONTROL) = gain * (-(law.elevatorDeltaPitch * pitchError) - law.elevatorPitchRate * body->angularVelocity[0]) - finalPitchTrim;
}

float AircraftAIClass::_OnGroundHeight() { return typeEntry ? typeEntry->airframe.restHeight : 0.0f; }

float AircraftAIClass::_OnGroundPitch() { return typeEntry ? typeEntry->airframe.restPitch : 0.0f; }

void AircraftAIClass::FlyRollout() {
    RigidBodyClass* body = unitRecord->body;
    int site = -1;
    GameObjectInterface* ship = nullptr;
    if (formationCommand && formationCommand->SendCommand(69, -1, &site) && site != -1) ship = AIFindObject(site);
    ObjectMotionInterface* shipMotion = AIMotionOf(ship);
    float shipVelocity[3] = {0.0f, 0.0f, 0.0f};
    if (shipMotion) shipMotion->GetVelocity(shipVelocity);
    float shipSpeed = std::sqrt(shipVelocity[0] * shipVelocity[0] + shipVelocity[1] * shipVelocity[1]);
    int wheels = aircraft->gearsInContact;
    int allWheels = typeEntry ? typeEntry->airframe.gearCount : 0;
    float restPitch = _OnGroundPitch();
    float stall = aircraft->flightControl.GetStallSpeed() * AITrueAirspeedFactor();

    if (attackPhase <= 2) {
        if (!ship) {
            float angles[3] = {body->angles[0], desiredHeading, 0.0f};
            body->SetAngles(angles);
            _NoSideSlip();
        } else if (shipMotion) {
            // On a moving deck the roll-out keeps to the landing deck's line as on a runway, but
            // the sideways slip that is taken out is the one over the deck: the ship's own motion
            // across the angled deck stays. A heading a degree or two off the line at the wire
            // would otherwise carry the aircraft over the deck's edge before the wire stops it.
            float angles[3] = {body->angles[0], desiredHeading, 0.0f};
            body->SetAngles(angles);
            _NoSideSlipOver(shipVelocity);
        }
        float pitch = restPitch;
        if (attackPhase == 0 && wheels < 2) {
            float cap = restPitch + 0.43633232f;
            float base = restPitch + 5.0f * AI_DEGREE;
            float height = _HeightAboveGround();
            if (!ship && height > _OnGroundHeight()) base = (height - _OnGroundHeight()) * 0.06981317f;
            pitch = stall > 0.0f && unitRecord->speed > 0.0f ? (base + 0.12217305f) * unitRecord->speed / stall : base + 0.12217305f;
            pitch = _ClampGround(0.0f, cap, pitch);
        } else if (attackPhase == 0) {
            attackPhase = 1;
            pitch = restPitch + 5.0f * AI_DEGREE;
        } else if (attackPhase == 1) {
            pitch = restPitch + 5.0f * AI_DEGREE;
            if (allWheels > 0 && wheels >= allWheels) attackPhase = 2;
        }
        HoldPitch(pitch - body->angles[0]);
        _Input(AI_THROTTLE_CONTROL) = 0.0f;
        _Input(AI_ROLL_CONTROL) = 0.0f;
        if (wheels == 0) {
            double step = 4.0 * _FrameTime();
            double difference = desiredAltitude - body->position[2];
            body->position[2] += difference > step ? step : (difference < -step ? -step : difference);
        }
        if (body->velocity[2] > 0.0f) body->velocity[2] *= 0.5f;
        _Command(ship ? 70 : 20);
        if (attackPhase != 2) return;
        bool stopped = unitRecord->speed < (ship ? shipSpeed + STOPPED_SPEED : STOPPED_SPEED);
        if (!stopped) {
            _Command(25);
            return;
        }
        if (!_IsPlayerFlown()) {
            _SetAsleep();
            return;
        }
        attackPhase = 3;
        float heading = desiredHeading;
        if (ObjectInfoInterface* shipInfo = AIInfoOf(ship)) heading = shipInfo->GetHeading();
        float run = ship ? DECK_PARKING_RUN : PARKING_RUN;
        destination[0] = body->position[0] + run * std::sin(heading);
        destination[1] = body->position[1] + run * std::cos(heading);
        destination[2] = body->position[2];
        if (shipMotion) {
            double shipPosition[3];
            shipMotion->GetPosition(shipPosition);
            for (int i = 0; i < 3; ++i) m_parkingOffset[i] = destination[i] - shipPosition[i];
        }
        return;
    }

    if (attackPhase == 3) {
        _Command(21);
        _Command(26);
        _Command(71);
        _Input(AI_PITCH_CONTROL) = _Input(AI_ROLL_CONTROL) = 0.0f;
        float speed = std::floor(unitRecord->speed);
        if (shipMotion) {
            speed -= shipSpeed;
            double shipPosition[3];
            shipMotion->GetPosition(shipPosition);
            for (int i = 0; i < 3; ++i) destination[i] = shipPosition[i] + m_parkingOffset[i];
        }
        TaxiTowardPoint(destination, speed);
        if (_HorizontalDistanceSquaredTo(destination) < ARRIVED_SQUARED) attackPhase = 4;
        return;
    }

    _Command(25);
    _Input(AI_THROTTLE_CONTROL) = 0.0f;
    _Input(AI_YAW_CONTROL) = 0.0f;
    if (shipMotion) {
        if (unitRecord->speed < shipSpeed + STOPPED_SPEED)
            for (int i = 0; i < 3; ++i) body->velocity[i] = shipVelocity[i];
    } else if (unitRecord->speed < STOPPED_SPEED) {
        float still[3] = {0.0f, 0.0f, 0.0f};
        body->SetBodyVelocity(still);
    }
}

// ---- Airborne utility states ----

void AircraftAIClass::FlyTerrainPullup() {
    RigidBodyClass* body = unitRecord->body;
    float roll = body->angles[2];
    HoldBank(-roll);
    _Input(AI_YAW_CONTROL) = 0.0f;
    // The bank holds the pull back by how far it tilts the pull-out's plane from the vertical,
    // which shrinks with the nose's horizontal share: with the nose near straight down, where the
    // roll angle swings wildly and the ailerons of a slow jet barely turn it, any pull brings the
    // nose up. A jet that hung there banked 68 degrees, waiting for its wings to come level,
    // passed the vertical and lost 500 m rolling out inverted before it pulled.
    float bank = std::fabs(roll) * std::cos(body->angles[0]);
    HoldPitch(bank < 1.0f ? (desiredPitch - body->angles[0]) * (1.0f - bank) : 0.0f);
    // Throttle closed only above corner speed, where shedding speed tightens the pull-out. Slower,
    // the wing's lift grows with the square of the speed and the power is what it needs: a jet
    // pulled up nose-down at 32 m/s with its throttle closed sank 900 m into the ground.
    if (body->angles[0] < 0.0f && body->velocity[2] < 0.0f && unitRecord->speed > _CornerTrueSpeed())
        HoldSpeed(-unitRecord->speed);
    else
        HoldSpeed(desiredAirspeed - unitRecord->speed);
    pitchBias = 0.0f;
}

void AircraftAIClass::FlyOutOfControl() {
    RigidBodyClass* body = unitRecord->body;
    HoldBank(desiredBank - body->angles[2]);
    HoldPitch(desiredPitch - body->angles[0]);
    _Input(AI_THROTTLE_CONTROL) = 0.0f;
}

void AircraftAIClass::FlyReturn() {
    HoldSpeed(desiredAirspeed - unitRecord->speed);
    SteerToHeading(desiredHeading - unitRecord->heading);
    HoldAltitude(desiredAltitude - _Altitude());
    ApplyPitchBias();
    CentreRudder();
    double own[3];
    _OwnPosition(own);
    if (IsWaypointReached(waypointIndex, own)) {
        HandleOrder(TASK_APPROACH, 0);
        SetState(AI_APPROACH);
    }
}

void AircraftAIClass::FlyOrbit() {
    desiredHeading = HeadingTo(destination) + 45.0f * AI_DEGREE;
    stateValue += _FrameTime();
    float distance = std::sqrt(_HorizontalDistanceSquaredTo(destination));
    desiredAltitude = distance > 500.0f ? 75.0f + std::fmin((distance - 500.0f) * 0.1f, 225.0f) : 75.0f;
    HoldSpeed(desiredAirspeed - unitRecord->speed);
    SteerToHeading(desiredHeading - unitRecord->heading);
    HoldAltitude(desiredAltitude - _HeightAboveGround());
    ApplyPitchBias();
    CentreRudder();
    if (_HeightAboveGround() < 50.0f) unitRecord->body->position[2] += _FrameTime();
}
