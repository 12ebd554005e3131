// Field-by-field little-endian access to bytes that leave the process (network payloads, files),
// so a record's wire form never depends on the host's struct layout or byte order. The caller
// bounds every access by what it has actually read or reserved.
#pragma once
#include <cstdint>
#include <cstring>

inline void WirePutU16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

inline void WirePutU32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void WirePutU64(uint8_t* at, uint64_t value) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void WirePutF32(uint8_t* at, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WirePutU32(at, bits);
}

inline void WirePutF64(uint8_t* at, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WirePutU64(at, bits);
}

inline uint16_t WireGetU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

inline uint32_t WireGetU32(const uint8_t* at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(at[i]) << (8 * i);
    return value;
}

inline uint64_t WireGetU64(const uint8_t* at) {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<uint64_t>(at[i]) << (8 * i);
    return value;
}

inline float WireGetF32(const uint8_t* at) {
    uint32_t bits = WireGetU32(at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline double WireGetF64(const uint8_t* at) {
    uint64_t bits = WireGetU64(at);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Copies a zero-terminated text into a fixed field of size bytes: at most size - 1 characters,
// the rest of the field zeroed.
inline void WirePutText(uint8_t* at, int size, const char* text) {
    std::memset(at, 0, static_cast<size_t>(size));
    if (!text) return;
    for (int i = 0; i < size - 1 && text[i]; ++i) at[i] = static_cast<uint8_t>(text[i]);
}

// Copies at most available bytes of a text field into out (room for size bytes), stopping at its
// terminator; out is always terminated.
inline void WireGetText(const uint8_t* at, int available, char* out, int size) {
    if (size <= 0) return;
    int i = 0;
    for (; i < available && i < size - 1 && at[i]; ++i) out[i] = static_cast<char>(at[i]);
    out[i] = '\0';
}
