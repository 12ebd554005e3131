// Routes fitted to other flights after a mission is generated: an escort flies the route of the
// flight it escorts half a stack step above it, a supporting flight attacks from the supported
// flight's initial point, and flights that would queue on one runway start in the air, stacked.
#include "interfaces/mission_records.h"
#include "mission/runtime/mission_control.h"
#include "mission/world/mission_placement.h"

namespace {

WaypointType _SupportTypeAt(const AircraftMission* flight, int index) {
    return static_cast<WaypointType>(flight->waypoints[index].command);
}

// Holds the count between 0 and 16 so the waypoint loops stay in that range: a stored 20 is read
// as 16 and -3 as 0.
int _SupportWaypointCount(const AircraftMission* flight) {
    return flight->waypointCount < 0 ? 0 : flight->waypointCount > 16 ? 16 : flight->waypointCount;
}

int _FirstOfType(const AircraftMission* flight, WaypointType type) {
    int count = _SupportWaypointCount(flight);
    for (int k = 0; k < count; ++k)
        if (_SupportTypeAt(flight, k) == type) return k;
    return -1;
}

bool _FollowsRoute(WaypointType type) {
    return type == WaypointType::WAYPOINT || type == WaypointType::INITIAL_POINT ||
           type == WaypointType::OBJECTIVE_POINT;
}

bool _StartsOnRunway(const AircraftMission* flight) {
    if (_SupportWaypointCount(flight) < 1) return false;
    WaypointType first = _SupportTypeAt(flight, 0);
    return first == WaypointType::TAXI || first == WaypointType::TAKEOFF;
}

}  // namespace

// The escort's objective field serves as the index of the flight it escorts. The first WAYPOINT of
// both routes becomes a shared marshal point. A missing flight, a flight escorting itself,
// different target areas or a route without a WAYPOINT leave both records untouched.
void MissionControlClass::SetupEscortMission(int index) {
    AircraftMission* escort = GetAircraftMission(index);
    AircraftMission* escorted = escort ? GetAircraftMission(escort->objective) : nullptr;
    if (!escorted || escorted == escort || escort->targetArea != escorted->targetArea) return;
    int e = _FirstOfType(escort, WaypointType::WAYPOINT);
    int s = _FirstOfType(escorted, WaypointType::WAYPOINT);
    if (e < 0 || s < 0) return;
    const double above = waypointSettings.stackAltitudeDifference * 0.5;
    Waypoint& marshal = escort->waypoints[e];
    for (int i = 0; i < 3; ++i) marshal.position[i] = escorted->waypoints[s].position[i];
    marshal.position[2] += above;
    marshal.command = escorted->waypoints[s].command = static_cast<uint16_t>(WaypointType::MARSHAL_POINT);
    int escortCount = _SupportWaypointCount(escort), escortedCount = _SupportWaypointCount(escorted);
    // The marshal points may sit at different indices, so e and s advance together. The first
    // point of another type on either route ends the copying and leaves the rest of the escort's
    // route as it was.
    for (++e, ++s; e < escortCount && s < escortedCount; ++e, ++s) {
        if (!_FollowsRoute(_SupportTypeAt(escort, e)) || !_FollowsRoute(_SupportTypeAt(escorted, s))) break;
        // The whole record is copied, height included, so the half step has to be added
        // afterwards. With a stack difference of 500, a point at 3000 becomes 3250 for the escort.
        escort->waypoints[e] = escorted->waypoints[s];
        escort->waypoints[e].position[2] += above;
    }
}

void MissionControlClass::AlignWithSupportedMission(int index) {
    AircraftMission* flight = GetAircraftMission(index);
    AircraftMission* supported = flight ? GetAircraftMission(flight->objective) : nullptr;
    if (!supported || supported == flight || flight->targetArea != supported->targetArea) return;
    int supportedCount = _SupportWaypointCount(supported);
    int k = -1;
    // Takes the first INITIAL_POINT, or the point before an OBJECTIVE_POINT that comes earlier:
    // TAKEOFF, WAYPOINT, OBJECTIVE_POINT gives k = 1.
    for (int i = 0; i < supportedCount && k < 0; ++i) {
        if (_SupportTypeAt(supported, i) == WaypointType::INITIAL_POINT) k = i;
        else if (_SupportTypeAt(supported, i) == WaypointType::OBJECTIVE_POINT) k = i - 1;
    }
    int j = _FirstOfType(flight, WaypointType::OBJECTIVE_POINT);
    if (k < 1 || j < 0) return;
    Waypoint& attack = flight->waypoints[j];
    double offset[3];
    for (int i = 0; i < 3; ++i) {
        // The shift is worked out before the attack point is overwritten, because the flight's own
        // initial point moves by it too. An attack point going from x 1000 to 4000 carries an
        // initial point at 200 to 3200, so the run-in keeps its length and direction.
        offset[i] = supported->waypoints[k].position[i] - attack.position[i];
        attack.position[i] = supported->waypoints[k].position[i];
    }
    if (j > 0 && _SupportTypeAt(flight, j - 1) == WaypointType::INITIAL_POINT)
        for (int i = 0; i < 3; ++i) flight->waypoints[j - 1].position[i] += offset[i];
    int count = _SupportWaypointCount(flight);
    if (j < count - 1 && k < supportedCount - 1 && _SupportTypeAt(flight, j + 1) == WaypointType::WAYPOINT)
        for (int i = 0; i < 3; ++i) flight->waypoints[j + 1].position[i] = supported->waypoints[k + 1].position[i];
}

void MissionControlClass::SetupAirStarts() {
    const int count = mission.aircraftMissions.count;
    const int player = mission.playerMission;
    AircraftMission* playerFlight = GetAircraftMission(player);
    if (playerFlight) {
        int n = 0;
        for (int i = 0; i < count; ++i) {
            AircraftMission* flight = GetAircraftMission(i);
            // n rises even for a flight that MakeAirStart leaves alone, so a flight already
            // starting in the air still uses up a stack step.
            if (i != player && flight && flight->takeoffArea == playerFlight->takeoffArea) MakeAirStart(flight, n++);
        }
    }
    for (int i = 0; i < count; ++i) {
        if (i == player) continue;
        AircraftMission* first = GetAircraftMission(i);
        if (!first) continue;
        int area = first->takeoffArea;
        int n = 0;
        for (int j = i + 1; j < count; ++j) {
            AircraftMission* later = GetAircraftMission(j);
            // Flights lifted earlier come round again here with a smaller n. MakeAirStart passes
            // over them because their first point is now a WAYPOINT; otherwise the third flight of
            // an area would drop from step 1 to step 0.
            if (j != player && later && later->takeoffArea == area) MakeAirStart(later, n++);
        }
    }
}

void MissionControlClass::MakeAirStart(AircraftMission* flight, int n) {
    if (!flight || !_StartsOnRunway(flight)) return;
    // With altitudes.low at 1000 and a step of 500, n = 2 gives 2000.
    const double z = n * waypointSettings.stackAltitudeDifference + altitudes.low;
    int count = _SupportWaypointCount(flight);
    int k = 0;
    while (k < count && (_SupportTypeAt(flight, k) == WaypointType::TAXI || _SupportTypeAt(flight, k) == WaypointType::TAKEOFF))
        ++k;
    if (k < count) {
        const float speed = flight->waypoints[k].speed;
        // Runs through k itself, so the first point after takeoff also goes to stack height. TAXI,
        // TAKEOFF, WAYPOINT gives k = 2 and changes three points, the ground points taking the
        // airborne speed.
        for (int i = 0; i <= k; ++i) {
            flight->waypoints[i].command = static_cast<uint16_t>(WaypointType::WAYPOINT);
            flight->waypoints[i].position[2] = z;
            flight->waypoints[i].speed = speed;
        }
    } else {
        for (int i = 0; i < count; ++i) {
            flight->waypoints[i].command = static_cast<uint16_t>(WaypointType::WAYPOINT);
            flight->waypoints[i].position[2] = z;
        }
    }
    flight->flags &= ~static_cast<uint32_t>(GROUP_START_ON_GROUND);
    if (k < count) PlaceFlightInFormation(flight, &formations);
}
