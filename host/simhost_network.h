// simhost's network game: what the multiplayer menus would do before a network mode's flight
// (host a game session or join one, name the player, wait for the players, share the mission and
// start), and the lines that show the other machines' aircraft as their replicas appear and move.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "interfaces/netmode_records.h"

class Host;

struct SimhostNetworkOptions {
    std::string hostName;     // --host: the game session this machine hosts
    std::string joinAddress;  // --join: the host to join: a numeric address or a host name
    int joinPort = 0;         // --join ADDRESS:PORT, else --port; 0: the discovery range
    int port = 0;             // --port: the discovery port a host answers on; 0: the range
    std::string playerName;   // --player: the local player's name; empty for the default
    int players = 0;          // --players: the host starts once this many are in; 0: the default
    std::string aircraftType; // --aircraft: the type flown in a dogfight; empty: the list's first
    // --password-file: the file whose first line is the game's password (a host asks it of every
    // player that joins, a joining machine gives it); empty: none. The password itself is read
    // only while the session is hosted or joined, and never printed.
    std::string passwordFile;
    std::string say;          // --say: a chat line this player sends everybody once all fly
    // --bind: where the network layer's sockets listen (a numeric address, or a network interface
    // by name); empty: the options' [MultiplayerOptions] BindAddress, else loopback (or, joining
    // a host elsewhere, the address this machine reaches it from)
    std::string bindAddress;
    // --coop-seats wings: the co-operative host seats the players in the first flight's places in
    // turn (lead, wingmen), then the next flight's; else each player leads a flight of his own.
    bool coopWings = false;
    bool Asked() const { return !hostName.empty() || !joinAddress.empty(); }
    bool Hosting() const { return !hostName.empty(); }
};

// Players a hosted game waits for unless --players says otherwise, and the most it can hold.
constexpr int kDefaultNetworkPlayers = 2;
constexpr int kMostNetworkPlayers = 16;
// The longest simhost waits for a host to answer, for the players to join or for the start.
constexpr int kNetworkWaitSeconds = 120;

// Takes the network option at argv[*index] and its value: 1 when taken, 0 when argv[*index] is
// not a network option, -1 with error set when its value is wrong.
int ParseNetworkArgument(int argc, const char* const* argv, int* index, SimhostNetworkOptions& options,
                         std::string& error);
// The checks across options once all are read: a network game needs a network mode and a flight,
// and is neither a mission file nor a set-up; its length in seconds (timed: --seconds) is the
// host's to give (a joining machine's --frames count only should it come to host the game). False
// with error set.
bool CheckNetworkOptions(const SimhostNetworkOptions& options, const std::string& mode, bool flight,
                         bool mission, bool timed, std::string& error);
// The usage lines of the network options.
const char* NetworkUsage();
// The discovery ports the network layer takes when it loads ("first-last"), from --port; empty to
// leave the layer's own.
std::string NetworkDiscoveryPorts(const SimhostNetworkOptions& options);
// The numeric address the network layer and the game-server reporting bind to, from --bind or
// the options' [MultiplayerOptions] BindAddress (a numeric IPv4 address or an interface's name);
// "" for the layers' own default (loopback). A joining machine given neither, whose host is not
// on loopback, takes the address it reaches the host from. False with error set when the address
// names nothing on this machine.
bool NetworkBindAddress(Host& host, const SimhostNetworkOptions& options, std::string* address, std::string& error);

// Hosts or joins the game session, builds the mode's mission with the peers and starts it, as the
// menus would before the flight; prints what it did. The simhost exit code (0 when there was
// nothing to do).
int EnterNetworkGame(Host& host, const SimhostNetworkOptions& options, const std::string& mode);
// After the flight: leaves the session, so the peers see this machine go at once; the game's host
// first waits (a few seconds at most) for the others to end their flights.
void LeaveNetworkGame(Host& host, const SimhostNetworkOptions& options);

// Each player's name and the mode's fields of his data blob, as the debriefing's player list
// reads them.
struct SimhostListedScore {
    std::string name;
    uint32_t playerId = 0;
    NetmodePlayerData data{};
};

// Watches the replicas of a network flight: each other machine's aircraft when it first appears
// here and where it was at the first and the last frame it existed. On a joining machine it also
// ends the flight once the game's host has ended its own (its object synchronisation went off) or
// the session has ended: the host's flight is the game, so no machine leaves it before the host
// and takes its aircraft out of the others' worlds early. When the host leaves, the game goes on
// under the player that joined first, who from then on ends it at its own count of frames (or when
// nobody else is left).
class SimhostReplicaWatch {
public:
    // scores: the mode keeps each player's kills, losses and score (both network modes do), printed at the end.
    // say: a chat line to send once every other player flies ("" none).
    // hostFrames: on a joining machine, the frames it flies on as the game's host should its host
    // leave (--frames); 0: as the game's host it flies until it is left alone in the game.
    SimhostReplicaWatch(Host& host, bool endWithHost, bool scores, const std::string& say, int hostFrames = 0);
    // At the end of each frame of the flight (after the mission's own watch).
    void OnEndFrame();
    // After the flight: each replica's last position and the frame the flight ended at.
    void PrintLastFrames();

private:
    struct Seen {
        std::string owner;
        int firstFrame = 0;
        int lastFrame = 0;
        double last[3] = {0.0, 0.0, 0.0};
        float speed = 0.0f;  // metres a second at the frame before
        int steps = 0;       // frames in a row it was seen in
        int jumps = 0;       // of those, the steps its speed did not explain
    };
    std::string _OwnerName(int objectId);
    std::string _PlayerName(uint32_t playerId);
    void _PrintGameplaySettings();
    void _PrintScoreboard();
    void _NoteScoresWithHost();
    void _SayOnceAllFly();
    bool _HostEndedGame();
    // Each flight's formation when it held the most members so far: whose aircraft they are.
    void _NoteFormations();

    Host& m_host;
    bool m_endWithHost = false;
    bool m_scores = false;
    std::string m_say;  // still to be said
    bool m_hostFlying = false;  // the host's object synchronisation was seen on
    bool m_hostEnded = false;
    int m_hostFrames = 0;
    int m_hostSince = 0;  // the frame this machine became the game's host at; 0 not
    uint32_t m_firstHost = 0;  // the host the game started under
    std::set<uint32_t> m_hostMoved;  // the hosts it went on under since
    int m_frames = 0;
    size_t m_messagesPrinted = 0;  // of the lines the host's MSG has shown
    std::map<int, Seen> m_seen;  // by local object id
    std::vector<int> m_replicas;  // this frame's
    struct FullestFormation {
        std::string members;  // "OWNER's, OWNER's (replica), ..."
        int count = 0;
        int frame = 0;
    };
    std::vector<FullestFormation> m_formations;  // by flight index
    // The player list as last heard, at a frame's end, with the game's host in it: what a joined
    // machine's debriefing shows should the host have left by the time it is read.
    std::vector<SimhostListedScore> m_lastWithHost;
    uint32_t m_lastHostId = 0;
    int m_lastWithHostFrame = 0;
};
