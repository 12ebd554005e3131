// simhost: the stand-in host application. Changes to the data root, offers the host components,
// loads the built deliverables in start-up order, and unloads them newest first.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "host/desktop/desktop_sound.h"
#include "host/desktop/desktop_window.h"
#include "host/host.h"
#include "host/simhost_startup.h"
#include "platform/win32/paths.h"

namespace {

// A data name (Windows-style, relative to the data root) as an operating-system path.
std::string _SystemPath(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

// The start-up files simhost is given are files of the data, as a set-up file is: one outside
// the data root is refused with the reason (exit 2) before anything is read.
bool _StartupFilesUnderDataRoot(const SimhostOptions& options) {
    auto refuse = [](const char* option, const std::string& name, const char* example) {
        std::error_code failure;
        std::fprintf(stderr,
                     "simhost: %s: %s is not under the data root %s (or is a link that leads out of it); give a file "
                     "of the data, e.g. %s\n",
                     option,
                     name.c_str(), std::filesystem::current_path(failure).string().c_str(), example);
        return false;
    };
    const std::string menus = WithDefaultExtension(options.menus.startupFile, ".ini");
    if (options.menus.run && !UnderDataRoot(_SystemPath(menus))) return refuse("--menus", menus, "Menus\\Startup");
    if (options.flight.run) {
        const std::string folder = _SystemPath(options.flight.folder);
        const std::string file = _SystemPath(options.flight.startupFile);
        if ((!folder.empty() && !UnderDataRoot(folder)) || !UnderDataRoot(folder.empty() ? file : folder + "/" + file))
            return refuse("--flight", options.flight.folder + " " + options.flight.startupFile, "Flight Flight.ini");
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    RestartWithLargePageHeap(argv);
    SimhostOptions options;
    std::string error;
    // Started with nothing to do, a newcomer would learn nothing from a silent exit.
    if (argc <= 1) {
        std::fputs(SimhostUsage(), stderr);
        return SIMHOST_EXIT_BAD_ARGUMENTS;
    }
    if (!ParseSimhostArguments(argc, argv, options, error)) {
        // The one line that says what is wrong stays in view: the usage would scroll it away.
        std::fprintf(stderr, "simhost: %s\nsimhost --help lists every option\n", error.c_str());
        return SIMHOST_EXIT_BAD_ARGUMENTS;
    }
    if (options.showUsage) {
        std::fputs(SimhostUsage(), stdout);
        return SIMHOST_EXIT_NORMAL;
    }
    std::error_code failure;
    const std::string startFolder = std::filesystem::current_path(failure).string();
    if (!win32::ChangeFolder(options.dataRoot.c_str())) {
        std::fprintf(stderr, "simhost: cannot enter the data folder %s\n", options.dataRoot.c_str());
        return SIMHOST_EXIT_BAD_ARGUMENTS;
    }
    if (!_StartupFilesUnderDataRoot(options)) return SIMHOST_EXIT_BAD_ARGUMENTS;
    // The menus alone, as a player starts them: they fly the flight their start-up file names.
    if (options.menus.run && !options.flight.run && options.mode.empty() && !options.mission.Asked() &&
        !options.network.Asked() && TakeMenusFlight(options.menus, options.flight) &&
        options.flight.screenShots.empty())
        options.flight.screenShots = startFolder;
    if (!_StartupFilesUnderDataRoot(options)) return SIMHOST_EXIT_BAD_ARGUMENTS;

    // The Direct3D layer picks its backend when the renderer creates its Direct3D object.
    if (options.noDrawing) setenv("D3D8_BACKEND", "discard", 1);

    HostSettings settings;
    settings.deliverableFolders = {ENGINE_LIB_DIR};
    settings.verbose = options.verbose;
    // Without a mode library nothing offers MSN, and a flight of no mission needs none. AVN comes
    // only when an aircraft asks for its library: libraries that look for it sooner go without.
    settings.unneededCodes.push_back("AVN");
    if (options.mode.empty()) settings.unneededCodes.push_back("MSN");
    ApplyFlightSettings(options.flight, settings);
    // The desktop outlives the host, so nothing the libraries do while unloading meets a closed
    // window or device.
    HostDesktopWindow window(options.verbose);
    HostDesktopSound sound(options.verbose);
    // Destroyed right after the host: the window, left behind, must not reach into the host's
    // APP to detach from it.
    struct WindowOutlivesHost {
        HostDesktopWindow& window;
        ~WindowOutlivesHost() { window.HostEnded(); }
    } windowOutlivesHost{window};
    Host host(settings);
    if (options.window) AttachDesktop(host, options, window, sound);
    // The network layer takes its discovery ports and its address from the environment when it
    // loads; the game-server reporting answers on the same address.
    if (std::string ports = NetworkDiscoveryPorts(options.network); !ports.empty())
        setenv("DPLAY8_DISCOVERY_PORTS", ports.c_str(), 1);
    std::string bindAddress;
    if (!NetworkBindAddress(host, options.network, &bindAddress, error)) {
        std::fprintf(stderr, "simhost: %s\n", error.c_str());
        return SIMHOST_EXIT_BAD_ARGUMENTS;
    }
    if (!bindAddress.empty()) {
        setenv("DPLAY8_BIND_ADDRESS", bindAddress.c_str(), 1);
        setenv("REPORTING_BIND_ADDRESS", bindAddress.c_str(), 1);
    }
    int result = LoadDeliverables(host, options);
    // Menus with a flight are a session: menus and flights take turns, and the mode library a
    // menu needs is loaded as the player goes to it. A single mission named on the command line is
    // set up first; the menus then show it, fly it and debrief it in turn. Options that set a
    // flight up on their own (a network game, a campaign) fly it once after the menus.
    const bool singleMission = !options.mission.missionFile.empty() || !options.mission.setupFile.empty();
    if (options.menus.run && options.flight.run && !options.network.Asked() &&
        (!options.mission.Asked() || singleMission || options.mission.instantAction)) {
        if (result != SIMHOST_EXIT_NORMAL) return result;
        std::string mode = options.mode;
        SimhostModeChange modes;
        modes.mode = &mode;
        modes.change = [&](const std::string& wanted) { return ChangeModeLibrary(host, options, mode, wanted); };
        std::function<int()> prepare;
        if (singleMission) prepare = [&] { return PrepareMission(host, options.mission); };
        return RunMenusAndFlights(
            host, options.menus, modes,
            [&] {
                SimhostMissionOptions fromMenus;
                // The mission the command line named is the one of the mode it named.
                if (mode == options.mode) fromMenus = options.mission;
                // Without a mode there is no mission control to set a mission up.
                fromMenus.preparedByMenus = !mode.empty();
                // Instant action from the menus: its menu stores the player's choice in the
                // options, and the mode builds a new mission from them before each flight (the
                // debriefing can fly again).
                if (mode == kInstantActionMode) {
                    SimhostMissionOptions instantAction;
                    instantAction.instantAction = true;
                    int built = PrepareMission(host, instantAction);
                    if (built != SIMHOST_EXIT_NORMAL) return built;
                }
                return RunFlight(host, options.flight, fromMenus, options.network, mode, options.verbose);
            },
            prepare);
    }
    // Without a flight, the mission asked for is the one the menus' screens show.
    const bool menusOnMission = options.menus.run && !options.flight.run;
    bool menusQuit = false;  // a quit in the menus flies nothing after them
    if (result == SIMHOST_EXIT_NORMAL && options.menus.run)
        result = menusOnMission ? RunMenusOnMission(host, options.menus, options.mission)
                                : RunMenus(host, options.menus, &menusQuit);
    if (result == SIMHOST_EXIT_NORMAL && !menusOnMission && !menusQuit)
        result = RunFlight(host, options.flight, options.mission, options.network, options.mode, options.verbose);
    return result;
}

// In sanitized builds: SDL and the D-Bus client it talks to keep allocations for the life of the
// process, which are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libSDL2\n"; }
