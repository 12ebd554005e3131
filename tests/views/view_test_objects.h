// A game object the view tests place and move by hand: a motion interface always (unless taken
// away) and a cockpit when the test gives it one.
#pragma once
#include "interfaces/game_object.h"

class ViewTestObject final : public GameObjectInterface, public ObjectMotionInterface, public CockpitViewInterface {
public:
    double position[3] = {0.0, 0.0, 1000.0};
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    float orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool active = true;
    int flags = 0;
    bool hasMotion = true;
    bool hasCockpit = false;
    int eyeAnswer = 1;  // what the eye operations answer; 0 fills nothing, as a unit without a seat view
    float eyeOrientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double eyePosition[3] = {0.0, 0.0, 0.0};
    int cockpitUpdates = 0;
    int lastCockpitValue = -1;
    // Handed out when set: what commands the object and what it collides with.
    ObjectCommandInterface* command = nullptr;
    ObjectCollisionInterface* collision = nullptr;

    bool QueryObjectInterface(ObjectInterfaceId id, void** out) override {
        void* found = nullptr;
        if (id == OBJIF_GAME_OBJECT) found = static_cast<GameObjectInterface*>(this);
        if (id == OBJIF_MOTION && hasMotion) found = static_cast<ObjectMotionInterface*>(this);
        if (id == OBJIF_COCKPIT_VIEW && hasCockpit) found = static_cast<CockpitViewInterface*>(this);
        if (id == OBJIF_COMMAND) found = command;
        if (id == OBJIF_COLLISION) found = collision;
        *out = found;
        return found != nullptr;
    }
    void SetId(int) override {}
    int GetId() override { return -1; }
    int Create(ObjectCreateRecord*) override { return 1; }
    int Destroy() override { return 1; }
    bool IsActive() override { return active; }
    void SetActive(int on) override { active = on != 0; }
    int GetFlags() override { return flags; }
    void SetFlags(int value) override { flags = value; }
    void Update(float) override {}
    void UpdateVisuals(float) override {}
    void UpdateSounds() override {}
    bool IsInactive() override { return !active; }
    int SetInactive(int flag) override { return !flag; }
    GameObjectInterface* DeleteObject(int) override { return this; }
    void Init(ObjectCreateRecord*) override {}
    void Shutdown() override {}

    void GetPosition(double out[3]) override {
        for (int i = 0; i < 3; ++i) out[i] = position[i];
    }
    float* GetVelocity(float out[3]) override {
        for (int i = 0; i < 3; ++i) out[i] = velocity[i];
        return out;
    }
    void GetOrientation(float out[9]) override {
        for (int i = 0; i < 9; ++i) out[i] = orientation[i];
    }
    float* GetForwardVector(float out[3]) override {
        for (int i = 0; i < 3; ++i) out[i] = orientation[3 + i];
        return out;
    }
    float* GetAngles(float out[3]) override {
        out[0] = out[1] = out[2] = 0.0f;
        return out;
    }
    void SetPosition(const double in[3]) override {
        for (int i = 0; i < 3; ++i) position[i] = in[i];
    }
    void SetVelocity(const float in[3]) override {
        for (int i = 0; i < 3; ++i) velocity[i] = in[i];
    }
    void SetOrientation(const float in[9]) override {
        for (int i = 0; i < 9; ++i) orientation[i] = in[i];
    }
    void SetAngles(const float*) override {}

    int GetEyeOrientation(float out[9]) override {
        for (int i = 0; i < 9 && eyeAnswer; ++i) out[i] = eyeOrientation[i];
        return eyeAnswer;
    }
    int GetEyePosition(double out[3]) override {
        for (int i = 0; i < 3 && eyeAnswer; ++i) out[i] = eyePosition[i];
        return eyeAnswer;
    }
    int UpdateCockpitView(int value, int status) override {
        ++cockpitUpdates;
        lastCockpitValue = value;
        return status;
    }
    int GetViewLimits(const float*, float*, float*, float*, float*) override { return 0; }
};
