// A host whose data root is a fresh temporary folder, with MEM filling every new block of the
// host's owner with a non-zero byte (so code that takes fresh memory to be zeroed fails), and a
// mission control of the framework built in-process under the host's shell. Tests write the
// mission data they need first (missiondata\ and pilots\ under the root).
#pragma once
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "host/host.h"
#include "mission/runtime/mission_control.h"
#include "tests/host/temporary_folder.h"

class MissionTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file of the mission data folder.
    void WriteData(const std::string& name, const std::string& text);
    // A host on the temporary folder (fakes may take the codes listed first).
    void StartHost(HostSettings settings);
    void StartHost();
    // Makes the control (a MissionControlClass unless the test made its own) and runs Init.
    void InitControl();
    // The mission data folder, made current (name lists and nation lists are read from it).
    void EnterDataFolder();

    std::unique_ptr<TemporaryFolder> folder;
    std::unique_ptr<Host> host;
    std::unique_ptr<MissionControlClass> control;
};

// A flight record in block memory of the host's shell, zero-filled, with the given size.
AircraftMission* NewFlight(int size);
void FreeFlight(AircraftMission* flight);
