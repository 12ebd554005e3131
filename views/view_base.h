// The base of every camera view: the pose the rest of the system reads (position, orientation,
// angles, field of view, velocity), the targets a class sets each frame, and the smoothed steps
// that carry the pose toward them at the class's rates, speeds and limits.
#pragma once
#include <functional>

#include "core/shell.h"
#include "views/view_records.h"

class ObjectMotionInterface;

class ViewBaseClass {
public:
    SHELL_ALLOCATED

    ViewBaseClass();
    virtual ~ViewBaseClass();
    virtual void Init(ViewRecord* record, int index);
    virtual void Reset();
    // The manager calls it when the goto control of the view already current is pressed again.
    virtual void ResetTargets() {}
    virtual int GetIndex() { return index; }
    virtual float GetFOV() { return fov; }
    virtual int GetFocusObject() { return focusObject; }
    virtual void GetPosition(double out[3]);
    virtual float* GetVelocity(float out[3]);
    virtual void GetOrientation(float out[9]);
    virtual float* GetAngles(float out[3]);
    virtual void SetPosition(const double in[3]);
    virtual void SetVelocity(const float in[3]);
    virtual void SetOrientation(const float in[9]);
    virtual void SetAngles(const float in[3]);
    virtual void ClampToWorld();
    virtual int Select(int arg, ViewBaseClass* previous);
    // Starts the view on an object; 1 started, 0 refused.
    virtual int Activate(int objectId, int jump, ViewBaseClass* previous) = 0;
    // Takes the next (+1) or previous (-1) object as focus; 1 when one was found.
    virtual int CycleObject(int direction) = 0;
    // Whether the view can go on being current.
    virtual int IsValid() = 0;
    virtual void Update(float dt) = 0;
    // Non-zero when the view used the control.
    virtual int HandleControl(int controlId) = 0;
    virtual int IsInsideView();
    virtual void NotifyCockpit(int) {}
    virtual int ReturnToPrevious();
    virtual int SelectDefaultView();
    virtual int IsGotoControl(int controlId);
    virtual int HasName(const char* name);
    virtual int IsSnapView();
    virtual int GetReturnView() { return returnView; }

    // The rows right, forward, up of an orientation from pitch, yaw and roll.
    static void OrientationFromAngles(float out[9], const float angles[3]);
    // Pitch, yaw and roll of an orientation.
    static void AnglesFromOrientation(float out[3], const float m[9]);
    // A length without a square root, good to a few percent.
    static float VectorLengthApprox(const float v[3]);

    ViewRecord* viewRecord = nullptr;
    ViewClassRecord* classRecord = nullptr;
    int index = -1;
    int returnView = -1;
    int focusObject = -1;
    float timer = 0.0f;
    double position[3] = {0.0, 0.0, 0.0};
    float orientation[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    float angles[3] = {0.0f, 0.0f, 0.0f};
    float fov = 0.0f;
    float speed = 0.0f;
    float angleRates[3] = {0.0f, 0.0f, 0.0f};
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    double targetPosition[3] = {0.0, 0.0, 0.0};
    float targetAngles[3] = {0.0f, 0.0f, 0.0f};
    float targetFOV = 0.0f;
    float desiredSpeed = 0.0f;
    float maxAngles[3] = {0.0f, 0.0f, 0.0f};
    float minAngles[3] = {0.0f, 0.0f, 0.0f};

    // The steps the classes share.
    bool HasClassFlag(uint32_t flag) const { return classRecord && (classRecord->flags & flag) != 0; }
    bool AcceptsPrevious(ViewBaseClass* previous);
    int FindFocusObject();
    void SetReturnView(ViewBaseClass* previous);
    int ShouldJump(int jump, ViewBaseClass* previous);
    void SnapToTargets();
    void TakeCurrentCamera();
    void UpdateAngleLimits();
    void StepAngles(float stepped[3], float dt);
    // Moves angle toward target by at most step inside min..max; true when it arrived.
    static bool StepAngleLimited(float* angle, float target, float step, float min, float max);
    void StepPosition(float dt);
    void StepFOV(float dt);
    void LookAtObject(float out[3], int objectId);
    void LookAt(float out[3], ObjectMotionInterface* motion);
    bool IsObjectWithin(int objectId, float distance);
    bool IsWithin(ObjectMotionInterface* motion, float distance);
    bool CheckFocus();
    // The focus object's motion interface, null when the object or the interface is missing.
    ObjectMotionInterface* FocusMotion();
    // A view that stands somewhere and watches its object: it takes the object (once the view
    // before allows it) and is placed at once, still (StartWatching), or steps to the next object
    // of its filter and is placed again (CycleWatching); 0 when there is none or it has no motion.
    int StartWatching(int objectId, ViewBaseClass* previous, const std::function<void(ObjectMotionInterface*)>& place);
    int CycleWatching(int direction, const std::function<void(ObjectMotionInterface*)>& place);
    // Rebuilds the orientation from the angles.
    void RebuildOrientation() { OrientationFromAngles(orientation, angles); }
};
