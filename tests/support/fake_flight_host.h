// A flight flown unrendered in a test's host on a copy of the demo data, as a flight session drives
// it: GFX (recording only what a test asks), ENV (standard atmosphere), CTL and VMG are recording
// fakes, the test mode's mission control (the framework's own) runs the mission, and the ground is
// the world's flat ground.
// A fixture derives from it beside testing::Test and calls its steps from SetUp and TearDown.
#pragma once
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "host/host.h"
#include "interfaces/game_object.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/fake_ctl.h"
#include "tests/support/fake_env.h"
#include "tests/support/fake_gfx.h"
#include "tests/support/fake_vmg.h"

class FakeFlightHost {
protected:
    // The named files and folders of the demo data copied into the test's folder (made at the
    // first copy).
    void CopyDemoData(std::initializer_list<const char*> parts) {
        const std::filesystem::path data = std::filesystem::path(ENGINE_SOURCE_DIR) / "data";
        if (!folder) folder = std::make_unique<TemporaryFolder>();
        for (const char* part : parts)
            std::filesystem::copy(data / part, std::filesystem::path(folder->Path()) / part,
                                  std::filesystem::copy_options::recursive);
    }
    // The host on the scripted clock with the fakes registered; the player's throttle, at control
    // throttleId, wide open. The control map takes further controls before this.
    void StartFakeHost(int throttleId) {
        HostSettings settings = TestHostSettings();
        settings.unregisteredCodes = {"CTL"};
        settings.scriptedClock = true;
        host = std::make_unique<Host>(settings);
        env.standardAtmosphere = true;
        ctl.controlIds["THROTTLE_CONTROL"] = throttleId;
        ctl.controlValues[throttleId] = 1000.0f;
        // A long flight's draws would fill the render fake's logs with calls nobody reads: a test
        // records the drawing it reads (gfx.log.SetRecording around it).
        gfx.log.SetRecording(false);
        ASSERT_TRUE(gfx.Register(*host));
        ASSERT_TRUE(env.Register(*host));
        ASSERT_TRUE(ctl.Register(*host));
        ASSERT_TRUE(vmg.Register(*host));
        objects = &host->Objects();
    }
    // The test mode's mission control, after the object-type libraries (it asks for their type
    // lists when it starts).
    void LoadTestMissionMode() {
        ASSERT_NE(host->Modules().dllLoadModule("TestMissionMode"), 0);
        msn = static_cast<MissionControlInterface*>(host->Registry().Find("MSN"));
        ASSERT_NE(msn, nullptr);
    }
    void StopFakeHost() {
        if (started) msn->msnStopMission();
        if (objects) objects->objExitObjectSystem();
        if (host) host->Modules().dllUnloadModule("TestMissionMode");
        host.reset();
        folder.reset();
    }

    // What a flight's load does with the loaded mission: the object system first, then the
    // mission's objects, then the player's aircraft handed to the object manager.
    void StartFlight() {
        objects->objInitObjectSystem();
        ASSERT_TRUE(msn->msnStartMission());
        started = true;
        objects->objSetPlayerObject(msn->msnGetPlayerObjectId());
    }
    // The mission's text written as missions/NAME.MSN, loaded and started as a flight does; its
    // result record in *result.
    void StartMissionFile(const char* name, const std::string& text, MissionResult** result) {
        folder->Write(std::string("missions/") + name + ".MSN", text);
        ASSERT_TRUE(msn->msnLoadMission(name));
        StartFlight();
        msn->msnGetMissionResult(result);
        ASSERT_NE(*result, nullptr);
    }
    // One frame of a flight: the objects, the mission, the mission's clock begun after the first.
    void FlightFrame(float seconds, bool first) {
        objects->objUpdateObjects(seconds);
        msn->msnUpdate(seconds);
        objects->objRenderObjects(seconds);
        if (first) msn->msnBeginMission();
        objects->objEndFrame();
    }
    template <class T> T* Interface(int id, ObjectInterfaceId iid) {
        void* out = nullptr;
        objects->objQueryObjectInterface(id, iid, &out);
        return static_cast<T*>(out);
    }
    void Position(int id, double out[3]) { Interface<ObjectMotionInterface>(id, OBJIF_MOTION)->GetPosition(out); }

    std::unique_ptr<TemporaryFolder> folder;
    std::unique_ptr<Host> host;
    FakeRenderSystem gfx;
    FakeEnvironment env;
    FakeControlMap ctl;
    FakeViewManager vmg;
    HostObjectManager* objects = nullptr;
    MissionControlInterface* msn = nullptr;
    bool started = false;
};
