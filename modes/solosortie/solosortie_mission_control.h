// The single-mission mode's mission control: the framework's as the current pilot flies it, with
// the mode's configuration ("Solosortie.ini") and a mission generated around the player's flight
// from the set-up the menus fill.
#pragma once

#include "interfaces/mission_records.h"
#include "mission/runtime/pilot_mission_control.h"

class SolosortieMissionControlClass final : public PilotMissionControlClass {
public:
    // The framework's Init, then the mode's configuration from the terrain data folder (missing:
    // every value at its default) and the strike values of its [TargetValues].
    int Init() override;
    // Builds a generated mission from a SolosortieSetup (null: nothing beyond the framework's
    // clearing).
    void msnNewMission(const void* setup) override;

private:
    int _ChooseMissionYear(const SolosortieSetup& setup, int serviceStart, int serviceEnd);
    void _SetUpTargetWorld(int year);
    void _SetPlayerSquadron();
    void _MakeTitle(const char* typeFullName);
};

// The start time of a time band (1 dawn .. 7 night; any other band any hour), at a random minute
// and second; hours past midnight wrap into the next day.
TimeOfDay ChooseStartHour(int choice);
// A set-up's activity level; 0 draws 1 or 2.
int DefaultActivityLevel(int level);

extern SolosortieMissionControlClass g_SolosortieMissionControl;
