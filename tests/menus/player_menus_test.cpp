// The player's menus on a copy of the demo data: the menu library, the terrain library and the
// aircraft library loaded into the host, the demo menus run from the main menu on the headless
// display and driven as a player drives them (the mouse on the buttons, a list's entry chosen as
// the list item chooses it, names typed into the fields). Last, simhost itself goes from the main
// menu into instant action, flies it, flies again from the mode's debriefing and quits.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ini_file.h"
#include "host/host.h"
#include "host/plugins/menu_code_log.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/menu_items.h"
#include "interfaces/mmg.h"
#include "interfaces/mission_records.h"
#include "interfaces/mnu.h"
#include "interfaces/msn.h"
#include "interfaces/net.h"
#include "interfaces/obj.h"
#include "interfaces/object_type.h"
#include "interfaces/opt.h"
#include "interfaces/ter.h"
#include "platform/win32/calendar.h"
#include "platform/win32/paths.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/fake_registration.h"
#include "tests/support/host_menu_steps.h"
#include "tests/support/run_simhost.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPlayerMenusData = fs::path(ENGINE_SOURCE_DIR) / "data";

bool PlayerMenusBuilt() {
    return HostLibrariesBuilt({"Panelworks", "Earthworks", "Wingframe", "OptionsMenuCode", "PilotMenuCode", "DemoMenuCode"});
}

// An option of the data copy's options file, as it is on disk.
std::string StoredOption(const char* section, const char* key) {
    IniFileClass options("Options.ini", 0, 0, 0);
    char value[260] = "";
    options.GetString(section, key, "", value, sizeof value, 0);
    return value;
}

class PlayerMenusTest : public testing::Test {
public:
    void SetUp() override {
        if (!PlayerMenusBuilt()) GTEST_SKIP() << "the menus, the terrain or the aircraft library is not built";
        folder = std::make_unique<TemporaryFolder>();
        fs::copy(kPlayerMenusData, folder->Path(), fs::copy_options::recursive);
        host = std::make_unique<Host>(TestHostSettings());
        terrain = LoadHostTerrain(*host);
        ASSERT_NE(terrain, nullptr);
        ASSERT_NE(host->Objects().LoadObjectLibrary("Wingframe"), -1);
        ASSERT_NE(host->Modules().dllLoadModule("Panelworks"), 0);
        menus = static_cast<MenuManagerInterface*>(host->Registry().Find("MNU"));
        ASSERT_NE(menus, nullptr);
        host->Register("MCL", static_cast<MenuCodeLogInterface*>(&log));
    }
    void TearDown() override {
        if (!host) return;
        host->Unregister("MCL");
        host->Modules().dllUnloadModule("Panelworks");
        if (terrain) terrain->terFreeTerrainList();
        host.reset();
    }
    // The demo menus from the main menu; at each numbered displayed frame its step runs, and the
    // run ends a few frames after the last step.
    // With endAfterSteps false the menus end themselves (a guard ends them after two minutes, so
    // a fault shows as a failure, not a hang).
    int RunMenus(std::map<int, std::function<void()>> steps, bool endAfterSteps = true) {
        return RunMenusInSteps(*host, menus, "Menus\\Startup", "", steps, endAfterSteps, std::chrono::minutes(2));
    }
    // The mouse onto a button whose text starts at (x, y); a click some frames later presses it.
    void MoveTo(int x, int y) { MoveHostMouse(*host, x + 12, y + 10); }
    void Click() { ClickHostMouse(*host); }
    void PressKey(const char* key) {
        HostControls::Action press;
        press.kind = HostControls::KEY;
        press.control = key;
        HostControls::RunMenuAction(press, host->Input());
    }
    template <class T> T* Item(int number, MenuItemInterfaceId id) {
        void* part = nullptr;
        return menus->mnuQueryItemInterface(number, id, &part) ? static_cast<T*>(part) : nullptr;
    }
    // The entry of a list shown as text chosen, as the player chooses it.
    void Choose(int item, const char* text) {
        auto* list = Item<ListFieldInterface>(item, MENUIF_LIST);
        ASSERT_NE(list, nullptr) << item;
        int entry = list->FindString(text, 0, 0);
        ASSERT_GE(entry, 0) << text;
        list->SetSelection(entry);
    }
    std::vector<std::string> Entries(int item) {
        std::vector<std::string> out;
        auto* list = Item<ListFieldInterface>(item, MENUIF_LIST);
        if (!list) return out;
        int chosen = list->GetSelection();
        for (int i = 0; i < list->GetCount(); ++i) {
            char text[260] = "";
            list->SetSelection(i);
            list->GetSelectedText(text, sizeof text);
            out.emplace_back(text);
        }
        list->SetSelection(chosen);
        return out;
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
    std::string Selected(int item) {
        char text[260] = "";
        if (auto* list = Item<ListFieldInterface>(item, MENUIF_LIST)) list->GetSelectedText(text, sizeof text);
        return text;
    }
    void Type(int item, const char* text) {
        if (auto* field = Item<EditFieldInterface>(item, MENUIF_EDIT)) field->SetText(text);
    }

    std::unique_ptr<TemporaryFolder> folder;
    std::unique_ptr<Host> host;
    MenuManagerInterface* menus = nullptr;
    TerrainInterface* terrain = nullptr;
    MenuEventLog log;
};

// The options menu shows what the options hold; Accept stores the changed lists, Back and Escape
// leave the file as it was.
TEST_F(PlayerMenusTest, TheOptionsMenuStoresItsListsOnAcceptOnly) {
    struct Case {
        const char* leaveBy;
        int mouseX;  // where the mouse waits (Escape: over Accept)
        std::function<void(PlayerMenusTest&)> leave;
        const char* shadow;
        const char* aiPilot;
    };
    const Case cases[] = {
        {"Accept", 550, [](PlayerMenusTest& t) { t.Click(); }, "0", "0"},
        {"Back", 20, [](PlayerMenusTest& t) { t.Click(); }, "1", "1"},
        {"Escape", 550, [](PlayerMenusTest& t) { t.PressKey("ESCAPE"); }, "1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaveBy);
        fs::copy_file(kPlayerMenusData / "Options.ini", "Options.ini", fs::copy_options::overwrite_existing);
        static_cast<OptionsInterface*>(host->Registry().Find("OPT"))->optReloadOptions();
        std::string shownShadow, shownFlightModel;
        std::vector<std::string> detail, flightModels;
        RunMenus({{3, [&] { MoveTo(400, 345); }},
                  {6, [&] { Click(); }},
                  {12, [&] {
                       shownShadow = Selected(5);
                       detail = Entries(4);
                       shownFlightModel = Selected(17);
                       flightModels = Entries(17);
                       Choose(5, "Off");
                       Choose(9, "No");
                       MoveTo(c.mouseX, 440);
                   }},
                  {16, [&] { c.leave(*this); }}});
        EXPECT_EQ(shownShadow, "On");
        EXPECT_EQ(detail, (std::vector<std::string>{"Low", "Medium", "High"}));
        // The demo flies the full flight model; the simpler ones stay a choice.
        EXPECT_EQ(shownFlightModel, "Full");
        EXPECT_EQ(flightModels, (std::vector<std::string>{"Simplified", "Simple forces", "Full"}));
        EXPECT_EQ(StoredOption("GraphicsOptions", "Shadow"), c.shadow);
        EXPECT_EQ(StoredOption("MiscOptions", "ForceAIPilot"), c.aiPilot);
        // What the menu did not change stays as it was.
        EXPECT_EQ(StoredOption("GraphicsOptions", "ObjectDetail"), "2");
        EXPECT_EQ(StoredOption("GameplayOptions", "FlightModel"), "2");
    }
    EXPECT_EQ(log.Value("Bound"), 8);
}

// The instant-action menu lists the aircraft types and theaters of the data; Fly stores the choice
// in the instant-action options and ends the menus to fly.
TEST_F(PlayerMenusTest, InstantActionStoresTheChosenAircraftAndTimeAndEndsTheMenusToFly) {
    std::vector<std::string> aircraft, theaters;
    int result = RunMenus({{3, [&] { MoveTo(400, 255); }},
                           {6, [&] { Click(); }},
                           {12, [&] {
                                aircraft = Entries(4);
                                theaters = Entries(5);
                                Choose(4, "Larkspur");
                                Choose(6, "Dusk");
                                MoveTo(580, 440);
                            }},
                           {16, [&] { Click(); }}});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(aircraft, (std::vector<std::string>{"Larkspur", "Stormwing"}));
    EXPECT_EQ(theaters, (std::vector<std::string>{"Kestrel"})) << "as the options spell it";
    EXPECT_EQ(log.Value("Fly"), 0);
    EXPECT_EQ(StoredOption("Quickfray", "AircraftType"), "Larkspur");
    EXPECT_EQ(StoredOption("Quickfray", "StartTime"), "18:30");
    EXPECT_EQ(StoredOption("Quickfray", "MissionMap"), "Kestrel");
}

// A pilot made in the pilot menu: a fresh pilot file with the names, its section in the pilot list
// as the current pilot; a second pilot of the same name gets a file and a display name of its own;
// a name that could be a path is refused.
TEST_F(PlayerMenusTest, ThePilotMenuCreatesPilotsWithFilesOfTheirOwnAndRefusesBadNames) {
    std::vector<std::string> before;
    std::string shownAfterCreate;
    RunMenus({{3, [&] { MoveTo(400, 300); }},
              {6, [&] { Click(); }},
              {12, [&] {
                   before = Entries(4);
                   Type(5, "Mira");
                   Type(6, "Tallow");
                   MoveTo(200, 330);
               }},
              {16, [&] { Click(); }},
              {20, [&] {
                   shownAfterCreate = Selected(4);
                   Click();
               }},
              {24, [&] {
                   Type(6, "..\\Tallow");
                   Click();
               }},
              {28, [&] { MoveTo(560, 440); }},
              {32, [&] { Click(); }}});
    EXPECT_EQ(before, std::vector<std::string>{"Ada Vance"});
    EXPECT_EQ(shownAfterCreate, "Mira Tallow");
    IniFileClass list("pilots/Pilots.ini", 0, 0, 0);
    EXPECT_EQ(list.CountSections("Pilot%03d"), 3);
    EXPECT_EQ(list.GetInt("CurrentPilot", "PilotID", 0), 3);
    struct Expected {
        const char* section;
        const char* file;
        const char* shown;
    };
    for (const Expected& e : {Expected{"Pilot002", "MiraTallow", "Mira Tallow"},
                              Expected{"Pilot003", "MiraTallow2", "Mira Tallow(2)"}}) {
        char file[260] = "", shown[260] = "";
        list.GetString(e.section, "Filename", "", file, sizeof file, 0);
        list.GetString(e.section, "DisplayName", "", shown, sizeof shown, 0);
        EXPECT_STREQ(file, e.file);
        EXPECT_STREQ(shown, e.shown);
        std::string record = TemporaryFolder::Read(std::string("pilots/") + e.file + ".plt");
        ASSERT_EQ(record.size(), 23812u) << e.file;
        EXPECT_STREQ(record.c_str() + 204, "Tallow");
        EXPECT_STREQ(record.c_str() + 268, "Mira");
        EXPECT_EQ(record.find_first_not_of('\0', 204 + 6), 268u) << "nothing between the names";
        EXPECT_EQ(record.find_first_not_of('\0', 268 + 4), std::string::npos) << "nothing after them";
    }
    EXPECT_EQ(log.Value("PilotCreated"), 2);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator("pilots")) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Demo.plt", "MiraTallow.plt", "MiraTallow2.plt", "Pilots.BAK",
                                               "Pilots.ini", "SquadronList.ini"}));
}

// A player types each name into its field and goes straight on with one click each: the click on
// the next field takes his typing, the click on Create creates the pilot. The click that ends an
// edit is never lost.
TEST_F(PlayerMenusTest, TheClickThatEndsTypingInAFieldAlsoPressesWhatItClicks) {
    auto press = [&](HostControls::ActionKind kind, const char* text) {
        HostControls::Action action;
        action.kind = kind;
        action.control = text;
        HostControls::RunMenuAction(action, host->Input());
    };
    std::string first, last, shown;
    RunMenus({{3, [&] { MoveTo(400, 300); }},
              {6, [&] { Click(); }},
              {10, [&] { MoveHostMouse(*host, 260, 260); }},  // the first name's field
              {12, [&] { Click(); }},
              {15, [&] { press(HostControls::TYPE, "Tess"); }},
              {17, [&] { MoveHostMouse(*host, 260, 300); }},  // the last name's field
              {19, [&] { Click(); }},
              {22, [&] { press(HostControls::TYPE, "Newman"); }},
              {24, [&] { MoveTo(200, 330); }},  // Create
              {27, [&] { Click(); }},
              {32, [&] {
                   char text[260] = "";
                   if (auto* field = Item<EditFieldInterface>(5, MENUIF_EDIT)) field->GetText(text, sizeof text);
                   first = text;
                   text[0] = 0;
                   if (auto* field = Item<EditFieldInterface>(6, MENUIF_EDIT)) field->GetText(text, sizeof text);
                   last = text;
                   shown = Selected(4);
               }}});
    EXPECT_EQ(first, "Tess");
    EXPECT_EQ(last, "Newman");
    EXPECT_EQ(log.Value("PilotCreated"), 2) << "one click on Create creates the pilot";
    EXPECT_EQ(shown, "Tess Newman");
    EXPECT_TRUE(fs::exists("pilots/TessNewman.plt"));
}

// The network games know the player by the current pilot's name: after a new pilot is created and
// kept, the network menu's name is his, not the demo pilot's.
TEST_F(PlayerMenusTest, TheNetworkMenuNamesTheCurrentPilot) {
    if (!HostLibrariesBuilt({"NetworkMenuCode"})) GTEST_SKIP() << "the network menu is not built";
    std::string name;
    RunMenus({{3, [&] { MoveTo(400, 300); }},
              {6, [&] { Click(); }},
              {12, [&] {
                   Type(5, "Tess");
                   Type(6, "Newman");
                   MoveTo(200, 330);
               }},
              {16, [&] { Click(); }},
              {20, [&] { MoveTo(560, 440); }},  // Done
              {24, [&] { Click(); }},
              {30, [&] { MoveTo(400, 390); }},  // Network game
              {34, [&] { Click(); }},
              {40, [&] {
                   char text[260] = "";
                   if (auto* field = Item<EditFieldInterface>(4, MENUIF_EDIT)) field->GetText(text, sizeof text);
                   name = text;
               }}});
    EXPECT_EQ(log.Value("PilotCreated"), 2);
    EXPECT_EQ(name, "Tess Newman");
    EXPECT_EQ(StoredOption("MultiplayerOptions", "PlayerName"), "Tess Newman");
}

// A pilot list that cannot be stored (here a folder stands where the list's file belongs) makes no
// pilot: the menu says the pilot was not written and leaves no pilot file behind.
TEST_F(PlayerMenusTest, APilotTheListCannotStoreIsNotCreated) {
    fs::remove("pilots/Pilots.ini");
    fs::create_directory("pilots/Pilots.ini");
    RunMenus({{3, [&] { MoveTo(400, 300); }},
              {6, [&] { Click(); }},
              {12, [&] {
                   Type(5, "Mira");
                   Type(6, "Tallow");
                   MoveTo(200, 330);
               }},
              {16, [&] { Click(); }}});
    EXPECT_FALSE(log.Has("PilotCreated"));
    EXPECT_FALSE(fs::exists("pilots/MiraTallow.plt"));
    EXPECT_TRUE(fs::is_directory("pilots/Pilots.ini"));
}

// Done makes the pilot chosen in the list the current one; Back leaves the current pilot alone.
TEST_F(PlayerMenusTest, DoneMakesTheChosenPilotCurrent) {
    // A second pilot, entered as the pilot manager lends the list.
    auto* folders = static_cast<FolderManagerInterface*>(host->Registry().Find("MMG"));
    ASSERT_NE(folders, nullptr);
    IniFileClass* lent = nullptr;
    folders->mmgLockPilotList(&lent);
    ASSERT_NE(lent, nullptr);
    lent->SetString("Pilot002", "Filename", "Demo");
    lent->SetString("Pilot002", "DisplayName", "Rook Harlan");
    lent->Save();
    folders->mmgUnlockPilotList(lent);
    for (auto [x, expected] : {std::pair{20, 1}, std::pair{560, 2}}) {
        RunMenus({{3, [&] { MoveTo(400, 300); }},
                  {6, [&] { Click(); }},
                  {12, [&, x = x] {
                       Choose(4, "Rook Harlan");
                       MoveTo(x, 440);
                   }},
                  {16, [&] { Click(); }}});
        IniFileClass list("pilots/Pilots.ini", 0, 0, 0);
        EXPECT_EQ(list.GetInt("CurrentPilot", "PilotID", 0), expected) << x;
    }
}

// The single-mission set-up: the choice stored for the next visit, the mission generated by the
// single-mission mode from it, and the mission's menu entered.
TEST_F(PlayerMenusTest, TheSingleMissionSetUpGeneratesTheChosenMissionAndEntersTheMissionsMenu) {
    for (const char* library : {"Solosortie", "SortieMenuCode"})
        if (!fs::exists(fs::path(ENGINE_LIB_DIR) / (std::string(library) + ".so")))
            GTEST_SKIP() << library << " is not built";
    ASSERT_NE(host->Modules().dllLoadModule("Solosortie"), 0);
    auto* msn = static_cast<MissionControlInterface*>(host->Registry().Find("MSN"));
    ASSERT_NE(msn, nullptr);
    std::vector<std::string> types;
    bool missionMenuShown = false;
    RunMenus({{3, [&] { MoveTo(400, 210); }},
              {6, [&] { Click(); }},
              {12, [&] {
                   types = Entries(6);
                   // The jet: in its first year (the set-up's) Southland has a fighter for the
                   // patrol to meet; the propeller fighter's first year has no enemy fighter, and
                   // its patrol is flown as a reconnaissance.
                   Choose(4, "Stormwing");
                   Choose(6, "Combat air patrol");
                   Choose(8, "Clear");
                   MoveTo(530, 440);
               }},
              {16, [&] { Click(); }},
              {24, [&] {
                   // The mission's menu: its title item reads "Your mission".
                   auto* title = Item<StaticTextInterface>(1, MENUIF_TEXT);
                   missionMenuShown = title != nullptr && Item<ListFieldInterface>(4, MENUIF_LIST) == nullptr;
               }}});
    EXPECT_EQ(types.size(), 10u);
    EXPECT_EQ(log.Value("Generated"), 1) << "a combat air patrol";
    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);
    ASSERT_NE(mission, nullptr);
    EXPECT_GT(mission->aircraftMissions.count, 0);
    EXPECT_EQ(mission->header.missionType, 1);
    // What the briefing names: the mission paragraph built from its template, and the squadron
    // of the player's paint scheme (the jet's first scheme is Northwind's, the first).
    const std::string summary = mission->summary;
    EXPECT_TRUE(summary.rfind("Fly a combat air patrol", 0) == 0 || summary.rfind("Hold the air over", 0) == 0)
        << summary;
    AircraftMission* player = mission->aircraftMissions.Get(mission->playerMission);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->squadron, 1);
    EXPECT_TRUE(missionMenuShown);
    EXPECT_EQ(StoredOption("MissionSetup", "AircraftType"), "Stormwing");
    EXPECT_EQ(StoredOption("MissionSetup", "MissionType"), "1");
    EXPECT_EQ(StoredOption("MissionSetup", "WeatherChoice"), "1");
    host->Modules().dllUnloadModule("Solosortie");
}

// The generated missions whose paragraph names another flight name it for what it is: an enemy
// flight in a sentence that says it is the enemy's. The set-up also chooses where the flight
// starts (on the runway here), kept in the options every mission reads. A mission's paragraph is
// drawn at random (a late raid is a scramble that names no flight), so the calendar is pinned and
// each type is generated until its paragraph names the flight it is sent against.
TEST_F(PlayerMenusTest, AMissionsParagraphNamesAnEnemyFlightAsTheEnemys) {
    for (const char* library : {"Solosortie", "SortieMenuCode"})
        if (!fs::exists(fs::path(ENGINE_LIB_DIR) / (std::string(library) + ".so")))
            GTEST_SKIP() << library << " is not built";
    ASSERT_NE(host->Modules().dllLoadModule("Solosortie"), 0);
    auto* msn = static_cast<MissionControlInterface*>(host->Registry().Find("MSN"));
    ASSERT_NE(msn, nullptr);
    struct CalendarPin {
        const char* was = std::getenv(win32::kCalendarTimeVariable);
        std::string kept = was ? was : "";
        ~CalendarPin() {
            if (was) setenv(win32::kCalendarTimeVariable, kept.c_str(), 1);
            else unsetenv(win32::kCalendarTimeVariable);
        }
    } pin;
    for (const char* type : {"Fighter sweep", "Combat air patrol", "Intercept"}) {
        SCOPED_TRACE(type);
        bool named = false;
        for (int calendar = 1000; calendar < 1008 && !named; ++calendar) {
            setenv(win32::kCalendarTimeVariable, std::to_string(calendar).c_str(), 1);
            std::vector<std::string> starts;
            RunMenus({{3, [&] { MoveTo(400, 210); }},
                      {6, [&] { Click(); }},
                      {12, [&] {
                           Choose(6, type);
                           starts = Entries(19);
                           Choose(19, "On the runway");
                           MoveTo(530, 440);
                       }},
                      {16, [&] { Click(); }}});
            EXPECT_EQ(starts, (std::vector<std::string>{"Near the objective", "In the air, on the route", "On the runway"}));
            EXPECT_EQ(StoredOption("GameplayOptions", "MissionStart"), "2");
            MissionRecord* mission = nullptr;
            msn->msnGetMission(&mission);
            ASSERT_NE(mission, nullptr);
            const std::string summary = mission->summary;
            AircraftMission* own = mission->aircraftMissions.Get(mission->playerMission);
            ASSERT_NE(own, nullptr);
            AircraftMission* objective = mission->aircraftMissions.Get(own->objective);
            ASSERT_NE(objective, nullptr) << summary;
            ASSERT_NE(objective->alignment, own->alignment) << summary;
            const size_t at = summary.find(std::string(objective->name) + " flight");
            if (at == std::string::npos) continue;
            named = true;
            const size_t from = summary.rfind(". ", at);
            const size_t start = from == std::string::npos ? 0 : from;
            EXPECT_NE(summary.substr(start, at - start).find("nemy"), std::string::npos) << summary;
        }
        EXPECT_TRUE(named) << "no paragraph of eight named the flight it is sent against";
    }
    host->Modules().dllUnloadModule("Solosortie");
}

// A generated strike's loadout as the player opens it: the flight carries what it was fitted with
// from the stock, and the stock left is never below zero; the screen names what it shows.
TEST_F(PlayerMenusTest, TheLoadoutOfAGeneratedStrikeShowsItsStoresAndAStockNeverBelowZero) {
    for (const char* library : {"Solosortie", "SortieMenuCode", "LoadoutMenuCode", "MissionMenuCode"})
        if (!fs::exists(fs::path(ENGINE_LIB_DIR) / (std::string(library) + ".so")))
            GTEST_SKIP() << library << " is not built";
    // The stores come from the weapons' library, as in simhost.
    ASSERT_NE(host->Objects().LoadObjectLibrary("Dartbody"), -1);
    ASSERT_NE(host->Modules().dllLoadModule("Solosortie"), 0);
    std::vector<std::string> drawn, stores;
    bool titled = false, labelled = false;
    RunMenus({{3, [&] { MoveTo(400, 210); }},
              {6, [&] { Click(); }},
              {12, [&] {
                   Choose(4, "Stormwing");
                   Choose(6, "Strike");
                   Choose(19, "Near the objective");
                   MoveTo(530, 440);
               }},
              {16, [&] { Click(); }},
              {24, [&] { MoveTo(60, 240); }},  // the mission's menu: Loadout
              {28, [&] { Click(); }},
              {40, [&] {
                   for (const auto& object : host->Display().Scene())
                       for (const std::string& text : object->drawn) drawn.push_back(text);
                   for (int item = 2; item <= 7; ++item)
                       if (Item<ListFieldInterface>(item, MENUIF_LIST)) stores.push_back(Selected(item));
                   titled = Shows("Loadout");
                   labelled = Shows("Weapons in stock") && Shows("Fuel") && Shows("Take-off weight");
               }}});
    int quantities = 0;
    for (const std::string& text : drawn) {
        if (text.empty() || text.find_first_not_of("-0123456789") != std::string::npos || text == "-") continue;
        ++quantities;
        EXPECT_GE(std::stoi(text), 0) << "a stock of " << text;
    }
    EXPECT_GT(quantities, 0) << "the stock is listed";
    EXPECT_NE(std::find_if(stores.begin(), stores.end(), [](const std::string& s) { return s.find("Clodhopper") != std::string::npos; }),
              stores.end())
        << testing::PrintToString(stores);
    EXPECT_TRUE(titled);
    EXPECT_TRUE(labelled);
    host->Modules().dllUnloadModule("Solosortie");
}

// Without the mode a menu needs, its go-on item names the mode in the notice line and the menu stays.
TEST_F(PlayerMenusTest, WithoutTheirModeGenerateAndHostNameTheModeTheyNeed) {
    struct Case {
        int mainX, mainY;  // the main menu's button
        int goX, goY;      // the menu's go-on item
        const char* notice;
    };
    for (const Case& c : {Case{400, 210, 530, 440, "No single-mission mode is loaded"},
                          Case{400, 390, 480, 162, "No network mode is loaded"}}) {
        SCOPED_TRACE(c.notice);
        bool shown = false;
        RunMenus({{3, [&] { MoveTo(c.mainX, c.mainY); }},
                  {6, [&] { Click(); }},
                  {12, [&] { MoveTo(c.goX, c.goY); }},
                  {16, [&] { Click(); }},
                  {20, [&] { shown = Shows(c.notice); }}});
        EXPECT_TRUE(shown);
    }
    EXPECT_EQ(log.Value("Generated"), -1);
    EXPECT_EQ(log.Value("Hosted"), -1);
}

// A co-operative game hosted from the network menu on loopback: the lobby lists the host and the
// player who joins from another machine (simhost --join); the host chooses the enemy side and
// sends a line to the chat, which the lobby shows; Start waits for the other player, seats the
// host leading flight 3 (the enemy side's first) and the other player on the friendly side as
// he did not choose, builds the mission from the session and starts the game, and the menus end
// to fly; the other machine builds the same game from the host's session data.
TEST_F(PlayerMenusTest, AGameHostedFromTheNetworkMenuIsJoinedAndStartedFromItsLobby) {
    for (const char* library : {"DirectPlay", "Netsortie", "NetworkMenuCode", "LobbyMenuCode"})
        if (!fs::exists(fs::path(ENGINE_LIB_DIR) / (std::string(library) + ".so")))
            GTEST_SKIP() << library << " is not built";
    // The network layer takes its discovery ports from the environment when it loads.
    setenv("DPLAY8_DISCOVERY_PORTS", "28130-28130", 1);
    ASSERT_NE(host->Modules().dllLoadModule("DirectPlay"), 0);
    unsetenv("DPLAY8_DISCOVERY_PORTS");
    ASSERT_NE(host->Modules().dllLoadModule("Netsortie"), 0);
    auto* msn = static_cast<MissionControlInterface*>(host->Registry().Find("MSN"));
    auto* net = static_cast<NetworkInterface*>(host->Registry().Find("NET"));
    ASSERT_NE(msn, nullptr);
    ASSERT_NE(net, nullptr);
    TemporaryFolder other;
    fs::copy(kPlayerMenusData, other.Path(), fs::copy_options::recursive);
    // No target of the theater is worth the full value a co-operative strike looks for first: its
    // area's other targets are what it strikes then.
    for (const std::string& root : {folder->Path(), other.Path()}) {
        const std::string types = root + "/Terrain/Kestrel/KestrelTargetTypes.ini";
        std::string text = TemporaryFolder::Read(types);
        for (size_t at = text.find("TargetValue=100\n"); at != std::string::npos; at = text.find("TargetValue=100\n"))
            text.replace(at, 15, "TargetValue=90");
        std::ofstream(types, std::ios::trunc) << text;
    }
    fs::current_path(folder->Path());
    std::future<SimhostRun> joined;
    bool lobbyShown = false, chatShown = false, sideShown = false;
    int result = RunMenus({{3, [&] { MoveTo(400, 390); }},
                           {6, [&] { Click(); }},
                           {12, [&] { MoveTo(480, 162); }},
                           {16, [&] { Click(); }},
                           {24, [&] {
                                lobbyShown = Shows("Kestrel Evening") && Shows("Ada Vance");
                                Choose(10, "Enemy (flights 3 and 4)");
                                Type(15, "Wheels up at dawn");
                                MoveTo(572, 372);
                            }},
                           {27, [&] { Click(); }},
                           {40, [&] {
                                chatShown = Shows("Ada Vance:Wheels up at dawn");
                                sideShown = Shows("Ada Vance  enemy");
                                joined = std::async(std::launch::async, [&] {
                                    return RunSimhostWithin(
                                        300, "D3D8_BACKEND=record DPLAY8_DISCOVERY_PORTS=28131-28131",
                                        "--data " + other.Path() +
                                            " --mode Netsortie --join 127.0.0.1:28130 --player Rook"
                                            " --flight Flight Flight.ini --fixed-clock");
                                });
                                MoveTo(570, 440);
                            }},
                           {44, [&] { Click(); }}},
                          false);
    EXPECT_EQ(result, 0) << "the menus end to fly";
    EXPECT_TRUE(lobbyShown);
    EXPECT_TRUE(chatShown);
    EXPECT_TRUE(sideShown);
    EXPECT_EQ(log.Value("ChatSent"), 17);
    EXPECT_EQ(log.Value("Hosted"), 0);
    EXPECT_EQ(log.Value("Lobby"), 1) << "entered as the host";
    EXPECT_EQ(log.Value("Fly"), 0);
    SessionDesc desc{};
    EXPECT_TRUE(net->netGetSessionDesc(&desc));
    EXPECT_EQ(desc.sessionState, 2) << "started";
    EXPECT_EQ(net->netGetPlayerCount(), 2);
    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(mission->aircraftMissions.count, 4);
    // The strike has a target of its area to strike, which its briefing and debriefing name.
    AircraftMission* strike = mission->aircraftMissions.Get(0);
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(strike->missionType, static_cast<uint16_t>(MissionType::STRIKE));
    char target[260] = "";
    EXPECT_TRUE(msn->msnGetTargetName(strike->objective, target, sizeof target));
    EXPECT_STRNE(target, "");
    EXPECT_EQ(mission->playerMission, 2) << "the host leads flight 3";
    EXPECT_EQ(mission->playerMember, 0);
    net->netLeaveAll();
    ASSERT_TRUE(joined.valid());
    SimhostRun run = joined.get();
    EXPECT_NE(run.output.find("session joined: Kestrel Evening as Rook"), std::string::npos) << run.output;
    // Each machine lists itself first.
    EXPECT_NE(run.output.find("players: Rook, Ada Vance"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("game started: "), std::string::npos) << run.output;
    host->Modules().dllUnloadModule("Netsortie");
    host->Modules().dllUnloadModule("DirectPlay");
}

// A dogfight hosted from the network menu, its host alone: the lobby offers the aircraft the
// player can fly instead of a side, and Start builds the player's mission with the aircraft he
// chose.
TEST_F(PlayerMenusTest, TheDogfightsLobbyFliesTheAircraftThePlayerChose) {
    for (const char* library : {"DirectPlay", "Netmelee", "NetworkMenuCode", "LobbyMenuCode"})
        if (!fs::exists(fs::path(ENGINE_LIB_DIR) / (std::string(library) + ".so")))
            GTEST_SKIP() << library << " is not built";
    setenv("DPLAY8_DISCOVERY_PORTS", "28134-28134", 1);
    ASSERT_NE(host->Modules().dllLoadModule("DirectPlay"), 0);
    unsetenv("DPLAY8_DISCOVERY_PORTS");
    ASSERT_NE(host->Modules().dllLoadModule("Netmelee"), 0);
    auto* msn = static_cast<MissionControlInterface*>(host->Registry().Find("MSN"));
    auto* net = static_cast<NetworkInterface*>(host->Registry().Find("NET"));
    ASSERT_NE(msn, nullptr);
    ASSERT_NE(net, nullptr);
    ObjectTypeListInterface* list = nullptr;
    host->Objects().objGetObjectTypeList(host->Objects().objGetClassId("Wingframe"), &list);
    auto* types = static_cast<AircraftTypeListInterface*>(list);
    ASSERT_NE(types, nullptr);
    // Not the list's first type, which a lobby without the choice would fly.
    const std::string chosen = std::string(types->GetTypeName(0)) == "Larkspur" ? "Stormwing" : "Larkspur";
    fs::current_path(folder->Path());
    std::vector<std::string> aircraft;
    bool sideHidden = false;
    int result = RunMenus({{3, [&] { MoveTo(400, 390); }},
                           {6, [&] { Click(); }},
                           {12, [&] { MoveTo(480, 162); }},
                           {16, [&] { Click(); }},
                           {24, [&] {
                                aircraft = Entries(12);
                                sideHidden = !Shows("Friendly (flights 1 and 2)");
                                Choose(6, "1");
                                Choose(12, chosen.c_str());
                                MoveTo(570, 440);
                            }},
                           {28, [&] { Click(); }}},
                          false);
    EXPECT_EQ(result, 0) << "the menus end to fly";
    EXPECT_TRUE(sideHidden);
    EXPECT_EQ(aircraft, (std::vector<std::string>{"Larkspur", "Stormwing"}));
    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);
    ASSERT_NE(mission, nullptr);
    ASSERT_GE(mission->aircraftTypeIndex, 0);
    EXPECT_EQ(types->GetTypeName(mission->aircraftTypeIndex), chosen);
    net->netLeaveAll();
    host->Modules().dllUnloadModule("Netmelee");
    host->Modules().dllUnloadModule("DirectPlay");
}

}  // namespace

// simhost from the main menu, as a person plays: instant action flown with the mode's own mission,
// its debriefing, flown again from there and the main menu's Quit; a single mission set up,
// generated, flown from its briefing, debriefed, and the mission menu's Quit.
TEST(SimhostPlayerMenus, TheModesFlyFromTheMainMenuAndComeBackToTheirDebriefings) {
    struct Case {
        const char* mode;
        const char* input;
        std::vector<const char*> inOrder;
    };
    const Case cases[] = {
        {"Quickfray",
         "5 MOUSE 420 265\n10 CLICK\n20 MOUSE 590 450\n25 CLICK\n"
         "40 MOUSE 560 415\n45 CLICK\n60 MOUSE 40 415\n65 CLICK\n80 MOUSE 190 310\n85 CLICK\n",
         {"menu code 1: Click 5", "Fly 0", "mission generated: ", "mission from the menus: ",
          "menu background: Menus\\SubMenu.bmp", "menus ended: 0", "mission generated: ", "mission from the menus: ",
          "menu background: Menus\\SubMenu.bmp", "menu background: Menus\\MainMenu.bmp", "Exit 2",
          "menus ended: 1"}},
        {"Solosortie",
         "5 MOUSE 420 220\n10 CLICK\n20 MOUSE 545 450\n25 CLICK\n40 MOUSE 80 127\n45 CLICK\n"
         "60 MOUSE 560 450\n65 CLICK\n80 MOUSE 570 412\n85 CLICK\n100 MOUSE 30 447\n105 CLICK\n",
         {"menu code 1: Click 8", "Generated ", "menus ended: 0", "mission from the menus: ", "mission result ",
          "menu background: Menus\\SubMenu.bmp", "Exit 2", "menus ended: 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        for (const char* library : {c.mode, "Skyloop", "OptionsMenuCode", "SortieMenuCode", "DebriefMenuCode"})
            if (!fs::exists(fs::path(ENGINE_LIB_DIR) / (std::string(library) + ".so")))
                GTEST_SKIP() << library << " is not built";
        TemporaryFolder folder;
        fs::copy(kPlayerMenusData, folder.Path(), fs::copy_options::recursive);
        folder.Write("Input.txt", c.input);
        SimhostRun run = RunSimhostWithin(600, "D3D8_BACKEND=record",
                                          "--data " + folder.Path() + " --mode " + c.mode +
                                              " --menus 'Menus\\Startup' --input Input.txt"
                                              " --flight Flight Flight.ini --frames 60 --fixed-clock");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        size_t at = 0;
        for (const char* line : c.inOrder) {
            size_t found = run.output.find(line, at);
            ASSERT_NE(found, std::string::npos) << line << "\n" << run.output;
            at = found + 1;
        }
        EXPECT_EQ(run.output.find("still loaded"), std::string::npos) << run.output;
    }
}

// A single mission set up and generated from the main menu: its mission menu's Main menu leads
// back to the main menu, whose Quit ends the session.
TEST(SimhostPlayerMenus, TheMissionMenuLeadsBackToTheMainMenu) {
    for (const char* library : {"Solosortie", "SortieMenuCode", "MissionMenuCode", "DemoMenuCode"})
        if (!fs::exists(fs::path(ENGINE_LIB_DIR) / (std::string(library) + ".so"))) GTEST_SKIP() << library << " is not built";
    TemporaryFolder folder;
    fs::copy(kPlayerMenusData, folder.Path(), fs::copy_options::recursive);
    folder.Write("Input.txt", "5 MOUSE 420 220\n10 CLICK\n20 MOUSE 545 450\n25 CLICK\n40 MOUSE 30 412\n45 CLICK\n"
                              "60 MOUSE 190 310\n65 CLICK\n");
    SimhostRun run = RunSimhostWithin(300, "D3D8_BACKEND=record",
                                      "--data " + folder.Path() +
                                          " --mode Solosortie --menus 'Menus\\Startup' --input Input.txt"
                                          " --flight Flight Flight.ini --frames 60 --fixed-clock");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The main menu is beneath in the history: it is returned to (its code has the focus again)
    // rather than entered anew. The mission menu's code is the first object of its own library.
    const char* inOrder[] = {"menu code 1: Click 8",         "Generated ",           "menu background: Menus\\SubMenu.bmp",
                             "menu code 1: Click 8",         "menu code 1: ExitMenuCode 0",
                             "menu code 1: FocusChanged 1", "menu code 1: Exit 2", "menus ended: 1"};
    size_t at = 0;
    for (const char* line : inOrder) {
        size_t found = run.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << run.output;
        at = found + 1;
    }
    EXPECT_EQ(run.output.find("mission from the menus: "), std::string::npos) << "nothing was flown\n" << run.output;
}
