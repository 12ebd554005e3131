/*
 * Runs a unit that either a person or its AI can fly. Update steps the AI, systems, motion and
 * damage in that order, then the cockpit. The player-control and autopilot bits together decide in
 * UpdateAI whether the stored control values or the autopilot steer. The visuals pass records
 * whether the camera is inside this unit, and the sound pass and the removal test read that
 * record. Init allocates the control values; Shutdown and the destructor free them.
 */
#include "objects/framework/player_unit.h"

#include <cstring>

#include "core/strings.h"
#include "interfaces/obj.h"
#include "interfaces/vmg.h"
#include "objects/framework/object_ai.h"
#include "objects/framework/object_library.h"

PlayerUnitClass::~PlayerUnitClass() { _FreeControlValues(); }

bool PlayerUnitClass::QueryObjectInterface(ObjectInterfaceId iid, void** out) {
    void* found = nullptr;
    switch (iid) {
    // Each base class has its own address within the object, so the cast has to be made before the
    // pointer becomes void; the caller reads it as the interface it asked for.
    case OBJIF_DYNAMICS: found = static_cast<ObjectDynamicsInterface*>(this); break;
    case OBJIF_PLAYER_CONTROL: found = static_cast<PlayerControlInterface*>(this); break;
    case OBJIF_COCKPIT_VIEW: found = static_cast<CockpitViewInterface*>(this); break;
    default: return UnitClass::QueryObjectInterface(iid, out);
    }
    if (out) *out = found;
    return true;
}

// Clears the pointer and the count as well, so it can run again from Init, Shutdown and the
// destructor without a double free.
void PlayerUnitClass::_FreeControlValues() {
    if (controlValues) FreeBlockMemory(controlValues);
    controlValues = nullptr;
    controlValueCount = 0;
}

void PlayerUnitClass::Init(ObjectCreateRecord* record) {
    UnitClass::Init(record);
    _FreeControlValues();
    int count = g_ObjectLibrary.controlCount;
    if (count > 0) {
        controlValues = static_cast<float*>(AllocBlockMemory(count * static_cast<int>(sizeof(float))));
        if (controlValues) {
            std::memset(controlValues, 0, count * sizeof(float));
            // Set only once the block exists. If allocation fails the count stays 0, reads give 0
            // and writes are dropped.
            controlValueCount = count;
        }
    }
}

void PlayerUnitClass::Update(float dt) {
    // Written as a negated test so that a NaN time step is refused along with zero and negative
    // ones.
    if (!(dt > 0.0f) || !unitState.model) return;
    unitState.dt = dt;
    UpdateAI();
    UpdateSystems();
    UpdateMotion();
    UpdateDamage();
    // The person's head moves in the seat whoever flies: the eye of the cockpit view is the
    // head's, so an aircraft flown by its pilot for the person is seen from the same eye point as
    // one flown by hand.
    if (cockpit && _IsPersonsUnit()) cockpit->Update();
}

bool PlayerUnitClass::_IsPersonsUnit() {
    return (unitState.stateFlags & UNIT_PLAYER_CONTROL) ||
           (g_ObjectLibrary.obj && g_ObjectLibrary.obj->objGetPlayerObject() == id);
}

void PlayerUnitClass::UpdateVisuals(float dt) {
    // The person's own aircraft is seen from its cockpit whoever flies it: under the AI pilot
    // (ForceAIPilot, the autopilot) its outside would otherwise be drawn round the eye.
    viewedFromInside = g_ObjectLibrary.vmg && g_ObjectLibrary.vmg->vmgIsCurrentViewInside() != 0 && _IsPersonsUnit();
    UnitClass::UpdateVisuals(dt);
}

bool PlayerUnitClass::_PlayerIsLooking() {
    // The focus test also covers an outside view that is watching this unit.
    return viewedFromInside || (g_ObjectLibrary.vmg && g_ObjectLibrary.vmg->vmgGetFocusObject() == id);
}

void PlayerUnitClass::UpdateSounds() {
    if (unitState.stateFlags & UNIT_PLAYER_CONTROL) {
        if (_PlayerIsLooking())
            PlayerViewHook();
        else
            ReleasePlayerView();
    }
    UnitClass::UpdateSounds();
}

bool PlayerUnitClass::IsInactive() {
    // Taken before the unit's own test: a unit it removes is shut down, which ends its player
    // control.
    const bool playersView = (unitState.stateFlags & UNIT_PLAYER_CONTROL) && _PlayerIsLooking();
    bool removed = UnitClass::IsInactive();
    if (removed && playersView) ShowDeathView(id);
    return removed;
}

void PlayerUnitClass::ShowDeathView(int lostUnit) {
    if (g_ObjectLibrary.obj) g_ObjectLibrary.obj->objSetPlayerObject(-1);
    if (g_ObjectLibrary.vmg) g_ObjectLibrary.vmg->vmgSelectViewEx(g_ObjectLibrary.deathViewIndex, lostUnit, 0);
}

void PlayerUnitClass::Shutdown() {
    _FreeControlValues();
    if (cockpit) {
        cockpit->Release();
        cockpit = nullptr;
    }
    // The cockpit is already released and null here, so an override of ReleasePlayerView must not
    // depend on it. The call comes before the base shutdown, while the control bit can still be
    // tested.
    if (unitState.stateFlags & UNIT_PLAYER_CONTROL) ReleasePlayerView();
    UnitClass::Shutdown();
    autopilot = nullptr;
}

void PlayerUnitClass::UpdateAI() {
    // Without an autopilot object the person's control values are not applied either, since both
    // branches lie behind this test.
    if (_IsReplica() || !autopilot) return;
    if (IsPlayerControlled()) {
        // Navigation is kept up to date while the person flies; only the steering is left to the
        // control values.
        autopilot->UpdateNavigation();
        ApplyControlValues();
    } else {
        autopilot->Update();
    }
}

// Null detaches the cockpit without calling it. The attached cockpit gets a pointer to this unit's
// state, and the unit calls Release on it at Shutdown.
void PlayerUnitClass::AttachCockpit(UnitCockpitClass* attached, int argument) {
    cockpit = attached;
    if (cockpit) cockpit->Attach(argument, &unitState);
}

// The same object serves as the unit's AI and as its autopilot; the pointer kept here is what
// UpdateAI drives.
void PlayerUnitClass::AttachAutopilot(ObjectAIClass* ai, GameObjectInterface* formation) {
    autopilot = ai;
    AttachAI(ai, formation);
}

bool PlayerUnitClass::IsPlayerControlled() {
    return (unitState.stateFlags & UNIT_PLAYER_CONTROL) && !(unitState.stateFlags & UNIT_AUTOPILOT);
}

int PlayerUnitClass::SetPlayerControl(int on) {
    if (on) {
        // Switching on twice answers 1 and does not start the cockpit's player control again.
        if (unitState.stateFlags & UNIT_PLAYER_CONTROL) return 1;
        flags |= g_ObjectLibrary.flags.playerObject;
        flags &= ~g_ObjectLibrary.flags.remoteObject;
        unitState.stateFlags |= UNIT_PLAYER_CONTROL;
        return cockpit ? cockpit->StartPlayerControl(cockpitArgument) : 1;
    }
    // Called while the control bit is still set, so an override sees the unit as it was under
    // control. Its result becomes the answer.
    int result = ReleasePlayerView();
    flags &= ~g_ObjectLibrary.flags.playerObject;
    unitState.stateFlags &= ~UNIT_PLAYER_CONTROL;
    return result;
}

int PlayerUnitClass::TriggerControl(const char* controlName) {
    const char* const* names = g_ObjectLibrary.controlNames;
    // A null table or name ends the loop at once and gives -1, the same answer as an unknown name.
    // Otherwise the result is whatever OnControl returns for the first match.
    for (int i = 0; names && controlName && i < g_ObjectLibrary.controlCount; ++i)
        if (StrEqual(names[i], controlName, 0)) return OnControl(i);
    return -1;
}

float PlayerUnitClass::GetControlValue(int index) {
    return controlValues && index >= 0 && index < controlValueCount ? controlValues[index] : 0.0f;
}

void PlayerUnitClass::SetControlValue(int index, float value) {
    if (controlValues && index >= 0 && index < controlValueCount) controlValues[index] = value;
}

int PlayerUnitClass::GetEyeOrientation(float out[9]) { return cockpit ? cockpit->GetEyeOrientation(out) : 0; }

int PlayerUnitClass::GetEyePosition(double out[3]) { return cockpit ? cockpit->GetEyePosition(out) : 0; }

int PlayerUnitClass::UpdateCockpitView(int value, int status) {
    // A status of 0 is handed straight back without asking the cockpit.
    if (status && cockpit) return cockpit->UpdateView(value);
    return status;
}

int PlayerUnitClass::GetViewLimits(const float angles[3], float* maxYaw, float* minYaw, float* maxPitch, float* minPitch) {
    return cockpit ? cockpit->GetViewLimits(angles, maxYaw, minYaw, maxPitch, minPitch) : 0;
}

// Step reloads the force from this value only after using the current one, so a change is first
// felt one step later than a force given to AddForce.
void PlayerUnitClass::SetConstantForce(const float force[3]) { std::memmove(body.constantForce, force, 3 * sizeof(float)); }

void PlayerUnitClass::AddForce(const float force[3]) {
    // Adds to the body-axis sum that the next Step uses up, so a lasting push has to be added
    // again for each step.
    for (int i = 0; i < 3; ++i) body.force[i] += force[i];
}

void PlayerUnitClass::AddForceAtPoint(const float force[3], const float point[3]) { body.AddForceAtPoint(force, point); }

void PlayerUnitClass::AddMoment(const float moment[3]) {
    for (int i = 0; i < 3; ++i) body.moment[i] += moment[i];
}

float* PlayerUnitClass::GetAcceleration(float out[3]) {
    // World axes, as left by the last Step; GetBodyAcceleration gives the same acceleration in
    // body axes.
    std::memcpy(out, body.acceleration, 3 * sizeof(float));
    return out;
}

float* PlayerUnitClass::GetBodyVelocity(float out[3]) {
    std::memcpy(out, body.bodyVelocity, 3 * sizeof(float));
    return out;
}

float* PlayerUnitClass::GetBodyAcceleration(float out[3]) {
    std::memcpy(out, body.bodyAcceleration, 3 * sizeof(float));
    return out;
}

float* PlayerUnitClass::GetAngularVelocity(float out[3]) {
    std::memcpy(out, body.angularVelocity, 3 * sizeof(float));
    return out;
}

float* PlayerUnitClass::GetAngularAcceleration(float out[3]) {
    std::memcpy(out, body.angularAcceleration, 3 * sizeof(float));
    return out;
}

void PlayerUnitClass::SetBodyVelocity(const float velocity[3]) { body.SetBodyVelocity(velocity); }

void PlayerUnitClass::SetAngularVelocity(const float velocity[3]) {
    // Not limited here; the next Step applies the maximum rates.
    std::memmove(body.angularVelocity, velocity, 3 * sizeof(float));
}
