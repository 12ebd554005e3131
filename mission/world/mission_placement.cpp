/*
 * Spreads a group's shared settings over its member records, computes where each member starts,
 * and lays out or looks up carrier groups. For a flight, FillFlightMembers comes first, because it
 * resets names and positions; one of the two flight placement functions then overwrites them.
 * Ground groups need a single call, which copies the settings and places the units together.
 * Airborne and ground formations share one offset calculation, and each filling or placing
 * function first clamps the size stored in the group. The name tables turn the words of mission
 * files into the numbers kept in the records.
 */
#include "mission/world/mission_placement.h"

#include <cmath>
#include <cstring>

#include "core/ini_file.h"
#include "core/shell.h"
#include "core/strings.h"
#include "mission/runtime/mission_control.h"
#include "mission/world/formation_table.h"
#include "mission/world/mission_globals.h"

// The position in the table is the value a lookup returns, so a name inserted in the middle would
// shift the meaning of every one after it.
const char* const MISSION_TYPE_NAMES[17] = {"SWEEP", "CAP", "INTERCEPT", "ESCORT", "STRIKE", "CAS",
                                            "SEAD", "ARMED_RECON", "ANTI_SHIP", "ANTI_SUB", "FAC", "RECON",
                                            "TRANSPORT", "AIR_ASSAULT", "TRANSFER", "TRAINING", "SCRIPTED"};
const char* const MISSION_SUBTYPE_NAMES[7] = {"NORMAL", "SCRAMBLE", "AMBUSH", "SEAD_ESCORT",
                                              "CAS_DEFENSIVE", "ESCORT_SHIP", "RECON_BDA"};
const char* const WAYPOINT_TYPE_NAMES[10] = {"WAYPOINT", "INITIAL_POINT", "OBJECTIVE_POINT", "MARSHAL_POINT",
                                             "TAXI", "TAKEOFF", "DEPART", "APPROACH", "LAND_LINEUP",
                                             "LAND_TOUCHDOWN"};
const char* const GROUND_COMMAND_NAMES[7] = {"NONE", "WAYPOINT", "ATTACK_OBJECT", "ATTACK_POSITION",
                                             "DEFEND_OBJECT", "DEFEND_POSITION", "AMBUSH"};
// A reader that falls back to NORMAL has to pass 1 as the unknown value; 0 would give EXCELLENT.
const char* const TRAINING_STANDARD_NAMES[3] = {"EXCELLENT", "NORMAL", "POOR"};
const char* const WEATHER_TYPE_NAMES[5] = {"CLEAR", "SCATTERED", "BROKEN", "OVERCAST", "INCLEMENT"};

// Linear search that returns the index of the first match. The caller chooses the fallback, so an
// unknown name can't be told from a known one when the fallback is itself a valid index.
int FindRecordName(const char* const* names, int count, const char* name, int unknown) {
    if (StrIsEmpty(name)) return unknown;
    for (int i = 0; i < count; ++i)
        if (StrEqual(names[i], name, 0)) return i;
    return unknown;
}

// Without an ini object the name stays empty, so the result is 0, the same as for a missing key.
int ReadMissionType(IniFileClass* ini, const char* section, const char* key) {
    char name[260] = "";
    if (ini) ini->GetString(section, key, "", name, sizeof name, 0);
    return FindRecordName(MISSION_TYPE_NAMES, 17, name, 0);
}

namespace {

// Writes the clamped size back to the group, so later readers of the record see the same count as
// the loops here.
int _ClampedSize(MissionGroupRecord* group) {
    if (group->size > FORMATION_MAXIMUM_MEMBERS) group->size = FORMATION_MAXIMUM_MEMBERS;
    if (group->size < 0) group->size = 0;
    return group->size;
}

// Clears all 128 bytes first, so nothing of a longer earlier name remains behind the new one; the
// destination must be at least that large.
void _CopyName(char* out, const char* name) {
    std::memset(out, 0, 128);
    StrCopy(out, name, 128);
}

// The member's place: the formation offset turned by the group's heading (from +y toward +x). A
// group larger than its formation type places (six aircraft in a flight of two pairs) goes on
// with the formation again, set back by as many top-level units as it has: the third pair flies
// where a third pair of the layout would. Beyond the type every member got the offset 0, and the
// fifth and sixth aircraft started on their lead.
void _FormationPoint(MissionGroupRecord* group, FormationTableClass* formations, int member, double out[3]) {
    // Without a formation table the offset stays zero and every member lands on the group's start
    // position.
    float offset[3] = {0.0f, 0.0f, 0.0f};
    if (formations) {
        const int placed = formations->GetMemberCount(group->formationType);
        const int unit = formations->GetLevelSize(group->formationType, 1);
        if (placed >= 1 && member >= placed) {
            const int round = member / placed;
            // With 4 places in units of 2, member 5 is in round 1 and takes the offset of member
            // 1, then moves on by two unit steps, because the layout already holds two units.
            formations->GetMemberOffset(group->formationType, member % placed, group->formationLevels, offset);
            // The step from one top-level unit to the next, as the layout sets the second.
            float step[3] = {0.0f, 0.0f, 0.0f};
            if (unit > 0 && unit < placed) formations->GetMemberOffset(group->formationType, unit, group->formationLevels, step);
            const float units = static_cast<float>(unit > 0 && unit < placed ? placed / unit : 1);
            for (int axis = 0; axis < 3; ++axis) offset[axis] += step[axis] * units * static_cast<float>(round);
            // A layout with no second unit, or one with no horizontal step, would stack the rounds
            // on each other, so each round goes 100 further back instead.
            if (step[0] == 0.0f && step[1] == 0.0f) offset[1] -= 100.0f * static_cast<float>(round);
        } else {
            // Also taken when the type places no members, which keeps the division and remainder
            // above from running with zero.
            formations->GetMemberOffset(group->formationType, member, group->formationLevels, offset);
        }
    }
    // At heading 0 an offset of (0, -100) stays 100 behind on y; at a quarter turn it becomes -100
    // on x, still behind a group now facing +x.
    float c = std::cos(group->heading), s = std::sin(group->heading);
    out[0] = group->startPosition[0] + (offset[1] * s + offset[0] * c);
    out[1] = group->startPosition[1] + (offset[1] * c - offset[0] * s);
    out[2] = group->startPosition[2] + offset[2];
}

double _DistanceSquared(const double a[3], const double b[3]) {
    double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

// Heading, speed and the ground start are left untouched here; the placement functions set them.
void FillFlightMembers(AircraftMission* flight) {
    int size = _ClampedSize(flight);
    for (int i = 0; i < size; ++i) {
        AircraftMemberRecord& member = flight->members[i];
        member.typeIndex = flight->typeIndex;
        std::memset(member.name, 0, sizeof member.name);
        for (int k = 0; k < 3; ++k) member.position[k] = flight->startPosition[k];
        member.flags = static_cast<int>(g_Mission.flags.air | flight->alignment);
        member.textureSet = flight->textureSet;
        member.nationalMarking = flight->nationalMarking;
        member.squadron = flight->squadron;
        // Wraps at 100: a flight of four starting at 98 gets 98, 99, 0 and 1.
        member.aircraftNumber = static_cast<uint16_t>((flight->aircraftNumber + i) % 100);
        member.killMarking = 0;
        member.ammoPercent = flight->ammoPercent;
        member.tracerMixRatio = flight->tracerMixRatio;
        member.fuelPercent = flight->fuelPercent;
        member.memberIndex = static_cast<uint16_t>(i);
        std::memcpy(member.loadout, flight->loadout, sizeof member.loadout);
    }
}

void PlaceFlightInFormation(AircraftMission* flight, FormationTableClass* formations) {
    int size = _ClampedSize(flight);
    for (int i = 0; i < size; ++i) {
        AircraftMemberRecord& member = flight->members[i];
        _CopyName(member.name, flight->name);
        _FormationPoint(flight, formations, i, member.position);
        member.heading = flight->heading;
        member.speed = flight->speed;
        member.startsOnGround = (flight->flags & GROUP_START_ON_GROUND) ? 1 : 0;
    }
}

void PlaceGroundInFormation(GroundMission* group, FormationTableClass* formations) {
    int size = _ClampedSize(group);
    for (int i = 0; i < size; ++i) {
        GroundMemberRecord& member = group->members[i];
        _CopyName(member.name, group->name);
        member.typeIndex = group->typeIndex;
        _FormationPoint(group, formations, i, member.position);
        member.heading = group->heading;
        member.speed = group->speed;
        member.flags = static_cast<int>(g_Mission.flags.ground | group->alignment);
        member.reserved174 = 65535;
    }
}

bool PlaceFlightOnGround(AircraftMission* flight, bool generatedMission) {
    int size = _ClampedSize(flight);
    if (flight->flags & GROUP_CARRIER_BASED) {
        // The carrier's deck places the aircraft; only the ground start is set here.
        for (int i = 0; i < size; ++i) {
            AircraftMemberRecord& member = flight->members[i];
            _CopyName(member.name, flight->name);
            member.heading = flight->heading;
            member.speed = 0.0f;
            member.position[0] = flight->startPosition[0];
            member.position[1] = flight->startPosition[1];
            member.position[2] = 0.0;
            member.startsOnGround = 1;
        }
        return true;
    }
    // Only the height is set for this aircraft, so its x and y must already be in the member
    // record, as FillFlightMembers leaves them.
    if (size == 1 && !generatedMission) {
        AircraftMemberRecord& member = flight->members[0];
        _CopyName(member.name, flight->name);
        member.position[2] = 0.0;
        member.heading = flight->heading;
        member.speed = 0.0f;
        member.startsOnGround = 1;
        return true;
    }
    // An empty flight succeeds before any airfield is looked for; for the others a missing mission
    // control counts as failure.
    if (size == 0) return true;
    // Every other flight starts at its take-off area's airfield, by its active runway.
    return g_Mission.control && g_Mission.control->PlaceFlightAtAirfield(flight);
}

bool GiveCarrierRoute(GroundMission* group, float speed, float turnRate, float windDirection,
                      FormationTableClass* formations) {
    // An existing route is never replaced, so a second call after a successful one returns false
    // and changes nothing.
    if (!group || group->waypointCount > 0) return false;
    // The turn radius divides by the turn rate: a type that cannot turn gets no racetrack.
    if (!(turnRate > 0.0f)) {
        DebugTrace("Carrier %s has no turn rate; no racetrack made", group->name);
        return false;
    }
    const float pi = 3.14159265f;
    float heading = windDirection + pi;
    group->heading = heading;
    group->speed = speed;
    // Quarter-turn time times speed gives a quarter of the circle; four of them divided by 2 pi
    // reduce to speed / turnRate. At 10 m/s and 0.02 rad/s the radius is 500 m and the legs lie
    // 1000 m apart.
    float radius = (pi / 2.0f / turnRate) * speed * 4.0f * (1.0f / (2.0f * pi));
    float width = 2.0f * radius;
    // Ten minutes' steaming to each side of the start: at 10 m/s the corners lie 6000 m ahead and
    // 6000 m astern, so a leg is 12 km long.
    float aheadX = std::sin(heading) * 600.0f * speed, aheadY = std::cos(heading) * 600.0f * speed;
    float sideX = std::cos(heading) * width, sideY = -std::sin(heading) * width;
    const double* p = group->startPosition;
    // Ahead, across to the right, back down the far leg, then across to the original line; this
    // order makes both ends right-hand turns.
    const double points[4][2] = {{p[0] + aheadX, p[1] + aheadY},
                                 {p[0] + aheadX + sideX, p[1] + aheadY + sideY},
                                 {p[0] - aheadX + sideX, p[1] - aheadY + sideY},
                                 {p[0] - aheadX, p[1] - aheadY}};
    for (int i = 0; i < 4; ++i) {
        Waypoint& waypoint = group->waypoints[i];
        std::memset(static_cast<void*>(&waypoint), 0, sizeof waypoint);
        waypoint.command = static_cast<uint16_t>(GroundCommand::WAYPOINT);
        waypoint.position[0] = points[i][0];
        waypoint.position[1] = points[i][1];
        waypoint.position[2] = 0.0;
        waypoint.size = radius;
        waypoint.speed = i < 3 ? speed : 1.0f;
    }
    group->waypointCount = 4;
    // Must follow the new heading and speed, since the units copy both and their offsets are
    // turned by that heading.
    PlaceGroundInFormation(group, formations);
    return true;
}

// Picks a reference point on the flight's route, then the nearest group flagged as a carrier. The
// result points at the list's own item, and is null when no group has the flag.
GroundMission* FindCarrierOfFlight(AircraftMission* flight, ListClass<GroundMission>* groups) {
    if (!flight || !groups) return nullptr;
    const double* point = flight->startPosition;
    int count = flight->waypointCount < 0 ? 0 : flight->waypointCount > 16 ? 16 : flight->waypointCount;
    if (!(flight->flags & GROUP_START_ON_GROUND)) {
        // Searched from the end, so an airborne flight with several touchdowns is matched to the
        // last. Without one, the start position serves.
        for (int i = count - 1; i >= 0; --i) {
            if (flight->waypoints[i].command == static_cast<uint16_t>(WaypointType::LAND_TOUCHDOWN)) {
                point = flight->waypoints[i].position;
                break;
            }
        }
    } else {
        // A ground start is matched by where it leaves from: the first taxi or take-off point.
        for (int i = 0; i < count; ++i) {
            uint16_t command = flight->waypoints[i].command;
            if (command == static_cast<uint16_t>(WaypointType::TAXI) ||
                command == static_cast<uint16_t>(WaypointType::TAKEOFF)) {
                point = flight->waypoints[i].position;
                break;
            }
        }
    }
    GroundMission* nearest = nullptr;
    double best = 0.0;
    for (ListNode* node = groups->head; node; node = node->next) {
        auto* group = static_cast<GroundMission*>(node->item);
        if (!(group->flags & GROUP_CARRIER)) continue;
        double distance = _DistanceSquared(point, group->startPosition);
        // The first carrier is accepted whatever its distance, since best starts at 0; on a tie
        // the earlier one in the list stays.
        if (!nearest || distance < best) {
            nearest = group;
            best = distance;
        }
    }
    return nearest;
}
