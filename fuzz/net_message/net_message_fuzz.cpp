// A received message as the transport sees it: the first four bytes are the id of the player the
// connection carries, the rest is what arrived on it. Whatever passes the checks is stored in the
// incoming rings, taken out unpacked, and must hold what the checks measured.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "lib/DirectPlay/message_queues.h"
#include "lib/DirectPlay/net_message_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static NetIncomingQueue* queue = [] {
        auto* made = new NetIncomingQueue;
        if (!made->Allocate()) std::abort();
        return made;
    }();
    static uint8_t payload[NET_MAX_PAYLOAD];
    if (size < 4 || size > 4 + 2 * NET_MESSAGE_SLOT_SIZE) return 0;
    uint32_t connectionPlayer = WireGetU32(data);
    const uint8_t* bytes = data + 4;
    int length = static_cast<int>(size - 4);

    NetMessageHeader header{};
    int unpacked = -1;
    if (CheckReceivedNetMessage(bytes, length, connectionPlayer, &header, &unpacked) != NET_MESSAGE_ACCEPTED) return 0;
    if (header.sender != connectionPlayer || unpacked < 0 || unpacked > NET_MAX_PAYLOAD) std::abort();
    if (!queue->Store(header, bytes + NET_MESSAGE_HEADER_SIZE)) std::abort();
    NetMessageHeader taken{};
    if (!queue->Take(&taken, payload)) std::abort();
    if (static_cast<int>(taken.length) != unpacked || taken.type != header.type) std::abort();
    if (!NetPayloadFits(taken.type, payload, unpacked)) std::abort();
    return 0;
}
