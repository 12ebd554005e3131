#include "modes/solosortie/solosortie_debrief.h"

#include <cstdio>

#include "core/calendar.h"
#include "core/ini_file.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/menu_items.h"
#include "interfaces/mission_records.h"
#include "interfaces/mnu.h"
#include "interfaces/txt.h"
#include "mission/runtime/mission_control.h"
#include "mission/world/mission_globals.h"

namespace {

constexpr const char* SOLOSORTIE_DEBRIEF_TEXTS = "DebriefScreen.str";
constexpr int SOLOSORTIE_DEBRIEF_LINE_SIZE = 4096;
constexpr int SOLOSORTIE_DEBRIEF_LEFT = 2;
// The page of the pilot's career is the campaign's: a single mission shows the pilot on its result.
constexpr int SOLOSORTIE_PILOT_PAGE = 9;

const char* _SolosortieDebriefText(int index) {
    const char* text = g_Mission.txt ? g_Mission.txt->txtGetTextByIndex(SOLOSORTIE_DEBRIEF_TEXTS, index) : nullptr;
    return text ? text : "";
}

const char* _SolosortieRatingText(int rating) {
    char key[64];
    std::snprintf(key, sizeof key, "TXT_MENU_MISSION_RATING_%d", rating);
    const char* text = g_Mission.txt ? g_Mission.txt->txtGetText(SOLOSORTIE_DEBRIEF_TEXTS, key) : nullptr;
    return text ? text : "";
}

}  // namespace

DebriefSolosortieClass::DebriefSolosortieClass() : SolosortieScreen{}, HangarScreen{}, MainMenu{}, AwardScreen{} {}

int DebriefSolosortieClass::InitMenuCode() {
    const int result = DebriefScreenClass::InitMenuCode();
    if (!mnu) return result;
    auto read = [&](const char* key, char* out, int size) {
        StrClear(out);
        if (MenuIni) MenuIni->GetString("Navigation", key, "", out, size, 0);
    };
    read("SolosortieScreen", SolosortieScreen, sizeof SolosortieScreen);
    read("HangarScreen", HangarScreen, sizeof HangarScreen);
    read("MainMenu", MainMenu, sizeof MainMenu);
    read("AwardScreen", AwardScreen, sizeof AwardScreen);
    CreateStatsPage();
    CreateEventPage();
    HidePageItem(SOLOSORTIE_PILOT_PAGE);
    Update();
    return result;
}

void DebriefSolosortieClass::ExitMenuCode() { DebriefScreenClass::ExitMenuCode(); }

int DebriefSolosortieClass::InputEvent(const InputEventRecord* event) {
    const int item = _GetInputItem(event);
    if (item < 1 || !mnu) return item;
    switch (item) {
    case 1: return mnu->mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 1);
    case 4: return _GoToHangar();
    case 5: return _Done();
    default: return item;
    }
}

int DebriefSolosortieClass::_GoToHangar() {
    AircraftTypeListInterface* types = g_Mission.aircraftTypes;
    const char* hangar = types && Mission ? types->GetHangarScreenPath(Mission->aircraftTypeIndex) : nullptr;
    if (!StrIsEmpty(hangar)) mnu->mnuSetSharedBackground(hangar);
    mnu->mnuSetRememberMenu(0);
    mnu->mnuClearMenuNames();
    mnu->mnuPushMenuName("SolosortieScreen");
    // The hangar is a detour: the world as the flight left it is kept for the return.
    if (MissionControlClass* control = g_Mission.control) control->targetDatabase.MakeState(&control->areaStates);
    mnu->mnuSetDefaultMenu(HangarScreen);
    return mnu->mnuPostMessage(MNU_MSG_JUMP_ITEM_MENU, -1);
}

int DebriefSolosortieClass::_Done() {
    MissionControlClass* control = g_Mission.control;
    if (control) control->msnUpdatePilotRecord();
    mnu->mnuSetRememberMenu(0);
    mnu->mnuClearMenuNames();
    mnu->mnuPushMenuName(MainMenu);
    const char* next = SolosortieScreen;
    // A medal is shown first; the award screen then leads back to the mission menu.
    if (Result && Result->medalMask) {
        if (control) control->msnSetNextMenuName(SolosortieScreen);
        next = AwardScreen;
    }
    mnu->mnuSetDefaultMenu(next);
    return mnu->mnuPostMessage(MNU_MSG_JUMP_ITEM_MENU, -1);
}

void DebriefSolosortieClass::ShowPage() {
    switch (CurrentPage) {
    case 6: _ShowResultPage(); break;
    case 7: ShowStatsPage(); break;
    case 8: ShowEventPage(); break;
    default: break;
    }
    DebriefScreenClass::ShowPage();
}

void DebriefSolosortieClass::_ShowResultPage() {
    if (PageTitle) PageTitle->SetText(_SolosortieDebriefText(20));
    TextAreaInterface* area = TextArea;
    if (!area) return;
    auto left = [&](const char* text) { area->AddText(text ? text : "", SOLOSORTIE_DEBRIEF_LEFT); };
    auto cursorY = [&]() {
        int x = 0, y = 0;
        area->GetCursor(&x, &y);
        return y;
    };
    char line[260];

    area->SetCursor(RightColPosition[0], RightColPosition[1]);
    left(Mission ? Mission->missionFile : "");
    left(Mission ? Mission->summary : "");
    area->NewLine();
    const int rowA = cursorY();

    TimeOfDay flown;
    flown.Set(0, 0, Result ? static_cast<int>(Result->missionTime) : 0);
    StrClear(line);
    if (g_Mission.txt) g_Mission.txt->txtFormatTime(&flown, line, sizeof line, 4);
    left(line);

    auto* text = static_cast<char*>(AllocBlockMemory(SOLOSORTIE_DEBRIEF_LINE_SIZE));
    if (text) {
        MakeResultText(text, SOLOSORTIE_DEBRIEF_LINE_SIZE);
        left(text);
    }
    const int rowB = cursorY();

    left(_SolosortieRatingText(Result ? Result->resultCode : 0));
    std::snprintf(line, sizeof line, "%d", Result ? Result->score : 0);
    left(line);
    area->NewLine();
    if (text) {
        MakePilotStatusText(text, SOLOSORTIE_DEBRIEF_LINE_SIZE, 1);
        left(text);
        FreeBlockMemory(text);
    }

    area->SetCursor(LeftColPosition[0], LeftColPosition[1]);
    left(_SolosortieDebriefText(12));
    left(_SolosortieDebriefText(14));
    area->SetCursor(LeftColPosition[0], rowA);
    left(_SolosortieDebriefText(19));
    left(_SolosortieDebriefText(15));
    area->SetCursor(LeftColPosition[0], rowB);
    left(_SolosortieDebriefText(16));
    left(_SolosortieDebriefText(17));
    area->NewLine();
    left(_SolosortieDebriefText(18));
}
