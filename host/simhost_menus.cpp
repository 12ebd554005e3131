#include "host/simhost_menus.h"

#include <dlfcn.h>
#include <chrono>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/components/key_value_file.h"
#include "host/host.h"
#include "host/plugins/menu_code_log.h"
#include "host/simhost_startup.h"
#include "interfaces/mnu.h"
#include "interfaces/ter.h"
#include "platform/win32/paths.h"

namespace {

class PrintingMenuCodeLog final : public MenuCodeLogInterface {
public:
    void Record(const char* event, int object, int value) override {
        // "@EXIT 2" is the menus' quit (mnuRunMenus then answers 1); "@EXIT 1" ends them to go on.
        if (std::strcmp(event, "Exit") == 0 && value == 2) quit = true;
        if (std::strcmp(event, "Update") == 0 || std::strcmp(event, "InputEvent") == 0) return;
        std::printf("menu code %d: %s %d\n", object, event, value);
    }
    bool quit = false;  // the player quit the menus through an item of theirs
};

// The menu-code libraries of the host that a run loads and must have let go of at its end.
const char* const kMenuCodeLibraries[] = {"DemoMenuCode", "NewCampaignMenuCode", "LoadCampaignMenuCode",
                                          "CampaignBaseMenuCode", "CampaignEndMenuCode", "OptionsMenuCode",
                                          "PilotMenuCode", "SortieMenuCode", "NetworkMenuCode",
                                          "LobbyMenuCode"};

// The start-up file as the menus read it: with the default extension INI when it names none.
std::string _StartupFile(const SimhostMenusOptions& options) { return WithDefaultExtension(options.startupFile, ".INI"); }

// The input script of a session: read once, its actions carried out as the menus' frames come,
// over every run of the menus.
struct MenuScript {
    std::vector<HostControls::Action> actions;
    size_t next = 0;

    bool Read(const std::string& file) {
        // The control-script format: its MOUSE and CLICK lines are the menus'; the controls'
        // lines wait for a flight.
        std::string error;
        if (!file.empty() && !HostControls::ReadScript(file.c_str(), &actions, &error)) {
            std::fprintf(stderr, "simhost: %s\n", error.c_str());
            return false;
        }
        return true;
    }
};

// The next free picture name of the folder: MenuShot001.bmp, MenuShot002.bmp, ... (empty when
// all 999 are taken).
std::string _NextScreenShot(const std::string& folder) {
    for (int number = 1; number <= 999; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "MenuShot%03d.bmp", number);
        std::filesystem::path path = std::filesystem::path(folder) / name;
        std::error_code failure;
        if (!std::filesystem::exists(path, failure) && !failure) return path.string();
    }
    return "";
}

// What the screen shows after this frame: into the window, and into a picture when F12 asked.
void _ShowFrame(Host& host, const SimhostMenusOptions& options, bool* shotWanted) {
    ApplicationWindow* window = host.Application().Window();
    if (!window && !*shotWanted) return;
    DisplayPixels frame;
    if (!host.Display().Compose(&frame)) return;
    if (window) window->ShowPicture(frame.argb.data(), frame.width, frame.height);
    if (!*shotWanted) return;
    *shotWanted = false;
    std::string path = _NextScreenShot(options.screenShots);
    if (!path.empty() && WriteBitmapPixels(path, frame))
        std::printf("menu screenshot: %s\n", path.c_str());
    else
        std::fprintf(stderr, "simhost: the menu screenshot could not be written into %s\n", options.screenShots.c_str());
}

// The menus' screenshot key, as the flights' map binds it.
constexpr int kScreenShotKey = 0x58;  // F12

// One run of the menus from startMenu (empty: the start-up file's StartMenu); *quit tells whether
// they ended as a quit (mnuRunMenus answered 1). A quit the player chose is a normal end: exit 0.
int _RunMenus(Host& host, const SimhostMenusOptions& options, const char* startMenu, MenuScript& script, bool* quit) {
    MenuManagerInterface* menus = nullptr;
    host.Registry().AcquireComponent("MNU", reinterpret_cast<void**>(&menus));
    if (!menus) {
        std::fprintf(stderr, "simhost: no MNU registered; is Panelworks built?\n");
        return 1;
    }
    PrintingMenuCodeLog log;
    host.Register("MCL", static_cast<MenuCodeLogInterface*>(&log));
    HostDisplay& display = host.Display();
    HostInput& input = host.Input();
    display.onBackground = [](const char* file) { std::printf("menu background: %s\n", file); };
    bool shotWanted = false;
    if (options.pictures) {
        display.EnablePixels();
        input.onEvent = [&shotWanted](const InputEventRecord& event) {
            if (event.kind == INPUT_EVENT_KEY && event.keyCode == kScreenShotKey && (event.flags & INPUT_STATE_MASK))
                shotWanted = true;
        };
    }
    // In a window the menus wait for the screen's next sixtieth of a second rather than spinning
    // a whole core; headless runs (scripts, tests) and runs on the fixed clock go as fast as they
    // can.
    const bool player = host.Application().Window() != nullptr;
    const bool paced = player && !host.Settings().scriptedClock;
    auto nextFrame = std::chrono::steady_clock::now();
    display.onFrame = [&]() {
        if (paced) {
            nextFrame += std::chrono::microseconds(16667);
            auto now = std::chrono::steady_clock::now();
            if (nextFrame > now)
                std::this_thread::sleep_until(nextFrame);
            else
                nextFrame = now;
        }
        int update = display.Frames();
        const std::vector<HostControls::Action>& actions = script.actions;
        for (; script.next < actions.size() && actions[script.next].update <= update; ++script.next)
            HostControls::RunMenuAction(actions[script.next], input);
        if (options.pictures) _ShowFrame(host, options, &shotWanted);
        // A script that has run out ends the run rather than leaving it waiting forever. A window
        // without a script has a player at it, who ends the menus himself however long he stays.
        if ((!player || !actions.empty()) && script.next >= actions.size() &&
            update > (actions.empty() ? 0 : actions.back().update) + 1000)
            menus->mnuPostMessage(MNU_MSG_EXIT, 2);
    };
    int result = menus->mnuRunMenus("", options.startupFile.c_str(), startMenu);
    display.onFrame = nullptr;
    display.onBackground = nullptr;
    input.onEvent = nullptr;
    if (ApplicationWindow* window = host.Application().Window()) window->ShowPicture(nullptr, 0, 0);
    host.Registry().ReleaseComponent("MNU", reinterpret_cast<void**>(&menus));
    host.Unregister("MCL");
    // Every menu is gone after the run, and with it every code library it loaded.
    for (const std::string& folder : host.Modules().Folders())
        for (const char* library : kMenuCodeLibraries) {
            std::string file = folder + "/" + library + ".so";
            void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
            if (!handle) continue;
            dlclose(handle);
            std::printf("menu-code library still loaded: %s\n", file.c_str());
        }
    if (result == 1) {
        // The menus end 1 at once on a start-up file they cannot find, and say nothing of it.
        std::string startup = _StartupFile(options);
        std::error_code failure;
        if (!std::filesystem::is_regular_file(win32::ResolvePath(startup.c_str()), failure))
            std::fprintf(stderr, "simhost: --menus: no start-up file %s (%s)\n", options.startupFile.c_str(),
                         win32::ResolvePath(startup.c_str()).c_str());
    }
    std::printf("menus ended: %d\n", result);
    std::fflush(stdout);
    *quit = result == 1;
    return result == 1 && log.quit ? 0 : result;
}

// The terrain list, read from the data root's terrain folder while menus show or start missions:
// a mission's theater selects its terrain from it.
TerrainInterface* _LoadTerrainList(Host& host) {
    auto* terrain = static_cast<TerrainInterface*>(host.Registry().Find("TER"));
    if (!terrain) return nullptr;
    std::string path = win32::CurrentFolderWindowsStyle() + "\\Terrain";
    terrain->terSetDataPath(path.c_str());
    terrain->terLoadTerrainList();
    return terrain;
}

}  // namespace

const char* MenusUsage() { return "       [--menus START [--input FILE]]\n"; }

int ParseMenusArgument(int argc, const char* const* argv, int* index, SimhostMenusOptions& options, std::string& error) {
    const char* option = argv[*index];
    if (std::strcmp(option, "--menus") != 0 && std::strcmp(option, "--input") != 0) return 0;
    if (*index + 1 >= argc) {
        error = std::string(option) + " needs a value";
        return -1;
    }
    const char* value = argv[++*index];
    if (std::strcmp(option, "--menus") == 0) {
        options.run = true;
        options.startupFile = value;
    } else {
        options.inputFile = value;
    }
    return 1;
}

int RunMenus(Host& host, const SimhostMenusOptions& options, bool* quit) {
    MenuScript script;
    if (!script.Read(options.inputFile)) return SIMHOST_EXIT_BAD_ARGUMENTS;
    bool ended = false;
    int result = _RunMenus(host, options, "", script, &ended);
    if (quit) *quit = ended;
    return result;
}

std::string MenuAfterFlight(const SimhostMenusOptions& options, const std::string& mode) {
    if (mode.empty()) return "";
    for (const KeyValueFile::Entry& entry : KeyValueFile::ReadSectionEntries(_StartupFile(options).c_str(), "Simhost"))
        if (KeyValueFile::EqualNoCase(entry.key, (mode + "DebriefMenu").c_str())) return entry.value;
    return "";
}

int RunMenusAndFlights(Host& host, const SimhostMenusOptions& options, const std::string& afterFlightMenu,
                       const std::function<int()>& fly, const std::function<int()>& prepare) {
    MenuScript script;
    if (!script.Read(options.inputFile)) return SIMHOST_EXIT_BAD_ARGUMENTS;
    TerrainInterface* terrain = _LoadTerrainList(host);
    std::string startMenu;
    int result = prepare ? prepare() : 0;
    while (result == 0) {
        bool quit = false;
        result = _RunMenus(host, options, startMenu.c_str(), script, &quit);
        if (result != 0 || quit) break;
        result = fly();
        if (result != 0) break;
        startMenu = afterFlightMenu;
    }
    if (terrain) terrain->terFreeTerrainList();
    return result;
}

int RunMenusOnMission(Host& host, const SimhostMenusOptions& options, const SimhostMissionOptions& mission) {
    if (!mission.Asked()) return RunMenus(host, options);
    // The mission's theater selects its terrain from the list, as before a flight.
    TerrainInterface* terrain = _LoadTerrainList(host);
    int result = PrepareMission(host, mission);
    if (result == 0) result = RunMenus(host, options);
    if (terrain) terrain->terFreeTerrainList();
    return result;
}
