// The instant-action debriefing on a mission control built in-process: the player's score entered
// into the table kept in the pilot folder, and the two high-score columns of the result page.
#include <string>
#include <vector>

#include "modes/quickfray/quickfray_debrief.h"
#include "tests/screens/screen_fixture.h"

namespace {

class QuickfrayDebriefTest : public ScreenTest {
protected:
    void OpenDebrief(int score, int listSize) {
        folder->Write("pilots/Scores.txt", "Ace|900\nBaron|800\nCobra|700\n");
        std::string config = "[Debrief]\nMaxHighScores=30\nHighScoresFile=Scores.txt\nShowListSize=" +
                             std::to_string(listSize) +
                             "\nHighScoresPosition=300,20\nScoresLeftPosition=40,60\nScoresRightPosition=340,60\n"
                             "ScorePositionOffset=50\nNamePositionOffset=70\n";
        folder->Write("missiondata/QuickfrayTest.ini", config);
        EnterDataFolder();
        control->modeIni = new IniFileClass("QuickfrayTest.ini", 0, 0, 0);
        WriteTable("DebriefScreen.str", std::vector<std::string>(28, "label"));
        SetMenuIni("[DebriefText]\nLeftColPosition=10,100\nRightColPosition=200,100\n");
        area = &AddItem(2, {MENUIF_TEXTAREA});
        AddItem(3, {MENUIF_TEXT});
        pageNine = &AddItem(9, {MENUIF_HOTSPOT});
        control->mission.result.score = static_cast<int16_t>(score);
        mnu.answers.Set("mnuGetSelectedItem", 6);
        screen = new DebriefQuickfrayClass;
        screen->InitMenuCode();
    }
    void TearDown() override {
        if (screen) {
            screen->ExitMenuCode();
            screen->DeleteObject(1);
        }
        ScreenTest::TearDown();
    }
    // The place numbers written at x, in order.
    std::vector<int> PlacesAt(int x) {
        std::vector<int> places;
        for (const RecordedCall& call : area->log.Calls())
            if (call.name == "AddTextAt" && call.Int(1) == x && call.Int(3) == 4) places.push_back(std::stoi(call.Text(0)));
        return places;
    }

    DebriefQuickfrayClass* screen = nullptr;
    FakeMenuItem* area = nullptr;
    FakeMenuItem* pageNine = nullptr;
};

}  // namespace

TEST_F(QuickfrayDebriefTest, AQualifyingScoreIsEnteredAndTheTableIsWrittenBackOnLeaving) {
    OpenDebrief(750, 10);
    // Two pages only: a page-9 hot spot is hidden and the page range ends before it.
    EXPECT_FALSE(pageNine->active);
    EXPECT_EQ(screen->LastPage, 8);
    EXPECT_EQ(screen->newPlace, 2);
    EXPECT_EQ(screen->table.GetScore(2), 750);
    EXPECT_EQ(PlacesAt(40), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(PlacesAt(340), (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    screen->ExitMenuCode();
    screen->DeleteObject(1);
    screen = nullptr;
    std::string written = TemporaryFolder::Read(folder->Path() + "/pilots/Scores.txt");
    EXPECT_NE(written.find("|750\nCobra|700\n"), std::string::npos) << written;
}

TEST_F(QuickfrayDebriefTest, TheSecondColumnShowsTheTenPlacesHoldingTheNewOne) {
    const struct {
        int newPlace;
        int listSize;
        int first;  // 0-based first place of the second column, -1 none
    } rows[] = {{23, 10, 20}, {4, 10, 10}, {10, 10, 10}, {0, 10, 10}, {7, 5, 5}, {12, 0, -1}};
    OpenDebrief(0, 10);
    EXPECT_EQ(screen->newPlace, 0);  // a score of 0 is never entered
    for (const auto& row : rows) {
        screen->newPlace = row.newPlace;
        screen->showListSize = row.listSize;
        EXPECT_EQ(screen->SecondColumnFirstPlace(), row.first) << row.newPlace << " of " << row.listSize;
    }
}
