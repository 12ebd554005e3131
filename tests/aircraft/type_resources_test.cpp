// What a type's resources resolve when a mission first needs it: the attitude it stands in on its
// gear, the order of its components, and its sounds.
#include <cmath>
#include <string>

#include "objects/aircraft/sound_names.h"
#include "tests/aircraft/aircraft_fixture.h"
#include "tests/support/fake_snd.h"

namespace {

// A gear section: its wheel centre (the box centre, no model being loaded) and tyre radius.
std::string Gear(const std::string& name, float y, float z, float radius) {
    auto number = [](float v) { return std::to_string(v); };
    return "[" + name + "]\nSystemType=LANDING_GEAR\nMaxExtentPosition=0.1," + number(y + 0.1f) + "," + number(z + 0.1f) +
           "\nMinExtentPosition=-0.1," + number(y - 0.1f) + "," + number(z - 0.1f) + "\nRollingRadius=" + number(radius) +
           "\nShockStroke=0.01\n";
}

std::string GearedType(const std::string& gears, const std::string& names, const std::string& extra = "") {
    return "[AircraftData]\nEmptyMass=1000\nReferenceArea=10\nReferenceSpan=5\n" + extra +
           "Component[001]=Body\n[Body]\nMaxExtentPosition=1,4,1\nMinExtentPosition=-1,-4,-0.5\n" + names + gears;
}

TEST_F(AircraftLibraryTest, RestsOnItsGearAsTheContactPointsLie) {
    folder->Write("Wingframe.ini", SmallConfiguration());
    struct Case {
        const char* type;
        std::string data;
        float height;
        float pitch;
    } cases[] = {
        // No gear: the lowest point of the airframe.
        {"Belly", GearedType("", ""), 0.5f, 0.0f},
        // One gear touching 1.5 m below the reference point.
        {"Single", GearedType(Gear("G", 0.0f, -1.2f, 0.3f), "SystemName[001]=G\n"), 1.5f, 0.0f},
        // Two gears at one depth.
        {"Level", GearedType(Gear("F", 3.0f, -1.7f, 0.3f) + Gear("M", -1.0f, -1.6f, 0.4f),
                             "SystemName[001]=F\nSystemName[002]=M\n"), 2.0f, 0.0f},
        // The front gear touches 1.0 m lower than a main gear 4 m behind it: nose up atan(0.25).
        {"NoseUp", GearedType(Gear("F", 3.0f, -2.7f, 0.3f) + Gear("M", -1.0f, -1.6f, 0.4f),
                              "SystemName[001]=F\nSystemName[002]=M\n"),
         static_cast<float>(std::cos(std::atan(0.25)) * (2.5 - 0.25 * 1.0)), static_cast<float>(std::atan(0.25))},
        // A pitch written in the data stays; the height still follows the gear.
        {"Given", GearedType(Gear("G", 0.0f, -1.2f, 0.3f), "SystemName[001]=G\n", "OnGroundPitchAngle=3\n"), 1.5f,
         3.0f * 0.017453292f},
        // Gears all at one forward position give no slope: level.
        {"InLine", GearedType(Gear("L", 0.0f, -1.0f, 0.3f) + Gear("R", 0.0f, -1.4f, 0.3f),
                              "SystemName[001]=L\nSystemName[002]=R\n"), 1.5f, 0.0f},
    };
    for (const Case& c : cases) {
        folder->Write(std::string("Types/") + c.type + "/" + c.type + ".ini", SmallMainFile(c.type));
        folder->Write(std::string("Types/") + c.type + "/Data.ini", c.data);
    }
    LoadLibrary();
    for (const Case& c : cases) {
        int index = list->FindType(c.type);
        ASSERT_NE(index, -1) << c.type;
        list->MarkTypeUsed(index);
    }
    list->LoadUsedTypes();
    for (const Case& c : cases) {
        const AircraftAirframeData& airframe = Entry(c.type)->airframe;
        EXPECT_NEAR(airframe.restHeight, c.height, 1e-4) << c.type;
        EXPECT_NEAR(airframe.restPitch, c.pitch, 1e-5) << c.type;
    }
}

TEST_F(AircraftLibraryTest, OrdersComponentsByPositionKeepingTiesInFileOrder) {
    folder->Write("Wingframe.ini", SmallConfiguration());
    folder->Write("Types/Box/Box.ini", SmallMainFile("Box"));
    auto part = [](const char* name, const char* max, const char* min) {
        return std::string("[") + name + "]\nParentComponentName=Root\nMaxExtentPosition=" + max +
               "\nMinExtentPosition=" + min + "\n";
    };
    folder->Write("Types/Box/Data.ini", "[AircraftData]\nEmptyMass=1000\nReferenceArea=10\nReferenceSpan=5\n"
                                        "Component[001]=Root\nComponent[002]=A\nComponent[003]=B\nComponent[004]=C\n"
                                        "[Root]\nMaxExtentPosition=5,5,5\nMinExtentPosition=-5,-5,-5\n" +
                                            part("A", "1,2,1", "-1,0,-1") + part("B", "1,2,3", "-1,0,1") +
                                            part("C", "3,-1,1", "1,-3,-1"));
    LoadLibrary();
    list->MarkTypeUsed(0);
    list->LoadUsedTypes();
    // Positions: Root (0,0,0) as the root, A (0,1,0), B (0,1,2), C (2,-2,0).
    const AircraftAirframeData& airframe = Entry(0)->airframe;
    const int16_t expected[6][5] = {
        {3, 0, 1, 2, -1},  // y ascending: A and B tie, A first
        {3, 2, 1, 0, -1},  // x descending: C, then the ties reversed
        {0, 1, 2, 3, -1},  // x ascending
        {2, 1, 0, 3, -1},  // y descending
        {2, 3, 1, 0, -1},  // z descending: B, then C, A and the root reversed
        {0, 1, 3, 2, -1},  // z ascending
    };
    for (int order = 0; order < 6; ++order)
        for (int i = 0; i < 5; ++i) EXPECT_EQ(airframe.componentOrders[order][i], expected[order][i]) << order << "," << i;
    EXPECT_EQ(airframe.componentOrders[0][15], -1);
}

// A type that names no sounds of its own takes the library's base sounds, and its engines are
// heard as far as the base engine sounds carry.
TEST_F(AircraftLibraryTest, ATypeWithoutSoundsTakesTheBaseSounds) {
    host->Unregister("SND");
    FakeSound snd;
    ASSERT_TRUE(snd.Register(*host));
    folder->Write("Wingframe.ini", SmallConfiguration() +
                                       "[BaseSoundType]\nWindSoundName=Wind\nEngineSoundName=Engine\n"
                                       "AfterburnerSoundName=Burner\n");
    folder->Write("Types/Quiet/Quiet.ini", SmallMainFile("Quiet"));
    folder->Write("Types/Quiet/Data.ini", SmallDataFile());
    folder->Write("Types/Loud/Loud.ini", SmallMainFile("Loud"));
    folder->Write("Types/Loud/Data.ini", SmallDataFile() + "[Sound]\nWindSoundName=Gale\nEngineSoundPosition=0,-3,0\n");
    // The base sounds resolve at mission start: Wind 11, Engine 12, Burner 13.
    snd.answers.Queue("sndGetSoundId", {11, 12, 13});
    LoadLibrary();
    snd.answers.Queue("sndGetSoundRange", {400.0f, 900.0f});
    list->MarkTypeUsed(list->FindType("Quiet"));
    list->LoadUsedTypes();
    const AircraftSoundNames* quiet = Entry("Quiet")->sounds;
    EXPECT_EQ(quiet->ids[SOUND_WIND], 11);
    EXPECT_EQ(quiet->ids[SOUND_ENGINE], 12);
    EXPECT_EQ(quiet->ids[SOUND_AFTERBURNER], 13);
    EXPECT_EQ(quiet->ids[SOUND_LANDING], -1);
    EXPECT_FLOAT_EQ(quiet->maxRangeSquared, 900.0f * 900.0f);

    // A name the host does not know becomes a new sound with the base sound's settings.
    snd.answers.Queue("sndGetSoundId", {-1});
    list->MarkTypeUsed(list->FindType("Loud"));
    list->LoadUsedTypes();
    EXPECT_EQ(snd.log.Last("sndAddSound").Text(1), "Gale");
    EXPECT_EQ(snd.log.Last("sndAddSound").Int(2), 11);
    EXPECT_FLOAT_EQ(Entry("Loud")->sounds->engineSoundPosition[1], -3.0f);
}

TEST_F(AircraftLibraryTest, ReadsOneTypesDataAgainFromAnotherFile) {
    folder->Write("Wingframe.ini", SmallConfiguration());
    folder->Write("Types/Kite/Kite.ini", SmallMainFile("Kite"));
    folder->Write("Types/Kite/Data.ini", SmallDataFile());
    folder->Write("Types/Kite/Heavy.ini", SmallDataFile("EmptyMass=2500\nReferenceArea=10\nReferenceSpan=5\n"));
    LoadLibrary();
    list->LoadTypeData(0, "Heavy.ini");
    EXPECT_FLOAT_EQ(Entry(0)->airframe.emptyMass, 2500.0f);
    EXPECT_STREQ(Entry(0)->name, "Kite");
    list->LoadTypeData(0, "Missing.ini");
    list->LoadTypeData(5, "Heavy.ini");
    EXPECT_FLOAT_EQ(Entry(0)->airframe.emptyMass, 2500.0f);
    list->LoadTypeData(-1, nullptr);
    EXPECT_FLOAT_EQ(Entry(0)->airframe.emptyMass, 1000.0f);
}

}  // namespace
