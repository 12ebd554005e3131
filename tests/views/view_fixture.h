// The view manager of Camwarden's own code in this process, over recording fakes of OBJ, CTL,
// WLD, GFX and INP, with view files written into a temporary data root. Control names become
// ids the first time a test or a view file names them.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/host.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/fake_ctl.h"
#include "tests/support/fake_gfx.h"
#include "tests/support/fake_inp.h"
#include "tests/support/fake_obj.h"
#include "tests/support/fake_wld.h"
#include "tests/views/view_test_objects.h"
#include "views/camera_manager.h"

class ViewTest : public testing::Test {
protected:
    ViewTest();
    ~ViewTest() override;

    // Writes Views.ini and loads it; the result of vmgLoadViewList.
    int Load(const std::string& text);
    // The id of a control the view files may name (VIEW_1 ... VIEW_9, PAN_PITCH, PAN_YAW, PAN_ROLL,
    // ZOOM, ZOOM_OUT, NEXT, PREVIOUS, UP, DOWN, LEFT, RIGHT).
    int Control(const char* name);
    void Hold(const char* control, bool held) { ctl.controlStates[Control(control)] = held ? 1 : 0; }
    void Axis(const char* control, float value) { ctl.controlValues[Control(control)] = value; }
    // The frame camera GFX hands out.
    void SetCamera(float fieldOfView, float aspect);
    ViewBaseClass* View(int index) { return static_cast<ViewBaseClass*>(manager.views.Get(index)); }
    void ExpectPosition(double x, double y, double z, double tolerance = 1e-9);
    void ExpectAngles(float pitch, float yaw, float roll, float tolerance = 1e-6f);

    TemporaryFolder folder;
    std::unique_ptr<Host> host;
    FakeObjectManager obj;
    FakeControlMap ctl;
    FakeWorld wld;
    FakeRenderSystem gfx;
    FakeInput inp;
    FakeCamera camera{0};
    CameraManagerClass manager;
};

constexpr float kDegree = 0.017453292f;
