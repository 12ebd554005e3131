// A host with the aircraft library loaded through OBJ, in a temporary folder that holds the
// library's configuration and the aircraft types a test writes there first. GFX is the recording
// fake (its model types count up from 0).
#pragma once
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "host/host.h"
#include "interfaces/aircraft_types.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/fake_gfx.h"

// A configuration whose types live in folder "Types", with a three-control list.
std::string SmallConfiguration();
// A data file of one component: the given keys of AircraftData (mass, sizes) before the list.
std::string SmallDataFile(const std::string& airframeKeys = "EmptyMass=1000\nReferenceArea=10\nReferenceSpan=5\n");
// A main file naming Data.ini, then the extra text.
std::string SmallMainFile(const std::string& fullName, const std::string& extra = "");

class AircraftLibraryTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads Wingframe (reading the configuration in the folder) and starts the object system.
    void LoadLibrary();
    AircraftTypeEntry* Entry(int index);
    AircraftTypeEntry* Entry(const char* name);
    // Copies the committed data's Wingframe.ini and Aircraft folder into the temporary folder.
    void CopyDemoAircraft();

    std::unique_ptr<TemporaryFolder> folder;
    std::unique_ptr<Host> host;
    FakeRenderSystem gfx;
    HostObjectManager* objects = nullptr;
    int aircraftClass = -1;
    AircraftTypeListInterface* list = nullptr;
};

// Every regular file under root with its bytes, by path relative to root.
std::map<std::string, std::string> ReadTree(const std::string& root);
