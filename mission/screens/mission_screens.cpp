/*
 * Fills a caller's table with new mission screen objects, one for each requested bit whose place
 * is still empty, so a repeated call keeps the screens already made.
 */
#include "mission/screens/mission_screens.h"

#include "mission/screens/briefing_screen.h"
#include "mission/screens/debrief_screen.h"
#include "mission/screens/loadout_screen.h"
#include "mission/screens/planning_map_screen.h"
#include "mission/screens/roster_screen.h"

void CreateMissionScreens(MenuCodeInterface* screens[MISSION_SCREENS], unsigned which) {
    // The create function runs only after both tests pass, so a filled place is not overwritten
    // and no second object is made for it.
    auto make = [&](MissionScreen screen, auto create) {
        if ((which & MissionScreenBit(screen)) && !screens[screen]) screens[screen] = create();
    };
    make(MISSION_SCREEN_DEBRIEFING, [] { return static_cast<MenuCodeInterface*>(new DebriefScreenClass); });
    make(MISSION_SCREEN_BRIEFING, [] { return static_cast<MenuCodeInterface*>(new BriefingScreenClass); });
    make(MISSION_SCREEN_PLANNING_MAP, [] { return static_cast<MenuCodeInterface*>(new PlanningMapScreenClass); });
    make(MISSION_SCREEN_LOADOUT, [] { return static_cast<MenuCodeInterface*>(new LoadoutScreenClass); });
    make(MISSION_SCREEN_ROSTER, [] { return static_cast<MenuCodeInterface*>(new RosterScreenClass); });
}
