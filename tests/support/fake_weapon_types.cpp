#include "tests/support/fake_weapon_types.h"

#include <strings.h>

const char* FakeWeaponTypeList::GetTypeName(int index) {
    return index >= 0 && index < static_cast<int>(names.size()) ? names[index].c_str() : nullptr;
}

int FakeWeaponTypeList::FindType(const char* name) {
    if (!name || !*name) return -1;
    for (size_t i = 0; i < names.size(); ++i)
        if (strcasecmp(names[i].c_str(), name) == 0) return static_cast<int>(i);
    return -1;
}

bool FakeWeaponTypeList::GetTypeEntry(int, void** out) {
    if (out) *out = nullptr;
    return false;
}
