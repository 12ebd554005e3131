// The peers' own messages and the line filter's text as they come from outside: the first byte
// picks the reader, the rest is what arrived. Whatever a reader takes must hold what it says.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/dplay8/dplay8.h"
#include "platform/dplay8/peer_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t* body = data + 1;
    const size_t left = size - 1;
    switch (data[0] % 5) {
    case 0: {
        dplay8::PeerEntry entry;
        if (dplay8::ReadPeerEntry(body, left, &entry) && (entry.id == 0 || entry.info.size() > left)) std::abort();
        break;
    }
    case 1: {
        dplay8::PeerWelcome welcome;
        if (dplay8::ReadPeerWelcome(body, left, &welcome)) {
            if (welcome.self == 0 || welcome.players.size() > dplay8::kMostWelcomedPlayers) std::abort();
            for (const dplay8::PeerEntry& entry : welcome.players)
                if (entry.id == 0 || entry.info.size() > left) std::abort();
        }
        break;
    }
    case 2: {
        dplay8::PeerRejoin rejoin;
        if (dplay8::ReadPeerRejoin(body, left, &rejoin) && (rejoin.id == 0 || rejoin.info.size() > left)) std::abort();
        break;
    }
    case 3: {
        dplay8::PeerDescription description;
        if (dplay8::ReadPeerDescription(body, left, &description) &&
            description.sessionName.size() + description.applicationData.size() > left)
            std::abort();
        break;
    }
    default: {
        dplay8::Dp8LineFilter line;
        if (dplay8::Dp8LineFilter::Parse(std::string(reinterpret_cast<const char*>(body), left), &line) &&
            (line.lossPercent > 100 || line.delayMs > 60000 || line.jitterMs > 60000))
            std::abort();
        break;
    }
    }
    return 0;
}
