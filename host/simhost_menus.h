// simhost --menus START [--input FILE]: runs the game's menus of the start-up file START (under
// the data root) on the host's headless display, fed by an input script, and prints each menu
// background entered and each move of the demo menu code.
#pragma once
#include <functional>
#include <string>

#include "host/simhost_flight.h"
#include "host/simhost_mission.h"

class Host;

struct SimhostMenusOptions {
    bool run = false;
    std::string startupFile;
    std::string inputFile;  // the control-script format; its MOUSE, CLICK, KEY, TYPE and ENTER lines feed INP
    bool pictures = false;    // the display keeps pixels: a window shows them, F12 photographs them
    std::string screenShots;  // where F12 puts its pictures (MenuShot001.bmp, ...)
};

// 1 when argv[*index] was a menus argument (its value taken), 0 when not one, -1 on an error.
int ParseMenusArgument(int argc, const char* const* argv, int* index, SimhostMenusOptions& options, std::string& error);
// mnuRunMenus through MNU; its result is the exit code (1 also when MNU or the script is missing),
// but 0 after a quit the player chose. *quit, when given, tells whether the menus ended as a quit.
int RunMenus(Host& host, const SimhostMenusOptions& options, bool* quit = nullptr);
// The mission screens' menus with no flight after them: the terrain list is read, the mission is
// loaded or generated (--mission, --setup) for the screens to show, the menus run, and the list is
// freed again. The exit code.
int RunMenusOnMission(Host& host, const SimhostMenusOptions& options, const SimhostMissionOptions& mission);
// Menus started without --flight fly the flight their start-up file names ([Simhost]
// Flight=FOLDER,STARTUP), so a player who starts the menus alone reaches every mode: true when it
// names one (flight then set to run it).
bool TakeMenusFlight(const SimhostMenusOptions& options, SimhostFlightOptions& flight);
// The menu the menus come back to after a flight they started, for the mode: the start-up file's
// [Simhost] <mode>DebriefMenu (e.g. CampaignDebriefMenu). Empty when the file names none.
std::string MenuAfterFlight(const SimhostMenusOptions& options, const std::string& mode);
// The mode library a session runs on, and how it is changed: change(name) loads that mode in
// place of *mode (and the libraries after it again), true when it loaded; on false the mode
// before it is loaded again. Without change the session keeps its mode.
struct SimhostModeChange {
    std::string* mode = nullptr;
    std::function<bool(const std::string&)> change;
};
// Menus and flights in turn, as a player goes from the menus into a flight and back: the menus
// run from their start menu; when they end to go on (mnuRunMenus answered 0), fly() flies the
// mission the menus set up and the menus run again from the mode's menu after a flight (the
// start-up file's [Simhost] <mode>DebriefMenu; a mode without one ends the session after its
// flight); anything else ends the session. A menu that needs another mode ([Simhost] <menu>Mode, or the menu's code choosing one)
// ends the run instead: the mode is changed and the menus go on into that menu. One input script
// feeds every run. The terrain list is read for the whole session, so a campaign started in the
// menus finds its theater. A single mission given on the command line is set up by prepare() once
// the list is read, before the menus first run. The exit code: 0 after a quit the player chose in
// the menus, else the menus' result, the preparation's when it fails, or the first flight that did
// not return 0.
int RunMenusAndFlights(Host& host, const SimhostMenusOptions& options, const SimhostModeChange& modes,
                       const std::function<int()>& fly, const std::function<int()>& prepare = nullptr);
const char* MenusUsage();
