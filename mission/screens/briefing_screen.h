// The briefing: the player's flight's orders as a signal-style text in a scrolling text area
// (date-time group, sender and addressee, subject, situation, summary, weather, units, and the
// flights and controllers involved in a right-hand column). The sentences come from
// "BriefingScreen.str", the selected terrain's data file and the briefing menu's INI.
#pragma once

#include "mission/screens/menu_code_class.h"

class IniFileClass;
class TextAreaInterface;
struct MissionRecord;

class BriefingScreenClass : public MenuCodeClass {
public:
    SHELL_ALLOCATED
    BriefingScreenClass() : mission(nullptr), textArea(nullptr), menuIni(nullptr) {}

    // Item 1 back, 2 accept and return to the remembered menu, 3 accept and fly.
    int InputEvent(const InputEventRecord* event) override;
    int InitMenuCode() override;
    void ExitMenuCode() override;
    // Writes the briefing once; nothing without a selected terrain.
    virtual void ShowBriefing();

    MissionRecord* mission;
    TextAreaInterface* textArea;  // item 4
    IniFileClass* menuIni;
};
