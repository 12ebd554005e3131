// Completion of the generator's flights and ground groups (size, aircraft numbers, type and base,
// route placement) and the balance of the player's flight against its direct opponent.
#include <cmath>
#include <cstring>

#include "core/chance.h"
#include "core/shell.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/ground_types.h"
#include "interfaces/rnd.h"
#include "mission/runtime/list_fillers.h"
#include "mission/runtime/mission_control.h"
#include "mission/world/mission_globals.h"
#include "mission/world/mission_placement.h"
#include "mission/world/route.h"
#include "modes/solosortie/mission_generator.h"

namespace {

constexpr int BASE_SIZE_LARGE = 2;

// Cuts off the fraction of the draw, so 9.7 becomes 9. Without a random generator the result is 0
// and callers go on with unvaried values.
int _DrawBelow(float range) {
    RandomNumberInterface* random = ShellRandom();
    return random ? static_cast<int>(random->rndGetFloat(range)) : 0;
}

// The integer part, plus one for a positive value with a fraction.
int _CeilingOf(double value) {
    // The cast cuts towards zero: 1.5 gives 1 and is raised to 2, 2.0 stays 2, and -0.5 gives 0.
    // BalanceOpposition needs the last case when a random draw has made a growth negative.
    int whole = static_cast<int>(value);
    return (value > 0.0 && value > whole) ? whole + 1 : whole;
}

bool _IsMissionType(const AircraftMission* flight, MissionType type) {
    return flight->missionType == static_cast<uint16_t>(type);
}

}  // namespace

AircraftTypeEntry* MissionGeneratorClass::_AircraftEntry(int type) {
    void* entry = nullptr;
    if (type < 0 || !g_Mission.aircraftTypes || !g_Mission.aircraftTypes->GetTypeEntry(type, &entry)) return nullptr;
    return static_cast<AircraftTypeEntry*>(entry);
}

GroundTypeRecord* MissionGeneratorClass::_GroundEntry(int type) {
    void* entry = nullptr;
    if (type < 0 || !g_Mission.groundTypes || !g_Mission.groundTypes->GetTypeEntry(type, &entry)) return nullptr;
    return static_cast<GroundTypeRecord*>(entry);
}

// A rating of 0 stands for an unknown type as well as an unrated one, so it has to be ruled out
// before dividing by it.
int MissionGeneratorClass::_Rating(int type) {
    AircraftTypeEntry* entry = _AircraftEntry(type);
    return entry ? entry->missionData.rating : 0;
}

// BalanceOpposition uses level 1 as the step in which flights grow and shrink, level 0 as their
// upper limit and level 2 as the lowest size of the player's flight.
int MissionGeneratorClass::_LevelSize(const AircraftMission* flight, int level) {
    return control.formations.GetLevelSize(flight->formationType, level);
}

// Replaces the size the record came with. With 4 aircraft at level 1 and 2 at level 2, a strike
// flight of 12 is cut to 8, while a SEAD flight ends with 2 whatever was chosen before.
void MissionGeneratorClass::_SizeGeneratedFlight(AircraftMission* record) {
    int flight = _LevelSize(record, 1), pair = _LevelSize(record, 2);
    int size = ChooseFlightSize(record->size, flight, pair);
    if (_IsMissionType(record, MissionType::STRIKE) && size > 2 * flight) size = 2 * flight;
    if (_IsMissionType(record, MissionType::SEAD)) size = pair;
    record->size = static_cast<int16_t>(size);
}

// Completes the caller's record, appends a copy of it and returns the copy's position in the list,
// or -1 for an unknown type or a failed append. Later changes to the caller's record do not reach
// the mission.
int MissionGeneratorClass::AppendAircraftMission(AircraftMission* record, int startOnGround) {
    AircraftTypeEntry* entry = _AircraftEntry(record->typeIndex);
    if (!entry) return -1;
    record->landingArea = -1;
    char nationName[65] = "";
    // The name may fill all 64 bytes without a terminator; the 65th byte, zero from the
    // initializer, ends the string.
    std::memcpy(nationName, entry->missionData.nationName, 64);
    int nation = control.nations.FindNationId(nationName);
    record->nationId = static_cast<uint16_t>(nation < 0 ? 0 : nation);
    NationClass* own = control.nations.GetNation(nation);
    if (own) record->pilotTrainingStandard = static_cast<uint16_t>(own->pilotTrainingStandard);

    control.SetNationFormation(record);
    control.AssignCallsign(record);
    control.SetDefaultLoadout(record);
    // Reads the level sizes through record->formationType, so it follows SetNationFormation, and
    // it precedes the aircraft numbers and entries, which need the final size.
    _SizeGeneratedFlight(record);
    control.PlaceGeneratedAircraftMission(record);
    control.FindMissionBaseAreas(record);

    // Both start flags are cleared first so that neither survives from the caller's record; only
    // GROUP_START_ON_GROUND can be set again here.
    record->flags &= ~static_cast<uint32_t>(GROUP_START_ON_GROUND | GROUP_START_PARKED);
    if (startOnGround) record->flags |= GROUP_START_ON_GROUND;

    // Each flight's numbers start a little above the last one's, on the next ten.
    int& number = control.nextAircraftNumber;
    number += _DrawBelow(10.0f);
    record->aircraftNumber = static_cast<uint16_t>(number);
    // With the counter at 107 and 4 aircraft, 111 / 10 * 10 + 10 gives 120. The result is above
    // number + size in every case, so two flights' ranges do not overlap.
    number = ((record->size + number) / 10) * 10 + 10;
    int textureSet = FindTextureSetForNation(record->typeIndex, nation);
    record->textureSet = static_cast<uint16_t>(textureSet < 0 ? 0 : textureSet);
    record->nationalMarking = record->nationId;
    record->squadron = 0xFFFF;

    // Has to come before the copy below, since the list keeps the copy and not this record.
    SetupAircraftEntries(record);
    SetDefaultRatingForSuccess(record);

    ListClass<AircraftMission>& list = control.mission.aircraftMissions;
    void* block = AllocBlockMemory(static_cast<int>(sizeof(AircraftMission)));
    if (block) std::memcpy(block, record, sizeof(AircraftMission));
    if (!block || !list.Append(static_cast<AircraftMission*>(block))) {
        if (block) FreeBlockMemory(block);
        DebugTrace("MissionGeneratorClass::AppendAircraftMission...error appending new aircraft mission!, list size %d",
                   list.count);
        return -1;
    }
    // BalanceOpposition compares these totals with a single flight's size to see whether its side
    // has other aircraft as well.
    if (record->alignment & g_Mission.alignment.friendly) control.friendlyAircraftCount += record->size;
    else if (record->alignment & g_Mission.alignment.enemy) control.enemyAircraftCount += record->size;
    // Later flights of the mission choose other airfields.
    control.targetDatabase.SetAirfieldChanged(record->takeoffArea, 0);
    return list.count - 1;
}

// Weighs every aircraft type for the mission and draws one, then chooses its takeoff area. True
// means only that a type was found; takeoffArea holds whatever ChooseTargetAreaFrom returned. If
// no type lies within range of a base, the one that exceeds its maximum radius by the smallest
// share is taken.
bool MissionGeneratorClass::ChooseAircraftTypeAndBase(AircraftMission* record, const TimeOfDay& startTime,
                                                      int minRange) {
    TargetDatabaseClass& world = control.targetDatabase;
    AircraftTypeListInterface* types = g_Mission.aircraftTypes;
    const int year = world.year;
    const int missionType = record->missionType;
    TargetAreaClass* target = world.GetTargetArea(record->targetArea);
    g_ChoiceList.Clear();
    int fallback = -1, fallbackRatio = 0;
    for (int type = 0; target && types && type < types->GetTypeCount(); ++type) {
        AircraftTypeEntry* entry = _AircraftEntry(type);
        if (!entry) continue;
        const AircraftMissionData& data = entry->missionData;
        // An availability of 3 gives 50 within the service years, both end years included, and 0
        // outside them.
        int home = (data.availability > 0 && data.serviceStartYear <= year && year <= data.serviceEndYear)
                       ? data.availability * 20 - 10 : 0;
        int exported = 0;
        if (data.exportAvailability > 0 && year >= data.exportStartYear) {
            if (year <= data.exportEndYear) {
                exported = data.availability * 20 - 10;
            } else {
                // After the export years the weight fades by 2 a year down to the availability
                // itself: with 3 and an end in 1970, 1975 gives (15 - 5) * 2 = 20, and 1990 gives
                // -10, raised to 3.
                exported = (data.exportAvailability * 5 + data.exportEndYear - year) * 2;
                if (exported < data.exportAvailability) exported = data.exportAvailability;
            }
        }
        int weight = home > exported ? home : exported;
        if (weight <= 0 || !types->HasTypeCapability(type, missionType, 0)) continue;
        char nationName[65] = "";
        std::memcpy(nationName, data.nationName, 64);
        if (control.msnCompareNationAlignment(nationName, record->alignment) != ALIGNMENT_SAME_SIDE) continue;

        // A base size above BASE_SIZE_LARGE gives an empty mask. No area matches it, so the type
        // drops out at the test of nearest below.
        uint32_t baseKinds = data.minBaseSize == BASE_SIZE_LARGE ? 0x10u : (data.minBaseSize < BASE_SIZE_LARGE ? 0xF0u : 0u);
        int nearest = -1;
        for (int a = 0; a < world.GetTargetAreaCount(); ++a) {
            const TargetAreaClass& base = world.areas[a];
            if (!base.active || year < base.activeYear || !(base.kinds & baseKinds) ||
                !(base.alignment & record->alignment) || !base.airfield || !base.airfield->ready)
                continue;
            // Distances run from base to target. Bases closer than minRange are passed over, and
            // -1 marks that none has been found yet.
            int distance = base.DistanceKm(target);
            if (distance >= minRange && (nearest == -1 || distance < nearest)) nearest = distance;
        }
        if (nearest == -1) continue;
        if (nearest < data.maxMissionRadius) {
            if (nearest > data.normalMissionRadius) weight /= 2;
            // Shifting a 32-bit value by 32 or more is undefined, so such mission types get no
            // bit. A type whose only primary role is this mission counts four times, one with
            // further roles keeps its weight, and one without the role is halved. A weight of 50
            // beyond the normal radius falls to 25 and rises to 100 for a sole role.
            uint32_t bit = missionType < 32 ? 1u << missionType : 0u;
            if (data.primaryRoles == bit) weight *= 4;
            else if (!(data.primaryRoles & bit)) weight /= 2;
            if (!types->IsTypeAllowed(type, &startTime.hour)) weight /= 4;
            // The divisions can cut a small weight to 0, as 3 / 2 / 2 does; the floor of 1 keeps
            // the type in the draw.
            g_ChoiceList.Add(type, weight < 1 ? 1 : weight);
        }
        // A type without a maximum radius is never the nearest by share of its range.
        if (data.maxMissionRadius <= 0) continue;
        int ratio = nearest * 100 / data.maxMissionRadius;
        // Kept for in-range types too, but those are also in the choice list, so the fallback
        // matters only when nothing was drawn. A nearest base at 900 against a radius of 600 gives
        // 150; on a tie the earlier type stays.
        if (fallback == -1 || ratio < fallbackRatio) {
            fallback = type;
            fallbackRatio = ratio;
        }
    }
    int chosen = g_ChoiceList.Pick();
    if (chosen == -1 && fallback != -1) {
        chosen = fallback;
        DebugTrace("MissionGeneratorClass::ChooseAircraftTypeAndBase...no base within range was found, returning the "
                   "closest aircraft...");
    }
    // Covers the case of no type at all too, because _AircraftEntry returns null for -1. The
    // typeIndex of -1 set below makes AppendAircraftMission refuse the record.
    AircraftTypeEntry* entry = _AircraftEntry(chosen);
    if (!entry) {
        DebugTrace("MissionGeneratorClass::ChooseAircraftTypeAndBase...invalid aircraft type %d! unable to select "
                   "airbase!",
                   chosen);
        record->typeIndex = -1;
        return false;
    }
    record->typeIndex = chosen;
    const AircraftMissionData& data = entry->missionData;
    uint32_t baseKinds = data.minBaseSize == BASE_SIZE_LARGE ? 0x10u : (data.minBaseSize < BASE_SIZE_LARGE ? 0xF0u : 0u);
    // The loop kept only the distance to the nearest base, not the area, so the base is chosen
    // here with the limits of the drawn type.
    record->takeoffArea = world.ChooseTargetAreaFrom(baseKinds, record->alignment, record->targetArea, minRange,
                                                     data.normalMissionRadius, data.maxMissionRadius, 0, 1, 0, 1, 0);
    return true;
}

// The group at the end of the route that touches the area, facing along it into the area.
void MissionGeneratorClass::_PlaceAtRouteEnd(GroundMission* record, int area) {
    TargetDatabaseClass& world = control.targetDatabase;
    // AppendGroundMission calls this right after GetRoutePosition has succeeded; an index outside
    // the table leaves the record's position as it was.
    if (world.routes.index < 0 || world.routes.index >= world.routes.count) return;
    const Route& route = world.routes[world.routes.index];
    // The heading needs a second point to give a direction.
    if (route.count < 2 || !route.points) return;
    int at, from;
    if (route.startArea == area) {
        at = 0;
        from = 1;
    } else if (route.endArea == area) {
        at = route.count - 1;
        from = route.count - 2;
    } else {
        return;
    }
    // Points are stored as x, y pairs: on a route of 4 points the last is point 3, at indices 6
    // and 7, and its neighbour is at 4 and 5.
    double x = route.points[2 * at], y = route.points[2 * at + 1];
    record->startPosition[0] = x;
    record->startPosition[1] = y;
    record->startPosition[2] = 0.0;
    // atan2 measures counter-clockwise from the x axis; subtracting it from a quarter turn gives a
    // clockwise angle from the y axis. Coming from the neighbour along +y gives 0, along +x a
    // quarter turn. The result is not wrapped and lies between -pi/2 and 3 pi/2.
    record->heading = static_cast<float>(M_PI / 2.0 - std::atan2(y - route.points[2 * from + 1], x - route.points[2 * from]));
}

// Places the record on a route or facing the area, appends a copy and returns the copy's position,
// or -1. If GetRoutePosition finds nothing, the group is still appended, without the route speeds.
int MissionGeneratorClass::AppendGroundMission(GroundMission* record, int area, int routeType, int onRoute) {
    GroundTypeRecord* entry = _GroundEntry(record->typeIndex);
    if (!entry) {
        DebugTrace("Unable to create GroundMission: Invalid LandfixType!");
        return -1;
    }
    record->randomChance = 100;
    record->ratingForSuccess = 50;
    ListClass<GroundMission>& list = control.mission.groundMissions;
    int number = list.count;
    if (routeType == ROUTE_GROUND_ATTACK) {
        if (onRoute) control.SetupGroundAttack(record, area);
        else control.FaceTargetArea(record, area);
    } else if (control.targetDatabase.GetRoutePosition(record, area, routeType)) {
        _PlaceAtRouteEnd(record, area);
        float speed = entry->movementSystem.maxRoadSpeed;
        record->speed = speed;
        // Bounds the loop to 16 waypoints whatever count the record carries.
        int count = record->waypointCount < 16 ? record->waypointCount : 16;
        for (int k = 0; k < count; ++k) {
            record->waypoints[k].speed = speed;
            record->waypoints[k].size = control.waypointSettings.landfixWaypointSize;
        }
    }
    void* block = AllocBlockMemory(static_cast<int>(sizeof(GroundMission)));
    if (block) std::memcpy(block, record, sizeof(GroundMission));
    if (!block || !list.Append(static_cast<GroundMission*>(block))) {
        if (block) FreeBlockMemory(block);
        DebugTrace("MissionGeneratorClass::AppendGroundMission...error appending new ground mission!, list size %d",
                   list.count);
        return -1;
    }
    auto* group = static_cast<GroundMission*>(block);
    // Works on the appended copy, so the caller's record does not receive the formation. It has to
    // be set before PlaceGroundInFormation uses it.
    control.SetGeneratedFormation(group, routeType, -1);
    PlaceGroundInFormation(group, &control.formations);
    return number;
}

int MissionGeneratorClass::FindOpposingNation(int nationId) {
    NationClass* nation = control.nations.GetNation(nationId);
    if (!nation) return -1;
    BlockMemoryClass<NationClass>& table = control.nations.nations;
    // Nation ids count from 1, so the entry at index 2 is returned as 3. The first hostile nation
    // in table order wins.
    for (int i = 0; i < table.count; ++i)
        if (control.msnCompareAlignment(table[i].alignment, nation->alignment) == ALIGNMENT_HOSTILE) return i + 1;
    return -1;
}

// An opponent of a type without a combat rating, or whose formation has no element, cannot be
// weighed against the player's flight (its strength would divide by zero).
bool MissionGeneratorClass::_IsUnweighable(const AircraftMission* opponent) {
    // A missing opponent or unknown type is answered with false and without a trace message;
    // BalanceOpposition tests for those itself.
    if (!opponent || !_AircraftEntry(opponent->typeIndex)) return false;
    int rating = _Rating(opponent->typeIndex), element = _LevelSize(opponent, 1);
    if (rating > 0 && element > 0) return false;
    DebugTrace("MissionGeneratorClass::BalanceOpposition...opponent flight has rating %d and element size %d, both "
               "left as they are",
               rating, element);
    return true;
}

// Turns flight sizes into strengths (rating times aircraft), sets a window from low to high for
// the opponent according to _EnemyAir and the player's mission type, and then changes the sizes of
// one or both flights in whole elements to bring the opponent towards that window. The flights are
// changed in place in the mission's list.
void MissionGeneratorClass::BalanceOpposition() {
    const int playerMission = control.mission.playerMission;
    AircraftMission* player = control.GetAircraftMission(playerMission);
    if (!player) return;
    const int rating = _Rating(player->typeIndex);
    const int pair = _LevelSize(player, 2), flight = _LevelSize(player, 1), most = _LevelSize(player, 0);
    // Strengths are counted in aircraft of a rating and sizes in whole elements: without either
    // there is nothing to weigh the flights by.
    if (rating <= 0 || flight <= 0) {
        DebugTrace("MissionGeneratorClass::BalanceOpposition...player flight has rating %d and element size %d, "
                   "left as it is",
                   rating, flight);
        return;
    }
    // With rating 10, 4 aircraft and elements of 2, strength is 40 and element 20. The window is
    // then 0 to 40 for setting 1, 20 to 60 for 2 and 40 to 80 for 3.
    const int strength = rating * player->size, element = rating * flight;
    int low = 0, high = 0;
    bool extraFlight = false;
    switch (_EnemyAir()) {
    case 1:
        low = strength - 2 * element;
        high = strength;
        break;
    case 2:
        low = strength - element;
        high = strength + element;
        break;
    case 3:
        low = strength;
        high = strength + 2 * element;
        extraFlight = true;
        break;
    default: break;
    }
    // A growth of 0 forbids enlarging the player's flight. smallerFloor lets the opponent shrink
    // to its level 2 size instead of a whole element.
    int growth = 1;
    bool smallerFloor = false;
    AircraftMission* opponent = nullptr;
    auto flights = [&](auto visit) {
        int index = 0;
        for (ListNode* node = control.mission.aircraftMissions.head; node; node = node->next, ++index)
            visit(index, static_cast<AircraftMission*>(node->item));
    };
    switch (static_cast<MissionType>(player->missionType)) {
    case MissionType::SWEEP:
    case MissionType::CAP:
        if (_IsMissionType(player, MissionType::CAP)) extraFlight = false;
        // For these missions the objective is the index of the opposing flight.
        opponent = control.GetAircraftMission(player->objective);
        // Other friendly aircraft let the opponent be one element stronger, and other enemy
        // aircraft let it be one element weaker.
        if (player->size < control.friendlyAircraftCount) high += element;
        if (opponent && opponent->size < control.enemyAircraftCount) low -= element;
        break;
    case MissionType::INTERCEPT: {
        AircraftMission* raid = control.GetAircraftMission(player->objective);
        AircraftMission* escort = nullptr;
        flights([&](int, AircraftMission* other) {
            if (!escort && _IsMissionType(other, MissionType::ESCORT) && other->objective == player->objective)
                escort = other;
        });
        // The raid is not raised either when its opponent cannot be weighed.
        if (_IsUnweighable(escort ? escort : raid)) return;
        // The raid is brought up to one element even when its escort is the flight to be weighed.
        // Its entries are set up at once, because the end of the method does this only for the
        // player and the opponent.
        if (raid && raid->size < _LevelSize(raid, 1)) {
            raid->size = static_cast<int16_t>(_LevelSize(raid, 1));
            SetupAircraftEntries(raid);
        }
        if (escort) {
            // The escort is weighed in place of the raid, with the window one element lower: 20 to
            // 60 becomes 0 to 40.
            opponent = escort;
            low -= element;
            high -= element;
        } else {
            opponent = raid;
            // An unescorted raid is cut only when it exceeds four times the usual limit, and the
            // player's flight is not enlarged to meet it.
            high *= 4;
            growth = 0;
        }
        if (player->missionSubType == static_cast<uint16_t>(MissionSubType::SCRAMBLE)) growth = 0;
        break;
    }
    case MissionType::ESCORT:
        low += element;
        high += element;
        // The first interceptor of the same objective is the opponent to adjust. The strength of
        // the others lowers only the lower limit, so it is raised less.
        flights([&](int, AircraftMission* other) {
            if (!_IsMissionType(other, MissionType::INTERCEPT) || other->objective != player->objective) return;
            if (!opponent) opponent = other;
            else low -= _Rating(other->typeIndex) * other->size;
        });
        break;
    default:
        growth = 0;
        smallerFloor = true;
        // Halving comes before the additions below, so each friendly escort counts as a full
        // element. With an element of 20, a window of 20 to 60 becomes 10 to 30 and, with one
        // escort, 30 to 50.
        if (!_IsMissionType(player, MissionType::RECON)) {
            low /= 2;
            high /= 2;
        }
        flights([&](int, AircraftMission* other) {
            if (_IsMissionType(other, MissionType::ESCORT) && other->objective == playerMission &&
                control.msnCompareAlignment(other->alignment, player->alignment) == ALIGNMENT_SAME_SIDE) {
                low += element;
                high += element;
                smallerFloor = false;
            }
        });
        flights([&](int, AircraftMission* other) {
            bool fighter = _IsMissionType(other, MissionType::SWEEP) || _IsMissionType(other, MissionType::CAP) ||
                           _IsMissionType(other, MissionType::INTERCEPT);
            if (!fighter || other->objective != playerMission ||
                control.msnCompareAlignment(other->alignment, player->alignment) != ALIGNMENT_HOSTILE)
                return;
            // The first hostile fighter flight sent against the player is the one to adjust. Each
            // further one takes its strength off both limits, since it already fills part of the
            // window.
            if (!opponent) {
                opponent = other;
            } else {
                low -= _Rating(other->typeIndex) * other->size;
                high -= _Rating(other->typeIndex) * other->size;
            }
        });
        break;
    }
    // Without an opponent there is nothing to resize, and the extra patrol at the end is not added
    // either.
    if (!opponent || !_AircraftEntry(opponent->typeIndex)) return;
    if (_IsUnweighable(opponent)) return;
    const int opponentRating = _Rating(opponent->typeIndex);
    const int opponentPair = _LevelSize(opponent, 2), opponentFlight = _LevelSize(opponent, 1),
              opponentMost = _LevelSize(opponent, 0);
    const int opponentStrength = opponentRating * opponent->size;
    bool playerChanged = false, opponentChanged = false;
    // The factor counts in halves: 2 makes up the whole difference, 1 half of it. With add 3 and
    // elements of 2, factor 2 gives 1.5, rounded up to 2 elements or 4 aircraft, and factor 1
    // gives 0.75, so 2 aircraft. When an extra flight may follow, a random part is left out of the
    // growth.
    auto growOpponent = [&](int add, int factor) {
        if (extraFlight) add -= _DrawBelow(static_cast<float>(opponentFlight));
        int size = opponent->size + _CeilingOf(static_cast<double>(factor) * add / 2.0 / opponentFlight) * opponentFlight;
        opponent->size = static_cast<int16_t>(size < opponentMost ? size : opponentMost);
        opponentChanged = true;
    };
    auto shrinkPlayer = [&](int cut, int factor) {
        // Rounds up to whole elements like the growth above, but never goes below the player's
        // level 2 size: 8 aircraft with a cut of 3 and elements of 2 become 4.
        int size = player->size - _CeilingOf(static_cast<double>(factor) * cut / 2.0 / flight) * flight;
        player->size = static_cast<int16_t>(size > pair ? size : pair);
        playerChanged = true;
    };
    if (opponentStrength < low) {
        // The same gap is expressed in aircraft of either side: 30 points are 6 opponents of
        // rating 5 or 3 player aircraft of rating 10.
        int add = (low - opponentStrength) / opponentRating;
        int cut = (low - opponentStrength) / rating;
        bool canGrow = opponent->size + add <= opponentMost;
        bool canShrink = player->size - cut >= pair;
        // When either flight could close the gap alone, the setting decides: 1 shrinks the player,
        // 3 enlarges the opponent, and 2 lets each take half.
        if (canGrow && canShrink) {
            switch (_EnemyAir()) {
            case 1: shrinkPlayer(cut, 2); break;
            case 3: growOpponent(add, 2); break;
            case 2:
                growOpponent(add, 1);
                shrinkPlayer(cut, 1);
                break;
            default: break;
            }
        } else if (canGrow) {
            growOpponent(add, 2);
        } else if (canShrink) {
            shrinkPlayer(cut, 2);
        } else {
            // Neither flight has room for the whole gap, so both take the full change and stop at
            // their limits.
            growOpponent(add, 2);
            shrinkPlayer(cut, 2);
        }
    } else if (opponentStrength > high) {
        int cut = (opponentStrength - high) / opponentRating;
        int add = (opponentStrength - high) / rating;
        bool canGrow = growth != 0 && most >= add + player->size;
        // True when the cut would leave the opponent with less than one element.
        bool belowElement = opponent->size - cut < opponentFlight;
        int factor = (canGrow || belowElement) ? 2 : 0;
        // If the player can grow and the cut would break the opponent's last element, only the
        // player changes. Otherwise the opponent is cut down to its floor at most, and the player
        // grows as well if factor is 2 and growth allows it.
        if (!(canGrow && belowElement)) {
            int floor = smallerFloor ? opponentPair : opponentFlight;
            int size = opponent->size - _CeilingOf(static_cast<double>(cut) / opponentFlight) * opponentFlight;
            opponent->size = static_cast<int16_t>(size > floor ? size : floor);
            opponentChanged = true;
        }
        if (growth != 0 && factor) {
            int size = player->size + _CeilingOf(static_cast<double>(factor) * add / 2.0 / flight) * flight;
            player->size = static_cast<int16_t>(size < most ? size : most);
            playerChanged = true;
        }
    }
    // Entries are set up again only now, when both sizes are final.
    if (playerChanged) SetupAircraftEntries(player);
    if (opponentChanged) SetupAircraftEntries(opponent);
    // Tests the opponent's strength after the changes: if it is still below the window, an enemy
    // patrol of one element is added, timed two arrival differences after the player's objective
    // time.
    if (extraFlight && opponentRating * opponent->size < low)
        AddEnemyCap(playerMission,
                    control.GetAircraftMissionObjectiveTime(playerMission) +
                        2.0f * control.waypointSettings.arrivalTimeDifference,
                    opponentFlight, 0);
}
