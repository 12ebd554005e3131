/*
 * Sets up and takes down what mission tests share: a temporary folder, a host rooted in it and a
 * mission control. A test writes its data, starts the host and then runs InitControl, which fills
 * in whatever is still missing.
 */
#include "tests/mission/mission_fixture.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "core/shell.h"

void MissionTest::SetUp() { folder = std::make_unique<TemporaryFolder>(); }

void MissionTest::TearDown() {
    // The order matters: the control exits while its host still lives, and the folder goes last
    // because the host's data root lies in it.
    if (control) control->Exit();
    control.reset();
    host.reset();
    folder.reset();
}

void MissionTest::WriteData(const std::string& name, const std::string& text) {
    folder->Write("missiondata/" + name, text);
}

void MissionTest::StartHost(HostSettings settings) {
    settings.dataRoot = folder->Path();
    host = std::make_unique<Host>(std::move(settings));
    host->Memory().FillNewBlocks("HOST");
}

void MissionTest::StartHost() { StartHost(TestHostSettings()); }

void MissionTest::InitControl() {
    if (!host) StartHost();
    if (!control) control.reset(new MissionControlClass);
    control->Init();
}

void MissionTest::EnterDataFolder() {
    std::filesystem::create_directories(folder->Path() + "/missiondata");
    std::filesystem::current_path(folder->Path() + "/missiondata");
}

AircraftMission* NewFlight(int size) {
    void* block = AllocBlockMemory(static_cast<int>(sizeof(AircraftMission)));
    if (!block) return nullptr;
    // New blocks come filled with a non-zero byte, so the record must be cleared.
    std::memset(block, 0, sizeof(AircraftMission));
    auto* flight = static_cast<AircraftMission*>(block);
    flight->size = static_cast<int16_t>(size);
    return flight;
}

void FreeFlight(AircraftMission* flight) { FreeBlockMemory(flight); }
