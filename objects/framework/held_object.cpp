#include "objects/framework/held_object.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "interfaces/game_object.h"
#include "interfaces/obj.h"
#include "objects/framework/object_library.h"

namespace {

struct HeldEntry {
    const void* link;  // null: a free slot
    GameObjectInterface* object;
    int id;
};

// Open addressing with linear probing, at most half full; a removal shifts the entries behind it
// back so that no probe chain is broken. The slots are C-heap memory, not MEM's: the table is a
// static of the library and outlives any one binding of MEM, whose owner memory goes when the
// shell exits.
struct HeldTable {
    HeldEntry* slots = nullptr;
    size_t capacity = 0;  // a power of two
    size_t count = 0;

    ~HeldTable() { std::free(slots); }
};

HeldTable g_HeldTable;

size_t _Home(const void* link, size_t capacity) {
    uint64_t key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(link)) >> 3;
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (capacity - 1);
}

HeldEntry* _Find(const void* link) {
    HeldTable& table = g_HeldTable;
    if (!table.count) return nullptr;
    for (size_t i = _Home(link, table.capacity);; i = (i + 1) & (table.capacity - 1)) {
        HeldEntry& entry = table.slots[i];
        if (!entry.link) return nullptr;
        if (entry.link == link) return &entry;
    }
}

void _Place(HeldEntry* slots, size_t capacity, const HeldEntry& entry) {
    size_t i = _Home(entry.link, capacity);
    while (slots[i].link && slots[i].link != entry.link) i = (i + 1) & (capacity - 1);
    slots[i] = entry;
}

bool _Grow() {
    HeldTable& table = g_HeldTable;
    size_t capacity = table.capacity ? table.capacity * 2 : 64;
    auto* slots = static_cast<HeldEntry*>(std::malloc(capacity * sizeof(HeldEntry)));
    if (!slots) return false;
    for (size_t i = 0; i < capacity; ++i) slots[i] = HeldEntry{nullptr, nullptr, -1};
    for (size_t i = 0; i < table.capacity; ++i)
        if (table.slots[i].link) _Place(slots, capacity, table.slots[i]);
    std::free(table.slots);
    table.slots = slots;
    table.capacity = capacity;
    return true;
}

void _Remove(HeldEntry* entry) {
    HeldTable& table = g_HeldTable;
    size_t mask = table.capacity - 1;
    size_t hole = static_cast<size_t>(entry - table.slots);
    table.slots[hole].link = nullptr;
    --table.count;
    for (size_t i = (hole + 1) & mask; table.slots[i].link; i = (i + 1) & mask) {
        size_t home = _Home(table.slots[i].link, table.capacity);
        // The entry stays when its home lies cyclically in (hole, i].
        bool stays = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
        if (stays) continue;
        table.slots[hole] = table.slots[i];
        table.slots[i].link = nullptr;
        hole = i;
    }
}

}  // namespace

void HoldObject(GameObjectInterface** link, GameObjectInterface* object) {
    if (!link) return;
    *link = nullptr;
    if (!object) {
        ForgetHeldObject(link);
        return;
    }
    HeldEntry* entry = _Find(link);
    if (!entry) {
        // Without room for the id the object is not held at all: an unchecked link is worse.
        HeldTable& table = g_HeldTable;
        if ((table.count + 1) * 2 > table.capacity && !_Grow()) return;
        _Place(table.slots, table.capacity, HeldEntry{link, nullptr, -1});
        ++table.count;
        entry = _Find(link);
    }
    entry->object = object;
    entry->id = object->GetId();
    *link = object;
}

GameObjectInterface* HeldObject(GameObjectInterface* const* link) {
    GameObjectInterface* object = link ? *link : nullptr;
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    if (!object || !obj) return object;
    const HeldEntry* entry = _Find(link);
    if (!entry) return object;
    if (entry->object != object || obj->objGetObject(entry->id) != object) return nullptr;
    return object;
}

void ForgetHeldObject(GameObjectInterface* const* link) {
    if (HeldEntry* entry = _Find(link)) _Remove(entry);
}

void ClearHeldObjects() {
    HeldTable& table = g_HeldTable;
    std::free(table.slots);
    table.slots = nullptr;
    table.capacity = table.count = 0;
}
