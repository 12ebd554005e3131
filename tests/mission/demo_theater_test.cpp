// The demo terrain's target world (data/Terrain/Kestrel) read by a mission control: it loads
// without a diagnostic and leaves the files as they were.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/ini_file.h"
#include "host/components/folders.h"
#include "tests/mission/target_world_fixture.h"

class DemoTheaterTest : public TargetWorldTest {
protected:
    void LoadDemo() {
        namespace fs = std::filesystem;
        fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data" / "Terrain" / "Kestrel", fs::path(folder->Path()) / "Kestrel",
                 fs::copy_options::recursive);
        ter.selected = &terrain;
        StartHost(TestHostSettingsWithout({"OBJ"}));
        ASSERT_TRUE(obj.Register(*host));
        ASSERT_TRUE(ter.Register(*host));
        terrainFolder = WindowsStyleFolder(folder->Path() + "/Kestrel");
        IniFileClass definition((terrainFolder + "\\Kestrel.ini").c_str(), 0, 0, 0);
        definition.GetString("Terrain", "TargetFile", "", targetFile, sizeof targetFile, 0);
        definition.GetString("Terrain", "TargetTypeFile", "", targetTypeFile, sizeof targetTypeFile, 0);
        definition.GetString("Terrain", "MovementFile", "", movementFile, sizeof movementFile, 0);
        terrain.folder = terrainFolder.data();
        terrain.targetFile = targetFile;
        terrain.targetTypeFile = targetTypeFile;
        terrain.movementFile = movementFile;
        control.reset(new EventRecordingControl);
        InitControl();
    }
};

TEST_F(DemoTheaterTest, TheDemoTheaterLoadsWithoutATraceAndWritesNothing) {
    LoadDemo();
    std::FILE* traces = std::tmpfile();
    ASSERT_NE(traces, nullptr);
    host->Debug().SetOutput(traces);
    host->Debug().SetEnabled(true);
    auto listing = [this] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder->Path() + "/Kestrel"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();

    TargetDatabaseClass& world = World();
    world.Load("Kestrel");
    world.SetYear(2000);
    EXPECT_EQ(world.GetTargetAreaCount(), 4);
    int field = world.FindTargetArea("Kestrel Field");
    AirfieldClass* airfield = world.GetTargetAreaAirfield(field);
    ASSERT_NE(airfield, nullptr);
    EXPECT_EQ(airfield->runwayCount, 2);
    EXPECT_GE(airfield->lightSetCount, 1);
    EXPECT_EQ(airfield->runwayTarget, world.GetTargetArea(field)->targets[0]);
    EXPECT_STREQ(airfield->modelName, "kestrel_field");
    int site = world.FindTargetArea("Crag Point");
    EXPECT_GT(world.CountTargets(site, AIR_DEFENSE_KIND_MASK), 0);
    EXPECT_TRUE(world.FindRoute(site, ROUTE_TRUCK));
    EXPECT_GT(world.frontLineCount, 1);
    for (int a = 0; a < world.GetTargetAreaCount(); ++a) {
        EXPECT_TRUE(world.GetTargetArea(a)->active) << a;
        for (int t = 0; t < world.GetTargetArea(a)->targetCount; ++t)
            EXPECT_NE(world.GetTargetArea(a)->targets[t]->type, nullptr) << a << "," << t;
    }
    world.Clear();

    host->Debug().SetEnabled(false);
    host->Debug().SetOutput(nullptr);
    EXPECT_EQ(std::ftell(traces), 0L);
    std::fclose(traces);
    EXPECT_EQ(listing(), before);
}
