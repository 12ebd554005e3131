// simhost's flight: the options that run one (--flight FOLDER STARTUP and what bounds it) and
// the run itself through FLT, once every library is loaded.
#pragma once
#include <string>

class Host;
struct HostSettings;
struct SimhostMissionOptions;
struct SimhostNetworkOptions;

struct SimhostFlightOptions {
    bool run = false;
    std::string folder;       // entered by the flight, relative to the data root
    std::string startupFile;  // relative to the flight folder
    int frames = 0;           // > 0: EXIT_FLIGHT is pressed so that the flight draws this many frames
    float seconds = 0.0f;     // > 0: EXIT_FLIGHT is pressed once this much frame time has passed
    bool fixedClock = false;  // every frame lasts the fixed step, and the calendar stands still
    std::string controlsFile; // a control script (host/components/controls.h)
    std::string terrain;      // selected before the flight
    std::string screenShots;  // the folder screenshots go to (absolute once parsed)
};

// --fixed-clock: every frame lasts exactly this long.
constexpr double kFixedClockSeconds = 1.0 / 60.0;

// Takes the flight option at argv[*index] and its values (moving *index past them): 1 when taken,
// 0 when argv[*index] is not a flight option, -1 with error set when its values are wrong.
int ParseFlightArgument(int argc, const char* const* argv, int* index, SimhostFlightOptions& options,
                        std::string& error);
// The host settings a flight needs before the host is made.
void ApplyFlightSettings(const SimhostFlightOptions& options, HostSettings& settings);
// Runs the flight when one was asked for: loads the control script, bounds the run, reads the
// terrain list (for --terrain, which it selects, and for a mission, whose theater selects one),
// loads or generates the mission (or enters the network game, which builds it with the peers), and
// calls fltRunFlight while watching the mission's flights and the other machines' replicas.
// The simhost exit code (0 also when no flight was asked for).
int RunFlight(Host& host, const SimhostFlightOptions& options, const SimhostMissionOptions& mission,
              const SimhostNetworkOptions& network, const std::string& mode, bool verbose);
// The usage lines of the flight options.
const char* FlightUsage();
