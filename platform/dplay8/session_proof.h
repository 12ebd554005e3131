// How a player proves he knows a session's password without sending it: the host keeps only a key
// derived from the password, sends each connecting player a fresh challenge, and the player
// answers with a keyed digest of it. Nothing on the wire or in the host's memory is the password.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace dplay8 {

using Sha256Digest = std::array<uint8_t, 32>;
using SessionChallenge = std::array<uint8_t, 16>;

// SHA-256 of size bytes.
Sha256Digest Sha256(const void* data, size_t size);
// HMAC-SHA-256 of the message under the key.
Sha256Digest HmacSha256(const uint8_t* key, size_t keySize, const void* message, size_t messageSize);
// The key a session's password gives, bound to the application it is a session of.
Sha256Digest SessionPasswordKey(const uint8_t applicationGuid[16], const std::string& password);
// The answer to a challenge under a password key.
Sha256Digest SessionProof(const Sha256Digest& key, const SessionChallenge& challenge);
// Whether two digests are equal, in a time that does not depend on where they differ.
bool SameDigest(const Sha256Digest& a, const Sha256Digest& b);
// A challenge from the system's random source.
SessionChallenge NewSessionChallenge();
// Overwrites the text's bytes before it is emptied, so its memory no longer holds it.
void WipeText(std::string& text);

}  // namespace dplay8
