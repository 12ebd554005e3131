/*
 * Runs the debriefing menu of a single mission: it loads the names of the menus it can lead to,
 * prepares the statistics and event pages, and turns the player's choices into menu jumps.
 * InitMenuCode has to fill the names first, because the hangar and done buttons both jump to one
 * of them. Both of these buttons also rebuild the stack of menu names before they post the jump,
 * but they treat the finished mission differently: one saves the target world, the other updates
 * the pilot's record.
 */
#include "modes/solosortie/solosortie_debrief.h"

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

// The page of the pilot's career is the campaign's: a single mission shows the pilot on its result.
constexpr int SOLOSORTIE_PILOT_PAGE = 9;

}  // namespace

DebriefSolosortieClass::DebriefSolosortieClass() : SolosortieScreen{}, HangarScreen{}, MainMenu{}, AwardScreen{} {}

int DebriefSolosortieClass::InitMenuCode() {
    const int result = DebriefScreenClass::InitMenuCode();
    if (!mnu) return result;
    // Clears the buffer before reading, so without a menu ini the name is empty rather than
    // leftover memory.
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
    // Results below 1 are passed back untouched. The mnu test also covers _GoToHangar and _Done,
    // which use the pointer without checking it.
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
    // The mission is entered in the pilot's record here and not in _GoToHangar, so a visit to the
    // hangar leaves the record as it was.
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
    // The base runs last and for every page number, including those that have no case above.
    DebriefScreenClass::ShowPage();
}

void DebriefSolosortieClass::_ShowResultPage() { DrawResultPage(Mission ? Mission->missionFile : "", 1); }
