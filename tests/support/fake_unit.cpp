/*
 * Implements the parts of the fake unit that need more than a one-line body. Setters log the call
 * and then change the plain fields, and the motion getters copy those fields out without logging,
 * so frequent polling does not crowd the log. GetFloatValue and GetIntValue are the getters that
 * do log.
 */
#include "tests/support/fake_unit.h"

#include <algorithm>

#include "tests/support/fake_obj.h"

void FakeUnitObject::Register(FakeObjectManager& objects, int objectId) {
    id = objectId;
    // The manager is given the game object base; the other interfaces are reached from it through
    // QueryObjectInterface.
    objects.AddObject(objectId, static_cast<GameObjectInterface*>(this));
}

// Each base of the class sits at its own address within the object, so the cast to the exact
// interface must happen before the pointer becomes void*. The caller has to convert it back to
// that same interface type.
bool FakeUnitObject::QueryObjectInterface(ObjectInterfaceId iid, void** out) {
    void* found = nullptr;
    switch (iid) {
    case OBJIF_GAME_OBJECT: found = static_cast<GameObjectInterface*>(this); break;
    case OBJIF_INFO: found = static_cast<ObjectInfoInterface*>(this); break;
    case OBJIF_MOTION: found = static_cast<ObjectMotionInterface*>(this); break;
    case OBJIF_DAMAGE: found = static_cast<ObjectDamageInterface*>(this); break;
    case OBJIF_SIGNATURE: found = static_cast<ObjectSignatureInterface*>(this); break;
    default: break;
    }
    // An unsupported id writes null rather than leaving the caller's old pointer in place; a null
    // out just asks whether the interface exists.
    if (out) *out = found;
    return found != nullptr;
}

void FakeUnitObject::SetActive(int value) {
    log.Record("SetActive", value);
    active = value;
}

void FakeUnitObject::SetFlags(int value) {
    log.Record("SetFlags", value);
    flags = value;
}

int FakeUnitObject::SetInactive(int flag) {
    log.Record("SetInactive", flag);
    // The flag is inverted: SetInactive(1) stores active 0 and returns 0, while SetInactive(0)
    // stores 1 and returns 1. The result is thus the new active state.
    active = !flag;
    return !flag;
}

float FakeUnitObject::GetFloatValue(int code) {
    log.Record("GetFloatValue", code);
    // A code in the map wins and does not draw on answers, so a test can fix one code and leave
    // the rest to the shared answer.
    if (auto found = floatValues.find(code); found != floatValues.end()) return found->second;
    return answers.Next<float>("GetFloatValue", 0.0f);
}

int FakeUnitObject::GetIntValue(int code) {
    log.Record("GetIntValue", code);
    if (auto found = intValues.find(code); found != intValues.end()) return found->second;
    return answers.Next<int>("GetIntValue", 0);
}

void FakeUnitObject::GetPosition(double out[3]) {
    if (out) std::copy(position, position + 3, out);
}

float* FakeUnitObject::GetVelocity(float out[3]) {
    if (out) std::copy(velocity, velocity + 3, out);
    return out;
}

void FakeUnitObject::GetOrientation(float out[9]) {
    if (out) std::copy(orientation, orientation + 9, out);
}

float* FakeUnitObject::GetForwardVector(float out[3]) {
    // Elements 3 to 5 are the middle row, forward; with the default orientation this gives (0, 1,
    // 0).
    if (out) std::copy(orientation + 3, orientation + 6, out);
    return out;
}

float* FakeUnitObject::GetAngles(float out[3]) {
    if (out) {
        // Only the middle angle is used, and it comes from heading, not from the orientation
        // matrix.
        out[0] = out[2] = 0.0f;
        out[1] = heading;
    }
    return out;
}

void FakeUnitObject::SetPosition(const double value[3]) {
    log.Record("SetPosition", value);
    if (value) std::copy(value, value + 3, position);
}

void FakeUnitObject::SetDamageState(DamageState state) {
    log.Record("SetDamageState", static_cast<int>(state));
    damage = state;
}

int FakeUnitObject::SetInvulnerable(int on) {
    log.Record("SetInvulnerable", on);
    invulnerable = on;
    return on;
}

double* FakeUnitObject::GetTargetPosition(double out[3]) {
    if (out) std::copy(position, position + 3, out);
    return out;
}
