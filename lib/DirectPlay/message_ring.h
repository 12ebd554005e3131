// A queue of 256 message records of one slot each (a 20-byte header and at most NET_MAX_PAYLOAD
// payload bytes). The outgoing ring packs payloads as they are pushed and hands them out packed;
// the incoming rings keep payloads as received (packed) and hand them out unpacked. Player
// events travel as records with a header only (type 0).
//
// A ring takes its 2 MB block with its first record, not when it is enabled: every flight loads
// the network layer, and only a network game ever stores a record (the overflow ring hardly ever).
// An emptied ring starts again at its first slot, so the pages a game touches are those of its
// largest backlog, not the whole block.
#pragma once
#include <cstdint>

#include <mutex>
#include "interfaces/net_records.h"

class MessageRing {
public:
    static constexpr int kSlots = 256;

    MessageRing() = default;
    MessageRing(const MessageRing&) = delete;
    MessageRing& operator=(const MessageRing&) = delete;
    ~MessageRing() { Free(); }

    // Lets the ring take records from now on; its slots come with the first.
    void Enable(bool packing);
    // Empties the ring, frees its slots and refuses records until enabled again.
    void Free();

    bool IsEnabled() const { return enabled; }
    // Bytes of slots the ring holds (0 until its first record).
    int GetBlockBytes();
    int GetCount();
    bool IsFull() { return GetCount() >= kSlots; }

    // Stores header and payload (length bytes of header.length; unpacked for a packing ring,
    // packed as received otherwise). False, nothing stored, when disabled, full, when the slots
    // cannot be allocated (traced), or when the payload does not fit a slot after packing.
    bool Push(const NetMessageHeader& header, const uint8_t* payload);

    // Takes the oldest record: its header and payload (packed for a packing ring, unpacked
    // otherwise, with header->length the unpacked length). payload holds NET_MAX_PAYLOAD bytes.
    // False when empty, or when a stored payload does not unpack (it is dropped).
    bool Pop(NetMessageHeader* header, uint8_t* payload);

private:
    uint8_t* _Slot(int index) { return block + static_cast<size_t>(index & (kSlots - 1)) * NET_MESSAGE_SLOT_SIZE; }

    int count = 0;
    int head = 0;
    bool enabled = false;
    bool packing = false;
    std::mutex lock;  // held for one copy; a waiter must not sleep a lock period on the service thread
    uint8_t* block = nullptr;
};
