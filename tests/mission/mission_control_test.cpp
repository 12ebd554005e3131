// The mission control of a mode library behind MSN: what Init asks of the object manager, what
// Exit gives back, and the small slots.
#include <cstring>
#include <string>
#include <vector>

#include "tests/mission/mission_fixture.h"
#include "tests/support/fake_obj.h"
#include "tests/support/fake_ter.h"

namespace {

// Loads a mode library as a game would and tests the mission control it registers as MSN. LoadMode
// keeps two pointers to that one object: the interface, for the slots, and the class, for Init,
// Exit and fields that no slot shows. Loading already runs Init, so a host, and any fakes to be
// asked during Init, must be in place before LoadMode is called. The fakes log their calls, and
// the host's registry and memory show what is taken and given back.
class MissionModeTest : public MissionTest {
protected:
    void LoadMode() {
        // Set before the library is loaded, so that the blocks it allocates while starting are
        // covered as well.
        host->Memory().FillNewBlocks("MSN");
        ASSERT_NE(host->Modules().dllLoadModule("TestMissionMode"), 0);
        msn = static_cast<MissionControlInterface*>(host->Registry().Find("MSN"));
        ASSERT_NE(msn, nullptr);
        // The library's own object: same class, same table.
        mode = static_cast<MissionControlClass*>(msn);
    }
    void TearDown() override {
        // The library has to go while the host that loaded it still exists, so this comes before
        // the base TearDown. The tests start the host themselves, and without one there is nothing
        // to unload.
        if (host) host->Modules().dllUnloadModule("TestMissionMode");
        MissionTest::TearDown();
    }
    FakeObjectManager obj;
    FakeTerrain ter;
    MissionControlInterface* msn = nullptr;
    MissionControlClass* mode = nullptr;
};

// Picks the first argument of each call with the given name, in the order of the calls.
std::vector<std::string> _Requests(const CallLog& log, const char* name) {
    std::vector<std::string> texts;
    for (const RecordedCall& call : log.Of(name)) texts.push_back(call.Text(0));
    return texts;
}

}  // namespace

// The order of the requests is part of the contract checked here, not just their presence. The
// first twelve must be the class and group ids, type lists come after them, and the object flags
// come last of the three.
TEST_F(MissionModeTest, InitAsksClassesAndGroupsThenSidesThenFlagsAndExitReleasesInReverse) {
    StartHost(TestHostSettingsWithout({"OBJ"}));
    ASSERT_TRUE(obj.Register(*host));
    ASSERT_TRUE(ter.Register(*host));
    LoadMode();

    const std::vector<std::string> classesAndGroups = {
        "objGetClassId(\"Wingframe\")",         "objGetGroupId(\"AircraftGroup\")",
        "objGetClassId(\"Landfix\")",           "objGetClassId(\"Landmover\")",
        "objGetClassId(\"Seahull\")",           "objGetGroupId(\"LandfixGroup\")",
        "objGetClassId(\"AircraftFormation\")", "objGetGroupId(\"AircraftFormationGroup\")",
        "objGetClassId(\"GroundFormation\")",   "objGetGroupId(\"GroundFormationGroup\")",
        "objGetClassId(\"Dartbody\")",          "objGetGroupId(\"MissileGroup\")"};
    std::vector<std::string> described = obj.log.Described();
    // Guards the range of twelve taken below, which would run past the end of a shorter log.
    ASSERT_GE(described.size(), classesAndGroups.size());
    EXPECT_EQ(std::vector<std::string>(described.begin(), described.begin() + 12), classesAndGroups);
    EXPECT_GE(obj.log.IndexOf("objGetObjectTypeList"), 12);

    const std::vector<std::string> flags = {"FRIENDLY", "ENEMY", "NEUTRAL", "AIR", "GROUND", "MISSILE",
                                            "DETECTED", "IDENTIFIED", "AWAKE", "ASLEEP", "LEAD", "FORMATION",
                                            "NETOBJECT", "REMOTEOBJECT", "TARGETABLE", "PLAYERLAUNCHED",
                                            "PLAYERTARGET", "PLAYEROBJECT", "NOT_RENDERED"};
    EXPECT_EQ(_Requests(obj.log, "objGetObjectFlag"), flags);
    EXPECT_GT(obj.log.IndexOf("objGetObjectFlag"), obj.log.IndexOf("objGetObjectTypeList"));

    // Drops what was recorded during loading, so the trail holds the steps of Exit alone. Entries
    // that begin with a minus are releases.
    host->Registry().trail.clear();
    mode->Exit();
    std::vector<std::string> releases;
    for (const std::string& step : host->Registry().trail)
        if (step[0] == '-') releases.push_back(step);
    EXPECT_EQ(releases, (std::vector<std::string>{"-SND", "-TXT", "-MMG", "-TER", "-OBJ"}));
}

TEST_F(MissionModeTest, ExitLeavesNoMoreBlocksOfTheLibraryThanBeforeInit) {
    // Gives Init real tables to build, with formations, nations, squadrons and map icons, so that
    // a block forgotten by Exit would show in the count.
    WriteData("MissionControl.ini",
              "[MissionControl]\nFormationFile=Formations.ini\nNationList=Nations.ini\nMaxEventLog=20\n"
              "[Map]\nFriendlyIcon=Friend.tga\nEnemyIcon=Foe.tga\n");
    WriteData("Formations.ini", "[FormationType001]\nName=Pair\nLevel[01].Name=Flight\nLevel[01].Size=2\n"
                                "Level[01].Formation[01]=Line\n[Line]\nPosition[01].Offset=0,0,0\n"
                                "Position[02].Offset=10,0,0\n");
    WriteData("Nations.ini", "[Nation001]\nName=Northland\nAlignment=FRIENDLY\n[Nation002]\nName=Southland\n"
                             "Alignment=ENEMY\n");
    folder->Write("pilots/SquadronList.ini", "[Squadron001]\nName=First\nDisplayName=The First\n");
    StartHost();
    LoadMode();
    // Loading has already run Init once. This Exit brings the control down to its resting state,
    // and the count taken next is the mark that a full round of Init and Exit must return to.
    mode->Exit();
    long before = host->Memory().BlocksOf("MSN");
    EXPECT_EQ(mode->Init(), 1);
    EXPECT_EQ(msn->msnGetNationCount(), 2);
    EXPECT_EQ(msn->msnFindFormation("pair"), 0);
    // Shows that Init did allocate something. Without this the final comparison could pass with
    // nothing to release.
    EXPECT_GT(host->Memory().BlocksOf("MSN"), before);
    msn->msnNewMission(nullptr);
    mode->Exit();
    EXPECT_LE(host->Memory().BlocksOf("MSN"), before);
}

// Asks the slots of a control with no mission under way for their plain answers, including bad
// arguments such as a negative index, a null event and a null point.
TEST_F(MissionModeTest, SmallSlotsAnswerAsAnIdleMissionControl) {
    StartHost();
    LoadMode();
    EXPECT_EQ(msn->msnGetMissionStatus(0), 2);
    EXPECT_EQ(msn->msnGetMissionStatus(-1), 2);
    msn->msnSetMissionStatus(5, 1, 50);  // out of range: nothing
    EXPECT_TRUE(msn->msnStartMission());
    EXPECT_TRUE(msn->msnCanPause());
    EXPECT_TRUE(msn->msnCanCompressTime());
    EXPECT_TRUE(msn->msnCanChangeTime());
    EXPECT_FALSE(msn->msnCanSkipTime());
    EXPECT_FALSE(msn->msnIsNetworkMission());
    EXPECT_EQ(msn->msnGetPlayerObjectId(), -1);
    EXPECT_EQ(msn->msnSetMissionState(7), 7);
    EXPECT_EQ(msn->msnGetMissionState(), 7);
    // 12.5 has an exact float value, so the comparison needs no tolerance.
    EXPECT_EQ(msn->msnSetMissionTime(12.5f), 12.5f);
    EXPECT_EQ(msn->msnGetMissionTime(), 12.5f);
    EXPECT_EQ(msn->msnAddEvent(nullptr), -1);
    EXPECT_EQ(msn->msnRadioMessage(1, 2, 3, nullptr), 1);
    EXPECT_EQ(msn->msnGetTargetAtPoint(nullptr, 0), NO_TARGET);
    EXPECT_EQ(msn->msnGetLoadingScreenPath(), nullptr);

    // A mode without screens leaves every screen pointer null.
    MenuCodeInterface* screen = reinterpret_cast<MenuCodeInterface*>(&screen);
    for (auto init : {&MissionControlInterface::msnInitDebriefMenuCode, &MissionControlInterface::msnInitBriefingMenuCode,
                      &MissionControlInterface::msnInitRosterMenuCode,
                      &MissionControlInterface::msnInitPlanningMapMenuCode,
                      &MissionControlInterface::msnInitLoadoutMenuCode}) {
        // The slot must write null itself. The pointer is therefore set to something else before
        // each call, because the previous call has just cleared it.
        screen = reinterpret_cast<MenuCodeInterface*>(&screen);
        (msn->*init)(&screen);
        EXPECT_EQ(screen, nullptr);
    }
    // These are called though no screen was ever created, and they have to cope with that.
    msn->msnExitDebriefMenuCode();
    msn->msnExitLoadoutMenuCode();

    // The stored name is cut to 259 characters. The buffer of 400 has room for all 300, so the cut
    // comes from the control and not from the caller's size.
    std::string longName(300, 'M');
    msn->msnSetNextMenuName(longName.c_str());
    char name[400];
    msn->msnGetNextMenuName(name, sizeof name);
    EXPECT_EQ(std::strlen(name), 259u);
}

// The start at 23:30 plus an offset of 3600 seconds gives 00:30, which carries the date over the
// end of the month and of the year in one step.
TEST_F(MissionModeTest, MissionDateCarriesTheStartOffsetIntoTheNextDay) {
    StartHost();
    LoadMode();
    MissionRecord* record = nullptr;
    // The slot hands out the control's own record, so the changes made through the pointer below
    // are what the later calls see.
    msn->msnGetMission(&record);
    ASSERT_NE(record, nullptr);
    record->header.startTime.Set(23, 30, 0);
    record->header.startDate = CalendarDate(2030, 12, 31);
    mode->startOffset = 3600.0f;
    CalendarDate date;
    EXPECT_EQ(msn->msnGetMissionDate(&date), &date);
    EXPECT_EQ(date.year, 2031);
    EXPECT_EQ(date.month, 1);
    EXPECT_EQ(date.day, 1);

    // 1830.75 seconds are 30 minutes and 30.75 seconds, and from 23:30 that gives 00:00:30 with
    // the fraction dropped. The start offset does not enter here, or the hour would be 1. The
    // start time read afterwards is likewise the plain 23:30.
    msn->msnSetMissionTime(1830.75f);
    TimeOfDay now;
    msn->msnGetCurrentTime(&now);
    EXPECT_EQ(now.hour, 0);
    EXPECT_EQ(now.minute, 0);
    EXPECT_EQ(now.second, 30);
    TimeOfDay start;
    msn->msnGetStartTime(&start);
    EXPECT_EQ(start.hour, 23);
    EXPECT_EQ(start.minute, 30);
}

// After a new mission, -1 stands for nothing chosen in the type, flight and callsign fields, where
// 0 would be a valid index.
TEST_F(MissionModeTest, NewMissionMarksAGeneratedMissionAndClearsTheOldOne) {
    StartHost();
    LoadMode();
    MissionRecord* record = nullptr;
    msn->msnGetMission(&record);
    MissionResult* result = nullptr;
    msn->msnGetMissionResult(&result);
    // The result is a part of the mission record and not a separate object, so it lives exactly as
    // long as the record.
    EXPECT_EQ(result, &record->result);
    msn->msnNewMission(nullptr);
    EXPECT_EQ(record->generated, 1);
    EXPECT_EQ(record->adjustBaseWaypoint, 1);
    EXPECT_EQ(record->adjustStartPosition, 1);
    EXPECT_EQ(record->aircraftTypeIndex, -1);
    EXPECT_EQ(record->playerFacFlight, -1);
    EXPECT_EQ(record->sideFacFlight, -1);
    EXPECT_EQ(mode->callsignSet, -1);
    // The three checks together allow the ten values 0, 10, 20 up to 90. The remainder alone would
    // let a negative multiple of ten through.
    EXPECT_EQ(mode->randomValue % 10, 0);
    EXPECT_GE(mode->randomValue, 0);
    EXPECT_LE(mode->randomValue, 90);
    EXPECT_EQ(record->aircraftMissions.count, 0);
}
