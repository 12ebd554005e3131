// The mission screens a mode hands to the menus through MSN: each mode's Init creates those it
// offers into its mission control's screen table, which owns them from then on.
#pragma once

#include "mission/runtime/mission_control.h"

// One bit per MissionScreen.
constexpr unsigned MissionScreenBit(MissionScreen screen) { return 1u << static_cast<unsigned>(screen); }
constexpr unsigned MISSION_SCREENS_ALL = (1u << MISSION_SCREENS) - 1u;

// Creates the framework's screen for every bit of which whose place is still empty; a screen whose
// memory is refused stays null (its menu then gets no code object).
void CreateMissionScreens(MenuCodeInterface* screens[MISSION_SCREENS], unsigned which);
