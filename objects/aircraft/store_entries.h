// What the stations and the stores selection read of a store's weapon record: its selection
// category, its release delay and the station bits of its flags.
#pragma once
#include "interfaces/weapon_types.h"

// Category bits of the stores selection.
enum StoreCategory : int { CATEGORY_AIR_TO_AIR = 1, CATEGORY_AIR_TO_GROUND = 2 };

// Station bits of WeaponRecord::StoreFlags, set when the type is prepared.
enum StationStoreFlag : uint32_t {
    STORE_RIPPLE_CAPABLE = 0x10, STORE_NEVER_LIVE = 0x40, STORE_EJECTED = 0x100, STORE_RANGE_CHECKED = 0x400, STORE_HOLD_TO_RELEASE = 0x1000,
};

inline int StoreGuidanceCode(const WeaponRecord* record) {
    const WarheadWeaponRecord* warhead = WeaponRecordAsWarhead(record);
    return warhead ? warhead->guidance.GuidanceCode : 0;
}

// The category bits a store entry carries in its flags (air-to-air, air-to-ground, or both);
// only bombs, missiles and rockets, and rocket pods are selected.
inline int StoreCategoryOf(const WeaponRecord* record) {
    if (!record || record->StoreKind > STORE_POD) return 0;
    return static_cast<int>(record->StoreFlags & (CATEGORY_AIR_TO_AIR | CATEGORY_AIR_TO_GROUND));
}

// Seconds between two releases of the store.
inline float StoreReleaseDelay(const WeaponRecord* record) { return record ? record->FireInterval : 0.0f; }

// The available-weapon bit of a store: bombs, rocket pods and rockets, guided ground weapons,
// anti-radar missiles, infrared (rear or all aspect) and radar missiles.
inline uint32_t StationWeaponMask(const WeaponRecord* record) {
    if (!record) return 0;
    switch (record->StoreKind) {
    case STORE_BOMB: return 0x4;
    case STORE_POD: return 0x2;
    case STORE_MISSILE: {
        int guidance = StoreGuidanceCode(record);
        if (guidance == 0) return 0x2;
        if (guidance >= 2 && guidance <= 8) return 0x80;
        if (guidance == 9) return 0x40;
        if (guidance == 10) return (record->StoreFlags & STORE_RANGE_CHECKED) ? 0x8 : 0x10;
        if (guidance >= 11 && guidance <= 13) return 0x20;
        return 0;
    }
    default: return 0;
    }
}
