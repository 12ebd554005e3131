// The campaign's loadout: the framework's loadout screen following the player's squadron. A
// regular squadron flies what it has: type, marking and squadron are fixed and nothing is priced.
// A mercenary squadron buys: each member's type may change, and every change of type and every
// store carried is priced against the squadron's funds; what the funds cannot pay is refused or
// not offered, and the total spent goes to the campaign engine when the screen is left.
#pragma once
#include <cstdint>

#include "campaign/units/campaign_unit.h"
#include "mission/screens/loadout_screen.h"

class CampaignLoadoutScreenClass final : public LoadoutScreenClass {
public:
    SHELL_ALLOCATED
    CampaignLoadoutScreenClass();

    int InitMenuCode() override;
    // Hands the total spent to the engine, then leaves as the framework does.
    void ExitMenuCode() override;

    void FillAircraftTypeList() override;
    void OnAircraftTypeChanged() override;
    void OnTextureChanged() override;
    void FillMarkingList() override;
    void OnMarkingChanged() override;
    void ShowMarkingSelection() override;
    bool ReadMarkingSelection() override;
    void FillSquadronChoiceList() override;
    void OnSquadronChanged() override;
    void ShowSquadronSelection() override;
    void ReadSquadronSelection() override;
    void FillNumberChoiceList() override;
    // The number list holds the member's own number only: choosing it changes nothing.
    void ReadNumberSelection() override;
    // The framework's choices, less the stores a mercenary cannot pay for.
    void FillGroupChoices(int group) override;
    void LoadSupply() override;
    void RedrawStationGroups() override;

    // (int)(r x r x r x 0.0002) x 1000 of the type's combat rating r; 0 without a type entry.
    static int AircraftPrice(int type);
    // The whole part of the magnitude grouped by thousands; with the unit after a blank.
    static void FormatFunds(float value, char* out, int size, int withUnit);
    // The stores and type changes of the player's flight priced into the text area; sets spent and
    // available.
    void ShowPriceList();

    CampaignAirUnitClass* unit;  // the player's squadron; null without one
    int32_t mercenary;
    float funds;
    float available;
    float spent;
    UnitAircraftEntry unitAircraft[UNIT_AIRCRAFT_ENTRIES];
    int32_t startTypes[UNIT_AIRCRAFT_ENTRIES];

private:
    // The price of a weapon's stores: quantity x the weapon's price (0 for an unknown weapon).
    static float _StorePrice(int weapon, int quantity);
};
