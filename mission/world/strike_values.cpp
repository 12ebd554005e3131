// Strike values: what an area is worth to a mission aimed at certain kinds of target. The
// generators weigh their choice of target areas by them.
#include "mission/world/target_database.h"

namespace {

// Air defences are worth striking only to a mission aimed at nothing but air defences.
bool _CountsForMask(int kind, uint32_t kindMask) {
    if (kind < 0 || kind >= TARGET_KINDS || !((kindMask >> kind) & 1u)) return false;
    return !IsAirDefenseKind(kind) || kindMask == AIR_DEFENSE_KIND_MASK;
}

}  // namespace

void TargetAreaClass::ComputeTargetValue(int minimumValue, uint32_t kindMask) {
    value = 0;
    for (int i = 0; i < targetCount; ++i) {
        const TargetClass* target = targets ? targets[i] : nullptr;
        if (!target || !target->IsLive()) continue;
        int worth = target->type->targetValue;
        if (worth >= minimumValue && _CountsForMask(target->type->kind, kindMask)) value += worth;
    }
}

void TargetDatabaseClass::ComputeTargetValues(int minimumValue, uint32_t kindMask) {
    for (int i = 0; i < areas.count; ++i) areas[i].ComputeTargetValue(minimumValue, kindMask);
}
