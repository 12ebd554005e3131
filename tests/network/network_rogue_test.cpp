// A rogue player in a game session: every malformed or forbidden message is refused with a
// trace and counted, and the session goes on.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/network/network_layer_fixture.h"

namespace {

// The same stream is written by the traces and read back here. Flushing pushes out buffered
// output, and the rewind is required between writing and reading a C stream; it also makes the
// text start at the first trace.
std::string ReadAll(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, file)) text += buffer;
    return text;
}

// Builds a header with no body. The sender and length are whatever the caller claims, so a test
// can make them disagree with the connection or with the bytes that follow.
std::vector<uint8_t> Header(uint32_t sender, uint32_t kind, uint32_t type, uint32_t length) {
    std::vector<uint8_t> bytes(NET_MESSAGE_HEADER_SIZE);
    WriteNetMessageHeader(NetMessageHeader{sender, kind, type, 0x28, length}, bytes.data());
    return bytes;
}

// Puts the real packed size over the header's length field at offset 16, so the length agrees with
// what is sent and the refusal has to come from the packed bytes themselves.
std::vector<uint8_t> WithPacked(std::vector<uint8_t> header, const std::vector<uint8_t>& packed) {
    WirePutU32(header.data() + 16, static_cast<uint32_t>(packed.size()));
    header.insert(header.end(), packed.begin(), packed.end());
    return header;
}

// Global because the chat reader takes a plain function pointer, which cannot carry a capture.
std::vector<std::string> g_linesRead;
int KeepLine(const ChatLine* line) {
    g_linesRead.push_back(line->text);
    return 1;
}

}  // namespace

TEST_F(NetworkLayerPair, ARoguePlayerIsRefusedCountedAndTheSessionGoesOn) {
    Start(9);
    std::FILE* traces = std::tmpfile();
    ASSERT_NE(traces, nullptr);
    host.Debug().SetEnabled(true);
    host.Debug().SetOutput(traces);
    SessionDesc hosted = Game("G", 4);
    ASSERT_TRUE(a.netHostGame(&hosted));
    BarePlayer rogue;
    // The rogue first joins as a proper player, so what is refused later is its messages and not
    // its connection.
    ASSERT_TRUE(rogue.Join(a, settings, std::vector<uint8_t>(NET_PLAYER_INFO_WIRE_SIZE, 0)));
    const uint32_t me = rogue.id, hostId = a.netGetLocalPlayerId();
    ASSERT_TRUE(UpdateUntil([&] { return a.netGetPlayerCount() == 2; }));

    // Seventy pairs make only 140 packed bytes; it is the unpacked size that goes over the limit.
    std::vector<uint8_t> twoHundredZeroRuns;
    for (int i = 0; i < 70; ++i) twoHundredZeroRuns.insert(twoHundredZeroRuns.end(), {0x00, 0x7F});
    struct Row {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each row names the one rule it breaks. Most carry the rogue's real id, so the sender check
    // does not refuse them before the rule under test.
    const Row rows[] = {
        {"under 20 bytes", std::vector<uint8_t>(12, 0x11)},
        {"kind posing as a player event", WireMessage(me, NET_MSG_CHAT, {'x', 0}, 0xFFFF0007u)},
        {"sender not the connection's", WireMessage(hostId, NET_MSG_CHAT, {'x', 0})},
        {"length not what came", [&] { auto m = WireMessage(me, NET_MSG_CHAT, {'x', 0}); WirePutU32(m.data() + 16, 9); return m; }()},
        {"longer than a message", WithPacked(Header(me, NET_MESSAGE_KIND, NET_MSG_MODE_MESSAGE, 0), std::vector<uint8_t>(8200, 0x41))},
        {"packing ends without a count", WithPacked(Header(me, NET_MESSAGE_KIND, NET_MSG_CHAT, 0), {'x', 0x00})},
        {"unpacks past a message", WithPacked(Header(me, NET_MESSAGE_KIND, NET_MSG_MODE_MESSAGE, 0), twoHundredZeroRuns)},
        {"shorter than its type", WireMessage(me, NET_MSG_CLOCK_REQUEST, {1, 2, 3, 4})},
        {"type 0", WireMessage(me, 0, {1})},
        {"type 28", WireMessage(me, 28, {1})},
        {"session state from a player that does not host", WireMessage(me, NET_MSG_SESSION_STATE, {2, 0, 0, 0})},
        {"session data from a player that does not host", WireMessage(me, NET_MSG_SESSION_DATA, {1, 2, 3})},
        {"session flag from a player that does not host", WireMessage(me, NET_MSG_SESSION_FLAG, {1})},
        {"session value from a player that does not host", WireMessage(me, NET_MSG_SESSION_VALUE, {1})},
        {"object message for another owner", WireMessage(me, NET_MSG_OBJECT_MESSAGE, {0x39, 0x30, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Read before sending, and waited on row by row, so a refusal belongs to the row in the
        // trace. A message counted twice within one update would skip past before + 1 and fail.
        int before = a.GetRefusedCount();
        rogue.Send(hostId, row.bytes);
        EXPECT_TRUE(UpdateUntil([&] { return a.GetRefusedCount() == before + 1; }));
    }
    EXPECT_NE(ReadAll(traces).find("refused"), std::string::npos);
    // The forbidden session flag and value rows must have left no mark on the host.
    EXPECT_EQ(a.netGetSessionFlag(), 0);
    EXPECT_FALSE(a.netGetSessionValue());

    // the session goes on: text that ends without its terminator is cut at its last byte, and
    // an overlong line is bounded
    a.netClearChat();
    rogue.Send(hostId, WireMessage(me, NET_MSG_CHAT, {'a', 'b', 'c'}));
    rogue.Send(hostId, WireMessage(me, NET_MSG_NOTICE, std::vector<uint8_t>(300, 'w')));
    // The list is emptied on each poll, so two entries mean both lines came from a single read.
    // The checks below rely on the chat line preceding the notice.
    ASSERT_TRUE(UpdateUntil([&] {
        g_linesRead.clear();
        a.netReadChatLines(0, &KeepLine, 0);
        return g_linesRead.size() == 2;
    }));
    EXPECT_EQ(g_linesRead[0], "ab");
    // 300 bytes were sent; 255 characters remain.
    EXPECT_EQ(g_linesRead[1], std::string(255, 'w'));
    EXPECT_EQ(a.netGetPlayerCount(), 2);
    // The host outlives this test body, so it must let go of the file before it is closed.
    host.Debug().SetEnabled(false);
    host.Debug().SetOutput(nullptr);
    std::fclose(traces);
}
