// Flight planning: timing a route, fitting its take-off and landing legs to the active runway or
// the carrier, building the route of a generated mission, and placing a flight that starts at its
// airfield. Planning values come from the mission-control configuration, speeds from the flight's
// aircraft type.
#include <cmath>
#include <cstring>

#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/rnd.h"
#include "interfaces/ter.h"
#include "mission/runtime/mission_control.h"
#include "mission/world/mission_globals.h"
#include "mission/world/mission_placement.h"
#include "core/angles.h"

namespace {

constexpr float PLAN_PI = 3.14159265358979f;
constexpr int AIRCRAFT_ROLE_BOMBER = 2;

float _PlanRandom(float range) {
    RandomNumberInterface* random = ShellRandom();
    return random ? random->rndGetFloat(range) : 0.0f;
}

const AircraftTypeEntry* _TypeOf(const AircraftMission* flight) {
    if (!flight || !g_Mission.aircraftTypes) return nullptr;
    void* entry = nullptr;
    if (!g_Mission.aircraftTypes->GetTypeEntry(flight->typeIndex, &entry)) return nullptr;
    return static_cast<const AircraftTypeEntry*>(entry);
}

float _Wrap(float a) {
    return WrapByTurns(
        a, 2.0f * PLAN_PI, [](float x) { return x > PLAN_PI; }, [](float x) { return x <= -PLAN_PI; }, TurnOrder::AddFirst);
}

// Heading from one point to another, radians from +y toward +x.
float _HeadingBetween(double fromX, double fromY, double toX, double toY) {
    return static_cast<float>(std::atan2(toX - fromX, toY - fromY));
}

WaypointType _TypeAt(const AircraftMission* flight, int index) {
    return static_cast<WaypointType>(flight->waypoints[index].command);
}

void _SetWaypoint(Waypoint& waypoint, double x, double y, double z, float size, float speed) {
    waypoint.position[0] = x;
    waypoint.position[1] = y;
    waypoint.position[2] = z;
    waypoint.size = size;
    waypoint.speed = speed;
}

// The part of the theater a flight's legs may reach: its map, less a margin all round. False
// without a selected terrain, a map size, or room inside the margin.
struct TheaterBounds {
    double low[2], high[2];
};
bool _TheaterBounds(double margin, TheaterBounds* out) {
    TerrainDesc* terrain = nullptr;
    if (!g_Mission.ter || !g_Mission.ter->terGetSelectedTerrain(&terrain) || !terrain) return false;
    const double extent[2] = {terrain->mapWidth, terrain->mapHeight};
    if (!(margin >= 0.0)) margin = 0.0;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(extent[axis] > 2.0 * margin)) return false;
        out->low[axis] = margin;
        out->high[axis] = extent[axis] - margin;
    }
    return true;
}

bool _Inside(const TheaterBounds& bounds, double x, double y) {
    return x >= bounds.low[0] && x <= bounds.high[0] && y >= bounds.low[1] && y <= bounds.high[1];
}

// A leg swung out from a place (the IP legs by IPDist, the climb-out by InitialClimbDist) can end
// beyond the edge of a theater whose places lie near it, and a flight would start or fly off the
// map. Such a point is drawn back along its leg to the edge of the bounds;
// from a place that is itself outside them, it is only held at the edge.
void _PullIntoTheater(const TheaterBounds& bounds, double fromX, double fromY, double* x, double* y) {
    if (_Inside(bounds, *x, *y)) return;
    if (_Inside(bounds, fromX, fromY)) {
        double dx = *x - fromX, dy = *y - fromY, t = 1.0;
        const double point[2] = {fromX, fromY}, delta[2] = {dx, dy};
        for (int axis = 0; axis < 2; ++axis) {
            if (point[axis] + delta[axis] * t > bounds.high[axis]) t = (bounds.high[axis] - point[axis]) / delta[axis];
            if (point[axis] + delta[axis] * t < bounds.low[axis]) t = (bounds.low[axis] - point[axis]) / delta[axis];
        }
        *x = fromX + dx * t;
        *y = fromY + dy * t;
    }
    *x = *x < bounds.low[0] ? bounds.low[0] : (*x > bounds.high[0] ? bounds.high[0] : *x);
    *y = *y < bounds.low[1] ? bounds.low[1] : (*y > bounds.high[1] ? bounds.high[1] : *y);
}

// The initial point and the egress point lie a run-in's length from the objective. Drawn back
// along that leg to the edge, an objective near the edge kept a run-in of a few hundred metres:
// the flight started over its target at cruise height, with no room to roll in, and its gun
// pits shot it down. Such a point keeps its distance and swings round the objective (also one
// off the coast), the least turn that brings it inside; only when no bearing does (a run-in
// longer than the theater allows) is it drawn back as any other leg.
void _SwingIntoTheater(const TheaterBounds& bounds, double centreX, double centreY, double* x, double* y) {
    if (_Inside(bounds, *x, *y)) return;
    const double dx = *x - centreX, dy = *y - centreY;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length > 0.0) {
        const double bearing = std::atan2(dx, dy);
        constexpr int STEPS = 90;  // two degrees a step, each way round
        for (int step = 1; step <= STEPS; ++step) {
            for (double sign : {1.0, -1.0}) {
                const double turned = bearing + sign * step * (PLAN_PI / STEPS);
                const double tx = centreX + std::sin(turned) * length, ty = centreY + std::cos(turned) * length;
                if (_Inside(bounds, tx, ty)) {
                    *x = tx;
                    *y = ty;
                    return;
                }
            }
        }
    }
    _PullIntoTheater(bounds, centreX, centreY, x, y);
}

// Half the turn from the runway toward the target, limited to the largest turn allowed.
float _ClimbBearing(float toTarget, float runwayHeading, float maximum) {
    float a = _Wrap(toTarget - runwayHeading) * 0.5f;
    if (std::fabs(a) >= maximum) return runwayHeading + (a < 0.0f ? -maximum : maximum);
    return runwayHeading + a;
}

struct PlanSpeeds {
    float climb;
    float lineup;
    float approachFloor;
    float stall;
    float cruise;
};

PlanSpeeds _SpeedsOf(const AircraftTypeEntry* type) {
    const AircraftFlightControlData& data = type->flightControl;
    PlanSpeeds speeds;
    speeds.climb = data.climbSpeed < data.cruiseSpeed ? data.climbSpeed : data.cruiseSpeed;
    speeds.lineup = data.stallSpeed * 1.3f;
    speeds.approachFloor = data.stallSpeed * 1.5f;
    speeds.stall = data.stallSpeed;
    speeds.cruise = data.cruiseSpeed;
    return speeds;
}

int _ClampedWaypointCount(const AircraftMission* flight) {
    return flight->waypointCount < 0 ? 0 : flight->waypointCount > 16 ? 16 : flight->waypointCount;
}

}  // namespace

float MissionControlClass::GetLegTime(const Waypoint& waypoint, const double previous[2]) {
    const WaypointSettings& plan = waypointSettings;
    float divisor = waypoint.speed > 1.0f ? waypoint.speed : 1.0f;
    switch (static_cast<WaypointType>(waypoint.command)) {
    case WaypointType::TAXI: return plan.taxiTime;
    case WaypointType::TAKEOFF: return plan.takeoffTime + plan.taxiTime;
    case WaypointType::DEPART: return plan.initialClimbDistance / divisor;
    case WaypointType::LAND_LINEUP: return (plan.landApproachDistance - plan.landLineupDistance) / divisor;
    case WaypointType::LAND_TOUCHDOWN: return plan.landLineupDistance / divisor;
    default: {
        double dx = waypoint.position[0] - previous[0], dy = waypoint.position[1] - previous[1];
        return static_cast<float>(std::sqrt(dx * dx + dy * dy) / divisor);
    }
    }
}

void MissionControlClass::TimeRoute(int count, Waypoint* waypoints, const double start[2]) {
    float t = 0.0f;
    const double* previous = start;
    for (int i = 0; i < count; ++i) {
        t += GetLegTime(waypoints[i], previous);
        waypoints[i].arrivalTime = t;
        previous = waypoints[i].position;
    }
}

void MissionControlClass::TimeAircraftMissionRoute(int index) {
    AircraftMission* flight = GetAircraftMission(index);
    if (flight) TimeRoute(_ClampedWaypointCount(flight), flight->waypoints, flight->startPosition);
}

void MissionControlClass::SetObjectiveTimes(int count, Waypoint* waypoints, float time) {
    int objective = -1;
    for (int i = 0; i < count && objective == -1; ++i)
        if (waypoints[i].objective || waypoints[i].command == static_cast<uint16_t>(WaypointType::OBJECTIVE_POINT))
            objective = i;
    if (objective == -1) return;
    waypoints[objective].arrivalTime = time;
    for (int i = objective - 1; i >= 0; --i)
        waypoints[i].arrivalTime = waypoints[i + 1].arrivalTime - GetLegTime(waypoints[i + 1], waypoints[i].position);
    for (int i = objective + 1; i < count; ++i)
        waypoints[i].arrivalTime = waypoints[i - 1].arrivalTime + GetLegTime(waypoints[i], waypoints[i - 1].position);
}

void MissionControlClass::SetAircraftMissionObjectiveTime(int index, float time) {
    AircraftMission* flight = GetAircraftMission(index);
    if (!flight) return;
    if (flight->missionType == static_cast<uint16_t>(MissionType::INTERCEPT)) time -= waypointSettings.initialPointTime;
    int count = _ClampedWaypointCount(flight);
    SetObjectiveTimes(count, flight->waypoints, time);
    if (count < 1) return;
    const Waypoint& first = flight->waypoints[0];
    WaypointType type = static_cast<WaypointType>(first.command);
    float start = first.arrivalTime;
    if (type != WaypointType::TAXI && type != WaypointType::TAKEOFF) start -= GetLegTime(first, flight->startPosition);
    flight->startTime = start < 0.0f ? 0.0f : start;
}

float MissionControlClass::GetAircraftMissionObjectiveTime(int index) {
    AircraftMission* flight = GetAircraftMission(index);
    if (!flight) return 0.0f;
    int count = _ClampedWaypointCount(flight);
    for (int i = 0; i < count; ++i)
        if (flight->waypoints[i].objective) return flight->waypoints[i].arrivalTime;
    return 0.0f;
}

void MissionControlClass::AdjustBaseWaypoints(AircraftMission* flight) {
    const AircraftTypeEntry* type = _TypeOf(flight);
    int count = flight ? _ClampedWaypointCount(flight) : 0;
    if (!type || count < 1) return;
    const WaypointSettings& plan = waypointSettings;
    PlanSpeeds speeds = _SpeedsOf(type);
    bool bomber = type->missionData.role == AIRCRAFT_ROLE_BOMBER;
    TargetDatabaseClass& world = targetDatabase;
    double targetX = 0.0, targetY = 0.0;
    world.GetTargetAreaPosition(flight->targetArea, &targetX, &targetY);

    if (!(flight->flags & GROUP_CARRIER_BASED)) {
        double baseX = 0.0, baseY = 0.0;
        AirfieldClass* airfield = world.GetTargetAreaAirfield(flight->takeoffArea);
        const Runway* runway = airfield ? airfield->GetActiveRunway() : nullptr;
        if (runway && world.GetTargetAreaPosition(flight->takeoffArea, &baseX, &baseY)) {
            float toTarget = flight->takeoffArea == flight->targetArea ? _PlanRandom(2.0f * PLAN_PI)
                                                                        : _HeadingBetween(baseX, baseY, targetX, targetY);
            float h = airfield->GetActiveRunwayHeading();
            const float* runUp = airfield->reversed ? runway->takeOffHead : runway->takeOffTail;
            const float* liftOff = airfield->reversed ? runway->touchDownTail : runway->touchDownHead;
            int cursor = 0;
            if (_TypeAt(flight, 0) == WaypointType::TAXI) {
                flight->waypoints[0].position[0] = baseX + runUp[0];
                flight->waypoints[0].position[1] = baseY + runUp[1];
                if (count > 1) cursor = 1;
            }
            double fromX = baseX, fromY = baseY;
            if (_TypeAt(flight, cursor) == WaypointType::TAKEOFF) {
                fromX = baseX + liftOff[0];
                fromY = baseY + liftOff[1];
                _SetWaypoint(flight->waypoints[cursor], fromX, fromY, 0.0, 100.0f, speeds.climb);
                if (cursor + 1 < count) ++cursor;
            }
            if (_TypeAt(flight, cursor) == WaypointType::DEPART) {
                float bearing = _ClimbBearing(toTarget, h, plan.maxInitialClimbAngle);
                Waypoint& depart = flight->waypoints[cursor];
                _SetWaypoint(depart, fromX + std::sin(bearing) * plan.initialClimbDistance,
                             fromY + std::cos(bearing) * plan.initialClimbDistance, plan.initialClimbAltitude,
                             plan.aircraftWaypointSize, speeds.climb);
                TheaterBounds bounds;
                if (_TheaterBounds(plan.aircraftWaypointSize, &bounds))
                    _PullIntoTheater(bounds, fromX, fromY, &depart.position[0], &depart.position[1]);
            }
        }

        airfield = world.GetTargetAreaAirfield(flight->landingArea);
        runway = airfield ? airfield->GetActiveRunway() : nullptr;
        if (runway && world.GetTargetAreaPosition(flight->landingArea, &baseX, &baseY)) {
            float toTarget = flight->landingArea == flight->targetArea ? _PlanRandom(2.0f * PLAN_PI)
                                                                        : _HeadingBetween(baseX, baseY, targetX, targetY);
            float h = airfield->GetActiveRunwayHeading();
            bool reversed = airfield->reversed != 0;
            float lineupDistance = plan.landLineupDistance * (bomber ? 2.0f : 1.0f);
            float lineupAltitude = plan.landLineupAltitude * (bomber ? 2.0f : 1.0f);
            // Laid out from the runway's own centre: a runway off the area's centre (Kestrel
            // Field's cross runway lies 300 m north of it) had its line-up point on a parallel
            // line beside it, and the final was flown across the runway's line.
            const double runwayX = baseX + runway->offset[0], runwayY = baseY + runway->offset[1];
            // The line-up point stays on the runway's line, only nearer the runway when the line
            // would leave the theater.
            TheaterBounds bounds;
            bool bounded = _TheaterBounds(plan.aircraftWaypointSize, &bounds);
            auto lineupFor = [&](float heading, double* x, double* y) {
                *x = runwayX + std::sin(heading + PLAN_PI) * lineupDistance;
                *y = runwayY + std::cos(heading + PLAN_PI) * lineupDistance;
                if (bounded) _PullIntoTheater(bounds, runwayX, runwayY, x, y);
                return std::hypot(*x - runwayX, *y - runwayY);
            };
            double lineupX = 0.0, lineupY = 0.0;
            const double room = lineupFor(h, &lineupX, &lineupY);
            // A runway a few kilometres from the theater's edge, landed on toward the inside,
            // has its line-up point drawn in to a kilometre or two from it (Kestrel Field's cross
            // runway eastward, its main runway northward): no jet turns onto a final that short,
            // and pilots landed across the field, the wrong way, or flew into the ridge beside
            // it. With less than half the line-up distance there, the flight lands the other way
            // along the same runway, a full straight-in from inside the theater, with the wind
            // behind it.
            if (bounded && room < 0.5 * lineupDistance) {
                double otherX = 0.0, otherY = 0.0;
                const float other = _Wrap(h + PLAN_PI);
                if (lineupFor(other, &otherX, &otherY) > room) {
                    h = other < 0.0f ? other + 2.0f * PLAN_PI : other;
                    reversed = !reversed;
                    lineupX = otherX;
                    lineupY = otherY;
                }
            }
            const float* touchDown = reversed ? runway->touchDownHead : runway->touchDownTail;
            int cursor = count - 1;
            if (_TypeAt(flight, cursor) == WaypointType::LAND_TOUCHDOWN) {
                _SetWaypoint(flight->waypoints[cursor], baseX + touchDown[0], baseY + touchDown[1], 0.0, 50.0f,
                             speeds.stall);
                if (cursor > 0) --cursor;
            }
            float approach = h + PLAN_PI;
            if (_TypeAt(flight, cursor) == WaypointType::LAND_LINEUP) {
                _SetWaypoint(flight->waypoints[cursor], lineupX, lineupY, lineupAltitude, plan.aircraftWaypointSize,
                             speeds.lineup);
                if (cursor > 0) --cursor;
            }
            if (_TypeAt(flight, cursor) == WaypointType::APPROACH) {
                Waypoint& waypoint = flight->waypoints[cursor];
                float bearing = _ClimbBearing(toTarget, approach, plan.maxApproachAngle);
                float speed = waypoint.speed > speeds.approachFloor ? waypoint.speed : speeds.approachFloor;
                _SetWaypoint(waypoint, lineupX + std::sin(bearing) * plan.landApproachDistance,
                             lineupY + std::cos(bearing) * plan.landApproachDistance, plan.landApproachAltitude,
                             plan.aircraftWaypointSize, speed);
                // Drawn back along itself, an approach point beyond the edge fell onto a line-up
                // point already drawn in to it: the leg had no length and the flight came home at
                // the line-up point from anywhere. It keeps its distance and swings round the
                // line-up point onto the map, a base leg to turn onto the final from.
                if (bounded) _SwingIntoTheater(bounds, lineupX, lineupY, &waypoint.position[0], &waypoint.position[1]);
            }
        }
        return;
    }

    GroundMission* carrier = FindCarrierOfFlight(flight, &mission.groundMissions);
    if (!carrier) return;
    double px = carrier->startPosition[0], py = carrier->startPosition[1];
    float c = carrier->heading;
    float toTarget = flight->takeoffArea == flight->targetArea ? _PlanRandom(2.0f * PLAN_PI)
                                                                : _HeadingBetween(px, py, targetX, targetY);
    float s = std::sin(c), k = std::cos(c);
    // A carrier near the theater's edge swings its climb-out and landing legs past it as an
    // airfield does: they are drawn back the same way.
    TheaterBounds bounds;
    const bool bounded = _TheaterBounds(plan.aircraftWaypointSize, &bounds);
    if (flight->flags & GROUP_START_ON_GROUND) {
        flight->startPosition[0] = px;
        flight->startPosition[1] = py;
        flight->startPosition[2] = carrier->startPosition[2];
        int cursor = 0;
        if (_TypeAt(flight, 0) == WaypointType::TAXI) {
            Waypoint& waypoint = flight->waypoints[0];
            waypoint.size = 25.0f;
            waypoint.position[0] = px + s * 50.0;
            waypoint.position[1] = py + k * 50.0;
            if (count > 1) cursor = 1;
        }
        double fromX = px, fromY = py;
        if (_TypeAt(flight, cursor) == WaypointType::TAKEOFF) {
            fromX = px + s * 100.0;
            fromY = py + k * 100.0;
            _SetWaypoint(flight->waypoints[cursor], fromX, fromY, 0.0, 25.0f, speeds.climb);
            if (cursor + 1 < count) ++cursor;
        }
        if (_TypeAt(flight, cursor) == WaypointType::DEPART) {
            float bearing = _ClimbBearing(toTarget, c, plan.maxInitialClimbAngle);
            Waypoint& depart = flight->waypoints[cursor];
            _SetWaypoint(depart, fromX + std::sin(bearing) * plan.initialClimbDistance,
                         fromY + std::cos(bearing) * plan.initialClimbDistance, plan.initialClimbAltitude,
                         plan.aircraftWaypointSize, speeds.climb);
            if (bounded) _PullIntoTheater(bounds, fromX, fromY, &depart.position[0], &depart.position[1]);
        }
    }
    int cursor = count - 1;
    if (_TypeAt(flight, cursor) == WaypointType::LAND_TOUCHDOWN) {
        _SetWaypoint(flight->waypoints[cursor], px - s * 50.0, py - k * 50.0, 0.0, 25.0f, speeds.stall);
        if (cursor > 0) --cursor;
    }
    float approach = c + PLAN_PI;
    double lineupX = px + std::sin(approach) * plan.landLineupDistance;
    double lineupY = py + std::cos(approach) * plan.landLineupDistance;
    if (bounded) _PullIntoTheater(bounds, px, py, &lineupX, &lineupY);
    if (_TypeAt(flight, cursor) == WaypointType::LAND_LINEUP) {
        _SetWaypoint(flight->waypoints[cursor], lineupX, lineupY, plan.landLineupAltitude, plan.aircraftWaypointSize,
                     speeds.lineup);
        if (cursor > 0) --cursor;
    }
    if (_TypeAt(flight, cursor) == WaypointType::APPROACH) {
        Waypoint& waypoint = flight->waypoints[cursor];
        float bearing = _ClimbBearing(toTarget, approach, plan.maxApproachAngle);
        float speed = waypoint.speed > speeds.approachFloor ? waypoint.speed : speeds.approachFloor;
        _SetWaypoint(waypoint, lineupX + std::sin(bearing) * plan.landApproachDistance,
                     lineupY + std::cos(bearing) * plan.landApproachDistance, plan.landApproachAltitude,
                     plan.aircraftWaypointSize, speed);
        if (bounded) _PullIntoTheater(bounds, lineupX, lineupY, &waypoint.position[0], &waypoint.position[1]);
    }
}

void MissionControlClass::BuildGeneratedRoute(AircraftMission* flight) {
    if (!flight) return;
    flight->waypointCount = 0;
    const AircraftTypeEntry* type = _TypeOf(flight);
    if (!type) return;
    const WaypointSettings& plan = waypointSettings;
    PlanSpeeds speeds = _SpeedsOf(type);
    double bx = 0.0, by = 0.0, tx = 0.0, ty = 0.0;
    targetDatabase.GetTargetAreaPosition(flight->takeoffArea, &bx, &by);
    targetDatabase.GetTargetAreaPosition(flight->targetArea, &tx, &ty);
    double dx = tx - bx, dy = ty - by;
    double distance = std::sqrt(dx * dx + dy * dy);
    float heading = flight->takeoffArea == flight->targetArea ? _PlanRandom(2.0f * PLAN_PI)
                                                               : static_cast<float>(std::atan2(dx, dy));

    const double levels[5] = {altitudes.normal, altitudes.low, altitudes.veryLow, altitudes.high, altitudes.veryHigh};
    double cruise = generatedRouteCount * plan.stackAltitudeDifference +
                    (flight->altitudeLevel < 5 ? levels[flight->altitudeLevel] : altitudes.normal);
    ++generatedRouteCount;
    MissionType role = static_cast<MissionType>(flight->missionType);
    double attack = (role == MissionType::CAS || role == MissionType::ARMED_RECON || role == MissionType::RECON)
                        ? plan.attackAltitude : cruise;
    // Cruise speed rises 2 % per 1000 feet.
    float s1 = static_cast<float>(speeds.cruise * (1.0 + cruise * 0.00328084 * 0.02));
    float s2 = static_cast<float>(speeds.cruise * (1.0 + attack * 0.00328084 * 0.02));

    float ipDistance = plan.initialPointDistance;
    double px, py;
    float g;
    if (distance <= 2.0 * ipDistance) {
        px = (bx + tx) * 0.5;
        py = (by + ty) * 0.5;
        g = PLAN_PI - plan.initialPointAngle;
    } else {
        double ux = dx, uy = dy;
        if (distance >= 1.1920929e-7) {
            ux = dx / distance;
            uy = dy / distance;
        }
        px = tx - ux * ipDistance;
        py = ty - uy * ipDistance;
        double beyond = distance - ipDistance;
        // Without an IP distance the turn-in angle has nothing to scale by: straight in, square on.
        if (beyond <= 0.0 || ipDistance <= 0.0) g = PLAN_PI / 2.0f;
        else g = static_cast<float>(PLAN_PI / 2.0 + (PLAN_PI / 2.0 - plan.initialPointAngle) * beyond / ipDistance);
    }
    float r = s2 * plan.initialPointTime < ipDistance ? s2 * plan.initialPointTime : ipDistance;
    if (type->missionData.role == AIRCRAFT_ROLE_BOMBER) r *= 2.0f;
    float side = static_cast<int>(_PlanRandom(2.0f)) == 1 ? 1.0f : -1.0f;

    struct Leg {
        double x, y, z;
        float size;
        WaypointType type;
        float speed;
    };
    auto around = [](double cx, double cy, float bearing, float length, double* x, double* y) {
        *x = cx + std::sin(bearing) * length;
        *y = cy + std::cos(bearing) * length;
    };
    float size = plan.aircraftWaypointSize;
    Leg legs[10] = {
        {bx, by, 0.0, 100.0f, WaypointType::TAKEOFF, speeds.climb},
        {bx, by, plan.initialClimbAltitude, size, WaypointType::DEPART, speeds.climb},
        {0, 0, cruise, size, WaypointType::WAYPOINT, s1},
        {0, 0, cruise, size, WaypointType::INITIAL_POINT, s1},
        {tx, ty, attack, size, WaypointType::OBJECTIVE_POINT, s2},
        {0, 0, attack, size, WaypointType::WAYPOINT, s2},
        {0, 0, cruise, size, WaypointType::WAYPOINT, s1},
        {bx, by, plan.landApproachAltitude, size, WaypointType::APPROACH, speeds.cruise},
        {bx, by, plan.landLineupAltitude, size, WaypointType::LAND_LINEUP, speeds.lineup},
        {bx, by, 0.0, 50.0f, WaypointType::LAND_TOUCHDOWN, speeds.stall},
    };
    around(px, py, heading + side * PLAN_PI / 2.0f, ipDistance, &legs[2].x, &legs[2].y);
    around(tx, ty, heading + side * g, r, &legs[3].x, &legs[3].y);
    around(tx, ty, heading - side * g, r, &legs[5].x, &legs[5].y);
    around(px, py, heading - side * PLAN_PI / 2.0f, ipDistance, &legs[6].x, &legs[6].y);
    TheaterBounds bounds;
    if (_TheaterBounds(size, &bounds)) {
        _PullIntoTheater(bounds, px, py, &legs[2].x, &legs[2].y);
        _SwingIntoTheater(bounds, tx, ty, &legs[3].x, &legs[3].y);
        _SwingIntoTheater(bounds, tx, ty, &legs[5].x, &legs[5].y);
        _PullIntoTheater(bounds, px, py, &legs[6].x, &legs[6].y);
    }
    for (int i = 0; i < 10; ++i) {
        Waypoint& waypoint = flight->waypoints[i];
        std::memset(&waypoint, 0, sizeof waypoint);
        waypoint.command = static_cast<uint16_t>(legs[i].type);
        _SetWaypoint(waypoint, legs[i].x, legs[i].y, legs[i].z, legs[i].size, legs[i].speed);
    }
    flight->waypoints[4].objective = 1;
    flight->startPosition[0] = bx;
    flight->startPosition[1] = by;
    flight->startPosition[2] = cruise;
    flight->heading = heading;
    flight->speed = s1;
    flight->waypointCount = 10;
}

void MissionControlClass::BuildAircraftMissionRoute(int index) {
    AircraftMission* flight = GetAircraftMission(index);
    if (!flight || flight->waypointCount > 0) return;
    BuildGeneratedRoute(flight);
    TimeAircraftMissionRoute(index);
}

bool MissionControlClass::PlaceFlightAtAirfield(AircraftMission* flight) {
    if (!flight) return false;
    AirfieldClass* airfield = targetDatabase.GetTargetAreaAirfield(flight->takeoffArea);
    const Runway* runway = airfield ? airfield->GetActiveRunway() : nullptr;
    double cx = 0.0, cy = 0.0;
    if (!runway || !targetDatabase.GetTargetAreaPosition(flight->takeoffArea, &cx, &cy)) return false;
    // The runway's points are read relative to the area centre with its offset already in them
    // (the route's run-up point and the runway test take them so): adding the offset again would
    // start a flight off its runway.
    double baseX = cx, baseY = cy;
    int size = flight->size < 0 ? 0 : flight->size > 31 ? 31 : flight->size;
    const bool parked = (flight->flags & GROUP_START_PARKED) != 0;
    // The spots of the active runway's kind; a runway the field's file gives none of that kind
    // (Kestrel Field's cross runway had none) borrows the field's first runway's that has them:
    // left at the unread zeros, its members stood together on the area's centre.
    auto spotsOf = [&](const Runway& candidate, int16_t* count) -> const RunwaySpot* {
        if (parked) return *count = candidate.parkingCount, candidate.parking;
        if (!airfield->reversed) return *count = candidate.taxiTailCount, candidate.taxiTail;
        return *count = candidate.taxiHeadCount, candidate.taxiHead;
    };
    int16_t spotCount = 0;
    const RunwaySpot* spots = spotsOf(*runway, &spotCount);
    for (int r = 0; r < airfield->runwayCount && spotCount <= 0; ++r) spots = spotsOf(airfield->runways[r], &spotCount);
    // No runway of the field has any: a row 40 m to the right of the take-off point, along the
    // take-off heading, as the demo fields' holding spots stand.
    RunwaySpot row[2];
    if (spotCount <= 0) {
        const float h = airfield->reversed ? runway->heading + PLAN_PI : runway->heading;
        const float* point = airfield->reversed ? runway->takeOffHead : runway->takeOffTail;
        for (int k = 0; k < 2; ++k) {
            row[k].heading = h;
            row[k].x = point[0] + std::cos(h) * 40.0f + std::sin(h) * 40.0f * static_cast<float>(k);
            row[k].y = point[1] - std::sin(h) * 40.0f + std::cos(h) * 40.0f * static_cast<float>(k);
        }
        spots = row;
        spotCount = 2;
    }
    // Member k of the spots (the lead of a flight on the runway stands on its take-off point): past
    // the last spot the row goes on by the step between the last two, so a six-aircraft flight does
    // not stand its fifth and sixth on the first spots again.
    auto spotFor = [&](int k, float* heading, float* x, float* y) {
        const int last = spotCount - 1;
        const RunwaySpot& spot = spots[k < last ? k : last];
        *heading = spot.heading;
        *x = spot.x;
        *y = spot.y;
        if (k > last) {
            const RunwaySpot& before = spots[last > 0 ? last - 1 : 0];
            float stepX = spot.x - before.x, stepY = spot.y - before.y;
            if (last == 0) stepX = std::sin(spot.heading) * 40.0f, stepY = std::cos(spot.heading) * 40.0f;
            *x += stepX * static_cast<float>(k - last);
            *y += stepY * static_cast<float>(k - last);
        }
    };
    for (int i = 0; i < size; ++i) {
        AircraftMemberRecord& member = flight->members[i];
        std::memset(member.name, 0, sizeof member.name);
        StrCopy(member.name, flight->name, sizeof member.name);
        float heading, x, y;
        if (parked) {
            spotFor(i, &heading, &x, &y);
        } else if (i > 0) {
            spotFor(i, &heading, &x, &y);
        } else if (!airfield->reversed) {
            heading = runway->heading;
            x = runway->takeOffTail[0];
            y = runway->takeOffTail[1];
        } else {
            heading = runway->heading + PLAN_PI;
            x = runway->takeOffHead[0];
            y = runway->takeOffHead[1];
        }
        member.position[0] = baseX + x;
        member.position[1] = baseY + y;
        member.position[2] = 0.0;
        member.heading = heading;
        member.speed = 0.0f;
        member.startsOnGround = 1;
    }
    return true;
}

void MissionControlClass::MoveAircraftMissionObjective(int index, double x, double y) {
    AircraftMission* flight = GetAircraftMission(index);
    if (!flight) return;
    int count = _ClampedWaypointCount(flight);
    for (int k = 0; k < count; ++k) {
        if (!flight->waypoints[k].objective) continue;
        double dx = x - flight->waypoints[k].position[0], dy = y - flight->waypoints[k].position[1];
        flight->waypoints[k].position[0] = x;
        flight->waypoints[k].position[1] = y;
        if (k > 0) {
            // The legs into and out of the objective move with it; where the objective now lies
            // near the edge (a ship off the coast), they are drawn back onto the theater.
            TheaterBounds bounds;
            bool bounded = _TheaterBounds(waypointSettings.aircraftWaypointSize, &bounds);
            auto shift = [&](Waypoint& point) {
                point.position[0] += dx;
                point.position[1] += dy;
                if (bounded) _SwingIntoTheater(bounds, x, y, &point.position[0], &point.position[1]);
            };
            shift(flight->waypoints[k - 1]);
            if (k + 1 < count - 1) shift(flight->waypoints[k + 1]);
        }
        return;
    }
}

void MissionControlClass::SetObjectiveWaypoint(int index) {
    AircraftMission* flight = GetAircraftMission(index);
    if (!flight) return;
    int count = _ClampedWaypointCount(flight);
    flight->objective = count - 1;
    for (int k = 0; k < count; ++k)
        if (flight->waypoints[k].objective) {
            flight->objective = k;
            return;
        }
}
