// simhost's mission: what the single-mission menus would do before a flight (load a mission file
// or generate one from a set-up file through the mode's MSN), and the lines that show the flight
// it became: each flight created and the player's aircraft at the first and last frame.
#pragma once
#include <array>
#include <functional>
#include <set>
#include <map>
#include <string>
#include <vector>

#include "interfaces/mission_records.h"

class Host;
struct WorldBlastRecord;

struct SimhostMissionOptions {
    std::string missionFile;  // --mission: a mission of the missions folder, by plain name
    std::string setupFile;    // --setup: a set-up file, relative to the data root
    // --campaign NAME --service NATION --unit NAME: a new campaign of the campaigns folder, whose
    // first mission is flown and whose turn is run after the flight.
    std::string campaign;
    std::string service;
    std::string unit;
    // --load-campaign NAME: a campaign saved in the pilot folder (pilots\NAME.SAV), whose next
    // mission is flown and whose turn is run after the flight, saved again under that name.
    std::string campaignSave;
    // --turns N: the campaign's turns flown in a row, the campaign saved after each and loaded
    // again from that save before the next (0: not given, one turn).
    int turns = 0;
    // --turn-result won|lost[,...]: how the mission of each turn ends (1 won, 2 lost: the status
    // the player's flight's mission takes, as a mission script sets it); turns past the list end
    // as their flights decide.
    std::vector<int> turnResults;
    int Turns() const { return turns > 0 ? turns : 1; }
    // --mode Quickfray with a flight and neither a mission nor a network game: the mode builds its
    // own instant-action mission from the player's options, as its menu starts it.
    bool instantAction = false;
    // --event-log: after the flight, every entry of the mission's event log and each group's
    // status, one line each, as the debriefing's event and statistics pages read them.
    bool eventLog = false;
    bool Asked() const {
        return !missionFile.empty() || !setupFile.empty() || !campaign.empty() || !campaignSave.empty() || instantAction;
    }
    // Not an option: the menus set the mission up (a campaign started or loaded in them), and the
    // terrain list is held for the whole session by the caller.
    bool preparedByMenus = false;
    bool Campaign() const { return !campaign.empty() || !campaignSave.empty(); }
};

// The file with the extension added when its last element names none (the system's own default
// for the kind of file).
std::string WithDefaultExtension(std::string file, const char* extension);
// True when the file (an operating-system path relative to the current folder, the data root)
// lies under the data root: an absolute path, or one that climbs out with .. or through a link,
// is not. The files simhost is started with are files of the data.
bool UnderDataRoot(const std::string& file);

// Takes the mission option at argv[*index] and its value: 1 when taken, 0 when argv[*index] is not
// a mission option, -1 with error set when its value is wrong.
int ParseMissionArgument(int argc, const char* const* argv, int* index, SimhostMissionOptions& options,
                         std::string& error);
// The checks across options once all are read: a mission needs a mode whose mission control takes
// it, and a flight to fly it or menus to show it (flight is true for either). False with error set.
bool CheckMissionOptions(const SimhostMissionOptions& options, const std::string& mode, bool flight,
                         std::string& error);
// The usage lines of the mission options.
const char* MissionUsage();

// The set-up file (README "Single missions"): "Key=Value" lines. Every key is checked; the first
// fault gives false with error naming the file (as shown) and the line. keyLines, when given,
// receives the line of each key read (by its name in capitals), and shownName the file as named
// in messages.
bool ParseSolosortieSetup(const std::string& text, const std::string& shownName, SolosortieSetup* setup,
                          std::string& error, std::map<std::string, int>* keyLines = nullptr);
bool ReadSolosortieSetup(const std::string& file, SolosortieSetup* setup, std::string& error,
                         std::map<std::string, int>* keyLines = nullptr, std::string* shownName = nullptr);

// The mission-type names a set-up file and the printed lines use, in MissionType order.
extern const std::array<const char*, 17> kMissionTypeNames;

// Watches one flight of a mission: the flights created (printed once the first frame has run), the
// player's aircraft position at the first and the last frame, and after the flight the result
// with what the player's weapons did (the debriefing's counts).
class SimhostMissionWatch {
public:
    explicit SimhostMissionWatch(Host& host);
    ~SimhostMissionWatch();
    // At the end of each frame of the flight.
    void OnEndFrame();
    // After the flight: the player's position at its last frame, the mission's result, the
    // player's releases, hits and kills, and the fire from the ground.
    void PrintLastFrame();
    // Called at the end of each frame after this watch's own lines.
    std::function<void()> afterFrame;
    // PrintLastFrame prints the event log and the groups' status too (--event-log).
    bool printEventLog = false;

private:
    void _PrintFlights();
    void _PrintResult();
    // The player's fate as the result and the log tell it, and the view shown after the loss.
    void _PrintPlayersFate(const MissionRecord& mission, const MissionResult& result);
    void _PrintEventLog();
    void _PrintGroundFire(const MissionRecord& mission, const MissionResult& result);
    void _NoteUnits();
    void _PrintUnits();
    void _NoteAirCombat();
    std::string _ObjectName(int id);
    void _NoteDetections();
    void _NoteDeck();
    void _NoteAirBurst(const WorldBlastRecord& blast);
    void _NoteTargetFires();
    void _NoteFlightReach();
    const Waypoint* _RunInToObjective(const AircraftMission& flight, const MissionResult& result);
    void _PrintFlightSummaries(const MissionRecord& mission, const MissionResult& result);
    void _PrintCredit(const MissionRecord& mission, const MissionResult& result);
    bool _PlayerPosition(double out[3]);

    // Air bursts name their round type past every weapon type index.
    static constexpr int kAirBurstWeaponBase = 65535;
    static constexpr double kFlakNearMetres = 2000.0;

    Host& m_host;
    int m_frames = 0;
    bool m_havePosition = false;
    int m_lastFrame = 0;
    double m_lastPosition[3] = {0.0, 0.0, 0.0};
    double m_lowest = 0.0, m_highest = 0.0;  // the player's altitude over the frames he flew
    int m_playerId = -1;
    // The frame the player's aircraft was lost on (-1 while it flies), and the view the flight
    // showed at the first frame after it and at the last frame.
    int m_lostFrame = -1;
    int m_viewAfterLoss = -1;
    int m_viewAtEnd = -1;
    std::string m_deathView;  // Wingframe.ini's DeathView, and its index in the flight's views
    int m_deathViewIndex = -1;
    std::string m_dataFolder;
    // The ground units and ships as the last frame left them: the first m_unitCount entries.
    struct UnitAtEnd {
        const char* className;
        int id;
        std::string name;
        double position[3];
        float forward[3], velocity[3];
    };
    std::vector<UnitAtEnd> m_units;
    size_t m_unitCount = 0;
    // Lists of ids each frame's notes fill, kept for reuse.
    std::vector<int> m_unitIds, m_aircraftIds;
    // The air combat as it went: each aircraft's first radar lock on each contact, and the first
    // decoy each aircraft dropped on a missile's warning, in the order they came.
    std::vector<std::string> m_airCombatLines;
    std::set<std::pair<int, int>> m_locks;
    std::set<int> m_decoysSeen, m_warned;
    // Each guided missile with a target, from the first frame it flew: who launched it at whom,
    // how far it was from its target then, and the closest it came.
    struct MissileTrack {
        std::string launcher, target;
        int targetId;
        double first, closest;
    };
    std::vector<std::pair<int, MissileTrack>> m_missiles;
    std::map<int, int> m_detectedAt;       // each aircraft the other side's sensors found: the frame they did
    // What happened on the carriers' decks, in order: a catapult launching an aircraft, a hook
    // catching a wire. Ids and frames; named when printed.
    struct DeckEvent {
        int frame, aircraft, ship, number;
        bool launch;
    };
    std::vector<DeckEvent> m_deckEvents;
    std::map<int, std::pair<int, int>> m_deckHolds;  // aircraft id: the catapult and wire it held last frame
    // Where each placed target stood when the flight began (a destroyed target no longer says), the
    // destroyed targets found in the log so far, the effects already looked at, and each effect
    // that started where a destroyed target stood, in the order they came.
    std::map<int, std::array<double, 3>> m_targetPlacements;
    bool m_targetsPlaced = false;
    int m_eventsRead = 0;
    std::vector<int> m_destroyedTargets;
    std::set<int> m_effectsSeen;
    std::vector<std::string> m_fireLines;
    // How near each flight came to what it was sent against, by aircraft-mission index: the
    // closest any of its aircraft came to its objective waypoint (on the map) and to an aircraft
    // of the other side (in the air), with the mission seconds of each; -1 when never measured.
    struct FlightReach {
        double objective = -1.0, objectiveAt = 0.0;
        double opponent = -1.0, opponentAt = 0.0;
    };
    std::vector<FlightReach> m_reach;
    int m_flakAtPlayersFlight = 0;         // air bursts that went off nearest the player's flight
    double m_flakClosest = -1.0;           // metres from an air burst to the player's flight, -1 none yet
};

// The mode that builds its own mission when nothing else is asked (instantAction).
extern const char* const kInstantActionMode;

// Loads (--mission) or generates (--setup, or the instant-action mode's own) the mission through
// MSN before the flight, and prints what it holds; the mission's theater selects the terrain. A
// mission the menus prepared is only checked for a flight and printed. The simhost exit code (0
// when there was nothing to do).
int PrepareMission(Host& host, const SimhostMissionOptions& options);
// After the flight of a campaign's mission: the campaign evaluates it and runs its turn, and the
// turn's result, the campaign's front line after it and the losses the evaluation gave each unit
// are printed. True when the campaign goes on and its save of the turn was written.
bool FinishMission(Host& host, const SimhostMissionOptions& options);
// The options that fly the campaign's next turn from the save its last turn wrote.
SimhostMissionOptions NextCampaignTurn(const SimhostMissionOptions& options);
// During the flight of turn (from 1): once the player's flight has its status, the scripted
// result of the turn (--turn-result) becomes its mission status through MSN, as a mission
// script's SetMissionStatus does. True once set, or when the turn has nothing scripted.
bool ScriptTurnResult(Host& host, const SimhostMissionOptions& options, int turn);
