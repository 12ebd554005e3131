// A weapon record's kind decides its layout: the kind's part is handed out only for a record of
// that kind, so a reader never takes a bomb's bytes for a pod's.
#include <gtest/gtest.h>

#include "interfaces/weapon_types.h"

namespace {

TEST(WeaponRecordKinds, EachKindPartIsGivenOnlyForItsKind) {
    MissileWeaponRecord missile{};
    missile.StoreKind = STORE_MISSILE;
    WarheadWeaponRecord bomb{};
    bomb.StoreKind = STORE_BOMB;
    PodWeaponRecord pod{};
    pod.StoreKind = STORE_POD;
    GunPodWeaponRecord gunPod{};
    gunPod.StoreKind = STORE_GUN_POD;
    SystemPodWeaponRecord systemPod{};
    systemPod.StoreKind = STORE_SYSTEM_POD;
    FuelTankWeaponRecord tank{};
    tank.StoreKind = STORE_FUEL_TANK;
    RackWeaponRecord rack{};
    rack.StoreKind = STORE_RACK;
    WeaponRecord unknown{};
    unknown.StoreKind = 7;

    struct Case {
        const WeaponRecord* record;
        bool warhead, missile, pod, gunPod, systemPod, tank, rack;
    };
    const Case cases[] = {
        {&bomb, true, false, false, false, false, false, false},
        {&missile, true, true, false, false, false, false, false},
        {&pod, false, false, true, false, false, false, false},
        {&gunPod, false, false, false, true, false, false, false},
        {&systemPod, false, false, false, false, true, false, false},
        {&tank, false, false, false, false, false, true, false},
        {&rack, false, false, false, false, false, false, true},
        {&unknown, false, false, false, false, false, false, false},
        {nullptr, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        int kind = c.record ? c.record->StoreKind : -1;
        EXPECT_EQ(WeaponRecordAsWarhead(c.record) != nullptr, c.warhead) << kind;
        EXPECT_EQ(WeaponRecordAsMissile(c.record) != nullptr, c.missile) << kind;
        EXPECT_EQ(WeaponRecordAsPod(c.record) != nullptr, c.pod) << kind;
        EXPECT_EQ(WeaponRecordAsGunPod(c.record) != nullptr, c.gunPod) << kind;
        EXPECT_EQ(WeaponRecordAsSystemPod(c.record) != nullptr, c.systemPod) << kind;
        EXPECT_EQ(WeaponRecordAsFuelTank(c.record) != nullptr, c.tank) << kind;
        EXPECT_EQ(WeaponRecordAsRack(c.record) != nullptr, c.rack) << kind;
    }
    // A missile's warhead part is the same object seen as its first part.
    EXPECT_EQ(WeaponRecordAsWarhead(&missile), static_cast<const WarheadWeaponRecord*>(&missile));
}

}  // namespace
