#include "host/simhost_flight.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "host/components/speech.h"
#include "host/host.h"
#include "host/simhost_mission.h"
#include "host/simhost_network.h"
#include "host/simhost_startup.h"
#include "interfaces/flt.h"
#include "interfaces/ter.h"
#include "platform/win32/calendar.h"
#include "platform/win32/paths.h"

namespace {

// The flight reads its controls from its third frame on, so the control update that draws frame
// n is update n - 2.
constexpr int kFramesBeforeControls = 2;
// The calendar of a fixed-clock run, unless CALENDAR_TIME names another: the first second of 1970.
constexpr const char* kFixedCalendarSeconds = "0";
// The folder under the data root that holds one folder per terrain.
constexpr const char* kTerrainFolder = "Terrain";

bool _PositiveInteger(const char* text, int* out) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < 1 || value > 100000000) return false;
    *out = static_cast<int>(value);
    return true;
}

// A folder as the system would find it: Windows-style or not, in any letter case.
bool _IsResolvedFolder(const std::string& path) {
    std::error_code failure;
    return std::filesystem::is_directory(win32::ResolvePath(path.c_str()), failure);
}

bool _PositiveSeconds(const char* text, float* out) {
    char* end = nullptr;
    double value = std::strtod(text, &end);
    if (!*text || *end || !(value > 0.0) || value > 1.0e7) return false;
    *out = static_cast<float>(value);
    return true;
}

// Headless the radio is not heard: the messages the host's speech was given are shown instead.
void _PrintRadio(Host& host) {
    const std::vector<HostSpeech::Message>& messages = host.Speech().Messages();
    for (const HostSpeech::Message& message : messages)
        std::printf("radio at speech update %d, voice %d: %s\n", message.update, message.voice, message.said.c_str());
    if (!messages.empty()) std::printf("radio: %zu messages\n", messages.size());
    // And what the player read of them on the screen.
    for (const std::string& line : host.Messages().SubtitlesShown()) std::printf("radio subtitle: %s\n", line.c_str());
}

}  // namespace

const char* FlightUsage() {
    return "       [--flight FOLDER STARTUP [--frames N] [--seconds S] [--fixed-clock] [--controls FILE]\n"
           "        [--terrain NAME] [--screenshots FOLDER]]\n";
}

int ParseFlightArgument(int argc, const char* const* argv, int* index, SimhostFlightOptions& options,
                        std::string& error) {
    const char* option = argv[*index];
    auto value = [&](const char* name) -> const char* {
        if (*index + 1 >= argc) {
            error = std::string(name) + " needs a value";
            return nullptr;
        }
        return argv[++*index];
    };
    if (std::strcmp(option, "--flight") == 0) {
        if (*index + 2 >= argc) {
            error = "--flight needs a folder and a start-up file";
            return -1;
        }
        options.folder = argv[++*index];
        options.startupFile = argv[++*index];
        if (options.startupFile.empty()) {
            error = "--flight needs a start-up file";
            return -1;
        }
        options.run = true;
        return 1;
    }
    if (std::strcmp(option, "--frames") == 0) {
        const char* text = value(option);
        if (!text) return -1;
        if (!_PositiveInteger(text, &options.frames)) {
            error = std::string("--frames needs a whole number above 0, not ") + text;
            return -1;
        }
        return 1;
    }
    if (std::strcmp(option, "--seconds") == 0) {
        const char* text = value(option);
        if (!text) return -1;
        if (!_PositiveSeconds(text, &options.seconds)) {
            error = std::string("--seconds needs a number of seconds above 0, not ") + text;
            return -1;
        }
        return 1;
    }
    if (std::strcmp(option, "--fixed-clock") == 0) {
        options.fixedClock = true;
        return 1;
    }
    if (std::strcmp(option, "--screenshots") == 0) {
        const char* text = value(option);
        if (!text) return -1;
        if (!*text) {
            error = "--screenshots needs a folder";
            return -1;
        }
        // Relative to where simhost was started, not to the data root it enters.
        std::error_code failure;
        std::filesystem::path folder = std::filesystem::absolute(text, failure);
        options.screenShots = failure ? std::string(text) : folder.string();
        // The flight takes no picture into a folder it cannot enter, and says nothing: make it
        // here, or refuse the command line with the reason.
        std::filesystem::create_directories(options.screenShots, failure);
        if (failure || !std::filesystem::is_directory(options.screenShots)) {
            error = "--screenshots: the folder " + std::string(text) + " cannot be made" +
                    (failure ? ": " + failure.message() : std::string());
            return -1;
        }
        return 1;
    }
    if (std::strcmp(option, "--controls") == 0 || std::strcmp(option, "--terrain") == 0) {
        const char* text = value(option);
        if (!text) return -1;
        if (!*text) {
            error = std::string(option) + " needs a value";
            return -1;
        }
        if (std::strcmp(option, "--controls") == 0) options.controlsFile = text;
        else options.terrain = text;
        return 1;
    }
    return 0;
}

void ApplyFlightSettings(const SimhostFlightOptions& options, HostSettings& settings) {
    if (!options.fixedClock) return;
    settings.scriptedClock = true;
    // A fixed clock fixes the calendar too: a new mission or campaign seeds the shared generator
    // from the calendar's seconds, so the same run must read the same seconds. One the caller
    // pinned stays.
    const char* given = std::getenv(win32::kCalendarTimeVariable);
    if (win32::ParseCalendarSeconds(given) >= 0) return;
    if (given)
        std::fprintf(stderr, "simhost: %s=%s is no whole number of seconds; the fixed clock pins the calendar at %s\n",
                     win32::kCalendarTimeVariable, given, kFixedCalendarSeconds);
    setenv(win32::kCalendarTimeVariable, kFixedCalendarSeconds, 1);
}

int RunFlight(Host& host, const SimhostFlightOptions& options, const SimhostMissionOptions& mission,
              const SimhostNetworkOptions& network, const std::string& mode, bool verbose) {
    if (!options.run) return SIMHOST_EXIT_NORMAL;
    auto* flight = static_cast<FlightSessionInterface*>(host.Registry().Find("FLT"));
    if (!flight) {
        std::fprintf(stderr, "simhost: --flight needs the flight library, and FLT is not registered\n");
        return SIMHOST_EXIT_FAILED;
    }
    if (options.fixedClock) host.Clock().SetFixedStepSeconds(kFixedClockSeconds);

    if (!options.controlsFile.empty()) {
        std::string error;
        if (!host.Controls().LoadScript(options.controlsFile.c_str(), &error)) {
            std::fprintf(stderr, "simhost: %s\n", error.c_str());
            return SIMHOST_EXIT_BAD_ARGUMENTS;
        }
    }
    // A joining machine's count is the game's length only should it come to host the game.
    const bool joining = network.Asked() && !network.Hosting();
    if (options.frames > 0 && !joining) {
        int update = options.frames - kFramesBeforeControls;
        host.Controls().ExitAtUpdate(update < 1 ? 1 : update);
    }
    if (options.seconds > 0.0f) host.Controls().ExitAfterSeconds(options.seconds);

    if (!options.screenShots.empty()) flight->fltSetScreenShotFolder(options.screenShots.c_str());

    // The flight would go on in the data root and look for its files there.
    if (!options.folder.empty() && !_IsResolvedFolder(options.folder)) {
        std::fprintf(stderr, "simhost: --flight: the flight folder %s does not exist in the data folder\n",
                     options.folder.c_str());
        return SIMHOST_EXIT_BAD_ARGUMENTS;
    }
    // So is its start-up file: said with the folder it was looked for in, rather than found missing
    // by the flight library, whose reason shows only under --verbose.
    {
        const std::string file = options.folder.empty() ? options.startupFile : options.folder + "\\" + options.startupFile;
        std::error_code failure;
        if (!options.startupFile.empty() && !std::filesystem::is_regular_file(win32::ResolvePath(file.c_str()), failure)) {
            const std::string folder = options.folder.empty() ? std::string(".") : options.folder;
            std::fprintf(stderr, "simhost: --flight: no start-up file %s in the flight folder %s (%s)\n",
                         options.startupFile.c_str(), options.folder.empty() ? "of the data" : options.folder.c_str(),
                         std::filesystem::absolute(win32::ResolvePath(folder.c_str()), failure).string().c_str());
            return SIMHOST_EXIT_BAD_ARGUMENTS;
        }
    }

    auto* terrain = static_cast<TerrainInterface*>(host.Registry().Find("TER"));
    bool terrainListLoaded = false;
    if (!options.terrain.empty() && !terrain && verbose)
        std::fprintf(stderr, "simhost: --terrain: TER is not registered; the flight runs without a terrain\n");
    // Only a mission (or a game's) selects a terrain of its own: a flight of nothing else without
    // --terrain would fail to load, and the terrain library's reason shows only under --verbose.
    if (terrain && options.terrain.empty() && !mission.Asked() && !mission.preparedByMenus && !network.Asked()) {
        std::string folder = win32::CurrentFolderWindowsStyle() + "\\" + kTerrainFolder;
        std::fprintf(stderr, "simhost: no terrain selected: give --terrain NAME (a folder of %s)\n",
                     win32::ResolvePath(folder.c_str()).c_str());
        return SIMHOST_EXIT_BAD_ARGUMENTS;
    }
    // A mission of the menus found its terrain in the list the menus' session holds.
    if ((!options.terrain.empty() || mission.Asked() || network.Asked()) && terrain && !mission.preparedByMenus) {
        // The flight changes into its own folder: the terrain folder is given from the data root.
        std::string path = win32::CurrentFolderWindowsStyle() + "\\" + kTerrainFolder;
        terrain->terSetDataPath(path.c_str());
        terrain->terLoadTerrainList();
        terrainListLoaded = true;
        if (!options.terrain.empty() && !terrain->terSelectTerrain(options.terrain.c_str())) {
            std::fprintf(stderr, "simhost: --terrain: no terrain called %s in %s\n", options.terrain.c_str(),
                         win32::ResolvePath(path.c_str()).c_str());
            terrain->terFreeTerrainList();
            return SIMHOST_EXIT_BAD_ARGUMENTS;
        }
    }

    // A campaign flies its turns in a row: after each turn's save the next turn goes on from it, as
    // the load menu would go on, which shows that the save holds all the campaign is.
    SimhostMissionOptions turnMission = mission;
    int result = 0;
    for (int turn = 1;; ++turn) {
        int prepared = network.Asked() ? EnterNetworkGame(host, network, mode) : PrepareMission(host, turnMission);
        if (prepared != SIMHOST_EXIT_NORMAL) {
            if (terrainListLoaded) terrain->terFreeTerrainList();
            return prepared;
        }
        bool scripted = false;  // the turn's scripted result, once given to the player's flight
        std::optional<SimhostMissionWatch> watch;
        std::optional<SimhostReplicaWatch> replicas;
        if (mission.Asked() || mission.preparedByMenus || network.Asked()) {
            watch.emplace(host);
            watch->printEventLog = mission.eventLog;
        }
        if (network.Asked()) {
            // Both network modes' debriefings list every player with his kills, losses and score.
            replicas.emplace(host, joining, mode == "Netmelee" || mode == "Netsortie", network.say,
                             joining ? options.frames : 0);
            watch->afterFrame = [&replicas] { replicas->OnEndFrame(); };
        } else if (watch && !turnMission.turnResults.empty()) {
            watch->afterFrame = [&host, &turnMission, &scripted, turn] {
                if (!scripted) scripted = ScriptTurnResult(host, turnMission, turn);
            };
        }
        result = flight->fltRunFlight(options.folder.c_str(), options.startupFile.c_str());
        if (verbose)
            std::fprintf(stderr, "simhost: the flight ended (fltRunFlight returned %d) after %d control updates\n",
                         result, host.Controls().Updates());
        else if (result != 0)
            // An exit code alone does not tell a user what went wrong, or where to look.
            std::fprintf(stderr, "simhost: the flight could not be loaded or was quit (fltRunFlight returned %d); "
                         "--verbose tells why\n", result);
        _PrintRadio(host);
        if (watch) watch->PrintLastFrame();
        if (replicas) replicas->PrintLastFrames();
        watch.reset();
        replicas.reset();
        // A result that was asked for and never given would pass for the flight's own.
        if (!scripted && static_cast<size_t>(turn) <= turnMission.turnResults.size())
            std::fprintf(stderr, "simhost: --turn-result: the player's flight of turn %d never had its mission status; "
                         "the turn's result is the flight's own\n", turn);
        const bool goesOn = FinishMission(host, turnMission);
        if (result != 0 || network.Asked() || turn >= mission.Turns() || !goesOn) break;
        host.Speech().ForgetMessages();
        host.Messages().ForgetSubtitlesShown();
        turnMission = NextCampaignTurn(turnMission);
    }
    LeaveNetworkGame(host, network);
    if (terrainListLoaded) terrain->terFreeTerrainList();
    return result == 0 ? SIMHOST_EXIT_NORMAL : SIMHOST_EXIT_FAILED;
}
