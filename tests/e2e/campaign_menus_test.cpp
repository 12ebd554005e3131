// The host's campaign menus on a copy of the demo data: the menu library, the campaign library and
// the object-type libraries it needs loaded into the host, the menus run by mnuRunMenus on the
// headless display and driven as a player drives them: the mouse on the buttons, a list's entry
// chosen as the list item chooses it (the entry set, its change reported to the menu code).
// Last, simhost itself goes from the main menu into a new campaign, flies its first mission and
// comes back through the campaign's debriefing to its next mission.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/containers.h"
#include "host/host.h"
#include "host/plugins/menu_code_log.h"
#include "interfaces/cpe.h"
#include "interfaces/menu_items.h"
#include "interfaces/mission_records.h"
#include "interfaces/mnu.h"
#include "interfaces/msn.h"
#include "interfaces/ter.h"
#include "platform/win32/paths.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/host_menu_steps.h"
#include "tests/support/pinned_calendar.h"
#include "tests/support/run_simhost.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDemoData = fs::path(ENGINE_SOURCE_DIR) / "data";
// Far above what a run takes under the sanitizers; only a hang reaches it.
constexpr int kMenusFlightTimeLimitSeconds = 600;

bool CampaignMenusBuilt() {
    return HostLibrariesBuilt({"Campaign", "Panelworks", "NewCampaignMenuCode", "LoadCampaignMenuCode"});
}

// A new campaign of the demo's Northwind Wing, the rest of the set-up zero.
CampaignSetup NorthwindWingSetup() {
    CampaignSetup setup;
    std::memset(&setup, 0, sizeof setup);
    std::strcpy(setup.campaignName, "Kestrel Bay War");
    std::strcpy(setup.serviceName, "Northland");
    std::strcpy(setup.careerUnitName, "Northwind Wing");
    return setup;
}

class CampaignMenusTest : public testing::Test {
protected:
    // The same campaign every run: on the wall clock about one start in a few hundred drew a first
    // mission whose whole route lies within an icon's size on the map's first level.
    PinnedCalendar pinnedCalendar;

    void SetUp() override {
        if (!CampaignMenusBuilt()) GTEST_SKIP() << "the campaign or its menus are not built";
        folder = std::make_unique<TemporaryFolder>();
        fs::copy(kDemoData, folder->Path(), fs::copy_options::recursive);
    }
    // The host on the data copy (after the test changed it) with the libraries the campaign menus
    // need.
    void StartHost() {
        host = std::make_unique<Host>(TestHostSettings());
        // The terrain library and its list first: a campaign's theater selects its terrain there.
        terrain = LoadHostTerrain(*host);
        ASSERT_NE(terrain, nullptr);
        for (const char* library : {"Wingframe", "Landfix", "Dartbody"})
            ASSERT_NE(host->Objects().LoadObjectLibrary(library), -1) << library;
        ASSERT_NE(host->Modules().dllLoadModule("Panelworks"), 0);
        ASSERT_NE(host->Modules().dllLoadModule("Campaign"), 0);
        cpe = static_cast<CampaignEngineInterface*>(host->Registry().Find("CPE"));
        menus = static_cast<MenuManagerInterface*>(host->Registry().Find("MNU"));
        msn = static_cast<MissionControlInterface*>(host->Registry().Find("MSN"));
        ASSERT_NE(cpe, nullptr);
        ASSERT_NE(menus, nullptr);
        host->Register("MCL", static_cast<MenuCodeLogInterface*>(&log));
    }
    void TearDown() override {
        if (!host) return;
        host->Unregister("MCL");
        host->Modules().dllUnloadModule("Campaign");
        host->Modules().dllUnloadModule("Panelworks");
        if (terrain) terrain->terFreeTerrainList();
        terrain = nullptr;
        host.reset();
    }

    // The demo menus from startMenu; at each numbered displayed frame its step runs, and the run
    // ends after the last step's frame and a few more.
    int RunMenus(const char* startMenu, std::map<int, std::function<void()>> steps) {
        return RunMenusInSteps(*host, menus, "Menus\\Startup", startMenu, steps);
    }
    void MoveMouse(int x, int y) { MoveHostMouse(*host, x, y); }
    void Click() { ClickHostMouse(*host); }
    // The host started and a new campaign of the demo's Northwind Wing with its first mission.
    void StartNorthwindCampaign() {
        StartHost();
        if (HasFatalFailure()) return;
        cpe->cmpLoadCampaignList();
        CampaignSetup setup = NorthwindWingSetup();
        cpe->cmpStartNewCamapign(&setup);
        cpe->cmpCreateNextMission();
    }
    template <class T> T* Item(int number, MenuItemInterfaceId id) {
        void* part = nullptr;
        return menus->mnuQueryItemInterface(number, id, &part) ? static_cast<T*>(part) : nullptr;
    }
    // A list item's entry chosen as the player chooses it.
    void Choose(int item, int entry) {
        auto* list = Item<ListFieldInterface>(item, MENUIF_LIST);
        ASSERT_NE(list, nullptr) << item;
        list->SetSelection(entry);
        menus->mnuPostMessage(MNU_MSG_TO_MENU_CODE, item);
    }
    // Whether the display shows a label, or a text drawn into a surface, holding text.
    bool Shows(const std::string& text) {
        for (const auto& object : host->Display().Scene()) {
            if (object->kind == "text" && object->visible && object->text.find(text) != std::string::npos) return true;
            for (const std::string& drawn : object->drawn)
                if (drawn.find(text) != std::string::npos) return true;
        }
        return false;
    }
    // The head of a save through CPE.
    CampaignSetup SaveHeader(const char* name) {
        CampaignSetup setup;
        std::memset(&setup, 0, sizeof setup);
        cpe->cmpReadSaveHeader(name, &setup);
        return setup;
    }
    std::string PilotFile(const char* name) const { return folder->Path() + "/pilots/" + name; }

    std::unique_ptr<TemporaryFolder> folder;
    std::unique_ptr<Host> host;
    CampaignEngineInterface* cpe = nullptr;
    MenuManagerInterface* menus = nullptr;
    MissionControlInterface* msn = nullptr;
    TerrainInterface* terrain = nullptr;
    MenuEventLog log;
};

TEST_F(CampaignMenusTest, ANewCampaignStartsWithTheChosenServiceUnitDifficultyAndPace) {
    StartHost();
    ASSERT_FALSE(HasFatalFailure());
    bool sawUnit = false, sawBase = false, sawBasePlace = false;
    std::string unitChoices;
    RunMenus("NewCampaignMenu",
             {{3, [&] { Choose(5, 1); }},  // the second service
              {5, [&] {
                   auto* units = Item<ListFieldInterface>(6, MENUIF_LIST);
                   char unit[260] = "";
                   if (units && units->GetSelectedText(unit, sizeof unit)) unitChoices = unit;
                   sawUnit = Shows("In service from 1962-06-15") && Shows("Suncrest Group flies");
                   Item<ListFieldInterface>(7, MENUIF_LIST)->SetSelection(2);
                   Item<ListFieldInterface>(8, MENUIF_LIST)->SetSelection(0);
                   Item<EditFieldInterface>(9, MENUIF_EDIT)->SetText("Bay Two");
                   MoveMouse(555, 447);
               }},
              {7, [&] { Click(); }},
              {14, [&] {
                   sawBase = Shows("SUNCREST GROUP of SOUTHLAND AIR ARM: you fly");
                   // "... from Corvid" ends a drawn line, "Field, North Shore." starts the next.
                   sawBasePlace = Shows("Field, North Shore. ");
               }}});
    EXPECT_EQ(unitChoices, "Suncrest Group");
    EXPECT_TRUE(sawUnit) << "the unit's start date and description";
    EXPECT_TRUE(log.Has("Started"));
    // The base screen shows the campaign's start text for the chosen unit and service.
    EXPECT_TRUE(sawBase);
    EXPECT_TRUE(sawBasePlace) << "the unit's base by its name and the theater's region for it";
    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);
    ASSERT_NE(mission, nullptr);
    EXPECT_GT(mission->aircraftMissions.count, 0);
    CampaignStatus* status = nullptr;
    cpe->cmpGetCampaignStatus(&status);
    EXPECT_STREQ(status->nextScreen, "BaseScreen");
    // The setup the menus handed over, as the campaign keeps it at the head of its saves.
    cpe->cmpSaveCampaign("Check");
    CampaignSetup setup = SaveHeader("Check");
    EXPECT_STREQ(setup.campaignName, "Kestrel Bay War");
    EXPECT_STREQ(setup.serviceName, "Southland");
    EXPECT_STREQ(setup.careerUnitName, "Suncrest Group");
    EXPECT_EQ(setup.difficulty, 2);
    EXPECT_EQ(setup.pace, 0);
    EXPECT_EQ(setup.missionCount, 1);
}

TEST_F(CampaignMenusTest, ASavedCampaignIsListedAndLoadedAndADamagedOneIsRefusedByName) {
    StartHost();
    ASSERT_FALSE(HasFatalFailure());
    // A campaign of the Northwind Wing, saved as Kept; a copy cut short in its head, one whose head
    // is whole but whose end is cut off, and a file that is no save at all.
    cpe->cmpLoadCampaignList();
    CampaignSetup setup = NorthwindWingSetup();
    setup.difficulty = setup.pace = 1;
    cpe->cmpStartNewCamapign(&setup);
    cpe->cmpSaveCampaign("Kept");
    std::string kept;
    {
        std::ifstream in(PilotFile("Kept.SAV"), std::ios::binary);
        kept.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(kept.size(), 1332u);
    std::ofstream(PilotFile("Cut.SAV"), std::ios::binary) << kept.substr(0, 1000);
    std::ofstream(PilotFile("Short.SAV"), std::ios::binary) << kept.substr(0, kept.size() - 20);
    std::ofstream(PilotFile("Notes.SAV"), std::ios::binary) << std::string(8000, 'x');
    // A file whose head is whole but whose campaign is not in the campaigns folder.
    std::string stranger = kept;
    stranger.replace(260, 15, "Lost Coast War\0", 15);
    std::ofstream(PilotFile("Stranger.SAV"), std::ios::binary) << stranger;

    std::vector<std::pair<std::string, std::string>> rows;
    std::vector<std::tuple<int, std::string, bool>> refusals;
    auto table = [&] { return Item<TextListInterface>(4, MENUIF_TEXTLIST); };
    auto chooseAndLoad = [&](int row) {
        table()->SetSelectedRow(row);
        MoveMouse(555, 447);
    };
    std::map<int, std::function<void()>> steps = {
        {3, [&] {
             for (int row = 0; row < 5; ++row) {
                 table()->SetSelectedRow(row);
                 char name[260] = "", campaign[260] = "";
                 table()->GetSelectedCellText(0, name, sizeof name);
                 table()->GetSelectedCellText(1, campaign, sizeof campaign);
                 rows.emplace_back(name, campaign);
             }
         }}};
    // Each damaged save in turn: chosen, Load clicked, and its name in the notice.
    const std::vector<std::pair<int, std::string>> damaged = {
        {0, "The save Cut.SAV cannot be read"},
        {2, "The save Notes.SAV cannot be read"},
        {3, "The save Short.SAV cannot be read"},
        {4, "The save Stranger.SAV belongs to a campaign that is not in the campaigns folder"}};
    int frame = 5;
    for (const auto& [row, notice] : damaged) {
        steps[frame] = [&, row = row] { chooseAndLoad(row); };
        steps[frame + 2] = [&] { Click(); };
        steps[frame + 5] = [&, row = row, notice = notice] { refusals.emplace_back(row, notice, Shows(notice)); };
        frame += 8;
    }
    steps[frame] = [&] { chooseAndLoad(1); };
    steps[frame + 2] = [&] { Click(); };
    RunMenus("LoadCampaignMenu", steps);

    const std::vector<std::pair<std::string, std::string>> expectedRows = {
        {"Cut", "(cannot be read)"}, {"Kept", "Kestrel Bay War"}, {"Notes", "(cannot be read)"},
        {"Short", "Kestrel Bay War"}, {"Stranger", "(cannot be read)"}};
    EXPECT_EQ(rows, expectedRows);
    ASSERT_EQ(refusals.size(), damaged.size());
    for (const auto& [row, notice, shown] : refusals) EXPECT_TRUE(shown) << notice;
    // Kept is loaded, and its next mission is ready for the base screen.
    EXPECT_TRUE(log.Has("Loaded"));
    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);
    ASSERT_NE(mission, nullptr);
    EXPECT_GT(mission->aircraftMissions.count, 0);
    cpe->cmpSaveCampaign("Check");
    EXPECT_STREQ(SaveHeader("Check").careerUnitName, "Northwind Wing");
}

// The award menu goes on to the menu the campaign named last (its continue item's own destination
// is the end of the campaign): here the base, which shows the campaign's text.
TEST_F(CampaignMenusTest, TheAwardMenuLeadsToTheMenuTheCampaignNamedLast) {
    StartHost();
    ASSERT_FALSE(HasFatalFailure());
    cpe->cmpLoadCampaignList();
    CampaignSetup setup = NorthwindWingSetup();
    cpe->cmpStartNewCamapign(&setup);
    msn->msnSetNextMenuName("BaseScreen");
    bool based = false;
    RunMenus("CampaignAwardMenu", {{3, [&] { MoveMouse(545, 447); }},
                                   {5, [&] { Click(); }},
                                   {12, [&] { based = Shows("Squadron base") && Shows("NORTHWIND WING of"); }}});
    EXPECT_TRUE(based);
}

// The new-campaign menu as a player meets it with mouse and keys: a click opens a list and a click
// on an entry chooses it, a click into the save's name lets him type it, Escape first closes what
// is open and then goes back; the unit's start date stands below its description, not over it.
TEST_F(CampaignMenusTest, APlayerChoosesWithTheMouseTypesTheSaveNameAndEscapeGoesBack) {
    StartHost();
    ASSERT_FALSE(HasFatalFailure());
    auto press = [&](HostControls::ActionKind kind, const char* text) {
        HostControls::Action action;
        action.kind = kind;
        action.control = text;
        HostControls::RunMenuAction(action, host->Input());
    };
    bool listOpened = false, stayedAfterEscape = false;
    std::string service, saveName;
    int descriptionY = -1, dateY = -1;
    RunMenus("NewCampaignMenu",
             {{3, [&] {
                   for (const auto& object : host->Display().Scene())
                       for (size_t i = 0; i < object->drawn.size(); ++i) {
                           if (object->drawn[i].find("Northwind Wing flies") == 0) descriptionY = object->drawnY[i];
                           if (object->drawn[i].find("In service from") == 0) dateY = object->drawnY[i];
                       }
                   MoveMouse(470, 121);  // the service list's arrow
               }},
              {4, [&] { Click(); }},
              {7, [&] {
                   listOpened = Shows("Southland");
                   press(HostControls::KEY, "ESCAPE");  // closes the list, stays in the menu
               }},
              {10, [&] {
                   stayedAfterEscape = !log.Has("Click");
                   Click();  // the mouse still on the arrow: open again
               }},
              {13, [&] { MoveMouse(230, 155); }},  // the second entry of the open list
              {14, [&] { Click(); }},
              {18, [&] {
                   char text[260] = "";
                   if (Item<ListFieldInterface>(5, MENUIF_LIST)->GetSelectedText(text, sizeof text)) service = text;
                   MoveMouse(300, 281);  // the save's name
               }},
              {19, [&] { Click(); }},
              {22, [&] {
                   press(HostControls::KEY, "END");
                   for (int i = 0; i < 8; ++i) press(HostControls::KEY, "BACKSPACE");
                   press(HostControls::TYPE, "Bay Three");
                   press(HostControls::ENTER, "");
               }},
              {26, [&] {
                   char text[260] = "";
                   Item<EditFieldInterface>(9, MENUIF_EDIT)->GetText(text, sizeof text);
                   saveName = text;
                   press(HostControls::KEY, "ESCAPE");
               }}});
    EXPECT_GT(descriptionY, -1);
    EXPECT_GT(dateY, descriptionY) << "the start date is drawn below the unit's description";
    EXPECT_TRUE(listOpened);
    EXPECT_TRUE(stayedAfterEscape);
    EXPECT_EQ(service, "Southland");
    EXPECT_EQ(saveName, "Bay Three");
    // Escape with nothing open is the menu's way back, item 1.
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.back().first, "ExitMenuCode");
    bool backClicked = false;
    for (const auto& [event, value] : log.events) backClicked |= event == "Click" && value == 1;
    EXPECT_TRUE(backClicked);
    EXPECT_FALSE(log.Has("Started"));
}

// The campaign's screens show its own mission: the briefing is the mission's (not the demo
// hangar's pop-up, whose sections the menu files once shared by name), the base names the mission
// waiting there, and the roster is laid out in its columns.
TEST_F(CampaignMenusTest, TheCampaignsBriefingAndBaseShowItsMission) {
    StartNorthwindCampaign();
    ASSERT_FALSE(HasFatalFailure());
    bool briefed = false, hangarText = true, nextMission = false;
    RunMenus("CampaignBriefingMenu", {{4, [&] {
                                           briefed = Shows("SITUATION");
                                           hangarText = Shows("Two Larkspurs");
                                       }}});
    RunMenus("BaseScreen", {{4, [&] { nextMission = Shows("Your next mission: "); }}});
    // The roster's columns stand where its menu file's [RosterText] puts them: a pilot's status
    // is not written over his name at the left edge.
    int statusX = -1;
    RunMenus("CampaignRosterMenu", {{4, [&] {
                                         for (const auto& object : host->Display().Scene())
                                             for (size_t i = 0; i < object->drawn.size(); ++i)
                                                 if (object->drawn[i] == "Ready") statusX = object->drawnX[i];
                                     }}});
    EXPECT_TRUE(briefed);
    EXPECT_FALSE(hangarText);
    EXPECT_TRUE(nextMission);
    EXPECT_GT(statusX, 100);
}

// A turn whose save cannot be written (here its file's name is taken by a folder, as a full disk
// would refuse it) is said on the base's notice line, naming the save; the turn goes on.
TEST_F(CampaignMenusTest, TheBaseSaysATurnWhoseSaveCouldNotBeWritten) {
    StartNorthwindCampaign();
    ASSERT_FALSE(HasFatalFailure());
    fs::create_directories(PilotFile("Blocked.SAV"));
    cpe->cmpSetSaveName("Blocked");
    CampaignResult* result = nullptr;
    cpe->cmpGetCampaignResult(&result);
    cpe->cmpUpdateCampaign();
    cpe->cmpCreateNextMission();
    bool notice = false, nextMission = false;
    RunMenus("BaseScreen", {{4, [&] {
                                 notice = Shows("Not saved: Campaign save Blocked.SAV could not be written; the save "
                                                "stored before is kept");
                                 nextMission = Shows("Your next mission: ");
                             }}});
    EXPECT_TRUE(notice);
    EXPECT_TRUE(nextMission);
    EXPECT_TRUE(fs::is_directory(PilotFile("Blocked.SAV")));

    // Once a turn saves again, the base says nothing of it.
    cpe->cmpSetSaveName("Open");
    cpe->cmpGetCampaignResult(&result);
    cpe->cmpUpdateCampaign();
    cpe->cmpCreateNextMission();
    bool noticeAgain = true;
    RunMenus("BaseScreen", {{4, [&] { noticeAgain = Shows("Not saved: "); }}});
    EXPECT_FALSE(noticeAgain);
    EXPECT_TRUE(fs::exists(PilotFile("Open.SAV")));
}

// The base has the mission control build the mission's summary, which the briefing shows under its
// mission heading; the planning map lays its icons and the route over the map, both see-through
// round their shapes.
TEST_F(CampaignMenusTest, TheBriefingShowsTheMissionsSummaryAndTheMapItsIconsAndRoute) {
    StartNorthwindCampaign();
    ASSERT_FALSE(HasFatalFailure());
    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);
    ASSERT_NE(mission, nullptr);
    RunMenus("BaseScreen", {{4, [] {}}});
    const std::string summary = mission->summary;
    ASSERT_FALSE(summary.empty());
    // A flight the summary names is named for what it is: the sentence that names an enemy flight
    // says it is the enemy's, not a flight of ours to clear the way for.
    AircraftMission* own = mission->aircraftMissions.Get(mission->playerMission);
    ASSERT_NE(own, nullptr);
    AircraftMission* objective = mission->aircraftMissions.Get(own->objective);
    const size_t named = objective ? summary.find(std::string(objective->name) + " flight") : std::string::npos;
    if (named != std::string::npos && objective->alignment != own->alignment) {
        const size_t from = summary.rfind(". ", named);
        const std::string sentence = summary.substr(from == std::string::npos ? 0 : from, named - (from == std::string::npos ? 0 : from));
        EXPECT_NE(sentence.find("nemy"), std::string::npos) << summary;
    }
    bool summaryShown = false;
    RunMenus("CampaignBriefingMenu", {{4, [&] { summaryShown = Shows(summary.substr(0, 20)); }}});
    EXPECT_TRUE(summaryShown) << summary;
    int icons = 0, routes = 0;
    RunMenus("CampaignMapMenu", {{4, [&] {
                                      for (const auto& object : host->Display().Scene()) {
                                          if (object->kind != "surface" || !object->visible) continue;
                                          // The icons are at most 24 pixels square; the route spans more.
                                          const bool route = object->width > 24 || object->height > 24;
                                          if (object->keyed && object->colorKey == 0x00FF00FFu) ++(route ? routes : icons);
                                      }
                                  }}});
    EXPECT_GE(icons, 3);
    EXPECT_EQ(routes, 1);
}

// What the new-campaign menu says, and that it starts nothing, when the data give it nothing to
// start (no campaign at all, a service without a career unit) or the save's name would be a path.
TEST_F(CampaignMenusTest, NewCampaignMenuNamesWhatIsWrongAndStartsNothing) {
    struct Case {
        const char* what;
        const char* notice;
        const char* saveName;  // typed into the save's name, or null
    };
    const Case cases[] = {
        {"no campaign", "No campaign was found in the campaigns folder.", nullptr},
        {"no unit", "The service Northland has no career unit to join.", nullptr},
        {"save name", "\"..\\Escape\" cannot name a save: use letters, digits, spaces, _ and - only.", "..\\Escape"},
    };
    const fs::path campaigns = fs::path(folder->Path()) / "campaigns";
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        if (std::string(test.what) == "no campaign") {
            fs::remove_all(campaigns / "BayWar");
        } else if (std::string(test.what) == "no unit") {
            fs::path main = campaigns / "BayWar" / "BayWar.ini";
            std::stringstream text;
            text << std::ifstream(main).rdbuf();
            std::string ini = text.str();
            ini.replace(ini.find("[NorthlandUnit001]"), 18, "[NorthlandGone001]");
            std::ofstream(main) << ini;
        }
        log.events.clear();
        StartHost();
        ASSERT_FALSE(HasFatalFailure());
        bool shown = false;
        RunMenus("NewCampaignMenu", {{3, [&] {
                                          if (test.saveName) Item<EditFieldInterface>(9, MENUIF_EDIT)->SetText(test.saveName);
                                          MoveMouse(555, 447);
                                      }},
                                     {5, [&] { Click(); }},
                                     {9, [&] { shown = Shows(test.notice); }}});
        EXPECT_TRUE(shown) << test.notice;
        EXPECT_FALSE(log.Has("Started"));
        TearDown();
        fs::remove_all(campaigns);
        fs::copy(kDemoData / "campaigns", campaigns, fs::copy_options::recursive);
    }
}

TEST(CampaignMenusSimhost, TheMainMenuStartsACampaignFliesItsFirstMissionAndTheDebriefingLeadsToTheNext) {
    if (!CampaignMenusBuilt()) GTEST_SKIP() << "the campaign or its menus are not built";
    TemporaryFolder folder;
    fs::path root = fs::path(folder.Path()) / "data";
    fs::copy(kDemoData, root, fs::copy_options::recursive);
    std::ofstream(root / "Options.ini", std::ios::app) << "\n[MiscOptions]\nForceAIPilot=1\n";
    SimhostRun run = RunSimhostWithin(kMenusFlightTimeLimitSeconds, "D3D8_BACKEND=discard",
                                      "--data '" + root.string() +
                                          "' --mode Campaign --menus 'Menus\\Startup' --input 'Menus\\CampaignInput.txt'"
                                          " --flight Flight Flight.ini --frames 300 --fixed-clock");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:", "still loaded"})
        EXPECT_EQ(run.output.find(report), std::string::npos) << run.output;
    const char* inOrder[] = {"menu code 1: Started 11",  "menus ended: 0", "mission from the menus: ",
                             " for Stormwing over Kestrel, 1962-", "(the player's)", "player at frame ",
                             "menu code 1: Flights ",   "menu code 1: Exit 2", "menus ended: 1"};
    size_t at = 0;
    for (const char* line : inOrder) {
        size_t found = run.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << run.output;
        at = found + 1;
    }
    // The debriefing's continue ran the campaign's turn, which saved it under the menus' name.
    EXPECT_TRUE(fs::exists(root / "pilots" / "Campaign.SAV")) << run.output;
    // The time flown as the debriefing counts it: the 300 frames of the flight, not the mission's
    // clock, which starts at the planned time of the flight's start point.
    EXPECT_NE(run.output.find("time flown 0:00:05\n"), std::string::npos) << run.output;
}

}  // namespace
