// What simhost does before and after its run: reading its arguments and loading the deliverables
// in an order where each library comes after every library whose component it binds at start.
#pragma once
#include <string>
#include <vector>

#include "host/simhost_flight.h"
#include "host/simhost_menus.h"
#include "host/simhost_mission.h"
#include "host/simhost_network.h"

class Host;
class HostDesktopSound;
class HostDesktopWindow;

enum SimhostExitCode {
    SIMHOST_EXIT_NORMAL = 0,
    SIMHOST_EXIT_FAILED = 1,         // a module failed to load (later: the flight failed)
    SIMHOST_EXIT_BAD_ARGUMENTS = 2,
};

struct SimhostOptions {
    std::string dataRoot = "data";
    bool verbose = false;
    std::string mode;  // the one mode library to load, empty for none
    bool showUsage = false;
    // --window [WIDTHxHEIGHT] [--fullscreen]: a desktop window, keyboard, mouse, joystick and sound.
    bool window = false;
    int windowWidth = 640;
    int windowHeight = 480;
    bool fullScreen = false;
    SimhostFlightOptions flight;
    SimhostMenusOptions menus;
    SimhostMissionOptions mission;
    SimhostNetworkOptions network;
};

// glibc reads its allocator's settings (GLIBC_TUNABLES) once, when a process starts: so simhost
// starts itself again, once, with glibc.malloc.hugetlb=1 added to them. The heap then asks the
// kernel for 2 MB pages as it grows; a start-up touches about 60 MB of fresh heap (the GL
// driver's set-up and compiles, the terrain's tens of thousands of meshes), and in 4 KB pages
// each first touch is a page fault and each page a translation to look up. Returns when the
// setting is already there (the user's own value of it included), when the allocator is a
// sanitizer's, or when the program cannot be started again.
void RestartWithLargePageHeap(char** argv);

// Fills options from argv; false (and a message in error) on arguments simhost does not take.
bool ParseSimhostArguments(int argc, const char* const* argv, SimhostOptions& options, std::string& error);
const char* SimhostUsage();

// simhost --window: opens the window and the audio device and ties them to the host's APP, INP,
// CTL and SND. Each that cannot open is reported with --verbose and the host stays headless (or
// silent) for it.
void AttachDesktop(Host& host, const SimhostOptions& options, HostDesktopWindow& window, HostDesktopSound& sound);

// The libraries loaded by LoadDeliverables, in order, before and after the mode library.
extern const std::vector<const char*> kLibrariesBeforeMode;
extern const std::vector<const char*> kObjectTypeLibraries;
extern const std::vector<const char*> kLibrariesAfterMode;
extern const std::vector<const char*> kModeLibraries;

// Loads every built library in the start-up order. A library whose file is absent is skipped
// (reported with --verbose); one that is present and fails to load gives SIMHOST_EXIT_FAILED,
// and the order goes on so every failure is reported.
int LoadDeliverables(Host& host, const SimhostOptions& options);
// Between two runs of the menus: unloads the libraries loaded after the mode (newest first) and
// the mode library, loads the wanted mode and the libraries after it again. True, with mode set,
// when the wanted mode loaded; else the mode before it is loaded again (mode empty when that fails
// too) and the failure is said on standard error.
bool ChangeModeLibrary(Host& host, const SimhostOptions& options, std::string& mode, const std::string& wanted);
