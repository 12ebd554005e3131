/*
 * Keeps the types a test adds in one vector that only grows, so a type's position in it is its
 * index. Queries by index go through _Type, which turns an index out of range into null, and they
 * then answer null, 0 or false. Searches by name scan from the front, so the first of two equal
 * names wins. Plain queries leave no trace in the log; FindTypeEntry shows up there as FindType.
 */
#include "tests/support/fake_aircraft_types.h"

#include <strings.h>

#include <cstring>

namespace {

void _CopyText(char* out, size_t size, const char* text) {
    // strncpy writes no terminator when text fills all size - 1 bytes, so the last byte is set
    // separately. A longer name is cut silently, and size must be at least 1.
    std::strncpy(out, text ? text : "", size - 1);
    out[size - 1] = 0;
}

}  // namespace

int FakeAircraftTypeList::AddType(const char* name, const char* fullName, const char* folder) {
    // Each type has its own allocation, so entry and name pointers already handed out stay valid
    // when the vector grows.
    auto type = std::make_unique<Type>();
    type->entry.index = static_cast<int32_t>(types.size());
    _CopyText(type->entry.name, sizeof type->entry.name, name);
    _CopyText(type->entry.fullName, sizeof type->entry.fullName, fullName);
    _CopyText(type->entry.folder, sizeof type->entry.folder, folder);
    type->entry.modelType = -1;
    types.push_back(std::move(type));
    return static_cast<int>(types.size()) - 1;
}

FakeAircraftTypeList::Type* FakeAircraftTypeList::_Type(int index) {
    return index >= 0 && index < static_cast<int>(types.size()) ? types[index].get() : nullptr;
}

int FakeAircraftTypeList::GetTypeCount() { return static_cast<int>(types.size()); }

const char* FakeAircraftTypeList::GetTypeFullName(int index) {
    Type* type = _Type(index);
    return type ? type->entry.fullName : nullptr;
}

const char* FakeAircraftTypeList::GetTypeName(int index) {
    Type* type = _Type(index);
    return type ? type->entry.name : nullptr;
}

int FakeAircraftTypeList::FindType(const char* name) {
    log.Record("FindType", name);
    if (!name || !*name) return -1;
    for (size_t i = 0; i < types.size(); ++i)
        if (strcasecmp(types[i]->entry.name, name) == 0) return static_cast<int>(i);
    return -1;
}

bool FakeAircraftTypeList::GetTypeEntry(int index, void** out) {
    Type* type = _Type(index);
    if (out) *out = type ? &type->entry : nullptr;
    return type != nullptr;
}

bool FakeAircraftTypeList::FindTypeEntry(const char* name, void** out) {
    int index = FindType(name);
    // A miss leaves *out as it was, whereas GetTypeEntry sets it to null.
    if (index < 0) return false;
    if (out) *out = &types[index]->entry;
    return true;
}

int FakeAircraftTypeList::HasCockpit(int index) {
    Type* type = _Type(index);
    return type ? type->cockpit : 0;
}

int FakeAircraftTypeList::HasTypeCapability(int index, int role, int) {
    Type* type = _Type(index);
    // The range test comes before the shift, which is undefined for 32 or more. With roles 5,
    // roles 0 and 2 answer 1 and role 1 answers 0.
    return type && role >= 0 && role < 32 && (type->roles & (1u << role)) ? 1 : 0;
}

const char* FakeAircraftTypeList::GetLoadoutFilePath(int index) {
    Type* type = _Type(index);
    return type && !type->loadoutPath.empty() ? type->loadoutPath.c_str() : nullptr;
}

void FakeAircraftTypeList::MarkTypeUsed(int index) { log.Record("MarkTypeUsed", index); }

void FakeAircraftTypeList::LoadUsedTypes() { log.Record("LoadUsedTypes"); }
