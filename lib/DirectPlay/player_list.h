// The players of the current session in order of arrival, built from the transport's player
// events; the local player has an entry too. Each entry keeps its own copy of the player's blob.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "interfaces/net_records.h"

class PlayerList {
public:
    PlayerList() = default;
    PlayerList(const PlayerList&) = delete;
    PlayerList& operator=(const PlayerList&) = delete;
    ~PlayerList() { Clear(); }

    NetPlayerEntry* Find(uint32_t playerId);
    // The entry whose own object has this local id; never for -1.
    NetPlayerEntry* FindByObject(int localObjectId);
    // A new entry with a copy of info and of blobSize bytes of blob; null without memory.
    NetPlayerEntry* Add(uint32_t playerId, const NetPlayerInfo& info, const uint8_t* blob, int blobSize);
    // Replaces the entry's blob with a copy of size bytes.
    static void ReplaceBlob(NetPlayerEntry* entry, const void* blob, int size);
    void Remove(uint32_t playerId);
    void Clear();

    int GetCount() const { return entries.GetCount(); }
    NetPlayerEntry* Get(int position) { return entries.Get(position); }

    bool changed = false;

private:
    static void _FreeEntry(NetPlayerEntry* entry);

    ListClass<NetPlayerEntry> entries;
};
