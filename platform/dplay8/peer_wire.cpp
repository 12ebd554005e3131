/*
 * Parses message bodies into structs, taking the fields strictly in wire order. A short read
 * clears ok for good, so a run of fields is read first and ok tested after it. On false the output
 * may be partly filled; bytes after the last field are ignored.
 */
#include "platform/dplay8/peer_wire.h"

namespace dplay8 {

namespace {

bool _ReadEntry(WireReader& read, PeerEntry* out) {
    out->id = read.U32();
    out->info = read.Sized();
    out->host = read.U32();
    uint32_t port = read.U32();
    read.Raw(out->secretDigest.data(), out->secretDigest.size());
    // The port travels as 32 bits; without the range test 65536 would narrow to 0.
    if (!read.ok || port > 65535) return false;
    out->port = static_cast<uint16_t>(port);
    return true;
}

}  // namespace

bool ReadPeerEntry(const uint8_t* body, size_t size, PeerEntry* out) {
    WireReader read{body, size};
    return _ReadEntry(read, out) && out->id != 0;
}

bool ReadPeerWelcome(const uint8_t* body, size_t size, PeerWelcome* out) {
    WireReader read{body, size};
    out->self = read.U32();
    out->host = read.U32();
    uint32_t count = read.U32();
    // A count of 4097 is refused here, before players is cleared.
    if (!read.ok || out->self == 0 || count > kMostWelcomedPlayers) return false;
    out->players.clear();
    for (uint32_t i = 0; i < count; ++i) {
        PeerEntry entry;
        if (!_ReadEntry(read, &entry)) return false;
        // An id 0 entry is still read whole, so the next one starts at the right byte.
        if (entry.id != 0) out->players.push_back(std::move(entry));
    }
    return true;
}

bool ReadPeerRejoin(const uint8_t* body, size_t size, PeerRejoin* out) {
    WireReader read{body, size};
    read.Raw(out->applicationGuid, sizeof out->applicationGuid);
    read.Raw(out->answer.data(), out->answer.size());
    out->id = read.U32();
    read.Raw(out->secret.data(), out->secret.size());
    read.Raw(out->nextDigest.data(), out->nextDigest.size());
    out->info = read.Sized();
    return read.ok && out->id != 0;
}

bool ReadPeerDescription(const uint8_t* body, size_t size, PeerDescription* out) {
    WireReader read{body, size};
    out->flags = read.U32();
    out->maxPlayers = read.U32();
    std::vector<uint8_t> name = read.Sized();
    out->applicationData = read.Sized();
    // On failure sessionName keeps its old value, though the other fields are already overwritten.
    if (!read.ok) return false;
    out->sessionName.assign(name.begin(), name.end());
    return true;
}

}  // namespace dplay8
