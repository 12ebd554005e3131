// The demo terrain on the planning map: its definition and the mission screens' menu as committed
// in data/, its level pictures loaded by the screen, zooming between them, and the picture under
// the screen's own transforms showing the sea and the land where the terrain has them.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/ini_file.h"
#include "host/components/folders.h"
#include "mission/screens/planning_map_screen.h"
#include "platform/win32/paths.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/bmp_pixels.h"
#include "tools/planning_map/planning_map_pictures.h"

namespace {

const std::string kDemoTerrainFolder = std::string(ENGINE_SOURCE_DIR) + "/data/Terrain/Kestrel";

std::string _DemoFileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A menu picture as the tests' one BMP reader reads it (the menus' pictures are 8-bit BMPs);
// width 0 when the file is anything else.
struct DemoMapPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    explicit DemoMapPicture(const std::string& path) {
        int bits = 0;
        pixels = ReadBmpPixels(path, &width, &height, &bits);
        if (pixels.empty() || bits != 8) width = height = 0;
    }
    // Red, green and blue of the pixel in column x, row y from the top.
    std::vector<int> Colour(int x, int y) const {
        const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
        return {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)};
    }
};

}  // namespace

class DemoPlanningMapTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        IniFileClass definition((WindowsStyleFolder(kDemoTerrainFolder) + "\\Kestrel.ini").c_str(), 0, 0, 61440);
        definition.GetString("Map", "FilenameFormat", "", format, sizeof format, 0);
        folderPath = WindowsStyleFolder(kDemoTerrainFolder);
        terrain.folder = folderPath.data();
        terrain.mapFilenameFormat = format;
        terrain.mapWidth = definition.GetFloat("Map", "Width", 0.0f);
        terrain.mapHeight = definition.GetFloat("Map", "Height", 0.0f);
        terrain.numZoomLevels = static_cast<uint16_t>(definition.GetInt("Map", "NumZoomLevels", 0));
        ter.selected = &terrain;

        // The image items hold what the host's display makes of each picture: its size.
        for (int level = 0; level < 4; ++level) {
            FakeMenuItem& item = AddItem(4 + level, {MENUIF_IMAGE});
            item.x = 20;
            item.y = 20;
            DemoMapPicture picture(kDemoTerrainFolder + "/KestrelMap" + std::to_string(level + 1) + ".bmp");
            auto object = std::make_unique<FakeDisplayObject>();
            object->width = picture.width;
            object->height = picture.height;
            item.image = object.get();
            pictureObjects.push_back(std::move(object));
        }
        AddItem(8, {MENUIF_TEXTAREA});
        next = &AddItem(9, {MENUIF_HOTSPOT});
        previous = &AddItem(10, {MENUIF_HOTSPOT});

        // A flight from Kestrel Field to a target inland: the view opens between the two.
        AircraftMission* player = AddFlight(2, 10, "THISTLE");
        player->alignment = 1;
        player->startPosition[0] = 3000.0;
        player->startPosition[1] = 4000.0;
        player->targetArea = 1;
        player->typeIndex = -1;
        names->areaPositions[1] = {40000.0, 50000.0, 0.0};
        control->mission.playerMission = 0;

        SetMenuIni(_DemoFileText(std::string(ENGINE_SOURCE_DIR) + "/data/Menus/ScreenMenus.ini"));
        screen = new PlanningMapScreenClass;
        screen->InitMenuCode();
    }
    void TearDown() override {
        screen->ExitMenuCode();
        screen->DeleteObject(1);
        ScreenTest::TearDown();
    }
    // The picture the level's image item was given, as the host would open it.
    DemoMapPicture LoadedPicture(int level) {
        return DemoMapPicture(win32::ResolvePath(items[4 + level]->imageFile.c_str()));
    }

    char format[260] = "";
    std::string folderPath;
    TerrainDesc terrain{};
    std::vector<std::unique_ptr<FakeDisplayObject>> pictureObjects;
    FakeMenuItem* next = nullptr;
    FakeMenuItem* previous = nullptr;
    PlanningMapScreenClass* screen = nullptr;
};

TEST_F(DemoPlanningMapTest, ShowsEveryLevelOfTheDemoTerrainAtTheSizeTheMenuGivesIt) {
    ASSERT_EQ(terrain.numZoomLevels, 2);
    ASSERT_EQ(screen->levels.GetCount(), 2);
    EXPECT_EQ(screen->currentIndex, 0);
    EXPECT_TRUE(items[4]->active);
    EXPECT_FALSE(items[5]->active);
    EXPECT_FALSE(previous->enabled);
    EXPECT_TRUE(next->enabled);

    IniFileClass* menu = menuIni.get();
    for (int level = 0; level < 2; ++level) {
        const std::string file = items[4 + level]->imageFile;
        const std::string expected = "Kestrel\\KestrelMap" + std::to_string(level + 1) + ".bmp";
        ASSERT_GE(file.size(), expected.size());
        EXPECT_EQ(file.substr(file.size() - expected.size()), expected);
        DemoMapPicture picture = LoadedPicture(level);
        const std::string key = "Level" + std::to_string(level + 1);
        EXPECT_EQ(picture.width, menu->GetInt("MapData", (key + ".MapWidth").c_str(), 0)) << file;
        EXPECT_EQ(picture.height, menu->GetInt("MapData", (key + ".MapHeight").c_str(), 0)) << file;
        // The picture spans the whole terrain.
        auto* map = static_cast<MapLevelClass*>(screen->levels.Get(level));
        EXPECT_FLOAT_EQ(map->pixelsPerMetreX * terrain.mapWidth, static_cast<float>(picture.width));
        EXPECT_FLOAT_EQ(map->pixelsPerMetreY * terrain.mapHeight, static_cast<float>(picture.height));
    }
    // No picture is left for a level the terrain does not name.
    EXPECT_TRUE(items[6]->imageFile.empty());
}

TEST_F(DemoPlanningMapTest, ZoomingInStepsOnePointFiveCloserAndHoldsTheCentre) {
    auto* first = static_cast<MapLevelClass*>(screen->levels.Get(0));
    auto* second = static_cast<MapLevelClass*>(screen->levels.Get(1));
    EXPECT_FLOAT_EQ(second->pixelsPerMetreX / first->pixelsPerMetreX, 1.5f);
    const double centre[2] = {screen->mapCentre[0], screen->mapCentre[1]};
    EXPECT_NEAR(centre[0], 21500.0, 1.0 / first->pixelsPerMetreX);
    EXPECT_NEAR(centre[1], 27000.0, 1.0 / first->pixelsPerMetreY);

    screen->MenuMessage(9);
    EXPECT_EQ(screen->currentIndex, 1);
    EXPECT_EQ(screen->currentLevel, second);
    EXPECT_FALSE(items[4]->active);
    EXPECT_TRUE(items[5]->active);
    EXPECT_TRUE(previous->enabled);
    EXPECT_FALSE(next->enabled);
    EXPECT_NEAR(screen->mapCentre[0], centre[0], 1.0 / second->pixelsPerMetreX);
    EXPECT_NEAR(screen->mapCentre[1], centre[1], 1.0 / second->pixelsPerMetreY);
    // The closer picture is 600 pixels across a 400-pixel view: it scrolls, held at the left edge.
    EXPECT_EQ(second->viewOffset[0], 0);
    EXPECT_GT(second->viewOffset[1], 0);

    screen->MenuMessage(9);  // no closer level
    EXPECT_EQ(screen->currentIndex, 1);
    screen->MenuMessage(10);
    EXPECT_EQ(screen->currentIndex, 0);
    EXPECT_TRUE(items[4]->active);
}

TEST_F(DemoPlanningMapTest, PicturesShowTheSeaAndTheLandWhereTheScreenPutsThem) {
    struct Place {
        const char* name;
        double x, y;
        bool sea;
    };
    // The coast runs near x = 1.6 km in the south; in the north the bay reaches past x = 4 km.
    const Place places[] = {
        {"open sea in the south", 600.0, 14000.0, true},
        {"coastal plain in the south", 4000.0, 14000.0, false},
        {"the bay in the north", 4000.0, 88000.0, true},
        {"Kestrel Field", 3000.0, 4000.0, false},
        {"the north-eastern highlands", 78000.0, 96000.0, false},
    };
    for (int level = 0; level < 2; ++level) {
        DemoMapPicture picture = LoadedPicture(level);
        ASSERT_GT(picture.width, 0);
        auto* map = static_cast<MapLevelClass*>(screen->levels.Get(level));
        for (const Place& place : places) {
            const double point[3] = {place.x, place.y, 0.0};
            int pixel[2];
            map->WorldToPixel(point, pixel);
            ASSERT_TRUE(pixel[0] >= 0 && pixel[0] < picture.width && pixel[1] >= 0 && pixel[1] < picture.height);
            const std::vector<int> rgb = picture.Colour(pixel[0], pixel[1]);
            const bool blue = rgb[2] > rgb[0] + 40 && rgb[2] > rgb[1] + 20;
            EXPECT_EQ(blue, place.sea) << place.name << " on level " << level + 1 << ": " << rgb[0] << "," << rgb[1]
                                       << "," << rgb[2];
        }
    }
}

namespace {

std::string _DemoFieldBytes(uint32_t width, uint32_t length, double spacing, const std::vector<uint16_t>& words) {
    std::string out;
    auto put = [&out](uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    put(width, 4);
    put(length, 4);
    uint64_t bits;
    std::memcpy(&bits, &spacing, sizeof bits);
    put(bits, 8);
    for (uint16_t word : words) put(word, 2);
    return out;
}

}  // namespace

TEST(PlanningMapTool, SetsOnlyTheMapKeysOfTheDefinition) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"[Terrain]\r\nA=1\r\n\r\n[Map]\r\nWidth=5\r\nNumZoomLevels=0\r\nGridType=NONE\r\n",
         "[Terrain]\r\nA=1\r\n\r\n[Map]\r\nFilenameFormat=TinyMap%d.bmp\r\nWidth=5\r\nNumZoomLevels=2\r\nGridType=NONE\r\n"},
        {"[Terrain]\nA=1\n", "[Terrain]\nA=1\n\n[Map]\nFilenameFormat=TinyMap%d.bmp\nNumZoomLevels=2\n"},
        {"[Other]\nNumZoomLevels=7\n[map]\n; NumZoomLevels=3\n numzoomlevels = 1\nFilenameFormat=old%d.bmp\n",
         "[Other]\nNumZoomLevels=7\n[map]\n; NumZoomLevels=3\nNumZoomLevels=2\nFilenameFormat=TinyMap%d.bmp\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(planning_map_tools::SetMapKeys(c.before, "TinyMap%d.bmp", 2), c.after) << c.before;
}

TEST(PlanningMapTool, DrawsATerrainsLevelsAndRefusesDamagedFieldsAndOutsideDataFiles) {
    TemporaryFolder temporary;
    const std::string definition = "[Terrain]\nDataFile=TinyData.ini\n[Map]\nWidth=1000\nHeight=1000\n";
    temporary.Write("Tiny/Tiny.ini", definition);
    temporary.Write("Tiny/TinyData.ini", "[Texture001]\nHasWater=2\n[Texture002]\nHasWater=0\n");
    // West half sea tiles, east half land rising to the east.
    temporary.Write("Tiny/Tiny.tfd", _DemoFieldBytes(2, 1, 500.0, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
    temporary.Write("Tiny/TINY.HFD", _DemoFieldBytes(3, 3, 500.0, {0, 100, 200, 0, 100, 200, 0, 100, 200}));
    std::string reason;
    ASSERT_TRUE(planning_map_tools::WritePlanningMaps(temporary.Path() + "/Tiny", {{8, 4}, {16, 8}}, &reason)) << reason;
    EXPECT_EQ(TemporaryFolder::Read(temporary.Path() + "/Tiny/Tiny.ini"),
              planning_map_tools::SetMapKeys(definition, "TinyMap%d.bmp", 2));
    DemoMapPicture second(temporary.Path() + "/Tiny/TinyMap2.bmp");
    ASSERT_EQ(second.width, 16);
    ASSERT_EQ(second.height, 8);
    const std::vector<int> sea = second.Colour(1, 4), land = second.Colour(14, 4);
    EXPECT_GT(sea[2], sea[0] + 40);
    EXPECT_LT(land[2], land[1]);

    // A height field that claims more samples than it holds changes nothing.
    temporary.Write("Tiny/Tiny.ini", definition);
    temporary.Write("Tiny/TINY.HFD", _DemoFieldBytes(3, 3, 500.0, {0, 100, 200, 0, 100, 200, 0, 100}));
    EXPECT_FALSE(planning_map_tools::WritePlanningMaps(temporary.Path() + "/Tiny", {{8, 4}}, &reason));
    EXPECT_NE(reason.find("damaged"), std::string::npos) << reason;
    EXPECT_EQ(TemporaryFolder::Read(temporary.Path() + "/Tiny/Tiny.ini"), definition);
    // The data file is read from the terrain's folder only.
    for (const char* name : {"..\\Tiny\\TinyData.ini", "/etc/hostname"}) {
        const std::string outside = "[Terrain]\nDataFile=" + std::string(name) + "\n[Map]\nWidth=1000\nHeight=1000\n";
        temporary.Write("Tiny/Tiny.ini", outside);
        EXPECT_FALSE(planning_map_tools::WritePlanningMaps(temporary.Path() + "/Tiny", {{8, 4}}, &reason)) << name;
        EXPECT_NE(reason.find("inside the terrain's folder"), std::string::npos) << reason;
    }
}
