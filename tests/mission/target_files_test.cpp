// The theater's target files read into the target world and the target area file written back.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/folders.h"
#include "core/ini_file.h"
#include "tests/mission/target_world_fixture.h"

namespace {

// Reads a theater's target files into the target world, checks the places, airfields and routes
// that result, and writes the area file back. Targets of an airfield that follow its first runway
// are kept in the file in the runway's axes and in memory in world axes, so reading turns them and
// writing must turn them back. The tests therefore compare world places, not raw offsets. The
// write test loads its output into a second database, and the last test loads the same theater
// twice to show that its state survives.
std::string _ReadWhole(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

constexpr float FILES_PI = 3.14159265f;

}  // namespace

TEST_F(TargetWorldTest, AirfieldTargetsAfterTheFirstRunwayAreTurnedIntoWorldAxes) {
    LoadTheater();
    TargetDatabaseClass& world = World();
    ASSERT_EQ(world.GetTargetAreaCount(), 4);
    ASSERT_EQ(world.GetTargetTypeCount(), 8);
    TargetAreaClass* field = world.GetTargetArea(KESTREL_FIELD);
    ASSERT_EQ(field->targetCount, 4);
    EXPECT_FLOAT_EQ(field->targets[0]->offsetX, -300.0f);  // before the runway: as written
    // With the runway heading 90 degrees, ahead becomes east and right becomes south, so this
    // hangar stands 100 m to the right in the file's axes. The turn leaves a small float error,
    // hence the tolerance that the unturned target above does not need.
    EXPECT_NEAR(field->targets[2]->offsetX, 0.0f, 1e-4f);
    EXPECT_NEAR(field->targets[2]->offsetY, -100.0f, 1e-4f);
    EXPECT_EQ(field->targets[2]->inactiveYear, 2090);

    AirfieldClass* airfield = world.GetTargetAreaAirfield(KESTREL_FIELD);
    ASSERT_NE(airfield, nullptr);
    EXPECT_EQ(airfield->runwayTarget, field->targets[1]);
    EXPECT_EQ(airfield->numSquadrons, 3);
    EXPECT_EQ(airfield->runwayCount, 2);  // Runway005 follows a gap in the numbering
    EXPECT_NEAR(airfield->runways[0].heading, FILES_PI / 2, 1e-6f);
    EXPECT_NEAR(airfield->runways[1].heading, FILES_PI, 1e-6f);
    // A point ahead along the runway in airfield axes lies east in the world.
    EXPECT_NEAR(airfield->runways[0].touchDownTail[0], 1200.0f, 1e-3f);
    EXPECT_NEAR(airfield->runways[0].touchDownTail[1], 0.0f, 1e-3f);
    EXPECT_NEAR(airfield->runways[0].parking[3].x, -200.0f, 1e-3f);
    EXPECT_NEAR(airfield->runways[0].parking[3].y, -160.0f, 1e-3f);
    EXPECT_STREQ(airfield->modelName, "kestrel09");
    EXPECT_EQ(airfield->linkedArea, MILLBROOK);  // the nearest place without a runway
    // The second argument chooses the name: 0 gives the linked place's, 1 the airfield area's own.
    EXPECT_STREQ(world.GetTargetAreaName(KESTREL_FIELD, 0), "Millbrook");
    EXPECT_STREQ(world.GetTargetAreaName(KESTREL_FIELD, 1), "Kestrel Field");
    ASSERT_EQ(airfield->lightSetCount, 1);
    EXPECT_EQ(airfield->lightSets[0]->count, 3);  // the prefix matches LampPost too
    EXPECT_NEAR(airfield->lightSets[0]->points[0], 100.0f, 1e-3f);

    EXPECT_TRUE(world.IsCarrierStation(REDOUBT));
    EXPECT_EQ(world.friendlyBase, world.GetTargetArea(KESTREL_FIELD));
    // The one-point route is still counted and keeps its slot, but with -1 as its start.
    ASSERT_EQ(world.routes.count, 2);
    EXPECT_EQ(world.routes[0].type, ROUTE_TRUCK);
    EXPECT_EQ(world.routes[0].startArea, MILLBROOK);
    EXPECT_EQ(world.routes[0].endArea, REDOUBT);
    EXPECT_EQ(world.routes[1].startArea, -1);  // a one-point route never matches
    EXPECT_EQ(world.GetFrontLineDistanceKm(KESTREL_FIELD), 25);
}

// The heading is rounded to the nearest ten degrees and wrapped at 36: 356 gives 35.6, so 36,
// which becomes Heading00, while 344 gives 34.4 and so Heading34.
TEST_F(TargetWorldTest, TheAirfieldModelIsChosenByTheHeadingInTensOfDegrees) {
    struct Case {
        float degrees;
        const char* model;
    } cases[] = {{356.0f, "north"}, {344.0f, "tilted"}, {-20.0f, "west"}, {90.0f, "kestrel09"}};
    LoadTheater();
    folder->Write("Terrain/Demo/Headings.ini",
                  "[Runway001]\nLength=1\n[DRMModel]\nHeading00=north\nHeading34=tilted\nHeading35=west\n"
                  "Heading09=kestrel09\n");
    // The files below are opened by bare name, so the theater's folder must be current; PopFolder
    // at the end restores the earlier one for later tests.
    PushFolder();
    ChangeFolder(terrainFolder.c_str());
    IniFileClass area("TargetAreas.ini", 0, 0, 0);
    for (const Case& c : cases) {
        // A fresh airfield for each case, so that no model name is left from the case before.
        AirfieldClass airfield{};
        ReadAirfield(&airfield, &area, "TargetArea001", "Headings.ini", c.degrees * 0.017453292f);
        EXPECT_STREQ(airfield.modelName, c.model) << c.degrees;
        airfield.FreeLightSets();
        airfield.Clear();
    }
    PopFolder();
}

TEST_F(TargetWorldTest, WritingKeepsWorldPlacesForeignKeysAndThePreviousFileAsBackup) {
    // A backup from before must be replaced by the file as it was just ahead of this write, not
    // block the write or stay.
    folder->Write("Terrain/Demo/TargetAreas.BAK", "an older backup\n");
    LoadTheater();
    // Taken before the write, because afterwards this text should be found in the backup alone.
    const std::string before = _ReadWhole(TheaterPath("TargetAreas.ini"));
    struct Placement {
        double x, y;
        float heading;
    };
    std::vector<Placement> read;
    for (int a = 0; a < World().GetTargetAreaCount(); ++a) {
        TargetAreaClass* area = World().GetTargetArea(a);
        for (int t = 0; t < area->targetCount; ++t)
            read.push_back({area->centre[0] + area->targets[t]->offsetX, area->centre[1] + area->targets[t]->offsetY,
                            area->targets[t]->heading});
    }
    ASSERT_TRUE(World().WriteTargetAreas());
    EXPECT_EQ(_ReadWhole(TheaterPath("TargetAreas.BAK")), before);

    IniFileClass written((terrainFolder + "\\TargetAreas.ini").c_str(), 0, 0, 0);
    EXPECT_EQ(written.GetInt("TargetArea001", "Target[004].Heading", 0), -1);  // -0.5 away from zero
    // The default of 7 tells a written 0 from a missing key.
    EXPECT_EQ(written.GetInt("TargetArea002", "Target[001].Heading", 7), 0);   // 0.4
    EXPECT_EQ(written.GetInt("TargetArea001", "Target[002].Heading", 0), 90);  // the runway keeps its own
    char text[64] = "";
    // This key and the ones checked after it do not describe single targets, and writing the
    // targets must leave them in place.
    written.GetString("TargetArea001", "AirfieldDataFile", "", text, sizeof text, 0);
    EXPECT_STREQ(text, "Kestrel.ini");
    EXPECT_EQ(written.GetInt("TargetArea001", "NumSquadrons", 0), 3);
    EXPECT_EQ(written.GetInt("TargetArea003", "CarrierStation", 0), 1);
    EXPECT_EQ(written.GetInt("TargetArea001", "Target[003].InActiveYear", 0), 2090);
    written.GetString("TargetArea002", "Alignment", "", text, sizeof text, 0);
    EXPECT_STREQ(text, "ENEMY");

    // Read back, every target stands where it stood (headings to the written whole degree).
    TargetDatabaseClass again;
    again.Load("Demo");
    again.SetYear(2000);
    size_t n = 0;
    for (int a = 0; a < again.GetTargetAreaCount(); ++a) {
        TargetAreaClass* area = again.GetTargetArea(a);
        // n runs on across the areas, so the comparison also needs areas and targets to come back
        // in the same order.
        for (int t = 0; t < area->targetCount; ++t, ++n) {
            ASSERT_LT(n, read.size());
            EXPECT_NEAR(area->centre[0] + area->targets[t]->offsetX, read[n].x, 0.01) << a << "," << t;
            EXPECT_NEAR(area->centre[1] + area->targets[t]->offsetY, read[n].y, 0.01) << a << "," << t;
            // The heading of -0.5 degrees was written as -1, exactly half a degree off. The limit
            // of 0.00875 radians lies just above that half degree, 0.00873.
            EXPECT_NEAR(area->targets[t]->heading, read[n].heading, 0.5f * 0.0175f) << a << "," << t;
        }
    }
    // Catches targets lost from the end, which the loop alone would not notice.
    EXPECT_EQ(n, read.size());
}

TEST_F(TargetWorldTest, LoadingTheSameTheaterAgainKeepsItsDamage) {
    LoadTheater();
    World().GetTargetArea(MILLBROOK)->targets[0]->damage = 40;
    // The name differs from the folder's in case alone and must count as the same theater. A real
    // reload would reset the damage and select the terrain a second time.
    World().Load("demo");
    EXPECT_EQ(World().GetTargetArea(MILLBROOK)->targets[0]->damage, 40);
    EXPECT_EQ(ter.log.Count("terSelectTerrain"), 1);
}
