// Two processes, each with DirectPlay.so loaded into its own host: this test is the lobby's and
// the game's host, and runs itself again as the joining machine (NETWORK_TEST_ROLE=joiner).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "host/host.h"
#include "interfaces/net.h"
#include "tests/host/temporary_folder.h"
#include "tests/network/network_ports.h"

namespace {

constexpr char kRoleVariable[] = "NETWORK_TEST_ROLE";
constexpr uint8_t kModeBytes[12] = {1, 0, 0, 0, 0xFF, 0xFF, 2, 3, 0, 0, 0, 9};

HostSettings ProcessHostSettings() {
    HostSettings settings = TestHostSettings();
    settings.textFolder = ENGINE_SOURCE_DIR "/data/text";
    return settings;
}

template <typename Pred>
bool UpdateWithin(NetworkInterface* net, int seconds, Pred pred) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        net->netUpdate();
        if (pred()) return true;
        std::this_thread::yield();
    }
    return false;
}

int g_players = 0;
int CountPlayer(const NetPlayerEntry*) { return ++g_players, 1; }
int PlayersOf(NetworkInterface* net) {
    g_players = 0;
    net->netEnumPlayers(&CountPlayer);
    return g_players;
}

// what the joining machine's listing saw
bool g_sawGame = false;
bool g_sawLobby = false;
std::string g_listedVersion;
std::string g_listedModeBytes;
void KeepListed(const SessionDesc* desc) {
    if (std::strcmp(desc->name, "_LOBBYCHATSESSION_") == 0) g_sawLobby = true;
    if (std::strcmp(desc->name, "G") != 0) return;
    g_sawGame = true;
    g_listedVersion = desc->version ? desc->version : "";
    g_listedModeBytes.assign(static_cast<const char*>(desc->modeData), desc->modeData ? static_cast<size_t>(desc->modeDataSize) : 0);
}

ChatLine g_heard{};
bool g_joinerInLobby = false;
int KeepHeard(const ChatLine* line) {
    if (std::strstr(line->text, ":text")) g_heard = *line;
    if (std::strstr(line->text, ":in the lobby")) g_joinerInLobby = true;
    return 1;
}

// The joining machine: enters the lobby the other process hosts, finds the game by listing,
// joins it and chats, and stays until the host has gone. Its findings go to standard output.
int RunJoiner() {
    // the findings must reach the other process even when this one ends early
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    TemporaryFolder folder;
    Host host(ProcessHostSettings());
    if (!host.Modules().dllLoadModule("DirectPlay")) return 10;
    auto* net = static_cast<NetworkInterface*>(host.Registry().Find("NET"));
    if (!net) return 11;
    net->netSetPlayerName("Larkspur");
    net->netSetPlayerColor(0x00123456);
    if (!net->netEnterLobby()) {
        std::printf("joiner: could not enter the lobby\n");
        return 12;
    }
    // the host leaves the lobby once it has heard this: leaving earlier would cut a join still
    // under way, which is a failed join for the joiner
    net->netAddChatText("in the lobby", -1, -1);
    if (PlayersOf(net) < 2) std::printf("joiner: the lobby had %d players\n", PlayersOf(net));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!g_sawGame && std::chrono::steady_clock::now() < until) net->netListSessions(&KeepListed);
    char version[32] = {};
    net->netGetVersionText(version, sizeof version);
    std::printf("listed game: %d lobby: %d version matches: %d mode bytes match: %d\n", g_sawGame, g_sawLobby,
                g_listedVersion == version, g_listedModeBytes == std::string(reinterpret_cast<const char*>(kModeBytes), 12));
    SessionDesc join{};
    join.name = "G";
    join.hostAddress = "";
    join.password = "";
    bool joined = net->netJoinGame(&join);
    SessionDesc stored{};
    std::printf("joined: %d result: %d in session: %d\n", joined, static_cast<int>(net->netGetJoinResult()), net->netGetSessionDesc(&stored));
    if (!joined) {
        std::printf("joiner: could not join\n");
        return 13;
    }
    UpdateWithin(net, 20, [&] { return PlayersOf(net) == 2; });
    net->netAddChatText("text", -1, -1);
    // stay until the host has left the game
    bool hostGone = UpdateWithin(net, 30, [&] { return PlayersOf(net) < 2; });
    std::fflush(stdout);
    return hostGone ? 0 : 14;
}

}  // namespace

TEST(NetworkProcesses, LobbyThenGameAcrossTwoProcessesWithTheLibrary) {
    if (const char* role = std::getenv(kRoleVariable); role && std::strcmp(role, "joiner") == 0) {
        std::fflush(stdout);
        std::_Exit(RunJoiner());
    }
    // a discovery range of this test's own, for this process and the joining one
    uint16_t first = NetworkTestPorts(16);
    std::string range = std::to_string(first) + "-" + std::to_string(first + 3);
    setenv("DPLAY8_DISCOVERY_PORTS", range.c_str(), 1);
    // searches wait 2 s: both processes share a busy machine with the rest of the suite
    setenv("DPLAY8_ENUM_RETRY_MS", "200", 1);
    TemporaryFolder folder;
    Host host(ProcessHostSettings());
    ASSERT_TRUE(host.Modules().dllLoadModule("DirectPlay"));
    auto* net = static_cast<NetworkInterface*>(host.Registry().Find("NET"));
    ASSERT_NE(net, nullptr);
    net->netSetPlayerName("Stormwing");

    // nobody answers within the lobby's wait: this machine hosts the lobby
    ASSERT_TRUE(net->netEnterLobby());
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    self[length] = '\0';
    std::string command = std::string(kRoleVariable) + "=joiner timeout -k 5 90 '" + self +
                          "' --gtest_filter=NetworkProcesses.LobbyThenGameAcrossTwoProcessesWithTheLibrary 2>&1";
    FILE* joiner = popen(command.c_str(), "r");
    ASSERT_NE(joiner, nullptr);
    EXPECT_TRUE(UpdateWithin(net, 30, [&] {
        net->netReadChatLines(0, &KeepHeard, 1);
        return g_joinerInLobby && PlayersOf(net) == 2;
    })) << "the joiner never entered the lobby";

    SessionDesc game{};
    game.version = "v99.99.99";
    game.name = "G";
    game.hostAddress = "";
    game.password = "";
    game.maxPlayers = 4;
    game.modeData = const_cast<uint8_t*>(kModeBytes);
    game.modeDataSize = sizeof kModeBytes;
    ASSERT_TRUE(net->netHostGame(&game));
    SessionDesc stored{};
    ASSERT_TRUE(net->netGetSessionDesc(&stored));
    char version[32] = {};
    net->netGetVersionText(version, sizeof version);
    EXPECT_STREQ(stored.version, version);
    EXPECT_TRUE(UpdateWithin(net, 60, [&] {
        net->netReadChatLines(0, &KeepHeard, 1);
        return g_heard.text[0] != '\0';
    }));
    EXPECT_STREQ(g_heard.text, "Larkspur:text");
    EXPECT_EQ(g_heard.color, 0x00123456u);
    net->netLeaveAll();
    net->netLeaveAll();

    std::string output;
    char line[512];
    while (std::fgets(line, sizeof line, joiner)) output += line;
    int status = pclose(joiner);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("listed game: 1 lobby: 0 version matches: 1 mode bytes match: 1"), std::string::npos) << output;
    EXPECT_NE(output.find("joined: 1 result: 0 in session: 1"), std::string::npos) << output;
}
