// The weapon type list: every weapon record of the weapon data file, by type index, with the
// impact effect classes its records name. Loaded when the library starts, prepared type by type
// for each mission (models, effects, sounds, nodes and flight mass), freed when it ends.
#pragma once
#include "core/containers.h"
#include "interfaces/weapon_types.h"

class WarheadEffectClass;

class WeaponTypeListClass final : public WeaponTypeListInterface {
public:
    WeaponTypeListClass() = default;
    WeaponTypeListClass(const WeaponTypeListClass&) = delete;
    WeaponTypeListClass& operator=(const WeaponTypeListClass&) = delete;

    int GetTypeCount() override { return records.count; }
    const char* GetTypeFullName(int index) override;
    const char* GetTypeName(int index) override;
    int FindType(const char* name) override;
    bool GetTypeEntry(int index, void** out) override;
    bool FindTypeEntry(const char* name, void** out) override;
    const char* GetSharedSettings() override { return dataFilePath; }
    int LoadTypeData() override;
    bool FindSeekerTarget(GameObjectInterface* seeker, int index, int unused, int* targetId, int* chance) override;
    bool CanSeekerAcquire(GameObjectInterface* seeker, int index, int targetId) override;
    WeaponRecord* MarkTypeUsed(int index) override;
    int LoadUsedTypes() override;
    int PrepareType(WeaponCreateRecord* record) override;

    // Reads "Dartbody.ini" and the weapon data file it names; 1 when every record was read.
    int Load();
    // Frees the records, the effect classes and the booster debris names.
    void Free();
    // The mission's part of the list: effect ids bound, every type unprepared except hidden stores
    // and racks, which are marked used; EndMission releases the prepared models.
    void BeginMission();
    void EndMission();

    WeaponRecord* Record(int index) { return static_cast<WeaponRecord*>(records.Get(index)); }

    PointerArrayClass records;
    PointerArrayClass effects;
    char dataFilePath[260] = {};

private:
    // An infrared missile type's seeker: its record, and where the seeker is and looks; null for
    // any other type or a seeker without motion.
    const MissileWeaponRecord* _InfraredSeekerPose(GameObjectInterface* seeker, int index, double position[3],
                                                   float forward[3]);
    void _Prepare(WeaponRecord* record);
    WarheadEffectClass* _FindEffect(const char* name);
    void _AddEffectName(const char* name);
};
