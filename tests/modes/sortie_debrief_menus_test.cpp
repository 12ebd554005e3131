// The single-mission debriefing as a player meets it: the menu library and the mode library loaded
// into the host on a copy of the demo data, the demo's debriefing menu run by mnuRunMenus on the
// headless display and clicked as the mouse clicks it. What the screen shows is read from the
// display's objects.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "host/host.h"
#include "interfaces/mission_records.h"
#include "interfaces/mnu.h"
#include "interfaces/msn.h"
#include "interfaces/ter.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/host_menu_steps.h"

namespace {

namespace fs = std::filesystem;

class SortieDebriefMenusTest : public testing::Test {
protected:
    void SetUp() override {
        folder = std::make_unique<TemporaryFolder>();
        fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data", folder->Path(), fs::copy_options::recursive);
        host = std::make_unique<Host>(TestHostSettings());
        ASSERT_NE(host->Modules().dllLoadModule("Panelworks"), 0);
        ASSERT_NE(host->Modules().dllLoadModule("Solosortie"), 0);
        menus = static_cast<MenuManagerInterface*>(host->Registry().Find("MNU"));
        msn = static_cast<MissionControlInterface*>(host->Registry().Find("MSN"));
        ASSERT_NE(menus, nullptr);
        ASSERT_NE(msn, nullptr);
    }
    void TearDown() override {
        if (host) {
            host->Modules().dllUnloadModule("Solosortie");
            host->Modules().dllUnloadModule("Panelworks");
        }
        host.reset();
        folder.reset();
    }

    // The mission screens' menus from startMenu, a step at each numbered displayed frame.
    int RunMenus(const char* startMenu, const std::map<int, std::function<void()>>& steps) {
        return RunMenusInSteps(*host, menus, "Menus\\Screens", startMenu, steps);
    }
    // Whether a label of that text is on the screen now (shown: visible).
    bool Shows(const std::string& text, bool shown = true) const {
        for (const auto& object : host->Display().Scene())
            if (object->kind == "text" && object->text == text && object->visible == shown) return true;
        return false;
    }
    // The text of the visible label that begins with start; empty when none does.
    std::string ShownStartingWith(const std::string& start) const {
        for (const auto& object : host->Display().Scene())
            if (object->kind == "text" && object->visible && object->text.rfind(start, 0) == 0) return object->text;
        return "";
    }

    std::unique_ptr<TemporaryFolder> folder;
    std::unique_ptr<Host> host;
    MenuManagerInterface* menus = nullptr;
    MissionControlInterface* msn = nullptr;
};

}  // namespace

// The result page names itself in the title, and the More button of a debriefing without a
// further page is not drawn (the single mission has no pilot page).
TEST_F(SortieDebriefMenusTest, TheResultPageShowsItsTitleAndNoMoreButton) {
    bool titleShown = false, moreHidden = false, moreShown = true;
    RunMenus("DebriefingMenu", {{3, [&] {
                                     titleShown = Shows("Mission Result");
                                     moreHidden = Shows("More", false);
                                     moreShown = Shows("More");
                                 }}});
    EXPECT_TRUE(titleShown);
    EXPECT_TRUE(moreHidden);
    EXPECT_FALSE(moreShown);
}

// A flight that earned a medal: Done leads to the award menu, whose Continue goes on to the
// mission's menu that the debriefing named.
TEST_F(SortieDebriefMenusTest, DoneWithAMedalShowsTheAwardMenuWhichLeadsOnToTheMissionMenu) {
    MissionResult* result = nullptr;
    msn->msnGetMissionResult(&result);
    ASSERT_NE(result, nullptr);
    result->medalMask = 1;
    bool awardShown = false, missionMenuShown = false;
    RunMenus("DebriefingMenu", {{3, [&] { MoveHostMouse(*host, 566, 412); }},
                                {5, [&] { ClickHostMouse(*host); }},
                                {10, [&] {
                                     awardShown = Shows("You have been decorated");
                                     MoveHostMouse(*host, 550, 447);
                                 }},
                                {12, [&] { ClickHostMouse(*host); }},
                                {20, [&] { missionMenuShown = Shows("Your mission"); }}});
    EXPECT_TRUE(awardShown);
    EXPECT_TRUE(missionMenuShown);
}

// Done after a flight on a disk too full for the pilot's file: the player lands on the mission's
// menu, whose notice line names the pilot file and the pilot list that could not be written and
// says the copies stored before are kept; both stay on disk as they were. On a disk with room the
// same Done writes the flight into the pilot's file, and the menu says nothing of it.
TEST_F(SortieDebriefMenusTest, DoneOnAFullDiskSaysOnTheMissionMenuThatTheFlightWasNotSaved) {
    const fs::path pilotFile = fs::path(folder->Path()) / "pilots" / "Demo.plt";
    const fs::path pilotList = fs::path(folder->Path()) / "pilots" / "Pilots.ini";
    const std::string fileBefore = TemporaryFolder::Read(pilotFile.string());
    const std::string listBefore = TemporaryFolder::Read(pilotList.string());
    MissionResult* result = nullptr;
    msn->msnGetMissionResult(&result);
    ASSERT_NE(result, nullptr);
    result->resultCode = 2;
    auto doneThenMissionMenu = [&](std::string* notice, bool* missionMenu) {
        RunMenus("DebriefingMenu", {{3, [&] { MoveHostMouse(*host, 566, 412); }},
                                    {5, [&] { ClickHostMouse(*host); }},
                                    {14, [&] {
                                         *missionMenu = Shows("Your mission");
                                         *notice = ShownStartingWith("The flight is not in the pilot's records");
                                     }}});
    };

    // What the menu shows is read in the child whose files cannot grow; its exit code tells it.
    enum : int { kMissionMenu = 1, kNamesFile = 2, kNamesList = 4, kKeptBoth = 8, kSaidFailure = 16 };
    int seen = RunWithFileSizeLimit(0, [&] {
        std::string notice;
        bool missionMenu = false;
        doneThenMissionMenu(&notice, &missionMenu);
        int bits = missionMenu ? kMissionMenu : 0;
        if (notice.rfind("The flight is not in the pilot's records: Pilot file ", 0) == 0) bits |= kSaidFailure;
        if (notice.find("Demo.plt could not be written; the pilot file stored before is kept") != std::string::npos)
            bits |= kNamesFile;
        if (notice.find("Pilot list ") != std::string::npos &&
            notice.find("Pilots.ini could not be written; the list stored before is kept.") != std::string::npos)
            bits |= kNamesList;
        if (TemporaryFolder::Read(pilotFile.string()) == fileBefore &&
            TemporaryFolder::Read(pilotList.string()) == listBefore)
            bits |= kKeptBoth;
        return bits;
    });
    EXPECT_EQ(seen, kMissionMenu | kSaidFailure | kNamesFile | kNamesList | kKeptBoth);
    EXPECT_EQ(TemporaryFolder::Read(pilotFile.string()), fileBefore);
    EXPECT_EQ(TemporaryFolder::Read(pilotList.string()), listBefore);

    std::string notice = "unread";
    bool missionMenu = false;
    doneThenMissionMenu(&notice, &missionMenu);
    EXPECT_TRUE(missionMenu);
    EXPECT_EQ(notice, "");
    EXPECT_NE(TemporaryFolder::Read(pilotFile.string()), fileBefore);
    EXPECT_STREQ(msn->msnGetSaveFailure(), "");
}

// The demo mission's briefing, with the terrain and aircraft libraries loaded before the mode as
// simhost loads them: under its mission heading the page shows the summary the mission file gives.
class DemoBriefingMenusTest : public SortieDebriefMenusTest {
protected:
    void SetUp() override {
        folder = std::make_unique<TemporaryFolder>();
        fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data", folder->Path(), fs::copy_options::recursive);
        host = std::make_unique<Host>(TestHostSettings());
        terrain = LoadHostTerrain(*host);
        ASSERT_NE(terrain, nullptr);
        ASSERT_NE(host->Objects().LoadObjectLibrary("Wingframe"), -1);
        ASSERT_NE(host->Modules().dllLoadModule("Panelworks"), 0);
        ASSERT_NE(host->Modules().dllLoadModule("Solosortie"), 0);
        menus = static_cast<MenuManagerInterface*>(host->Registry().Find("MNU"));
        msn = static_cast<MissionControlInterface*>(host->Registry().Find("MSN"));
        ASSERT_NE(menus, nullptr);
        ASSERT_NE(msn, nullptr);
    }
    void TearDown() override {
        if (host) {
            host->Modules().dllUnloadModule("Solosortie");
            host->Modules().dllUnloadModule("Panelworks");
            if (terrain) terrain->terFreeTerrainList();
        }
        host.reset();
        folder.reset();
    }
    TerrainInterface* terrain = nullptr;
};

TEST_F(DemoBriefingMenusTest, TheDemoMissionsBriefingShowsItsSummaryUnderTheMissionHeading) {
    ASSERT_TRUE(msn->msnLoadMission("Demo"));
    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);
    ASSERT_NE(mission, nullptr);
    const std::string summary = mission->summary;
    ASSERT_GT(summary.size(), 40u);
    EXPECT_EQ(summary.rfind("Fly a combat air patrol", 0), 0u) << summary;
    int headingRow = -1, summaryRow = -1;
    RunMenus("BriefingMenu", {{3, [&] {
                                   for (const auto& object : host->Display().Scene())
                                       for (size_t i = 0; i < object->drawn.size(); ++i) {
                                           if (object->drawn[i] == "2. MISSION") headingRow = object->drawnY[i];
                                           if (object->drawn[i].rfind(summary.substr(0, 20), 0) == 0)
                                               summaryRow = object->drawnY[i];
                                       }
                               }}});
    ASSERT_NE(headingRow, -1);
    ASSERT_NE(summaryRow, -1) << summary;
    EXPECT_GT(summaryRow, headingRow);
}
