// The campaign's planning map: the framework's map with the war around the mission laid over it.
// Every active squadron and ground unit of every force gets an icon, friendly ones always and
// enemy ones only as far as the player's side knows them (the unit's intelligence), and a selected
// unit's panel reports its name, base or position, type, strength, supply and task, with enemy
// values hidden or estimated. The waypoint panel opens with the player's own squadron.
#pragma once

#include "mission/screens/planning_map_screen.h"

class CampaignAirUnitClass;

class CampaignPlanningMapScreenClass final : public PlanningMapScreenClass {
public:
    SHELL_ALLOCATED
    CampaignPlanningMapScreenClass();

    int InitMenuCode() override;
    // One icon per squadron in service, spread around its airfield; the player's squadron last.
    void BuildAircraftIcons() override;
    // One icon per ground unit in service, at the centre of its area.
    void BuildGroundForceIcons() override;
    // data is the squadron (CampaignAirUnitClass); icon null when the waypoint panel asks.
    void ShowAircraftInfo(void* data, MapIconClass* icon) override;
    // data is the ground unit (CampaignGroundUnitClass).
    void ShowGroundForceInfo(void* data, MapIconClass* icon) override;
    void ShowWaypointInfo(void* waypoint, MapIconClass* icon) override;

    // Moves the n-th icon placed at one base off the base's centre (metres, x east, y north);
    // 0 and any n beyond 8 leave it at the centre.
    static void SpreadIconPosition(double position[3], int n);

    CampaignAirUnitClass* playerSquadron;  // null until the icons are built, or without one

private:
    bool _waypointPanel;  // the framework's waypoint panel is asking for its squadron lines
};
