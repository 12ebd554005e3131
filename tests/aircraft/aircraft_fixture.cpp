/*
 * Gives a test of the aircraft library small configuration texts to write, and a fixture that runs
 * the library in a host over a temporary folder. SetUp makes the folder, the host and the
 * recording GFX; the test then fills the folder and calls LoadLibrary, which reads it. Until that
 * call the list is null, and both Entry lookups answer null instead of failing.
 */
#include "tests/aircraft/aircraft_fixture.h"

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

std::string SmallConfiguration() {
    return "[InputObjectData]\nDeathView=Tower\n"
           "[Control001]\nName=PITCH_CONTROL\nType=RANGED_STATE\n"
           "[Control002]\nName=FIRE_PRIMARY_GUN\nType=SINGLE_STATE\n"
           "[Control003]\nName=TOGGLE_GEAR\nType=SINGLE_EVENT\n"
           "[AircraftData]\nDataDirectory=Types\n"
           "[Views]\nDefaultCockpit=Default.ini\n";
}

std::string SmallDataFile(const std::string& airframeKeys) {
    return "[AircraftData]\n" + airframeKeys +
           "Component[001]=Body\n"
           "[Body]\nMaxExtentPosition=1,2,1\nMinExtentPosition=-1,-2,-1\n";
}

std::string SmallMainFile(const std::string& fullName, const std::string& extra) {
    return "[AircraftData]\nAircraftDataFile=Data.ini\nAircraftFullName=" + fullName + "\n" + extra;
}

std::map<std::string, std::string> ReadTree(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const auto& item : fs::recursive_directory_iterator(root))
        if (item.is_regular_file())
            files[fs::relative(item.path(), root).string()] = TemporaryFolder::Read(item.path().string());
    return files;
}

void AircraftLibraryTest::SetUp() {
    folder = std::make_unique<TemporaryFolder>();
    host = std::make_unique<Host>(TestHostSettings());
    ASSERT_TRUE(gfx.Register(*host));
    objects = &host->Objects();
}

void AircraftLibraryTest::TearDown() {
    // The host ends first, while the folder and the GFX fake registered with it still exist. Left
    // to member destruction, gfx would go before the host, as it is declared after it.
    host.reset();
    folder.reset();
}

void AircraftLibraryTest::LoadLibrary() {
    aircraftClass = objects->LoadObjectLibrary("Wingframe");
    // A failed assertion returns from this helper alone, so the calling test runs on with list
    // still null.
    ASSERT_NE(aircraftClass, -1);
    ObjectTypeListInterface* types = nullptr;
    objects->objGetObjectTypeList(aircraftClass, &types);
    list = static_cast<AircraftTypeListInterface*>(types);
    ASSERT_NE(list, nullptr);
    objects->objInitObjectSystem();
}

AircraftTypeEntry* AircraftLibraryTest::Entry(int index) {
    void* entry = nullptr;
    return list && list->GetTypeEntry(index, &entry) ? static_cast<AircraftTypeEntry*>(entry) : nullptr;
}

AircraftTypeEntry* AircraftLibraryTest::Entry(const char* name) { return list ? Entry(list->FindType(name)) : nullptr; }

void AircraftLibraryTest::CopyDemoAircraft() {
    std::string data = std::string(ENGINE_SOURCE_DIR) + "/data";
    // copy_file throws if the target exists, so a test that wants its own Wingframe.ini writes it
    // after this call.
    fs::copy_file(data + "/Wingframe.ini", folder->Path() + "/Wingframe.ini");
    fs::copy(data + "/Aircraft", folder->Path() + "/Aircraft", fs::copy_options::recursive);
}
