// The balance of the flight the player meets against his own, and the stores every flight
// carries: the player's from his squadron's stock (bought, for a mercenary squadron), and what
// his flight fired or lost taken out of that stock afterwards.
#include <cstring>

#include "campaign/engine/campaign_engine.h"
#include "campaign/units/campaign_unit.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/weapon_types.h"
#include "mission/world/loadout.h"
#include "mission/world/mission_globals.h"

namespace {

// Matches the flight set against the player to his own by weighing rating times number of aircraft
// against a band chosen by the difficulty, then arms flights and later charges the player's stock.
// BalanceCampaignOpposition comes before the stores, because the flight sizes it leaves are the
// ones to be armed. SetupFlightStores passes a mercenary player's flight to BuyFlightStores, which
// can shrink it and leaves the price in storesCost. Both work through the shared g_Loadout, whose
// settings, mission and type are set before its station list is built. SettlePlayerStores reads
// the mission's results against the loadout kept in each member.
const AircraftTypeEntry* StoresTypeEntry(int typeIndex) {
    void* found = nullptr;
    if (!g_Mission.aircraftTypes || !g_Mission.aircraftTypes->GetTypeEntry(typeIndex, &found)) return nullptr;
    return static_cast<const AircraftTypeEntry*>(found);
}

// A missing flight and an unknown aircraft type both give 0, so a caller that divides by the
// rating has to test it first.
int StoresRating(const AircraftMission* flight) {
    const AircraftTypeEntry* type = flight ? StoresTypeEntry(flight->typeIndex) : nullptr;
    return type ? type->missionData.rating : 0;
}

int StoresStrength(const AircraftMission* flight) { return flight ? StoresRating(flight) * flight->size : 0; }

bool StoresIs(const AircraftMission* flight, MissionType type) {
    return flight && flight->missionType == static_cast<uint16_t>(type);
}

// ceil(quotient) x group for a positive quotient; 0 stays 0.
int StoresWholeGroups(double quotient, int group) {
    if (quotient <= 0.0 || group <= 0) return 0;
    int groups = static_cast<int>(quotient);
    // The cast drops the fraction, so a started group counts as a whole one: 0.5 with groups of 2
    // gives 2 aircraft, 1.0 also gives 2, and 1.5 gives 4.
    if (static_cast<double>(groups) < quotient) ++groups;
    return groups * group;
}

// A weapon without a type entry costs 0 and so adds nothing to the bill that BuyFlightStores holds
// against its budget.
float StoresWeaponPrice(int weaponType) {
    void* found = nullptr;
    if (!g_Mission.weaponTypes || !g_Mission.weaponTypes->GetTypeEntry(weaponType, &found) || !found) return 0.0f;
    return static_cast<WeaponRecord*>(found)->Price;
}

}  // namespace

// Works out a band from lo to hi for the opposing strength, picks the one opposing flight to be
// resized, and shifts the band for the other flights involved. Below the band the opposing flight
// grows, the player's shrinks, or both; above it only the opposing flight shrinks. Sizes move in
// whole groups, within the limits of each flight's formation.
void CampaignEngineClass::BalanceCampaignOpposition() {
    AircraftMission* own = GetAircraftMission(mission.playerMission);
    if (!own || !StoresTypeEntry(own->typeIndex)) return;
    int value = StoresRating(own);
    int strength = value * own->size;
    // This is the strength of one group, not its number of aircraft: groups of 2 rated 10 give 20.
    int group = formations.GetLevelSize(own->formationType, 1) * value;
    int smallest = formations.GetLevelSize(own->formationType, 2);
    int lo = 0;
    int hi = 0;
    // With a strength of 40 and a group of 20, difficulty 0 allows 0 to 40, difficulty 1 allows 20
    // to 60 and difficulty 2 allows 40 to 80.
    switch (setup.difficulty) {
    case 0: lo = strength - 2 * group; hi = strength; break;
    case 1: lo = strength - group; hi = strength + group; break;
    case 2: lo = strength; hi = strength + 2 * group; break;
    default: break;
    }

    AircraftMission* opposing = nullptr;
    int ownIndex = mission.playerMission;
    int flights = mission.aircraftMissions.count;
    if (StoresIs(own, MissionType::SWEEP) || StoresIs(own, MissionType::CAP)) {
        opposing = GetAircraftMission(own->objective);
    } else if (StoresIs(own, MissionType::INTERCEPT)) {
        AircraftMission* intercepted = GetAircraftMission(own->objective);
        if (intercepted) {
            int wanted = formations.GetLevelSize(intercepted->formationType, 1);
            // The flight to be intercepted is brought up to at least one whole group, whether or
            // not an escort is then found to be balanced in its place.
            if (intercepted->size < wanted) {
                intercepted->size = static_cast<int16_t>(wanted);
                SetupAircraftEntries(intercepted);
            }
        }
        AircraftMission* escort = nullptr;
        for (int i = 0; i < flights && !escort; ++i) {
            AircraftMission* flight = GetAircraftMission(i);
            if (i != ownIndex && StoresIs(flight, MissionType::ESCORT) && flight->objective == own->objective)
                escort = flight;
        }
        if (escort) {
            // With an escort present it is the escort that is resized, and the band drops by one
            // group because the player also has the intercepted flight to deal with.
            opposing = escort;
            lo -= group;
            hi -= group;
        } else {
            opposing = intercepted;
            // Without an escort the intercepted flight itself is the opposition, and it may be
            // twice as strong before it is cut down.
            hi *= 2;
        }
    } else if (StoresIs(own, MissionType::ESCORT)) {
        // An escorting player faces one group more: 20 to 60 becomes 40 to 80 with a group of 20.
        lo += group;
        hi += group;
        for (int i = 0; i < flights; ++i) {
            AircraftMission* flight = GetAircraftMission(i);
            if (!StoresIs(flight, MissionType::INTERCEPT) || !StoresTypeEntry(flight->typeIndex) ||
                flight->objective != own->objective)
                continue;
            if (!opposing) opposing = flight;
            else lo -= StoresStrength(flight);
        }
    } else {
        if (!StoresIs(own, MissionType::RECON)) {
            // For the remaining mission types except RECON the player's aircraft count for half,
            // and the flights escorting him add their full strength to both ends of the band.
            lo /= 2;
            hi /= 2;
            for (int i = 0; i < flights; ++i) {
                AircraftMission* flight = GetAircraftMission(i);
                if (StoresIs(flight, MissionType::ESCORT) && flight->alignment == own->alignment &&
                    flight->objective == ownIndex) {
                    lo += StoresStrength(flight);
                    hi += StoresStrength(flight);
                }
            }
        }
        // Only fighters of another alignment sent against the player's own flight matter here. The
        // first one found is resized; the others keep their size, and their strength is taken off
        // the band instead.
        for (int i = 0; i < flights; ++i) {
            AircraftMission* flight = GetAircraftMission(i);
            if (!flight || flight->alignment == own->alignment || flight->objective != ownIndex) continue;
            if (!StoresIs(flight, MissionType::SWEEP) && !StoresIs(flight, MissionType::CAP) &&
                !StoresIs(flight, MissionType::INTERCEPT))
                continue;
            if (!opposing) {
                opposing = flight;
            } else {
                lo -= StoresStrength(flight);
                hi -= StoresStrength(flight);
            }
        }
    }
    if (!opposing || !StoresTypeEntry(opposing->typeIndex)) return;
    int opposingValue = StoresRating(opposing);
    // Both ratings are divisors below, so a rating of 0 has to end the balancing here.
    if (opposingValue <= 0 || value <= 0) return;
    int opposingStrength = opposingValue * opposing->size;
    int largest = formations.GetLevelSize(opposing->formationType, 0);
    int opposingGroup = formations.GetLevelSize(opposing->formationType, 1);
    int opposingSmallest = formations.GetLevelSize(opposing->formationType, 2);

    if (opposingStrength < lo) {
        int deficit = lo - opposingStrength;
        // Both counts make up the same deficit, one in opposing aircraft and one in the player's:
        // a deficit of 20 is 4 opposing aircraft rated 5, or 2 of his rated 10.
        int grow = deficit / opposingValue;
        int shrink = deficit / value;
        // These tests use the plain counts. Rounding up to whole groups can still pass a limit,
        // which is why the sizes are clamped again further down. When neither side has room, both
        // are moved as far as the clamps let them.
        bool growOK = opposing->size + grow <= largest;
        bool shrinkOK = own->size - shrink >= smallest;
        int g = 2;
        int s = 2;
        if (growOK && shrinkOK) {
            int activity = activityLevels[1];
            // The weights count halves of the deficit and add up to 2: activity 1 leaves it all to
            // the player's flight, activity 3 all to the opposing one, and other values split it.
            g = activity == 1 ? 0 : activity == 3 ? 2 : 1;
            s = activity == 1 ? 2 : activity == 3 ? 0 : 1;
        } else if (growOK) {
            g = 2;
            s = 0;
        } else if (shrinkOK) {
            g = 0;
            s = 2;
        }
        if (g > 0 && opposingGroup > 0) {
            // With weight 1, grow 4 and groups of 2 the quotient is 1.0, so one group of 2 is
            // added.
            int size = opposing->size +
                       StoresWholeGroups(g * grow * 0.5 / opposingGroup, opposingGroup);
            if (size > largest) size = largest;
            if (size > opposing->size) {
                opposing->size = static_cast<int16_t>(size);
                SetupAircraftEntries(opposing);
            }
        }
        int ownGroup = formations.GetLevelSize(own->formationType, 1);
        if (s > 0 && ownGroup > 0) {
            int size = own->size - StoresWholeGroups(s * shrink * 0.5 / ownGroup, ownGroup);
            if (size < smallest) size = smallest;
            if (size < own->size) own->size = static_cast<int16_t>(size);
        }
    } else if (opposingStrength > hi && opposingGroup > 0) {
        int excess = opposingStrength - hi;
        int n = excess / opposingValue;
        bool fighters = StoresIs(own, MissionType::SWEEP) || StoresIs(own, MissionType::CAP) ||
                        StoresIs(own, MissionType::INTERCEPT) || StoresIs(own, MissionType::ESCORT);
        // Against a player on a fighter mission the opposing flight keeps at least one whole
        // group; otherwise it may fall to its formation's smallest size.
        int floor = fighters ? opposingGroup : opposingSmallest;
        // An excess of 20 over opponents rated 10 is 2 aircraft, so with groups of 2 a flight of 8
        // falls to 6.
        int size = opposing->size - StoresWholeGroups(static_cast<double>(n) / opposingGroup, opposingGroup);
        if (size < floor) size = floor;
        if (size < opposing->size) opposing->size = static_cast<int16_t>(size);
    }
}

// Fits one loadout and gives it to the whole flight. The player's flight draws on his squadron's
// weapons when a unit was passed in; other flights get an inventory built for them, so their
// fitting does not touch his stock.
void CampaignEngineClass::SetupFlightStores(AircraftMission* flight, int isPlayerMission, CampaignAirUnitClass* unit) {
    if (!flight) return;
    if (isPlayerMission && playerUnit && playerUnit->IsMercenary()) {
        BuyFlightStores(flight);
        return;
    }
    g_Loadout.settings = &mission;
    g_Loadout.mission = flight;
    g_Loadout.type = StoresTypeEntry(flight->typeIndex);
    g_Loadout.BuildStationList();
    if (isPlayerMission && unit && playerUnit)
        g_Loadout.SetInventory(&playerUnit->weapons);
    else
        g_Loadout.BuildInventory(0, 100);
    g_Loadout.FitLoadoutToInventory();
    g_Loadout.ClearStationList();
    g_Loadout.ClearInventory();
    if (flight->size < 0) flight->size = 0;
    if (flight->size > 31) flight->size = 31;
    // The copy goes to each member record, including those beyond the flight's size, so no record
    // keeps an older loadout.
    for (AircraftMemberRecord& member : flight->members)
        std::memcpy(member.loadout, flight->loadout, sizeof flight->loadout);
}

// Arms the flight aircraft by aircraft until the next one would use up the budget of half the
// unit's funds. The number paid for becomes the flight's size, and storesCost holds the sum that
// cmpGetCampaignResult later sets against the pay.
void CampaignEngineClass::BuyFlightStores(AircraftMission* flight) {
    if (!flight || !playerUnit) return;
    float budget = playerUnit->GetFunds() * 0.5f;
    g_Loadout.settings = &mission;
    g_Loadout.mission = flight;
    g_Loadout.SetInventory(&playerUnit->weapons);
    float total = 0.0f;
    int count = 0;
    int size = flight->size < 0 ? 0 : (flight->size > 32 ? 32 : flight->size);
    for (int i = 0; i < size; ++i) {
        AircraftMemberRecord& member = flight->members[i];
        int type = member.typeIndex;
        if (type != flight->typeIndex) {
            for (Loadout& entry : flight->loadout) {
                entry.weaponType = -1;
                entry.rackType = -1;
                entry.quantity = 0;
            }
            int own = flight->typeIndex;
            // ReadDefaultLoadout takes the type from the flight, so the member's type is lent to
            // it for this one call and the flight's own is put back straight after.
            flight->typeIndex = type;
            ReadDefaultLoadout(flight);
            flight->typeIndex = own;
        }
        // The loadout of one aircraft, fitted to (and taken from) the lent stock: the fitting is
        // the taking, so an accepted member's stores are not taken from the stock once more,
        // which would leave the later members short of stores the squadron still has.
        int16_t flightSize = flight->size;
        flight->size = 1;
        g_Loadout.type = StoresTypeEntry(type);
        g_Loadout.BuildStationList();
        g_Loadout.FitLoadoutToInventory();
        g_Loadout.ClearStationList();
        flight->size = flightSize;
        std::memcpy(member.loadout, flight->loadout, sizeof flight->loadout);
        float cost = 0.0f;
        for (const Loadout& entry : member.loadout)
            if (entry.weaponType >= 0) cost += static_cast<float>(entry.quantity) * StoresWeaponPrice(entry.weaponType);
        // Reaching the budget exactly is already too much. With funds of 1000 the budget is 500:
        // two aircraft at 200 are accepted, and the third, which would make 600, ends the loop.
        if (total + cost >= budget) break;
        ++count;
        total += cost;
    }
    g_Loadout.ClearInventory();
    // If fewer than two aircraft can be paid for, the flight still goes as a pair, but with empty
    // stations and at no cost.
    if (count < 2) {
        flight->size = 2;
        for (Loadout& entry : flight->loadout) {
            entry.weaponType = -1;
            entry.rackType = -1;
            entry.quantity = 0;
        }
        for (int i = 0; i < 2; ++i) std::memcpy(flight->members[i].loadout, flight->loadout, sizeof flight->loadout);
        storesCost = 0.0f;
    } else {
        flight->size = static_cast<int16_t>(count);
        storesCost = total;
    }
}

// Without a valid status entry for the player's flight nothing is taken from the stock. Otherwise
// each member is charged either its whole load or what its weapon releases add up to.
void CampaignEngineClass::SettlePlayerStores() {
    AircraftMission* flight = GetAircraftMission(mission.playerMission);
    MissionResult& outcome = mission.result;
    if (!flight || !playerUnit || !outcome.statusEntries || flight->statusEntry < 0 ||
        flight->statusEntry >= outcome.statusCount)
        return;
    const MissionStatusEntry& entry = outcome.statusEntries[flight->statusEntry];
    int members = entry.initialMembers < 0 ? 0 : (entry.initialMembers > 32 ? 32 : entry.initialMembers);
    int events = outcome.events ? outcome.eventCursor : 0;
    if (events > outcome.eventCapacity) events = outcome.eventCapacity;
    for (int m = 0; m < members; ++m) {
        const AircraftMemberRecord& member = flight->members[m];
        // From outcome 4 upward the aircraft's whole load is written off, and its releases are
        // skipped so that they are not charged twice.
        if (outcome.members[m].outcome >= 4) {
            for (const Loadout& store : member.loadout)
                if (store.weaponType >= 0 && store.quantity >= 1) playerUnit->TakeWeapons(store.weaponType, store.quantity);
            continue;
        }
        // The member's stores, equal weapons together.
        InventoryItem carried[32];
        int kinds = 0;
        for (const Loadout& store : member.loadout) {
            if (store.weaponType < 0 || store.quantity < 1) continue;
            int k = 0;
            while (k < kinds && carried[k].weapon != store.weaponType) ++k;
            if (k == kinds) carried[kinds++] = InventoryItem{store.weaponType, 0};
            carried[k].quantity += store.quantity;
        }
        int objectId = entry.memberIds[m];
        for (int e = 0; e < events; ++e) {
            const MissionEvent& event = outcome.events[e];
            if (event.type != EVENT_WEAPON_RELEASED || event.actor != objectId || objectId == -1) continue;
            for (int k = 0; k < kinds; ++k) {
                if (carried[k].weapon != event.weapon) continue;
                // A release never takes more than is left of the load: with 4 carried, two events
                // of 3 take 3 and then 1.
                int used = event.count < carried[k].quantity ? event.count : carried[k].quantity;
                if (used <= 0) break;
                playerUnit->TakeWeapons(event.weapon, used);
                carried[k].quantity -= used;
                break;
            }
        }
    }
}
