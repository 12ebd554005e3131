// The choice of a ground unit type of a role: home types by availability and years in service,
// exported types of a friendly nation at a lower weight, and, when nothing qualifies, the type
// nearest in service year as a fallback.
#include <cstdlib>

#include "interfaces/ground_types.h"
#include "mission/runtime/mission_control.h"
#include "mission/world/mission_globals.h"

namespace {

// Gives -1 outside the service years or without availability, otherwise 10 plus 20 for each year
// in service, up to availability - 1 years. Availability 4 from 1970 gives 50 in 1972 and 70 from
// 1973 on.
int _HomeWeight(const TypeMissionData& data, int year) {
    if (data.availability < 1 || data.serviceStartYear > year || year > data.serviceEndYear) return -1;
    int years = year - data.serviceStartYear, availability = data.availability - 1;
    return (years < availability ? years : availability) * 20 + 10;
}

// Grows by 10 a year where the home weight grows by 20: the same figures give 30 in 1972 and 40
// from 1973 on. Both begin at 10.
int _ExportWeight(const TypeMissionData& data, int year) {
    if (data.exportAvailability < 1 || data.exportStartYear > year || year > data.exportEndYear) return -1;
    int years = year - data.exportStartYear, availability = data.exportAvailability - 1;
    return ((years < availability ? years : availability) * 5 + 5) * 2;
}

struct FallbackCandidate {
    int type = -1;
    int gap = 0;
    void Offer(int index, const TypeMissionData& data, int year) {
        // The gap counts both ways, so a type not yet in service can win: for 1975 a start in 1978
        // beats one in 1970. On a tie the earlier index stays.
        int distance = std::abs(year - data.serviceStartYear);
        if (type == -1 || distance < gap) {
            type = index;
            gap = distance;
        }
    }
};

}  // namespace

int MissionControlClass::ChooseGroundUnitType(int role, int homeOnly, int nationId, int fallback) {
    GroundTypeListInterface* list = g_Mission.groundTypes;
    g_ChoiceList.Clear();
    if (!list) return -1;
    int year = mission.header.startDate.year;
    NationClass* own = nations.GetNation(nationId);
    uint32_t ownSide = own ? own->alignment : 0;
    FallbackCandidate candidate;
    int count = list->GetTypeCount();
    for (int i = 0; i < count; ++i) {
        void* entry = nullptr;
        if (!list->GetTypeEntry(i, &entry) || !entry) continue;
        const GroundTypeRecord* type = static_cast<const GroundTypeRecord*>(entry);
        const TypeMissionData& data = type->missionData;
        if (data.role != role) continue;
        NationClass* nation = nations.FindNation(data.nationName);
        bool generic = nations.IsGenericNationName(data.nationName);
        int w = -1;
        // Generic types get the home weight whichever nation asks; homeOnly shuts off just the
        // export branch.
        if (generic || (nation && nation->nationId == nationId)) w = _HomeWeight(data, year);
        else if (nation && !homeOnly && msnCompareAlignment(nation->alignment, ownSide) == ALIGNMENT_SAME_SIDE)
            w = _ExportWeight(data, year);
        if (w >= 0) {
            // Whole-number arithmetic: a role weight of 50 with w at 70 adds 35, while 5 with 10
            // comes to 0.
            g_ChoiceList.Add(i, data.roleWeight * w / 100);
            continue;
        }
        // A type that failed on years or availability can still be the fallback, unless its nation
        // is known and not on the asking side.
        if (!nation || generic || msnCompareAlignment(nation->alignment, ownSide) == ALIGNMENT_SAME_SIDE)
            candidate.Offer(i, data, year);
    }
    int pick = g_ChoiceList.Pick();
    // The candidate is itself -1 when no type was offered, so callers must expect -1 even with
    // fallback set.
    if (pick == -1 && fallback) return candidate.type;
    return pick;
}

// Works from a side instead of a nation, so no type counts as home by its nation: types of a named
// nation get the export weight and generic ones the home weight.
int MissionControlClass::ChooseGroundUnitTypeForSide(int role, uint32_t alignment, int fallback) {
    GroundTypeListInterface* list = g_Mission.groundTypes;
    g_ChoiceList.Clear();
    if (!list) return -1;
    int year = mission.header.startDate.year;
    FallbackCandidate candidate;
    int count = list->GetTypeCount();
    for (int i = 0; i < count; ++i) {
        void* entry = nullptr;
        if (!list->GetTypeEntry(i, &entry) || !entry) continue;
        const GroundTypeRecord* type = static_cast<const GroundTypeRecord*>(entry);
        const TypeMissionData& data = type->missionData;
        if (data.role != role) continue;
        bool generic = nations.IsGenericNationName(data.nationName);
        NationClass* nation = generic ? nullptr : nations.FindNation(data.nationName);
        int w = -1;
        if (generic) w = _HomeWeight(data, year);
        else if (nation && msnCompareAlignment(alignment, nation->alignment) == ALIGNMENT_SAME_SIDE)
            w = _ExportWeight(data, year);
        if (w >= 0) {
            g_ChoiceList.Add(i, data.roleWeight * w / 100);
            continue;
        }
        if (generic || !nation || msnCompareAlignment(nation->alignment, alignment) == ALIGNMENT_SAME_SIDE)
            candidate.Offer(i, data, year);
    }
    int pick = g_ChoiceList.Pick();
    if (pick == -1 && fallback) return candidate.type;
    return pick;
}
