// A host with the built surface libraries (Landfix, and Landmover on request) loaded through OBJ in
// a temporary folder that holds Landfix.ini, the type list "Ground\Types.ini" and the type data
// files a test writes. GFX is the recording fake (model types count up from 0), TER the recording
// fake (ground height from its answers, 0 by default); WLD is the host's.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/host.h"
#include "interfaces/ground_types.h"
#include "interfaces/member_records.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/fake_gfx.h"
#include "tests/support/fake_ter.h"

// A type file of one box-shaped component "Hull" and the given further sections and keys:
// landfixKeys go into [LandfixData] after Component[001]=Hull.
std::string SurfaceTypeFile(const std::string& landfixKeys = "", const std::string& sections = "");

class SurfaceLibraryTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Landfix.ini (data folder "Ground", list "Types.ini") with the given further text.
    void WriteConfiguration(const std::string& extra = "");
    // The type list: (short name, data file) per entry, numbered from 001; full names "<name> Mk1".
    void WriteTypeList(const std::vector<std::pair<std::string, std::string>>& entries);
    void WriteTypeFile(const std::string& file, const std::string& content);
    // Loads Landfix (and Landmover) and starts the object system (every factory's BeginMission).
    void LoadLibraries(bool vehicles = false);
    GroundTypeRecord* Type(const char* name);
    // A member record of the type name, resolved by name, at (x, y, z) with heading and speed.
    GroundMemberRecord Member(const char* typeName, double x, double y, double z = 0.0, float heading = 0.0f,
                              float speed = 0.0f);
    // Creates a unit of the class ("Landfix" or "Landmover"); its id or -1.
    int Create(const char* className, GroundMemberRecord record);
    template <class T> T* Interface(int id, ObjectInterfaceId iid) {
        void* found = nullptr;
        objects->objQueryObjectInterface(id, iid, &found);
        return static_cast<T*>(found);
    }
    void Position(int id, double out[3]);
    // Runs frames of dt seconds (object updates and the frame's end).
    void Run(int frames, float dt);

    std::unique_ptr<TemporaryFolder> folder;
    std::unique_ptr<Host> host;
    FakeRenderSystem gfx;
    FakeTerrain ter;
    HostObjectManager* objects = nullptr;
    int landfixClass = -1;
    int landmoverClass = -1;
    GroundTypeListInterface* list = nullptr;
};
