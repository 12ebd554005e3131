// Changes the modes make to the target world outside a flight's own damage: the air defences of
// one area and its airfield's owner, an airfield taken out of the choice of bases, and a target
// destroyed on another machine (no event: the machine that destroyed it logged one).
#include "mission/world/target_database.h"
#include "mission/world/target_world.h"

void TargetDatabaseClass::SetAreaAirDefenseActivity(int level, int area, int newYear) {
    TargetAreaClass* found = areas.Get(area);
    if (!found) return;
    found->SetAirDefenseActivity(level, newYear);
    // An airfield's defences stand in the area that owns it.
    int owner = found->airfield ? found->airfield->ownerArea : -1;
    TargetAreaClass* ownerArea = owner != -1 ? areas.Get(owner) : nullptr;
    if (ownerArea) ownerArea->SetAirDefenseActivity(level, newYear);
}

void TargetDatabaseClass::SetAirfieldChanged(int area, int16_t value) {
    TargetAreaClass* found = areas.Get(area);
    if (found && found->airfield) found->airfield->ready = static_cast<uint16_t>(value);
}

void TargetDatabaseClass::DestroyTarget(TargetID id) {
    if (id == NO_TARGET) return;
    TargetAreaClass* area = areas.Get(TargetIDArea(id));
    if (!area || area->active == 0) return;
    TargetClass* target = area->GetTarget(TargetIDIndex(id));
    if (!target) return;
    g_TargetWorld.placement.position[0] = area->centre[0];
    g_TargetWorld.placement.position[1] = area->centre[1];
    g_TargetWorld.placement.position[2] = 0.0;
    target->Destroy();
}
