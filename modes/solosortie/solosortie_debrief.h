// The single-mission debriefing: the mission's rating and score beside its result, and the ways
// on from it: to the hangar of the aircraft flown, or done (the pilot's file takes the result and
// the player goes on to the award screen when a medal or promotion came, else back to the
// single-mission menu). The pilot page of the base is hidden: the rating page names the pilot.
#pragma once

#include "mission/screens/debrief_screen.h"

class DebriefSolosortieClass final : public DebriefScreenClass {
public:
    SHELL_ALLOCATED
    DebriefSolosortieClass();

    int InitMenuCode() override;
    void ExitMenuCode() override;
    // Item 1 goes back, item 4 to the hangar, item 5 is done.
    int InputEvent(const InputEventRecord* event) override;
    // Page 6 the result, 7 the statistics, 8 the event log.
    void ShowPage() override;

    // Menu names of the debrief menu's Navigation section; empty when missing.
    char SolosortieScreen[260];
    char HangarScreen[260];
    char MainMenu[260];
    char AwardScreen[260];

private:
    void _ShowResultPage();
    int _GoToHangar();
    int _Done();
};
