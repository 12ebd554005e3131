// The built Avionics library loaded into a fresh host, in a temporary data root of its own, beside
// recording GFX, OBJ, MSN, TER and SND. The component object is read through its class layout for
// what AVN does not hand out. The owner and the other aircraft are recording units in OBJ.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "avionics/avionics_component.h"
#include "host/host.h"
#include "tests/support/fake_gfx.h"
#include "tests/support/fake_msn.h"
#include "tests/support/fake_obj.h"
#include "tests/support/fake_snd.h"
#include "tests/support/fake_ter.h"
#include "tests/support/fake_unit.h"
#include "tests/support/temporary_folder.h"

// A radar with SEARCH, ACQUISITION, TRACK and BORESIGHT on three range settings of 10, 20 and 40
// nautical miles (the first two allow a lock), one scan pattern of +-60 degrees at 120 degrees a
// second with a 4-degree beam, starting in SEARCH.
std::string PlainRadarData(const std::string& extraAvionicsKeys = "", const std::string& extraSections = "");
// The text with the line of key set to value (the first such line; INI readers take the first).
std::string WithKey(std::string text, const std::string& key, const std::string& value);

class AvionicsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the host with the "Avionics" option at level and loads the library.
    void StartLibrary(int level = 0);
    void WriteFile(const std::string& relative, const std::string& text) const;
    // Writes the data file and hands it to avnLoadAvionicsData.
    void LoadData(const std::string& text);
    // The owner at the origin facing +y, attached; info value 35 answers `onGround`.
    void AttachOwner(int onGround = 0);
    // An aircraft of the aircraft group at a world position.
    FakeUnitObject& AddAircraft(int id, double x, double y, double z);
    FakeUnitObject& AddGroundObject(int id, double x, double y, double z);
    void Run(int frames, float dt = 0.05f);
    // Frames until the acquisition symbol rests on its contact (at most 200).
    bool RunUntilCursorOnContact(float dt = 0.05f);
    std::vector<std::string> MessagesShown() const;

    std::unique_ptr<TemporaryFolder> folder;  // the data root, the current folder while the test runs
    std::string root;
    std::unique_ptr<Host> host;
    FakeRenderSystem gfx;
    FakeObjectManager obj;
    FakeMissionControl msn;
    FakeTerrain ter;
    FakeSound snd;
    bool loaded = false;
    AvionicsInterface* avn = nullptr;
    AvionicsClass* avionics = nullptr;  // the library's own object
    FakeUnitObject owner;
    std::vector<std::unique_ptr<FakeUnitObject>> others;
};
