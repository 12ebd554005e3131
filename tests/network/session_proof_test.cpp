// The password proof of the stand-in peer: its digest against published vectors, and what a
// joining peer puts on the wire when a host challenges it (never the password itself).
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dplay8/dplay8.h"
#include "platform/dplay8/session_proof.h"

namespace {

// Two lowercase digits for each byte, so a 32-byte digest becomes 64 characters that compare
// directly with the expected strings. The third char of pair holds the terminator snprintf writes.
std::string _Hex(const dplay8::Sha256Digest& digest) {
    std::string text;
    char pair[3];
    for (uint8_t byte : digest) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

// Goes into the join description, is looked for in the join's bytes, and is hashed with the
// password into the expected key, so all three uses must stay the same.
const uint8_t kProofGuid[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};

int32_t _IgnoreEvent(void*, uint32_t, void*) { return 0; }

}  // namespace

TEST(SessionProof, DigestsMatchThePublishedVectors) {
    // SHA-256 works in 64-byte blocks, and HMAC first hashes a key longer than one block. 131
    // bytes takes that path.
    const std::string blockKey(131, '\xaa');
    struct Case {
        const char* name;
        std::string key;  // empty: a plain digest of the message
        std::string message;
        const char* expected;
    } cases[] = {
        {"empty message", "", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"one block", "", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"length spills into a second block", "", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"keyed, short key", "Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"keyed, key longer than a block", blockKey, "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    // The 56-character message needs a second block: with the padding byte and the 8-byte length
    // it comes to 65 bytes, one more than a block holds.
    for (const Case& c : cases) {
        dplay8::Sha256Digest digest =
            c.key.empty() ? dplay8::Sha256(c.message.data(), c.message.size())
                          : dplay8::HmacSha256(reinterpret_cast<const uint8_t*>(c.key.data()), c.key.size(),
                                               c.message.data(), c.message.size());
        EXPECT_EQ(_Hex(digest), c.expected) << c.name;
    }
}

// A host of our own making challenges a real peer that joins with a password: the join answers
// with the keyed digest of that challenge, and the password's text appears nowhere in it.
TEST(SessionProof, AJoiningPeerAnswersTheChallengeAndNeverSendsThePassword) {
    dplay8::Dp8Settings settings;
    settings.connectTimeoutMs = 3000;
    dplay8::DirectPlay8Peer joiner;
    ASSERT_EQ(joiner.Initialize(nullptr, &_IgnoreEvent, settings), dplay8::DPN_OK);

    ENetAddress at{};
    enet_address_set_host_ip(&at, "127.0.0.1");
    // Port 0 lets the system pick a free one; the port it chose is read back from the socket below
    // and given to Connect.
    at.port = 0;
    ENetHost* fake = enet_host_create(&at, 2, 2, 0, 0);
    ASSERT_NE(fake, nullptr);
    ENetAddress bound{};
    enet_socket_get_address(fake->socket, &bound);

    const std::string password = "Owl-Hollow 42";
    dplay8::Dp8ApplicationDesc description;
    std::memcpy(description.applicationGuid, kProofGuid, 16);
    description.flags = dplay8::DPNSESSION_REQUIREPASSWORD;
    description.password = password;
    ASSERT_EQ(joiner.Connect(description, "127.0.0.1", bound.port), dplay8::DPN_OK);

    const dplay8::SessionChallenge challenge = dplay8::NewSessionChallenge();
    std::vector<uint8_t> join;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (join.empty() && std::chrono::steady_clock::now() < until) {
        ENetEvent event;
        // Waits at most 10 ms. No event and an error both go round again, so the deadline is what
        // ends a silent run.
        if (enet_host_service(fake, &event, 10) <= 0) continue;
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            // The challenge message is the byte 8 and then the challenge, which must fit the 16
            // bytes left.
            uint8_t ask[17] = {8};
            std::memcpy(ask + 1, challenge.data(), challenge.size());
            // Without a no-allocate flag ENet copies the bytes, so ask may go out of scope before
            // the packet is sent.
            enet_peer_send(event.peer, 0, enet_packet_create(ask, sizeof ask, ENET_PACKET_FLAG_RELIABLE));
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            // Copied before the packet is destroyed, since the packet owns the data. The first
            // message received ends the loop.
            join.assign(event.packet->data, event.packet->data + event.packet->dataLength);
            enet_packet_destroy(event.packet);
        }
    }
    joiner.Close();
    enet_host_destroy(fake);

    // One type byte, the 16-byte identifier and the 32-byte proof: 49 bytes. The fixed offsets
    // read below rely on this, so it has to stop the test.
    ASSERT_GE(join.size(), 1u + 16 + 32) << "no join came";
    EXPECT_EQ(join[0], 1);
    EXPECT_EQ(std::memcmp(join.data() + 1, kProofGuid, 16), 0);
    dplay8::Sha256Digest answer;
    std::memcpy(answer.data(), join.data() + 17, answer.size());
    EXPECT_TRUE(dplay8::SameDigest(answer, dplay8::SessionProof(dplay8::SessionPasswordKey(kProofGuid, password), challenge)));
    // A password one character off must give another digest, which shows that the answer depends
    // on the password.
    EXPECT_FALSE(dplay8::SameDigest(answer, dplay8::SessionProof(dplay8::SessionPasswordKey(kProofGuid, "Owl-Hollow 43"), challenge)));
    // Built from the whole range, so zero bytes in the message don't cut the search short.
    const std::string sent(join.begin(), join.end());
    EXPECT_EQ(sent.find(password), std::string::npos);
}
