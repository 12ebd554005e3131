/*
 * Answers a screen's questions about names, places and round types from tables a test fills, and
 * builds the host, files and mission state around it. SetUp writes the start files, starts the
 * host, registers the fakes and only then creates the control. Flights are gathered in two steps:
 * AddFlight appends the flight to the control but keeps its status entry in the fixture, and
 * PublishEntries copies the entries into the mission result. Lookups by entry and member work only
 * after that second step.
 */
#include "tests/screens/screen_fixture.h"

#include <cstring>
#include <fstream>

#include "core/shell.h"
#include "core/strings.h"
#include "host/components/folders.h"

namespace {

// An unknown key leaves buf as it was, so callers that drop the return value keep whatever text
// they passed in.
template <class Map, class Key> bool _CopyName(const Map& map, Key key, char* buf, int size) {
    auto it = map.find(key);
    if (it == map.end()) return false;
    StrCopy(buf, it->second.c_str(), size);
    return true;
}

}  // namespace

void ScreenTestControl::msnGetPilotShortNameOfObject(int objectId, char* buf, int size) {
    _CopyName(pilotNames, objectId, buf, size);
}

void ScreenTestControl::msnGetPilotShortName(int entry, int member, char* buf, int size) {
    const MissionResult& result = mission.result;
    // The entries are null until published. A slot without a member holds -1, which finds no name
    // unless the test adds one under that id.
    if (!result.statusEntries || entry < 0 || entry >= result.statusCount || member < 0 || member >= 32) return;
    _CopyName(pilotNames, result.statusEntries[entry].memberIds[member], buf, size);
}

bool ScreenTestControl::msnGetObjectName(int objectId, char* buf, int size) {
    return _CopyName(objectNames, objectId, buf, size);
}

bool ScreenTestControl::msnGetTargetName(TargetID target, char* buf, int size) {
    return _CopyName(targetNames, static_cast<int>(target), buf, size);
}

void ScreenTestControl::msnGetNearestAirfieldName(const double*, char* buf, int size, int) {
    if (!airfieldName.empty()) StrCopy(buf, airfieldName.c_str(), size);
}

int ScreenTestControl::msnGetObjectTypeIndex(int objectId) {
    auto it = objectTypes.find(objectId);
    return it == objectTypes.end() ? -1 : it->second;
}

int ScreenTestControl::msnCountTargets(int, uint32_t) { return airDefenceCount; }

void ScreenTestControl::msnGetTargetAreaName(int area, char* buf, int size, int) { _CopyName(areaNames, area, buf, size); }

bool ScreenTestControl::msnGetTargetAreaPosition(int area, double out[3]) {
    auto it = areaPositions.find(area);
    if (it == areaPositions.end()) return false;
    for (int i = 0; i < 3; ++i) out[i] = it->second[i];
    return true;
}

uint32_t ScreenTestControl::msnGetTargetAreaAlignment(int area) {
    auto it = areaSides.find(area);
    return it == areaSides.end() ? 0 : it->second;
}

void ScreenBulletList::Add(const char* name, float mass) {
    BulletTypeEntry entry;
    std::memset(&entry, 0, sizeof entry);
    StrCopy(entry.fullName, name, sizeof entry.fullName);
    entry.mass = mass;
    entries.push_back(entry);
}

int ScreenBulletList::FindBulletType(const char* name) {
    // With duplicate names the first one added wins.
    for (size_t i = 0; i < entries.size(); ++i)
        if (StrEqual(entries[i].fullName, name, 0)) return static_cast<int>(i);
    return -1;
}

BulletTypeEntry* ScreenBulletList::GetBulletType(int index, void** entry) {
    // The pointer leads into the vector, so a later Add may invalidate it. An index out of range,
    // including the -1 of a failed FindBulletType, gives null both ways.
    BulletTypeEntry* found = index >= 0 && index < static_cast<int>(entries.size()) ? &entries[index] : nullptr;
    if (entry) *entry = found;
    return found;
}

void ScreenTest::SetUp() {
    MissionTest::SetUp();
    WriteData("MissionControl.ini", "[MissionControl]\nMaxEventLog=64\n");
    WriteStartData();
    // These four modules are left out so that the fakes registered below can take their places.
    StartHost(TestHostSettingsWithout({"MNU", "DSP", "INP", "TER"}));
    ASSERT_TRUE(mnu.Register(*host));
    ASSERT_TRUE(dsp.Register(*host));
    ASSERT_TRUE(inp.Register(*host));
    ASSERT_TRUE(ter.Register(*host));
    names = new ScreenTestControl;
    // control owns the object; names is a second pointer to it that reaches the test's tables.
    control.reset(names);
    InitControl();
}

void ScreenTest::TearDown() {
    // The fake only borrows the document, so its pointer is cleared before the document is freed.
    mnu.menuIni = nullptr;
    menuIni.reset();
    MissionTest::TearDown();
}

void ScreenTest::WriteTable(const std::string& file, const std::vector<std::string>& texts, const std::string& keyed) {
    std::string body;
    // The texts "Red" and "Blue" become the lines "T0 = Red" and "T1 = Blue"; keyed follows them
    // unchanged.
    for (size_t i = 0; i < texts.size(); ++i) body += "T" + std::to_string(i) + " = " + texts[i] + "\n";
    folder->Write("text/" + file, body + keyed);
}

void ScreenTest::SetMenuIni(const std::string& text) {
    folder->Write("menus/Screen.ini", text);
    // Assigning menuIni below destroys the previous document, which the fake must no longer point
    // to by then.
    mnu.menuIni = nullptr;
    const std::string path = WindowsStyleFolder(folder->Path() + "/menus") + "\\Screen.ini";
    menuIni = std::make_unique<IniFileClass>(path.c_str(), 0, 0, 61440);
    mnu.menuIni = menuIni.get();
}

FakeMenuItem& ScreenTest::AddItem(int number, std::set<MenuItemInterfaceId> ids) {
    auto item = std::make_unique<FakeMenuItem>(std::move(ids));
    item->number = number;
    FakeMenuItem& out = *item;
    // The menu gets a plain pointer while the fixture keeps ownership. Reusing a number destroys
    // the earlier item, and references to it with it.
    mnu.items[number] = item.get();
    items[number] = std::move(item);
    return out;
}

AircraftMission* ScreenTest::AddFlight(int size, int firstId, const char* name) {
    AircraftMission* flight = NewFlight(size);
    StrCopy(flight->name, name, sizeof flight->name);
    flight->objective = -1;
    flight->targetArea = flight->takeoffArea = flight->landingArea = -1;
    // The count before the append is the new flight's index: the first gets entry 0 and formation
    // id 1000, the second 1 and 1001.
    flight->statusEntry = static_cast<int16_t>(control->mission.aircraftMissions.count);
    control->mission.aircraftMissions.Append(flight);
    MissionStatusEntry entry;
    std::memset(&entry, 0, sizeof entry);
    entry.formationId = 1000 + flight->statusEntry;
    entry.liveMembers = entry.initialMembers = static_cast<int16_t>(size);
    entry.objective = -1;
    // Unused slots are marked first. A flight of two starting at id 10 ends up with 10, 11 and
    // then -1 throughout.
    for (int& id : entry.memberIds) id = -1;
    for (int i = 0; i < size; ++i) entry.memberIds[i] = firstId + i;
    entries.push_back(entry);
    return flight;
}

void ScreenTest::PublishEntries() {
    MissionResult& result = control->mission.result;
    auto* block = static_cast<MissionStatusEntry*>(
        AllocBlockMemory(static_cast<int>(entries.size() * sizeof(MissionStatusEntry))));
    std::memcpy(block, entries.data(), entries.size() * sizeof(MissionStatusEntry));
    // Publishing again replaces the block: references from Entry() go stale and changes made
    // through them are lost, as the fixture's own entries are copied anew.
    FreeBlockMemory(result.statusEntries);
    result.statusEntries = block;
    result.statusCount = static_cast<int>(entries.size());
    result.aircraftMissionCount = static_cast<int16_t>(entries.size());
}

void ScreenTest::Log(uint32_t type, int actor, int second, int weapon, int count, float seconds) {
    MissionEvent event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    event.count = count;
    event.actor = actor;
    event.second = second;
    event.weapon = weapon;
    // The clock is set before the event is added and stays there; leaving out seconds puts it back
    // to 0.
    control->missionTime = seconds;
    control->msnAddEvent(&event);
}

bool ScreenTest::CursorWasSet(const FakeMenuItem& item, int x, int y) {
    // Any earlier call counts, not just the latest position.
    for (const RecordedCall& call : item.log.Of("SetCursor"))
        if (call.Int(0) == x && call.Int(1) == y) return true;
    return false;
}
