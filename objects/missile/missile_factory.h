// The weapon library's one type object: the object factory of the stores, with the weapon type
// list as its type list.
#pragma once
#include "objects/framework/object_factory.h"
#include "objects/missile/weapon_type_list.h"

class MissileFactoryClass final : public ObjectFactoryClass {
public:
    MissileFactoryClass() : ObjectFactoryClass(&weaponTypes) {}

    void BeginMission() override;
    void EndMission() override;
    // Prepares the record's type (resolving it by name when asked), then makes the store; null
    // without memory.
    GameObjectInterface* CreateObject(ObjectCreateRecord* record) override;
    int ReadTypeList() override;
    void FreeTypeList() override;

    WeaponTypeListClass weaponTypes;
};

extern MissileFactoryClass g_MissileFactory;
