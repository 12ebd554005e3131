// The network layer's own state: slots outside a session, the reporting mode and the chat, the
// session data callback, the mode message handler, binding order, the clock and the chat log.
#include <gtest/gtest.h>

#include <algorithm>

#include "lib/DirectPlay/chat_log.h"
#include "lib/DirectPlay/net_clock.h"
#include "tests/network/network_layer_fixture.h"

namespace {

int g_sessionDataCalls = 0;
void CountSessionData() { ++g_sessionDataCalls; }

struct ModeCall {
    uint32_t code;
    int size;
    uint32_t sender;
    uint32_t localIdInside;
};
std::vector<ModeCall> g_modeCalls;
NetworkLayerClass* g_modeLayer = nullptr;
void FirstModeHandler(uint32_t, const void*, int, uint32_t) { g_modeCalls.push_back({0, -1, 0, 0}); }
void SecondModeHandler(uint32_t code, const void*, int size, uint32_t sender) {
    g_modeCalls.push_back({code, size, sender, g_modeLayer->netGetLocalPlayerId()});
}

// (sender, host as the layer names it) of each mode message, asked inside the handler
std::vector<std::pair<uint32_t, uint32_t>> g_hostAsked;
NetworkLayerClass* g_hostLayer = nullptr;
void AskHostInside(uint32_t, const void*, int, uint32_t sender) {
    g_hostAsked.emplace_back(sender, g_hostLayer->netGetHostPlayerId());
}

std::vector<std::string> g_chatRead;
int KeepChat(const ChatLine* line) {
    g_chatRead.push_back(line->text);
    return 1;
}

}  // namespace

TEST_F(NetworkLayerPair, OutsideASessionQueriesGiveZeroAndLeaveOutputsAlone) {
    Start(10);
    EXPECT_EQ(a.netGetLocalPlayerId(), 0u);
    SessionDesc desc{};
    desc.maxPlayers = 77;
    EXPECT_FALSE(a.netGetSessionDesc(&desc));
    EXPECT_EQ(desc.maxPlayers, 77);
    EXPECT_EQ(a.netGetSessionFlag(), 0);
    EXPECT_FALSE(a.netGetSessionValue());
    char address[8] = "keep";
    a.netGetDeviceAddress(address, sizeof address);
    EXPECT_STREQ(address, "keep");

    // the same reporting mode keeps the chat, any other (0 too) empties it
    a.netAddNoticeText("one");
    a.netSetReporting(0, nullptr);
    EXPECT_TRUE(a.netHasChatLines());
    a.netSetReporting(2, nullptr);
    EXPECT_FALSE(a.netHasChatLines());
    a.netAddNoticeText("two");
    a.netSetReporting(0, nullptr);
    EXPECT_FALSE(a.netReadChatLines(0, &KeepChat, 0));

    // the player data copy is bounded by the caller's buffer
    const uint8_t blob[6] = {1, 2, 3, 4, 5, 6};
    a.netSetPlayerData(sizeof blob, blob);
    uint8_t out[4] = {0, 0, 0, 0xEE};
    EXPECT_EQ(a.netGetPlayerData(out, 3), 1);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(out[3], 0xEE);
}

TEST_F(NetworkLayerPair, SessionDataCallbackRunsOncePerCopyAndTheModeHandlerIsReplaced) {
    Start(11);
    const uint8_t data[4] = {1, 2, 3, 4};
    a.netSetSessionData(sizeof data, data);
    SessionDesc hosted = Game("G", 4);
    ASSERT_TRUE(a.netHostGame(&hosted));
    SessionDesc asked = Game("G", 0);
    ASSERT_TRUE(b.netJoinGame(&asked));
    ASSERT_TRUE(UpdateUntil([&] { return b.netGetPlayerCount() == 2 && b.netGetSessionData(nullptr, 0) == 0; }));
    uint8_t got[4] = {};
    ASSERT_TRUE(UpdateUntil([&] { return b.netGetSessionData(got, sizeof got) == 4; }));

    g_sessionDataCalls = 0;
    b.netSetSessionDataCallback(&CountSessionData);
    const uint8_t next[4] = {5, 6, 7, 8};
    a.netSendSessionData(next);
    ASSERT_TRUE(UpdateUntil([&] { return g_sessionDataCalls == 1; }));
    b.netUpdate();
    b.netUpdate();
    EXPECT_EQ(g_sessionDataCalls, 1);
    a.netSendSessionData(data);
    ASSERT_TRUE(UpdateUntil([&] { return g_sessionDataCalls == 2; }));
    EXPECT_EQ(b.netGetSessionData(got, sizeof got), 4);
    EXPECT_EQ(got[3], 4);

    g_modeCalls.clear();
    g_modeLayer = &b;
    b.netSetModeMessageHandler(1, &FirstModeHandler);
    b.netSetModeMessageHandler(9, &SecondModeHandler);
    const uint8_t mode[3] = {1, 2, 3};
    a.netSendModeMessage(42, sizeof mode, mode);
    a.netSendModeMessage(43, 0, nullptr);
    ASSERT_TRUE(UpdateUntil([&] { return g_modeCalls.size() == 2; }));
    for (const ModeCall& call : g_modeCalls) {
        EXPECT_EQ(call.sender, a.netGetLocalPlayerId());
        EXPECT_EQ(call.localIdInside, b.netGetLocalPlayerId());
    }
    EXPECT_EQ(g_modeCalls[0].code, 42u);
    EXPECT_EQ(g_modeCalls[0].size, 3);
    EXPECT_EQ(g_modeCalls[1].code, 43u);
    EXPECT_EQ(g_modeCalls[1].size, 0);
}

TEST_F(NetworkLayerPair, PlayersChatAndReadinessBetweenTwoMachines) {
    Start(12);
    a.netSetPlayerName("Stormwing");
    b.netSetPlayerName("Larkspur");
    b.netSetPlayerColor(0x00123456);
    const uint8_t firstBlob[2] = {7, 7};
    b.netSetPlayerData(sizeof firstBlob, firstBlob);
    SessionDesc hosted = Game("G", 4);
    ASSERT_TRUE(a.netHostGame(&hosted));
    SessionDesc asked = Game("G", 0);
    ASSERT_TRUE(b.netJoinGame(&asked));
    ASSERT_TRUE(UpdateUntil([&] { return a.netGetPlayerCount() == 2 && b.netGetPlayerCount() == 2; }));

    // readiness counts every player, this one too
    EXPECT_FALSE(a.netAreAllReady());
    b.netSetReady(1);
    a.netSetReady(1);
    EXPECT_TRUE(UpdateUntil([&] { return a.netAreAllReady() && b.netAreAllReady(); }));

    // a name changed only in letter case and a colour changed only above its 24 bits send
    // nothing: the first notice a hears is the real change
    a.netClearChat();
    b.netSetPlayerName("LARKSPUR");
    b.netSetPlayerColor(0x7F123456);
    b.netSetPlayerName("Larkspur II");
    g_chatRead.clear();
    ASSERT_TRUE(UpdateUntil([&] {
        g_chatRead.clear();
        a.netReadChatLines(0, &KeepChat, 0);
        return !g_chatRead.empty();
    }));
    EXPECT_EQ(g_chatRead[0], "Larkspur is now called Larkspur II");

    // the information update kept b's blob; player data fills it only as far as it first went
    static NetPlayerEntry s_seen;
    static uint32_t s_wanted;
    s_wanted = b.netGetLocalPlayerId();
    auto seeB = [] {
        return [](const NetPlayerEntry* entry) {
            if (entry->playerId == s_wanted) {
                s_seen = *entry;
                static uint8_t s_blob[16];
                std::memcpy(s_blob, entry->info.data, static_cast<size_t>(entry->info.dataSize));
                s_seen.info.data = s_blob;
            }
            return 1;
        };
    };
    ASSERT_TRUE(UpdateUntil([&] { return a.netEnumPlayers(seeB()) && std::strcmp(s_seen.info.name, "Larkspur II") == 0; }));
    // ... and its readiness, here and on b itself, whose stored information says nothing of it
    ASSERT_TRUE(UpdateUntil([&] { return b.netEnumPlayers(seeB()) && std::strcmp(s_seen.info.name, "Larkspur II") == 0; }));
    EXPECT_EQ(s_seen.info.ready, 1);
    b.netSetPlayerSide(2);
    ASSERT_TRUE(UpdateUntil([&] { return a.netEnumPlayers(seeB()) && s_seen.info.team == 2; }));
    EXPECT_EQ(s_seen.info.ready, 1);
    EXPECT_TRUE(a.netAreAllReady());
    EXPECT_TRUE(b.netAreAllReady());
    ASSERT_TRUE(UpdateUntil([&] { return a.netEnumPlayers(seeB()) && std::strcmp(s_seen.info.name, "Larkspur II") == 0; }));
    ASSERT_EQ(s_seen.info.dataSize, 2);
    EXPECT_EQ(static_cast<uint8_t*>(s_seen.info.data)[0], 7);
    const uint8_t longer[4] = {1, 2, 3, 4};
    b.netSetPlayerData(sizeof longer, longer);
    b.netSendPlayerData(longer);
    ASSERT_TRUE(UpdateUntil([&] { return a.netEnumPlayers(seeB()) && static_cast<uint8_t*>(s_seen.info.data)[0] == 1; }));
    EXPECT_EQ(s_seen.info.dataSize, 2);
    EXPECT_EQ(static_cast<uint8_t*>(s_seen.info.data)[1], 2);

    // chat carries the sender's name and colour
    a.netClearChat();
    b.netAddChatText("text", -1, -1);
    static ChatLine s_line;
    ASSERT_TRUE(UpdateUntil([&] { return a.netReadChatLines(1, [](const ChatLine* line) { s_line = *line; return 1; }, 1); }));
    EXPECT_STREQ(s_line.text, "Larkspur II:text");
    EXPECT_EQ(s_line.color, 0x00123456u);

    // a player without an own object is white
    float color[3] = {0, 0, 0};
    EXPECT_EQ(a.netGetPlayerColor(color, 5), color);
    EXPECT_EQ(color[0], 1.0f);
    EXPECT_EQ(color[2], 1.0f);
    b.netSetPlayerObject(5);
    ASSERT_TRUE(UpdateUntil([&] { return a.netIsPlayer(-1) == false && a.netGetPlayer(-1) == nullptr && b.netIsPlayer(5); }));
}

TEST(NetworkLayerBinding, InitAcquiresObjTxtClkAndExitReleasesThemInReverse) {
    TemporaryFolder folder;
    Host host(TestHostSettings());
    NetworkLayerClass layer;
    layer.SetTransportSettings(LayerTestSettings(13));
    host.Registry().trail.clear();
    ASSERT_EQ(layer.Init(), 1);
    layer.Exit();
    std::vector<std::string> trail;
    for (const std::string& step : host.Registry().trail)
        if (step.substr(1) == "OBJ" || step.substr(1) == "TXT" || step.substr(1) == "CLK") trail.push_back(step);
    EXPECT_EQ(trail, (std::vector<std::string>{"+OBJ", "+TXT", "+CLK", "-CLK", "-TXT", "-OBJ"}));
}

TEST(NetClock, AnswersMoveTheStepAndTime) {
    struct Row {
        uint32_t sentAt, answeredAt, hostTime, step;
        uint32_t expectedStep, expectedTime;
    };
    const Row rows[] = {
        {1000, 1040, 990, 20, 5, 1010},
        {1000, 1040, 1010, 20, 10, 1030},
        {1000, 1040, 1070, 20, 70, 1090},
        {0xFFFFFFF6u, 30, 0xFFFFFFE2u, 20, 5, 0xFFFFFFF6u},
    };
    for (const Row& row : rows) {
        NetClock clock;
        clock.Reset();
        clock.requestNumber = 3;
        clock.sentAt = row.sentAt;
        clock.time = row.answeredAt;
        clock.step = row.step;
        clock.Answer(3, row.hostTime);
        EXPECT_EQ(clock.step, row.expectedStep) << row.hostTime;
        EXPECT_EQ(clock.time, row.expectedTime) << row.hostTime;
        EXPECT_FLOAT_EQ(clock.stepSeconds, static_cast<float>(row.expectedStep * 0.001));
        // a late answer to an older request changes nothing
        clock.Answer(2, row.hostTime + 500);
        EXPECT_EQ(clock.time, row.expectedTime);
        // the answer is taken after its frame read the step: the next frame steps by the
        // correction, and the one after it by the plain frame time again
        clock.Tick(20, false);
        EXPECT_EQ(clock.step, row.expectedStep) << row.hostTime;
        EXPECT_EQ(clock.time, row.expectedTime + 20);
        clock.Tick(20, false);
        EXPECT_EQ(clock.step, 20u);
    }
}

TEST(NetClock, TheHostNeverAsksAndOthersAskEveryFiveSeconds) {
    NetClock host, client;
    host.Reset();
    client.Reset();
    std::vector<int> askedAt;
    for (int frame = 0; frame < 600; ++frame) {
        EXPECT_FALSE(host.Tick(20, true));
        if (client.Tick(20, false)) askedAt.push_back(frame);
    }
    // at the first tick, then once 5 s of frames have counted the float countdown down (the
    // sum of 250 steps of 0.02 s may leave it a hair above 0 for one more frame)
    ASSERT_EQ(askedAt.size(), 3u);
    EXPECT_EQ(askedAt[0], 0);
    for (size_t i = 1; i < askedAt.size(); ++i) {
        EXPECT_GE(askedAt[i] - askedAt[i - 1], 250);
        EXPECT_LE(askedAt[i] - askedAt[i - 1], 251);
    }
    EXPECT_EQ(client.requestNumber, 3u);
    EXPECT_EQ(host.time, 12000u);
}

TEST(ChatLog, KeepsTheLast32LinesAndHandsOutTheNewest) {
    ChatLog log;
    log.Init();
    log.AddLine("", nullptr);
    EXPECT_EQ(log.GetCount(), 0);
    for (int i = 1; i <= 20; ++i) log.AddLine(std::to_string(i).c_str(), nullptr);
    struct Row {
        int asked;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {5, {"16", "17", "18", "19", "20"}},
        {0, {}},
        {40, {}},
    };
    for (const Row& row : rows) {
        g_chatRead.clear();
        EXPECT_TRUE(log.Read(row.asked, &KeepChat, 0));
        EXPECT_FALSE(log.HasUnreadLines());
        if (!row.expected.empty()) EXPECT_EQ(g_chatRead, row.expected);
        else EXPECT_EQ(g_chatRead.size(), 20u) << row.asked;
    }
    for (int i = 21; i <= 33; ++i) log.AddLine(std::to_string(i).c_str(), nullptr);
    EXPECT_TRUE(log.HasUnreadLines());
    g_chatRead.clear();
    log.Read(0, &KeepChat, 1);
    ASSERT_EQ(g_chatRead.size(), 32u);
    EXPECT_EQ(g_chatRead.front(), "2");
    EXPECT_FALSE(log.Read(0, &KeepChat, 0));

    NetPlayerEntry sender{};
    std::strcpy(sender.info.name, "Stormwing");
    sender.info.color = 0x00ABCDEF;
    NetPlayerEntry nameless{};
    nameless.info.color = 0x00010203;
    log.AddLine("hi", &sender);
    log.AddLine("plain", &nameless);
    log.AddLine("notice", nullptr);
    static std::vector<ChatLine> s_lines;
    s_lines.clear();
    log.Read(0, [](const ChatLine* line) { s_lines.push_back(*line); return 1; }, 0);
    ASSERT_EQ(s_lines.size(), 3u);
    EXPECT_STREQ(s_lines[0].text, "Stormwing:hi");
    EXPECT_EQ(s_lines[0].color, 0x00ABCDEFu);
    EXPECT_STREQ(s_lines[1].text, "plain");
    EXPECT_EQ(s_lines[1].color, 0x00010203u);
    EXPECT_EQ(s_lines[2].color, 0xFFFFFFFFu);
}

// A machine 2 s behind the host: the answer is taken in the mission's pump, after the frame read
// its step, and the next frame steps by the corrected step, so the machine's simulated time
// catches up with the host's; the frames after it step by the plain frame time again.
TEST_F(NetworkLayerPair, TheFrameThatReceivesTheClockAnswerStepsByTheCorrectedStep) {
    Start(13);
    host.Clock().SetScripted(true);
    host.Clock().SetFixedStep(20);
    SessionDesc hosted = Game("G", 4);
    ASSERT_TRUE(a.netHostGame(&hosted));
    SessionDesc asked = Game("G", 0);
    ASSERT_TRUE(b.netJoinGame(&asked));
    ASSERT_TRUE(UpdateUntil([&] { return a.netGetPlayerCount() == 2 && b.netGetPlayerCount() == 2; }));
    // as a flight starts: the mission's pump no longer ticks the clock, the flight's frame does
    a.netBeginObjectSync();
    b.netBeginObjectSync();
    a.netResetClock();
    for (int i = 0; i < 100; ++i) {
        host.Clock().clkTick();
        a.netSyncClock();
        a.netUpdate();
    }
    // answers to the requests sent while joining are taken before the client's clock restarts
    for (int i = 0; i < 50; ++i) {
        a.netUpdate();
        b.netUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    b.netResetClock();

    // the flight's order: the clock, the step read for the frame, then the mission's pump
    std::vector<float> simulated;
    double hostSimulated = 0.0;
    for (int frame = 0; frame < 60; ++frame) {
        host.Clock().clkTick();
        a.netSyncClock();
        b.netSyncClock();
        hostSimulated += a.netGetTime();
        simulated.push_back(b.netGetTime());
        a.netUpdate();
        b.netUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    int jumps = 0;
    size_t jumpFrame = 0;
    for (size_t i = 0; i < simulated.size(); ++i)
        if (simulated[i] > 0.5f) ++jumps, jumpFrame = i;
    ASSERT_EQ(jumps, 1) << "one answer in 60 frames of 20 ms, simulated in one frame";
    // 2 s behind, less half the round trip of frames the request waited
    EXPECT_GT(simulated[jumpFrame], 1.9f);
    EXPECT_LT(simulated[jumpFrame], 2.2f);
    for (size_t i = 0; i < simulated.size(); ++i)
        if (i != jumpFrame) EXPECT_FLOAT_EQ(simulated[i], 0.02f) << "frame " << i;
    double clientSimulated = 0.0;
    for (float step : simulated) clientSimulated += step;
    EXPECT_NEAR(clientSimulated, hostSimulated + 2.0, 0.2) << "the client has caught up the host's 2 s";
}

// Who may speak for whom: a clock answer counts only from the host, a team line is addressed to
// its sender's own entry too, and a line from a player with no entry yet is plain white text.
TEST_F(NetworkLayerPair, ClockAnswersOnlyFromTheHostTeamChatReachesItsSenderAndAStrangerIsPlain) {
    Start(17);
    a.netSetPlayerName("Stormwing");
    b.netSetPlayerName("Larkspur");
    SessionDesc hosted = Game("G", 4);
    ASSERT_TRUE(a.netHostGame(&hosted));
    SessionDesc asked = Game("G", 0);
    ASSERT_TRUE(b.netJoinGame(&asked));
    ASSERT_TRUE(UpdateUntil([&] { return a.netGetPlayerCount() == 2 && b.netGetPlayerCount() == 2; }));
    const uint32_t hostId = a.netGetLocalPlayerId();
    const uint32_t stranger = 0x777;
    // a received message goes through the layer's own checks and is handled in the next pump;
    // netIsHost pumps without ticking the clock, which would set the step afresh
    auto inject = [](NetworkLayerClass& layer, uint32_t connection, const std::vector<uint8_t>& bytes) {
        dplay8::Dp8Receive receive{connection, bytes.data(), static_cast<uint32_t>(bytes.size())};
        NetTransportClass::OnDirectPlayMessage(layer.GetTransport(), dplay8::DPN_MSGID_RECEIVE, &receive);
        layer.netIsHost();
    };

    // the host's real answer to the first request: both clocks at 0, the step the shortest
    b.netResetClock();
    b.netSyncClock();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (b.netGetFrameStepMs() != 5 && std::chrono::steady_clock::now() < until) {
        a.netIsHost();
        b.netIsHost();
        std::this_thread::yield();
    }
    ASSERT_EQ(b.netGetFrameStepMs(), 5);
    std::vector<uint8_t> answer(8);
    WirePutU32(answer.data(), 1);
    WirePutU32(answer.data() + 4, 1000000);
    inject(b, stranger, WireMessage(stranger, NET_MSG_CLOCK_REPLY, answer));
    EXPECT_EQ(b.netGetFrameStepMs(), 5);
    inject(b, hostId, WireMessage(hostId, NET_MSG_CLOCK_REPLY, answer));
    EXPECT_EQ(b.netGetFrameStepMs(), 5 + 1000000);

    // teams 1 and 2: a team line of b's comes back to b, never to a; then a line to all as a fence
    a.netSetPlayerSide(1);
    b.netSetPlayerSide(2);
    static int s_teamsSeen;
    auto teamsAgree = [] {
        return [](const NetPlayerEntry* entry) {
            s_teamsSeen += entry->info.team == 1 || entry->info.team == 2;
            return 1;
        };
    };
    ASSERT_TRUE(UpdateUntil([&] {
        s_teamsSeen = 0;
        a.netEnumPlayers(teamsAgree());
        b.netEnumPlayers(teamsAgree());
        return s_teamsSeen == 4;
    }));
    a.netClearChat();
    b.netClearChat();
    b.netAddChatText("own team", 1, -1);
    b.netAddChatText("everyone", -1, -1);
    std::vector<std::string> heardByA, heardByB;
    ASSERT_TRUE(UpdateUntil([&] {
        g_chatRead.clear();
        a.netReadChatLines(0, &KeepChat, 1);
        heardByA.insert(heardByA.end(), g_chatRead.begin(), g_chatRead.end());
        g_chatRead.clear();
        b.netReadChatLines(0, &KeepChat, 1);
        heardByB.insert(heardByB.end(), g_chatRead.begin(), g_chatRead.end());
        return std::count(heardByA.begin(), heardByA.end(), "Larkspur:everyone") == 1 &&
               std::count(heardByB.begin(), heardByB.end(), "Larkspur:own team") == 2;
    })) << heardByA.size() << " " << heardByB.size();
    EXPECT_EQ(std::count(heardByA.begin(), heardByA.end(), "Larkspur:own team"), 0);

    // a stranger's line: the text alone, colour -1
    a.netClearChat();
    inject(a, stranger, WireMessage(stranger, NET_MSG_CHAT, {'h', 'i', 0}));
    static ChatLine s_line;
    ASSERT_EQ(a.netReadChatLines(1, [](const ChatLine* line) { s_line = *line; return 1; }, 1), 1);
    EXPECT_STREQ(s_line.text, "hi");
    EXPECT_EQ(s_line.color, 0xFFFFFFFFu);
}

TEST_F(NetworkLayerPair, EveryMachineKnowsTheHostsPlayerIdAndTheSessionGoesOnUnderTheNextWhenTheHostGoes) {
    // Discovery ports 27952-27955.
    Start(63);
    EXPECT_EQ(a.netGetHostPlayerId(), 0u);
    SessionDesc hosted = Game("G", 4);
    ASSERT_TRUE(a.netHostGame(&hosted));
    SessionDesc asked = Game("G", 0);
    ASSERT_TRUE(b.netJoinGame(&asked));
    ASSERT_TRUE(UpdateUntil([&] { return a.netGetPlayerCount() == 2 && b.netGetPlayerCount() == 2; }));
    const uint32_t hostId = a.netGetLocalPlayerId();
    ASSERT_NE(hostId, 0u);
    EXPECT_NE(b.netGetLocalPlayerId(), hostId);
    EXPECT_EQ(a.netGetHostPlayerId(), hostId);
    EXPECT_EQ(b.netGetHostPlayerId(), hostId);

    // The mode's handler asks from inside the pump that delivers a message.
    g_hostAsked.clear();
    g_hostLayer = &b;
    b.netSetModeMessageHandler(14, &AskHostInside);
    a.netSendModeMessage(21, 0, nullptr);
    ASSERT_TRUE(UpdateUntil([&] { return !g_hostAsked.empty(); }));
    EXPECT_EQ(g_hostAsked[0].first, hostId);
    EXPECT_EQ(g_hostAsked[0].second, hostId);

    // The host leaves: the one player left hosts the game, which goes on.
    const uint32_t guestId = b.netGetLocalPlayerId();
    a.netLeaveSession();
    EXPECT_EQ(a.netGetHostPlayerId(), 0u);
    EXPECT_TRUE(UpdateUntil([&] { return b.netGetHostPlayerId() == guestId && b.netGetPlayerCount() == 1; }));
    EXPECT_TRUE(b.netIsHost());
    SessionDesc stored{};
    EXPECT_TRUE(b.netGetSessionDesc(&stored));
    EXPECT_EQ(b.netGetLocalPlayerId(), guestId);
}
