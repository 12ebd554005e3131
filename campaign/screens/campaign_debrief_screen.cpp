/*
 * Extends the base debrief screen with what a campaign needs after a mission: the campaign's
 * outcome in the status text, a pilot roster page and the buttons that lead onward. InitMenuCode
 * reads the menu names and fetches the engine's campaign result, which the status text and the
 * exit button both consult later. Leaving through the exit button is what moves the campaign
 * forward, while the hangar button saves the areas' state and leaves the campaign where it stands.
 * The text helpers share OutText and OutSize, which MakePilotStatusText must set before any line
 * is appended.
 */
#include "campaign/screens/campaign_debrief_screen.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "campaign/engine/campaign_engine.h"
#include "core/ini_file.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/campaign_records.h"
#include "interfaces/menu_items.h"
#include "interfaces/mission_records.h"
#include "interfaces/mnu.h"
#include "interfaces/txt.h"
#include "mission/runtime/mission_control.h"
#include "mission/runtime/pilot_file.h"
#include "mission/screens/screen_text.h"
#include "mission/world/mission_globals.h"
#include "mission/world/nation_table.h"
#include "mission/world/pilot_skill.h"

namespace {

constexpr const char* CAMPAIGN_DEBRIEF_TEXTS = "DebriefScreen.str";
constexpr const char* CAMPAIGN_DEBRIEF_ROSTER_TEXTS = "RosterScreen.str";
constexpr int CAMPAIGN_DEBRIEF_LINE_SIZE = 4096;
constexpr int CAMPAIGN_DEBRIEF_NAME_SIZE = 260;
constexpr int CAMPAIGN_DEBRIEF_LEFT = 2;
constexpr int CAMPAIGN_DEBRIEF_CENTRE = 1;

// A missing text table or entry yields an empty string, so callers can format or append the answer
// without a null check.
const char* _CampaignDebriefText(const char* file, int index) {
    const char* text = g_Mission.txt ? g_Mission.txt->txtGetTextByIndex(file, index) : nullptr;
    return text ? text : "";
}

const char* _CampaignDebriefKeyText(const char* file, const char* key) {
    const char* text = g_Mission.txt ? g_Mission.txt->txtGetText(file, key) : nullptr;
    return text ? text : "";
}

// Puts the number into the key pattern and looks the key up; a status of 3 asks for
// TXT_MENU_ROSTER_STATUS_3.
const char* _CampaignDebriefNumberedKey(const char* file, const char* pattern, int value) {
    char key[64];
    std::snprintf(key, sizeof key, pattern, value);
    return _CampaignDebriefKeyText(file, key);
}

// The buffer is cleared first, so area -1 or a missing mission control leaves an empty name
// instead of old contents.
void _CampaignDebriefAreaName(int area, int own, char* out, int size) {
    StrClear(out);
    if (g_Mission.control && area != -1) g_Mission.control->msnGetTargetAreaName(area, out, size, own);
}

const char* _CampaignDebriefTypeName(int type) {
    AircraftTypeListInterface* types = g_Mission.aircraftTypes;
    const char* name = types && type >= 0 ? types->GetTypeFullName(type) : nullptr;
    return name ? name : "";
}

}  // namespace

CampaignDebriefScreenClass::CampaignDebriefScreenClass()
    : MainMenu{}, EndCampaign{}, HangarScreen{}, AwardScreen{}, campaignResult(nullptr), _rosterMissionsOffset(0),
      _rosterKillsOffset(0), _rosterAirKillsOffset(0), _rosterGroundKillsOffset(0), _rosterStatusOffset(0) {}

// The base class runs first and its answer is returned whatever happens here. Without a menu
// system the campaign part is skipped, leaving the menu names empty.
int CampaignDebriefScreenClass::InitMenuCode() {
    const int answer = DebriefScreenClass::InitMenuCode();
    if (!mnu) return answer;
    auto read = [&](const char* key, char* out) {
        StrClear(out);
        if (MenuIni) MenuIni->GetString("Navigation", key, "", out, CAMPAIGN_DEBRIEF_NAME_SIZE, 0);
    };
    read("MainMenu", MainMenu);
    read("HangarScreen", HangarScreen);
    read("EndCampaign", EndCampaign);
    read("AwardScreen", AwardScreen);
    // Cleared before the call so that a missing engine leaves null, which the rest of the screen
    // treats as having no result.
    campaignResult = nullptr;
    if (g_CampaignEngine) g_CampaignEngine->cmpGetCampaignResult(&campaignResult);
    CreateStatsPage();
    CreateEventPage();
    Update();
    return answer;
}

void CampaignDebriefScreenClass::ExitMenuCode() { DebriefScreenClass::ExitMenuCode(); }

// Items below 1 and items not handled here go back to the caller unchanged. The two ways out, 4
// and 5, both empty the list of menu names and push the main menu before they jump.
int CampaignDebriefScreenClass::InputEvent(const InputEventRecord* event) {
    const int item = _GetInputItem(event);
    if (item < 1 || !mnu) return item;
    CampaignEngineClass* engine = g_CampaignEngine;
    switch (item) {
    case 1: return mnu->mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 1);
    case 4: {
        AircraftTypeListInterface* types = g_Mission.aircraftTypes;
        // The backdrop follows the aircraft type of the mission just flown; when no path is found,
        // the shared background is left as it was.
        const char* hangar = types && Mission ? types->GetHangarScreenPath(Mission->aircraftTypeIndex) : nullptr;
        if (!StrIsEmpty(hangar)) mnu->mnuSetSharedBackground(hangar);
        mnu->mnuSetRememberMenu(0);
        mnu->mnuClearMenuNames();
        mnu->mnuPushMenuName(MainMenu);
        // The hangar leaves the campaign between its evaluation and its advance: the world as the
        // flight left it is kept for the return.
        if (engine) engine->targetDatabase.MakeState(&engine->areaStates);
        mnu->mnuSetDefaultMenu(HangarScreen);
        return mnu->mnuPostMessage(MNU_MSG_JUMP_ITEM_MENU, -1);
    }
    case 5: {
        // The pilot record is updated before the campaign advances, while the engine still stands
        // at the mission just flown.
        if (engine) engine->msnUpdatePilotRecord();
        mnu->mnuSetRememberMenu(0);
        mnu->mnuClearMenuNames();
        mnu->mnuPushMenuName(MainMenu);
        if (engine) {
            engine->cmpUpdateCampaign();
            // Read after cmpUpdateCampaign, through the pointer kept since InitMenuCode. Code 0
            // means the campaign goes on and gets its next mission; another code, or no result at
            // all, leads to the end menu.
            if (campaignResult && campaignResult->resultCode == 0) {
                engine->cmpCreateNextMission();
            } else {
                mnu->mnuSetDefaultMenu(EndCampaign);
                engine->msnSetNextMenuName(EndCampaign);
            }
        }
        // Comes last so that a medal replaces the default menu chosen above. At the campaign's
        // end, the end menu has also been handed to the engine as the next menu name.
        if (Result && Result->medalMask) mnu->mnuSetDefaultMenu(AwardScreen);
        return mnu->mnuPostMessage(MNU_MSG_JUMP_ITEM_MENU, -1);
    }
    default: return item;
    }
}

// Draws the campaign's own version of pages 6 to 9 first, then lets the base class handle the
// current page, whichever it is.
void CampaignDebriefScreenClass::ShowPage() {
    switch (CurrentPage) {
    case 6: ShowResultPage(); break;
    case 7: ShowStatsPage(); break;
    case 8: ShowEventPage(); break;
    case 9: ShowPilotPage(); break;
    default: break;
    }
    DebriefScreenClass::ShowPage();
}

void CampaignDebriefScreenClass::ShowResultPage() {
    // The head line is the mission's number: its year and the player flight's number.
    char number[CAMPAIGN_DEBRIEF_NAME_SIZE];
    // Year 1998, mission number 12 and player mission 1 give "98-13". Without a mission both parts
    // are 0.
    std::snprintf(number, sizeof number, "%d-%d", Mission ? Mission->header.startDate.year % 100 : 0,
                  Mission ? Mission->missionNumber + Mission->playerMission : 0);
    DrawResultPage(number, 0);
}

// Formats one table text with the first argc strings and appends it to OutText. An argc outside 1
// to 3 passes no arguments. The line is built in a temporary block, and if that cannot be
// allocated the line is left out.
void CampaignDebriefScreenClass::_AppendCampaignLine(int index, const char* first, const char* second,
                                                     const char* third, int argc) {
    if (!OutText || OutSize <= 0) return;
    auto* line = static_cast<char*>(AllocBlockMemory(CAMPAIGN_DEBRIEF_LINE_SIZE));
    if (!line) return;
    // Texts of the table are formats written by translators: they only ever see the arguments
    // given here, whatever conversions they hold.
    const char* format = _CampaignDebriefText(TextFileName ? TextFileName : CAMPAIGN_DEBRIEF_TEXTS, index);
    switch (argc) {
    case 1: FormatScreenText(line, CAMPAIGN_DEBRIEF_LINE_SIZE, format, {first}); break;
    case 2: FormatScreenText(line, CAMPAIGN_DEBRIEF_LINE_SIZE, format, {first, second}); break;
    case 3: FormatScreenText(line, CAMPAIGN_DEBRIEF_LINE_SIZE, format, {first, second, third}); break;
    default: FormatScreenText(line, CAMPAIGN_DEBRIEF_LINE_SIZE, format, {}); break;
    }
    StrAppend(OutText, line, OutSize);
    FreeBlockMemory(line);
}

// Appends the text as it stands, without the formatter, so it suits entries that take no
// arguments.
void CampaignDebriefScreenClass::_AppendPlain(int index) {
    if (!OutText || OutSize <= 0) return;
    StrAppend(OutText, _CampaignDebriefText(TextFileName ? TextFileName : CAMPAIGN_DEBRIEF_TEXTS, index), OutSize);
}

// The base class writes its part first, then the campaign's lines are appended to the same buffer.
// OutText and OutSize must point at that buffer before the first append, because the helpers write
// nowhere else.
void CampaignDebriefScreenClass::MakePilotStatusText(char* out, int size, int) {
    DebriefScreenClass::MakePilotStatusText(out, size, 0);
    if (!out || size <= 0) return;
    OutText = out;
    OutSize = size;
    const CampaignResult* result = campaignResult;
    if (result) {
        char name[CAMPAIGN_DEBRIEF_NAME_SIZE];
        // A captured area takes precedence over a failed attack, so at most one of the two is
        // reported. Each has two texts, chosen by whether the attacker was friendly: 54 or 53 for
        // a capture, 56 or 55 for a failure.
        if (result->capturedArea != -1) {
            AppendBlank();
            _CampaignDebriefAreaName(result->capturedArea, 0, name, sizeof name);
            _AppendCampaignLine(result->attackerFriendly ? 54 : 53, name, nullptr, nullptr, 1);
        } else if (result->failedAttackArea != -1) {
            AppendBlank();
            _CampaignDebriefAreaName(result->failedAttackArea, 0, name, sizeof name);
            _AppendCampaignLine(result->attackerFriendly ? 56 : 55, name, nullptr, nullptr, 1);
        }
        const char* title = Mission ? Mission->missionFile : "";
        if (result->resultCode == 0) {
            const bool newType = result->newUnitType != -1;
            const bool newBase = result->newBaseArea != -1;
            if (newType || newBase) {
                AppendBlank();
                // With only a new type the area is -1 and the name comes back empty, but text 58
                // does not use it. Type -1 likewise gives an empty name that text 57 leaves out.
                _CampaignDebriefAreaName(result->newBaseArea, 1, name, sizeof name);
                const char* typeName = _CampaignDebriefTypeName(result->newUnitType);
                if (newType && newBase) _AppendCampaignLine(59, title, name, typeName, 3);
                else if (newType) _AppendCampaignLine(58, title, typeName, nullptr, 2);
                else _AppendCampaignLine(57, title, name, nullptr, 2);
            }
            // Pay and remaining funds are reported only while the campaign continues, and only to
            // a mercenary.
            if (result->mercenary) {
                char money[CAMPAIGN_DEBRIEF_NAME_SIZE];
                AppendBlank();
                FormatFunds(static_cast<float>(result->pay), money, sizeof money);
                _AppendCampaignLine(65, money, nullptr, nullptr, 1);
                AppendBlank();
                FormatFunds(static_cast<float>(result->fundsAfter), money, sizeof money);
                _AppendCampaignLine(66, money, nullptr, nullptr, 1);
            }
        } else {
            AppendBlank();
            bool ending = true;
            switch (result->resultCode) {
            case 4: _AppendCampaignLine(60, title, nullptr, nullptr, 1); break;
            case 3: _AppendPlain(61); break;
            case 1: _AppendPlain(62); break;
            case 2: _AppendPlain(63); break;
            // An unknown code has no ending text of its own, so the blank line after it is dropped
            // too and text 64 follows directly.
            default: ending = false; break;
            }
            if (ending) AppendBlank();
            _AppendPlain(64);
        }
    }
    // Covers the case where neither the base class nor the campaign result wrote anything, so the
    // page is not left blank.
    if (StrIsEmpty(out)) StrCopy(out, _CampaignDebriefText(CAMPAIGN_DEBRIEF_TEXTS, 25), size);
}

// Writes the unit text, then the whole amount split into groups of three digits. With a comma as
// separator, 1234567 becomes 1,234,567 after the unit. Fractions are cut off, not rounded.
void CampaignDebriefScreenClass::FormatFunds(float amount, char* out, int size) {
    if (!out || size <= 0) return;
    const char* separator = _CampaignDebriefKeyText(CAMPAIGN_DEBRIEF_TEXTS, "TXT_MENU_FUNDS_SEP");
    const char* unit = _CampaignDebriefKeyText(CAMPAIGN_DEBRIEF_TEXTS, "TXT_MENU_FUNDS_UNIT");
    // Amounts beyond any sum of money the campaign keeps are held at the edge instead of
    // overflowing the whole numbers below.
    const double limit = 9e15;
    double value = static_cast<double>(amount);
    // Written as a negated comparison so that a NaN is caught as well: it fails the test and
    // becomes 0, while a large negative amount is held at the lower limit.
    if (!(value > -limit)) value = value < 0.0 ? -limit : 0.0;
    if (value > limit) value = limit;
    char number[CAMPAIGN_DEBRIEF_NAME_SIZE];
    if (value < 1000.0) {
        std::snprintf(number, sizeof number, "%lld", static_cast<long long>(value));
    } else if (value < 1000000.0) {
        const double thousands = std::floor(value / 1000.0);
        // Lower groups are padded to three digits; without that, 5007 would read as 5 and 7
        // instead of 5 and 007. Cutting the fraction also keeps a remainder such as 999.9 from
        // turning into a four-digit group.
        std::snprintf(number, sizeof number, "%lld%s%03lld", static_cast<long long>(thousands), separator,
                      static_cast<long long>(value - thousands * 1000.0));
    } else {
        const double millions = std::floor(value / 1000000.0);
        const double rest = value - millions * 1000000.0;
        const double thousands = std::floor(rest / 1000.0);
        std::snprintf(number, sizeof number, "%lld%s%03lld%s%03lld", static_cast<long long>(millions), separator,
                      static_cast<long long>(thousands), separator, static_cast<long long>(rest - thousands * 1000.0));
    }
    std::snprintf(out, static_cast<size_t>(size), "%s%s", unit, number);
}

// Fills the roster table: two heading rows, the player's row, then one row for each pilot in the
// mission's roster. The roster text file must stay loaded until the last row is added, because
// headings and status words are looked up in it.
void CampaignDebriefScreenClass::ShowPilotPage() {
    MissionControlClass* control = g_Mission.control;
    TextTableInterface* txt = g_Mission.txt;
    AircraftMission* flight = control && Mission ? control->GetAircraftMission(Mission->playerMission) : nullptr;
    if (txt) txt->txtLoadTextFile(CAMPAIGN_DEBRIEF_ROSTER_TEXTS);
    if (PageTitle) PageTitle->SetText(Mission ? Mission->missionFile : "");
    IniFileClass* ini = mnu ? mnu->mnuGetMenuIni(1) : nullptr;
    // Column positions come from the menu's ini and are kept in members so that AddPilotRow lines
    // up with the headings. A missing ini puts them all at 0.
    auto column = [&](const char* key) { return ini ? ini->GetInt("RosterText", key, 0) : 0; };
    _rosterMissionsOffset = column("MissionsOffset");
    _rosterKillsOffset = column("KillsOffset");
    _rosterAirKillsOffset = column("AAKillsOffset");
    _rosterGroundKillsOffset = column("AGKillsOffset");
    _rosterStatusOffset = column("StatusOffset");

    TextAreaInterface* area = TextArea;
    if (area) {
        auto at = [&](int x, int y, int index, int flags) {
            area->SetCursor(x, y);
            area->AddText(_CampaignDebriefText(CAMPAIGN_DEBRIEF_ROSTER_TEXTS, index), flags);
        };
        area->SetCursor(0, 0);
        at(_rosterMissionsOffset, 0, 2, CAMPAIGN_DEBRIEF_CENTRE);
        at(_rosterKillsOffset, 0, 4, CAMPAIGN_DEBRIEF_CENTRE);
        int x = 0, y = 0;
        // The second heading row takes its height from where the first one left the cursor, so no
        // row height is fixed here.
        area->GetCursor(&x, &y);
        at(0, y, 1, CAMPAIGN_DEBRIEF_LEFT);
        at(_rosterMissionsOffset, y, 3, CAMPAIGN_DEBRIEF_CENTRE);
        at(_rosterAirKillsOffset, y, 5, CAMPAIGN_DEBRIEF_CENTRE);
        at(_rosterGroundKillsOffset, y, 6, CAMPAIGN_DEBRIEF_CENTRE);
        at(_rosterStatusOffset, y, 7, CAMPAIGN_DEBRIEF_LEFT);

        PilotRosterRecord summary;
        std::memset(&summary, 0, sizeof summary);
        GetCurrentPilotSummary(&summary);
        // The player's row needs a pilot object, so a temporary one is built from the summary and
        // deleted once the rows are done.
        auto* player = new MissionPilotClass(summary, control ? &control->nations : nullptr);
        if (player) {
            player->SetNation(control ? control->playerNation : nullptr);
            // Ties the player to his place in the flight so that this mission's results are added
            // to his row; -1 leaves the totals of the record alone.
            player->memberIndex = Mission ? Mission->playerMember : -1;
            AddPilotRow(player, area, flight);
        }
        if (control) {
            // The framework's roster: the pilots the mission was flown with.
            PilotRosterClass& roster = control->MissionControlClass::roster;
            for (int i = 0; i < roster.GetCount(); ++i) {
                MissionPilotClass* pilot = nullptr;
                roster.GetPilot(i, &pilot);
                if (pilot) AddPilotRow(pilot, area, flight);
            }
        }
        delete player;
    }
    if (txt) txt->txtUnloadTextFile(CAMPAIGN_DEBRIEF_ROSTER_TEXTS);
}

// Adds one table row at the cursor's current height. Totals are worked out in local copies, so
// drawing the page again does not count the mission twice.
void CampaignDebriefScreenClass::AddPilotRow(MissionPilotClass* pilot, TextAreaInterface* area, AircraftMission* flight) {
    if (!pilot || !area) return;
    const PilotRosterRecord& record = pilot->record;
    int missions = record.missions, airKills = record.airKills, groundKills = record.groundKills;
    int status = record.status;
    const MissionStatusEntry* entry = nullptr;
    // The flight's entry index is checked against the status count before use; without a valid
    // entry the row shows the record alone.
    if (flight && Result && Result->statusEntries && flight->statusEntry >= 0 && flight->statusEntry < Result->statusCount)
        entry = &Result->statusEntries[flight->statusEntry];
    const int place = pilot->memberIndex;
    // A pilot who flew in this flight gets the mission added: 10 missions and 3 air kills, with 2
    // more scored now, show as 11 and 5. The status is replaced by the mission's outcome instead
    // of being summed.
    if (entry && place >= 0 && place < entry->initialMembers && place < 32) {
        const MemberResult& member = Result->members[place];
        missions += 1;
        airKills += member.airKills;
        groundKills += member.groundKills;
        status = member.outcome;
    }
    int x = 0, row = 0;
    // The row height is read once and reused for every column, since adding text may move the
    // cursor.
    area->GetCursor(&x, &row);
    char text[CAMPAIGN_DEBRIEF_NAME_SIZE] = "";
    // Without a nation there is no rank to look up, and the row begins with the last name.
    if (pilot->nation) {
        pilot->nation->GetRankShortName(record.rank, text, sizeof text);
        StrAppend(text, " ", sizeof text);
    }
    StrAppend(text, record.lastName, sizeof text);
    auto at = [&](int column, const char* value, int flags) {
        area->SetCursor(column, row);
        area->AddText(value, flags);
    };
    at(0, text, CAMPAIGN_DEBRIEF_LEFT);
    std::snprintf(text, sizeof text, "%d", missions);
    at(_rosterMissionsOffset, text, CAMPAIGN_DEBRIEF_CENTRE);
    std::snprintf(text, sizeof text, "%d", airKills);
    at(_rosterAirKillsOffset, text, CAMPAIGN_DEBRIEF_CENTRE);
    std::snprintf(text, sizeof text, "%d", groundKills);
    at(_rosterGroundKillsOffset, text, CAMPAIGN_DEBRIEF_CENTRE);
    at(_rosterStatusOffset,
       _CampaignDebriefNumberedKey(CAMPAIGN_DEBRIEF_ROSTER_TEXTS, "TXT_MENU_ROSTER_STATUS_%d", status),
       CAMPAIGN_DEBRIEF_LEFT);
}
