// A theater on disk for the target world's tests: an airfield at heading 90 degrees with two
// runways, parking and lights, a SAM site, an animated building in a town, a far town, and a
// movement file with a front line and a TRUCK route. The host's OBJ and TER are recording fakes
// (the fake OBJ gives each side a flag bit), GFX and PTS recording fakes; the mission control logs
// the events the target world reports.
#pragma once
#include <string>
#include <vector>

#include "interfaces/rnd.h"
#include "interfaces/ter.h"
#include "mission/world/loadout.h"
#include "mission/world/mission_globals.h"
#include "tests/mission/mission_fixture.h"
#include "tests/support/fake_gfx.h"
#include "tests/support/fake_obj.h"
#include "tests/support/fake_pts.h"
#include "tests/support/fake_ter.h"

class EventRecordingControl final : public MissionControlClass {
public:
    std::vector<MissionEvent> events;
    int msnAddEvent(const MissionEvent* event) override {
        events.push_back(*event);
        return static_cast<int>(events.size()) - 1;
    }
};

// Weapons by index, as a test's weapon type list names them.
class TableWeaponCatalog final : public LoadoutWeaponCatalog {
public:
    std::vector<LoadoutWeapon> weapons;
    int GetWeaponCount() override { return static_cast<int>(weapons.size()); }
    bool GetWeapon(int index, LoadoutWeapon* out) override {
        if (index < 0 || index >= GetWeaponCount()) return false;
        *out = weapons[static_cast<size_t>(index)];
        return true;
    }
};

class TargetWorldTest : public MissionTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes the theater's files (TargetAreas may be replaced before loading).
    void WriteTheater();
    // Writes the theater, points the fake TER at it, starts the host without OBJ and registers
    // the fake OBJ and TER (and the test's RND in place of the host's, when it gives one).
    void StartHostOnTheater();
    // Starts the host and the control, and loads the theater for the year.
    void LoadTheater(int year = 2000);
    EventRecordingControl* Control() { return static_cast<EventRecordingControl*>(control.get()); }
    TargetDatabaseClass& World() { return control->targetDatabase; }
    std::string TheaterPath(const std::string& name) const { return folder->Path() + "/Terrain/Demo/" + name; }

    FakeObjectManager obj;
    FakeTerrain ter;
    RandomNumberInterface* random = nullptr;  // set before the host starts
    FakeRenderSystem gfx;
    FakeParticleEngine pts;
    TerrainDesc terrain{};
    std::string terrainFolder;
    std::string areaFileText;
    char targetFile[32] = "TargetAreas.ini";
    char targetTypeFile[32] = "TargetTypes.ini";
    char movementFile[32] = "Movement.ini";
};

// The fixture's areas, in file order.
enum FixtureArea { KESTREL_FIELD = 0, MILLBROOK = 1, REDOUBT = 2, FARHOLM = 3 };

// An area built by hand from kinds, every target live and of a type without detection chances.
struct HandBuiltArea {
    std::vector<TargetType> types;
    std::vector<TargetClass> targets;
    std::vector<TargetClass*> pointers;
    TargetAreaClass area{};

    explicit HandBuiltArea(const std::vector<int>& kinds) : types(kinds.size()), targets(kinds.size()) {
        for (size_t i = 0; i < kinds.size(); ++i) {
            types[i] = TargetType{};
            types[i].kind = static_cast<uint16_t>(kinds[i]);
            targets[i] = TargetClass{};
            targets[i].type = &types[i];
            targets[i].active = 1;
            targets[i].index = static_cast<int>(i);
            pointers.push_back(&targets[i]);
        }
        area.targets = pointers.data();
        area.targetCount = static_cast<int>(pointers.size());
        area.active = 1;
    }
    std::vector<int> Active() const {
        std::vector<int> out;
        for (const TargetClass& target : targets) out.push_back(target.active);
        return out;
    }
};
