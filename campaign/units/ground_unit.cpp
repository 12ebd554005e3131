// A campaign ground unit: it holds one strategic node, attacks along the node graph, advances,
// retreats and swaps places, and is replenished at the end of a turn.
#include "campaign/engine/campaign_engine.h"
#include "campaign/forces/campaign_force.h"
#include "campaign/forces/strategic_node.h"
#include "campaign/units/campaign_unit.h"
#include "campaign/units/unit_file.h"
#include "core/chance.h"
#include "interfaces/ground_types.h"
#include "mission/world/mission_globals.h"

namespace {
// A retreat may push another unit back, which may push the next: never deeper than the graph
// could hold units.
constexpr int GROUND_UNIT_MAXIMUM_PUSHES = 64;
// Shared by nested Retreat calls; each call lowers it again after its push, so it is back at 0
// once the outermost retreat ends.
int s_groundUnitPushDepth = 0;
}  // namespace

CampaignGroundUnitClass::CampaignGroundUnitClass(const GroundUnitData* record)
    : CampaignUnitClass(record ? &record->unit : nullptr), attackArea(-1), attackConnection(-1), groundData(record),
      node(nullptr) {
    unitKind = UNIT_KIND_GROUND;
    unitType = record ? record->groundType : -1;
}

// The node belongs to the engine, which may have destroyed it already.
CampaignGroundUnitClass::~CampaignGroundUnitClass() = default;

// The node is freed only if it still names this unit: in a swap the other unit may already have
// taken it over.
void CampaignGroundUnitClass::LeaveNode() {
    if (node && node->occupant == this) node->occupant = nullptr;
    node = nullptr;
}

// Call LeaveNode first, or the old node keeps naming this unit. A previous occupant of the target
// is overwritten without being told; its own LeaveNode copes with that later.
void CampaignGroundUnitClass::OccupyNode(StrategicNodeClass* target) {
    node = target;
    if (target) target->occupant = this;
}

int CampaignGroundUnitClass::IsOnFrontier() const { return node && node->IsFrontier() ? 1 : 0; }

int CampaignGroundUnitClass::HopsToNode(const StrategicNodeClass* target) const {
    return node ? node->HopsTo(target) : -1;
}

// Rebuilds the unit's place from baseArea. A unit in service stays active only if that area has a
// free node on its own side; otherwise it loses both area and activity.
void CampaignGroundUnitClass::UpdateAvailability(const CalendarDate* today) {
    _UpdateServiceByDate(today);
    if (!active) return;
    // Must come before the search, or the unit would find its own node occupied, by itself.
    LeaveNode();
    if (baseArea != -1 && g_CampaignEngine) {
        StrategicNodeClass* found = g_CampaignEngine->FindNodeByArea(baseArea);
        if (found && !found->occupant &&
            g_CampaignEngine->msnCompareAlignment(GetAlignment(), found->GetAlignment()) == ALIGNMENT_SAME_SIDE) {
            OccupyNode(found);
            // A floor, not a bonus: 8 becomes 15, while 40 stays 40.
            if (found->IsFrontier() && intelligence < 15) intelligence = 15;
            return;
        }
    }
    baseArea = -1;
    active = 0;
}

// After counting losses this also decides the unit's movement for the turn: a retreat if its area
// was lost, otherwise perhaps an advance. Moves are only noted in pendingBaseArea; nodes change
// hands later, in Replenish.
int CampaignGroundUnitClass::ComputeLosses(const CampaignStatusTable* table, int initiativeTurn, int rating) {
    losses = 0;
    operational = active;
    if (!active) return 0;
    CampaignUnitClass::ComputeLosses(table, initiativeTurn, rating);
    CheckDestroyed();
    // A pending area may already have been set by a neighbour that swapped with this unit or
    // pushed it back; that decision stands.
    if (destroyed || pendingBaseArea != -1 || !g_CampaignEngine) return 0;
    CampaignEngineClass* engine = g_CampaignEngine;
    uint32_t alignment = GetAlignment();
    if (engine->GetAreaRelation(baseArea, alignment) != ALIGNMENT_SAME_SIDE) {
        Retreat(1);
        return 0;
    }
    bool supplied = PercentChance(supply);
    bool willing = PercentChance(morale);
    int power = GetPower();
    // Both draws must succeed, so supply 80 and morale 50 let the unit go on in about 40 of 100
    // turns.
    if (!node || !willing || !supplied) return 0;
    int ownDistance = engine->targetDatabase.GetFrontLineDistanceKm(baseArea);
    int force = data ? data->forceIndex : -1;
    // The list is shared with ChooseAttack, so entries left from an earlier choice must go first.
    g_ChoiceList.Clear();
    for (int i = 0; i < node->GetLinkCount(); ++i) {
        StrategicNodeClass* next = node->GetLink(i);
        if (!next) continue;
        int area = next->GetArea();
        // Only links strictly nearer the front line count as an advance.
        if (engine->targetDatabase.GetFrontLineDistanceKm(area) >= ownDistance) continue;
        if (engine->GetAreaRelation(area, alignment) != ALIGNMENT_SAME_SIDE) continue;
        if (!engine->IsAreaFreeForForce(force, area)) continue;
        int weight;
        if (!next->occupant) {
            weight = power;
        } else {
            int defence = next->occupant->GetPower();
            // A held node is open only if its holder is weaker and not already moving. With power
            // 70, a holder of 45 gives weight 25, while an empty node gives the full 70.
            if (next->occupant->pendingBaseArea != -1 || defence >= power) continue;
            weight = power - defence;
        }
        g_ChoiceList.Add(i, weight);
    }
    int chosen = g_ChoiceList.Pick();
    if (chosen == -1) return 0;
    StrategicNodeClass* next = node->GetLink(chosen);
    // A second draw on the list's value for the chosen link can still keep the unit where it is.
    if (next && PercentChance(g_ChoiceList.Find(chosen))) {
        pendingBaseArea = next->GetArea();
        // The weaker holder is sent to this unit's area, so the two trade places.
        if (next->occupant) next->occupant->SetPendingBaseArea(baseArea);
    }
    return 0;
}

// Works in two ways. Unforced and on its own side, the unit may only swap with a stronger unit
// nearer the base; forced, or in a lost area, it falls back to any eligible node and pushes the
// holder on. Either way only pendingBaseArea is set.
void CampaignGroundUnitClass::Retreat(int forced) {
    if (!g_CampaignEngine || !data) return;
    CampaignEngineClass* engine = g_CampaignEngine;
    int force = data->forceIndex;
    int distance = engine->GetForceBaseDistance(force, baseArea);
    // There is nothing further back to fall to, so a forced unit stays and is put out of
    // operation, without the costs charged at the end.
    if (distance <= 0) {
        if (forced) operational = 0;
        return;
    }
    uint32_t alignment = GetAlignment();
    bool friendly = engine->GetAreaRelation(baseArea, alignment) == ALIGNMENT_SAME_SIDE;
    bool swapMode = friendly && !forced;
    int power = GetPower();
    WeightedChoiceListClass candidates;
    for (int i = 0; node && i < node->GetLinkCount(); ++i) {
        StrategicNodeClass* next = node->GetLink(i);
        if (!next) continue;
        int area = next->GetArea();
        if (engine->GetAreaRelation(area, alignment) != ALIGNMENT_SAME_SIDE) continue;
        if (!engine->IsAreaFreeForForce(force, area)) continue;
        // From an area still held, each step must bring the unit closer to its force's base. From
        // a lost area any eligible link will do, even one farther away.
        if (friendly && engine->GetForceBaseDistance(force, area) >= distance) continue;
        int weight = 100;
        if (CampaignGroundUnitClass* holder = next->occupant) {
            int defence = holder->GetPower();
            if (swapMode) {
                // A unit of power 30 facing a holder of 80 gives weight 50, so the strongest
                // replacement is the likeliest.
                if (holder->pendingBaseArea != -1 || defence <= power) continue;
                weight = defence - power;
            } else {
                // Weaker holders are pushed sooner: one of power 30 gives weight 70, against 100
                // for an empty node.
                weight = 100 - defence;
            }
        }
        candidates.Add(i, weight);
    }
    int chosen = candidates.Pick();
    StrategicNodeClass* next = (chosen == -1 || !node) ? nullptr : node->GetLink(chosen);
    if (!next) {
        // With nowhere to go, a unit that had to leave stops being operational; one that only
        // wanted a swap carries on as it was.
        if (!swapMode) operational = 0;
    } else {
        pendingBaseArea = next->GetArea();
        if (CampaignGroundUnitClass* holder = next->occupant) {
            if (swapMode) {
                // A pushed holder needs a place of its own and so retreats in turn, while a
                // swapped one simply takes over this area.
                holder->SetPendingBaseArea(baseArea);
            } else if (s_groundUnitPushDepth < GROUND_UNIT_MAXIMUM_PUSHES) {
                ++s_groundUnitPushDepth;
                holder->Retreat(1);
                --s_groundUnitPushDepth;
            }
        }
    }
    // Charged even if no node was found. A lost area costs more: the supply and morale draws have
    // twice the bound, and intelligence gains an extra 50.
    AddIntelligence(friendly ? CampaignRandom(25.0f) : CampaignRandom(25.0f) + 50, 1);
    supply -= friendly ? CampaignRandom(10.0f) : CampaignRandom(20.0f);
    if (supply < 0) supply = 0;
    morale -= friendly ? CampaignRandom(5.0f) : CampaignRandom(10.0f);
    if (morale < 0) morale = 0;
}

void CampaignGroundUnitClass::Replenish(int* pool, int percent, int forceSupply, int forceMorale) {
    if (!active) return;
    CampaignUnitClass::Replenish(pool, percent, forceSupply, forceMorale);
    LeaveNode();
    if (!active) return;
    StrategicNodeClass* found = g_CampaignEngine ? g_CampaignEngine->FindNodeByArea(baseArea) : nullptr;
    // A holder with a pending move does not block, because it will leave in its own Replenish.
    // This lets two swapping units be handled in either order: the second finds its old node
    // already taken over and leaves that alone.
    if (!found || (found->occupant && found->occupant != this && found->occupant->pendingBaseArea == -1)) {
        baseArea = -1;
        active = 0;
        return;
    }
    OccupyNode(found);
}

// Moves at once, without pendingBaseArea. With withCost the march also takes strength and supply
// and adds intelligence.
void CampaignGroundUnitClass::MoveToNode(StrategicNodeClass* target, int withCost) {
    if (!target) return;
    // Kept because LeaveNode clears node, and the hop count below starts from it.
    StrategicNodeClass* old = node;
    LeaveNode();
    baseArea = target->GetArea();
    OccupyNode(target);
    if (!withCost) return;
    int excess = strength - 40;
    if (excess > 0) {
        // Between nodes that are not linked the cost has no cap to go by: none is taken.
        int hops = old ? old->HopsTo(target) : -1;
        if (hops > 0) {
            // Only strength above 40 is at stake, and at most 10 per hop: strength 90 over 2 hops
            // risks 20 of its 50 excess, strength 45 risks 5.
            if (excess > 10 * hops) excess = 10 * hops;
            strength -= CampaignRandom(static_cast<float>(excess));
        }
    }
    AddIntelligence(CampaignRandom(20.0f) + 10, 1);
    supply -= CampaignRandom(10.0f);
    if (supply < 0) supply = 0;
}

// Picks one hostile neighbour and returns the list's value for it, or 0 with both attack fields at
// -1 when there is none.
int CampaignGroundUnitClass::ChooseAttack() {
    attackArea = attackConnection = -1;
    int power = GetPower();
    if (!active || !node || power < 1 || !g_CampaignEngine) return 0;
    g_ChoiceList.Clear();
    for (int i = 0; i < node->GetLinkCount(); ++i) {
        StrategicNodeClass* next = node->GetLink(i);
        if (!next || g_CampaignEngine->msnCompareAlignment(GetAlignment(), next->GetAlignment()) != ALIGNMENT_HOSTILE)
            continue;
        int weight = 100;
        if (next->occupant) {
            // Power 40 against a defence of 70 gives 20. Power 20 against 90 would give -20 and is
            // raised to 1, so even a poor target can still be picked.
            weight = power - next->occupant->GetDefenceValue() + 50;
            if (weight < 1) weight = 1;
        }
        g_ChoiceList.Add(i, weight);
    }
    int chosen = g_ChoiceList.Pick();
    if (chosen == -1) return 0;
    // This is a link index of the current node, so it has a meaning only while the unit stays
    // there.
    attackConnection = chosen;
    attackArea = node->GetLink(chosen)->GetArea();
    return g_ChoiceList.Find(chosen);
}

void CampaignGroundUnitClass::AssignToMission(GroundMission* group, int attacker) {
    if (!group || !active) return;
    // Without a chosen attack the group keeps the start position it came with.
    if (attackConnection != -1 && node) {
        Vector2D point;
        node->GetBasePoint(attackConnection, &point);
        group->startPosition[0] = point.x;
        group->startPosition[1] = point.y;
        if (intelligence < 100) AddIntelligence(CampaignRandom(20.0f) + 10, 0);
    }
    group->typeIndex = unitType;
    group->alignment = GetAlignment();
    group->nationId = static_cast<uint16_t>(GetNation());
    int share = GetStrengthPercent();
    // An attacker fights with what its supply supports: strength 80 and supply 50 give a share of
    // 40 and a size of 80. As defender the same unit has share 80, and its doubled size of 160 is
    // capped at 100.
    if (attacker) share = supply * share / 100;
    group->size = static_cast<int16_t>(2 * share < 100 ? 2 * share : 100);
    missionIndex = group->statusEntry;
    tasked = 1;
}

int CampaignGroundUnitClass::Save(int file) {
    bool ok = _SaveBase(file) != 0;
    const char* name = (g_Mission.groundTypes && unitType != -1) ? g_Mission.groundTypes->GetTypeName(unitType) : nullptr;
    // Fields must keep the order Load reads them in; the type is stored by name and looked up
    // again there.
    ok = UnitFileWriteText(file, name ? name : "", CAMPAIGN_TEXT) && ok;
    ok = UnitFileWriteInt(file, attackArea) && ok;
    ok = UnitFileWriteInt(file, attackConnection) && ok;
    return ok ? 1 : 0;
}

// On 0 the fields read before the failure keep their new values.
int CampaignGroundUnitClass::Load(int file) {
    if (!_LoadBase(file)) return 0;
    char name[CAMPAIGN_TEXT];
    if (!UnitFileReadText(file, name, sizeof name, CAMPAIGN_TEXT)) return 0;
    unitType = (name[0] && g_Mission.groundTypes) ? g_Mission.groundTypes->FindType(name) : -1;
    if (!UnitFileReadIntWithin(file, &attackArea, -SAVE_MOST_INDEX, SAVE_MOST_INDEX) ||
        !UnitFileReadIntWithin(file, &attackConnection, -SAVE_MOST_INDEX, SAVE_MOST_INDEX))
        return 0;
    return 1;
}
