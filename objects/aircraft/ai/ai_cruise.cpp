// The cruise states flown every frame: HOLD (and every state without a step of its own), ROUTE
// along the formation's waypoints with a terrain floor, and FORMATION, keeping station on the
// element leader.
#include <cmath>

#include "objects/aircraft/ai/ai_links.h"
#include "objects/aircraft/ai/ai_pilot.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/framework/unit_state.h"

namespace {

// Flies each frame by turning stored targets for speed, heading, altitude and station into calls
// on the shared control laws. FlyRoute takes its altitude from the current leg, while FlyFormation
// works out the station from the leader's motion and either rejoins from afar or blends bank and
// speed close in. HoldSpeed and the turning steps may add to pitchBias and HoldAltitude assigns
// the pitch input, so ApplyPitchBias has to follow them. FlyFormation keeps the last station error
// in formationError to derive closing rates, and hands undamaged bombers and transports to
// HoldFormationSlot once they arrive.
constexpr float ROUTE_TERRAIN_CLEARANCE = 166.67f;
constexpr float AFTER_TAKEOFF_CLIMB = 150.0f;
// The square of 1000 m, compared with a squared horizontal distance to spare the root.
constexpr float REJOIN_DISTANCE_SQUARED = 1.0e6f;
constexpr float REJOIN_HEADING = 1.0471976f;
constexpr float STATION_HEADING = 10.0f * AI_DEGREE;
constexpr int IN_STATION = 0x1;

float _ClampCruise(float low, float high, float value) { return value < low ? low : (value > high ? high : value); }

float _HorizontalDistance(const double a[3], const double b[3]) {
    double dx = a[0] - b[0], dy = a[1] - b[1];
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

}  // namespace

// Folds an inverted roll into the range of 90 degrees either side while keeping its sine: 120
// degrees becomes 60, and -120 becomes -60.
float AircraftAIClass::_FoldedRoll(float roll) {
    roll = WrapAngle(roll);
    if (roll > AI_HALF_PI) return AI_PI - roll;
    if (roll < -AI_HALF_PI) return -roll - AI_PI;
    return roll;
}

void AircraftAIClass::FlyHold() {
    const RigidBodyClass* body = unitRecord->body;
    HoldSpeed(desiredAirspeed - unitRecord->speed);
    // Only levels the wings; desiredHeading is not used here, so the aircraft keeps whatever
    // heading it has.
    HoldBank(-body->angles[2]);
    HoldAltitude(desiredAltitude - _Altitude());
    CentreRudder();
}

void AircraftAIClass::FlyRoute() {
    if (!formationCommand) return;
    // Enters the route again when the formation has moved to another waypoint, before the values
    // of the leg are read below.
    if (formationCommand->GetWaypointIndex() != waypointIndex) EnterRoute(nullptr);

    double own[3];
    _OwnPosition(own);
    float along = static_cast<float>(destination[2]);
    if (currentWaypoint && previousWaypoint) {
        float start = static_cast<float>(previousWaypoint->position[2]);
        if (previousWaypoint->command == static_cast<uint16_t>(WaypointType::TAKEOFF)) start += AFTER_TAKEOFF_CLIMB;
        float e = _HorizontalDistance(own, destination);
        float d = _HorizontalDistance(destination, previousWaypoint->position);
        // Interpolates height by the distance left: from 300 m to 1300 m with 4 of 10 km to go
        // gives 900 m. The test e >= d also catches a leg of zero length, which would divide by
        // zero.
        along = e >= d ? start : static_cast<float>(destination[2]) + (e / d) * (start - static_cast<float>(destination[2]));
    }
    // Altitude less height above ground is the terrain height directly below, so ground at 800 m
    // gives a floor of 966.67 m.
    float floor = _Altitude() - _HeightAboveGround() + ROUTE_TERRAIN_CLEARANCE;
    desiredAltitude = std::fmax(along, floor);

    HoldSpeed(desiredAirspeed - unitRecord->speed);
    SteerToHeading(desiredHeading - unitRecord->heading);
    HoldAltitude(desiredAltitude - _Altitude());
    // Must come after HoldAltitude, which overwrites the pitch input and would wipe out the
    // correction.
    ApplyPitchBias();
    CentreRudder();
}

void AircraftAIClass::FlyFormation() {
    if (!leaderObject) {
        // Without a leader the station flag must not linger into the hold state.
        aiFlags &= ~IN_STATION;
        SetState(AI_HOLD);
        return;
    }
    ObjectMotionInterface* motion = AIMotionOf(leaderObject);
    ObjectInfoInterface* info = AIInfoOf(leaderObject);
    if (!motion) return;
    const AircraftControlLaws& law = g_AircraftConfiguration.controlLaws;
    RigidBodyClass* body = unitRecord->body;

    float leaderAngles[3];
    motion->GetAngles(leaderAngles);
    double leader[3];
    motion->GetPosition(leader);
    float leaderSpeed = info ? info->GetSpeed() : 0.0f;
    float r = _FoldedRoll(leaderAngles[2]);

    // On the inside of the leader's turn the station slides further along and lower, so that the
    // wingman does not cut across the leader.
    float ox = formationOffset[0], oy = formationOffset[1], oz = formationOffset[2];
    bool left = ox < 0.0f;
    // Outside means that the leader banks away from the wingman's side, or not at all.
    bool outside = (ox >= 0.0f && r <= 0.0f) || (ox < 0.0f && r >= 0.0f);
    if (!outside) {
        // The shift reaches its full 50 m at a leader bank of 0.25 rad, about 14 degrees.
        float k = std::fmin(200.0f * std::fabs(r), 50.0f);
        oy = oy > 0.0f ? oy + k : oy - k;
        oz -= k;
    }
    float h = leaderAngles[1];
    // Turns the offset by the leader's heading only, so his pitch and bank do not tilt the
    // station. Heading runs clockwise from the y axis: at 90 degrees an offset 50 m behind lies at
    // x = -50.
    float x = ox * std::cos(h) + oy * std::sin(h);
    float y = -ox * std::sin(h) + oy * std::cos(h);
    double own[3];
    _OwnPosition(own);
    float ex = static_cast<float>(leader[0] + x - own[0]);
    float ey = static_cast<float>(leader[1] + y - own[1]);
    float ez = static_cast<float>(leader[2] + oz - own[2]);
    float psi = unitRecord->heading;
    // The station error seen from the own heading: p is positive to the right, f is positive
    // ahead.
    float p = ex * std::cos(psi) - ey * std::sin(psi);
    float f = ey * std::cos(psi) + ex * std::sin(psi);
    float inverseDt = _InverseFrameTime();
    float pRate = -(p - formationError[0]) * inverseDt;
    float fRate = -(f - formationError[1]) * inverseDt;
    desiredAltitude = static_cast<float>(leader[2]) + oz;
    float ea = desiredAltitude - _Altitude();
    float hd = WrapAngle(leaderAngles[1] - psi);
    float turn = hd * law.rollForHeading;
    float distanceSquared = ex * ex + ey * ey;
    float ownSpeed = unitRecord->speed;
    bool closing = false;

    // Far away or pointing elsewhere, the pilot steers by heading to rejoin; the finer bank
    // blending below needs a nearly shared course.
    if (distanceSquared >= REJOIN_DISTANCE_SQUARED || std::fabs(hd) >= REJOIN_HEADING) {
        pitchLimit = 30.0f * AI_DEGREE;
        aiFlags &= ~IN_STATION;
        bankLimit = law.maxRollForHeading;
        if (f >= 0.0f) {
            desiredAirspeed = _TopTrueSpeed() + leaderSpeed;
            // Full throttle is allowed when the station draws away and lies higher, or within 1000
            // m while the own speed is less than 50 m/s above the leader's.
            throttleLimit = (fRate < 0.0f && ea > 0.0f) || (f < 1000.0f && leaderSpeed + 50.0f > ownSpeed) ? 1.0f : _AIThrottle();
            float offset[2] = {x, y};
            desiredHeading = InterceptHeadingOffset(leaderObject, offset);
        } else {
            // With the station behind, the aircraft slows toward climb speed if it must gain
            // height, or stall speed if not, and turns back to it.
            float speed = aircraft ? (ea > 0.0f ? aircraft->flightControl.GetClimbSpeed() : aircraft->flightControl.GetStallSpeed()) : 0.0f;
            desiredAirspeed = speed * AITrueAirspeedFactor();
            throttleLimit = _AIThrottle();
            desiredHeading = std::atan2(ex, ey);
        }
        HoldSpeed(desiredAirspeed - ownSpeed);
        SteerToHeading(desiredHeading - psi);
        HoldAltitude(ea);
    } else {
        pitchLimit = 60.0f * AI_DEGREE;
        bankLimit = AI_HALF_PI;
        float lateral = 0.0f;
        // A dead band of 5 m, then a bank growing with the square: 11 m gives 0.18 rad, and from
        // 15 m it stays at 0.5.
        if (p > 5.0f)
            lateral = std::fmin((p - 5.0f) * (p - 5.0f) * 0.005f, 0.5f);
        else if (p < -5.0f)
            lateral = -std::fmin((p + 5.0f) * (p + 5.0f) * 0.005f, 0.5f);
        float rate = 0.0f;
        float rateSize = std::fabs(pRate);
        if (rateSize <= 1.0f)
            rate = 0.0f;
        else if (rateSize < 5.0f)
            rate = -0.03f * pRate;
        else if (rateSize < 10.0f)
            rate = -0.05f * pRate;
        else
            rate = _ClampCruise(-1.0f, 1.0f, -0.06f * pRate);
        // Doubles the damping when the wingman drifts toward the leader's side, where a collision
        // threatens.
        if ((!left && pRate < 0.0f) || (left && pRate > 0.0f)) rate *= 2.0f;
        rate = std::fabs(r) > 0.5f ? 0.5f * rate : rate * (1.0f - std::fabs(r));
        float speedTerm = (ownSpeed - leaderSpeed) * -10.0f;
        float fade = 1.0f - std::fmin(std::fabs(0.04f * p), 1.0f);
        // The distance flown in two frames, which serves as the tolerance for being in station.
        float step = 2.0f * _FrameTime() * ownSpeed;
        float stepSquared = step * step;
        float mix = 0.0f;

        if (distanceSquared >= stepSquared || std::fabs(hd) >= STATION_HEADING) {
            float g = 0.0f, w = 0.0f;
            if (distanceSquared > stepSquared) {
                float a = WrapAngle(std::atan2(p, f));
                g = 0.5f * a * law.rollForHeading;
                // Weighs steering at the station against matching the leader: about 0.04 at 100 m
                // and 1 from 500 m on.
                w = std::fmin((distanceSquared - stepSquared) * 4e-6f, 1.0f);
            }
            mix = (lateral + turn) * (1.0f - w) + g * w;
            desiredBank = _ClampCruise(-AI_HALF_PI, AI_HALF_PI, (1.0f - w) * (rate + r) + mix);
            if (f >= 0.0f) {
                float speed;
                if (std::fabs(mix) >= 0.5f)
                    speed = speedTerm;
                else
                    speed = f >= 500.0f ? speedTerm + 2.0f * f : f + 2.0f * speedTerm;
                desiredAirspeed = speed + leaderSpeed;
                // Puts off the height correction while the station is far ahead: at 500 m half of
                // it is left. The factor stays positive because the distance here is under 1000 m.
                ea *= 1.0f - 0.001f * f;
            } else {
                desiredAirspeed = speedTerm + 4.0f * f;
            }
            closing = true;
        } else {
            int role = typeEntry ? typeEntry->missionData.role : static_cast<int>(AIRCRAFT_FIGHTER);
            if ((role == AIRCRAFT_BOMBER || role == AIRCRAFT_TRANSPORT) && unitRecord->damageState == DamageState::NONE) {
                HoldFormationSlot();
                // Leaves before the pull at the end, since the slot routine sets the horizontal
                // position itself.
                return;
            }
            aiFlags |= IN_STATION;
            mix = lateral + turn;
            // The leader's bank is copied fully when in line and not at all from 25 m of sideways
            // error.
            desiredBank = _ClampCruise(-AI_HALF_PI, AI_HALF_PI, fade * r + mix + rate);
            if (f >= 0.0f)
                desiredAirspeed = std::fabs(mix) < 0.5f || (ownSpeed > leaderSpeed && f > 0.0f) ? leaderSpeed + 2.0f * speedTerm
                                                                                              : leaderSpeed + f + 2.0f * speedTerm;
            else
                desiredAirspeed = speedTerm + 4.0f * f;
        }
        float bankSize = std::fabs(desiredBank);
        if (bankSize < 0.25f) {
            float sign = desiredBank < 0.0f ? -1.0f : 1.0f;
            // Softens tiny banks, 0.05 rad becoming 0.025, and lifts those from 0.1 to 0.25 rad up
            // to 0.25.
            desiredBank = bankSize >= 0.1f ? 0.25f * sign : 10.0f * desiredBank * desiredBank * sign;
        }
        HoldSpeed(desiredAirspeed - ownSpeed);
        HoldBank(desiredBank - body->angles[2]);
        HoldAltitude(ea);
        // Follows the leader's pitch early, but only where it helps to reduce the height error.
        if ((leaderAngles[0] > 0.0f && ea > 0.0f) || (leaderAngles[0] < 0.0f && ea < 0.0f))
            pitchBias += leaderAngles[0] * law.elevatorDeltaPitch;
        float roll = body->angles[2];
        if ((mix > 0.0f && roll > 0.0f) || (mix < 0.0f && roll < 0.0f)) {
            float u = body->orientation[8];
            pitchBias += 1.1f * law.pitchForRoll * (u > 0.5f ? 1.0f / u - 1.0f : 1.0f);
        }
    }
    ApplyPitchBias();
    CentreRudder();
    // Stored last, because the rates above compare against the previous frame's error.
    formationError[0] = p;
    formationError[1] = f;

    // A gentle pull toward the station, in proportion to the error and never above the weight.
    float weight = unitRecord->mass * g_ObjectLibrary.gravity;
    // An error of 1000 m in height gives 2.5 percent of the weight. The horizontal parts are added
    // only while closing.
    float pull[3] = {0.0f, 0.0f, 0.5f * weight * _ClampCruise(-1.0f, 1.0f, 0.00005f * ez)};
    if (closing) {
        pull[0] = weight * _ClampCruise(-1.0f, 1.0f, 0.00005f * ex);
        pull[1] = weight * _ClampCruise(-1.0f, 1.0f, 0.00005f * ey);
    }
    float bodyPull[3];
    // The sum goes into body->force, which is kept in body axes, so the world pull must be turned
    // first.
    body->WorldToBody(bodyPull, pull);
    for (int i = 0; i < 3; ++i) body->force[i] += bodyPull[i];
}

void AircraftAIClass::HoldFormationSlot() {
    ObjectMotionInterface* motion = AIMotionOf(leaderObject);
    if (!motion) return;
    ObjectInfoInterface* info = AIInfoOf(leaderObject);
    RigidBodyClass* body = unitRecord->body;
    float angles[3];
    motion->GetAngles(angles);
    double leader[3];
    motion->GetPosition(leader);
    float r = _FoldedRoll(angles[2]);
    float h = angles[1];
    float ox = formationOffset[0], oy = formationOffset[1];
    // Places only the horizontal position on the slot, using the plain offset without the shift
    // for turns; height is still flown through HoldAltitude.
    body->position[0] = leader[0] + ox * std::cos(h) + oy * std::sin(h);
    body->position[1] = leader[1] - ox * std::sin(h) + oy * std::cos(h);
    desiredAltitude = static_cast<float>(leader[2]) + formationOffset[2];
    HoldSpeed((info ? info->GetSpeed() : 0.0f) - unitRecord->speed);
    HoldBank(r - body->angles[2]);
    HoldAltitude(desiredAltitude - _Altitude());
    CentreRudder();
}
