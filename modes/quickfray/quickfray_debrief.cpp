/*
 * Shows the result of a flight together with a high-score table and enters the player's score into
 * it. InitMenuCode reads the settings from the mode's configuration, loads the table, inserts the
 * score and only then creates the pages. ShowPage draws from that state, and ExitMenuCode writes a
 * changed table back and frees it. The base class is set up first and shut down last. Where the
 * configuration, the texts or the result are absent, zeros and empty strings stand in.
 */
#include "modes/quickfray/quickfray_debrief.h"

#include <cstdio>
#include <cstring>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/strings.h"
#include "interfaces/menu_items.h"
#include "interfaces/mission_records.h"
#include "interfaces/mmg.h"
#include "interfaces/mnu.h"
#include "interfaces/txt.h"
#include "mission/runtime/mission_control.h"
#include "mission/runtime/pilot_file.h"
#include "mission/world/mission_globals.h"

namespace {

constexpr const char* DEBRIEF_TEXTS = "DebriefScreen.str";
constexpr const char* HIGH_SCORE_TEXTS = "HighScores.str";
constexpr int TEXT_LEFT = 2, TEXT_CENTRE = 1, TEXT_RIGHT = 4;

const char* _Text(int index) {
    const char* text = g_Mission.txt ? g_Mission.txt->txtGetTextByIndex(DEBRIEF_TEXTS, index) : nullptr;
    return text ? text : "";
}

// This changes the current folder without restoring it, so callers put it between PushFolder and
// PopFolder.
void _ChangeToPilotFolder() {
    char folder[260] = "";
    if (g_Mission.mmg) g_Mission.mmg->mmgGetPilotFolder(folder, sizeof folder);
    ChangeFolder(folder);
}

}  // namespace

DebriefQuickfrayClass::DebriefQuickfrayClass()
    : showListSize(0), highScoresPosition{0, 0}, scoresLeftPosition{0, 0}, scoresRightPosition{0, 0},
      scorePositionOffset(0), namePositionOffset(0), playerName{}, newPlace(0) {}

int DebriefQuickfrayClass::InitMenuCode() {
    int result = DebriefScreenClass::InitMenuCode();
    IniFileClass* ini = g_Mission.control ? g_Mission.control->msnGetModeIni() : nullptr;
    const char* section = "Debrief";
    // Without a configured size the table has no room; Qualifies then refuses every score and
    // nothing is entered or saved.
    int capacity = ini ? ini->GetInt(section, "MaxHighScores", 0) : 0;
    char file[260] = "";
    if (ini) ini->GetString(section, "HighScoresFile", "", file, sizeof file, 0);
    PushFolder();
    // Load completes the file name from the current folder, so the pilot folder must be current
    // before it runs.
    _ChangeToPilotFolder();
    table.Load(file, capacity);
    PopFolder();

    showListSize = ini ? ini->GetInt(section, "ShowListSize", 0) : 0;
    auto readPair = [&](const char* key, int32_t out[2]) {
        IniIntPair pair = ini ? IniReadIntPair(ini, section, key) : IniIntPair{0, 0};
        out[0] = pair.first;
        out[1] = pair.second;
    };
    readPair("HighScoresPosition", highScoresPosition);
    readPair("ScoresLeftPosition", scoresLeftPosition);
    readPair("ScoresRightPosition", scoresRightPosition);
    scorePositionOffset = ini ? ini->GetInt(section, "ScorePositionOffset", 0) : 0;
    namePositionOffset = ini ? ini->GetInt(section, "NamePositionOffset", 0) : 0;

    char firstName[64] = "", lastName[64] = "";
    int rank = 0;
    // One size is passed for both names, so the two arrays must stay equally long.
    GetCurrentPilotName(firstName, lastName, &rank, sizeof lastName);
    // The blank follows only a first name that is not empty: "Ann" and "Lee" give "Ann Lee", while
    // "Lee" alone gets no leading blank.
    std::snprintf(playerName, sizeof playerName, "%s%s%s", firstName, firstName[0] ? " " : "", lastName);
    newPlace = 0;
    int score = Result ? Result->score : 0;
    // Qualifies has to be asked first, since Insert would drop the last entry of a full table even
    // for a lower score.
    if (table.Qualifies(score)) newPlace = table.Insert(score, playerName);
    if (g_Mission.txt) g_Mission.txt->txtLoadTextFile(HIGH_SCORE_TEXTS);
    CreateStatsPage();
    CreateEventPage();
    // The result and event pages are all there is: a page-9 hot spot would open an empty page.
    HidePageItem(9);
    Update();
    return result;
}

void DebriefQuickfrayClass::ExitMenuCode() {
    if (g_Mission.txt) g_Mission.txt->txtUnloadTextFile(HIGH_SCORE_TEXTS);
    PushFolder();
    _ChangeToPilotFolder();
    // Saving comes before Clear, which would discard both the entries and the dirty flag. A table
    // that took no new score is not rewritten.
    if (table.IsDirty()) table.Save();
    table.Clear();
    PopFolder();
    DebriefScreenClass::ExitMenuCode();
}

int DebriefQuickfrayClass::InputEvent(const InputEventRecord* event) {
    int item = _GetInputItem(event);
    // With no menu to post to, the item number is returned unhandled, as it is for items without a
    // case below.
    if (item < 1 || !mnu) return item;
    switch (item) {
    case 1: return mnu->mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 1);
    case 4: return mnu->mnuPostMessage(MNU_MSG_EXIT, 1);
    case 5: return mnu->mnuPostMessage(MNU_MSG_JUMP_ITEM_MENU, 5);
    default: return item;
    }
}

void DebriefQuickfrayClass::ShowPage() {
    switch (CurrentPage) {
    case 6: _ShowResultPage(); break;
    case 7: ShowStatsPage(); break;
    case 8: ShowEventPage(); break;
    default: break;
    }
    DebriefScreenClass::ShowPage();
}

void DebriefQuickfrayClass::_TextAt(const char* text, int x, int y, int flags) {
    // A null text is drawn as an empty one; the rating looked up for the result page can be null.
    if (TextArea) TextArea->AddTextAt(text ? text : "", x, y, flags);
}

int DebriefQuickfrayClass::SecondColumnFirstPlace() const {
    // Without a list size there is no second column to place.
    if (showListSize <= 0) return -1;
    // The left column always starts at place 0, so the right one shows the block that holds the
    // new place, or the second block when the left already holds it. With a list size of 10, place
    // 3 gives 10, place 10 gives 10 and place 27 gives 20. The test above also keeps the divisor
    // from being 0.
    return newPlace < showListSize ? showListSize : (newPlace / showListSize) * showListSize;
}

void DebriefQuickfrayClass::_ShowResultPage() {
    if (PageTitle) PageTitle->SetText(_Text(20));
    int lineHeight = TextArea ? TextArea->GetLineHeight() : 0;
    const int left[3] = {17, 19, 15};
    // Each label shares its row with a value drawn below: score in row 0, time flown in row 1,
    // rating in row 2. A change of order has to be made on both sides.
    for (int i = 0; i < 3; ++i) _TextAt(_Text(left[i]), LeftColPosition[0], LeftColPosition[1] + i * lineHeight, TEXT_LEFT);

    char text[260];
    int score = Result ? Result->score : 0;
    std::snprintf(text, sizeof text, "%d", score);
    _TextAt(text, RightColPosition[0], RightColPosition[1], TEXT_LEFT);
    TimeOfDay flown;
    flown.Set(0, 0, Result ? TimeFlownSeconds(*Result) : 0);
    // The buffer still holds the score; without this it would appear again in the time row when
    // there is no text component.
    text[0] = 0;
    if (g_Mission.txt) g_Mission.txt->txtFormatTime(&flown, text, sizeof text, 4);
    _TextAt(text, RightColPosition[0], RightColPosition[1] + lineHeight, TEXT_LEFT);
    char key[64];
    // Only two ratings are used: a score of 150 selects the key ending in 2, a score of 0 or less
    // the one ending in 0.
    std::snprintf(key, sizeof key, "TXT_MENU_MISSION_RATING_%d", score > 0 ? 2 : 0);
    const char* rating = g_Mission.txt ? g_Mission.txt->txtGetText(DEBRIEF_TEXTS, key) : nullptr;
    _TextAt(rating, RightColPosition[0], RightColPosition[1] + 2 * lineHeight, TEXT_LEFT);

    _TextAt(_Text(26), highScoresPosition[0], highScoresPosition[1], TEXT_CENTRE);
    ShowHighScoreColumn(0, scoresLeftPosition[0], scoresLeftPosition[1]);
    int second = SecondColumnFirstPlace();
    if (second >= 0) ShowHighScoreColumn(second, scoresRightPosition[0], scoresRightPosition[1]);
}

void DebriefQuickfrayClass::ShowHighScoreColumn(int first, int x, int y) {
    int lineHeight = TextArea ? TextArea->GetLineHeight() : 0;
    // Rows are drawn for the full list size even past the last entry. With first 10, a list size
    // of 10 and 12 entries, the rows are numbered 11 to 20; 11 and 12 show their entries, the
    // others a score of 0 and the substitute text.
    for (int i = 0; i < showListSize; ++i) {
        int place = first + i, rowY = y + i * lineHeight;
        char text[32];
        std::snprintf(text, sizeof text, "%d", place + 1);
        _TextAt(text, x, rowY, TEXT_RIGHT);
        std::snprintf(text, sizeof text, "%d", table.GetScore(place));
        _TextAt(text, x + scorePositionOffset, rowY, TEXT_RIGHT);
        const HighScoreEntry* entry = table.GetEntry(place);
        if (entry) _TextAt(entry->name, x + namePositionOffset, rowY, TEXT_LEFT);
        else _TextAt(_Text(27), x + namePositionOffset, rowY, TEXT_LEFT);
    }
}
