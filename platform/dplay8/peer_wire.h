// The peers' own messages that carry more than a word, as they are read from the wire: bounded
// readers over bytes that came from another machine. Each takes a message's body (the bytes
// after its operation byte) and says false when the bytes do not hold the message.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace dplay8 {

// A bounded reader over bytes that came from another machine: a read past the end reads nothing,
// clears ok and leaves the rest unread.
struct WireReader {
    const uint8_t* at;
    size_t left;
    bool ok = true;
    uint32_t U32() {
        if (left < 4) {
            ok = false;
            return 0;
        }
        uint32_t value = at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
        at += 4;
        left -= 4;
        return value;
    }
    void Raw(void* out, size_t count) {
        if (count > left) {
            ok = false;
            return;
        }
        std::memcpy(out, at, count);
        at += count;
        left -= count;
    }
    std::vector<uint8_t> Bytes(uint32_t count) {
        if (!ok || count > left) {
            ok = false;
            return {};
        }
        std::vector<uint8_t> bytes(at, at + count);
        at += count;
        left -= count;
        return bytes;
    }
    // A count, then that many bytes.
    std::vector<uint8_t> Sized() { return Bytes(U32()); }
};

using PeerDigest = std::array<uint8_t, 32>;

// One player as the host describes it to the others: its id, its information, the address its
// game port was seen at (ENet's byte order) and the digest of the secret it shows a new host.
struct PeerEntry {
    uint32_t id = 0;
    std::vector<uint8_t> info;
    uint32_t host = 0;
    uint16_t port = 0;
    PeerDigest secretDigest{};
};

// The host to a player it takes in: the player's id, the host's, and every player.
struct PeerWelcome {
    uint32_t self = 0;
    uint32_t host = 0;
    std::vector<PeerEntry> players;  // entries of id 0 are left out
};

// A player coming back to a new host: the application, the answer to the host's challenge, its
// id, its secret, the digest of its next one, and its information.
struct PeerRejoin {
    uint8_t applicationGuid[16] = {};
    PeerDigest answer{};
    uint32_t id = 0;
    PeerDigest secret{};
    PeerDigest nextDigest{};
    std::vector<uint8_t> info;
};

// The host's session description, as each player keeps it should it host the session next.
struct PeerDescription {
    uint32_t flags = 0;
    uint32_t maxPlayers = 0;
    std::string sessionName;
    std::vector<uint8_t> applicationData;
};

// The most players a welcome may list.
inline constexpr uint32_t kMostWelcomedPlayers = 4096;

bool ReadPeerEntry(const uint8_t* body, size_t size, PeerEntry* out);
bool ReadPeerWelcome(const uint8_t* body, size_t size, PeerWelcome* out);
bool ReadPeerRejoin(const uint8_t* body, size_t size, PeerRejoin* out);
bool ReadPeerDescription(const uint8_t* body, size_t size, PeerDescription* out);

}  // namespace dplay8
