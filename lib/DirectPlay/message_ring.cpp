/*
 * Keeps message records in a circular block of fixed slots: Push writes behind the newest record
 * and Pop reads the oldest, both finding the slot from head and count. Push is refused until
 * Enable has run. One mutex covers each operation, so one thread can push while another pops, and
 * records leave in the order they came.
 */
#include "lib/DirectPlay/message_ring.h"

#include <cstdlib>
#include <cstring>

#include "core/shell.h"
#include "lib/DirectPlay/net_message_codec.h"

void MessageRing::Enable(bool packingRing) {
    // Free locks the same non-recursive mutex, so it has to run before lock is taken here.
    // Whatever the ring still held is dropped.
    Free();
    lock.lock();
    packing = packingRing;
    enabled = true;
    lock.unlock();
}

void MessageRing::Free() {
    lock.lock();
    std::free(block);
    block = nullptr;
    enabled = false;
    count = 0;
    head = 0;
    lock.unlock();
}

int MessageRing::GetBlockBytes() {
    lock.lock();
    int bytes = block ? kSlots * NET_MESSAGE_SLOT_SIZE : 0;
    lock.unlock();
    return bytes;
}

int MessageRing::GetCount() {
    lock.lock();
    int held = count;
    lock.unlock();
    return held;
}

bool MessageRing::Push(const NetMessageHeader& header, const uint8_t* payload) {
    lock.lock();
    if (!enabled || count >= kSlots) {
        lock.unlock();
        return false;
    }
    if (!block) {
        // calloc is safe on the peer's service thread, which pushes the incoming records
        const int size = kSlots * NET_MESSAGE_SLOT_SIZE;
        block = static_cast<uint8_t*>(std::calloc(1, size));
        if (!block) {
            lock.unlock();
            DebugTrace("Unable to allocate block memory of size %d!", size);
            return false;
        }
    }
    // _Slot wraps the index: head 250 with 10 held gives 260 & 255, slot 4. count rises only at
    // the end, so a push that fails after writing part of the slot leaves no record and the next
    // push reuses it.
    uint8_t* slot = _Slot(head + count);
    NetMessageHeader stored = header;
    uint8_t* body = slot + NET_MESSAGE_HEADER_SIZE;
    if (header.length >= 1 && payload) {
        int length = static_cast<int>(header.length);
        if (header.length > static_cast<uint32_t>(NET_MAX_PAYLOAD)) {
            // a receiver refuses whatever unpacks past a slot, so it is never sent
            length = -1;
        } else if (packing) {
            length = PackNetPayload(payload, length, body, NET_MAX_PAYLOAD);
        } else {
            std::memcpy(body, payload, header.length);
        }
        if (length < 0) {
            lock.unlock();
            return false;
        }
        stored.length = static_cast<uint32_t>(length);
    } else {
        stored.length = 0;
    }
    WriteNetMessageHeader(stored, slot);
    ++count;
    lock.unlock();
    return true;
}

bool MessageRing::Pop(NetMessageHeader* header, uint8_t* payload) {
    lock.lock();
    if (!block || count == 0) {
        lock.unlock();
        return false;
    }
    uint8_t* slot = _Slot(head);
    // The mask wraps correctly only because kSlots is a power of two: slot 255 is followed by slot
    // 0.
    head = (head + 1) & (kSlots - 1);
    if (--count == 0) head = 0;
    NetMessageHeader stored{};
    ReadNetMessageHeader(slot, NET_MESSAGE_HEADER_SIZE, &stored);
    const uint8_t* body = slot + NET_MESSAGE_HEADER_SIZE;
    bool whole = true;
    if (packing) {
        std::memcpy(payload, body, stored.length);
    } else {
        int length = UnpackNetPayload(body, static_cast<int>(stored.length), payload, NET_MAX_PAYLOAD);
        whole = length >= 0;
        stored.length = whole ? static_cast<uint32_t>(length) : 0;
    }
    lock.unlock();
    *header = stored;
    return whole;
}
