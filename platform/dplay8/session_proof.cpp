/*
 * Computes SHA-256 and HMAC-SHA-256 from scratch and builds a password challenge and answer on
 * them. SessionPasswordKey hashes a password into a key, NewSessionChallenge makes 16 fresh bytes,
 * and SessionProof runs the HMAC of those bytes under the key. Two sides holding the same key get
 * the same proof for the same challenge, which SameDigest compares. The hashing goes through
 * _Compress, which folds one 64-byte block at a time into eight state words.
 */
#include "platform/dplay8/session_proof.h"

#include <string.h>
#include <sys/random.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <vector>

namespace dplay8 {

namespace {

// Indexed by round number in _Compress, so both the values and their order are part of the digest.
constexpr uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// bits must stay within 1 to 31: 0 would shift a 32-bit value by 32, which is undefined.
uint32_t _Rotate(uint32_t value, int bits) { return (value >> bits) | (value << (32 - bits)); }

void _Compress(uint32_t state[8], const uint8_t block[64]) {
    uint32_t w[64];
    // Words are read high byte first whatever the host's byte order: 01 02 03 04 becomes
    // 0x01020304.
    for (int i = 0; i < 16; ++i)
        w[i] = (uint32_t(block[4 * i]) << 24) | (uint32_t(block[4 * i + 1]) << 16) | (uint32_t(block[4 * i + 2]) << 8) |
               block[4 * i + 3];
    // The other 48 words each mix four earlier ones, so every input byte reaches many rounds.
    for (int i = 16; i < 64; ++i) {
        uint32_t s0 = _Rotate(w[i - 15], 7) ^ _Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
        uint32_t s1 = _Rotate(w[i - 2], 17) ^ _Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // The rounds work on copies because the old state is needed again at the end.
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5], g = state[6],
             h = state[7];
    for (int i = 0; i < 64; ++i) {
        uint32_t t1 = h + (_Rotate(e, 6) ^ _Rotate(e, 11) ^ _Rotate(e, 25)) + ((e & f) ^ (~e & g)) + kRoundConstants[i] + w[i];
        uint32_t t2 = (_Rotate(a, 2) ^ _Rotate(a, 13) ^ _Rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Adding the old state back chains this block to those before it and keeps the rounds from
    // simply being run backwards.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

}  // namespace

Sha256Digest Sha256(const void* data, size_t size) {
    uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t whole = size / 64;
    for (size_t i = 0; i < whole; ++i) _Compress(state, bytes + 64 * i);
    uint8_t tail[128] = {};
    size_t left = size - 64 * whole;
    // With nothing left over the copy is skipped, so a null data pointer is fine when size is 0.
    if (left) std::memcpy(tail, bytes + 64 * whole, left);
    tail[left] = 0x80;
    // Padding needs 9 bytes, the 0x80 marker and an 8-byte length. 55 left over bytes make exactly
    // 64 and fit one block; 56 make 65 and need two.
    size_t tailSize = left + 9 <= 64 ? 64 : 128;
    uint64_t bits = static_cast<uint64_t>(size) * 8;
    // The bit length goes in the last 8 bytes, high byte first: for 3 input bytes it is 24, so
    // tail[63] is 0x18.
    for (int i = 0; i < 8; ++i) tail[tailSize - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
    for (size_t at = 0; at < tailSize; at += 64) _Compress(state, tail + at);
    // explicit_bzero, as a plain memset of a buffer about to go out of scope may be optimised
    // away.
    explicit_bzero(tail, sizeof tail);
    Sha256Digest digest;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(state[i] >> (24 - 8 * j));
    return digest;
}

Sha256Digest HmacSha256(const uint8_t* key, size_t keySize, const void* message, size_t messageSize) {
    uint8_t block[64] = {};
    // HMAC wants a key of exactly one block: a longer one is replaced by its digest, a shorter one
    // keeps its zero padding. The 32-byte keys from SessionPasswordKey take the second way.
    if (keySize > 64) {
        Sha256Digest shortened = Sha256(key, keySize);
        std::memcpy(block, shortened.data(), shortened.size());
    } else if (keySize) {
        std::memcpy(block, key, keySize);
    }
    std::vector<uint8_t> inner(64 + messageSize);
    for (int i = 0; i < 64; ++i) inner[i] = block[i] ^ 0x36;
    if (messageSize) std::memcpy(inner.data() + 64, message, messageSize);
    Sha256Digest innerDigest = Sha256(inner.data(), inner.size());
    uint8_t outer[64 + 32];
    for (int i = 0; i < 64; ++i) outer[i] = block[i] ^ 0x5c;
    std::memcpy(outer + 64, innerDigest.data(), innerDigest.size());
    Sha256Digest digest = Sha256(outer, sizeof outer);
    explicit_bzero(block, sizeof block);
    explicit_bzero(inner.data(), inner.size());
    explicit_bzero(outer, sizeof outer);
    return digest;
}

// Hashes a 17-byte purpose text (its terminating zero included), the 16-byte GUID and then the
// password. The prefix has a fixed length, so the password starts at offset 33 and the fields
// cannot run into each other. An empty password gives a key too. Changing the layout changes every
// key.
Sha256Digest SessionPasswordKey(const uint8_t applicationGuid[16], const std::string& password) {
    static const char kPurpose[] = "session password";
    std::vector<uint8_t> material(sizeof kPurpose + 16 + password.size());
    std::memcpy(material.data(), kPurpose, sizeof kPurpose);
    std::memcpy(material.data() + sizeof kPurpose, applicationGuid, 16);
    if (!password.empty()) std::memcpy(material.data() + sizeof kPurpose + 16, password.data(), password.size());
    Sha256Digest key = Sha256(material.data(), material.size());
    explicit_bzero(material.data(), material.size());
    return key;
}

Sha256Digest SessionProof(const Sha256Digest& key, const SessionChallenge& challenge) {
    return HmacSha256(key.data(), key.size(), challenge.data(), challenge.size());
}

bool SameDigest(const Sha256Digest& a, const Sha256Digest& b) {
    uint8_t difference = 0;
    // Differences are gathered with OR and there is no early exit, so the loop runs over all 32
    // bytes.
    for (size_t i = 0; i < a.size(); ++i) difference |= a[i] ^ b[i];
    return difference == 0;
}

SessionChallenge NewSessionChallenge() {
    SessionChallenge challenge{};
    size_t got = 0;
    while (got < challenge.size()) {
        // getrandom may return fewer bytes than asked for, so the loop carries on from where it
        // stopped.
        ssize_t read = getrandom(challenge.data() + got, challenge.size() - got, 0);
        if (read <= 0) break;
        got += static_cast<size_t>(read);
    }
    if (got < challenge.size()) {
        // No random source: a challenge that at least never repeats within this process.
        static std::atomic<uint64_t> counter{0};
        uint64_t now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        // The counter keeps the hashed input distinct even when two calls read the same clock
        // value.
        uint64_t words[2] = {now, ++counter};
        Sha256Digest mixed = Sha256(words, sizeof words);
        std::memcpy(challenge.data(), mixed.data(), challenge.size());
    }
    return challenge;
}

// The wipe must come before clear, which only resets the length. Only the string's current bytes
// are reached; copies are the caller's to wipe.
void WipeText(std::string& text) {
    if (!text.empty()) explicit_bzero(text.data(), text.size());
    text.clear();
}

}  // namespace dplay8
