// A received message as the transport sees it: the first four bytes are the id of the player the
// connection carries, the rest is what arrived on it. Whatever passes the checks is stored in the
// incoming rings, taken out unpacked, and must hold what the checks measured; then the same bytes
// enter the network layer's own transport and its dispatch runs over them.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "lib/DirectPlay/message_queues.h"
#include "lib/DirectPlay/net_message_codec.h"
#include "lib/DirectPlay/network_layer.h"

namespace {

void ReadModeMessage(uint32_t, const void* data, int size, uint32_t) {
    // the handler may read every byte it is told of
    volatile uint8_t sum = 0;
    for (int i = 0; i < size; ++i) sum = sum + static_cast<const uint8_t*>(data)[i];
}

int ReadLine(const ChatLine* line) { return line->text[sizeof line->text - 1] == '\0'; }

void DispatchThroughTheLayer(uint32_t connectionPlayer, const uint8_t* bytes, int length) {
    static bool started = [] {
        g_NetworkLayer.Init();
        g_NetworkLayer.netSetModeMessageHandler(0, &ReadModeMessage);
        g_NetworkLayer.netSetSessionData(16, nullptr);
        // stop the transport's thread while the shell's memory is still there
        std::atexit([] { g_NetworkLayer.Exit(); });
        return true;
    }();
    (void)started;
    NetTransportClass* transport = g_NetworkLayer.GetTransport();
    if (!transport) std::abort();
    dplay8::Dp8Receive receive{connectionPlayer, bytes, static_cast<uint32_t>(length)};
    NetTransportClass::OnDirectPlayMessage(transport, dplay8::DPN_MSGID_RECEIVE, &receive);
    g_NetworkLayer.netUpdate();
    g_NetworkLayer.netReadChatLines(0, &ReadLine, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static NetIncomingQueue* queue = [] {
        auto* made = new NetIncomingQueue;
        made->Enable();
        return made;
    }();
    static uint8_t payload[NET_MAX_PAYLOAD];
    if (size < 4 || size > 4 + 2 * NET_MESSAGE_SLOT_SIZE) return 0;
    uint32_t connectionPlayer = WireGetU32(data);
    const uint8_t* bytes = data + 4;
    int length = static_cast<int>(size - 4);

    DispatchThroughTheLayer(connectionPlayer, bytes, length);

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
