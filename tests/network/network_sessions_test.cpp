// Sessions of two network layers in one process: join results, leaving, enter/leave cycles, and
// what a player that joins receives.
#include <gtest/gtest.h>

#include "lib/DirectPlay/session_app_data.h"
#include "tests/network/network_layer_fixture.h"

namespace {

// A session hosted by a bare transport, with whatever application data a test gives it.
struct ForeignHost {
    NetTransportClass transport;
    NetSessionBlock block{};
    bool Host(const dplay8::Dp8Settings& settings, const char* name, std::vector<uint8_t> applicationData) {
        if (!transport.Init(settings)) return false;
        std::memcpy(block.description.applicationGuid, g_Shell.applicationGuid, 16);
        block.description.sessionName = name;
        block.description.maxPlayers = 8;
        block.description.applicationData = std::move(applicationData);
        return transport.HostSession(block);
    }
};

int CountOfType(const std::vector<BarePlayer::Received>& got, uint32_t type) {
    int count = 0;
    for (const auto& message : got) count += message.type == type;
    return count;
}

}  // namespace

TEST_F(NetworkLayerPair, JoinResultsFollowWhatTheSessionSaysOfItself) {
    Start(5);
    SessionDesc join = Game("G", 0);

    // nobody hosts
    EXPECT_FALSE(b.netJoinGame(&join));
    EXPECT_EQ(b.netGetJoinResult(), NET_JOIN_NOT_FOUND);

    // another version, and no version at all
    SessionDesc old = Game("Old", 8);
    old.version = "v00.00.01";
    ForeignHost older, bare;
    ASSERT_TRUE(older.Host(settings, "Old", WriteSessionAppData(old)));
    ASSERT_TRUE(bare.Host(settings, "Bare", {}));
    SessionDesc joinOld = Game("Old", 0), joinBare = Game("Bare", 0);
    EXPECT_FALSE(b.netJoinGame(&joinOld));
    EXPECT_EQ(b.netGetJoinResult(), NET_JOIN_VERSION_MISMATCH);
    EXPECT_FALSE(b.netJoinGame(&joinBare));
    EXPECT_EQ(b.netGetJoinResult(), NET_JOIN_VERSION_MISMATCH);
    older.transport.Exit();
    bare.transport.Exit();

    struct Row {
        const char* what;
        int maxPlayers;
        bool start;
        const char* password;     // the host's ("" none)
        const char* given;        // the joiner's
        NetJoinResult expected;
    };
    const Row rows[] = {
        {"started", 4, true, "", "", NET_JOIN_STARTED},
        {"maximum 0", 0, false, "", "", NET_JOIN_FULL},
        {"full with its host", 1, false, "", "", NET_JOIN_FULL},
        {"wrong password", 4, false, "pw", "nope", NET_JOIN_CONNECT_FAILED},
        {"right password", 4, false, "pw", "pw", NET_JOIN_OK},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SessionDesc hosted = Game("G", row.maxPlayers);
        hosted.password = row.password;
        hosted.passwordFlag = row.password[0] ? 1 : 0;
        ASSERT_TRUE(a.netHostGame(&hosted));
        if (row.start) a.netStartGame();
        SessionDesc asked = Game("G", 0);
        asked.password = row.given;
        EXPECT_EQ(b.netJoinGame(&asked), row.expected == NET_JOIN_OK);
        EXPECT_EQ(b.netGetJoinResult(), row.expected);
        b.netLeaveSession();
        a.netLeaveSession();
    }
}

TEST_F(NetworkLayerPair, AnEmptyNameJoinsAGameSessionNeverTheLobby) {
    Start(6);
    ForeignHost lobby;
    ASSERT_TRUE(lobby.Host(settings, "_LOBBYCHATSESSION_", {}));
    SessionDesc hosted = Game("G", 4);
    ASSERT_TRUE(a.netHostGame(&hosted));
    SessionDesc any = Game("", 0);
    ASSERT_TRUE(b.netJoinGame(&any));
    char name[16] = "untouched";
    b.netGetSessionName(name, sizeof name);
    EXPECT_STREQ(name, "G");
    lobby.transport.Exit();
}

TEST_F(NetworkLayerPair, LeavingTwiceIsHarmlessAndEnterLeaveCyclesUnderTrafficNeverHang) {
    Start(7);
    b.netLeaveAll();
    b.netLeaveAll();
    EXPECT_EQ(b.netGetLocalPlayerId(), 0u);
    ASSERT_TRUE(a.netEnterLobby());  // nobody answers: a hosts the lobby
    for (int cycle = 0; cycle < 100; ++cycle) {
        a.netAddNoticeText("traffic");
        ASSERT_TRUE(b.netEnterLobby()) << "cycle " << cycle;
        b.netAddChatText("hello", -1, -1);
        a.netUpdate();
        b.netLeaveLobby();
        b.netLeaveLobby();
    }
    // every visitor left again: the lobby's host is alone in it
    static int s_players;
    EXPECT_TRUE(UpdateUntil([&] {
        s_players = 0;
        a.netEnumPlayers([](const NetPlayerEntry*) { return ++s_players, 1; });
        return s_players == 1;
    }));
}

TEST_F(NetworkLayerPair, ANewPlayerGetsTheHostsValuesThenEachPlayersStateInOrder) {
    Start(8);
    const uint8_t session[5] = {1, 2, 3, 4, 5};
    a.netSetSessionData(sizeof session, session);
    const uint8_t blobA[3] = {9, 9, 9}, blobB[2] = {7, 7};
    a.netSetPlayerData(sizeof blobA, blobA);
    b.netSetPlayerData(sizeof blobB, blobB);
    a.netSetPlayerName("Stormwing");
    b.netSetPlayerName("Larkspur");
    SessionDesc hosted = Game("G", 8);
    ASSERT_TRUE(a.netHostGame(&hosted));
    a.netSetSessionFlag();
    a.netSetSessionValue(7);
    SessionDesc asked = Game("G", 0);
    ASSERT_TRUE(b.netJoinGame(&asked));
    ASSERT_TRUE(UpdateUntil([&] { return a.netGetPlayerCount() == 2 && b.netGetPlayerCount() == 2 && b.netGetSessionValue(); }));
    // b joined: its joining flag hid a's arrival line, never the data
    uint8_t copy[5] = {};
    EXPECT_EQ(b.netGetSessionData(copy, sizeof copy), 5);
    EXPECT_EQ(std::memcmp(copy, session, 5), 0);
    EXPECT_EQ(b.netGetSessionFlag(), 1);
    EXPECT_FALSE(b.netHasChatLines());
    std::vector<std::string> linesA;
    static std::vector<std::string>* s_lines;
    s_lines = &linesA;
    a.netReadChatLines(0, [](const ChatLine* line) { s_lines->push_back(line->text); return 1; }, 1);
    EXPECT_EQ(linesA, std::vector<std::string>{"Larkspur joined the game"});

    // a third player that claims more blob than it sent and a name without terminator
    std::vector<uint8_t> info(NET_PLAYER_INFO_WIRE_SIZE + 10, 0);
    std::memset(info.data(), 'N', 64);
    WirePutU32(info.data() + 84, 1000);
    BarePlayer third;
    ASSERT_TRUE(third.Join(a, settings, info));
    const uint32_t idA = a.netGetLocalPlayerId(), idB = b.netGetLocalPlayerId();
    ASSERT_TRUE(UpdateUntil([&] {
        auto got = third.Taken();
        int fromB = 0;
        for (const auto& message : got) fromB += message.sender == idB;
        return CountOfType(got, NET_MSG_PLAYER_STATUS) == 2 && fromB == 3;
    }));
    std::vector<uint32_t> fromA, fromB;
    for (const auto& message : third.Taken()) {
        if (message.sender == idA) fromA.push_back(message.type);
        if (message.sender == idB) fromB.push_back(message.type);
    }
    EXPECT_EQ(fromA, (std::vector<uint32_t>{NET_MSG_SESSION_DATA, NET_MSG_SESSION_FLAG, NET_MSG_SESSION_VALUE, NET_MSG_PLAYER_DATA,
                                            NET_MSG_OBJECT_SYNC, NET_MSG_PLAYER_STATUS}));
    EXPECT_EQ(fromB, (std::vector<uint32_t>{NET_MSG_PLAYER_DATA, NET_MSG_OBJECT_SYNC, NET_MSG_PLAYER_STATUS}));

    static const NetPlayerEntry* s_third;
    static uint32_t s_thirdId;
    s_thirdId = third.id;
    s_third = nullptr;
    a.netEnumPlayers([](const NetPlayerEntry* entry) {
        if (entry->playerId == s_thirdId) s_third = entry;
        return 1;
    });
    ASSERT_NE(s_third, nullptr);
    EXPECT_EQ(std::string(s_third->info.name), std::string(63, 'N'));
    EXPECT_EQ(s_third->info.dataSize, 10);
}

namespace {
std::vector<std::string> g_listedNames;
std::thread::id g_listingThread;
void KeepListedName(const SessionDesc* desc) {
    g_listedNames.push_back(desc->name);
    g_listingThread = std::this_thread::get_id();
}
}  // namespace

TEST_F(NetworkLayerPair, AListingSkipsTheLobbyAndDamagedAnswersOnTheCallersThread) {
    Start(14);
    SessionDesc good = Game("Good", 4);
    std::vector<uint8_t> shortFixed = WriteSessionAppData(good);
    shortFixed.resize(20);
    std::vector<uint8_t> overrun = WriteSessionAppData(good);
    WirePutU32(overrun.data() + 28, 64);  // announces more mode data than it carries
    ForeignHost lobby, cut, overrunning, fine;
    ASSERT_TRUE(lobby.Host(settings, "_LOBBYCHATSESSION_", {}));
    ASSERT_TRUE(cut.Host(settings, "Cut", shortFixed));
    ASSERT_TRUE(overrunning.Host(settings, "Overrun", overrun));
    ASSERT_TRUE(fine.Host(settings, "Good", WriteSessionAppData(good)));
    g_listedNames.clear();
    ASSERT_TRUE(b.netListSessions(&KeepListedName));
    ASSERT_FALSE(g_listedNames.empty());
    for (const std::string& name : g_listedNames) EXPECT_EQ(name, "Good");
    EXPECT_EQ(g_listingThread, std::this_thread::get_id());
    for (ForeignHost* host : {&lobby, &cut, &overrunning, &fine}) host->transport.Exit();
}

// Every flight loads the network layer; only a network game stores records. The rings take their
// memory with a session's first record, the overflow ring only when the first overflows, and give
// it back when the session is left.
TEST_F(NetworkLayerPair, RingsHoldMemoryOnlyWhileASessionUsesThem) {
    Start(15);
    for (NetworkLayerClass* layer : {&a, &b}) {
        layer->netSetPlayerName("Idle");
        layer->netUpdate();
        EXPECT_EQ(layer->GetTransport()->GetRingBytes(), 0);
    }

    SessionDesc game = Game("Rings", 4);
    ASSERT_TRUE(a.netHostGame(&game));
    ASSERT_TRUE(b.netJoinGame(&game));
    a.netAddChatText("hello", -1, -1);
    ASSERT_TRUE(UpdateUntil([&] { return b.netHasChatLines(); }));
    // the outgoing ring and the first incoming ring, not their overflow
    const int ring = 256 * NET_MESSAGE_SLOT_SIZE;
    EXPECT_EQ(a.GetTransport()->GetRingBytes(), 2 * ring);
    EXPECT_EQ(b.GetTransport()->GetRingBytes(), 2 * ring);

    b.netLeaveSession();
    a.netLeaveSession();
    EXPECT_EQ(a.GetTransport()->GetRingBytes(), 0);
    EXPECT_EQ(b.GetTransport()->GetRingBytes(), 0);
}

// A player back in the menus from a game's debriefing hosts the next game without leaving the
// first one himself: hosting leaves the old game, the new one is open to a player who joins it
// (who is still in the old game too), and it is the new game that answers.
TEST_F(NetworkLayerPair, HostingOrJoiningFromAGameLeftBehindLeavesItFirst) {
    Start(24);
    SessionDesc first = Game("First", 4), findFirst = Game("First", 0);
    ASSERT_TRUE(a.netHostGame(&first));
    ASSERT_TRUE(b.netJoinGame(&findFirst));
    a.netStartGame();
    ASSERT_TRUE(UpdateUntil([&] { return a.netGetPlayerCount() == 2; }));

    SessionDesc second = Game("Second", 4), findSecond = Game("Second", 0);
    ASSERT_TRUE(a.netHostGame(&second));
    char name[16] = "";
    a.netGetSessionName(name, sizeof name);
    EXPECT_STREQ(name, "Second");
    SessionDesc hosted{};
    ASSERT_TRUE(a.netGetSessionDesc(&hosted));
    EXPECT_EQ(hosted.sessionState, 1) << "the new game is open";
    EXPECT_EQ(a.netGetPlayerCount(), 1);

    EXPECT_TRUE(b.netJoinGame(&findSecond));
    EXPECT_EQ(b.netGetJoinResult(), NET_JOIN_OK);
    EXPECT_TRUE(UpdateUntil([&] { return a.netGetPlayerCount() == 2 && b.netGetPlayerCount() == 2; }));
    b.netGetSessionName(name, sizeof name);
    EXPECT_STREQ(name, "Second");
}
