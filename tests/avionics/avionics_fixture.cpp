/*
 * Runs the real avionics module in a host whose neighbouring libraries are fakes and whose files
 * lie in a temporary folder. SetUp makes the folder and its texts, StartLibrary builds the host
 * and loads the module, LoadData feeds it a radar file, and AttachOwner gives it the aircraft it
 * belongs to. Targets then go into the fake object library, and Run steps the radar. Host, avn and
 * avionics are usable only after StartLibrary.
 */
#include "tests/avionics/avionics_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

// The extra keys land at the end of [AvionicsData] and the extra sections at the end of the file.
// The line break after the keys closes their last line, so they may come without one.
std::string PlainRadarData(const std::string& extraAvionicsKeys, const std::string& extraSections) {
    return "[AvionicsData]\n"
           "AvailableModes=SEARCH, ACQUISITION, TRACK, BORESIGHT\n"
           "RangeUnit=NM\n"
           "RangeSetting[1]=10\nRangeSetting[2]=20\nRangeSetting[3]=40\n"
           "SearchRangeSetting=1,2,3\nTrackRangeSetting=1,2\nBoresightRangeSetting=1\n"
           "MaxElevationAngle=60\nMinElevationAngle=-60\nMaxAzimuthAngle=60\n"
           "ScanPattern[1].ScanArc=60\nScanPattern[1].ScanRate=120\nScanPattern[1].ScanBeamAngle=4\n"
           "ScanPattern[1].BarElevation[1]=0\n"
           "SearchTargetTime=4\nAcquisitionSymbolSpeed=2\nAcquisitionTime=2\nLostAquisitionTime=1\n"
           "TrackCapabilities=TARGET_MEMORY\nTrackMemroyTime=2\nBoresightBeamAngle=6\n"
           "StartMode=SEARCH\n" +
           extraAvionicsKeys +
           "\n[RadarDisplaySEARCH]\nSymbol[01]=B_SWEEP\nSymbol[02]=TARGET_SYMBOL\nSymbol[03]=ACQUISITION_SYMBOL\n\n" +
           extraSections;
}

// Replaces the value of the first line that starts with the key. The leading line break in the
// search keeps RangeSetting[1] from matching inside a longer key, but also means the very first
// line is never found. A missing key leaves the text unchanged.
std::string WithKey(std::string text, const std::string& key, const std::string& value) {
    size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return text;
    size_t end = text.find('\n', at + 1);
    return text.replace(at + 1, end - at - 1, key + "=" + value);
}

void AvionicsTest::SetUp() {
    folder = std::make_unique<TemporaryFolder>();
    ASSERT_FALSE(folder->Path().empty());
    root = folder->Path();
    WriteFile("text/vedevodu60.str",
              "RADAR_OFF = OFF\nRADAR_SEARCH = SEARCH\nRADAR_ACQUISITION = ACQUISITION\nRADAR_TRACK = TRACK\n"
              "RADAR_BORESIGHT = BORESIGHT\nRADAR_GROUND_MAP = GROUND MAP\nRADAR_TERRAIN_AVOIDANCE = TERRAIN AVOIDANCE\n"
              "RADAR_MODE_LINE = Radar %s\nRADAR_SWITCHED_OFF = Radar off\nRADAR_RANGE_LINE = Range %d nm\n");
}

void AvionicsTest::TearDown() {
    // The module is unloaded while its host still exists, and the units go only after the host
    // that ran against them. A test that never loaded the module may have no host at all.
    if (loaded) host->Modules().dllUnloadModule("Avionics");
    loaded = false;
    host.reset();
    others.clear();
    folder.reset();
}

void AvionicsTest::StartLibrary(int level) {
    // Written before the host is built, so the level is in place whenever the options are read.
    WriteFile("Options.ini", "[GameplayOptions]\nAvionics=" + std::to_string(level) + "\n");
    host = std::make_unique<Host>(TestHostSettingsWithout({"OBJ", "SND"}));
    ASSERT_TRUE(gfx.Register(*host));
    ASSERT_TRUE(obj.Register(*host));
    ASSERT_TRUE(msn.Register(*host));
    ASSERT_TRUE(ter.Register(*host));
    ASSERT_TRUE(snd.Register(*host));
    ASSERT_NE(host->Modules().dllLoadModule("Avionics"), 0);
    // Set as soon as the load succeeds, so TearDown unloads the module even if the interface
    // lookup below fails.
    loaded = true;
    avn = static_cast<AvionicsInterface*>(host->Registry().Find("AVN"));
    ASSERT_NE(avn, nullptr);
    avionics = static_cast<AvionicsClass*>(avn);
}

void AvionicsTest::WriteFile(const std::string& relative, const std::string& text) const {
    std::filesystem::path path = std::filesystem::path(root) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

void AvionicsTest::LoadData(const std::string& text) {
    WriteFile("Radar.ini", text);
    avn->avnLoadAvionicsData("Radar.ini");
}

// The owner takes id 1, so added units need other ids. It is registered before attaching, so the
// avionics can already find it among the objects.
void AvionicsTest::AttachOwner(int onGround) {
    owner.intValues[35] = onGround;
    owner.id = 1;
    obj.AddObject(1, static_cast<GameObjectInterface*>(&owner), obj.objGetGroupId("AircraftGroup"));
    avn->avnAttach(&owner);
}

FakeUnitObject& AvionicsTest::AddAircraft(int id, double x, double y, double z) {
    // Units are held by pointer, so the returned reference and the registered address stay valid
    // when the vector grows.
    others.push_back(std::make_unique<FakeUnitObject>());
    FakeUnitObject& unit = *others.back();
    unit.id = id;
    unit.position[0] = x;
    unit.position[1] = y;
    unit.position[2] = z;
    unit.flags = obj.objGetObjectFlag("AIR");
    obj.AddObject(id, static_cast<GameObjectInterface*>(&unit), obj.objGetGroupId("AircraftGroup"));
    return unit;
}

FakeUnitObject& AvionicsTest::AddGroundObject(int id, double x, double y, double z) {
    others.push_back(std::make_unique<FakeUnitObject>());
    FakeUnitObject& unit = *others.back();
    unit.id = id;
    unit.position[0] = x;
    unit.position[1] = y;
    unit.position[2] = z;
    // Unlike an aircraft, this unit gets no AIR flag and joins another group.
    obj.AddObject(id, static_cast<GameObjectInterface*>(&unit), obj.objGetGroupId("LandfixGroup"));
    return unit;
}

void AvionicsTest::Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) avn->avnUpdate(dt);
}

// Stops on the very frame the cursor meets a contact, before another update can move it off; gives
// up after 200 updates.
bool AvionicsTest::RunUntilCursorOnContact(float dt) {
    for (int i = 0; i < 200; ++i) {
        avn->avnUpdate(dt);
        if (avionics->cursorOnContact) return true;
    }
    return false;
}

std::vector<std::string> AvionicsTest::MessagesShown() const { return host->Messages().Shown(); }
