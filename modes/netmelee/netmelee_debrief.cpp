/*
 * Builds the score page of the network dogfight debriefing and keeps its player list and chat
 * current. ShowModePage reads the column layout from the menu ini, then the score page is written
 * into the result area: labels on the left, the local player's numbers on the right, and below
 * them a weapon table tallied from the mission's event log. The pages place text by moving one
 * shared cursor, so the order of the SetCursor, AddText and GetCursor calls matters.
 */
#include "modes/netmelee/netmelee_debrief.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/menu_items.h"
#include "interfaces/mission_records.h"
#include "interfaces/mnu.h"
#include "interfaces/net.h"
#include "interfaces/netmode_records.h"
#include "interfaces/txt.h"
#include "mission/screens/debrief_pages.h"
#include "mission/screens/screen_text.h"
#include "mission/world/mission_globals.h"

namespace {

constexpr int TEXT_CENTRE = 1, TEXT_LEFT = 2, TEXT_RIGHT = 4;

// Gives an empty string instead of null, so callers can pass the result straight on as text.
const char* _TableText(const char* file, int index) {
    const char* text = g_Mission.txt ? g_Mission.txt->txtGetTextByIndex(file, index) : nullptr;
    return text ? text : "";
}

const char* _MenuText(const char* key) {
    const char* text = g_Mission.txt ? g_Mission.txt->txtGetText("MenuText.str", key) : nullptr;
    return text ? text : "";
}

// One decimal up to and including 10, whole numbers above: 3.5 stays 3.5 and 12.4 becomes 12.
void _RatioPart(double ratio, char* out, int size) {
    if (ratio <= 10.0) std::snprintf(out, size, "%.1f", ratio);
    else std::snprintf(out, size, "%d", static_cast<int>(std::lround(ratio)));
}

}  // namespace

// The larger side is divided by the smaller and the other side stays 1: 7 kills and 2 losses give
// 3.5 and 1, 2 kills and 7 losses give 1 and 3.5. A zero on one side keeps the plain counts, such
// as 5 and 0, which also avoids dividing by zero. Equal counts above 1 reach the last branch and
// give 1 and 1.0.
void MakeKillRatioText(int kills, int losses, char* out, int size) {
    if (!out || size <= 0) return;
    if (kills <= 0 && losses <= 0) {
        StrCopy(out, _MenuText("TXT_MENU_NA"), size < 260 ? size : 260);
        return;
    }
    char a[64] = "1", b[64] = "1";
    if (losses <= 0) {
        std::snprintf(a, sizeof a, "%d", kills);
        StrCopy(b, "0", sizeof b);
    } else if (kills <= 0) {
        StrCopy(a, "0", sizeof a);
        std::snprintf(b, sizeof b, "%d", losses);
    } else if (losses == 1) {
        std::snprintf(a, sizeof a, "%d", kills);
    } else if (kills == 1) {
        std::snprintf(b, sizeof b, "%d", losses);
    } else if (kills > losses) {
        _RatioPart(static_cast<double>(kills) / losses, a, sizeof a);
    } else {
        _RatioPart(static_cast<double>(losses) / kills, b, sizeof b);
    }
    FormatScreenText(out, size, _MenuText("TXT_MENU_RATIO_FORMAT"), {a, b});
}

// Returns false and leaves out untouched when nothing was fired, so the caller must supply its own
// text. Below 10 percent one decimal is kept: 3 hits of 40 give 7.5%, 1 of 2 gives 50%.
bool MakeHitPercentText(int fired, int hits, char* out, int size) {
    if (fired <= 0) return false;
    float percent = static_cast<float>(hits) * 100.0f / static_cast<float>(fired);
    std::snprintf(out, size, percent < 10.0f ? "%.1f%%" : "%.0f%%", percent);
    return true;
}

DebriefNetmeleeClass::DebriefNetmeleeClass()
    : scoresLeftPosition{0, 0}, scoresRightPosition{0, 0}, weaponStatsTitleOffset(0), statWeaponOffset(0),
      statFiredOffset(0), statHitOffset(0), statPercentOffset(0), statKillsOffset(0) {}

void DebriefNetmeleeClass::ExitMenuCode() {
    DebugTrace("[DebriefNetmeleeClass::ExitMenuCode]");
    NetworkDebriefClass::ExitMenuCode();
}

void DebriefNetmeleeClass::OnFlyAgain() { DebugTrace("[DebriefNetmeleeClass::InputEvent], case DEBR_MENU_ID_REFLY:"); }

// The network is updated before the player list and the chat are filled from it.
void DebriefNetmeleeClass::Update() {
    if (net) net->netUpdate();
    FillPlayerStatusList(net, playerList, 1, 1, AwaitedState());
    FillChatTextArea(net, chatArea, chatLineCount, 1);
}

// The layout members must be set before _ShowScorePage, which positions everything by them.
// Without a menu ini they all become 0.
void DebriefNetmeleeClass::ShowModePage() {
    IniFileClass* ini = mnu ? mnu->mnuGetMenuIni(0) : nullptr;
    const char* section = "DogfightDebrief";
    IniIntPair left = ini ? IniReadIntPair(ini, section, "ScoresLeftPosition") : IniIntPair{0, 0};
    IniIntPair right = ini ? IniReadIntPair(ini, section, "ScoresRightPosition") : IniIntPair{0, 0};
    scoresLeftPosition[0] = left.first;
    scoresLeftPosition[1] = left.second;
    scoresRightPosition[0] = right.first;
    scoresRightPosition[1] = right.second;
    auto read = [&](const char* key) { return ini ? ini->GetInt(section, key, 0) : 0; };
    weaponStatsTitleOffset = read("WeaponStatsTitleOffset");
    statWeaponOffset = read("StatWeaponOffset");
    statFiredOffset = read("StatFiredOffset");
    statHitOffset = read("StatHitOffset");
    statPercentOffset = read("StatPercentOffset");
    statKillsOffset = read("StatKillsOffset");
    _ShowScorePage();
}

void DebriefNetmeleeClass::_ShowScorePage() {
    // Zeroed first, so without a network object the player data is decoded from zero bytes, not
    // from stack garbage.
    uint8_t blob[NET_MAX_PAYLOAD] = {};
    if (net) net->netGetPlayerData(blob, sizeof blob);
    NetmodePlayerData data = ReadNetmodePlayerData(blob);
    char name[260] = "";
    if (net) net->netGetSessionName(name, sizeof name);
    if (title) title->SetText(name);
    TextAreaInterface* area = resultArea;
    // _ShowWeaponStats uses resultArea without a check of its own and relies on this return.
    if (!area) return;

    area->SetCursor(scoresLeftPosition[0], scoresLeftPosition[1]);
    area->AddText(_TableText("DebriefScreen.str", 17), TEXT_LEFT);
    area->AddText(_TableText("DebriefScreen.str", 19), TEXT_LEFT);
    area->NewLine();
    for (const char* key : {"TXT_MENU_PILOTKILLSTEXT", "TXT_MENU_PILOTSHOTDOWNTEXT", "TXT_MENU_PILOTRATIOTEXT"})
        area->AddText(_MenuText(key), TEXT_LEFT);
    area->NewLine();
    area->NewLine();
    int x = 0, rowS = 0;
    // The row below the labels is taken now, before the cursor jumps to the right column; the
    // weapon table starts at it.
    area->GetCursor(&x, &rowS);

    char text[260];
    area->SetCursor(scoresRightPosition[0], scoresRightPosition[1]);
    std::snprintf(text, sizeof text, "%d", data.score);
    area->AddText(text, TEXT_RIGHT);
    TimeOfDay flown;
    flown.Set(0, 0, Result ? TimeFlownSeconds(*Result) : 0);
    // The buffer still holds the score, which would be shown again as the flying time if no text
    // component formats one.
    text[0] = 0;
    if (g_Mission.txt) g_Mission.txt->txtFormatTime(&flown, text, sizeof text, 4);
    area->AddText(text, TEXT_RIGHT);
    area->NewLine();
    std::snprintf(text, sizeof text, "%d", data.kills);
    area->AddText(text, TEXT_RIGHT);
    std::snprintf(text, sizeof text, "%d", data.losses);
    area->AddText(text, TEXT_RIGHT);
    MakeKillRatioText(data.kills, data.losses, text, sizeof text);
    area->AddText(text, TEXT_RIGHT);
    _ShowWeaponStats(rowS);
}

// rowS is the y at which the table's title goes. Stats.str is loaded for the length of this
// method, so a return added in between must unload it and delete the pilot record.
void DebriefNetmeleeClass::_ShowWeaponStats(int rowS) {
    TextAreaInterface* area = resultArea;
    if (g_Mission.txt) g_Mission.txt->txtLoadTextFile("Stats.str");
    area->SetCursor(weaponStatsTitleOffset, rowS);
    area->AddText(_TableText("Stats.str", 0), TEXT_CENTRE);
    area->NewLine();
    int x = 0, rowH = 0;
    area->GetCursor(&x, &rowH);

    // The dogfight logs only the local player's own events, so one pilot holds all of them.
    PilotStatsRecord* pilot = new PilotStatsRecord;
    if (pilot && Result && Result->events)
        for (int e = 0; e < Result->eventCount; ++e)
            if (Result->events[e].type <= EVENT_OBJECT_DESTROYED) pilot->AddEvent(&Result->events[e]);

    // Each heading's offset is reused for the numbers under it, so a column moves as a whole.
    const struct {
        int offset;
        int text;
        int flags;
    } heads[] = {{statWeaponOffset, 2, TEXT_LEFT}, {statFiredOffset, 3, TEXT_RIGHT}, {statHitOffset, 4, TEXT_RIGHT},
                 {statPercentOffset, 5, TEXT_RIGHT}, {statKillsOffset, 6, TEXT_RIGHT}};
    int rowR = rowH;
    for (const auto& head : heads) {
        // AddText moves the cursor, so every heading is put back on rowH. rowR ends as the y after
        // the last heading, where the first weapon row goes.
        area->SetCursor(head.offset, rowH);
        area->AddText(_TableText("Stats.str", head.text), head.flags);
        area->GetCursor(&x, &rowR);
    }
    if (!pilot || pilot->weapons.count == 0) {
        area->SetCursor(statWeaponOffset, rowR);
        area->AddText(_TableText("Stats.str", 8), TEXT_LEFT);
    } else {
        int line = area->GetLineHeight(), row = 0;
        // Two passes over the same list put the guns first and the other weapons after them. The
        // row counter runs on across both passes, so the second group follows without a gap.
        for (int guns = 1; guns >= 0; --guns) {
            for (ListNode* node = pilot->weapons.head; node; node = node->next) {
                auto* tally = static_cast<WeaponStatsRecord*>(node->item);
                // Both sides are reduced to true or false, so any nonzero gun value counts as a
                // gun.
                if ((tally->gun != 0) != (guns != 0)) continue;
                // With rowR at 200 and a line height of 12, the third weapon, row 2, stands at
                // 224.
                int y = rowR + row * line;
                char text[64];
                area->SetCursor(statWeaponOffset, y);
                area->AddText(tally->name ? tally->name : "", TEXT_LEFT);
                const struct {
                    int offset;
                    int value;
                } counts[] = {{statFiredOffset, tally->fired}, {statHitOffset, tally->hits}, {statKillsOffset, tally->kills}};
                for (const auto& count : counts) {
                    std::snprintf(text, sizeof text, "%d", count.value);
                    area->SetCursor(count.offset, y);
                    area->AddText(text, TEXT_RIGHT);
                }
                area->SetCursor(statPercentOffset, y);
                // A weapon that was never fired has no percentage and gets a fixed text from
                // Stats.str instead.
                if (MakeHitPercentText(tally->fired, tally->hits, text, sizeof text)) area->AddText(text, TEXT_RIGHT);
                else area->AddText(_TableText("Stats.str", 7), TEXT_RIGHT);
                ++row;
            }
        }
    }
    delete pilot;
    if (g_Mission.txt) g_Mission.txt->txtUnloadTextFile("Stats.str");
}
