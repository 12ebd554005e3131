/*
 * Keeps heap-allocated player entries in a list and owns both each entry and the blob hanging from
 * it. Add and ReplaceBlob make the copies, and Remove and Clear free them through _FreeEntry, so a
 * pointer got from a lookup ends with its entry. Changes of membership raise a flag that is not
 * lowered here; replacing a blob does not raise it.
 */
#include "lib/DirectPlay/player_list.h"

#include <cstring>

#include "core/shell.h"

NetPlayerEntry* PlayerList::Find(uint32_t playerId) {
    for (int i = 0; i < entries.GetCount(); ++i)
        if (NetPlayerEntry* entry = entries.Get(i); entry && entry->playerId == playerId) return entry;
    return nullptr;
}

NetPlayerEntry* PlayerList::FindByObject(int localObjectId) {
    if (localObjectId == -1) return nullptr;
    for (int i = 0; i < entries.GetCount(); ++i)
        if (NetPlayerEntry* entry = entries.Get(i); entry && entry->ownObjectLocalId == localObjectId) return entry;
    return nullptr;
}

NetPlayerEntry* PlayerList::Add(uint32_t playerId, const NetPlayerInfo& info, const uint8_t* blob, int blobSize) {
    auto* entry = static_cast<NetPlayerEntry*>(ShellNew(sizeof(NetPlayerEntry)));
    if (!entry) return nullptr;
    std::memset(entry, 0, sizeof *entry);
    entry->info = info;
    // The struct copy brought the caller's data pointer along. It must be nulled before
    // ReplaceBlob, which would otherwise free the caller's memory.
    entry->info.data = nullptr;
    entry->info.dataSize = 0;
    entry->playerId = playerId;
    entry->ownObjectNetworkId = -1;
    entry->ownObjectLocalId = -1;
    entry->objectSync = 0;
    ReplaceBlob(entry, blob, blobSize);
    if (!entries.Append(entry)) {
        _FreeEntry(entry);
        return nullptr;
    }
    changed = true;
    return entry;
}

void PlayerList::ReplaceBlob(NetPlayerEntry* entry, const void* blob, int size) {
    if (entry->info.data) ShellDelete(entry->info.data);
    entry->info.data = nullptr;
    // Size and pointer are emptied first, so a null blob, a size of 0 or a failed allocation
    // leaves an entry without data.
    entry->info.dataSize = 0;
    if (!blob || size <= 0) return;
    entry->info.data = ShellNew(static_cast<size_t>(size));
    if (!entry->info.data) return;
    std::memcpy(entry->info.data, blob, static_cast<size_t>(size));
    entry->info.dataSize = size;
}

void PlayerList::Remove(uint32_t playerId) {
    for (entries.Rewind(); NetPlayerEntry* entry = entries.GetCurrent(); entries.Next()) {
        if (entry->playerId != playerId) continue;
        // Unlinked before it is freed; the return then avoids stepping on from a removed position.
        entries.RemoveCurrent();
        _FreeEntry(entry);
        changed = true;
        return;
    }
}

void PlayerList::Clear() {
    for (int i = 0; i < entries.GetCount(); ++i) _FreeEntry(entries.Get(i));
    if (entries.GetCount()) changed = true;
    entries.Clear();
}

void PlayerList::_FreeEntry(NetPlayerEntry* entry) {
    if (!entry) return;
    if (entry->info.data) ShellDelete(entry->info.data);
    ShellDelete(entry);
}
