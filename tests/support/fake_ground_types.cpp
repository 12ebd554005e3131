/*
 * Keeps ground type records in a vector whose positions serve as type indexes. AddType builds and
 * appends a record, and the lookups by index or name hand out pointers into it. Each record is
 * allocated on its own, so those pointers stay valid while more types are added.
 */
#include "tests/support/fake_ground_types.h"

#include <strings.h>

#include <cstring>

namespace {

// Null text becomes an empty string. strncpy adds no terminator when the text fills the space, so
// the last byte is set by hand; size must be at least 1.
void _CopyGroundText(char* out, size_t size, const char* text) {
    std::strncpy(out, text ? text : "", size - 1);
    out[size - 1] = 0;
}

}  // namespace

int FakeGroundTypeList::AddType(const char* name, const char* nationName, int role) {
    auto type = std::make_unique<GroundTypeRecord>();
    // Has to come before the assignments below, which it would wipe.
    std::memset(static_cast<void*>(type.get()), 0, sizeof(GroundTypeRecord));
    type->index = static_cast<int32_t>(types.size());
    _CopyGroundText(type->name, sizeof type->name, name);
    _CopyGroundText(type->fullName, sizeof type->fullName, name);
    type->modelId = -1;
    TypeMissionData& data = type->missionData;
    _CopyGroundText(data.nationName, sizeof data.nationName, nationName);
    data.role = role;
    data.serviceStartYear = 0;
    data.serviceEndYear = 9999;
    data.availability = 3;
    data.roleWeight = 100;
    data.formationSizeBase = 1;
    data.formationSizeVariation = 1;
    types.push_back(std::move(type));
    return static_cast<int>(types.size()) - 1;
}

GroundTypeRecord* FakeGroundTypeList::_Type(int index) {
    return index >= 0 && index < static_cast<int>(types.size()) ? types[index].get() : nullptr;
}

const char* FakeGroundTypeList::GetTypeFullName(int index) {
    GroundTypeRecord* type = _Type(index);
    return type ? type->fullName : nullptr;
}

const char* FakeGroundTypeList::GetTypeName(int index) {
    GroundTypeRecord* type = _Type(index);
    return type ? type->name : nullptr;
}

int FakeGroundTypeList::FindType(const char* name) {
    // An empty name finds nothing; otherwise the first match wins.
    if (!name || !*name) return -1;
    for (size_t i = 0; i < types.size(); ++i)
        if (strcasecmp(types[i]->name, name) == 0) return static_cast<int>(i);
    return -1;
}

bool FakeGroundTypeList::GetTypeEntry(int index, void** out) {
    GroundTypeRecord* type = _Type(index);
    // A bad index clears out, while a failed FindTypeEntry leaves it untouched.
    if (out) *out = type;
    return type != nullptr;
}

bool FakeGroundTypeList::FindTypeEntry(const char* name, void** out) {
    int index = FindType(name);
    if (index < 0) return false;
    if (out) *out = types[static_cast<size_t>(index)].get();
    return true;
}

int FakeGroundTypeList::MarkTypeUsed(int index) {
    log.Record("MarkTypeUsed", index);
    return index;
}
