// Network layers over a lossy line: the stand-in peer's filter drops, delays and reorders what
// arrives at each machine's game port, from a fixed seed. Guaranteed messages (a dogfight's kills,
// chat) must still arrive once each and in order; a machine that hears nothing for ten seconds is
// dropped and the game goes on without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/network/network_layer_fixture.h"

namespace {

// The mode messages each layer heard, by sender, in the order they came.
struct LossyHeard {
    uint32_t sender;
    uint32_t code;
    uint32_t serial;
};
std::vector<LossyHeard> g_heardByA, g_heardByB, g_heardByC;
template <std::vector<LossyHeard>* kept>
void KeepLossyHeard(uint32_t code, const void* data, int size, uint32_t sender) {
    uint32_t serial = 0;
    if (size >= 4) std::memcpy(&serial, data, 4);
    kept->push_back({sender, code, serial});
}

std::vector<std::string> g_lossyChat;
int KeepLossyChat(const ChatLine* line) {
    g_lossyChat.push_back(line->text);
    return 1;
}

constexpr uint32_t kLossyKillCode = 7;  // a code of the test's own: "a kill, numbered"

// The serials of one sender's messages of the code, as heard.
std::vector<uint32_t> LossySerialsFrom(const std::vector<LossyHeard>& heard, uint32_t sender) {
    std::vector<uint32_t> serials;
    for (const LossyHeard& one : heard)
        if (one.sender == sender && one.code == kLossyKillCode) serials.push_back(one.serial);
    return serials;
}

dplay8::Dp8LineFilter LossyLine(uint32_t loss, uint32_t delay, uint32_t jitter, uint32_t seed) {
    dplay8::Dp8LineFilter line;
    line.lossPercent = loss;
    line.delayMs = delay;
    line.jitterMs = jitter;
    line.seed = seed;
    return line;
}

}  // namespace

// At 5 % loss and 100 ms of delay (with up to 40 ms more, so datagrams overtake each other) in
// both directions, every one of each machine's numbered kills and chat lines arrives exactly once
// and in the order it was sent; the machines' unguaranteed traffic is what the line loses.
TEST_F(NetworkLayerPair, OnALossyLineGuaranteedMessagesArriveOnceAndInOrder) {
    // Discovery ports 27788-27791.
    Start(22);
    a.GetTransport()->GetPeer().SetLineFilter(LossyLine(5, 100, 40, 11));
    b.GetTransport()->GetPeer().SetLineFilter(LossyLine(5, 100, 40, 12));
    a.netSetPlayerName("Kite");
    b.netSetPlayerName("Merlin");
    SessionDesc hosted = Game("Lossy", 4);
    ASSERT_TRUE(a.netHostGame(&hosted));
    SessionDesc asked = Game("Lossy", 0);
    ASSERT_TRUE(b.netJoinGame(&asked));
    ASSERT_TRUE(UpdateUntil([&] { return a.netGetPlayerCount() == 2 && b.netGetPlayerCount() == 2; }));
    g_heardByA.clear();
    g_heardByB.clear();
    a.netSetModeMessageHandler(0, &KeepLossyHeard<&g_heardByA>);
    b.netSetModeMessageHandler(0, &KeepLossyHeard<&g_heardByB>);

    constexpr uint32_t kKills = 60;
    for (uint32_t serial = 1; serial <= kKills; ++serial) {
        a.netSendModeMessage(kLossyKillCode, 4, &serial);
        b.netSendModeMessage(kLossyKillCode, 4, &serial);
        if (serial % 10 == 0) {
            std::string line = "line " + std::to_string(serial / 10);
            a.netAddChatText(line.c_str(), -1, -1);
        }
        a.netUpdate();
        b.netUpdate();
    }
    const uint32_t aId = a.netGetLocalPlayerId(), bId = b.netGetLocalPlayerId();
    std::vector<uint32_t> expected(kKills);
    for (uint32_t i = 0; i < kKills; ++i) expected[i] = i + 1;
    g_lossyChat.clear();
    // generous: the line is slow, and the machine may be busy with other tests
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until &&
           (LossySerialsFrom(g_heardByA, bId).size() < kKills || LossySerialsFrom(g_heardByB, aId).size() < kKills ||
            std::count_if(g_lossyChat.begin(), g_lossyChat.end(), [](const std::string& t) { return t.rfind("Kite:line", 0) == 0; }) < 6)) {
        a.netUpdate();
        b.netUpdate();
        b.netReadChatLines(0, &KeepLossyChat, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // whatever was still on its way has had time to arrive twice
    for (int i = 0; i < 50; ++i) {
        a.netUpdate();
        b.netUpdate();
        b.netReadChatLines(0, &KeepLossyChat, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(LossySerialsFrom(g_heardByA, bId), expected);
    EXPECT_EQ(LossySerialsFrom(g_heardByB, aId), expected);
    std::vector<std::string> lines;
    for (const std::string& text : g_lossyChat)
        if (text.rfind("Kite:line", 0) == 0) lines.push_back(text);
    EXPECT_EQ(lines, (std::vector<std::string>{"Kite:line 1", "Kite:line 2", "Kite:line 3", "Kite:line 4", "Kite:line 5",
                                               "Kite:line 6"}));
    a.netSetModeMessageHandler(0, nullptr);
    b.netSetModeMessageHandler(0, nullptr);
}

// A machine that hears nothing at all for 10 s is dropped by the host, and the game goes on: the
// host and the third machine still hear each other, and the host is still the host. The deaf
// machine, having lost its host, hosts what it still knows of the session.
TEST_F(NetworkLayerPair, AMachineThatHearsNothingForTenSecondsIsDroppedAndTheGameGoesOnWithoutIt) {
    // Discovery ports 27792-27795.
    Start(23);
    NetworkLayerClass c;
    c.SetTransportSettings(settings);
    c.SetLobbySearchWait(100);
    ASSERT_EQ(c.Init(), 1);
    SessionDesc hosted = Game("Deaf", 4);
    ASSERT_TRUE(a.netHostGame(&hosted));
    SessionDesc asked = Game("Deaf", 0);
    ASSERT_TRUE(b.netJoinGame(&asked));
    ASSERT_TRUE(c.netJoinGame(&asked));
    auto updateAll = [&](auto pred, int seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until) {
            a.netUpdate();
            b.netUpdate();
            c.netUpdate();
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    ASSERT_TRUE(updateAll([&] { return a.netGetPlayerCount() == 3 && b.netGetPlayerCount() == 3 && c.netGetPlayerCount() == 3; }, 20));
    const uint32_t hostId = a.netGetLocalPlayerId(), bId = b.netGetLocalPlayerId(), cId = c.netGetLocalPlayerId();

    b.GetTransport()->GetPeer().SetLineFilter(LossyLine(100, 0, 0, 3));
    const auto deafened = std::chrono::steady_clock::now();
    EXPECT_TRUE(updateAll([&] { return a.netGetPlayerCount() == 2 && c.netGetPlayerCount() == 2; }, 30));
    // the host kept its place; the others never saw a host change
    EXPECT_EQ(a.netGetHostPlayerId(), hostId);
    EXPECT_EQ(c.netGetHostPlayerId(), hostId);
    EXPECT_TRUE(a.netIsHost());
    // the rest of the ten seconds passes, then the machine hears again: it is no longer in the game
    while (std::chrono::steady_clock::now() - deafened < std::chrono::seconds(10)) {
        updateAll([] { return false; }, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    b.GetTransport()->GetPeer().SetLineFilter(dplay8::Dp8LineFilter{});
    updateAll([] { return false; }, 2);
    EXPECT_EQ(a.netGetPlayerCount(), 2);
    EXPECT_EQ(c.netGetPlayerCount(), 2);
    // it lost its host and, first of the players it knew, hosts what is left of its session
    EXPECT_EQ(b.netGetHostPlayerId(), bId);

    g_heardByA.clear();
    g_heardByC.clear();
    a.netSetModeMessageHandler(0, &KeepLossyHeard<&g_heardByA>);
    c.netSetModeMessageHandler(0, &KeepLossyHeard<&g_heardByC>);
    uint32_t serial = 1;
    a.netSendModeMessage(kLossyKillCode, 4, &serial);
    c.netSendModeMessage(kLossyKillCode, 4, &serial);
    EXPECT_TRUE(updateAll([&] { return !LossySerialsFrom(g_heardByA, cId).empty() && !LossySerialsFrom(g_heardByC, hostId).empty(); }, 10));
    EXPECT_TRUE(LossySerialsFrom(g_heardByA, bId).empty());
    a.netSetModeMessageHandler(0, nullptr);
    c.netSetModeMessageHandler(0, nullptr);
    c.Exit();
}
