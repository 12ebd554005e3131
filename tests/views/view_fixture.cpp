/*
 * Builds and takes down the surroundings of a view test. The constructor starts a host on the
 * temporary folder, gives the known control names their ids and points the shared interface
 * pointers at the fakes before it enables the manager. The helpers then load view text, answer ids
 * and compare the manager's pose with expected numbers. The destructor undoes this and has to
 * clear the views first.
 */
#include "tests/views/view_fixture.h"

#include "views/view_components.h"

namespace {

const char* const kControlNames[] = {"VIEW_1", "VIEW_2",   "VIEW_3",   "VIEW_4", "VIEW_5",  "VIEW_6", "VIEW_7",
                                     "VIEW_8", "VIEW_9",   "PAN_PITCH", "PAN_YAW", "PAN_ROLL", "ZOOM", "ZOOM_OUT",
                                     "NEXT",   "PREVIOUS", "UP",       "DOWN",   "LEFT",    "RIGHT"};

}  // namespace

ViewTest::ViewTest() {
    HostSettings settings = TestHostSettings();
    settings.dataRoot = folder.Path();
    host = std::make_unique<Host>(settings);
    for (const char* name : kControlNames) Control(name);
    OBJ = &obj;
    CTL = &ctl;
    WLD = &wld;
    GFX = &gfx;
    INP = &inp;
    g_ViewManager = &manager;
    manager.enabled = 1;
    gfx.currentCamera = &camera;
}

ViewTest::~ViewTest() {
    // The views go while the pointers still lead to the fakes, so whatever clearing calls through
    // them finds a target. The manager itself is destroyed after this body, when they are null.
    manager.ClearViews();
    OBJ = nullptr;
    CTL = nullptr;
    WLD = nullptr;
    GFX = nullptr;
    INP = nullptr;
    g_ViewManager = nullptr;
    g_FrameCamera = nullptr;
    host.reset();
}

int ViewTest::Load(const std::string& text) {
    folder.Write("Views.ini", text);
    return manager.vmgLoadViewList("Views.ini");
}

int ViewTest::Control(const char* name) {
    auto found = ctl.controlIds.find(name);
    if (found != ctl.controlIds.end()) return found->second;
    // The size before the insert plus one, so ids follow the order of first use and 0 is not
    // handed out.
    int id = static_cast<int>(ctl.controlIds.size()) + 1;
    ctl.controlIds[name] = id;
    return id;
}

void ViewTest::SetCamera(float fieldOfView, float aspect) {
    camera.record.fieldOfView = fieldOfView;
    camera.record.aspect = aspect;
}

void ViewTest::ExpectPosition(double x, double y, double z, double tolerance) {
    double p[3];
    manager.vmgGetPosition(p);
    EXPECT_NEAR(p[0], x, tolerance);
    EXPECT_NEAR(p[1], y, tolerance);
    EXPECT_NEAR(p[2], z, tolerance);
}

void ViewTest::ExpectAngles(float pitch, float yaw, float roll, float tolerance) {
    float a[3];
    manager.vmgGetAngles(a);
    EXPECT_NEAR(a[0], pitch, tolerance);
    EXPECT_NEAR(a[1], yaw, tolerance);
    EXPECT_NEAR(a[2], roll, tolerance);
}
