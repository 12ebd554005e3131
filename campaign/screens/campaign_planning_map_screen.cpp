/*
 * Puts the campaign's squadrons and ground units on the planning map and describes a chosen one in
 * the information panel. The two build methods walk the engine's forces, leave out inactive and
 * retired units, and attach the unit itself to its icon; the two info methods cast a void pointer
 * to the same unit classes, so both sides must agree on the type. Friendly units are described in
 * full, while the others are revealed step by step as their intelligence value rises.
 * BuildAircraftIcons also finds playerSquadron, which the waypoint panel relies on, so it has to
 * run before that panel is shown.
 */
#include "campaign/screens/campaign_planning_map_screen.h"

#include <cstdio>
#include <cstring>

#include "campaign/engine/campaign_engine.h"
#include "campaign/forces/campaign_force.h"
#include "campaign/units/campaign_unit.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/ground_types.h"
#include "interfaces/menu_items.h"
#include "interfaces/mission_records.h"
#include "interfaces/txt.h"
#include "mission/runtime/mission_control.h"
#include "mission/screens/screen_text.h"
#include "mission/world/mission_globals.h"

namespace {

constexpr const char* CAMPAIGN_MAP_TEXTS = "PlanningMapScreen.str";
constexpr int CAMPAIGN_MAP_TEXT_SIZE = 260;

const char* _CampaignMapText(const char* key) {
    const char* text = g_Mission.txt ? g_Mission.txt->txtGetText(CAMPAIGN_MAP_TEXTS, key) : nullptr;
    return text ? text : "";
}

// The unit must not be null; only its data may be missing, which gives an empty name.
const char* _CampaignMapUnitName(const CampaignUnitClass* unit) { return unit->data ? unit->data->unitName : ""; }

// Without a mission control the answer is false, so a unit is then treated as an enemy and shown
// with the restricted details.
bool _CampaignMapFriendly(const CampaignUnitClass* unit) {
    MissionControlClass* control = g_Mission.control;
    return control && control->msnCompareAlignment(unit->GetAlignment(), control->msnGetPlayerAlignment()) ==
                          ALIGNMENT_SAME_SIDE;
}

void _CampaignMapAreaName(int area, char* out, int size) {
    // Callers pass an uninitialised buffer, so it is emptied first; area -1 or a missing mission
    // control then leaves an empty name.
    StrClear(out);
    if (g_Mission.control && area != -1) g_Mission.control->msnGetTargetAreaName(area, out, size, 1);
}

// Null stands for a negative type or a missing type list; the panel methods replace it with the
// text for unknown.
const char* _CampaignMapTypeName(ObjectTypeListInterface* types, int type) {
    return types && type >= 0 ? types->GetTypeFullName(type) : nullptr;
}

// The squadron's line in the information panel: "label value".
void _CampaignMapLine(TextAreaInterface* panel, const char* format, std::initializer_list<ScreenTextArg> args) {
    char line[CAMPAIGN_MAP_TEXT_SIZE];
    FormatScreenText(line, sizeof line, format, args);
    if (panel) panel->AddText(line, 2);
}

}  // namespace

CampaignPlanningMapScreenClass::CampaignPlanningMapScreenClass() : playerSquadron(nullptr), _waypointPanel(false) {}

int CampaignPlanningMapScreenClass::InitMenuCode() {
    // Reset before the base set-up and not after it, since building the icons sets playerSquadron
    // and a later reset would lose it. A pointer from an earlier visit must not survive either.
    playerSquadron = nullptr;
    _waypointPanel = false;
    return PlanningMapScreenClass::InitMenuCode();
}

// n is the number of squadrons already counted at the place. The first stays at the centre, the
// next four move diagonally by 6000 and the following four by 12000 along one axis: the third
// squadron, n = 2, goes to -6000, +6000. From n = 9 on the position is left unchanged, so those
// icons lie on the first.
void CampaignPlanningMapScreenClass::SpreadIconPosition(double position[3], int n) {
    static const double offsets[9][2] = {{0.0, 0.0},       {6000.0, -6000.0}, {-6000.0, 6000.0},
                                         {-6000.0, -6000.0}, {6000.0, 6000.0},  {0.0, 12000.0},
                                         {0.0, -12000.0},  {12000.0, 0.0},    {-12000.0, 0.0}};
    if (n < 1 || n > 8) return;
    position[0] += offsets[n][0];
    position[1] += offsets[n][1];
}

void CampaignPlanningMapScreenClass::BuildAircraftIcons() {
    playerSquadron = nullptr;
    MissionControlClass* control = g_Mission.control;
    CampaignEngineClass* engine = g_CampaignEngine;
    if (!control || !engine) return;
    TargetDatabaseClass& database = control->targetDatabase;
    const int airfieldCount = database.GetAirfieldCount();
    // One counter per airfield, released at the end of the method; an early return added in
    // between would have to release it too. With no airfields the pointer is null and counterOf
    // allows for that.
    int* counters = airfieldCount > 0 ? static_cast<int*>(AllocBlockMemory(airfieldCount * static_cast<int>(sizeof(int))))
                                      : nullptr;
    if (counters) std::memset(counters, 0, sizeof(int) * static_cast<size_t>(airfieldCount));
    int carrierCounter = 0;
    // The counter of a squadron's place: its airfield's, or the one of every carrier.
    auto counterOf = [&](CampaignAirUnitClass* unit) -> int* {
        // Squadrons on different carriers share one count, so each takes a different offset even
        // where the carriers are apart. A base that is not an airfield has no counter, and its
        // icons are not shifted.
        if (unit->carrierBased) return &carrierCounter;
        const int airfield = database.FindAirfieldOfArea(unit->baseArea);
        return counters && airfield >= 0 && airfield < airfieldCount ? &counters[airfield] : nullptr;
    };

    for (int f = 0; f < engine->GetForceCount(); ++f) {
        CampaignForceClass* force = engine->GetForce(f);
        if (!force) continue;
        for (int i = 0; i < force->GetAirUnitCount(); ++i) {
            CampaignAirUnitClass* unit = force->GetAirUnit(i);
            if (!unit || !unit->active || unit->retired) continue;
            // The player's squadron is only remembered here and is not counted; its icon is added
            // after all the others.
            if (unit->isPlayerUnit) {
                playerSquadron = unit;
                continue;
            }
            double position[3] = {0.0, 0.0, 0.0};
            const bool placed = control->msnGetTargetAreaPosition(unit->baseArea, position);
            int* counter = counterOf(unit);
            // Has to be read before the counter goes up, or no squadron at a counted place would
            // be the first.
            const bool first = !counter || *counter == 0;
            // Counting comes before the tests for drawing, so a squadron that stays hidden still
            // uses up its offset. The others therefore keep their places when a hidden one becomes
            // known later.
            if (counter) {
                SpreadIconPosition(position, *counter);
                ++*counter;
            }
            if (!placed) continue;
            // An enemy squadron needs an intelligence above 30, or above 10 if it is the first
            // counted at its base. With two at one airfield, both at 20, only the first gets an
            // icon. Enemy squadrons based on carriers get none here.
            if (_CampaignMapFriendly(unit)) {
                _AddIcon(ICON_KIND_FRIENDLY_AIRCRAFT, position, unit, 0);
            } else if (!unit->carrierBased && (unit->intelligence > 30 || (first && unit->intelligence > 10))) {
                _AddIcon(ICON_KIND_ENEMY_AIRCRAFT, position, unit, 0);
            }
        }
    }
    if (playerSquadron) {
        double position[3] = {0.0, 0.0, 0.0};
        if (control->msnGetTargetAreaPosition(playerSquadron->baseArea, position)) {
            // Takes the next free offset: with three squadrons already counted at the airfield,
            // the player's icon goes to -6000, -6000.
            if (int* counter = counterOf(playerSquadron)) SpreadIconPosition(position, *counter);
            playerIcon = _AddIcon(ICON_KIND_FRIENDLY_AIRCRAFT, position, playerSquadron, 0);
        }
    }
    FreeBlockMemory(counters);
}

void CampaignPlanningMapScreenClass::BuildGroundForceIcons() {
    MissionControlClass* control = g_Mission.control;
    CampaignEngineClass* engine = g_CampaignEngine;
    if (!control || !engine) return;
    for (int f = 0; f < engine->GetForceCount(); ++f) {
        CampaignForceClass* force = engine->GetForce(f);
        if (!force) continue;
        for (int i = 0; i < force->GetGroundUnitCount(); ++i) {
            CampaignGroundUnitClass* unit = force->GetGroundUnit(i);
            if (!unit || !unit->active || unit->retired) continue;
            double position[3] = {0.0, 0.0, 0.0};
            // Ground units are not spread, so several in one area share the same position. Those
            // that are not friendly need an intelligence above 10 to appear.
            if (!control->msnGetTargetAreaPosition(unit->baseArea, position)) continue;
            if (_CampaignMapFriendly(unit)) _AddIcon(ICON_KIND_FRIENDLY_GROUND_FORCE, position, unit, 0);
            else if (unit->intelligence > 10) _AddIcon(ICON_KIND_ENEMY_GROUND_FORCE, position, unit, 0);
        }
    }
}

void CampaignPlanningMapScreenClass::ShowWaypointInfo(void* waypoint, MapIconClass* icon) {
    // The framework's waypoint panel begins with the player's mission; here it begins with his
    // squadron, without the squadron's title.
    _waypointPanel = true;
    // While this call runs, ShowAircraftInfo describes playerSquadron whatever data it is given.
    // The flag is dropped straight afterwards, or a later click on any squadron's icon would show
    // the player's squadron as well.
    PlanningMapScreenClass::ShowWaypointInfo(waypoint, icon);
    _waypointPanel = false;
}

void CampaignPlanningMapScreenClass::ShowAircraftInfo(void* data, MapIconClass* icon) {
    if (_waypointPanel) {
        data = playerSquadron;
        // The null icon is what marks the untitled form further down, where the squadron is only
        // the head of the waypoint panel.
        icon = nullptr;
    }
    if (!infoPanel) return;
    // Cleared before the null test, so a missing squadron leaves an empty panel and not the text
    // of the previous one.
    infoPanel->ClearText();
    auto* unit = static_cast<CampaignAirUnitClass*>(data);
    if (!unit) return;
    char name[CAMPAIGN_MAP_TEXT_SIZE];
    AircraftTypeListInterface* types = g_Mission.aircraftTypes;
    const char* typeName = _CampaignMapTypeName(types, unit->GetUnitType());
    // The carrier flag alone is not enough, as the name is read through the carrier pointer;
    // without one the base is named by its area.
    const bool onCarrier = unit->carrierBased && unit->carrier;

    if (_CampaignMapFriendly(unit)) {
        // Only the player's squadron shown without an icon goes untitled. Chosen on the map, it
        // has an icon and gets the title like any other.
        const bool titled = !(unit == playerSquadron && !icon);
        if (titled) {
            _InfoLine(_CampaignMapText("TXT_MENU_FRIENDLY_AIR"));
            infoPanel->NewLine();
        }
        _InfoPair("TXT_MENU_UNIT_NAME", _CampaignMapUnitName(unit));
        if (onCarrier) StrCopy(name, _CampaignMapUnitName(unit->carrier), sizeof name);
        else _CampaignMapAreaName(unit->baseArea, name, sizeof name);
        _InfoPair("TXT_MENU_BASE", name);
        _InfoPair("TXT_MENU_AIRCRAFT", typeName ? typeName : _CampaignMapText("TXT_MENU_UNKNOWN"));
        _CampaignMapLine(infoPanel, "%s %d", {_CampaignMapText("TXT_MENU_STRENGTH"), unit->strength});
        _CampaignMapLine(infoPanel, "%s %d %%", {_CampaignMapText("TXT_MENU_SUPPLY"), unit->supply});
        AircraftMission* flight =
            unit->missionIndex != -1 && g_Mission.control ? g_Mission.control->GetAircraftMission(unit->missionIndex) : nullptr;
        // The heading appears as soon as a mission is assigned, and the flight's lines follow only
        // if its record is found. Remarks are written only for a titled squadron without a
        // mission.
        if (unit->missionIndex != -1) {
            infoPanel->NewLine();
            _InfoLine(_CampaignMapText("TXT_MENU_ASSIGNED_MISSION"));
            infoPanel->NewLine();
            if (flight) _AircraftLines(flight);
        } else if (titled) {
            _Remarks();
        }
        return;
    }

    _InfoLine(_CampaignMapText("TXT_MENU_ENEMY_AIR"));
    infoPanel->NewLine();
    // Each detail has its own threshold: the type from 30, the unit's name from 80, and the
    // carrier's name only when the carrier's own intelligence is above 80. A squadron at 85 on a
    // carrier at exactly 80 is named, but its base is still given as the area.
    _InfoPair("TXT_MENU_UNIT_NAME",
              unit->intelligence >= 80 ? _CampaignMapUnitName(unit) : _CampaignMapText("TXT_MENU_UNIDENTIFIED"));
    if (onCarrier && unit->carrier->intelligence > 80) StrCopy(name, _CampaignMapUnitName(unit->carrier), sizeof name);
    else _CampaignMapAreaName(unit->baseArea, name, sizeof name);
    _InfoPair("TXT_MENU_BASE", name);
    const bool typeShown = unit->intelligence >= 30 && typeName;
    _InfoPair("TXT_MENU_AIRCRAFT", typeShown ? typeName : _CampaignMapText("TXT_MENU_UNKNOWN"));
    if (typeShown) {
        const int estimate = unit->GetDefenceValue();
        // The estimate is shown in three coarse steps instead of the exact value: up to 8 reads
        // 5+, 9 to 16 reads 10+, and anything higher reads 20+.
        const int shown = estimate <= 8 ? 5 : (estimate <= 16 ? 10 : 20);
        _CampaignMapLine(infoPanel, "%s %d+ %s",
                         {_CampaignMapText("TXT_MENU_STRENGTH"), shown, _CampaignMapText("TXT_MENU_ESTIMATED")});
    } else {
        _InfoPair("TXT_MENU_STRENGTH", _CampaignMapText("TXT_MENU_UNKNOWN"));
    }
    _Remarks();
}

// data must point to a ground unit, as it is cast without a check. The icon is not used.
void CampaignPlanningMapScreenClass::ShowGroundForceInfo(void* data, MapIconClass*) {
    if (!infoPanel) return;
    infoPanel->ClearText();
    auto* unit = static_cast<CampaignGroundUnitClass*>(data);
    if (!unit) return;
    char name[CAMPAIGN_MAP_TEXT_SIZE];
    const char* typeName = _CampaignMapTypeName(g_Mission.groundTypes, unit->GetUnitType());
    _CampaignMapAreaName(unit->baseArea, name, sizeof name);
    if (_CampaignMapFriendly(unit)) {
        _InfoLine(_CampaignMapText("TXT_MENU_FRIENDLY_GROUND"));
        infoPanel->NewLine();
        _InfoPair("TXT_MENU_UNIT_NAME", _CampaignMapUnitName(unit));
        _InfoPair("TXT_MENU_POSITION", name);
        _InfoPair("TXT_MENU_TYPE", typeName ? typeName : _CampaignMapText("TXT_MENU_UNKNOWN"));
        _CampaignMapLine(infoPanel, "%s %d %%", {_CampaignMapText("TXT_MENU_STRENGTH"), unit->GetStrengthPercent()});
        _CampaignMapLine(infoPanel, "%s %d %%", {_CampaignMapText("TXT_MENU_SUPPLY"), unit->supply});
    } else {
        _InfoLine(_CampaignMapText("TXT_MENU_ENEMY_GROUND"));
        infoPanel->NewLine();
        _InfoPair("TXT_MENU_UNIT_NAME",
                  unit->intelligence >= 80 ? _CampaignMapUnitName(unit) : _CampaignMapText("TXT_MENU_UNIDENTIFIED"));
        _InfoPair("TXT_MENU_POSITION", name);
        const bool typeShown = unit->intelligence >= 30 && typeName;
        _InfoPair("TXT_MENU_TYPE", typeShown ? typeName : _CampaignMapText("TXT_MENU_UNKNOWN"));
        if (typeShown) {
            // Goes up to the next full ten, even from a round value: 43 and 40 both give 50, and 0
            // gives 10. A value of 100 would give 110, hence the cap.
            int shown = (unit->GetDefencePercent() / 10 + 1) * 10;
            if (shown > 100) shown = 100;
            _CampaignMapLine(infoPanel, "%s %d %% %s",
                             {_CampaignMapText("TXT_MENU_STRENGTH"), shown, _CampaignMapText("TXT_MENU_ESTIMATED")});
        } else {
            _InfoPair("TXT_MENU_STRENGTH", _CampaignMapText("TXT_MENU_UNKNOWN"));
        }
    }
    infoPanel->NewLine();
    // An attack area of -1 means that no offensive is planned. The remark is written for both
    // sides, whatever the unit's intelligence.
    if (unit->attackArea != -1) {
        _InfoLine(_CampaignMapText("TXT_MENU_REMARKS"));
        char area[CAMPAIGN_MAP_TEXT_SIZE];
        _CampaignMapAreaName(unit->attackArea, area, sizeof area);
        // The offensive's sentence is a format of the text table: it gets the area's name only.
        _CampaignMapLine(infoPanel, _CampaignMapText("TXT_MENU_OFFENSIVE"), {area});
    } else {
        _InfoPair("TXT_MENU_REMARKS", _CampaignMapText("TXT_MENU_NOREMARKS"));
    }
}
