/*
 * Answers from records when the list holds some and from names otherwise. FindType goes through
 * GetTypeName, so either source is searched in order and without regard to case.
 */
#include "tests/support/fake_weapon_types.h"

#include <strings.h>

const char* FakeWeaponTypeList::GetTypeName(int index) {
    if (index < 0 || index >= GetTypeCount()) return nullptr;
    return records.empty() ? names[index].c_str() : records[index]->Name;
}

int FakeWeaponTypeList::FindType(const char* name) {
    if (!name || !*name) return -1;
    for (int i = 0; i < GetTypeCount(); ++i)
        if (strcasecmp(GetTypeName(i), name) == 0) return i;
    return -1;
}

bool FakeWeaponTypeList::GetTypeEntry(int index, void** out) {
    // With names alone there is no record to hand out, so every index yields false and null.
    WeaponRecord* record = index >= 0 && index < static_cast<int>(records.size()) ? records[index] : nullptr;
    if (out) *out = record;
    return record != nullptr;
}
