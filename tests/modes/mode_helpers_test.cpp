// The framework operations the mode libraries use: mission type names, callsigns by number,
// random mission dates, strike values, and the target world changes they make.
#include <cstring>
#include <string>

#include "core/ini_file.h"
#include "host/host.h"
#include "mission/world/mission_placement.h"
#include "tests/mission/target_world_fixture.h"

namespace {

// Adds nothing to MissionTest; it gives these tests a suite name of their own.
class ModeHelpersTest : public MissionTest {};

}  // namespace

TEST_F(ModeHelpersTest, MissionTypeNamesReadInAnyCaseAndUnknownOrEmptyNamesReadAsSweep) {
    InitControl();
    EnterDataFolder();
    WriteData("Choice.ini", "[Mission]\nLower=cap\nSubType=NORMAL\nEmpty=\nLast=scripted\n");
    IniFileClass ini("Choice.ini", 0, 0, 0);
    const struct {
        const char* key;
        int type;
    } rows[] = {{"Lower", 1}, {"SubType", 0}, {"Empty", 0}, {"Missing", 0}, {"Last", 16}};
    // Names that are not mission types, empty values and missing keys all read as 0, the same as a
    // real sweep. A caller cannot tell from the result that the reading failed.
    for (const auto& row : rows) EXPECT_EQ(ReadMissionType(&ini, "Mission", row.key), row.type) << row.key;
    EXPECT_EQ(ReadMissionType(nullptr, "Mission", "Lower"), 0);
}

TEST_F(ModeHelpersTest, CallsignsByNumberComeFromTheSetOrFromDefaultCallsignOutsideTheSets) {
    WriteData("MissionControl.ini", "[MissionControl]\nNationList=Nations.ini\n");
    WriteData("Nations.ini", "[Nation001]\nName=Northland\nAlignment=FRIENDLY\nCallsignList=Calls\n"
                             "[Nation002]\nName=Southland\nAlignment=ENEMY\n");
    WriteData("Calls.lst", "[CallsignSet001]\nAlpha\nBravo\n[CallsignSet002]\nCobra\n[DefaultCallsign]\nZulu\nYankee\n");
    InitControl();
    // Nations are numbered from 1, while the callsign sets and the numbers inside them count from
    // 0: set 0, number 1 is Bravo.
    NationClass* nation = control->nations.GetNation(1);
    ASSERT_NE(nation, nullptr);
    const struct {
        int set, number;
        const char* name;
    } rows[] = {{0, 1, "Bravo"}, {1, 0, "Cobra"}, {-1, 1, "Yankee"}, {2, 0, "Zulu"}, {7, 1, "Yankee"}, {0, 9, "kept"}};
    for (const auto& row : rows) {
        // Filled anew for each row, so that a call which writes nothing shows up as "kept". That
        // is the result for number 9 of set 0: a number past the end of an existing set does not
        // fall back to the default callsigns, as a set out of range does.
        char name[32] = "kept";
        nation->GetCallsignByNumber(row.set, row.number, name, sizeof name);
        EXPECT_STREQ(name, row.name) << row.set << " " << row.number;
    }
    // A nation without a callsign list writes nothing.
    char name[32] = "kept";
    control->nations.GetNation(2)->GetCallsignByNumber(0, 0, name, sizeof name);
    EXPECT_STREQ(name, "kept");
}

// The scripted draws are a month and a day counted from 0, with fractions cut off. Month 1 and day
// 29 mean 30 February, which is 1 March in the leap year 1944 and 2 March in 1943. The largest
// draws give 31 December, so the day's overflow never reaches the next year.
TEST_F(ModeHelpersTest, MissionDatesAreNormalisedSoThirtiethOfFebruaryIsFirstOfMarchAndNoDayIsZero) {
    StartHost();
    const struct {
        int year;
        double month, day;
        int wantYear, wantMonth, wantDay;
    } rows[] = {{1944, 1, 29, 1944, 3, 1}, {1943, 1, 29, 1943, 3, 2}, {1944, 0, 0, 1944, 1, 1},
                {1950, 11.99, 30.99, 1950, 12, 31}, {1950, 3, 30, 1950, 5, 1}};
    for (const auto& row : rows) {
        host->Random().Script({row.month, row.day});
        CalendarDate date = ChooseMissionDate(row.year);
        EXPECT_EQ(date.year, row.wantYear);
        EXPECT_EQ(date.month, row.wantMonth) << row.year << " " << row.month << " " << row.day;
        EXPECT_EQ(date.day, row.wantDay) << row.year << " " << row.month << " " << row.day;
    }
}

// Air defences count only if the mask is exactly AIR_DEFENSE_KIND_MASK. One bit more or a part of
// it, such as AAA alone, leaves them out, while other kinds count whenever their bit is set.
TEST(StrikeValueTest, OnlyLiveTargetsOfTheMaskAtTheMinimumCountAndAirDefencesOnlyForTheirOwnMask) {
    HandBuiltArea area({WAREHOUSE, WAREHOUSE, WAREHOUSE, AAA, SAM_RADAR, BRIDGE});
    const int values[] = {60, 40, 70, 55, 80, 90};
    for (int i = 0; i < 6; ++i) area.types[i].targetValue = values[i];
    area.targets[2].damage = 100;  // destroyed
    area.targets[5].active = 0;    // not yet standing
    const uint32_t warehouses = 1u << WAREHOUSE, bridges = 1u << BRIDGE;
    const struct {
        int minimum;
        uint32_t mask;
        int value;
    } rows[] = {
        {50, warehouses, 60},                          // 40 is under the minimum, 70 destroyed
        {0, warehouses, 100},
        {0, bridges, 0},                               // inactive
        {0, AIR_DEFENSE_KIND_MASK, 135},               // the gun and the radar
        {60, AIR_DEFENSE_KIND_MASK, 80},
        {0, AIR_DEFENSE_KIND_MASK | 1u, 0},            // one bit more: air defences do not count
        {0, AIR_DEFENSE_KIND_MASK | warehouses, 100},  // nor here, the warehouses do
        {0, 1u << AAA, 0},
    };
    for (const auto& row : rows) {
        // A value the function never produces here, so a result of 0 shows that it was written and
        // not just left over.
        area.area.value = -1;
        area.area.ComputeTargetValue(row.minimum, row.mask);
        EXPECT_EQ(area.area.value, row.value) << row.minimum << " " << std::hex << row.mask;
    }
}

// Adds nothing to TargetWorldTest; its tests use the fixture's own theater and area names.
class TargetWorldChangesTest : public TargetWorldTest {};

TEST_F(TargetWorldChangesTest, StrikeValuesOfEveryAreaFollowTheMask) {
    LoadTheater();
    World().ComputeTargetValues(10, 1u << HANGAR);
    EXPECT_EQ(World().GetTargetAreaValue(KESTREL_FIELD), 60);  // three live hangars of 20
    EXPECT_EQ(World().GetTargetAreaValue(MILLBROOK), 0);
    // The minimum drops to 0 because the gun pit is worth only 5 and would fall under the 10 used
    // before. The second call replaces the first result, so the airfield goes from 60 to 0.
    World().ComputeTargetValues(0, AIR_DEFENSE_KIND_MASK);
    EXPECT_EQ(World().GetTargetAreaValue(MILLBROOK), 5);       // its gun pit
    EXPECT_EQ(World().GetTargetAreaValue(KESTREL_FIELD), 0);
}

TEST_F(TargetWorldChangesTest, DestroyingATargetDestroysOnlyAnExistingOneAndLogsNoEvent) {
    LoadTheater();
    TargetAreaClass* millbrook = World().GetTargetArea(MILLBROOK);
    // Two targets mean indices 0 and 1, which makes index 2 below the first one past the end.
    ASSERT_EQ(millbrook->targetCount, 2);
    control->DestroyTarget(MakeTargetID(MILLBROOK, 2));   // past the area's targets
    control->DestroyTarget(MakeTargetID(99, 0));          // no such area
    control->DestroyTarget(NO_TARGET);
    EXPECT_EQ(millbrook->targets[0]->damage, 0);
    EXPECT_EQ(millbrook->targets[1]->damage, 0);
    control->DestroyTarget(MakeTargetID(MILLBROOK, 1));
    EXPECT_EQ(millbrook->targets[1]->damage, 100);
    EXPECT_EQ(millbrook->targets[0]->damage, 0);
    // The damage is set directly, without the event that a kill in the mission would leave in the
    // log.
    EXPECT_TRUE(Control()->events.empty());
}

TEST_F(TargetWorldChangesTest, AnAirfieldTakenOutOfTheChoiceOfBasesAndOutOfRangeAreasChangeNothing) {
    LoadTheater();
    World().MarkAirfieldsChanged();
    AirfieldClass* field = World().GetTargetAreaAirfield(KESTREL_FIELD);
    ASSERT_NE(field, nullptr);
    // Clears ready for this one field. The calls after it name an area without an airfield or an
    // index outside the list and must simply return, and the last call makes the field available
    // again.
    World().SetAirfieldChanged(KESTREL_FIELD, 0);
    EXPECT_EQ(field->ready, 0);
    World().SetAirfieldChanged(MILLBROOK, 0);  // no airfield
    World().SetAirfieldChanged(-1, 0);
    World().SetAirfieldChanged(40, 0);
    World().SetAreaAirDefenseActivity(1, 40, 2000);
    World().SetAirfieldChanged(KESTREL_FIELD, 1);
    EXPECT_EQ(field->ready, 1);
}

TEST_F(TargetWorldChangesTest, AnAreaWithoutAirDefenceActivityHasItsMissilesAndGunsSilenced) {
    LoadTheater();
    TargetAreaClass* redoubt = World().GetTargetArea(REDOUBT);
    // Remembered before any change: neither silencing the redoubt nor the call for area 40 may
    // touch another area's gun.
    int millbrookGun = World().GetTargetArea(MILLBROOK)->targets[1]->active;
    World().SetAreaAirDefenseActivity(0, REDOUBT, 2000);
    for (int i = 0; i < redoubt->targetCount; ++i) {
        int kind = redoubt->targets[i]->GetKind();
        // Relies on the air defence kinds lying next to each other from SAM_RADAR to AAA. Targets
        // of other kinds are not checked.
        if (kind >= SAM_RADAR && kind <= AAA) {
            EXPECT_EQ(redoubt->targets[i]->active, 0) << i;
        }
    }
    World().SetAreaAirDefenseActivity(0, 40, 2000);  // no such area
    EXPECT_EQ(World().GetTargetArea(MILLBROOK)->targets[1]->active, millbrookGun);
}
