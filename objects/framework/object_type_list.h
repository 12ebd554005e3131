// The type list slots every object-type library shares, over a growable array of the library's
// type entries; the library says how an entry is named.
#pragma once
#include "core/containers.h"
#include "interfaces/object_type.h"

class ObjectTypeListClass : public ObjectTypeListInterface {
public:
    ObjectTypeListClass() = default;
    virtual ~ObjectTypeListClass() = default;
    ObjectTypeListClass(const ObjectTypeListClass&) = delete;
    ObjectTypeListClass& operator=(const ObjectTypeListClass&) = delete;

    int GetTypeCount() override { return entries.count; }
    const char* GetTypeFullName(int index) override;
    const char* GetTypeName(int index) override;
    int FindType(const char* name) override;
    bool GetTypeEntry(int index, void** out) override;
    bool FindTypeEntry(const char* name, void** out) override;

    // The entry's names as the library keeps them.
    virtual const char* EntryFullName(void* entry) = 0;
    virtual const char* EntryName(void* entry) = 0;

    // The entries (cursor in entries.index), owned by the library's list reader.
    PointerArrayClass entries;
};
