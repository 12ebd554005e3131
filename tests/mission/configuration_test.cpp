// "MissionControl.ini": every key where it goes, and every default when the file is missing.
#include "tests/mission/mission_fixture.h"
#include "core/units.h"

// Each test writes the ini files it needs, has InitControl read them, and then checks the fields
// of the control. The files must be written before InitControl, since a key that is not found then
// leaves its field at the default. The last test also reads the configuration a second time and
// follows its memory through Exit.
TEST_F(MissionTest, WithoutTheConfigurationEveryDefaultHolds) {
    InitControl();
    EXPECT_EQ(control->speech.handOffDelay, 12.0f);
    EXPECT_EQ(control->speech.normalDelay, 0.0f);
    EXPECT_EQ(control->speech.maxWingmanVoice, 3);
    EXPECT_EQ(control->speech.speedUnit, 1.0f);
    EXPECT_EQ(control->speech.distanceUnit, 1.0f);
    EXPECT_EQ(control->speech.clearToLandDistance, 0.0);
    EXPECT_EQ(control->waypointSettings.maxInitialClimbAngle, 0.0f);
    EXPECT_EQ(control->waypointSettings.minBaseRange, 0);
    EXPECT_EQ(control->altitudes.veryHigh, 0.0);
    EXPECT_EQ(control->promotion[9].score, 0);
    EXPECT_EQ(control->callsigns.perSet, 0);
    EXPECT_EQ(control->resultModifiers.outstandingLossRate, 0);
    // -1 stands for no formation, because 0 is a valid index into the formation table.
    EXPECT_EQ(control->convoys.truckFormation, -1);
    EXPECT_EQ(control->convoys.shipFormation, -1);
    EXPECT_EQ(control->mission.result.eventCapacity, 0);
    EXPECT_EQ(control->mission.result.events, nullptr);
    EXPECT_STREQ(control->debriefingMenuName, "");
    for (int i = 0; i < MAP_ICONS; ++i) {
        EXPECT_EQ(control->map.iconNames[i], nullptr);
        EXPECT_EQ(control->map.iconTextures[i], -1);
    }
    EXPECT_EQ(control->map.fontId, -1);
    EXPECT_EQ(control->msnGetNationCount(), 0);
    EXPECT_EQ(control->msnFindFormation("Pair"), -1);
    // An index outside the table still gives a size of 1, not 0.
    EXPECT_EQ(control->msnGetFormationLevelSize(0, 0), 1);
    EXPECT_EQ(control->squadronList.GetCount(), 0);
}

TEST_F(MissionTest, ConfigurationKeysGoWhereTheMissionFrameworkReadsThem) {
    WriteData("MissionControl.ini",
              "[MissionControl]\nFormationFile=Formations.ini\nMaxEventLog=4\nMissionSummary=Summary.ini\n"
              "[Altitude]\nNormal=3000\nVeryLow=150\n"
              "[Waypoint]\nMaxInitialClimbAngle=10\nIPAngle=45\nTaxiSpeed=8\nMinBaseRange=20000\n"
              "[PR]\nSR001=100\nMR001=2\nSR010=5000\nMR010=90\n"
              "[Callsign]\nNumCallsignSet=3\nCallsignPerSet=8\nNumGroundCallsign=4\n"
              "[MenuScreens]\nDebriefingScreenName=Debrief\n"
              "[ResultModifiers]\nPartialRating=40\nOutstandingLossRate=10\n"
              "[Speech]\nNormalDelay=2.5\nSpeedUnit=KNOTS\nDistUnit=Furlongs\nClearToLandDist=9000\n"
              "MaxWingmanVoice=5\n"
              "[Convoy]\nTruckConvoyFormation=column\nShipConvoyFormation=Nothing\nTruckConvoyBaseSize=4\n"
              "[Map]\nMapIconSize=16\nWaypointIcon=Point.tga\nGridLineColor=0.5,0.25,1\n"
              "TextFontName=Sans\nTextSize=12\n");
    WriteData("Formations.ini", "[FormationType001]\nName=Column\nLevel[01].Name=Column\nLevel[01].Size=4\n");
    InitControl();
    EXPECT_FLOAT_EQ(control->waypointSettings.maxInitialClimbAngle, 0.17453292f);
    // Angles are given in degrees and kept in radians. The exact comparison holds only if the same
    // float factor is used in the same single multiplication.
    EXPECT_EQ(control->waypointSettings.maxInitialClimbAngle, 10.0f * 0.017453292f);
    EXPECT_EQ(control->waypointSettings.initialPointAngle, 45.0f * 0.017453292f);
    EXPECT_EQ(control->waypointSettings.taxiSpeed, 8.0f);
    EXPECT_EQ(control->waypointSettings.minBaseRange, 20000);
    EXPECT_EQ(control->altitudes.normal, 3000.0);
    EXPECT_EQ(control->altitudes.veryLow, 150.0);
    // The keys count from 001 and the table from 0, so SR001 and MR001 fill entry 0, and SR010 and
    // MR010 fill entry 9.
    EXPECT_EQ(control->promotion[0].score, 100);
    EXPECT_EQ(control->promotion[0].missions, 2);
    EXPECT_EQ(control->promotion[9].score, 5000);
    EXPECT_EQ(control->promotion[9].missions, 90);
    EXPECT_EQ(control->callsigns.setCount, 3);
    EXPECT_EQ(control->callsigns.perSet, 8);
    EXPECT_EQ(control->callsigns.groundCount, 4);
    EXPECT_STREQ(control->debriefingMenuName, "Debrief");
    EXPECT_EQ(control->resultModifiers.partialRating, 40);
    EXPECT_EQ(control->resultModifiers.outstandingLossRate, 10);
    EXPECT_EQ(control->speech.normalDelay, 2.5f);
    // The [Speech] section is present but lacks this key, so the default applies key by key, not
    // only when the whole file is missing.
    EXPECT_EQ(control->speech.handOffDelay, 12.0f);
    // The stored value is the reciprocal of the unit's factor, so a speed is multiplied by it to
    // get knots.
    EXPECT_EQ(control->speech.speedUnit, 1.0f / GetUnitFactor("KNOTS"));
    EXPECT_NE(control->speech.speedUnit, 1.0f);
    EXPECT_EQ(control->speech.distanceUnit, 1.0f);  // an unknown unit keeps 1.0
    EXPECT_EQ(control->speech.clearToLandDistance, 9000.0);
    EXPECT_EQ(control->speech.maxWingmanVoice, 5);
    // The name is matched without regard to case, "column" finding "Column". An index can come out
    // only if the formation file is read before the convoy names are looked up.
    EXPECT_EQ(control->convoys.truckFormation, 0);
    // A name that no formation has gives the same -1 as a missing key.
    EXPECT_EQ(control->convoys.shipFormation, -1);
    EXPECT_EQ(control->convoys.truckBaseSize, 4);
    EXPECT_EQ(control->map.iconSize, 16);
    EXPECT_STREQ(control->map.iconNames[MAP_ICON_WAYPOINT], "Point.tga");
    // An icon without a key keeps a null name, even when the section names others.
    EXPECT_EQ(control->map.iconNames[MAP_ICON_FRIENDLY], nullptr);
    EXPECT_EQ(control->map.colors[MAP_COLOR_GRID_LINE][0], 0.5f);
    EXPECT_EQ(control->map.colors[MAP_COLOR_GRID_LINE][1], 0.25f);
    // The key gives three parts only; the fourth component is filled in as 1.0.
    EXPECT_EQ(control->map.colors[MAP_COLOR_GRID_LINE][3], 1.0f);
    EXPECT_STREQ(control->map.font.name, "Sans");
    EXPECT_EQ(control->map.font.size, 12);
    EXPECT_STREQ(control->missionSummaryFile, "Summary.ini");
    // The event log's storage is zero-filled although MEM hands out filled blocks.
    ASSERT_EQ(control->mission.result.eventCapacity, 4);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(control->mission.result.events);
    // Checks raw bytes, so padding and fields that the test does not name are covered as well.
    for (size_t i = 0; i < 4 * sizeof(MissionEvent); ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST_F(MissionTest, ExitFreesTheConfigurationAndAFormationFileThatIsMissingKeepsTheTable) {
    WriteData("MissionControl.ini", "[MissionControl]\nFormationFile=Formations.ini\nMaxEventLog=2\n");
    WriteData("Formations.ini", "[FormationType001]\nName=Pair\n");
    StartHost();
    // Taken after the host has started but before the control reads anything, so that the host's
    // own blocks are not counted against the control.
    long before = host->Memory().BlocksOf("HOST");
    InitControl();
    EXPECT_EQ(control->formations.GetCount(), 1);
    // A second read naming a file that does not exist leaves the table as it was.
    WriteData("MissionControl.ini", "[MissionControl]\nFormationFile=Missing.ini\n");
    // This read runs on a control that is already filled. The table of one formation must survive
    // it, so the old table cannot be dropped before the new file is known to exist.
    control->ReadConfiguration();
    EXPECT_EQ(control->formations.GetCount(), 1);
    control->Exit();
    EXPECT_EQ(control->formations.GetCount(), 0);
    // Exit has to give back what both reads allocated, or the count would end above the starting
    // one.
    EXPECT_LE(host->Memory().BlocksOf("HOST"), before);
}
