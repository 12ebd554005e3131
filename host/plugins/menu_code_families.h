// The menu-code libraries that share one body of code: each family's code is compiled once and
// linked into each of its libraries, whose entry (menu_code_entry.cpp) names the member it is.
#pragma once

class ComponentRegistryInterface;
class MenuCodeInterface;

// 0 options, 1 pilots, 2 single-mission set-up, 3 network game, 4 lobby, 5 the mission's menu.
void InitPlayerMenuCode(int menu, ComponentRegistryInterface* registry, MenuCodeInterface** out);
void ExitPlayerMenuCode(int menu);
// 0 new campaign, 1 saved campaign, 2 campaign base, 3 campaign end and awards.
void InitCampaignMenuCode(int menu, ComponentRegistryInterface* registry, MenuCodeInterface** out);
void ExitCampaignMenuCode(int menu);
// 0 debriefing, 1 briefing, 2 roster, 3 planning map, 4 loadout.
void InitMissionScreenCode(int screen, ComponentRegistryInterface* registry, MenuCodeInterface** out);
void ExitMissionScreenCode(int screen);
