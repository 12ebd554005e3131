// The bytes of one network message: run-length packing of payloads, and the checks a received
// message passes before anything of it is stored or handled. Senders are trusted with nothing:
// every length is measured against the bytes that actually arrived.
#pragma once
#include <cstdint>

#include "interfaces/net_records.h"

// Packs size payload bytes into out (capacity bytes): 0x00 and 0xFF become the byte and a count of
// 1 to 127. Returns the packed length, or -1 (out partly written) when it would pass capacity.
int PackNetPayload(const uint8_t* payload, int size, uint8_t* out, int capacity);

// The length packed bytes unpack to, or -1 when a 0x00 or 0xFF ends them without its count.
int MeasureUnpackedNetPayload(const uint8_t* packed, int size);

// Unpacks into out (capacity bytes). Returns the unpacked length, or -1 (out partly written) when
// the count is missing or the result would pass capacity.
int UnpackNetPayload(const uint8_t* packed, int size, uint8_t* out, int capacity);

// Why a received message was refused (NET_MESSAGE_ACCEPTED when it was not).
enum NetMessageVerdict : int {
    NET_MESSAGE_ACCEPTED = 0,
    NET_MESSAGE_SHORTER_THAN_HEADER,
    NET_MESSAGE_WRONG_KIND,      // includes kinds posing as player events
    NET_MESSAGE_WRONG_SENDER,    // the header names another player than the connection's
    NET_MESSAGE_LENGTH_MISMATCH, // the length field is not what came
    NET_MESSAGE_TOO_LONG,        // packed or unpacked past NET_MAX_PAYLOAD
    NET_MESSAGE_UNKNOWN_TYPE,
    NET_MESSAGE_COUNT_MISSING,
    NET_MESSAGE_SHORT_FOR_TYPE,  // shorter than its type's fixed part, or a size inside it overruns
};

const char* NetMessageVerdictText(NetMessageVerdict verdict);

// The bytes of the fixed part of a type's payload (0 for types without payload, -1 for types
// outside 1 to 27).
int NetPayloadFixedSize(uint32_t type);

// Whether an unpacked payload of a type holds its fixed part and every size it states.
bool NetPayloadFits(uint32_t type, const uint8_t* payload, int length);

// Checks what arrived on a connection: header, kind, sender (connectionPlayer is the id of the
// player the connection carries, never read from the bytes), length, type, packing and the type's
// fixed part. On acceptance *header is filled and *unpackedLength holds the payload's unpacked
// length; the packed payload stays at bytes + NET_MESSAGE_HEADER_SIZE.
NetMessageVerdict CheckReceivedNetMessage(const uint8_t* bytes, int size, uint32_t connectionPlayer,
                                          NetMessageHeader* header, int* unpackedLength);
