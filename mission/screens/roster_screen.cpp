/*
 * Fills the roster table once, when the menu comes up, and answers its buttons by posting menu
 * messages. InitMenuCode loads the text table, reads the column positions from the menu's ini into
 * a file-wide record, writes the headings and then calls AddRosterLine for the player and the
 * pilots of the roster. AddRosterLine depends on both preparations: it looks up status, morale and
 * condition wordings in the loaded table and places them by the shared columns, so it must run
 * before the table is unloaded.
 */
#include "mission/screens/roster_screen.h"

#include <cstdio>

#include "core/ini_file.h"
#include "core/strings.h"
#include "interfaces/menu_items.h"
#include "interfaces/mission_records.h"
#include "interfaces/mnu.h"
#include "interfaces/txt.h"
#include "mission/runtime/mission_control.h"
#include "mission/runtime/pilot_file.h"
#include "mission/world/mission_globals.h"
#include "mission/world/pilot_skill.h"

namespace {

constexpr const char* ROSTER_TEXT_FILE = "RosterScreen.str";
constexpr int ROSTER_TEXT_SIZE = 260;

// The column positions, shared by the screen's drawing.
struct RosterColumns {
    // The x positions of the columns. kills serves the upper heading row only; the pilots' rows
    // write their figures at airKills and groundKills.
    int missions, kills, airKills, groundKills, status, morale, condition, assigned;
};
// Zero until InitMenuCode fills it, which would put the columns on top of each other at x 0.
RosterColumns g_RosterColumns;

const char* _RosterText(int index) {
    const char* text = g_Mission.txt ? g_Mission.txt->txtGetTextByIndex(ROSTER_TEXT_FILE, index) : nullptr;
    return text ? text : "";
}

// Builds the key from the pattern and the number, so a band of 3 with the morale pattern looks up
// TXT_MENU_ROSTER_MORALE_3. A missing table or key gives an empty text, never null, so the result
// can go straight to AddText.
const char* _RosterKeyText(const char* pattern, int value) {
    char key[64];
    std::snprintf(key, sizeof key, pattern, value);
    const char* text = g_Mission.txt ? g_Mission.txt->txtGetText(ROSTER_TEXT_FILE, key) : nullptr;
    return text ? text : "";
}

// Sorts a 0 to 100 value into five bands of 20: 19 gives 0, 20 gives 1, 79 gives 3. The upper
// limit is needed because 100 / 20 is 5, and a value outside the scale still lands on band 0 or 4.
int _RosterBand(int value) {
    const int band = value / 20;
    return band < 0 ? 0 : (band > 4 ? 4 : band);
}

void _RosterWriteAt(TextAreaInterface* area, int x, int y, const char* text, int flags) {
    area->SetCursor(x, y);
    area->AddText(text, flags);
}

}  // namespace

int RosterScreenClass::InputEvent(const InputEventRecord* event) {
    const int item = _GetInputItem(event);
    // A result below 1 goes back to the caller unchanged, while an item without a case of its own
    // returns 0.
    if (item < 1) return item;
    switch (item) {
    case 1: return mnu->mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 1);
    case 6: return mnu->mnuPostMessage(MNU_MSG_EXIT, 1);
    case 7: return mnu->mnuPostMessage(MNU_MSG_GOTO_REMEMBERED, 0);
    default: return 0;
    }
}

int RosterScreenClass::InitMenuCode() {
    const int result = MenuCodeClass::InitMenuCode();
    MissionControlClass* control = g_Mission.control;
    TextTableInterface* txt = g_Mission.txt;
    MissionRecord* mission = nullptr;
    if (control) control->msnGetMission(&mission);
    // Without a mission the base class's result still stands; only the roster's texts are left
    // out.
    if (!mission || !control) return result;
    AircraftMission* flight = control->GetAircraftMission(mission->playerMission);
    if (txt) txt->txtLoadTextFile(ROSTER_TEXT_FILE);

    StaticTextInterface* name = nullptr;
    StaticTextInterface* dateLine = nullptr;
    if (mnu->mnuQueryItemInterface(4, MENUIF_TEXT, reinterpret_cast<void**>(&name)) && name)
        name->SetText(mission->missionFile);
    if (mnu->mnuQueryItemInterface(5, MENUIF_TEXT, reinterpret_cast<void**>(&dateLine)) && dateLine) {
        // The text buffer is twice the date's size because it takes the label as well; snprintf
        // cuts whatever is longer. Without a text table both parts stay empty.
        char date[ROSTER_TEXT_SIZE] = "", text[ROSTER_TEXT_SIZE * 2];
        if (txt) txt->txtFormatDate(&mission->header.startDate, date, sizeof date, 0);
        std::snprintf(text, sizeof text, "%s %s", _RosterText(14), date);
        dateLine->SetText(text);
    }

    IniFileClass* ini = mnu->mnuGetMenuIni(1);
    auto column = [&](const char* key) { return ini ? ini->GetInt("RosterText", key, 0) : 0; };
    // A missing ini or key yields 0, which places that column at the left edge.
    g_RosterColumns = RosterColumns{column("MissionsOffset"), column("KillsOffset"), column("AAKillsOffset"),
                                    column("AGKillsOffset"), column("StatusOffset"), column("MoraleOffset"),
                                    column("ConditionOffset"), column("AssignedOffset")};
    const RosterColumns& c = g_RosterColumns;

    TextAreaInterface* headings = nullptr;
    if (mnu->mnuQueryItemInterface(2, MENUIF_TEXTAREA, reinterpret_cast<void**>(&headings)) && headings) {
        _RosterWriteAt(headings, c.missions, 0, _RosterText(2), 1);
        _RosterWriteAt(headings, c.kills, 0, _RosterText(4), 1);
        _RosterWriteAt(headings, c.condition, 0, _RosterText(30), 2);
        _RosterWriteAt(headings, c.assigned, 0, _RosterText(10), 2);
        int x = 0, y = 0;
        // The second heading row takes its height from where the cursor stands after the first
        // one, so the upper row has to be written before this call.
        headings->GetCursor(&x, &y);
        _RosterWriteAt(headings, 0, y, _RosterText(1), 2);
        _RosterWriteAt(headings, c.missions, y, _RosterText(3), 1);
        _RosterWriteAt(headings, c.airKills, y, _RosterText(5), 1);
        _RosterWriteAt(headings, c.groundKills, y, _RosterText(6), 1);
        _RosterWriteAt(headings, c.status, y, _RosterText(7), 2);
        _RosterWriteAt(headings, c.morale, y, _RosterText(8), 2);
        _RosterWriteAt(headings, c.condition, y, _RosterText(9), 2);
        _RosterWriteAt(headings, c.assigned, y, _RosterText(11), 2);
    }

    TextAreaInterface* table = nullptr;
    if (mnu->mnuQueryItemInterface(3, MENUIF_TEXTAREA, reinterpret_cast<void**>(&table)) && table) {
        table->SetCursor(0, 0);
        PilotRosterRecord summary;
        GetCurrentPilotSummary(&summary);
        // AddRosterLine ends a row early for a status other than 0, so setting 0 here gives the
        // player morale, condition and assignment too.
        summary.status = 0;
        // A temporary pilot built from the summary, so that the player's row runs through the same
        // code as the others. It is deleted as soon as the row is written.
        auto* player = new MissionPilotClass(summary, &control->nations);
        if (player) {
            player->SetNation(control->playerNation);
            player->memberIndex = mission->playerMember;
            AddRosterLine(player, table, flight);
            delete player;
        }
        for (int i = 0; i < control->roster.GetCount(); ++i) {
            MissionPilotClass* pilot = nullptr;
            control->roster.GetPilot(i, &pilot);
            if (pilot) AddRosterLine(pilot, table, flight);
        }
    }
    // Unloaded only after the last row, since AddRosterLine still looks up wordings in this table.
    if (txt) txt->txtUnloadTextFile(ROSTER_TEXT_FILE);
    return result;
}

void RosterScreenClass::AddRosterLine(MissionPilotClass* pilot, TextAreaInterface* area, AircraftMission* flight) {
    if (!pilot || !area) return;
    const RosterColumns& c = g_RosterColumns;
    const PilotRosterRecord& record = pilot->record;
    int x = 0, row = 0;
    // The row height is taken once, before anything is written, and reused for every column,
    // because the writes themselves may move the cursor.
    area->GetCursor(&x, &row);
    char text[ROSTER_TEXT_SIZE] = "";
    // A pilot without a nation is listed by last name alone, without a rank before it.
    if (pilot->nation) {
        pilot->nation->GetRankShortName(record.rank, text, sizeof text);
        StrAppend(text, " ", sizeof text);
    }
    StrAppend(text, record.lastName, sizeof text);
    _RosterWriteAt(area, 0, row, text, 2);
    std::snprintf(text, sizeof text, "%d", record.missions);
    _RosterWriteAt(area, c.missions, row, text, 1);
    std::snprintf(text, sizeof text, "%d", record.airKills);
    _RosterWriteAt(area, c.airKills, row, text, 1);
    std::snprintf(text, sizeof text, "%d", record.groundKills);
    _RosterWriteAt(area, c.groundKills, row, text, 1);
    _RosterWriteAt(area, c.status, row, _RosterKeyText("TXT_MENU_ROSTER_STATUS_%d", record.status), 2);
    // With any other status the row stops here, leaving morale, condition and assignment blank.
    if (record.status != 0) return;
    _RosterWriteAt(area, c.morale, row, _RosterKeyText("TXT_MENU_ROSTER_MORALE_%d", _RosterBand(pilot->auxValue)), 2);
    // Fatigue is turned round so that a higher band means a fresher pilot: fatigue 30 gives 70 and
    // so band 3.
    _RosterWriteAt(area, c.condition, row, _RosterKeyText("TXT_MENU_ROSTER_FATIGUE_%d", _RosterBand(100 - record.fatigue)), 2);
    const int place = pilot->memberIndex;
    // A place of -1 means the pilot has no seat in the flight, and the assigned column stays
    // empty.
    if (place == -1 || !flight || !g_Mission.control) return;
    int element = g_Mission.control->formations.GetLevelSize(flight->formationType, 1);
    // Keeps the division and remainder below from dividing by zero.
    if (element < 1) element = 1;
    // The place counts from 0, the text from 1: place 5 with elements of 4 gives 5 / 4 + 1 = 2 and
    // 5 % 4 + 1 = 2, written as the flight's name and 2-2.
    std::snprintf(text, sizeof text, "%s %d-%d", flight->name, place / element + 1, place % element + 1);
    _RosterWriteAt(area, c.assigned, row, text, 2);
}
