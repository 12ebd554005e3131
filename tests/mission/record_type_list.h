// The look-ups every test type list answers the same way: records kept in a pointer array,
// found by their short name in any case (the found index becomes the array's cursor).
#pragma once
#include "core/containers.h"
#include "core/strings.h"

template <class Interface, class Record, auto NameField, auto FullNameField>
class RecordTypeList : public Interface {
public:
    PointerArrayClass entries;

    Record* Entry(int index) { return static_cast<Record*>(entries.Get(index)); }
    int GetTypeCount() override { return entries.count; }
    const char* GetTypeFullName(int index) override { return Entry(index) ? Entry(index)->*FullNameField : nullptr; }
    const char* GetTypeName(int index) override { return Entry(index) ? Entry(index)->*NameField : nullptr; }
    int FindType(const char* name) override {
        if (StrIsEmpty(name)) return -1;
        for (int i = 0; i < entries.count; ++i)
            if (StrEqual(Entry(i)->*NameField, name, 0)) {
                entries.index = i;
                return i;
            }
        return -1;
    }
    bool GetTypeEntry(int index, void** out) override {
        if (out) *out = Entry(index);
        return Entry(index) != nullptr;
    }
    bool FindTypeEntry(const char* name, void** out) override {
        int index = FindType(name);
        if (index < 0) return false;
        if (out) *out = Entry(index);
        return true;
    }
};
