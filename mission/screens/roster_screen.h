// The roster before a mission: the player and every pilot of the squadron's roster as a table of
// rank and name, missions, air and ground kills, status, morale, condition and the place in the
// flight. Written once when the screen comes up.
#pragma once

#include "mission/screens/menu_code_class.h"

class MissionPilotClass;
class TextAreaInterface;
struct AircraftMission;

class RosterScreenClass : public MenuCodeClass {
public:
    SHELL_ALLOCATED

    // Item 1 back, 6 accept and fly, 7 accept and return to the remembered menu.
    int InputEvent(const InputEventRecord* event) override;
    int InitMenuCode() override;
    // One pilot's row at the area's cursor.
    void AddRosterLine(MissionPilotClass* pilot, TextAreaInterface* area, AircraftMission* flight);
};
