// The demo weapon set of data/Weapons: stores for the demo jets, invented and sized from first
// principles (mass from a steel or aluminium body of the given size and its warhead, thrust from
// the burn time and the speed gained, drag areas from a drag coefficient times the frontal area).
#pragma once
#include <vector>

#include "interfaces/weapon_types.h"

struct DemoWeaponSet {
    MissileWeaponRecord radarMissile;  // "Skylance": active radar, medium range
    MissileWeaponRecord heatSeeker;    // "Emberfang": infrared, rear aspect, short range
    WarheadWeaponRecord bomb;          // "Clodhopper": 250 kg free-fall bomb
    MissileWeaponRecord rocket;        // "Hailpip": 70 mm unguided rocket
    PodWeaponRecord rocketPod;         // "Hailstone": pod of 19 rockets
    FuelTankWeaponRecord dropTank;     // "DropTank1400": 1400 litre drop tank
    // Southland's own stores: the loadouts of a nation take only its own stores (or those exported
    // to its side), so the Tarnwing and the Larkspur carry these, of the same classes as Northland's.
    MissileWeaponRecord southRadarMissile;  // "Briarlance": active radar, medium range
    MissileWeaponRecord southHeatSeeker;    // "Cindersting": infrared, rear aspect, short range
    WarheadWeaponRecord southBomb;          // "Furrowmaker": 250 kg free-fall bomb
    MissileWeaponRecord southRocket;        // "Sleetdart": 70 mm unguided rocket
    PodWeaponRecord southRocketPod;         // "Sleetcase": pod of 19 Sleetdarts

    std::vector<const WeaponRecord*> Records() const;
};

DemoWeaponSet MakeDemoWeapons();
