#include "host/simhost_network.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "core/ini_file.h"
#include "host/host.h"
#include "host/simhost_startup.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/flt.h"
#include "interfaces/game_object.h"
#include "interfaces/msn.h"
#include "interfaces/net.h"
#include "interfaces/netmode_records.h"

namespace {

constexpr const char* kNetworkModes[] = {"Netsortie", "Netmelee"};
// Room for a player's or a session's name where the network layer keeps it, the terminator
// included.
constexpr size_t kNameSize = sizeof(NetPlayerInfo::name);
constexpr const char* kDefaultHostPlayer = "Host";
constexpr const char* kDefaultJoiningPlayer = "Guest";
// The modes' fields of the player data blob end at byte 20; the lobby would size it.
constexpr int kPlayerDataSize = 24;
constexpr int kLowestPort = 1024;
constexpr int kHighestPort = 65535;
// How long a wait sleeps between two looks at the network layer.
constexpr auto kPollPause = std::chrono::milliseconds(10);
// How long a machine whose game its host ended listens for the host's last word (its score) before
// it reads the player list, should the host stay in the session.
constexpr int kLastWordSeconds = 3;
constexpr int kJoinNoSession = 4;

// The gameplay levels a host's menus hand every player in the session's mode data, in the order
// the flight reads them back from it.
constexpr const char* kGameplaySettingKeys[] = {"EnemySkill", "FlightModel", "WeaponEffectiveness", "Avionics",
                                                "Targeting",  "HUDDisplay",  "Landing",             "Collision",
                                                "Blackout",   "AmmoUsage",   "FuelUsage"};
constexpr int kGameplaySettingCount = sizeof kGameplaySettingKeys / sizeof kGameplaySettingKeys[0];

// Each level travels as one byte.
void _ReadGameplaySettings(Host& host, uint8_t out[kGameplaySettingCount]) {
    IniFileClass* options = nullptr;
    host.Options().optLendOptions(&options);
    for (int i = 0; i < kGameplaySettingCount; ++i) {
        int level = options ? options->GetInt("GameplayOptions", kGameplaySettingKeys[i], 0) : 0;
        out[i] = static_cast<uint8_t>(level < 0 ? 0 : level > 255 ? 255 : level);
    }
    host.Options().optReturnOptions(&options);
}

// A replica's step between two frames that its speed leaves unexplained by more than this is a
// jump (a correction that placed it anew rather than steering it).
constexpr double kJumpMetres = 20.0;

// A chat line goes out with the sender's name before it, and the whole line is kept in 255
// characters.
constexpr size_t kLongestChat = 180;

// The game's password, held only while the session is hosted or joined and wiped before its
// memory is given back; never printed, never written anywhere.
constexpr size_t kLongestPassword = 255;
struct GamePassword {
    char text[kLongestPassword + 2] = "";
    GamePassword() = default;
    GamePassword(const GamePassword&) = delete;
    GamePassword& operator=(const GamePassword&) = delete;
    ~GamePassword() { explicit_bzero(text, sizeof text); }
};

// The first line of the file, without its line end: 1 to 255 characters, none a control character.
// The error names the file, never what it holds.
bool _ReadPassword(const std::string& file, GamePassword* password, std::string& error) {
    FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) {
        error = "--password-file: " + file + " cannot be read";
        return false;
    }
    bool read = std::fgets(password->text, sizeof password->text, in) != nullptr;
    std::fclose(in);
    size_t length = read ? std::strlen(password->text) : 0;
    if (length > 0 && password->text[length - 1] == '\n') password->text[--length] = 0;
    if (length > 0 && password->text[length - 1] == '\r') password->text[--length] = 0;
    bool plain = length >= 1 && length <= kLongestPassword;
    for (size_t i = 0; plain && i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(password->text[i]);
        if (c < 0x20 || c == 0x7F) plain = false;
    }
    if (!plain) {
        explicit_bzero(password->text, sizeof password->text);
        error = "--password-file: the first line of " + file + " must be a password of 1 to " +
                std::to_string(kLongestPassword) + " characters, none of them a control character";
        return false;
    }
    return true;
}

// A name that travels to the other machines and is shown there: letters, digits, blanks and a few
// marks, never a control character or anything a listing or a query answer would take as syntax.
bool _IsPlayerName(const std::string& text) {
    if (text.empty() || text.size() >= kNameSize || text.front() == ' ' || text.back() == ' ') return false;
    for (unsigned char c : text)
        if (!(std::isalnum(c) || c == ' ' || c == '-' || c == '_' || c == '.')) return false;
    return true;
}

// A name that came from another machine, as it is printed: control characters and bytes above
// ASCII become '?', so no peer can write terminal controls into this machine's output.
std::string _Shown(const char* name) {
    std::string shown = name ? name : "";
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
    return shown;
}

bool _Port(const std::string& text, int* out) {
    if (text.empty() || text.size() > 5) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value < kLowestPort || value > kHighestPort) return false;
    *out = static_cast<int>(value);
    return true;
}

// A host name as the resolver takes it: labels of letters, digits and '-', joined by dots.
bool _IsHostName(const std::string& text) {
    if (text.empty() || text.size() > 253 || text.front() == '.' || text.back() == '.') return false;
    for (unsigned char c : text)
        if (!(std::isalnum(c) || c == '-' || c == '.')) return false;
    return text.find("..") == std::string::npos;
}

// "HOST[:PORT]": a dotted IPv4 address or a host name, and a port.
bool _JoinAddress(const std::string& text, std::string* address, int* port, std::string& error) {
    std::string host = text;
    size_t colon = text.find(':');
    if (colon != std::string::npos) {
        host = text.substr(0, colon);
        if (!_Port(text.substr(colon + 1), port)) {
            error = "--join: the port must be a whole number from " + std::to_string(kLowestPort) + " to " +
                    std::to_string(kHighestPort) + ", not \"" + text.substr(colon + 1) + "\"";
            return false;
        }
    }
    in_addr parsed{};
    if (host.empty() || (inet_pton(AF_INET, host.c_str(), &parsed) != 1 && !_IsHostName(host))) {
        error = "--join needs HOST[:PORT] with a numeric address such as 192.168.1.20 or a host name, not \"" + text + "\"";
        return false;
    }
    *address = host;
    return true;
}

// The IPv4 address of a host name or a numeric text; false when it has none.
bool _ResolveIPv4(const std::string& host, in_addr* out) {
    if (inet_pton(AF_INET, host.c_str(), out) == 1) return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    *out = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

std::string _Numeric(in_addr address) {
    char text[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

// The IPv4 address of the network interface of that name; false when none has one.
bool _InterfaceAddress(const std::string& name, in_addr* out) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* at = list; at && !found; at = at->ifa_next)
        if (at->ifa_addr && at->ifa_addr->sa_family == AF_INET && at->ifa_name && name == at->ifa_name) {
            *out = reinterpret_cast<sockaddr_in*>(at->ifa_addr)->sin_addr;
            found = true;
        }
    freeifaddrs(list);
    return found;
}

// The local address the system sends from to reach the host (no datagram leaves).
bool _RouteFrom(in_addr host, in_addr* out) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(9);
    to.sin_addr = host;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    bool routed = connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
                  getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0;
    close(fd);
    if (routed) *out = local.sin_addr;
    return routed;
}

bool _IsNetworkMode(const std::string& mode) {
    for (const char* name : kNetworkModes)
        if (mode == name) return true;
    return false;
}

NetworkInterface* _Net(Host& host) { return static_cast<NetworkInterface*>(host.Registry().Find("NET")); }

template <typename Pred>
bool _UpdateWithin(NetworkInterface* net, int seconds, Pred pred) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        net->netUpdate();
        if (pred()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(kPollPause);
    }
}

// The players of the session in the network layer's order (the host first).
std::vector<NetPlayerEntry> g_listed;
int _KeepPlayer(const NetPlayerEntry* entry) {
    if (entry) g_listed.push_back(*entry);
    return 1;
}
std::vector<NetPlayerEntry> _Players(NetworkInterface* net) {
    g_listed.clear();
    net->netEnumPlayers(_KeepPlayer);
    std::vector<NetPlayerEntry> players;
    players.swap(g_listed);
    for (NetPlayerEntry& entry : players) {
        // the blob points into the layer's list; only the names and ids are used here
        entry.info.data = nullptr;
        entry.info.dataSize = 0;
    }
    return players;
}

using ListedScore = SimhostListedScore;
std::vector<ListedScore> g_scores;
int _KeepScore(const NetPlayerEntry* entry) {
    if (!entry) return 1;
    ListedScore score;
    score.name = _Shown(entry->info.name);
    score.playerId = entry->playerId;
    if (entry->info.data && entry->info.dataSize >= NETMODE_PLAYER_DATA_WIRE_SIZE)
        score.data = ReadNetmodePlayerData(static_cast<const uint8_t*>(entry->info.data));
    g_scores.push_back(score);
    return 1;
}

// The player list as the network layer holds it now.
std::vector<ListedScore> _ListedScores(NetworkInterface* net) {
    g_scores.clear();
    net->netEnumPlayers(_KeepScore);
    std::vector<ListedScore> scores;
    scores.swap(g_scores);
    return scores;
}

std::string _PlayerNames(const std::vector<NetPlayerEntry>& players) {
    std::string names;
    for (const NetPlayerEntry& entry : players) {
        if (!names.empty()) names += ", ";
        names += _Shown(entry.info.name);
    }
    return names;
}

bool _SessionStarted(NetworkInterface* net) {
    SessionDesc desc{};
    return net->netGetSessionDesc(&desc) && desc.sessionState == 2;
}

// Whether the session data holds a dogfight set-up the host filled.
bool _DogfightSetUpCame(NetworkInterface* net) {
    uint8_t wire[DOGFIGHT_SESSION_DATA_WIRE_SIZE];
    if (net->netGetSessionData(wire, sizeof wire) != DOGFIGHT_SESSION_DATA_WIRE_SIZE) return false;
    DogfightSessionData record;
    ReadDogfightSessionData(wire, &record);
    return record.received == 1;
}

// The co-operative lobby's slot table, as the menus fill it, in the order the players joined:
// the friendly side first (flights 1 and 2), each player leading a flight of his own before the
// next takes a wing position; then the enemy side's flights 3 and 4 the same way.
// With --coop-seats wings the players fill the places in order instead: slot k for the k-th.
constexpr int kCoopSeats[16] = {0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15};

void _SeatCoopPlayers(MissionRecord* mission, const std::vector<NetPlayerEntry>& players, bool wings) {
    if (!mission || !mission->modeSettings) return;
    auto* session = static_cast<CoopSessionData*>(mission->modeSettings);
    std::memset(session->players, 0, sizeof session->players);
    for (size_t k = 0; k < players.size() && k < 16; ++k)
        session->players[wings ? static_cast<int>(k) : kCoopSeats[k]] = players[k].playerId;
}

// The dogfight's aircraft, as the menus choose it: the named type, or the list's first.
bool _ChooseDogfightAircraft(Host& host, MissionRecord* mission, const std::string& name) {
    ObjectTypeListInterface* list = nullptr;
    HostObjectManager& objects = host.Objects();
    objects.objGetObjectTypeList(objects.objGetClassId("Wingframe"), &list);
    if (!list || !mission) {
        std::fprintf(stderr, "simhost: --aircraft: there is no aircraft type list (is Wingframe built?)\n");
        return false;
    }
    int index = name.empty() ? (list->GetTypeCount() > 0 ? 0 : -1) : list->FindType(name.c_str());
    if (index < 0) {
        std::fprintf(stderr, "simhost: --aircraft: no aircraft type called %s\n", name.empty() ? "(any)" : name.c_str());
        return false;
    }
    mission->aircraftTypeIndex = index;
    const char* chosen = list->GetTypeName(index);
    std::printf("aircraft: %s\n", chosen ? chosen : "?");
    return true;
}

int _Fail(NetworkInterface* net, const char* text) {
    std::fprintf(stderr, "simhost: %s\n", text);
    net->netLeaveAll();
    return SIMHOST_EXIT_FAILED;
}

}  // namespace

const char* NetworkUsage() {
    return "       [--host NAME [--players N] | --join HOST[:PORT]] [--port PORT] [--player NAME]\n"
           "       [--aircraft TYPE] [--password-file FILE] [--say TEXT] [--coop-seats leads|wings]\n"
           "       (with --mode Netsortie|Netmelee and --flight)\n"
           "       [--bind ADDRESS|INTERFACE]   (where network games listen; loopback unless given)\n";
}

int ParseNetworkArgument(int argc, const char* const* argv, int* index, SimhostNetworkOptions& options,
                         std::string& error) {
    const std::string option = argv[*index];
    if (option != "--host" && option != "--join" && option != "--port" && option != "--player" &&
        option != "--players" && option != "--aircraft" && option != "--password-file" && option != "--say" &&
        option != "--bind" && option != "--coop-seats")
        return 0;
    if (*index + 1 >= argc) {
        error = option + " needs a value";
        return -1;
    }
    const std::string value = argv[++*index];
    if (option == "--host" || option == "--player") {
        if (!_IsPlayerName(value)) {
            error = option + " needs a name of 1 to " + std::to_string(kNameSize - 1) +
                    " letters, digits, blanks, '-', '_' or '.', not \"" + value + "\"";
            return -1;
        }
        (option == "--host" ? options.hostName : options.playerName) = value;
    } else if (option == "--join") {
        if (!_JoinAddress(value, &options.joinAddress, &options.joinPort, error)) return -1;
    } else if (option == "--bind") {
        // a numeric address, or an interface's name (checked against the machine at start)
        in_addr parsed{};
        bool name = !value.empty() && value.size() < IFNAMSIZ;
        for (unsigned char c : value)
            if (!(std::isalnum(c) || c == '-' || c == '_' || c == '.')) name = false;
        if (inet_pton(AF_INET, value.c_str(), &parsed) != 1 && !name) {
            error = "--bind needs a numeric IPv4 address (0.0.0.0 for all of this machine's) or a network "
                    "interface's name, not \"" + value + "\"";
            return -1;
        }
        options.bindAddress = value;
    } else if (option == "--port") {
        if (!_Port(value, &options.port)) {
            error = "--port needs a whole number from " + std::to_string(kLowestPort) + " to " +
                    std::to_string(kHighestPort) + ", not \"" + value + "\"";
            return -1;
        }
    } else if (option == "--say") {
        // a line every player's screen shows, behind the sender's name
        bool plain = !value.empty() && value.size() <= kLongestChat;
        for (unsigned char c : value)
            if (c < 0x20 || c == 0x7F) plain = false;
        if (!plain) {
            error = "--say needs a line of 1 to " + std::to_string(kLongestChat) + " characters, none of them a control character";
            return -1;
        }
        options.say = value;
    } else if (option == "--password-file") {
        if (value.empty()) {
            error = "--password-file needs a file";
            return -1;
        }
        // Relative to where simhost was started, not to the data root it enters.
        std::error_code failure;
        std::filesystem::path file = std::filesystem::absolute(value, failure);
        options.passwordFile = failure ? value : file.string();
    } else if (option == "--coop-seats") {
        if (value != "leads" && value != "wings") {
            error = "--coop-seats needs leads or wings, not \"" + value + "\"";
            return -1;
        }
        options.coopWings = value == "wings";
    } else if (option == "--players") {
        int players = 0;
        for (char c : value)
            if (c < '0' || c > '9') players = -1;
        if (players == 0 && !value.empty() && value.size() <= 2) players = std::atoi(value.c_str());
        if (players < 1 || players > kMostNetworkPlayers) {
            error = "--players needs a whole number from 1 to " + std::to_string(kMostNetworkPlayers) + ", not \"" +
                    value + "\"";
            return -1;
        }
        options.players = players;
    } else {
        // a type of the aircraft list, by its short name
        if (!_IsPlayerName(value) || value.find(' ') != std::string::npos) {
            error = "--aircraft needs the plain name of an aircraft type, not \"" + value + "\"";
            return -1;
        }
        options.aircraftType = value;
    }
    return 1;
}

bool CheckNetworkOptions(const SimhostNetworkOptions& options, const std::string& mode, bool flight, bool mission,
                         bool timed, std::string& error) {
    bool detail = options.port || !options.playerName.empty() || options.players || !options.aircraftType.empty() ||
                  !options.passwordFile.empty() || !options.say.empty() || options.coopWings;
    if (!options.Asked()) {
        if (detail)
            error = "--port, --player, --players, --aircraft, --password-file, --say and --coop-seats go with --host or --join";
        return !detail;
    }
    if (!options.hostName.empty() && !options.joinAddress.empty()) {
        error = "--host and --join are the two ends of one game: give one";
        return false;
    }
    const char* option = options.Hosting() ? "--host" : "--join";
    if (!_IsNetworkMode(mode)) {
        error = std::string(option) + " needs --mode Netsortie or --mode Netmelee (a network mode)";
        return false;
    }
    if (!flight) {
        error = std::string(option) + " needs --flight FOLDER STARTUP to fly the game";
        return false;
    }
    if (mission) {
        error = std::string(option) + ": a network game builds its own mission; --mission and --setup do not go with it";
        return false;
    }
    if (options.players && !options.Hosting()) {
        error = "--players goes with --host: the host decides when the game starts";
        return false;
    }
    if (options.coopWings && (!options.Hosting() || mode != "Netsortie")) {
        error = "--coop-seats goes with --host and --mode Netsortie: the co-operative host seats the players";
        return false;
    }
    // A joining machine that stopped on its own count would take its aircraft out of the game
    // while the others still fly: it flies until the host ends the game (its --frames count only
    // once it has become the game's host).
    if (timed && !options.Hosting()) {
        error = "--seconds goes with --host: a joining machine flies until the game's host ends the game";
        return false;
    }
    if (!options.aircraftType.empty() && mode != "Netmelee") {
        error = "--aircraft goes with --mode Netmelee: in Netsortie the host's options give the types";
        return false;
    }
    return true;
}

std::string NetworkDiscoveryPorts(const SimhostNetworkOptions& options) {
    if (!options.Asked() || !options.port) return "";
    return std::to_string(options.port) + "-" + std::to_string(options.port);
}

bool NetworkBindAddress(Host& host, const SimhostNetworkOptions& options, std::string* address, std::string& error) {
    address->clear();
    std::string given = options.bindAddress;
    const char* from = "--bind";
    if (given.empty()) {
        IniFileClass* kept = nullptr;
        host.Options().optLendOptions(&kept);
        char text[64] = "";
        if (kept) kept->GetString("MultiplayerOptions", "BindAddress", "", text, sizeof text, 0);
        host.Options().optReturnOptions(&kept);
        given = text;
        from = "[MultiplayerOptions] BindAddress";
    }
    in_addr bound{};
    if (!given.empty()) {
        if (inet_pton(AF_INET, given.c_str(), &bound) != 1 && !_InterfaceAddress(given, &bound)) {
            error = std::string(from) + ": \"" + given + "\" is neither a numeric IPv4 address nor a network interface of this machine with one";
            return false;
        }
        *address = _Numeric(bound);
        return true;
    }
    // Joining a host on another machine: listen where this machine reaches it from, no wider.
    in_addr target{};
    if (!options.joinAddress.empty() && _ResolveIPv4(options.joinAddress, &target) && (ntohl(target.s_addr) >> 24) != 127 &&
        _RouteFrom(target, &bound))
        *address = _Numeric(bound);
    return true;
}

int EnterNetworkGame(Host& host, const SimhostNetworkOptions& options, const std::string& mode) {
    if (!options.Asked()) return SIMHOST_EXIT_NORMAL;
    const char* option = options.Hosting() ? "--host" : "--join";
    NetworkInterface* net = _Net(host);
    auto* msn = static_cast<MissionControlInterface*>(host.Registry().Find("MSN"));
    if (!net) {
        std::fprintf(stderr, "simhost: %s needs the network library, and NET is not registered\n", option);
        return SIMHOST_EXIT_FAILED;
    }
    if (!msn || !msn->msnIsNetworkMission()) {
        std::fprintf(stderr, "simhost: %s needs a network mode's mission control, and MSN is not one\n", option);
        return SIMHOST_EXIT_BAD_ARGUMENTS;
    }
    const bool coop = mode == "Netsortie";
    // A misspelt type is said at once, not after the wait for the other players.
    if (!coop && !options.aircraftType.empty()) {
        ObjectTypeListInterface* list = nullptr;
        HostObjectManager& objects = host.Objects();
        objects.objGetObjectTypeList(objects.objGetClassId("Wingframe"), &list);
        if (list && list->FindType(options.aircraftType.c_str()) < 0) {
            std::fprintf(stderr, "simhost: --aircraft: no aircraft type called %s\n", options.aircraftType.c_str());
            return SIMHOST_EXIT_BAD_ARGUMENTS;
        }
    }
    GamePassword password;
    if (!options.passwordFile.empty()) {
        std::string error;
        if (!_ReadPassword(options.passwordFile, &password, error)) {
            std::fprintf(stderr, "simhost: %s\n", error.c_str());
            return SIMHOST_EXIT_BAD_ARGUMENTS;
        }
    }
    const bool withPassword = password.text[0] != 0;
    std::string player = options.playerName.empty() ? (options.Hosting() ? kDefaultHostPlayer : kDefaultJoiningPlayer)
                                                    : options.playerName;
    net->netSetPlayerName(player.c_str());
    const uint8_t blob[kPlayerDataSize] = {};
    net->netSetPlayerData(kPlayerDataSize, blob);

    if (options.Hosting()) {
        SessionDesc desc{};
        desc.version = "";
        desc.name = options.hostName.c_str();
        desc.hostAddress = "";
        desc.password = password.text;
        desc.passwordFlag = withPassword ? 1 : 0;
        desc.maxPlayers = kMostNetworkPlayers;
        // The host's gameplay levels are the game's: every player's flight takes them from here.
        uint8_t settings[kGameplaySettingCount];
        _ReadGameplaySettings(host, settings);
        desc.modeData = settings;
        desc.modeDataSize = kGameplaySettingCount;
        if (!net->netHostGame(&desc)) {
            // What keeps a game from being hosted on loopback is nearly always another game on
            // this machine answering on the same discovery port.
            std::string text = "--host: the game session could not be hosted: is the discovery port " +
                               (options.port ? std::to_string(options.port) + " " : std::string()) +
                               "taken by another game? (--port names another)";
            return _Fail(net, text.c_str());
        }
        std::printf("session hosted: %s by %s%s\n", options.hostName.c_str(), player.c_str(),
                    withPassword ? ", with a password" : "");
        char address[64] = "";
        net->netGetDeviceAddress(address, sizeof address);
        std::printf("network address: %s\n", address);
    } else {
        std::string address = options.joinAddress;
        int port = options.joinPort ? options.joinPort : options.port;
        if (port) address += ":" + std::to_string(port);
        SessionDesc desc{};
        desc.version = "";
        desc.name = "";
        desc.hostAddress = address.c_str();
        desc.password = password.text;
        // A host still starting up answers nobody yet: ask again until the wait is over.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kNetworkWaitSeconds);
        while (!net->netJoinGame(&desc)) {
            int result = static_cast<int>(net->netGetJoinResult());
            if (result != kJoinNoSession || std::chrono::steady_clock::now() >= until) {
                char text[320];
                std::snprintf(text, sizeof text, "--join: no game joined at %s (result %d: %s)", address.c_str(), result,
                              result == 2   ? "another version"
                              : result == 4 ? "no session answered"
                              : result == 5 ? "the game has started"
                              : result == 6 ? "the game is full"
                              : withPassword
                                  ? "the connection failed or the host refused the password"
                                  : "the connection failed (a game with a password refuses a player without it)");
                return _Fail(net, text);
            }
        }
        char name[260] = "";
        net->netGetSessionName(name, sizeof name);
        std::printf("session joined: %s as %s\n", _Shown(name).c_str(), player.c_str());
        char local[64] = "";
        net->netGetDeviceAddress(local, sizeof local);
        std::printf("network address: %s\n", local);
    }
    std::fflush(stdout);

    MissionRecord* mission = nullptr;
    if (options.Hosting()) {
        int wanted = options.players ? options.players : kDefaultNetworkPlayers;
        // The mode's lobby step: the host shares its set-up through the session data, which every
        // player that joins receives.
        const int prepare = 1;
        msn->msnNewMission(coop ? &prepare : nullptr);
        if (!_UpdateWithin(net, kNetworkWaitSeconds, [&] { return net->netGetPlayerCount() >= wanted; })) {
            char text[160];
            std::snprintf(text, sizeof text, "--host: %d of %d players joined within %d s", net->netGetPlayerCount(),
                          wanted, kNetworkWaitSeconds);
            return _Fail(net, text);
        }
        std::vector<NetPlayerEntry> players = _Players(net);
        std::printf("players: %s\n", _PlayerNames(players).c_str());
        msn->msnGetMission(&mission);
        if (coop) {
            _SeatCoopPlayers(mission, players, options.coopWings);
            msn->msnNewMission(nullptr);
        }
        net->netStartGame();
    } else {
        // A joining machine builds once the host has started: the host's decisions are then in
        // the session data.
        const int prepare = 1;
        if (coop) msn->msnNewMission(&prepare);
        // A host that has left starts nothing (the session may go on under another player, who
        // starts no game either): say so at once rather than at the end of the wait.
        bool hostLeft = false;
        const uint32_t joinedHost = net->netGetHostPlayerId();
        if (!_UpdateWithin(net, kNetworkWaitSeconds, [&] {
                hostLeft = net->netGetHostPlayerId() != joinedHost;
                return hostLeft || _SessionStarted(net);
            }))
            return _Fail(net, "--join: the host did not start the game in time");
        if (hostLeft) return _Fail(net, "--join: the host left the game before starting it");
        msn->msnNewMission(nullptr);
        // The dogfight mode flies a mission of this machine's own options when the host's set-up
        // never came: a game of two different missions, which nobody would notice.
        if (!coop && !_DogfightSetUpCame(net))
            return _Fail(net, "--join: the host's dogfight set-up did not come, so this machine would fly a "
                              "mission of its own options: not joined");
        std::printf("players: %s\n", _PlayerNames(_Players(net)).c_str());
        msn->msnGetMission(&mission);
    }
    if (!coop && !_ChooseDogfightAircraft(host, mission, options.aircraftType)) {
        net->netLeaveAll();
        return SIMHOST_EXIT_BAD_ARGUMENTS;
    }
    if (!mission || mission->aircraftMissions.count == 0) return _Fail(net, "the network game's mission has no flights");
    std::printf("game started: %s, %d flights\n", _Shown(mission->header.missionMap).c_str(),
                mission->aircraftMissions.count);
    std::fflush(stdout);
    net->netSetReady(1);
    // The host flies once every player has built the mission (a joining machine's build asks the
    // host about the aircraft files, which this wait answers), so the flights start together.
    if (options.Hosting() &&
        !_UpdateWithin(net, kNetworkWaitSeconds, [&] { return net->netAreAllReady() || net->netGetPlayerCount() < 2; }))
        return _Fail(net, "--host: the players were not ready in time");
    return SIMHOST_EXIT_NORMAL;
}

void LeaveNetworkGame(Host& host, const SimhostNetworkOptions& options) {
    if (!options.Asked()) return;
    if (NetworkInterface* net = _Net(host)) {
        // The game's host stays until every other machine has left (a few seconds at most): a
        // machine that fell behind would otherwise hear the host's score, its end and its leaving
        // in one pass, and its debriefing would list the host no more. That the others ended their
        // flights is not enough: a machine ends its flight on the host's first word, and may
        // have done so, and said so, before the host's score came.
        const uint32_t self = net->netGetLocalPlayerId();
        if (self != 0 && net->netGetHostPlayerId() == self)
            _UpdateWithin(net, kLastWordSeconds, [&] {
                for (const NetPlayerEntry& entry : _Players(net))
                    if (entry.playerId != self) return false;
                return true;
            });
        net->netLeaveAll();
    }
    std::printf("session left\n");
    std::fflush(stdout);
}

// -- replicas -----------------------------------------------------------------------------------

namespace {
std::vector<int> g_replicas;
int _KeepReplica(GameObjectInterface*, int id) {
    g_replicas.push_back(id);
    return 0;  // keep walking: every replica is wanted
}
}  // namespace

SimhostReplicaWatch::SimhostReplicaWatch(Host& host, bool endWithHost, bool scores, const std::string& say, int hostFrames)
    : m_host(host), m_endWithHost(endWithHost), m_scores(scores), m_say(say), m_hostFrames(hostFrames) {}

// A flight's load empties the chat log (after its aircraft already appear elsewhere), so a line
// said before every other machine flies would be lost there: it is said once each other player's
// data says he flies, which his mission sets at its first frame.
void SimhostReplicaWatch::_SayOnceAllFly() {
    NetworkInterface* net = _Net(m_host);
    if (m_say.empty() || !net) return;
    const std::vector<ListedScore> players = _ListedScores(net);
    const uint32_t self = net->netGetLocalPlayerId();
    for (const ListedScore& player : players)
        if (player.playerId != self && player.data.state != PLAYER_STATE_FLYING) return;
    net->netAddChatText(m_say.c_str(), -1, -1);
    m_say.clear();
}

bool SimhostReplicaWatch::_HostEndedGame() {
    NetworkInterface* net = _Net(m_host);
    if (!net) return false;
    uint32_t hostId = net->netGetHostPlayerId();
    if (hostId == 0) return true;  // the session has ended
    if (m_firstHost == 0) m_firstHost = hostId;
    if (hostId != m_firstHost && m_hostMoved.insert(hostId).second) {
        std::printf("the game's host is now %s at frame %d\n", _PlayerName(hostId).c_str(), m_frames);
        std::fflush(stdout);
    }
    if (hostId == net->netGetLocalPlayerId()) {
        // This machine hosts the game since its host left: it flies its own count from then on,
        // and no longer than there is anybody to play with.
        if (m_hostSince == 0) m_hostSince = m_frames;
        return (m_hostFrames > 0 && m_frames - m_hostSince >= m_hostFrames) || net->netGetPlayerCount() < 2;
    }
    for (const NetPlayerEntry& entry : _Players(net))
        if (entry.playerId == hostId) {
            // the host may still be loading its flight when this one starts
            if (entry.objectSync) m_hostFlying = true;
            return m_hostFlying && !entry.objectSync;
        }
    return true;
}

std::string SimhostReplicaWatch::_OwnerName(int objectId) {
    NetworkInterface* net = _Net(m_host);
    NetObjectRef ref{0, -1};
    if (!net || !net->netGetObjectOwner(objectId, &ref)) return "?";
    return _PlayerName(ref.ownerPlayerId);
}

std::string SimhostReplicaWatch::_PlayerName(uint32_t playerId) {
    NetworkInterface* net = _Net(m_host);
    if (!net) return "?";
    for (const NetPlayerEntry& entry : _Players(net))
        if (entry.playerId == playerId) return _Shown(entry.info.name);
    return "?";
}

// The gameplay levels this machine's flight flies with: in a network game the host's, which the
// flight took from the session when it loaded.
void SimhostReplicaWatch::_PrintGameplaySettings() {
    IniFileClass* options = nullptr;
    m_host.Options().optLendOptions(&options);
    std::string line = "gameplay settings:";
    for (int i = 0; i < kGameplaySettingCount; ++i)
        line += std::string(i ? ", " : " ") + kGameplaySettingKeys[i] + " " +
                std::to_string(options ? options->GetInt("GameplayOptions", kGameplaySettingKeys[i], 0) : 0);
    m_host.Options().optReturnOptions(&options);
    std::printf("%s\n", line.c_str());
}

void SimhostReplicaWatch::OnEndFrame() {
    ++m_frames;
    if (m_frames == 1) _PrintGameplaySettings();
    // What the screen showed this frame: chat, the players' losses, the respawn countdown. Lines
    // may hold other players' names and chat, printed so that none can reach the terminal.
    const std::vector<std::string>& shown = m_host.Messages().Shown();
    for (; m_messagesPrinted < shown.size(); ++m_messagesPrinted)
        std::printf("message at frame %d: %s\n", m_frames, _Shown(shown[m_messagesPrinted].c_str()).c_str());
    HostObjectManager& objects = m_host.Objects();
    ObjectSearchFilter filter{};
    filter.groupId = objects.objGetGroupId("AircraftGroup");
    filter.flagMask = objects.objGetObjectFlag("REMOTEOBJECT");
    filter.callback = _KeepReplica;
    g_replicas.clear();
    objects.objFindObject(-1, 1, &filter);
    // Swapped rather than copied: both lists keep their room from one frame to the next.
    m_replicas.swap(g_replicas);
    for (int id : m_replicas) {
        void* motion = nullptr;
        objects.objQueryObjectInterface(id, OBJIF_MOTION, &motion);
        if (!motion) continue;
        double position[3];
        static_cast<ObjectMotionInterface*>(motion)->GetPosition(position);
        auto [at, fresh] = m_seen.try_emplace(id);
        Seen& seen = at->second;
        if (fresh) {
            seen.owner = _OwnerName(id);
            seen.firstFrame = m_frames;
            std::printf("replica appeared at frame %d: %s's aircraft, x=%.1f y=%.1f altitude=%.1f m\n", m_frames,
                        seen.owner.c_str(), position[0], position[1], position[2]);
            std::fflush(stdout);
        }
        float velocity[3] = {0.0f, 0.0f, 0.0f};
        static_cast<ObjectMotionInterface*>(motion)->GetVelocity(velocity);
        if (!fresh && seen.lastFrame == m_frames - 1) {
            double step = std::sqrt((position[0] - seen.last[0]) * (position[0] - seen.last[0]) +
                                    (position[1] - seen.last[1]) * (position[1] - seen.last[1]) +
                                    (position[2] - seen.last[2]) * (position[2] - seen.last[2]));
            // a step its speed does not explain (by more than a wingspan) is a jump
            double flown = std::sqrt(static_cast<double>(seen.speed) * seen.speed) * m_host.Clock().clkGetFrameSeconds();
            if (step > flown + kJumpMetres) ++seen.jumps;
            ++seen.steps;
        }
        seen.speed = std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]);
        seen.lastFrame = m_frames;
        std::memcpy(seen.last, position, sizeof position);
    }
    _NoteFormations();
    _SayOnceAllFly();
    if (m_scores) _NoteScoresWithHost();
    if (m_endWithHost && !m_hostEnded && _HostEndedGame()) {
        m_hostEnded = true;
        NetworkInterface* net = _Net(m_host);
        if (net && net->netGetHostPlayerId() != 0 && net->netGetHostPlayerId() == net->netGetLocalPlayerId())
            std::printf("game ended by this machine as its host at frame %d\n", m_frames);
        else
            std::printf("game ended by its host at frame %d\n", m_frames);
        std::fflush(stdout);
        if (auto* flight = static_cast<FlightSessionInterface*>(m_host.Registry().Find("FLT"))) flight->fltSetExitCode(1);
    }
}

void SimhostReplicaWatch::_NoteScoresWithHost() {
    NetworkInterface* net = _Net(m_host);
    if (!net) return;
    const uint32_t hostId = net->netGetHostPlayerId();
    if (hostId == 0 || hostId == net->netGetLocalPlayerId()) return;
    std::vector<ListedScore> heard = _ListedScores(net);
    for (const ListedScore& player : heard)
        if (player.playerId == hostId) {
            m_lastWithHost.swap(heard);
            m_lastHostId = hostId;
            m_lastWithHostFrame = m_frames;
            return;
        }
}

void SimhostReplicaWatch::_NoteFormations() {
    auto* msn = static_cast<MissionControlInterface*>(m_host.Registry().Find("MSN"));
    MissionRecord* mission = nullptr;
    if (msn) msn->msnGetMission(&mission);
    if (!mission || !mission->result.statusEntries) return;
    HostObjectManager& objects = m_host.Objects();
    const uint32_t remoteFlag = static_cast<uint32_t>(objects.objGetObjectFlag("REMOTEOBJECT"));
    int index = 0;
    for (ListNode* node = mission->aircraftMissions.head; node; node = node->next, ++index) {
        const auto* flight = static_cast<const AircraftMission*>(node->item);
        if (flight->statusEntry < 0 || flight->statusEntry >= mission->result.statusCount) continue;
        void* found = nullptr;
        objects.objQueryObjectInterface(mission->result.statusEntries[flight->statusEntry].formationId, OBJIF_FORMATION,
                                        &found);
        if (!found) continue;
        if (m_formations.size() <= static_cast<size_t>(index)) m_formations.resize(index + 1);
        FullestFormation& fullest = m_formations[index];
        if (fullest.members.empty()) fullest.members = _Shown(flight->name) + "): none";
        int ids[32];
        const int count = std::min(static_cast<FormationObjectInterface*>(found)->GetMemberIds(ids), 32);
        // Counted first: the list is written only when the formation is fuller than ever, not
        // at every frame.
        int live = 0;
        for (int i = 0; i < count; ++i)
            if (ids[i] != -1 && objects.objGetObject(ids[i])) ++live;
        if (live <= fullest.count) continue;
        std::string members;
        int listed = 0;
        for (int i = 0; i < count; ++i) {
            GameObjectInterface* member = ids[i] == -1 ? nullptr : objects.objGetObject(ids[i]);
            if (!member) continue;
            // A replica's owner as it was when it appeared: the owner may have left by now.
            auto seen = m_seen.find(ids[i]);
            members += std::string(listed++ ? ", " : "") + (seen != m_seen.end() ? seen->second.owner : _OwnerName(ids[i])) + "'s";
            if (static_cast<uint32_t>(member->GetFlags()) & remoteFlag) members += " (replica)";
        }
        fullest.members = _Shown(flight->name) + "): " + members;
        fullest.count = live;
        fullest.frame = m_frames;
    }
}

void SimhostReplicaWatch::PrintLastFrames() {
    // The host's word that ends this machine's flight comes ahead of the end of its
    // synchronisation, which is what each frame's check looks for: a host slow to send the one
    // after the other ends the flight before the check has seen the game end. Heard out here, as
    // the scoreboard is (a few seconds at most): the host ends its synchronisation, or leaves.
    NetworkInterface* net = _Net(m_host);
    const uint32_t hostId = net ? net->netGetHostPlayerId() : 0;
    if (m_endWithHost && !m_hostEnded && hostId != 0 && hostId != net->netGetLocalPlayerId() &&
        _UpdateWithin(net, kLastWordSeconds, [&] {
            if (net->netGetHostPlayerId() != hostId) return true;
            for (const NetPlayerEntry& entry : _Players(net))
                if (entry.playerId == hostId) return !entry.objectSync;
            return true;
        })) {
        m_hostEnded = true;
        std::printf("game ended by its host at frame %d\n", m_frames);
    }
    for (size_t i = 0; i < m_formations.size(); ++i)
        std::printf("formation of flight %zu at its fullest, frame %d (%s\n", i + 1, m_formations[i].frame,
                    m_formations[i].members.c_str());
    if (m_seen.empty()) std::printf("replicas: none in %d frames\n", m_frames);
    for (const auto& [id, seen] : m_seen) {
        std::printf("replica last seen at frame %d: %s's aircraft, x=%.1f y=%.1f altitude=%.1f m\n", seen.lastFrame,
                    seen.owner.c_str(), seen.last[0], seen.last[1], seen.last[2]);
        // how smoothly it moved: a replica that jumps from fix to fix shows it here
        std::printf("replica jumps: %s's aircraft, %d in %d frames\n", seen.owner.c_str(), seen.jumps, seen.steps);
    }
    std::printf("flight ended at frame %d\n", m_frames);
    if (m_scores) _PrintScoreboard();
    std::fflush(stdout);
}

namespace {

// The host ends every flight first and sends its score after, then ends its object
// synchronisation: a machine whose flight its host ended may hear the score a moment after its
// own flight ended. As the debriefing screen would show it once it came, the list is read once
// the host's synchronisation is seen off (a few seconds at most); should the host leave first,
// the list is the last one heard with the host in it: noted at each frame's end, the last frame's
// (when the host's end was seen) has its score.
std::vector<ListedScore> _LastHeardScores(NetworkInterface* net) {
    std::vector<ListedScore> heard = _ListedScores(net);
    const uint32_t hostId = net->netGetHostPlayerId();
    if (hostId == 0 || hostId == net->netGetLocalPlayerId()) return heard;
    _UpdateWithin(net, kLastWordSeconds, [&] {
        if (net->netGetHostPlayerId() != hostId) return true;
        for (const NetPlayerEntry& entry : _Players(net))
            if (entry.playerId == hostId) {
                heard = _ListedScores(net);
                return !entry.objectSync;
            }
        return true;
    });
    return heard;
}

}  // namespace

// The network debriefing's player list: kills, losses and score of every player of the session
// as this machine last heard them.
void SimhostReplicaWatch::_PrintScoreboard() {
    NetworkInterface* net = _Net(m_host);
    if (!net) return;
    std::vector<ListedScore> scores = _LastHeardScores(net);
    // The host gone by now (or this machine made the host as it left) though it was there at the
    // flight's last frame: the list as heard then.
    const bool hostListed = std::any_of(scores.begin(), scores.end(),
                                        [&](const ListedScore& player) { return player.playerId == m_lastHostId; });
    if (m_lastHostId != 0 && !hostListed && m_frames - m_lastWithHostFrame <= 1) scores = m_lastWithHost;
    std::string line = "scoreboard:";
    for (size_t i = 0; i < scores.size(); ++i)
        line += std::string(i ? "; " : " ") + scores[i].name + " " + std::to_string(scores[i].data.kills) + " kills, " +
                std::to_string(scores[i].data.losses) + " losses, score " + std::to_string(scores[i].data.score);
    std::printf("%s\n", line.c_str());
}
