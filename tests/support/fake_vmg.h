// Recording VMG: a camera that stands still. The views are a list of names: vmgFindView answers
// a view's position in it (-1 unknown), vmgSelectView and vmgSelectViewEx make a valid index
// current. Every view and the current view share the public camera fields; without a current
// view the camera queries give the fallbacks (45 degrees, focus -1, identity orientation).
#pragma once
#include <string>
#include <vector>

#include "interfaces/vmg.h"
#include "tests/support/fake_registration.h"

class FakeViewManager final : public ViewManagerInterface {
public:
    CallLog log;
    CallAnswers answers;
    std::vector<std::string> viewNames;
    int currentView = -1;
    int enabled = 1;
    int inside = 0;
    int focusObject = -1;
    float fieldOfView = 45.0f;
    double position[3] = {0.0, 0.0, 0.0};
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    float orientation[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    float angles[3] = {0.0f, 0.0f, 0.0f};

    bool Register(Host& host) { return RegisterFakeAs<ViewManagerInterface>(host, "VMG", this); }

    int vmgLoadViewList(const char* file) override;
    void vmgClearViews() override;
    int vmgFindView(const char* viewName) override;
    int vmgGetCurrentView() override;
    int vmgSelectView(int index, int arg) override;
    int vmgSelectViewEx(int index, int objectId, int jump) override;
    int vmgHandleControl(int controlId) override;
    int vmgIsViewControl(int controlId) override;
    void vmgSetEnabled(int enabled) override;
    int vmgIsEnabled() override;
    void vmgUpdateViews(float dt) override;
    int vmgIsCurrentViewInside() override;
    void vmgCurrentViewNotify(int value) override;
    float vmgGetViewFOV(int index) override;
    int vmgGetViewFocusObject(int index) override;
    void vmgGetViewPosition(int index, double out[3]) override;
    void vmgGetViewVelocity(int index, float out[3]) override;
    float* vmgGetViewOrientation(int index, float out[9]) override;
    void vmgGetViewAngles(int index, float out[3]) override;
    void vmgSetViewPosition(int index, const double in[3]) override;
    void vmgSetViewVelocity(int index, const float in[3]) override;
    void vmgSetViewOrientation(int index, const float in[9]) override;
    void vmgSetViewAngles(int index, const float in[3]) override;
    float vmgGetFOV() override;
    int vmgGetFocusObject() override;
    void vmgGetPosition(double out[3]) override;
    float* vmgGetVelocity(float out[3]) override;
    float* vmgGetOrientation(float out[9]) override;
    float* vmgGetAngles(float out[3]) override;
    void vmgSetPosition(const double in[3]) override;
    void vmgSetVelocity(const float in[3]) override;
    void vmgSetOrientation(const float in[9]) override;
    void vmgSetAngles(const float in[3]) override;

private:
    bool _IsView(int index) const { return index >= 0 && index < static_cast<int>(viewNames.size()); }
};
