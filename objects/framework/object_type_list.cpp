/*
 * Finds type entries by index or name in one array and leaves the naming of an entry to the
 * derived class. FindType and GetTypeEntry also move the array's cursor to the entry they find.
 */
#include "objects/framework/object_type_list.h"

#include "core/strings.h"

const char* ObjectTypeListClass::GetTypeFullName(int index) {
    void* entry = entries.Get(index);
    return entry ? EntryFullName(entry) : nullptr;
}

const char* ObjectTypeListClass::GetTypeName(int index) {
    void* entry = entries.Get(index);
    return entry ? EntryName(entry) : nullptr;
}

int ObjectTypeListClass::FindType(const char* name) {
    if (!name || !*name) return -1;
    for (int i = 0; i < entries.count; ++i) {
        void* entry = entries.Get(i);
        // Null entries are skipped and the first match wins, so a later entry with an equal name
        // is not reached.
        if (entry && StrEqual(EntryName(entry), name, 0)) {
            entries.index = i;
            return i;
        }
    }
    return -1;
}

bool ObjectTypeListClass::GetTypeEntry(int index, void** out) {
    void* entry = entries.Get(index);
    // Written even on failure, as null; FindTypeEntry leaves the caller's pointer untouched when
    // the name is unknown.
    if (out) *out = entry;
    if (!entry) return false;
    entries.index = index;
    return true;
}

bool ObjectTypeListClass::FindTypeEntry(const char* name, void** out) {
    int index = FindType(name);
    if (index < 0) return false;
    if (out) *out = entries.Get(index);
    return true;
}
