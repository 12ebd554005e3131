// The instant-action debriefing: the result of the flight beside the high-score table, into which
// the player's score is entered when it qualifies. The table is read from the pilot folder when
// the screen opens and written back when it closes.
#pragma once
#include <cstdint>

#include "mission/screens/debrief_screen.h"
#include "modes/quickfray/high_score_table.h"

class DebriefQuickfrayClass final : public DebriefScreenClass {
public:
    SHELL_ALLOCATED
    DebriefQuickfrayClass();

    int InitMenuCode() override;
    void ExitMenuCode() override;
    // Item 1 goes back, item 4 ends the menus, item 5 jumps to its menu.
    int InputEvent(const InputEventRecord* event) override;
    // Page 6 the result with the high scores, 7 the statistics, 8 the event log.
    void ShowPage() override;

    // Places first to first + ShowListSize - 1 at (x, y): numbers, scores and names.
    void ShowHighScoreColumn(int first, int x, int y);
    // The first place of the right-hand column for the new place; -1 when there is none.
    int SecondColumnFirstPlace() const;

    HighScoreTableClass table;
    int32_t showListSize;
    int32_t highScoresPosition[2];
    int32_t scoresLeftPosition[2];
    int32_t scoresRightPosition[2];
    int32_t scorePositionOffset;
    int32_t namePositionOffset;
    char playerName[260];
    int32_t newPlace;  // 0-based; 0 when not entered

private:
    void _ShowResultPage();
    void _TextAt(const char* text, int x, int y, int flags);
};
