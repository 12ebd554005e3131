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

// Missiles with an infrared or radar seeker are air-to-air stores; bombs, other missiles, rockets and
// rocket pods air-to-ground ones; pods, tanks and racks are not selected.
inline int StoreCategoryOf(const WeaponRecord* record) {
    if (!record) return 0;
    switch (record->StoreKind) {
    case STORE_MISSILE: {
        int guidance = StoreGuidanceCode(record);
        return guidance >= 10 && guidance <= 13 ? CATEGORY_AIR_TO_AIR : CATEGORY_AIR_TO_GROUND;
    }
    case STORE_BOMB:
    case STORE_POD: return CATEGORY_AIR_TO_GROUND;
    default: return 0;
    }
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
