// The loadout before a mission: for each aircraft of the player's flight, its type, paint scheme,
// marking, squadron and number, fuel and gun ammunition, and the store of each of up to six
// station groups, with the weights in pounds, a schematic of the stations and the weapon stock.
// Every choice is written straight into the flight's records; the shared loadout instance keeps
// the stock. Each step is its own operation so a mode's screen can replace single steps.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "mission/runtime/list_fillers.h"
#include "mission/screens/menu_code_class.h"

class DisplayObject;
class ListFieldInterface;
struct AircraftMemberRecord;
struct AircraftMission;
struct AircraftTypeEntry;
struct MissionRecord;
struct StationGroup;

// One entry of a station group's list: what choosing it loads on each fitting station.
struct LoadoutChoice {
    int32_t weapon;  // -1: the empty entry
    int32_t rack;    // -1: none
    int16_t count;   // per station
    int16_t total;   // for the group
};

constexpr int LOADOUT_SHOWN_GROUPS = 6;
constexpr int LOADOUT_STATIONS = 32;

class LoadoutScreenClass : public MenuCodeClass {
public:
    SHELL_ALLOCATED
    LoadoutScreenClass();
    ~LoadoutScreenClass() override;

    void MenuMessage(int parameter) override;
    // Item 1 back, 26 accept and return, 27 accept and fly.
    int InputEvent(const InputEventRecord* event) override;
    int InitMenuCode() override;
    void ExitMenuCode() override;

    virtual void StoreMissionAircraftType();
    virtual void FillFlightMemberList();
    virtual void OnFlightMemberChanged();
    virtual void ShowFlightMemberSelection();
    virtual void ReadFlightMemberSelection();
    virtual void FillAircraftTypeList();
    virtual void OnAircraftTypeChanged();
    virtual void ShowAircraftType();
    virtual bool ReadAircraftTypeSelection();
    virtual void FillTextureList();
    virtual void ClearTextureList();
    virtual void OnTextureChanged();
    virtual void ShowTexturePreview();
    virtual bool ReadTextureSelection();
    virtual void FillMarkingList();
    virtual void OnMarkingChanged();
    virtual void ShowMarkingSelection();
    virtual bool ReadMarkingSelection();
    virtual void FillSquadronChoiceList();
    virtual void ClearSquadronChoiceList();
    virtual void OnSquadronChanged();
    virtual void ShowSquadronSelection();
    virtual void ReadSquadronSelection();
    virtual void FillNumberChoiceList();
    virtual void ClearNumberChoiceList();
    virtual void OnNumberChanged();
    virtual void ShowNumberSelection();
    virtual void ReadNumberSelection();
    virtual void BuildStationGroups();
    virtual void ClearStationGroups();
    virtual void FillGroupChoices(int group);
    virtual void ShowLoadout();
    virtual void ApplyFuelAndAmmo();
    virtual void ComputeBaseWeights();
    virtual void ShowWeights();
    // Pounds of kilograms, rounded to tens and grouped by thousands; the zero text for 0 or less.
    virtual const char* FormatWeight(float kilograms);
    virtual void LoadSupply();
    virtual void ShowSupply();
    virtual void ApplyGroupChoice(int group);
    virtual void RedrawStationGroups();
    virtual void BuildStationLine();
    virtual void ReleaseStationLine();
    virtual void ApplyTextureSetDefaults();
    virtual void ClearLoadout();

    IdListClass aircraftTypeIds;   // beside item 39
    IdListClass markingIds;        // beside item 42
    IdListClass squadronNumbers;   // beside item 43
    MissionRecord* mission;
    AircraftMission* flight;
    ListClass<StationGroup>* stationGroups;  // the shared loadout's
    int32_t aircraftType;
    int32_t member;
    AircraftMemberRecord* memberEntry;
    AircraftTypeEntry* typeEntry;
    int32_t quantityColumn;
    int32_t priceColumn;
    int32_t supplyFlag;
    float emptyWeight;
    float fuelCapacity;
    float gunAmmunitionWeight;
    char weightText[260];
    ListClass<DisplayObject> stationLineObjects;  // owned
    DisplayObject* loadedMarkers[LOADOUT_STATIONS];  // owned

    // The shown groups (at most six) with their lists and choices.
    int32_t shownGroups;
    StationGroup* groups[LOADOUT_SHOWN_GROUPS];
    ListFieldInterface* groupLists[LOADOUT_SHOWN_GROUPS];
    ListClass<LoadoutChoice> groupChoices[LOADOUT_SHOWN_GROUPS];  // owned records

protected:
    template <class T> T* _Item(int number, int id);
    void _SetItemActive(int number, int id, bool active);
    void _SetText(int number, const char* text);
    void _FreeChoices(int group);
    LoadoutChoice* _Choice(int group, int index);
    void _ShowMarker(int station, bool visible);
};
