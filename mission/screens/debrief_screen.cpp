/*
 * Runs a debriefing menu of several pages: it gathers the mission and its result, follows the
 * selected page item and supplies the result, statistics and event pages. InitMenuCode must run
 * first, because the other methods share the pointers, positions and text tables it sets up, and
 * ExitMenuCode releases the pages and tables. Update only notes a change of page and asks for a
 * redraw; the page methods do the drawing. CreateStatsPage and CreateEventPage have to be called
 * before the matching Show methods have something to draw. The result page's longer texts are put
 * together in a buffer that OutText and OutSize describe.
 */
#include "mission/screens/debrief_screen.h"

#include <cstdio>
#include <cstring>

#include "core/calendar.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/menu_items.h"
#include "interfaces/mission_records.h"
#include "interfaces/mnu.h"
#include "interfaces/txt.h"
#include "mission/runtime/mission_control.h"
#include "mission/runtime/pilot_file.h"
#include "mission/screens/screen_text.h"
#include "mission/world/mission_globals.h"
#include "mission/world/pilot_record.h"

namespace {

constexpr const char* DEBRIEF_TEXT_FILE = "DebriefScreen.str";
constexpr int RESULT_WORK_SIZE = 1024;
constexpr int PILOT_WORK_SIZE = 4096;
constexpr uint32_t DEBRIEF_AIR_DEFENCE_KINDS = 0x7800;
constexpr int DEBRIEF_LEFT_ALIGNED = 2;

const char* _DebriefText(int index) {
    const char* text = g_Mission.txt ? g_Mission.txt->txtGetTextByIndex(DEBRIEF_TEXT_FILE, index) : nullptr;
    return text ? text : "";
}

// Loading and unloading go through the same list, so each table loaded on entry is released on
// exit. The second and third are read by the statistics and event pages.
void _DebriefLoadTables(bool load) {
    TextTableInterface* txt = g_Mission.txt;
    if (!txt) return;
    for (const char* file : {DEBRIEF_TEXT_FILE, "Stats.str", "Event.str"}) {
        if (load) txt->txtLoadTextFile(file);
        else txt->txtUnloadTextFile(file);
    }
}

// For these missions the aircraft lost by the objective are already reported as the result, so
// MakeResultText takes them off the flight's further kills.
bool _DebriefIsKillMission(uint16_t type) {
    return type == static_cast<uint16_t>(MissionType::SWEEP) || type == static_cast<uint16_t>(MissionType::CAP) ||
           type == static_cast<uint16_t>(MissionType::INTERCEPT);
}

}  // namespace

// A CurrentPage of -1 means that no page has been shown yet; pages 6 to 9 are menu item numbers.
DebriefScreenClass::DebriefScreenClass()
    : Mission(nullptr), Result(nullptr), MenuIni(nullptr), TextArea(nullptr), PageTitle(nullptr),
      TextFileName(nullptr), StatsPage(nullptr), EventPage(nullptr), CurrentPage(-1), FirstPage(6), LastPage(9),
      LeftColPosition{0, 0}, RightColPosition{0, 0}, OutText(nullptr), OutSize(0) {}

// Frees neither the pages nor the file name; that is the work of ExitMenuCode, which has to run
// first.
DebriefScreenClass::~DebriefScreenClass() = default;

int DebriefScreenClass::InitMenuCode() {
    const int result = MenuCodeClass::InitMenuCode();
    if (!mnu) return result;  // without the menus there is nothing to show
    MissionControlClass* control = g_Mission.control;
    // Cleared first, so that without a mission control both are null, which the later methods test
    // for.
    Mission = nullptr;
    Result = nullptr;
    if (control) {
        control->msnGetMission(&Mission);
        control->msnGetMissionResult(&Result);
    }
    TextArea = nullptr;
    PageTitle = nullptr;
    mnu->mnuQueryItemInterface(2, MENUIF_TEXTAREA, reinterpret_cast<void**>(&TextArea));
    mnu->mnuQueryItemInterface(3, MENUIF_TEXT, reinterpret_cast<void**>(&PageTitle));
    MenuIni = mnu->mnuGetMenuIni(0);
    const IniIntPair left = IniReadIntPair(MenuIni, "DebriefText", "LeftColPosition");
    const IniIntPair right = IniReadIntPair(MenuIni, "DebriefText", "RightColPosition");
    LeftColPosition[0] = left.first;
    LeftColPosition[1] = left.second;
    RightColPosition[0] = right.first;
    RightColPosition[1] = right.second;
    // The name from an earlier visit is freed before the pointer is replaced.
    StrFree(&TextFileName);
    TextFileName = StrDuplicate(DEBRIEF_TEXT_FILE);
    _DebriefLoadTables(true);
    // HidePageItem narrows this range, so each visit starts again with the full one.
    FirstPage = 6;
    LastPage = 9;
    // Makes the first Update show a page even if the selected item has not changed.
    CurrentPage = -1;
    // Set to null without deleting, which relies on ExitMenuCode having freed the pages of the
    // last visit.
    StatsPage = nullptr;
    EventPage = nullptr;
    OutText = nullptr;
    OutSize = 0;

    NationClass* nation = control ? control->playerNation : nullptr;
    if (nation && Mission && Result) {
        const int member = Mission->playerMember;
        // A member index outside the 32 slots counts as outcome 0.
        const int outcome = (member >= 0 && member < 32) ? Result->members[member].outcome : 0;
        const char* music = nullptr;
        // Outcome 4 decides alone. Otherwise success needs both an outcome below 2 and a result
        // code of at least 2: outcome 1 with code 2 is a success, outcome 2 with code 3 is not.
        if (outcome == 4) music = nation->debriefKilledMusic;
        else if (outcome < 2 && Result->resultCode >= 2) music = nation->debriefSuccessMusic;
        else music = nation->debriefFailMusic;
        // A nation without a piece for this case leaves the music as it is.
        if (!StrIsEmpty(music)) mnu->mnuSetBackgroundMusic(music);
    }
    return result;
}

void DebriefScreenClass::ExitMenuCode() {
    // Both pointers are set to null after the delete, so a second exit does not free them again.
    if (StatsPage) {
        delete StatsPage;
        StatsPage = nullptr;
    }
    if (EventPage) {
        delete EventPage;
        EventPage = nullptr;
    }
    StrFree(&TextFileName);
    _DebriefLoadTables(false);
    MenuCodeClass::ExitMenuCode();
}

void DebriefScreenClass::Update() {
    if (!mnu) return;
    const int selected = mnu->mnuGetSelectedItem();
    const bool isPage = selected >= FirstPage && selected <= LastPage;
    // First call after entry: an item selected within the page range is kept, otherwise the first
    // visible page is taken.
    if (CurrentPage == -1) {
        CurrentPage = isPage ? selected : FirstPage;
        ShowPage();
    } else if (!isPage) {
        // The selection has left the pages, so the focus is put back on the current one and the
        // text stays as it is.
        mnu->mnuSetFocusPosition(CurrentPage);
    } else if (selected != CurrentPage) {
        // Pages only add text at their positions, so the old page has to be cleared before the new
        // one is drawn.
        if (TextArea) TextArea->ClearText();
        CurrentPage = selected;
        ShowPage();
    }
}

void DebriefScreenClass::ShowPage() {
    // Draws nothing itself; it only posts the redraw request.
    if (mnu) mnu->mnuPostMessage(MNU_MSG_REDRAW, 0);
}

void DebriefScreenClass::HidePageItem(int item) {
    HotSpotInterface* spot = nullptr;
    if (mnu && mnu->mnuQueryItemInterface(item, MENUIF_HOTSPOT, reinterpret_cast<void**>(&spot)) && spot)
        spot->SetActive(false);
    // Hiding page 9 makes 8 the last page, and hiding page 6 makes 7 the first. A page between the
    // ends loses only its hot spot and stays in the range, so several pages have to be hidden from
    // the outer end inwards, 9 before 8.
    if (item >= LastPage) LastPage = item - 1;
    else if (item <= FirstPage) FirstPage = item + 1;
}

void DebriefScreenClass::CreateStatsPage() {
    // The page is made anew on each call, because Build adds to whatever a page already holds.
    if (StatsPage) delete StatsPage;
    StatsPage = new DebriefStatsPage(MenuIni, "DebriefText");
    // Build copes with a null result by adding no pilots, and Draw then writes only the title row.
    if (StatsPage && Mission) StatsPage->Build(Result, Mission->playerMission);
}

void DebriefScreenClass::CreateEventPage() {
    if (EventPage) delete EventPage;
    EventPage = new DebriefEventPage;
    if (!EventPage || !Mission || !Result) return;
    EventPage->LogEventOffset = MenuIni ? MenuIni->GetInt("DebriefText", "LogEventOffset", 0) : 0;
    for (int e = 0; e < Result->eventCount && Result->events; ++e) {
        // The line keeps this pointer, so the result's event array must stay in place as long as
        // EventPage exists.
        const MissionEvent* event = &Result->events[e];
        const int relation = GetEventRelation(event, Result, Mission->playerMission);
        // Relation 0 means the flight had no part in the event. The others are appended in the
        // order of the log.
        if (relation == 0) continue;
        auto* line = new EventLine(event, relation);
        // A line that was not appended has no owner and is freed at once.
        if (line && !EventPage->lines.Append(line)) delete line;
    }
}

void DebriefScreenClass::ShowStatsPage() {
    if (!StatsPage) return;
    const char* title = g_Mission.txt ? g_Mission.txt->txtGetTextByIndex("Stats.str", 0) : nullptr;
    if (PageTitle) PageTitle->SetText(title ? title : "");
    StatsPage->Draw(TextArea, LeftColPosition[0], LeftColPosition[1]);
}

void DebriefScreenClass::ShowEventPage() {
    if (!EventPage) return;
    const char* title = g_Mission.txt ? g_Mission.txt->txtGetTextByIndex("Event.str", 0) : nullptr;
    if (PageTitle) PageTitle->SetText(title ? title : "");
    EventPage->Draw(TextArea, LeftColPosition[0], LeftColPosition[1]);
}

void DebriefScreenClass::AppendBlank() {
    // Nothing is added to an empty text, so it never starts with a blank. OutText must point to
    // the buffer being filled, which both text builders see to on entry.
    if (!StrIsEmpty(OutText)) StrAppend(OutText, " ", OutSize);
}

// Writes the right-hand column first, since the length of its texts is not known beforehand, and
// notes the rows where its sections begin. The labels on the left are then placed at those rows.
void DebriefScreenClass::DrawResultPage(const char* headLine, int addDefaultStatus) {
    if (PageTitle) PageTitle->SetText(_DebriefText(20));
    TextAreaInterface* area = TextArea;
    if (!area) return;
    auto left = [&](const char* text) { area->AddText(text ? text : "", DEBRIEF_LEFT_ALIGNED); };
    auto cursorY = [&]() {
        int x = 0, y = 0;
        area->GetCursor(&x, &y);
        return y;
    };
    char line[260];

    area->SetCursor(RightColPosition[0], RightColPosition[1]);
    left(headLine);
    left(Mission ? Mission->summary : "");
    area->NewLine();
    // The row of the flight time, where labels 19 and 15 will stand.
    const int rowA = cursorY();

    TimeOfDay flown;
    flown.Set(0, 0, Result ? TimeFlownSeconds(*Result) : 0);
    StrClear(line);
    if (g_Mission.txt) g_Mission.txt->txtFormatTime(&flown, line, sizeof line, 4);
    left(line);

    // One buffer serves both the result text and the pilot status. If it cannot be had, those two
    // texts are left out and the rest of the page is still drawn.
    auto* text = static_cast<char*>(AllocBlockMemory(PILOT_WORK_SIZE));
    if (text) {
        MakeResultText(text, PILOT_WORK_SIZE);
        left(text);
    }
    // The result text may take several rows, so the start of the rating section can only be read
    // here.
    const int rowB = cursorY();

    // The rating text is found by name: result code 3 looks up TXT_MENU_MISSION_RATING_3. A
    // missing text becomes an empty line in left.
    std::snprintf(line, sizeof line, "TXT_MENU_MISSION_RATING_%d", Result ? Result->resultCode : 0);
    const char* rating = g_Mission.txt ? g_Mission.txt->txtGetText(DEBRIEF_TEXT_FILE, line) : nullptr;
    left(rating);
    std::snprintf(line, sizeof line, "%d", Result ? Result->score : 0);
    left(line);
    // Has its counterpart in the blank row of the left column below, which brings label 18 level
    // with the pilot status.
    area->NewLine();
    if (text) {
        MakePilotStatusText(text, PILOT_WORK_SIZE, addDefaultStatus);
        left(text);
        FreeBlockMemory(text);
    }

    area->SetCursor(LeftColPosition[0], LeftColPosition[1]);
    left(_DebriefText(12));
    left(_DebriefText(14));
    area->SetCursor(LeftColPosition[0], rowA);
    left(_DebriefText(19));
    left(_DebriefText(15));
    area->SetCursor(LeftColPosition[0], rowB);
    left(_DebriefText(16));
    left(_DebriefText(17));
    area->NewLine();
    left(_DebriefText(18));
}

void DebriefScreenClass::MakeResultText(char* out, int size) {
    // Set before the checks, so AppendBlank works on this buffer and not on one from an earlier
    // call. The buffer stays the caller's.
    OutText = out;
    OutSize = size;
    if (!out || size <= 0) return;
    StrClear(out);
    MissionControlClass* control = g_Mission.control;
    if (!Mission || !Result || !control) return;
    const int flightIndex = Mission->playerMission;
    AircraftMission* flight = control->GetAircraftMission(flightIndex);
    if (!flight || !Result->statusEntries || flightIndex < 0 || flightIndex >= Result->statusCount) return;
    const MissionStatusEntry& entry = Result->statusEntries[flightIndex];
    char work[RESULT_WORK_SIZE] = "";

    // An undecided result gets its own opening sentence, and what the rule below yields follows
    // it.
    if (entry.decided == 0) {
        StrCopy(out, _DebriefText(43), size);
        AppendBlank();
    }
    // The objective is used as an index into the status entries; an entry with a formation id of
    // -1 counts as none.
    auto objectiveEntry = [&]() -> const MissionStatusEntry* {
        if (entry.objective < 0 || entry.objective >= Result->statusCount) return nullptr;
        const MissionStatusEntry* other = &Result->statusEntries[entry.objective];
        return other->formationId != -1 ? other : nullptr;
    };
    // With four initial members, 0 alive gives text 40, 2 alive give text 41 with the number, and
    // 4 alive give text 42.
    auto membersText = [&](int live, int initial, const char* name) {
        if (live <= 0) FormatScreenText(work, sizeof work, _DebriefText(40), {name});
        else if (live < initial) FormatScreenText(work, sizeof work, _DebriefText(41), {live, name});
        else FormatScreenText(work, sizeof work, _DebriefText(42), {name});
    };
    auto countText = [&](int count) {
        if (count <= 0) StrCopy(work, _DebriefText(28), sizeof work);
        else if (count == 1) StrCopy(work, _DebriefText(29), sizeof work);
        else FormatScreenText(work, sizeof work, _DebriefText(30), {count});
    };
    int credited = 0;
    // The rule decides what the result is measured by: 1 by the flight's own survivors, 2 and 3 by
    // the objective's losses, 4 by a percentage, 5 by the survivors of the escorted flight, 6 by
    // air defences removed.
    switch (entry.rule) {
    case 1:
        if (!entry.decided) FormatScreenText(work, sizeof work, _DebriefText(40), {flight->name});
        else membersText(entry.liveMembers, entry.initialMembers, flight->name);
        break;
    case 2:
    case 3:
        if (const MissionStatusEntry* other = objectiveEntry()) {
            const int lost = other->initialMembers - other->liveMembers;
            countText(lost);
            // Remembered so that the same aircraft are not reported again as further kills below.
            if (_DebriefIsKillMission(flight->missionType)) credited = lost;
        }
        break;
    case 4:
        if (entry.percent <= 0) StrCopy(work, _DebriefText(37), sizeof work);
        else if (entry.percent < 100) StrCopy(work, _DebriefText(38), sizeof work);
        else FormatScreenText(work, sizeof work, _DebriefText(39), {});
        break;
    case 5:
        if (const MissionStatusEntry* other = objectiveEntry()) {
            if (AircraftMission* escorted = control->GetAircraftMission(flight->objective))
                membersText(other->liveMembers, other->initialMembers, escorted->name);
        }
        break;
    case 6:
        if (entry.initialAirDefenceCount > 0)
            countText(entry.initialAirDefenceCount - control->msnCountTargets(entry.objective, DEBRIEF_AIR_DEFENCE_KINDS));
        break;
    default: break;
    }
    // work is still empty when no case applied, and then nothing is added.
    StrAppend(out, work, size);

    int kills = 0;
    for (int i = 0; i < entry.initialMembers && i < 32; ++i) kills += Result->members[i].airKills;
    // Four air kills with three credited leave one to report. The difference can be negative when
    // others shot down part of the objective, and then nothing is said.
    kills -= credited;
    if (kills > 0) {
        AppendBlank();
        if (kills == 1) StrCopy(work, _DebriefText(35), sizeof work);
        else FormatScreenText(work, sizeof work, _DebriefText(36), {kills});
        StrAppend(out, work, size);
    }

    AircraftTypeListInterface* types = g_Mission.aircraftTypes;
    const int typeCount = types ? types->GetTypeCount() : 0;
    if (typeCount <= 0) return;
    // One block holds two tables of typeCount numbers, the lost aircraft first and the damaged
    // ones after them; with 20 types, damaged starts at element 20. The single free at the end
    // covers both.
    auto* lost = static_cast<int*>(AllocBlockMemory(typeCount * static_cast<int>(sizeof(int)) * 2));
    if (!lost) return;
    std::memset(lost, 0, sizeof(int) * 2 * static_cast<size_t>(typeCount));
    int* damaged = lost + typeCount;
    for (int i = 0; i < entry.initialMembers && i < 32; ++i) {
        // Damage 0 is not reported, 1 to 3 counts as damaged, and 4 or more as lost.
        if (entry.memberDamage[i] <= 0) continue;
        const int type = control->msnGetObjectTypeIndex(entry.memberIds[i]);
        // The type is an index into both tables, so one outside the type list must be passed over.
        if (type < 0 || type >= typeCount) continue;
        if (entry.memberDamage[i] >= 4) ++lost[type];
        else ++damaged[type];
    }
    // Losses come first with texts 31 and 32, then damage with 33 and 34; the first of each pair
    // is for a single aircraft and takes no number.
    for (int pass = 0; pass < 2; ++pass) {
        const int* counts = pass == 0 ? lost : damaged;
        for (int type = 0; type < typeCount; ++type) {
            if (counts[type] < 1) continue;
            const char* name = types->GetTypeName(type);
            if (counts[type] == 1) FormatScreenText(work, sizeof work, _DebriefText(pass == 0 ? 31 : 33), {name});
            else FormatScreenText(work, sizeof work, _DebriefText(pass == 0 ? 32 : 34), {counts[type], name});
            StrAppend(out, " ", size);
            StrAppend(out, work, size);
        }
    }
    FreeBlockMemory(lost);
}

void DebriefScreenClass::MakePilotStatusText(char* out, int size, int addDefault) {
    OutText = out;
    OutSize = size;
    if (!out || size <= 0) return;
    MissionControlClass* control = g_Mission.control;
    const MissionStatusEntry* entry = nullptr;
    const MemberResult* member = nullptr;
    // Both pointers stay null unless their index is in range; without either of them only the
    // default text can result.
    if (Mission && Result && Result->statusEntries && Mission->playerMission >= 0 &&
        Mission->playerMission < Result->statusCount)
        entry = &Result->statusEntries[Mission->playerMission];
    if (Mission && Result && Mission->playerMember >= 0 && Mission->playerMember < 32)
        member = &Result->members[Mission->playerMember];

    auto* pilot = static_cast<PilotRecord*>(AllocBlockMemory(static_cast<int>(sizeof(PilotRecord))));
    if (pilot) {
        // Zeroed before loading, so a record the load does not fill reads as empty names and rank
        // 0.
        std::memset(pilot, 0, sizeof(PilotRecord));
        LoadCurrentPilotRecord(pilot);
    }
    // sizeof looks only at the type, so this holds even when pilot is null.
    char lastName[sizeof pilot->lastName] = "", firstName[sizeof pilot->firstName] = "";
    int rank = 0;
    if (pilot) {
        StrCopy(lastName, pilot->lastName, sizeof lastName);
        StrCopy(firstName, pilot->firstName, sizeof firstName);
        rank = pilot->rank;
        // The record is needed only for the three values just copied.
        FreeBlockMemory(pilot);
    }
    NationClass* nation = control ? control->playerNation : nullptr;
    char label[260] = "";
    if (nation) {
        char rankName[260] = "";
        nation->GetRankShortName(rank, rankName, sizeof rankName);
        FormatScreenText(label, sizeof label, "%s %s", {rankName, lastName});
    } else {
        // Without a nation there is no rank name, so the last name stands alone.
        StrCopy(label, lastName, sizeof label);
    }
    char fullName[260] = "";
    if (g_Mission.txt) g_Mission.txt->txtFormatFullName(lastName, firstName, fullName, sizeof fullName);

    StrClear(out);
    char format[PILOT_WORK_SIZE] = "", text[PILOT_WORK_SIZE] = "";
    const char* medal = Result && Result->medalText ? Result->medalText : "";
    bool written = false;
    auto copyFormat = [&](int index) {
        // format is reused, so it is cleared to keep an earlier template from showing when there
        // is no text table.
        StrClear(format);
        if (g_Mission.txt) g_Mission.txt->txtCopyTextByIndex(TextFileName ? TextFileName : DEBRIEF_TEXT_FILE, index, format, sizeof format);
    };
    if (entry && member) {
        if (member->outcome != 0) {
            // The outcome picks the sentence: outcome 1 uses text 44, outcome 4 uses text 47.
            copyFormat(43 + member->outcome);
            FormatScreenText(text, sizeof text, format, {label});
            StrAppend(out, text, size);
            written = true;
        } else if (nation && Result->promotion) {
            AppendBlank();
            char newRank[260] = "";
            nation->GetRankFullName(rank + 1, newRank, sizeof newRank);
            // Promotion and medal share one sentence, and the return keeps the medal from being
            // reported a second time below.
            if (Result->medalMask) {
                copyFormat(51);
                FormatScreenText(text, sizeof text, format, {fullName, newRank, medal});
                StrAppend(out, text, size);
                return;
            }
            copyFormat(48);
            FormatScreenText(text, sizeof text, format, {fullName, newRank});
            StrAppend(out, text, size);
            written = true;
        }
        if (Result->medalMask) {
            AppendBlank();
            // The medal follows an outcome sentence or stands alone; outcome 4 has a wording of
            // its own.
            copyFormat(member->outcome == 4 ? 50 : 49);
            FormatScreenText(text, sizeof text, format, {label, medal});
            StrAppend(out, text, size);
            return;
        }
    }
    // Reached with written false only if there was neither an outcome, a promotion nor a medal to
    // tell; the caller decides whether text 25 then fills the place.
    if (!written && addDefault) StrCopy(out, _DebriefText(25), size);
}
