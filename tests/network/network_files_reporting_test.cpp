// Shared files between a hosting and a joining network layer (chunked downloads, checks, what the
// host answers a peer that asks for anything), and game-server reporting of a hosted game
// answered over UDP on loopback.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/reporting/query_reporting.h"
#include "interfaces/app.h"
#include "tests/network/network_layer_fixture.h"
#include "tests/support/trace_capture.h"

namespace {

dplay8::Dp8Settings FilesTestSettings(int slice) {
    dplay8::Dp8Settings settings = LayerTestSettings(0);
    settings.discoveryFirstPort = static_cast<uint16_t>(27920 + 4 * slice);
    settings.discoveryLastPort = static_cast<uint16_t>(settings.discoveryFirstPort + 3);
    return settings;
}

std::string Pattern(size_t size, int seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + static_cast<size_t>(seed)) % 251);
    return bytes;
}

std::vector<uint8_t> Request(std::initializer_list<uint32_t> words, const char* name = nullptr) {
    std::vector<uint8_t> bytes(words.size() * 4 + (name ? 260 : 0), 0);
    size_t at = 0;
    for (uint32_t word : words) WirePutU32(bytes.data() + 4 * at++, word);
    if (name) std::strncpy(reinterpret_cast<char*>(bytes.data() + at * 4), name, 259);
    return bytes;
}

class FilesAndReporting : public ::testing::Test {
protected:
    HostSettings SettingsIn(const TemporaryFolder& where) {
        HostSettings settings = TestHostSettings();
        settings.textFolder = std::string(ENGINE_SOURCE_DIR) + "/data/text";
        settings.receivedFileFolder = where.Path() + "/received";
        std::filesystem::create_directories(settings.receivedFileFolder);
        return settings;
    }

    void Start(int slice) {
        settings = FilesTestSettings(slice);
        for (NetworkLayerClass* layer : {&a, &b}) {
            layer->SetTransportSettings(settings);
            layer->SetLobbySearchWait(100);
            layer->SetFileRetryWait(0);
            ASSERT_EQ(layer->Init(), 1);
        }
    }

    void HostGame() {
        SessionDesc game{};
        game.version = "";
        game.name = "Vale";
        game.hostAddress = "";
        game.password = "";
        game.maxPlayers = 4;
        ASSERT_TRUE(a.netHostGame(&game));
    }

    void Connect() {
        HostGame();
        SessionDesc game{};
        game.version = "";
        game.name = "Vale";
        game.hostAddress = "";
        game.password = "";
        ASSERT_TRUE(b.netJoinGame(&game));
        ASSERT_TRUE(UpdateUntil([&] { return a.netGetPlayerCount() == 2 && b.netGetPlayerCount() == 2; }));
    }

    template <typename Pred>
    bool UpdateUntil(Pred pred) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            a.netUpdate();
            b.netUpdate();
            if (pred()) return true;
            std::this_thread::yield();
        }
        return false;
    }

    // The host answers inside its own frames while the joining machine waits in a transfer. Both
    // machines allocate through the one host's MEM, now from two threads.
    template <typename Work>
    auto WhileHostRuns(Work work) {
        host.Memory().ShareBetweenThreads();
        std::atomic<bool> stop{false};
        std::thread hostFrames([&] {
            while (!stop) {
                a.netUpdate();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        auto result = work();
        stop = true;
        hostFrames.join();
        return result;
    }

    void TearDown() override {
        b.Exit();
        a.Exit();
    }

    TemporaryFolder folder;
    Host host{SettingsIn(folder)};
    dplay8::Dp8Settings settings;
    NetworkLayerClass a;
    NetworkLayerClass b;
};

}  // namespace

TEST_F(FilesAndReporting, AJoiningMachineDownloadsTheHostsCopyChunkByChunk) {
    Start(0);
    const std::string exact = Pattern(1024, 1), longer = Pattern(1025, 2);
    folder.Write("Terrain/Exact.dat", exact);
    folder.Write("Terrain/Longer.dat", longer);
    folder.Write("Terrain/Empty.dat", "");
    Connect();

    struct Row {
        const char* path;
        bool fetched;
        const std::string* content;
    };
    const Row rows[] = {
        {"Terrain\\Exact.dat", true, &exact},    // two chunks
        {"Terrain\\Longer.dat", true, &longer},  // three, the last holding one byte
        {"Terrain\\Empty.dat", false, nullptr},  // nothing to share
        {"Terrain\\Nowhere.dat", false, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(WhileHostRuns([&] { return b.netFetchFile(row.path); }), row.fetched);
        std::string received = folder.Path() + "/received/" + std::filesystem::path(std::string(row.path).substr(8)).string();
        EXPECT_EQ(std::filesystem::exists(received), row.fetched);
        if (row.content) {
            EXPECT_EQ(TemporaryFolder::Read(received), *row.content);
        }
    }

    // the same file on both sides: checked, not downloaded again; found in the received folder
    EXPECT_TRUE(WhileHostRuns([&] { return b.netCheckFile("Terrain\\Longer.dat"); }));
    int found = -1;
    EXPECT_TRUE(WhileHostRuns([&] { return b.netDownloadFile("Terrain\\Longer.dat", &found); }));
    EXPECT_EQ(found, 1);
    // a file this machine lacks is neither checked nor found
    EXPECT_FALSE(WhileHostRuns([&] { return b.netCheckFile("Terrain\\Nowhere.dat"); }));
    EXPECT_FALSE(WhileHostRuns([&] { return b.netDownloadFile("Terrain\\Nowhere.dat", &found); }));
    EXPECT_EQ(found, 0);

    // outside a session nothing is asked
    a.netLeaveSession();
    b.netLeaveSession();
    EXPECT_FALSE(b.netFetchFile("Terrain\\Exact.dat"));
    EXPECT_FALSE(b.netDownloadFile("Terrain\\Exact.dat", &found));
    EXPECT_EQ(found, 0);
}

TEST_F(FilesAndReporting, TheHostSharesOnlyFilesUnderItsFolderAndAnswersEachRequestAsAsked) {
    Start(1);
    folder.Write("Terrain/Longer.dat", Pattern(1025, 3));
    folder.Write("secret.txt", "not for peers");
    HostGame();
    BarePlayer peer;
    uint8_t info[NET_PLAYER_INFO_WIRE_SIZE];
    NetPlayerInfo peerInfo{};
    std::strcpy(peerInfo.name, "Quillon");
    WriteNetPlayerInfo(peerInfo, info);
    ASSERT_TRUE(peer.Join(a, settings, std::vector<uint8_t>(info, info + sizeof info)));
    const uint32_t id = peer.id, hostId = a.netGetLocalPlayerId();
    auto answerTo = [&](uint32_t type, const std::vector<uint8_t>& payload, uint32_t replyType) {
        size_t before = peer.Taken().size();
        peer.Send(hostId, WireMessage(id, type, payload));
        std::vector<uint8_t> reply;
        UpdateUntil([&] {
            std::vector<BarePlayer::Received> got = peer.Taken();
            for (size_t i = before; i < got.size(); ++i)
                if (got[i].type == replyType || got[i].type == NET_MSG_CHUNK_MISSING) return reply = got[i].payload, replyType = got[i].type, true;
            return false;
        });
        return std::make_pair(replyType, reply);
    };

    // names that leave the folder, and a missing file, are unknown
    for (const char* name : {"..\\secret.txt", "Terrain\\..\\..\\secret.txt", "C:secret.txt", "Terrain\\Nowhere.dat"}) {
        SCOPED_TRACE(name);
        auto [type, reply] = answerTo(NET_MSG_FILE_INFO_REQUEST, Request({41}, name), NET_MSG_FILE_INFO_REPLY);
        ASSERT_EQ(type, NET_MSG_FILE_INFO_REPLY);
        ASSERT_EQ(reply.size(), 12u);
        EXPECT_EQ(WireGetU32(reply.data()), 41u);
        EXPECT_EQ(WireGetU32(reply.data() + 4), 0xFFFFFFFFu);
        EXPECT_EQ(WireGetU32(reply.data() + 8), 0u);
    }

    // the same file under another letter case is one record
    auto first = answerTo(NET_MSG_FILE_INFO_REQUEST, Request({42}, "Terrain\\Longer.dat"), NET_MSG_FILE_INFO_REPLY).second;
    auto again = answerTo(NET_MSG_FILE_INFO_REQUEST, Request({43}, "TERRAIN\\LONGER.DAT"), NET_MSG_FILE_INFO_REPLY).second;
    ASSERT_EQ(first.size(), 12u);
    ASSERT_EQ(again.size(), 12u);
    const uint32_t fileId = WireGetU32(first.data() + 4);
    EXPECT_NE(fileId, 0xFFFFFFFFu);
    EXPECT_EQ(WireGetU32(again.data() + 4), fileId);
    EXPECT_EQ(WireGetU32(first.data() + 8), 1025u);

    // a check compares size and stamp
    const uint32_t stamp = static_cast<uint32_t>(host.Files().fmgGetFileStamp("Terrain\\Longer.dat"));
    auto same = answerTo(NET_MSG_FILE_CHECK, Request({44, 1025, stamp}, "Terrain\\Longer.dat"), NET_MSG_FILE_CHECK_REPLY).second;
    auto other = answerTo(NET_MSG_FILE_CHECK, Request({45, 1025, stamp + 1}, "Terrain\\Longer.dat"), NET_MSG_FILE_CHECK_REPLY).second;
    ASSERT_EQ(same.size(), 8u);
    ASSERT_EQ(other.size(), 8u);
    EXPECT_EQ(WireGetU32(same.data()), 44u);
    EXPECT_EQ(WireGetU32(same.data() + 4), 1u);
    EXPECT_EQ(WireGetU32(other.data() + 4), 0u);

    // chunks: the last holds the file's last byte; past the end and unknown files are missing
    auto [lastType, last] = answerTo(NET_MSG_CHUNK_REQUEST, Request({fileId, 2}), NET_MSG_CHUNK);
    ASSERT_EQ(lastType, NET_MSG_CHUNK);
    ASSERT_EQ(last.size(), 520u);
    EXPECT_EQ(WireGetU32(last.data()), fileId);
    EXPECT_EQ(WireGetU32(last.data() + 4), 2u);
    EXPECT_EQ(static_cast<char>(last[8]), Pattern(1025, 3)[1024]);
    EXPECT_EQ(answerTo(NET_MSG_CHUNK_REQUEST, Request({fileId, 3}), NET_MSG_CHUNK).first, NET_MSG_CHUNK_MISSING);
    EXPECT_EQ(answerTo(NET_MSG_CHUNK_REQUEST, Request({fileId + 100, 0}), NET_MSG_CHUNK).first, NET_MSG_CHUNK_MISSING);
}

// A joined player is given what a game reads from its host (the aircraft types' files, the
// terrains', the missions'), never the host's own files: its options, its pilots, its menus, what
// it received, a file of the root. Each of those is answered as a file the host does not have,
// checked as different, and traced with the player who asked.
TEST_F(FilesAndReporting, APeerIsGivenTheGamesDataAndNothingOfTheHostsOwn) {
    Start(3);
    const std::string data = Pattern(700, 4);
    folder.Write("Options.ini", "[Player]\nName=Vale host\n");
    folder.Write("pilots/Pilots.ini", "[Pilots]\nPilot001=Vale host\n");
    folder.Write("Menus/Startup.ini", "[Menus]\nStartMenu=Main\n");
    folder.Write("received/Kept.ini", "kept");
    folder.Write("Aircraft/Tarnwing/TarnwingData.ini", data);
    folder.Write("Aircraft/Tarnwing/TarnwingLoadout.ini", Pattern(20, 5));
    folder.Write("Terrain/Vale/Vale.ini", Pattern(30, 6));
    folder.Write("missions/Vale.MSN", Pattern(40, 7));
    folder.Write("missiondata/Nations.ini", Pattern(50, 8));
    Connect();
    TraceCapture traces(host.Debug());

    // A joining machine names a type's files by its own full path; the host reads the rest of it.
    const std::string typeFile = std::string(ShellApplication()->appGetApplicationFolder()) + "\\Aircraft\\Tarnwing\\TarnwingData.ini";
    for (const char* path : {typeFile.c_str(), "Aircraft\\Tarnwing\\TarnwingLoadout.ini", "aircraft/Tarnwing/TarnwingData.ini",
                             "Terrain\\Vale\\Vale.ini", "missions\\Vale.MSN", ".\\missiondata\\Nations.ini"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(WhileHostRuns([&] { return b.netFetchFile(path); }));
    }
    EXPECT_EQ(TemporaryFolder::Read(folder.Path() + "/received/TarnwingData.ini"), data);
    EXPECT_EQ(traces.Text().find("no game data"), std::string::npos) << traces.Text();

    const std::string asker = "player " + std::to_string(b.netGetLocalPlayerId()) + " asked for the file ";
    for (const char* name : {"Options.ini", "OPTIONS.INI", "\\Options.ini", ".\\Options.ini", "pilots\\Pilots.ini",
                             "Pilots\\pilots.ini", "Menus\\Startup.ini", "received\\Kept.ini", "Aircraft\\..\\Options.ini",
                             "Aircraft\\Tarnwing\\..\\..\\pilots\\Pilots.ini", "Aircraft", ""}) {
        SCOPED_TRACE(name);
        traces.Clear();
        EXPECT_FALSE(WhileHostRuns([&] { return b.netFetchFile(name); }));
        // a check is answered "different" (the file is there on both machines: it is the same folder)
        if (name[0] && std::string(name) != "Aircraft") {
            EXPECT_FALSE(WhileHostRuns([&] { return b.netCheckFile(name); }));
        }
        // (the trace shows a path with forward slashes)
        std::string shown = name;
        std::replace(shown.begin(), shown.end(), '\\', '/');
        EXPECT_NE(traces.Text().find(asker + shown + ","), std::string::npos) << traces.Text();
    }
    for (const char* kept : {"Options.ini", "Pilots.ini", "Startup.ini"})
        EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/received/" + kept)) << kept;
}

namespace {

// Sends one query datagram to the port and returns the answer ("" when none came within 5 s).
// A datagram sent first (junk) must get no answer of its own.
std::string AskReporter(uint16_t port, const char* query, const char* junk = nullptr) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    timeval wait{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    // connected: a closed port answers at once with a refusal
    connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
    if (junk) send(fd, junk, std::strlen(junk), 0);
    send(fd, query, std::strlen(query), 0);
    char answer[2048];
    ssize_t got = recv(fd, answer, sizeof answer, 0);
    close(fd);
    return got > 0 ? std::string(answer, static_cast<size_t>(got)) : std::string();
}

constexpr uint16_t kReportingPort = 27940;

}  // namespace

TEST_F(FilesAndReporting, AHostedGameAnswersStatusQueriesUntilReportingStops) {
    qr::QueryReportingSettings kit;
    kit.portOverride = kReportingPort;
    qr::SetQueryReportingSettings(kit);
    Start(2);
    ReportingParams params{"Skyfare", "k-e-y", nullptr, nullptr, nullptr, nullptr};
    a.netSetPlayerName("Stormwing");
    a.netSetPlayerSide(1);
    b.netSetPlayerName("Lark\\spur");
    b.netSetPlayerSide(2);
    a.netSetReporting(1, &params);
    EXPECT_STREQ(a.GetReportData(), "initializing");
    b.netSetReporting(1, &params);
    Connect();
    EXPECT_STREQ(a.GetReportData(), "openplaying");
    // a joining machine reports its state but never opens the query socket
    EXPECT_STREQ(b.GetReportData(), "openplaying");
    EXPECT_FALSE(b.IsKitInitialised());
    ASSERT_TRUE(a.IsKitInitialised());

    std::string version = GetVersionText() ? GetVersionText() : "";
    EXPECT_EQ(AskReporter(kReportingPort, "\\basic\\"), "\\gamename\\Skyfare\\gamever\\" + version + "\\location\\1\\final\\");
    // every player with its team; a backslash in a name cannot start a key of its own
    EXPECT_EQ(AskReporter(kReportingPort, "\\players\\"),
              "\\player_0\\Stormwing\\frags_0\\0\\deaths_0\\0\\skill_0\\0\\ping_0\\0\\team_0\\1"
              "\\player_1\\Lark/spur\\frags_1\\0\\deaths_1\\0\\skill_1\\0\\ping_1\\0\\team_1\\2\\final\\");
    // what is no query gets no answer: the first answer is the query's
    EXPECT_EQ(AskReporter(kReportingPort, "\\rules\\", "\\nonsense\\"), "\\final\\");

    a.netStartGame();
    EXPECT_STREQ(a.GetReportData(), "closedplaying");
    EXPECT_EQ(qr::qr_get_state_changes(nullptr), 1);

    // the same mode again changes nothing (the chat log stays); another mode stops the reporter
    a.netAddNoticeText("still here");
    a.netSetReporting(1, &params);
    EXPECT_TRUE(a.netHasChatLines());
    a.netSetReporting(0, nullptr);
    EXPECT_STREQ(a.GetReportData(), "exiting");
    EXPECT_EQ(qr::qr_get_exits(nullptr), 1);
    EXPECT_EQ(qr::qr_get_port(nullptr), 0);
    EXPECT_EQ(AskReporter(kReportingPort, "\\basic\\"), "");

    // the game's own answer replaces the reporter's
    static const char* s_answer = "\\hostname\\Vale";
    params.basicQuery = [](char* buffer, int size, void*) { std::snprintf(buffer, static_cast<size_t>(size), "%s", s_answer); };
    a.netSetReporting(1, &params);
    a.netUpdate();
    EXPECT_EQ(AskReporter(kReportingPort, "\\basic\\"), "\\hostname\\Vale\\final\\");

    // a reporter whose thread could not be made stops at once
    a.netSetReporting(0, nullptr);
    a.RefuseNextThread();
    a.netSetReporting(1, &params);
    a.netSetReporting(0, nullptr);
    EXPECT_STREQ(a.GetReportData(), "exiting");
}

// One address for everything a game opens: the peer binds where DPLAY8_BIND_ADDRESS says, and the
// reporting answers there too unless REPORTING_BIND_ADDRESS gives it one of its own; only numeric
// addresses are taken (anything else leaves loopback, so nothing opens by surprise).
TEST(NetworkAddress, TheReportingAnswersOnTheGamesAddressUnlessGivenOneOfItsOwn) {
    struct Row {
        const char* game;       // DPLAY8_BIND_ADDRESS, null unset
        const char* reporting;  // REPORTING_BIND_ADDRESS, null unset
        const char* peerBinds;
        const char* reportingBinds;
    } rows[] = {
        {nullptr, nullptr, "127.0.0.1", "127.0.0.1"},
        {"0.0.0.0", nullptr, "0.0.0.0", "0.0.0.0"},
        {"192.0.2.2", nullptr, "192.0.2.2", "192.0.2.2"},
        {"192.0.2.2", "127.0.0.1", "192.0.2.2", "127.0.0.1"},
        {"eth0", nullptr, "127.0.0.1", "127.0.0.1"},
        {nullptr, "no-such-address", "127.0.0.1", "127.0.0.1"},
    };
    for (const Row& row : rows) {
        for (auto [name, value] : {std::pair{"DPLAY8_BIND_ADDRESS", row.game}, std::pair{"REPORTING_BIND_ADDRESS", row.reporting}}) {
            if (value) setenv(name, value, 1);
            else unsetenv(name);
        }
        EXPECT_EQ(dplay8::Dp8Settings::FromEnvironment().bindAddress, row.peerBinds) << (row.game ? row.game : "-");
        EXPECT_EQ(qr::QueryReportingSettings::FromEnvironment().bindAddress, row.reportingBinds) << (row.game ? row.game : "-");
    }
    unsetenv("DPLAY8_BIND_ADDRESS");
    unsetenv("REPORTING_BIND_ADDRESS");
}
