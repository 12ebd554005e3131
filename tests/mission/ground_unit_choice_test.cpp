// The choice of a ground unit type by role for a side, through the test ground library's types.
#include "interfaces/ground_types.h"
#include "mission/world/mission_globals.h"
#include "tests/mission/mission_fixture.h"

// Checks how a ground unit type is picked for a role: candidates get a weight in g_ChoiceList, and
// a random draw picks among them. SetUp writes an object library and two nations on opposite
// sides, loads the library into the host and then starts the control, which must find the ground
// types already there. The start date is set last, because it lives in the control, and the year
// 2000 decides which types are in service. The test reads the weights back from the shared list
// after a choice, so each check on the list speaks of the latest call.
class GroundUnitChoiceTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        folder->Write("TestLandfix.ini",
                      "[TypeList]\nType001=HOMEGUN\nType002=NORTHGUN\nType003=SOUTHGUN\nType004=OLDGUN\n"
                      "Type005=OLDSAM\nType006=ANCIENTSAM\n"
                      "[HOMEGUN]\nNationName=Anyland\nRole=7\nAvailability=3\nServiceStartYear=1990\n"
                      "ServiceEndYear=2020\n"
                      "[NORTHGUN]\nNationName=Northland\nRole=7\nExportAvailability=2\nExportStartYear=1995\n"
                      "ExportEndYear=2010\n"
                      "[SOUTHGUN]\nNationName=Southland\nRole=7\nExportAvailability=4\nExportStartYear=1980\n"
                      "ExportEndYear=2030\n"
                      "[OLDGUN]\nNationName=Anyland\nRole=7\nServiceStartYear=1950\nServiceEndYear=1960\n"
                      "[OLDSAM]\nNationName=Anyland\nRole=9\nServiceStartYear=1940\nServiceEndYear=1960\n"
                      "[ANCIENTSAM]\nNationName=Anyland\nRole=9\nServiceStartYear=1930\nServiceEndYear=1960\n");
        WriteData("MissionControl.ini", "[MissionControl]\nNationList=Nations.ini\n");
        WriteData("Nations.ini", "[NationData]\nGenericNationName=Anyland\n"
                                 "[Nation001]\nName=Northland\nAlignment=FRIENDLY\n"
                                 "[Nation002]\nName=Southland\nAlignment=ENEMY\n");
        StartHost();
        host->Objects().LoadObjectLibrary("TestLandfix", "Landfix");
        InitControl();
        control->mission.header.startDate = CalendarDate(2000, 1, 1);
    }
};

// Role 7 covers the weighing and role 9 the fallback. The results are indices into the type list
// counted from 0, so Type001 is 0 and Type005 is 4.
TEST_F(GroundUnitChoiceTest, HomeTypesWeighByYearsAndAvailabilityExportsOfTheSideLess) {
    ASSERT_NE(g_Mission.groundTypes, nullptr);
    uint32_t friendly = g_Mission.alignment.friendly;
    // A scripted draw of 0.0 lands on the first candidate, which makes the pick repeatable
    // whatever the weights are.
    host->Random().Script({0.0});
    EXPECT_EQ(control->ChooseGroundUnitTypeForSide(7, friendly, 0), 0);
    EXPECT_EQ(g_ChoiceList.Find(0), 50);  // min(10, 3 - 1) x 20 + 10
    EXPECT_EQ(g_ChoiceList.Find(1), 20);  // (min(5, 2 - 1) x 5 + 5) x 2
    EXPECT_EQ(g_ChoiceList.Find(2), -1);  // the other side's export
    EXPECT_EQ(g_ChoiceList.Find(3), -1);  // out of service
    // Nothing in service: the type nearest in years when a fallback is wanted.
    EXPECT_EQ(control->ChooseGroundUnitTypeForSide(9, friendly, 0), -1);
    // Both types of role 9 ended their service in 1960. OLDSAM started in 1940 against 1930 for
    // ANCIENTSAM, and it also stands first in the list.
    EXPECT_EQ(control->ChooseGroundUnitTypeForSide(9, friendly, 1), 4);
    EXPECT_EQ(control->ChooseGroundUnitType(9, 0, 1, 1), 4);
    EXPECT_EQ(control->ChooseGroundUnitType(7, 1, 2, 0), 0);  // home only: the generic gun
    EXPECT_EQ(g_ChoiceList.Find(2), -1);
}
