// The built Camwarden in the host: the demo view file through VMG with the host's own CTL, and a
// demo flight run by Skyloop with Renderworks drawing and the demo jet as the player's object.
#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "host/host.h"
#include "interfaces/env.h"
#include "interfaces/flt.h"
#include "interfaces/gfx.h"
#include "interfaces/graphics_objects.h"
#include "interfaces/member_records.h"
#include "interfaces/vmg.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/fake_env.h"
#include "tests/support/fake_msn.h"

namespace {

// Loads the built view module into a host and checks that its views answer the controls, steer the
// flight's camera and leave no handler behind once cleared or unloaded. The first test drives VMG
// by hand, pressing keys and stepping the updates itself. The second hands control to
// fltRunFlight, where callbacks on a fake mission control create the player's aircraft and compare
// camera and view at each update. Both work on copies of the demo data in a temporary folder.
const std::string kSourceData = std::string(ENGINE_SOURCE_DIR) + "/data/";

// Takes a single file or a whole folder, as the recursive option covers both. The parent folders
// are made first because copy does not create them. Working on a copy lets a test rewrite a file
// without touching the source data.
void CopyData(const TemporaryFolder& folder, const std::string& relative) {
    std::filesystem::path to = std::filesystem::path(folder.Path()) / relative;
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy(kSourceData + relative, to,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

// The handlers CTL holds whose code lies in the library of that name.
int HandlersOf(Host& host, const char* library) {
    // dladdr finds the loaded library that contains a function's address and gives its path. The
    // name is looked for anywhere in that path, so folder, prefix and extension need not be known.
    int count = 0;
    for (const auto& [id, handler] : host.Controls().Handlers()) {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(handler), &info) && info.dli_fname && std::strstr(info.dli_fname, library))
            ++count;
    }
    return count;
}

// Nineteen controls, sixteen keys and three axes. The tests expect the module to hold one handler
// for each, so a line added or removed here changes the 19 they compare with.
const char* const kViewControls =
    "VIEW_COCKPIT = KEY 1\nVIEW_CHASE = KEY 2\nVIEW_LOOK_LEFT = KEY 3\nVIEW_LOOK_RIGHT = KEY 4\nVIEW_LOOK_UP = KEY 5\n"
    "VIEW_LOOK_BACK = KEY 6\nVIEW_FREE = KEY 7\nVIEW_DROP_CAMERA = KEY 8\nVIEW_FLYBY = KEY 9\nVIEW_NEXT_OBJECT = KEY N\n"
    "VIEW_PREVIOUS_OBJECT = KEY B\nVIEW_PAN_VERTICAL = AXIS 1\nVIEW_PAN_HORIZONTAL = AXIS 0\nVIEW_ZOOM = AXIS 2\n"
    "VIEW_ZOOM_IN = KEY EQUALS\nVIEW_ZOOM_OUT = KEY MINUS\nVIEW_PADLOCK = KEY P\nVIEW_TACTICAL = KEY T\nVIEW_TARGET = KEY G\n";

// Goes through the life of the handlers: loading installs them, clearing removes them, loading
// again brings them back, and unloading the module with views still loaded removes them too.
TEST(CamwardenLibraryTest, TheDemoViewsLoadAndTheirHandlersLeaveWithThem) {
    TemporaryFolder folder;
    CopyData(folder, "Flight/Views.ini");
    HostSettings settings = TestHostSettings();
    settings.dataRoot = folder.Path();
    Host host(settings);
    // The map is in place before the view list is loaded, so the control names have their keys by
    // the time the views bind to them.
    host.Controls().LoadControlMapText(kViewControls);
    ASSERT_TRUE(host.Modules().dllLoadModule("Camwarden"));
    auto* views = static_cast<ViewManagerInterface*>(host.Registry().Find("VMG"));
    ASSERT_NE(views, nullptr);

    // The file was copied as Flight/Views.ini, so this also shows that a backslash and a different
    // case still find it.
    ASSERT_EQ(views->vmgLoadViewList("Flight\\VIEWS.INI"), 1);
    // vmgFindView gives -1 for an unknown name, so the loop shows that each view was read from the
    // file.
    for (const char* name : {"Cockpit", "Chase", "LookLeft", "LookRight", "LookUp", "LookBack", "Free", "Drop",
                             "Flyby", "Eject", "Tower", "Orbit", "Shoulder", "Weapon", "Padlock", "Tactical", "Target"})
        EXPECT_NE(views->vmgFindView(name), -1) << name;
    EXPECT_EQ(views->vmgIsViewControl(host.Controls().ctlGetControlId("VIEW_CHASE")), 1);
    EXPECT_EQ(HandlersOf(host, "Camwarden"), 19);

    // A press reaches the views through the handler: the free view needs no object.
    host.Controls().ctlEnableControls(1);
    // The press is only queued by PressKey; ctlUpdateControls delivers it. The view has already
    // changed when that call returns, with no vmgUpdateViews in between, so the handler itself
    // makes the switch.
    host.Controls().ctlSetDevicesActive(1);
    host.Controls().PressKey(0x08, 0);  // the 7 key
    host.Controls().ctlUpdateControls(0.02f);
    EXPECT_EQ(views->vmgGetCurrentView(), views->vmgFindView("Free"));
    // The drop camera takes every key while it is current: it lasts while its own key is held and
    // then hands the camera back, or no view key could ever leave it.
    host.Controls().SetKeyDown(0x09, 0, true);  // the 8 key
    host.Controls().ctlUpdateControls(0.02f);
    views->vmgUpdateViews(0.02f);
    EXPECT_EQ(views->vmgGetCurrentView(), views->vmgFindView("Drop"));
    // Released, then one control update and one view update: the view that was current before the
    // drop camera has to be back.
    host.Controls().SetKeyDown(0x09, 0, false);
    host.Controls().ctlUpdateControls(0.02f);
    views->vmgUpdateViews(0.02f);
    EXPECT_EQ(views->vmgGetCurrentView(), views->vmgFindView("Free"));

    // Counts the handlers of the whole host, not just the module's, so nothing may be left at all.
    views->vmgClearViews();
    EXPECT_EQ(host.Controls().Handlers().size(), 0u);
    ASSERT_EQ(views->vmgLoadViewList("Flight\\Views.ini"), 1);
    EXPECT_EQ(HandlersOf(host, "Camwarden"), 19);
    // Unloaded on purpose with its views still loaded. A handler left in CTL would point into code
    // that is no longer mapped, and the next key press would call it.
    ASSERT_TRUE(host.Modules().dllUnloadModule("Camwarden"));
    EXPECT_EQ(host.Controls().Handlers().size(), 0u);
}

// Members are destroyed in reverse order, so the host goes before the two fakes registered in it
// and before the folder it reads from. Keep host declared after them.
class CamwardenFlightTest : public testing::Test {
protected:
    TemporaryFolder folder;
    FakeEnvironment env;
    FakeMissionControl msn;
    std::unique_ptr<Host> host;
    int jet = -1;
};

// Runs a short flight and compares, from inside the mission update, what the graphics camera holds
// with what the view manager reports.
TEST_F(CamwardenFlightTest, TheFlightCameraIsTheCurrentView) {
    for (const char* relative : {"Flight", "text", "Aircraft", "HostObjects", "Wingframe.ini", "Options.ini"})
        CopyData(folder, relative);
    // The second start view of the demo flight: the exterior view behind the jet.
    std::string options = TemporaryFolder::Read(folder.Path() + "/Options.ini");
    // 13 is the length of the text being replaced. If the option is missing, find returns npos and
    // replace throws, so a changed Options.ini fails here and not as a puzzling camera position
    // later.
    options.replace(options.find("CockpitView=0"), 13, "CockpitView=1");
    folder.Write("Options.ini", options);

    HostSettings settings = TestHostSettings();
    settings.dataRoot = folder.Path();
    settings.textFolder = folder.Path() + "/text";
    settings.scriptedClock = true;
    host = std::make_unique<Host>(settings);
    env.standardAtmosphere = true;
    // The fakes take their names in the registry before the modules load, so they are there for
    // whichever module asks for ENV or MSN.
    ASSERT_TRUE(host->Register("ENV", static_cast<EnvironmentInterface*>(&env), 0));
    ASSERT_TRUE(host->Register("MSN", static_cast<MissionControlInterface*>(&msn), 0));
    ASSERT_TRUE(host->Modules().dllLoadModule("Renderworks"));
    int aircraftClass = host->Objects().LoadObjectLibrary("Wingframe");
    ASSERT_NE(aircraftClass, -1);
    ASSERT_TRUE(host->Modules().dllLoadModule("Camwarden"));
    ASSERT_TRUE(host->Modules().dllLoadModule("Skyloop"));
    auto* views = static_cast<ViewManagerInterface*>(host->Registry().Find("VMG"));
    auto* graphics = static_cast<RenderSystemInterface*>(host->Registry().Find("GFX"));
    auto* flight = static_cast<FlightSessionInterface*>(host->Registry().Find("FLT"));
    ASSERT_TRUE(views && graphics && flight);

    HostObjectManager& objects = host->Objects();
    // Called by the fake when the flight starts its mission. The captures by reference hold
    // because fltRunFlight returns before this test body ends.
    msn.onStartMission = [&] {
        AircraftMemberRecord record;
        // The record has many more fields than are set here, and each of those must be 0 instead
        // of whatever was on the stack.
        std::memset(static_cast<void*>(&record), 0, sizeof record);
        std::snprintf(record.name, sizeof record.name, "Stormwing");
        record.position[0] = 4000.0;
        record.position[1] = 3000.0;
        record.position[2] = 2500.0;
        record.heading = 0.6f;
        record.speed = 220.0f;
        // No type index is given; the type is to be found from typeName instead.
        record.typeIndex = -1;
        record.resolveTypeByName = 1;
        std::snprintf(record.typeName, sizeof record.typeName, "Stormwing");
        record.textureSet = 65535;
        record.fuelPercent = 100;
        record.ammoPercent = 100;
        record.deckSpot = -1;
        jet = objects.objCreateObject(aircraftClass, objects.objGetGroupId("AircraftGroup"), &record);
        // The fake has to know the new object's id, or the flight could not tell which object is
        // the player's.
        msn.answers.Set("msnGetPlayerObjectId", jet);
    };
    // At each mission update the camera drawn last frame is the view as it was updated then, and
    // the view stands where the exterior offsets put it in the jet's axes of that moment.
    int frames = 0, checked = 0;
    double lastJet[3] = {0, 0, 0};
    float lastAxes[9] = {};
    msn.onUpdate = [&](float) {
        ++frames;
        void* motionInterface = nullptr;
        objects.objQueryObjectInterface(jet, OBJIF_MOTION, &motionInterface);
        auto* motion = static_cast<ObjectMotionInterface*>(motionInterface);
        CameraBaseClass* camera = graphics->gfxGetCamera();
        // Leaves without counting, so updates where nothing could be compared show up in the final
        // check on checked.
        if (!motion || !camera) return;
        // Comparison starts at the third update, when lastJet and lastAxes hold the jet as it was
        // at the second.
        if (frames > 2) {
            double viewPosition[3], cameraPosition[3];
            float viewOrientation[9], cameraOrientation[9];
            views->vmgGetPosition(viewPosition);
            views->vmgGetOrientation(viewOrientation);
            camera->GetPosition(cameraPosition);
            camera->GetOrientation(cameraOrientation);
            // Compared exactly, because the camera should hold the view's own numbers and not a
            // fresh calculation of them.
            for (int i = 0; i < 3; ++i) EXPECT_EQ(cameraPosition[i], viewPosition[i]) << frames;
            for (int i = 0; i < 9; ++i) EXPECT_EQ(cameraOrientation[i], viewOrientation[i]) << frames;
            EXPECT_EQ(camera->GetRecord()->fieldOfView, views->vmgGetFOV());
            // Right, forward and up in the jet's axes: 28 m behind and 6 m above. With level axes
            // and the jet at (4000, 3000, 2500) the view would be at (4000, 2972, 2506).
            const float offsets[3] = {0.0f, -28.0f, 6.0f};
            for (int i = 0; i < 3; ++i) {
                double expected = lastJet[i];
                // The rows of lastAxes are the jet's right, forward and up in world terms, so
                // adding up column i gives the offset along world axis i.
                for (int row = 0; row < 3; ++row) expected += offsets[row] * lastAxes[3 * row + i];
                EXPECT_NEAR(viewPosition[i], expected, 1e-4) << frames;
            }
            ++checked;
        }
        // Stored after the comparison, so the next update measures against the jet of this one.
        // Moved above it, the check would be one step of flight out.
        motion->GetPosition(lastJet);
        motion->GetOrientation(lastAxes);
    };
    // Set beforehand because fltRunFlight does not return until the flight is over.
    host->Controls().ExitAtUpdate(30);
    EXPECT_EQ(flight->fltRunFlight("Flight", "Flight.ini"), 0);
    // Guards against a pass in which the callback never compared anything; with about 30 updates
    // and the first two skipped, more than 20 should remain.
    EXPECT_GT(checked, 20);
    EXPECT_EQ(views->vmgGetCurrentView(), -1);  // the flight's end cleared the views
    // The handlers are already gone while the module is still loaded, so it was the flight's end
    // that removed them and not the unload below.
    EXPECT_EQ(HandlersOf(*host, "Camwarden"), 0);
    ASSERT_TRUE(host->Modules().dllUnloadModule("Skyloop"));
    ASSERT_TRUE(host->Modules().dllUnloadModule("Camwarden"));
    EXPECT_EQ(HandlersOf(*host, "Camwarden"), 0);
}

}  // namespace
