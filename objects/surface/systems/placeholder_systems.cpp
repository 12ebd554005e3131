// Placeholder bodies until the systems' own implementation lands: sensors that find nothing and
// weapons that never fire.
#include "objects/surface/systems/detect_system.h"
#include "objects/surface/systems/ground_component.h"
#include "objects/surface/systems/weapon_system.h"

void DetectSystemClass::Init(UnitState* unitOwner, const DetectSystemData* systemData) {
    *this = DetectSystemClass();
    // The assignment above resets every field to its default, so both pointers are stored after
    // it; set earlier, they would be lost.
    owner = unitOwner;
    data = systemData;
}
void DetectSystemClass::SetMode(int value) { mode = value; }
void DetectSystemClass::SetTargetObject(GameObjectInterface* object) { target = object; }
void DetectSystemClass::Update() {}
void DetectSystemClass::VisualSearch() {}
// The null test comes first because target is null when nothing is held, and a null object would
// otherwise match it.
bool DetectSystemClass::CanSee(GameObjectInterface* object) { return object && object == target; }
void DetectSystemClass::NotifyCountermeasure(int, int, int) {}
float DetectSystemClass::GetRadarEmission(const double*) { return 0.0f; }
int DetectSystemClass::GetRadarLevel() { return state >= 1 && state <= 3 ? state : 0; }
void DetectSystemClass::SetRadarLevel(int level) {
    // Level 1 gives DETECT_SEARCH, levels 2 and 3 both give DETECT_TRACK, and any other level,
    // such as 5, gives DETECT_OFF with an idle state.
    mode = level == 1 ? 2 : (level == 2 || level == 3 ? 3 : 0);
    state = level >= 1 && level <= 3 ? level : 0;
}

void WeaponSystemClass::Init(UnitState* unitOwner, const WeaponSystemData* systemData) {
    *this = WeaponSystemClass();
    owner = unitOwner;
    data = systemData;
}
void WeaponSystemClass::Enable(int value) {
    enabled = static_cast<int16_t>(value);
    // Switching off drops the target, while switching on leaves the current one in place.
    if (!value) target = nullptr;
}
int WeaponSystemClass::SetTarget(GameObjectInterface* object) {
    target = object;
    return 1;
}
int WeaponSystemClass::GetTargetId() { return target ? target->GetId() : -1; }
void WeaponSystemClass::MissileEvent(int delta) {
    // Only the sign of delta counts: +3 still records one launch. A launch also moves on to the
    // next launcher, restarts the launch timer and clears the pending request. Zero or a negative
    // delta takes one missile off, and the test below keeps the count from going under 0.
    if (delta > 0) {
        ++missilesInFlight;
        ++nextLauncherId;
        launchTimer = 0.0f;
        launchRequest = 0;
    } else if (missilesInFlight > 0) {
        --missilesInFlight;
    }
}
void WeaponSystemClass::Update() {}
void WeaponSystemClass::ReceiveFireMessage(const uint8_t*, int) {}
void WeaponSystemClass::ReceiveCeaseFireMessage(const uint8_t*, int) {}

GroundComponentClass::GroundComponentClass(GroundComponentData* componentData, UnitState* state)
    : ObjectComponentClass(componentData, state, CreateUnitSystem) {}

ObjectSystemClass* CreateUnitSystem(SystemData*, UnitState*) { return nullptr; }
