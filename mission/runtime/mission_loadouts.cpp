// The stores of a mission's flights, fitted to what is in stock: every flight plans from its
// role's default loadout, the player's flight draws on a random, limited stock, and that stock
// becomes the mission's supply list for the loadout screen.
#include <cstring>

#include "core/shell.h"
#include "interfaces/aircraft_types.h"
#include "mission/runtime/mission_control.h"
#include "mission/world/loadout.h"
#include "mission/world/mission_globals.h"

namespace {

void _AppendSupply(ListClass<InventoryItem>* supply, const InventoryItem& item) {
    auto* copy = static_cast<InventoryItem*>(AllocBlockMemory(static_cast<int>(sizeof(InventoryItem))));
    if (!copy) return;
    *copy = item;
    if (!supply->Append(copy)) FreeBlockMemory(copy);
}

}  // namespace

void MissionControlClass::CopySupplyList(const ListClass<InventoryItem>* list) {
    if (!list) return;
    for (ListNode* node = list->head; node; node = node->next)
        if (node->item) _AppendSupply(&mission.supplyList, *static_cast<InventoryItem*>(node->item));
}

void MissionControlClass::SetupLoadouts() {
    g_Loadout.settings = &mission;
    int index = 0;
    for (ListNode* node = mission.aircraftMissions.head; node; node = node->next, ++index) {
        auto* flight = static_cast<AircraftMission*>(node->item);
        if (flight && flight->typeIndex != -1) SetupFlightLoadout(flight, index == mission.playerMission);
    }
}

void MissionControlClass::SetupFlightLoadout(AircraftMission* flight, int isPlayer) {
    if (!flight) return;
    void* found = nullptr;
    if (g_Mission.aircraftTypes) g_Mission.aircraftTypes->GetTypeEntry(flight->typeIndex, &found);
    g_Loadout.mission = flight;
    g_Loadout.type = static_cast<const AircraftTypeEntry*>(found);
    g_Loadout.BuildStationList();
    g_Loadout.BuildInventory(isPlayer, 100);
    g_Loadout.FitLoadoutToInventory();
    int size = flight->size < 0 ? 0 : (flight->size > 32 ? 32 : flight->size);
    for (int i = 0; i < size; ++i) std::memcpy(flight->members[i].loadout, flight->loadout, sizeof flight->loadout);
    if (isPlayer) {
        // The supply list is the stock the flight was fitted from, its stores included: the loadout
        // screen takes what the flight's aircraft carry out of it (and puts back what the player
        // unloads). The remainder alone would lose the flight's stores twice, and read below zero.
        for (int i = 0; i < size; ++i)
            for (const Loadout& entry : flight->members[i].loadout)
                if (entry.weaponType != -1 && entry.quantity > 0) g_Loadout.AddToInventory(entry.weaponType, entry.quantity);
        CopySupplyList(&g_Loadout.inventory);
    }
    g_Loadout.ClearStationList();
    g_Loadout.ClearInventory();
}
