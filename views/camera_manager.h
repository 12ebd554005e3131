// The view manager behind VMG: owns the views of the view data file, keeps which one is current,
// passes the player's view controls to them and moves them once a frame.
#pragma once
#include "core/containers.h"
#include "interfaces/vmg.h"
#include "views/view_base.h"
#include "views/view_records.h"

class ComponentRegistryInterface;
class IniFileClass;

class CameraManagerClass final : public ViewManagerInterface {
public:
    int vmgLoadViewList(const char* file) override;
    void vmgClearViews() override { ClearViews(); }
    int vmgFindView(const char* viewName) override;
    int vmgGetCurrentView() override { return currentIndex; }
    int vmgSelectView(int index, int arg) override;
    int vmgSelectViewEx(int index, int objectId, int jump) override;
    int vmgHandleControl(int controlId) override;
    int vmgIsViewControl(int controlId) override;
    void vmgSetEnabled(int value) override { enabled = value; }
    int vmgIsEnabled() override { return enabled; }
    void vmgUpdateViews(float dt) override;
    int vmgIsCurrentViewInside() override;
    void vmgCurrentViewNotify(int value) override;
    float vmgGetViewFOV(int index) override;
    int vmgGetViewFocusObject(int index) override;
    void vmgGetViewPosition(int index, double out[3]) override;
    void vmgGetViewVelocity(int index, float out[3]) override;
    float* vmgGetViewOrientation(int index, float out[9]) override;
    void vmgGetViewAngles(int index, float out[3]) override;
    void vmgSetViewPosition(int index, const double position[3]) override;
    void vmgSetViewVelocity(int index, const float velocity[3]) override;
    void vmgSetViewOrientation(int index, const float orientation[9]) override;
    void vmgSetViewAngles(int index, const float angles[3]) override;
    float vmgGetFOV() override;
    int vmgGetFocusObject() override;
    void vmgGetPosition(double out[3]) override;
    float* vmgGetVelocity(float out[3]) override;
    float* vmgGetOrientation(float out[9]) override;
    float* vmgGetAngles(float out[3]) override;
    void vmgSetPosition(const double position[3]) override;
    void vmgSetVelocity(const float velocity[3]) override;
    void vmgSetOrientation(const float orientation[9]) override;
    void vmgSetAngles(const float angles[3]) override;

    // The library's start and end.
    void Init(ComponentRegistryInterface* registry);
    void Exit(ComponentRegistryInterface* registry);
    void LoadViewClasses(IniFileClass* ini);
    void LoadViewRecords(IniFileClass* ini);
    void BuildViews();
    void ClearViews();
    // Another snap view (not the current one) whose goto control this is; -1 when none or while
    // the manager is disabled.
    int FindSnapView(int controlId);
    // What CTL calls for the view controls: a press goes to vmgHandleControl.
    static int ViewControlHandler(int controlId, int value, void* userValue);

    PointerArrayClass views;
    int enabled = 0;
    int currentIndex = -1;
    ViewBaseClass* current = nullptr;
    ListClass<ViewBaseClass> activeViews;
    BlockMemoryClass<ViewClassRecord> classRecords;
    BlockMemoryClass<ViewRecord> viewRecords;

private:
    // The control ids whose handler this manager installed, each once, so that every one of them
    // is taken back from CTL when the views go.
    int* m_installedControls = nullptr;
    int m_installedCount = 0;
    int m_installedCapacity = 0;

    // The view at a valid index, the cursor moved there; null otherwise.
    ViewBaseClass* _ViewAt(int index);
    ViewBaseClass* _MakeView(int type);
    void _InstallControlHandler(int controlId);
    void _RemoveControlHandlers();
};

extern CameraManagerClass g_CameraManager;
