/*
 * Packs payloads by run length, unpacks them, and decides whether a received message may be
 * stored. CheckReceivedNetMessage works from the outside in: header fields first, then the
 * packing, then the sizes stated inside the unpacked payload, with later steps relying on earlier
 * ones. Nothing here keeps state between calls.
 */
#include "lib/DirectPlay/net_message_codec.h"

namespace {

bool IsRunByte(uint8_t value) { return value == 0x00 || value == 0xFF; }

constexpr int kLongestRun = 127;

}  // namespace

// Bytes other than 0x00 and 0xFF are copied singly. 130 zero bytes become 00 7F 00 03, while a
// lone 0x00 grows to two bytes, so a payload with scattered zeros can come out longer than it went
// in and be refused although it would have fitted unpacked.
int PackNetPayload(const uint8_t* payload, int size, uint8_t* out, int capacity) {
    if (size < 0 || (size > 0 && !payload)) return -1;
    int written = 0;
    int at = 0;
    while (at < size) {
        uint8_t value = payload[at];
        if (!IsRunByte(value)) {
            if (written >= capacity) return -1;
            out[written++] = value;
            ++at;
            continue;
        }
        int run = 1;
        while (at + run < size && run < kLongestRun && payload[at + run] == value) ++run;
        if (written + 2 > capacity) return -1;
        out[written++] = value;
        out[written++] = static_cast<uint8_t>(run);
        at += run;
    }
    return written;
}

// Counts without writing, so a caller can tell a missing count from a result too long for its
// buffer; UnpackNetPayload answers -1 to both.
int MeasureUnpackedNetPayload(const uint8_t* packed, int size) {
    if (size < 0 || (size > 0 && !packed)) return -1;
    int length = 0;
    for (int at = 0; at < size; ++at) {
        if (!IsRunByte(packed[at])) {
            ++length;
            continue;
        }
        if (at + 1 >= size) return -1;
        length += packed[++at];
    }
    return length;
}

int UnpackNetPayload(const uint8_t* packed, int size, uint8_t* out, int capacity) {
    if (size < 0 || (size > 0 && !packed)) return -1;
    int written = 0;
    for (int at = 0; at < size; ++at) {
        uint8_t value = packed[at];
        int run = 1;
        if (IsRunByte(value)) {
            if (at + 1 >= size) return -1;
            run = packed[++at];
        }
        // Tested before the run is written, so out is never overrun. A count of 0 is accepted and
        // writes nothing.
        if (run > capacity - written) return -1;
        for (int i = 0; i < run; ++i) out[written++] = value;
    }
    return written;
}

const char* NetMessageVerdictText(NetMessageVerdict verdict) {
    switch (verdict) {
    case NET_MESSAGE_ACCEPTED: return "accepted";
    case NET_MESSAGE_SHORTER_THAN_HEADER: return "shorter than its header";
    case NET_MESSAGE_WRONG_KIND: return "wrong kind";
    case NET_MESSAGE_WRONG_SENDER: return "sender is not the connection's player";
    case NET_MESSAGE_LENGTH_MISMATCH: return "length is not what came";
    case NET_MESSAGE_TOO_LONG: return "longer than a slot";
    case NET_MESSAGE_UNKNOWN_TYPE: return "unknown type";
    case NET_MESSAGE_COUNT_MISSING: return "packing ends without a count";
    case NET_MESSAGE_SHORT_FOR_TYPE: return "shorter than its type";
    }
    return "?";
}

int NetPayloadFixedSize(uint32_t type) {
    switch (type) {
    case NET_MSG_PLAYER_DATA:
    case NET_MSG_SESSION_DATA:
    case NET_MSG_SESSION_FLAG:
    case NET_MSG_NOTICE:
    case NET_MSG_CHAT:
    case NET_MSG_READY:
    case NET_MSG_SESSION_VALUE:
    case NET_MSG_OBJECT_SYNC: return 1;
    case NET_MSG_SESSION_STATE:
    case NET_MSG_OBJECT_REMOVE:
    case NET_MSG_PLAYER_STATUS:
    case NET_MSG_MODE_MESSAGE: return 4;
    case NET_MSG_FILE_CHECK_REPLY:
    case NET_MSG_CHUNK_REQUEST:
    case NET_MSG_CLOCK_REQUEST:
    case NET_MSG_CLOCK_REPLY:
    case NET_MSG_OBJECT_STATE:
    case NET_MSG_OBJECT_STATE_2:
    case NET_MSG_OBJECT_STATE_GUARANTEED:
    case NET_MSG_OBJECT_VALUE: return 8;
    case NET_MSG_FILE_INFO_REPLY:
    case NET_MSG_OBJECT_MESSAGE: return 12;
    case NET_MSG_OBJECT_REGISTER: return 16;
    case NET_MSG_FILE_INFO_REQUEST: return 264;
    case NET_MSG_FILE_CHECK: return 272;
    case NET_MSG_CHUNK: return 520;
    case NET_MSG_CHUNK_MISSING: return 0;
    default: return -1;
    }
}

bool NetPayloadFits(uint32_t type, const uint8_t* payload, int length) {
    int fixed = NetPayloadFixedSize(type);
    // This has to come first: the reads below at offsets 4 and 12 need the fixed part to be there,
    // and without it length - 16 could turn negative and become a huge unsigned limit.
    if (fixed < 0 || length < fixed) return false;
    switch (type) {
    case NET_MSG_OBJECT_REGISTER:
        // the create data size it states must be inside what came
        return WireGetU32(payload + 12) <= static_cast<uint32_t>(length - 16);
    case NET_MSG_OBJECT_STATE: {
        uint32_t snapshot = WireGetU32(payload + 4);
        // Only the two snapshot sizes pass, so with the 8 bytes in front a payload needs at least
        // 44 or 56 bytes.
        return (snapshot == 36 || snapshot == 48) && snapshot <= static_cast<uint32_t>(length - 8);
    }
    case NET_MSG_OBJECT_STATE_2:
    case NET_MSG_OBJECT_STATE_GUARANTEED: return WireGetU32(payload + 4) <= static_cast<uint32_t>(length - 8);
    default: return true;
    }
}

NetMessageVerdict CheckReceivedNetMessage(const uint8_t* bytes, int size, uint32_t connectionPlayer,
                                          NetMessageHeader* header, int* unpackedLength) {
    NetMessageHeader read{};
    if (!ReadNetMessageHeader(bytes, size, &read)) return NET_MESSAGE_SHORTER_THAN_HEADER;
    if (read.kind != NET_MESSAGE_KIND) return NET_MESSAGE_WRONG_KIND;
    if (read.sender != connectionPlayer) return NET_MESSAGE_WRONG_SENDER;
    // The first check has ruled out a size below the header's, so this difference is not negative.
    // Surplus bytes after the payload are refused as well as missing ones.
    if (read.length != static_cast<uint32_t>(size - NET_MESSAGE_HEADER_SIZE)) return NET_MESSAGE_LENGTH_MISMATCH;
    if (read.length > static_cast<uint32_t>(NET_MAX_PAYLOAD)) return NET_MESSAGE_TOO_LONG;
    if (NetPayloadFixedSize(read.type) < 0) return NET_MESSAGE_UNKNOWN_TYPE;
    const uint8_t* packed = bytes + NET_MESSAGE_HEADER_SIZE;
    int length = MeasureUnpackedNetPayload(packed, static_cast<int>(read.length));
    if (length < 0) return NET_MESSAGE_COUNT_MISSING;
    // A packed length that fits is not enough: the two bytes 00 FF unpack to 255, so the unpacked
    // length is bounded too.
    if (length > NET_MAX_PAYLOAD) return NET_MESSAGE_TOO_LONG;
    // The sizes a type states sit inside its payload: look at them unpacked (the ring keeps the
    // packed form as it came).
    uint8_t fixedPart[NET_MAX_PAYLOAD];
    int fixedLength = UnpackNetPayload(packed, static_cast<int>(read.length), fixedPart, NET_MAX_PAYLOAD);
    if (fixedLength != length || !NetPayloadFits(read.type, fixedPart, length)) return NET_MESSAGE_SHORT_FOR_TYPE;
    // The outputs are written only on acceptance, and either pointer may be null.
    if (header) *header = read;
    if (unpackedLength) *unpackedLength = length;
    return NET_MESSAGE_ACCEPTED;
}
