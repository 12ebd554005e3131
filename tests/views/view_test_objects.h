// A game object the view tests place and move by hand: a motion interface always (unless taken
// away), a cockpit when the test gives it one, and a bounding sphere when the test gives it a
// radius.
#pragma once
#include "interfaces/game_object.h"

// Serves as its own motion, cockpit and collision interface through its bases, whereas info,
// dynamics and command come from the pointers a test sets. It computes no motion: it answers the
// public fields as they stand, so a test changes a field and sees the change in the next query.
class ViewTestObject final : public GameObjectInterface,
                             public ObjectMotionInterface,
                             public CockpitViewInterface,
                             public ObjectCollisionInterface {
public:
    double position[3] = {0.0, 0.0, 1000.0};
    float bodyAngles[3] = {0.0f, 0.0f, 0.0f};  // what GetAngles answers
    float boundingRadius = -1.0f;             // below 0: no collision interface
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
    // Further interfaces a test hands out for the object (info, dynamics, collision), null for none.
    ObjectInfoInterface* info = nullptr;
    // Like the other interface pointers here, it is borrowed: the object does not delete it, so
    // the test has to keep the target alive as long as the views may ask for it.
    ObjectDynamicsInterface* dynamics = nullptr;
    // Handed out when set: what commands the object.
    ObjectCommandInterface* command = nullptr;
    ObjectCollisionInterface* collision = nullptr;

    // Fills out in any case, with null for an interface the object does not have, and returns
    // whether one was found. The casts matter because each base can sit at its own address within
    // the object, and a void pointer carries no type to correct that later.
    bool QueryObjectInterface(ObjectInterfaceId id, void** out) override {
        void* found = nullptr;
        if (id == OBJIF_GAME_OBJECT) found = static_cast<GameObjectInterface*>(this);
        if (id == OBJIF_MOTION && hasMotion) found = static_cast<ObjectMotionInterface*>(this);
        if (id == OBJIF_COCKPIT_VIEW && hasCockpit) found = static_cast<CockpitViewInterface*>(this);
        if (id == OBJIF_COLLISION && boundingRadius >= 0.0f) found = static_cast<ObjectCollisionInterface*>(this);
        if (id == OBJIF_INFO) found = info;
        if (id == OBJIF_DYNAMICS) found = dynamics;
        // Tested after the object's own collision interface, so a pointer set by the test wins
        // over boundingRadius.
        if (id == OBJIF_COLLISION && collision) found = collision;
        if (id == OBJIF_COMMAND) found = command;
        *out = found;
        return found != nullptr;
    }
    void SetId(int) override {}
    // The object does not know its id. The tests give it one when they add it to the object
    // manager.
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
    // Answers the opposite of the flag and leaves active as it was; tests set active directly to
    // make an object go.
    int SetInactive(int flag) override { return !flag; }
    // Frees nothing, since the tests hold these objects as members.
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
        // The second row of the matrix, entries 3 to 5, is the forward direction; at the identity
        // that is +y.
        for (int i = 0; i < 3; ++i) out[i] = orientation[3 + i];
        return out;
    }
    // Taken from bodyAngles, which is separate from orientation. A test that turns the object has
    // to set both if the view under test reads both.
    float* GetAngles(float out[3]) override {
        for (int i = 0; i < 3; ++i) out[i] = bodyAngles[i];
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
        // With eyeAnswer 0 the loop does not run, so the caller's array keeps its contents along
        // with the answer 0.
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
        // Hands the caller's status back unchanged, after noting the value and counting the call.
        return status;
    }
    // The 0 comes without any limit being written.
    int GetViewLimits(const float*, float*, float*, float*, float*) override { return 0; }

    bool IsCollisionEnabled() override { return true; }
    float GetBoundingRadius() override { return boundingRadius; }
    bool IsPointInside(const double*) override { return false; }
    bool IntersectSegment(const double*, const double*, double*) override { return false; }
    bool SegmentHits(const double*, const double*) override { return false; }
    bool CanCollideWith(int) override { return false; }
    void OnCollision(int) override {}
};
