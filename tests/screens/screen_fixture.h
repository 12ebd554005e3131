// A mission control built in-process under a host whose MNU and DSP are recording fakes, with
// the names of objects, pilots, targets and places answered from tables of the test, and helpers
// to write the text tables and menu INI a screen reads.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ini_file.h"
#include "interfaces/host_objects.h"
#include "interfaces/input_event.h"
#include "tests/mission/mission_fixture.h"
#include "tests/support/fake_dsp.h"
#include "tests/support/fake_inp.h"
#include "tests/support/fake_mnu.h"
#include "tests/support/fake_ter.h"

// Names and counts the screens ask of MSN, from the test's tables.
class ScreenTestControl : public MissionControlClass {
public:
    std::map<int, std::string> pilotNames;   // object id -> pilot short name
    std::map<int, std::string> objectNames;  // object id -> object name
    std::map<int, std::string> targetNames;  // TargetID -> name
    std::map<int, int> objectTypes;          // object id -> aircraft type index
    std::map<int, std::string> areaNames;    // target area -> name
    std::map<int, std::vector<double>> areaPositions;
    std::map<int, uint32_t> areaSides;
    std::string airfieldName;
    int airDefenceCount = 0;

    void msnGetPilotShortNameOfObject(int objectId, char* buf, int size) override;
    void msnGetPilotShortName(int entry, int member, char* buf, int size) override;
    bool msnGetObjectName(int objectId, char* buf, int size) override;
    bool msnGetTargetName(TargetID target, char* buf, int size) override;
    void msnGetNearestAirfieldName(const double* point, char* buf, int size, int own) override;
    int msnGetObjectTypeIndex(int objectId) override;
    int msnCountTargets(int area, uint32_t kindMask) override;
    void msnGetTargetAreaName(int area, char* buf, int size, int own) override;
    bool msnGetTargetAreaPosition(int area, double out[3]) override;
    uint32_t msnGetTargetAreaAlignment(int area) override;
};

// The host's round types as the screens read them: full name and mass, found by full name.
class ScreenBulletList final : public BulletTypeListInterface {
public:
    std::vector<BulletTypeEntry> entries;
    void Add(const char* name, float mass);
    int FindBulletType(const char* name) override;
    BulletTypeEntry* GetBulletType(int index, void** entry) override;
    int reloads = 0;
    void ReloadBulletTypes() override { ++reloads; }
};

class ScreenTest : public MissionTest {
protected:
    void SetUp() override;
    // Files the mission control reads when it initialises, written before the host starts.
    virtual void WriteStartData() {}
    void TearDown() override;

    // A text table of the text folder whose entries are given in index order.
    void WriteTable(const std::string& file, const std::vector<std::string>& texts, const std::string& keyed = "");
    // The menu's INI document (what mnuGetMenuIni hands out), from text.
    void SetMenuIni(const std::string& text);
    // A fake item of the current menu answering the given interfaces.
    FakeMenuItem& AddItem(int number, std::set<MenuItemInterfaceId> ids);
    // Appends a flight of size members whose object ids start at firstId, with its status entry.
    AircraftMission* AddFlight(int size, int firstId, const char* name);
    // Hands the status entries to the result, as mission start would.
    void PublishEntries();
    MissionStatusEntry& Entry(int index) { return control->mission.result.statusEntries[index]; }
    // Logs an event at mission time seconds.
    void Log(uint32_t type, int actor, int second, int weapon, int count = 1, float seconds = 0.0f);

    // True when the item's cursor was set to (x, y) at some point.
    static bool CursorWasSet(const FakeMenuItem& item, int x, int y);
    static InputEventRecord Key(int code, int flags) { return InputEventRecord{INPUT_EVENT_KEY, 0, code, flags}; }
    static InputEventRecord Button(int button, int flags) {
        return InputEventRecord{INPUT_EVENT_MOUSE_BUTTON, 0, button, flags};
    }

    FakeMenuManager mnu;
    FakeDisplay dsp;
    FakeTerrain ter;
    FakeInput inp;
    ScreenTestControl* names = nullptr;
    std::map<int, std::unique_ptr<FakeMenuItem>> items;
    std::unique_ptr<IniFileClass> menuIni;
    std::vector<MissionStatusEntry> entries;
};
