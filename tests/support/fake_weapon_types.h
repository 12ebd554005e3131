// A weapon type list that knows weapon types by name (as mission files and loadout files name
// them), or by records of the test's own (records, owned by the test; their names then count);
// every other operation answers as a list of unprepared types.
#pragma once
#include <string>
#include <vector>

#include "interfaces/weapon_types.h"

class FakeWeaponTypeList final : public WeaponTypeListInterface {
public:
    std::vector<std::string> names;
    std::vector<WeaponRecord*> records;

    int GetTypeCount() override {
        return static_cast<int>(records.empty() ? names.size() : records.size());
    }
    const char* GetTypeFullName(int index) override { return GetTypeName(index); }
    const char* GetTypeName(int index) override;
    int FindType(const char* name) override;
    bool GetTypeEntry(int index, void** out) override;
    bool FindTypeEntry(const char*, void**) override { return false; }
    const char* GetSharedSettings() override { return nullptr; }
    int loads = 0;  // LoadTypeData calls
    int LoadTypeData() override {
        ++loads;
        return 0;
    }
    bool FindSeekerTarget(GameObjectInterface*, int, int, int*, int*) override { return false; }
    bool CanSeekerAcquire(GameObjectInterface*, int, int) override { return false; }
    WeaponRecord* MarkTypeUsed(int) override { return nullptr; }
    int LoadUsedTypes() override { return 0; }
    int PrepareType(WeaponCreateRecord*) override { return -1; }
};
