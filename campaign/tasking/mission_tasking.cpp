// The tasking of one mission generation: the ground attack, the targets of the turn, the player's
// mission with what it needs, the strike package of the force with the initiative and the flights
// around it.
#include <cmath>
#include <cstring>

#include "campaign/engine/campaign_engine.h"
#include "campaign/forces/campaign_force.h"
#include "campaign/forces/strategic_node.h"
#include "campaign/units/campaign_unit.h"
#include "core/chance.h"
#include "core/strings.h"
#include "interfaces/ground_types.h"
#include "mission/world/mission_globals.h"
#include "mission/world/mission_placement.h"

namespace {

constexpr int TASKING_FOCUS_RANGE_KM = 25;
constexpr int TASKING_CONVOY_ROLE = 13;
constexpr uint32_t TASKING_ALL_KINDS = 0xFFFFFFFFu;
// More flights than this and a turn adds no sweeps and no transports.
constexpr int TASKING_BUSY_SKY = 10;

int TaskingType(MissionType type) { return static_cast<int>(type); }

GroundMission* TaskingNewGroup() {
    auto* group = static_cast<GroundMission*>(AllocBlockMemory(static_cast<int>(sizeof(GroundMission))));
    if (group) std::memset(static_cast<void*>(group), 0, sizeof(GroundMission));
    return group;
}

GroundTypeRecord* TaskingGroundEntry(int type) {
    void* entry = nullptr;
    if (type < 0 || !g_Mission.groundTypes || !g_Mission.groundTypes->GetTypeEntry(type, &entry)) return nullptr;
    return static_cast<GroundTypeRecord*>(entry);
}

// The lower bound is applied last. The result lies between least and 31 for the values used here:
// 40 becomes 31, and 2 with a least of 6 becomes 6.
int16_t TaskingClampSize(int size, int least) {
    if (size > 31) size = 31;
    if (size < least) size = least;
    return static_cast<int16_t>(size);
}

}  // namespace

// Fills one air mission, trying the player's squadron before the force's others. The player is
// asked only while untasked and of the force's alignment, and may still decline by chance; then
// the force picks a squadron. The result is an index in aircraftMissions or -1, and callers pass
// it on as the objective of the flights that meet or protect this one.
int CampaignEngineClass::_OfferAirMission(CampaignForceClass* force, int missionType, int objective, int size,
                                          int preference) {
    if (!force) return -1;
    // The player flies the same type twice in a row only when his squadron's chances pick it.
    if (playerUnit && !playerUnit->tasked && playerUnit->GetAlignment() == force->GetAlignment() &&
        !(playerUnitMissionType == missionType && playerUnit->ChooseMissionType() != missionType)) {
        int index = _TaskPlayerMission(static_cast<uint16_t>(missionType), static_cast<uint32_t>(objective),
                                       static_cast<uint16_t>(size), 1, static_cast<int16_t>(preference));
        if (index != -1) return index;
    }
    return _TaskAirMission(force, static_cast<uint16_t>(missionType), static_cast<uint32_t>(objective),
                           static_cast<uint16_t>(size), static_cast<int16_t>(preference));
}

int CampaignEngineClass::_PlayerFlightSize(int missionType) {
    if (missionType == TaskingType(MissionType::TRAINING)) return 1;
    if (missionType != TaskingType(MissionType::SWEEP) && missionType != TaskingType(MissionType::CAP) &&
        missionType != TaskingType(MissionType::ESCORT))
        return 2;
    // Aircraft fit to fly: a strength of 16 at 75 percent supply counts as 12. Without a squadron
    // it is 0.
    int aircraft = playerUnit ? playerUnit->supply * playerUnit->strength / 100 : 0;
    int sizeClass = FlightSizeClass(aircraft, 4);
    // While some force has the initiative the size class is held to 2 at most. Otherwise it is
    // lowered by one, but a class of 1 or less is left alone.
    if (initiativeForce) {
        if (sizeClass > 2) sizeClass = 2;
        return ChooseFlightSize(sizeClass, 4, 2);
    }
    return sizeClass > 1 ? ChooseFlightSize(sizeClass - 1, 4, 2) : ChooseFlightSize(sizeClass, 4, 2);
}

// Sets both chosenTargetArea and chosenMissionMask, which _TaskStrikePackage then reads, so this
// has to succeed first. The mask is rewritten even when no area is found; the area changes only on
// success.
bool CampaignEngineClass::_ChooseOffensiveTarget(CampaignForceClass* force, int secondary) {
    if (!force) return false;
    int base = playerUnit ? playerUnit->baseArea : -1;
    int inner = playerUnit ? playerUnit->GetNormalMissionRadius() : 0;
    int outer = playerUnit ? playerUnit->GetMaxMissionRadius() : 0;
    for (;;) {
        chosenMissionMask = force->GetOffensiveTargetKinds(secondary, 0);
        uint32_t opposing = msnGetOpposingAlignment(force->GetAlignment());
        // With a focus area only its surroundings are searched. Otherwise the search starts from
        // the player's base with his squadron's radii, or from -1 and zero radii when there is no
        // squadron.
        int area = focusArea != -1
                       ? targetDatabase.FindNearestArea(chosenMissionMask, 2, opposing, focusArea, TASKING_FOCUS_RANGE_KM)
                       : targetDatabase.ChooseThreatenedArea(chosenMissionMask, 2, opposing, base, inner, outer);
        // Only a primary target without a focus area gets a second search, with 1 in place of 2.
        // If that fails too, the offensive moves on a stage and the loop starts over with that
        // stage's target kinds. It ends once an area turns up or the force cannot advance further.
        if (area == -1 && secondary == 0 && focusArea == -1) {
            area = targetDatabase.ChooseThreatenedArea(chosenMissionMask, 1, opposing, base, inner, outer);
            if (area == -1 && force->AdvanceOffensiveStage()) continue;
        }
        if (area == -1) return false;
        chosenTargetArea = area;
        return true;
    }
}

// Tries each search twice, first with 1 and then with 0 as its second argument. The kinds stay in
// a local mask, so chosenMissionMask keeps what the strike tasking put there.
bool CampaignEngineClass::_ChooseReconTarget(CampaignForceClass* force) {
    if (!force) return false;
    uint32_t mask = force->GetOffensiveTargetKinds(0, 1);
    uint32_t opposing = msnGetOpposingAlignment(force->GetAlignment());
    int area;
    if (focusArea != -1) {
        area = targetDatabase.FindNearestArea(mask, 1, opposing, focusArea, TASKING_FOCUS_RANGE_KM);
        if (area == -1) area = targetDatabase.FindNearestArea(mask, 0, opposing, focusArea, TASKING_FOCUS_RANGE_KM);
    } else {
        int base = playerUnit ? playerUnit->baseArea : -1;
        int inner = playerUnit ? playerUnit->GetNormalMissionRadius() : 0;
        int outer = playerUnit ? playerUnit->GetMaxMissionRadius() : 0;
        area = targetDatabase.ChooseThreatenedArea(mask, 1, opposing, base, inner, outer);
        if (area == -1) area = targetDatabase.ChooseThreatenedArea(mask, 0, opposing, base, inner, outer);
    }
    if (area == -1) return false;
    chosenTargetArea = area;
    return true;
}

// Draws among the frontier nodes whose alignment compares to the force's as relation says. In the
// player's area rules, wherever a frontier chance is set for one side, relation 0 goes with the
// opposing side and 1 with his own. Fills the shared g_ChoiceList, so it must not be called while
// another draw is being built.
bool CampaignEngineClass::_ChooseFrontierTarget(CampaignForceClass* force, int relation) {
    if (!force) return false;
    g_ChoiceList.Clear();
    for (int i = 0; i < nodes.GetCount(); ++i) {
        auto* node = static_cast<StrategicNodeClass*>(nodes.Get(i));
        if (!node || msnCompareAlignment(force->GetAlignment(), node->GetAlignment()) != relation || !node->IsFrontier())
            continue;
        if (focusArea != -1) {
            // Nearer nodes weigh more: 5 km from the focus gives 20, 24 km gives 1, and from 25 km
            // on a node is left out. Without a focus area all nodes weigh the same.
            int distance = targetDatabase.GetTargetAreaDistance(node->GetArea(), focusArea);
            if (distance < TASKING_FOCUS_RANGE_KM) g_ChoiceList.Add(node->GetArea(), TASKING_FOCUS_RANGE_KM - distance);
        } else {
            g_ChoiceList.Add(node->GetArea(), 100);
        }
    }
    int area = g_ChoiceList.Pick();
    if (area == -1) return false;
    chosenTargetArea = area;
    return true;
}

namespace {

// How the player's target area is looked for, by mission type.
struct TaskingAreaRule {
    uint32_t kinds;
    int side;       // 0 own, 1 opposing, 2 both, 3 none
    // Percent chance of trying a frontier node before the general search; 0 skips that step, which
    // leaves relation without effect.
    int frontierChance;
    int relation;   // -1: drawn 0 or 1
    // Anything but 0 goes straight to ChooseTargetArea and bypasses the focus area, the frontier
    // and leastKm.
    int mode;
    int leastKm;
};

TaskingAreaRule TaskingPlayerAreaRule(int type) {
    switch (static_cast<MissionType>(type)) {
    case MissionType::SWEEP: return {0xF0, 1, 75, 0, 0, 50};
    case MissionType::CAP: return {0xF0F1, 0, 75, 1, 0, 0};
    case MissionType::INTERCEPT: return {TASKING_ALL_KINDS, 0, 50, 1, 0, 50};
    case MissionType::ESCORT:
    case MissionType::STRIKE:
    case MissionType::RECON: return {TASKING_ALL_KINDS, 1, 50, 0, 0, 50};
    case MissionType::CAS:
    case MissionType::FAC: return {0x1, 2, 100, -1, 0, 50};
    case MissionType::SEAD: return {0xF00, 1, 0, 1, 0, 50};
    case MissionType::ARMED_RECON: return {TASKING_ALL_KINDS, 1, 0, 1, 2, 50};
    case MissionType::ANTI_SHIP:
    case MissionType::ANTI_SUB: return {TASKING_ALL_KINDS, 1, 0, 1, 1, 50};
    case MissionType::TRANSPORT:
    case MissionType::TRANSFER: return {0xF0, 0, 0, 1, 0, 50};
    case MissionType::AIR_ASSAULT: return {0xF0, 1, 0, 1, 0, 50};
    case MissionType::TRAINING: return {0x2000F0, 0, 0, 1, 0, 50};
    default: return {TASKING_ALL_KINDS, 3, 0, 1, 0, 50};
    }
}

}  // namespace

// Finds where the player's mission goes, from the rule of its type, and stores it in
// chosenTargetArea. Strict refuses frontier and special mode areas with a target value of 0 and
// tightens the general search. A false return can leave chosenTargetArea at a rejected frontier
// node, so callers must test the result before using the area.
bool CampaignEngineClass::_ChoosePlayerTargetArea(int missionType, int strict) {
    if (!playerUnit) return false;
    uint32_t own = playerUnit->GetAlignment();
    uint32_t opposing = msnGetOpposingAlignment(own);
    CampaignForceClass* playerForce = _FindPlayerForce();
    TaskingAreaRule rule = TaskingPlayerAreaRule(missionType);
    uint32_t side = rule.side == 0 ? own : rule.side == 1 ? opposing : rule.side == 2 ? (own | opposing) : 0;
    int relation = rule.relation == -1 ? (PercentChance(50) ? 0 : 1) : rule.relation;
    int inner = playerUnit->GetNormalMissionRadius();
    int outer = playerUnit->GetMaxMissionRadius();
    int area = -1;
    if (rule.mode != 0) {
        area = targetDatabase.ChooseTargetArea(rule.kinds, side, own, inner, outer, rule.mode, 0);
        if (area != -1 && strict && targetDatabase.GetTargetAreaValue(area) == 0) area = -1;
    } else {
        // Three searches in order, each run only while no area is known: near the focus, on the
        // frontier by chance, then around the player's base. A missing player force only makes the
        // frontier step fail.
        if (focusArea != -1) area = targetDatabase.FindNearestAreaByKind(rule.kinds, side, focusArea, TASKING_FOCUS_RANGE_KM);
        if (area == -1 && PercentChance(rule.frontierChance) && _ChooseFrontierTarget(playerForce, relation)) {
            // A frontier area without anything worth a strike does not count for a strict choice.
            if (!strict || targetDatabase.GetTargetAreaValue(chosenTargetArea) != 0) area = chosenTargetArea;
        }
        if (area == -1)
            area = targetDatabase.ChooseTargetAreaFrom(rule.kinds, side, playerUnit->baseArea, rule.leastKm, inner, outer,
                                                       strict ? 25 : 0, 1, 1, 0, 0);
    }
    if (area == -1) return false;
    chosenTargetArea = area;
    return true;
}

// A target of the force's kinds in the chosen area: the current stage's first, then any stage's.
static TargetID TaskingFriendlyTarget(CampaignEngineClass* engine, CampaignForceClass* force) {
    TargetID target = engine->targetDatabase.ChooseTargetInArea(engine->chosenTargetArea,
                                                                force->GetAllOffensiveTargetKinds(1), 1);
    if (target == NO_TARGET)
        target = engine->targetDatabase.ChooseTargetInArea(engine->chosenTargetArea,
                                                           force->GetAllOffensiveTargetKinds(0), 1);
    return target;
}

// Builds what the player's mission needs in order to make sense and returns its objective, whose
// meaning depends on the type: a flight index for sweep, CAP, intercept and escort, a target for
// strike, a ground group index for anti-ship, an area for recon. Needs chosenTargetArea to be set.
// -1 means the type cannot be flown this turn.
int CampaignEngineClass::_PreparePlayerMission(int missionType) {
    CampaignForceClass* friendly = _FindPlayerForce();
    CampaignForceClass* enemy = friendly ? _FindHostileForce(friendly->GetAlignment()) : nullptr;
    // The player's flight will be the next one in the list after what is built here.
    int playerIndex = mission.aircraftMissions.count + 1;
    switch (static_cast<MissionType>(missionType)) {
    case MissionType::SWEEP: {
        if (!enemy) return -1;
        int size = ChooseFlightSize(2, 4, 2);
        // With no force holding the initiative, the patrol is halved unless the draw comes out 0.
        if (!initiativeForce && CampaignRandom(50.0f) != 0) size /= 2;
        return _TaskAirMission(enemy, static_cast<uint16_t>(MissionType::CAP), static_cast<uint32_t>(playerIndex),
                               static_cast<uint16_t>(size), -1);
    }
    case MissionType::CAP:
        if (!enemy) return -1;
        return _TaskAirMission(enemy, static_cast<uint16_t>(MissionType::SWEEP), static_cast<uint32_t>(playerIndex),
                               static_cast<uint16_t>(ChooseFlightSize(2, 4, 2)), -1);
    case MissionType::INTERCEPT: {
        if (!enemy) return -1;
        // The hostile strike needs something to hit in the chosen area. The first search is the
        // narrower one, by kind; the second takes in all the enemy's offensive kinds.
        TargetID target = targetDatabase.ChooseTargetInAreaByKind(chosenTargetArea,
                                                                  enemy->GetAllOffensiveTargetKinds(1), 0, 1);
        if (target == NO_TARGET)
            target = targetDatabase.ChooseTargetInArea(chosenTargetArea, enemy->GetAllOffensiveTargetKinds(0), 0);
        if (target == NO_TARGET) return -1;
        return _TaskAirMission(enemy, static_cast<uint16_t>(MissionType::STRIKE), static_cast<uint32_t>(target),
                               static_cast<uint16_t>(ChooseFlightSize(1, 4, 2)), -1);
    }
    case MissionType::ESCORT: {
        if (!friendly || !enemy || !playerUnit) return -1;
        TargetID target = TaskingFriendlyTarget(this, friendly);
        if (target == NO_TARGET) return -1;
        int size = ChooseFlightSize(1, 4, 2);
        // The strike is built first because the interceptors need its index as their objective. It
        // prefers the player's nation, and the same index goes back as the objective of his
        // escort.
        int strike = _TaskAirMission(friendly, static_cast<uint16_t>(MissionType::STRIKE), static_cast<uint32_t>(target),
                                     static_cast<uint16_t>(size), static_cast<int16_t>(playerUnit->GetNation()));
        if (strike == -1) return -1;
        if (_TaskAirMission(enemy, static_cast<uint16_t>(MissionType::INTERCEPT), static_cast<uint32_t>(strike),
                            static_cast<uint16_t>(size), -1) == -1)
            return -1;
        return strike;
    }
    case MissionType::STRIKE: {
        if (!friendly) return -1;
        TargetID target = TaskingFriendlyTarget(this, friendly);
        return target == NO_TARGET ? -1 : target;
    }
    case MissionType::ANTI_SHIP: {
        if (!enemy) return -1;
        int type = ChooseGroundUnitType(TASKING_CONVOY_ROLE, 0, 0, 1);
        GroundTypeRecord* entry = TaskingGroundEntry(type);
        if (!entry) return -1;
        GroundMission* convoy = TaskingNewGroup();
        if (!convoy) return -1;
        ListClass<GroundMission>& list = mission.groundMissions;
        convoy->nationId = static_cast<uint16_t>(enemy->GetNation());
        convoy->alignment = enemy->GetAlignment();
        convoy->randomChance = 100;
        convoy->ratingForSuccess = 100;
        convoy->statusEntry = static_cast<int16_t>(list.count);
        convoy->typeIndex = type;
        // A base of 4 with a random addition of 2 gives 6 ships; the clamp keeps the convoy
        // between 1 and 31.
        convoy->size = TaskingClampSize(entry->missionData.formationSizeBase +
                                            CampaignRandom(static_cast<float>(entry->missionData.formationSizeVariation)),
                                        1);
        targetDatabase.GetRoutePosition(convoy, chosenTargetArea, ROUTE_SHIPPING);
        float speed = entry->movementSystem.maxRoadSpeed;
        convoy->speed = speed;
        // Writes to no more than 16 waypoints, however many the route reports.
        int count = convoy->waypointCount < 16 ? convoy->waypointCount : 16;
        for (int k = 0; k < count; ++k) {
            convoy->waypoints[k].speed = speed;
            convoy->waypoints[k].size = waypointSettings.landfixWaypointSize;
        }
        // The index is read before the append, while count still equals the convoy's place in the
        // list. After a successful append the list owns the group, so it is freed only on the
        // failure path.
        int index = list.count;
        if (!list.Append(convoy)) {
            DebugTrace("CampaignEngineClass::_PreparePlayerMission ...error appending new ground mission!, list size %d",
                       list.count);
            FreeBlockMemory(convoy);
            return -1;
        }
        SetGeneratedFormation(convoy, 1, -1);
        PlaceGroundInFormation(convoy, &formations);
        return index;
    }
    case MissionType::RECON:
        return chosenTargetArea;
    // Types without a case above give -1, which sends the caller on to its fallback list.
    default:
        return -1;
    }
}

// Tasks the player's main mission. It first tries the type his squadron draws, then a fallback
// list that depends on who has the initiative, and finally a recon. Each try runs in the same
// order: choose the area, prepare the objective, build the player's flight. The order matters
// because preparation reads the area and may rely on the player's flight being the next one
// appended.
void CampaignEngineClass::_TaskPlayerMissionOfTurn() {
    if (!playerUnit) return;
    int type = playerUnit->ChooseMissionType();
    if (type == TaskingType(MissionType::ANTI_SHIP)) {
        bool found;
        // A focus area is used for anti-ship only if a shipping route can be found for it; without
        // a focus the normal area rules apply.
        if (focusArea == -1) {
            found = _ChoosePlayerTargetArea(type, 1);
        } else {
            found = targetDatabase.FindRoute(focusArea, ROUTE_SHIPPING);
            if (found) chosenTargetArea = focusArea;
        }
        if (found) {
            int objective = _PreparePlayerMission(type);
            if (objective != -1 &&
                _TaskPlayerMission(static_cast<uint16_t>(type), static_cast<uint32_t>(objective), 2, 0, -1) != -1)
                return;
        }
    } else if (type != -1) {
        if (_ChoosePlayerTargetArea(type, 1)) {
            int objective = _PreparePlayerMission(type);
            if (objective != -1 &&
                _TaskPlayerMission(static_cast<uint16_t>(type), static_cast<uint32_t>(objective),
                                   static_cast<uint16_t>(_PlayerFlightSize(type)), 0, -1) != -1)
                return;
        }
    }

    // The fallback list: the middle type is always a strike.
    int first, second, last;
    int strike = TaskingType(MissionType::STRIKE);
    // A hostile initiative puts the player on the defensive with CAP and intercept first. A
    // friendly one leads with sweep and strike, where strike also keeps its fixed place and so
    // gets two tries in a pass.
    if (initiativeForce) {
        if (msnCompareAlignment(initiativeForce->GetAlignment(), playerUnit->GetAlignment()) == ALIGNMENT_HOSTILE) {
            first = TaskingType(MissionType::CAP);
            second = TaskingType(MissionType::INTERCEPT);
            last = TaskingType(MissionType::RECON);
        } else {
            first = TaskingType(MissionType::SWEEP);
            second = strike;
            last = TaskingType(MissionType::ESCORT);
        }
    } else if (PercentChance(50)) {
        first = TaskingType(MissionType::SWEEP);
        second = TaskingType(MissionType::CAP);
        last = TaskingType(MissionType::RECON);
    } else {
        first = TaskingType(MissionType::CAP);
        second = TaskingType(MissionType::SWEEP);
        last = TaskingType(MissionType::RECON);
    }
    // Moves the type flown last time to the end. With CAP, sweep, recon and a previous CAP, the
    // list becomes sweep, recon, strike, CAP. If the previous type is already last, or not in the
    // list, nothing changes.
    if (playerUnitMissionType == first) {
        first = second;
        second = last;
        last = playerUnitMissionType;
    } else if (playerUnitMissionType == second) {
        second = last;
        last = playerUnitMissionType;
    }
    const int order[4] = {first, second, strike, last};
    int chosen = -1, objective = -1;
    // Each pass asks for less. The first applies the squadron's random choice and strict areas,
    // the second drops the random part, the third also accepts areas that are not strict. A
    // candidate whose preparation gives -1 is passed over for the next one.
    for (int pass = 0; pass < 3 && chosen == -1; ++pass) {
        int random = pass == 0 ? 1 : 0;
        int strict = pass < 2 ? 1 : 0;
        for (int candidate : order) {
            if (!playerUnit->CanFlyMissionType(candidate, random) || !_ChoosePlayerTargetArea(candidate, strict)) continue;
            objective = _PreparePlayerMission(candidate);
            if (objective == -1) continue;
            chosen = candidate;
            break;
        }
    }
    // Last resort: a recon in a loosely chosen area, without asking the squadron whether it flies
    // the type. The player goes without a main mission only if even this finds no area or his
    // flight cannot be built.
    if (chosen == -1) {
        int recon = TaskingType(MissionType::RECON);
        if (!_ChoosePlayerTargetArea(recon, 0)) return;
        objective = _PreparePlayerMission(recon);
        if (objective == -1) return;
        chosen = recon;
    }
    _TaskPlayerMission(static_cast<uint16_t>(chosen), static_cast<uint32_t>(objective),
                       static_cast<uint16_t>(_PlayerFlightSize(chosen)), 0, -1);
}

// Builds the strike on chosenTargetArea and the flights around it; the area and chosenMissionMask
// come from _ChooseOffensiveTarget. Returns 1 once the strike itself exists, since the later
// flights are optional and their failure undoes nothing. Any of the flights may go to the player
// through _OfferAirMission.
int CampaignEngineClass::_TaskStrikePackage(CampaignForceClass* force, int full) {
    if (!force) return 0;
    CampaignForceClass* enemy = _FindHostileForce(force->GetAlignment());
    if (!enemy) return 0;
    int groups = 1, size = 4;
    if (full) {
        // Two groups in 50 percent of full packages, three in 30 and four in 20, which asks for 8,
        // 12 or 16 aircraft.
        groups = PercentChance(50) ? 2 : PercentChance(60) ? 3 : 4;
        size = 4 * groups;
    }
    TargetID target = targetDatabase.ChooseTargetInAreaByKind(chosenTargetArea, chosenMissionMask, 0, 1);
    if (target == NO_TARGET) target = targetDatabase.ChooseTargetInArea(chosenTargetArea, chosenMissionMask, 0);
    if (target == NO_TARGET) return 0;
    // Noted before the strike is offered, because the offer may task the player. Comparing before
    // and after shows whether he took the strike, which in a full package marks the escort as
    // assigned.
    bool playerWasFree = playerUnit && !playerUnit->tasked;
    int preference = playerWasFree ? playerUnit->GetNation() : -1;
    int strike = _OfferAirMission(force, TaskingType(MissionType::STRIKE), target, size, preference);
    if (strike == -1) return 0;
    if (full && playerWasFree && playerUnit->tasked) escortAssigned = 1;
    AircraftMission* strikeFlight = GetAircraftMission(strike);
    int strikeNation = strikeFlight ? strikeFlight->nationId : -1;

    // Three quarters of the strike, at most 4: a strike of 4 meets 3 interceptors, one of 8 or
    // more meets 4. A full package always adds 4, making 8. A small one has no interceptors half
    // the time and otherwise gets 7 instead of 3 in a quarter of cases.
    int interceptors = size * 3 / 4 < 4 ? size * 3 / 4 : 4;
    bool escorts = true;
    int intercept = -1;
    if (full) {
        interceptors += 4;
    } else if (!PercentChance(50)) {
        escorts = false;
    } else if (PercentChance(25)) {
        interceptors += 4;
    }
    if (escorts) {
        intercept = _OfferAirMission(enemy, TaskingType(MissionType::INTERCEPT), strike, interceptors, -1);
        // A small strike that nobody intercepts flies without escort; a full one gets its escort
        // regardless.
        if (intercept == -1 && !full) escorts = false;
    }
    if (escorts) {
        // Half the strike, at most 4, so 2 for a strike of 4. A two-group package that is
        // intercepted has a 25 percent chance of 8.
        int escortSize = size / 2 < 4 ? size / 2 : 4;
        if (intercept != -1 && full && groups == 2 && PercentChance(25)) escortSize += 4;
        _OfferAirMission(force, TaskingType(MissionType::ESCORT), strike, escortSize, strikeNation);
    }
    int level = targetDatabase.GetAirDefenseLevel(chosenTargetArea);
    // Air defence levels below 2 give a 20 percent chance of a SEAD flight, level 2 gives 50 and
    // higher levels 80.
    int seadChance = level < 2 ? 20 : level >= 3 ? 80 : 50;
    if (PercentChance(seadChance))
        _OfferAirMission(force, TaskingType(MissionType::SEAD), targetDatabase.GetAirDefenseTargetCount(chosenTargetArea),
                         2, strikeNation);
    if (full) {
        // In a full package interceptors is 8 by now, so this asks for a second interception of 2
        // aircraft and a sweep of 4. The sweep takes that second interception as its objective,
        // and so is offered only if it was built.
        int pairs = interceptors < 4 ? interceptors / 2 : 2;
        int second = _OfferAirMission(enemy, TaskingType(MissionType::INTERCEPT), strike, pairs, -1);
        if (second != -1) _OfferAirMission(force, TaskingType(MissionType::SWEEP), second, 2 * pairs, -1);
    }
    return 1;
}

// Puts close support over the ground battle for both sides, with fighters against each, and
// returns the index of the attacker's support flight or -1. Objective 1 marks the attacking side's
// support and 0 the defending side's. All flights use chosenTargetArea.
int CampaignEngineClass::_TaskGroundAttackSupport(CampaignForceClass* force) {
    if (!force) return -1;
    CampaignForceClass* enemy = _FindHostileForce(force->GetAlignment());
    int support = _OfferAirMission(force, TaskingType(MissionType::CAS), 1, 4, -1);
    if (enemy) {
        int defence = _OfferAirMission(enemy, TaskingType(MissionType::CAS), 0, 4, -1);
        if (defence != -1) {
            // The defensive subtype is written through the index after tasking, as
            // _OfferAirMission takes no subtype. The planning has therefore already run without
            // it.
            if (AircraftMission* flight = GetAircraftMission(defence))
                flight->missionSubType = static_cast<uint16_t>(MissionSubType::CAS_DEFENSIVE);
            // The fighters answer particular flights: the sweep goes for the defender's support
            // and the CAP below for the attacker's, each only if its opponent exists. They number
            // 4 when the draw is 0 and 8 otherwise.
            _OfferAirMission(force, TaskingType(MissionType::SWEEP), defence, CampaignRandom(25.0f) == 0 ? 4 : 8, -1);
        }
        if (support != -1)
            _OfferAirMission(enemy, TaskingType(MissionType::CAP), support, CampaignRandom(25.0f) == 0 ? 4 : 8, -1);
    }
    int type = _ChooseRandomFlightType(force, TaskingType(MissionType::FAC));
    if (type != -1) _TaskFACMission(force, type);
    if (enemy) {
        type = _ChooseRandomFlightType(enemy, TaskingType(MissionType::FAC));
        if (type != -1) _TaskFACMission(enemy, type);
    }
    return support;
}

// A reconnaissance flight of the force over the chosen area, and the hostile patrol that meets it.
static void TaskingReconPair(CampaignEngineClass* engine, CampaignForceClass* force) {
    int recon = engine->_OfferAirMission(force, TaskingType(MissionType::RECON), -1, 2, -1);
    if (recon == -1) return;
    CampaignForceClass* enemy = engine->_FindHostileForce(force->GetAlignment());
    // The patrol's objective is the index of the recon flight, so it has to be built second.
    if (enemy) engine->_OfferAirMission(enemy, TaskingType(MissionType::CAP), recon, 2, -1);
}

// Fills up a thin sky after the main tasking. The flight count is taken once at the start, so the
// flights added here do not change which passes run; only the transports look at the live count.
// The passes overwrite chosenTargetArea, so anything that needs the turn's target must run before
// this.
void CampaignEngineClass::_TaskBackgroundMissions() {
    const int flights = mission.aircraftMissions.count;
    bool passA = false, passB = false;
    // Below 4 flights both recon passes run, over offensive targets and over the frontier. With 4
    // or 5 exactly one runs, with 6 or 7 one or none, and from 8 on neither.
    if (flights < 4) {
        passA = passB = true;
    } else if (flights < 8) {
        if (flights < 6 || CampaignRandom(50.0f) != 0) {
            if (CampaignRandom(50.0f) == 0) passB = true;
            else passA = true;
        }
    }
    for (int i = 0; passA && i < GetForceCount(); ++i) {
        CampaignForceClass* force = GetForce(i);
        if (force && _ChooseReconTarget(force)) TaskingReconPair(this, force);
    }
    for (int i = 0; passB && i < GetForceCount(); ++i) {
        CampaignForceClass* force = GetForce(i);
        if (force && _ChooseFrontierTarget(force, 0)) TaskingReconPair(this, force);
    }
    if (!initiativeForce) {
        int rounds = 1;
        if (flights >= TASKING_BUSY_SKY) rounds = 0;
        else if (flights < 6 && PercentChance((5 - flights) * 20)) rounds = 2;
        for (int round = 0; round < rounds; ++round) {
            for (int i = 0; i < GetForceCount(); ++i) {
                CampaignForceClass* force = GetForce(i);
                if (!force) continue;
                uint32_t opposing = msnGetOpposingAlignment(force->GetAlignment());
                int area = targetDatabase.ChooseTargetAreaFrom(0xF0, opposing, focusArea, 0, 12, 25, 25, 1, 1, 0, 0);
                if (area == -1) continue;
                chosenTargetArea = area;
                int sweep = _OfferAirMission(force, TaskingType(MissionType::SWEEP), -1, 4, -1);
                if (sweep == -1) continue;
                CampaignForceClass* enemy = _FindHostileForce(force->GetAlignment());
                if (enemy) _OfferAirMission(enemy, TaskingType(MissionType::CAP), sweep, 4, -1);
            }
        }
    }
    // The count is read again for each force, so transports stop as soon as the list reaches ten
    // flights.
    for (int i = 0; i < GetForceCount() && mission.aircraftMissions.count < TASKING_BUSY_SKY; ++i) {
        CampaignForceClass* force = GetForce(i);
        int type = _ChooseRandomFlightType(force, TaskingType(MissionType::TRANSPORT));
        if (type != -1) _TaskTransportMission(force, type);
    }
}

// A zeroed ground group named after the unit, appended to the mission's ground groups; null when
// it cannot be appended.
static GroundMission* TaskingAppendUnitGroup(CampaignEngineClass* engine, CampaignGroundUnitClass* unit) {
    GroundMission* group = TaskingNewGroup();
    if (!group) return nullptr;
    const UnitData* record = unit->GetData();
    StrCopy(group->name, record ? record->unitName : "", sizeof group->name);
    ListClass<GroundMission>& list = engine->mission.groundMissions;
    group->statusEntry = static_cast<int16_t>(list.count);
    group->randomChance = 100;
    group->ratingForSuccess = 50;
    if (!list.Append(group)) {
        DebugTrace("CampaignEngineClass::_TaskGroundAttack ...error appending new ground mission!, list size %d",
                   list.count);
        FreeBlockMemory(group);
        return nullptr;
    }
    return group;
}

// Sets the attacker's group and, if the enemy has a unit in chosenTargetArea, the defender's
// against it. Returns 1 only when both stand. A 0 does not mean nothing was built: without a
// defender the attack group stays in the mission.
int CampaignEngineClass::_TaskGroundAttack(CampaignForceClass* force) {
    if (!force) return 0;
    CampaignForceClass* enemy = _FindHostileForce(force->GetAlignment());
    CampaignGroundUnitClass* attacker = force->GetAttacker();
    if (!attacker) return 0;
    CampaignGroundUnitClass* defender = enemy ? enemy->FindGroundUnitAtArea(chosenTargetArea) : nullptr;
    GroundMission* attack = TaskingAppendUnitGroup(this, attacker);
    if (!attack) return 0;
    attacker->AssignToMission(attack, 1);
    // Kept before SetupGroundAttack can move the group, because the defender is later placed at
    // the point where the attacker was first assigned.
    double position[2] = {attack->startPosition[0], attack->startPosition[1]};
    SetupGroundAttack(attack, chosenTargetArea);
    SetGeneratedFormation(attack, 4, attack->size);
    // The group may not exceed the unit's power, but the clamp then raises it to at least 6: a
    // power of 4 still fields 6.
    int size = attack->size < attacker->GetPower() ? attack->size : attacker->GetPower();
    attack->size = TaskingClampSize(size, 6);
    PlaceGroundInFormation(attack, &formations);
    if (!defender) return 0;
    GroundMission* defence = TaskingAppendUnitGroup(this, defender);
    if (!defence) return 0;
    defender->AssignToMission(defence, 0);
    defence->startPosition[0] = position[0];
    defence->startPosition[1] = position[1];
    FaceTargetArea(defence, chosenTargetArea);
    SetGeneratedFormation(defence, 4, defence->size);
    size = defence->size;
    if (size > defender->strength) size = defender->strength;
    // The defender is held to one and a half times the attacker, rounded up, so 7 attackers face
    // at most 11. The attacker's final size must be known by now. Strength limits the defender as
    // well, and the clamp then lifts it to at least 3.
    int most = static_cast<int>(std::ceil(attack->size * 1.5));
    if (size > most) size = most;
    defence->size = TaskingClampSize(size, 3);
    PlaceGroundInFormation(defence, &formations);
    return 1;
}
