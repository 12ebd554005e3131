// What the engine offers its forces, units and tasking: forces and nodes by index and area, the
// turn's cached area sides, and the weighted choice of an airfield for a squadron.
#include "campaign/engine/campaign_engine.h"
#include "campaign/forces/campaign_force.h"
#include "campaign/forces/strategic_node.h"
#include "mission/world/mission_globals.h"

// Answers questions about forces, nodes and areas for the rest of the campaign, and picks a base
// area for a squadron. The getters that take a force index go through GetForce and fall back to a
// fixed value or null when it finds none. Questions about sides end in GetAreaAlignment, which
// reads a per-area cache and so is only as fresh as the last filling of it. The two base choosers
// walk the airfields, filter them with ServicesAirfieldQualifies and draw from the shared
// g_ChoiceList, which each clears first.
int CampaignEngineClass::GetForceCount() { return forces.GetCount(); }

CampaignForceClass* CampaignEngineClass::GetForce(int index) {
    return static_cast<CampaignForceClass*>(forces.Get(index));
}

// An unknown force gives 0, the same answer as an area that one of the force's ground units is due
// to move to.
int CampaignEngineClass::IsAreaFreeForForce(int force, int area) {
    CampaignForceClass* found = GetForce(force);
    return found ? found->IsAreaFreeOfMoves(area) : 0;
}

int CampaignEngineClass::GetForceAircraftType(int force, int role) {
    CampaignForceClass* found = GetForce(force);
    return found ? found->GetRoleAircraftType(role) : -1;
}

int CampaignEngineClass::GetForceAirUnitCount(int force) {
    CampaignForceClass* found = GetForce(force);
    return found ? found->GetAirUnitCount() : 0;
}

CampaignAirUnitClass* CampaignEngineClass::GetForceAirUnit(int force, int index) {
    CampaignForceClass* found = GetForce(force);
    return found ? found->GetAirUnit(index) : nullptr;
}

int CampaignEngineClass::GetForceGroundUnitCount(int force) {
    CampaignForceClass* found = GetForce(force);
    return found ? found->GetGroundUnitCount() : 0;
}

CampaignGroundUnitClass* CampaignEngineClass::GetForceGroundUnit(int force, int index) {
    CampaignForceClass* found = GetForce(force);
    return found ? found->GetGroundUnit(index) : nullptr;
}

StrategicNodeClass* CampaignEngineClass::FindNodeByArea(int area) {
    for (int i = 0; i < nodes.GetCount(); ++i) {
        auto* node = static_cast<StrategicNodeClass*>(nodes.Get(i));
        if (node && node->GetArea() == area) return node;
    }
    return nullptr;
}

AirfieldClass* CampaignEngineClass::GetAreaAirfield(int area) { return targetDatabase.GetTargetAreaAirfield(area); }

// A result of 0 can also mean that the force was not found.
int CampaignEngineClass::GetForceBaseDistance(int force, int area) {
    CampaignForceClass* found = GetForce(force);
    return found ? targetDatabase.GetTargetAreaDistance(found->GetBaseArea(), area) : 0;
}

// Gives 0 while there is no cache and for an area outside 0 to areaCacheCount - 1, so a bad index
// does not read beyond the array.
uint32_t CampaignEngineClass::GetAreaAlignment(int area) {
    if (!areaAlignmentCache || area < 0 || area >= areaCacheCount) return 0;
    return static_cast<uint32_t>(areaAlignmentCache[area]);
}

int CampaignEngineClass::GetAreaRelation(int area, uint32_t alignment) {
    return msnCompareAlignment(alignment, GetAreaAlignment(area));
}

CalendarDate* CampaignEngineClass::GetCampaignDate(CalendarDate* out) {
    *out = campaignDate;
    return out;
}

CampaignForceClass* CampaignEngineClass::_FindPlayerForce() {
    if (!playerUnit) return nullptr;
    for (int i = 0; i < GetForceCount(); ++i) {
        CampaignForceClass* force = GetForce(i);
        if (force && msnCompareAlignment(force->GetAlignment(), playerUnit->GetAlignment()) == ALIGNMENT_SAME_SIDE)
            return force;
    }
    return nullptr;
}

CampaignForceClass* CampaignEngineClass::_FindHostileForce(uint32_t alignment) {
    for (int i = 0; i < GetForceCount(); ++i) {
        CampaignForceClass* force = GetForce(i);
        if (force && msnCompareAlignment(force->GetAlignment(), alignment) == ALIGNMENT_HOSTILE) return force;
    }
    return nullptr;
}

namespace {

// The airfield's area may base a squadron of alignment whose type needs minBaseSize.
bool ServicesAirfieldQualifies(CampaignEngineClass* engine, int area, uint32_t alignment, int minBaseSize) {
    TargetDatabaseClass& world = engine->targetDatabase;
    // The tests run left to right, so a negative area is turned away before it reaches the
    // lookups.
    return area >= 0 && world.GetTargetAreaFlags(area) != 0 &&
           engine->GetAreaRelation(area, alignment) == ALIGNMENT_SAME_SIDE &&
           world.GetTargetAreaKinds(area, minBaseSize) != 0;
}

}  // namespace

int CampaignEngineClass::ChooseBaseArea(uint32_t alignment, int minBaseSize, int fromArea, int away) {
    g_ChoiceList.Clear();
    // With no starting area the reference distance is 0, so a move away weighs each field by its
    // whole distance from the front.
    int fromDistance = fromArea == -1 ? 0 : targetDatabase.GetFrontLineDistanceKm(fromArea);
    for (int i = 0; i < targetDatabase.GetAirfieldCount(); ++i) {
        AirfieldClass* airfield = targetDatabase.GetAirfield(i);
        int area = targetDatabase.GetAirfieldAreaIndex(airfield);
        if (!ServicesAirfieldQualifies(this, area, alignment, minBaseSize)) continue;
        int units = airfieldUnitCounts ? airfieldUnitCounts[i] : 0;
        if (units >= airfield->numSquadrons) continue;
        int distance = targetDatabase.GetFrontLineDistanceKm(area);
        if (away ? distance <= fromDistance : distance >= fromDistance) continue;
        int difference = away ? distance - fromDistance : fromDistance - distance;
        // The gain in distance is shared among the units already there plus the newcomer. Moving
        // away from 120 km to a field at 200 km gives 80 / 2 = 40 with one unit present, but 80 /
        // 4 = 20 with three.
        int weight = difference / (units + 1);
        // Integer division can bring a small gain down to nothing: 2 km with three units present
        // is 2 / 4 = 0, and the field is left out.
        if (weight > 0) g_ChoiceList.Add(area, weight);
    }
    return g_ChoiceList.Pick();
}

int CampaignEngineClass::ChooseAnyBaseArea(uint32_t alignment, int minBaseSize) {
    g_ChoiceList.Clear();
    for (int i = 0; i < targetDatabase.GetAirfieldCount(); ++i) {
        AirfieldClass* airfield = targetDatabase.GetAirfield(i);
        int area = targetDatabase.GetAirfieldAreaIndex(airfield);
        if (!ServicesAirfieldQualifies(this, area, alignment, minBaseSize)) continue;
        int units = airfieldUnitCounts ? airfieldUnitCounts[i] : 0;
        int freePlaces = airfield->numSquadrons - units;
        // Three free places weigh (15 + 25) * 2 = 80 and one weighs 60. A full field keeps a
        // weight of 1, so unlike in ChooseBaseArea it stays in the draw.
        g_ChoiceList.Add(area, freePlaces > 0 ? (freePlaces * 5 + 25) * 2 : 1);
    }
    return g_ChoiceList.Pick();
}
