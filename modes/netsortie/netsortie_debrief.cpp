/*
 * Fills the controls of the co-operative debriefing: the session's name as title, the result area,
 * the player list and the chat. ShowModePage draws the result once and sets the fly-again button
 * from allBack. Update then repeats the lists and can only switch that button on, so a disabled
 * state comes from ShowModePage alone.
 */
#include "modes/netsortie/netsortie_debrief.h"

#include <cstdio>
#include <cstring>

#include "core/strings.h"
#include "interfaces/menu_items.h"
#include "interfaces/mission_records.h"
#include "interfaces/mnu.h"
#include "interfaces/net.h"
#include "interfaces/txt.h"
#include "mission/world/mission_globals.h"

namespace {

constexpr const char* DEBRIEF_TEXTS = "DebriefScreen.str";
constexpr int RESULT_TEXT_SIZE = 4096;

// Turns a missing text or text interface into an empty string, so that AddText is given a valid
// pointer.
const char* _Text(int index) {
    const char* text = g_Mission.txt ? g_Mission.txt->txtGetTextByIndex(DEBRIEF_TEXTS, index) : nullptr;
    return text ? text : "";
}

}  // namespace

void DebriefNetsortieClass::BeforeEntering() {
    if (net && net->netIsHost()) net->netClearSessionFlag();
}

void DebriefNetsortieClass::_EnableFlyAgain(bool enabled) {
    HotSpotInterface* flyAgain = nullptr;
    if (mnu && mnu->mnuQueryItemInterface(4, MENUIF_HOTSPOT, reinterpret_cast<void**>(&flyAgain)) && flyAgain)
        flyAgain->SetEnabled(enabled);
}

void DebriefNetsortieClass::ShowModePage() {
    _EnableFlyAgain(allBack);
    _ShowResultPage();
}

void DebriefNetsortieClass::Update() {
    if (net) net->netUpdate();
    if (FillPlayerStatusList(net, playerList, 1, 1, AwaitedState())) _EnableFlyAgain(true);
    FillChatTextArea(net, chatArea, chatLineCount, 1);
}

void DebriefNetsortieClass::_ShowResultPage() {
    char name[260] = "";
    if (net) net->netGetSessionName(name, sizeof name);
    if (title) title->SetText(name);
    if (!resultArea) return;
    int x = 0, rowA = 0, rowB = 0;
    resultArea->SetCursor(RightColPosition[0], RightColPosition[1]);
    // The two lines at the head of the mission: its title and the first line of its summary.
    char line[260] = "";
    StrCopy(line, Mission ? Mission->missionFile : "", sizeof line);
    resultArea->AddText(line, 2);
    line[0] = 0;
    if (Mission) {
        // Counts the characters before the first line break, so "Escort\r\nTake off" gives 6. The
        // cut to 259 leaves room for the closing zero.
        size_t length = strcspn(Mission->summary, "\r\n");
        if (length >= sizeof line) length = sizeof line - 1;
        std::memcpy(line, Mission->summary, length);
        line[length] = 0;
    }
    resultArea->AddText(line, 2);
    resultArea->NewLine();
    // rowA and rowB remember the heights at which the second and third groups of values begin,
    // because the result text between them varies in length.
    resultArea->GetCursor(&x, &rowA);

    TimeOfDay flown;
    flown.Set(0, 0, Result ? TimeFlownSeconds(*Result) : 0);
    char text[260] = "";
    if (g_Mission.txt) g_Mission.txt->txtFormatTime(&flown, text, sizeof text, 4);
    resultArea->AddText(text, 2);
    char* result = static_cast<char*>(AllocBlockMemory(RESULT_TEXT_SIZE));
    if (result) {
        MakeResultText(result, RESULT_TEXT_SIZE);
        resultArea->AddText(result, 2);
        FreeBlockMemory(result);
    }
    resultArea->GetCursor(&x, &rowB);
    char key[64];
    // A result code of 2 looks up TXT_MENU_MISSION_RATING_2; without a result the key ends in 0.
    std::snprintf(key, sizeof key, "TXT_MENU_MISSION_RATING_%d", Result ? Result->resultCode : 0);
    const char* rating = g_Mission.txt ? g_Mission.txt->txtGetText(DEBRIEF_TEXTS, key) : nullptr;
    resultArea->AddText(rating ? rating : "", 2);
    std::snprintf(text, sizeof text, "%d", Result ? Result->score : 0);
    resultArea->AddText(text, 2);

    // Text indices, two labels to a group. The groups start at the top, at rowA and at rowB,
    // beside name and summary, time and result text, rating and score.
    const int labels[3][2] = {{12, 14}, {19, 15}, {16, 17}};
    const int rows[3] = {LeftColPosition[1], rowA, rowB};
    for (int i = 0; i < 3; ++i) {
        resultArea->SetCursor(LeftColPosition[0], rows[i]);
        for (int label : labels[i]) resultArea->AddText(_Text(label), 2);
    }
}
