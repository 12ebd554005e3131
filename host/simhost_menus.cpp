#include "host/simhost_menus.h"

#include <dlfcn.h>
#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/components/key_value_file.h"
#include "host/host.h"
#include "host/plugins/menu_code_log.h"
#include "host/plugins/menu_session.h"
#include "host/simhost_startup.h"
#include "interfaces/menu_items.h"
#include "interfaces/mnu.h"
#include "interfaces/ter.h"
#include "platform/win32/paths.h"

namespace {

class PrintingMenuCodeLog final : public MenuCodeLogInterface {
public:
    void Record(const char* event, int object, int value) override {
        // "@EXIT 2" is the menus' quit (mnuRunMenus then answers 1); "@EXIT 1" ends them to go on.
        if (std::strcmp(event, "Exit") == 0 && value == 2) quit = true;
        // A menu's code reports its first update once the menu is up.
        if (std::strcmp(event, "Update") == 0) ++menusUp;
        if (std::strcmp(event, "Update") == 0 || std::strcmp(event, "InputEvent") == 0) return;
        std::printf("menu code %d: %s %d\n", object, event, value);
        // Read as it happens by whoever watches the session (another machine's player, a test).
        std::fflush(stdout);
    }
    bool quit = false;  // the player quit the menus through an item of theirs
    int menusUp = 0;
};

bool _IsModeLibrary(const std::string& name) {
    for (const char* mode : kModeLibraries)
        if (KeyValueFile::EqualNoCase(name, mode)) return true;
    return false;
}

// Where the menus go on after a change of mode: the menu the player was entering (reached from
// the start menu) and, when the menu's code asked for the mode, the item it was clicked on.
struct MenuResume {
    std::string menu;
    int item = 0;
};

// The session's side of SES: a mode asked for while the menus run is noted, and the run ends;
// the session changes the mode between two runs. Without a session that can change modes (a run
// of the menus alone), nothing is ever asked for.
class MenuSession final : public MenuSessionInterface {
public:
    MenuSession(const std::string& startupFile, const std::string* loadedMode)
        : m_startupFile(startupFile), m_loadedMode(loadedMode) {}

    bool NeedsMode(const char* menu) override {
        if (!m_loadedMode || !menu) return false;
        for (const KeyValueFile::Entry& entry : KeyValueFile::ReadSectionEntries(m_startupFile.c_str(), "Simhost"))
            if (KeyValueFile::EqualNoCase(entry.key, (std::string(menu) + "Mode").c_str()))
                return _Ask(entry.value, menu, 0);
        return false;
    }
    bool ChooseMode(const char* mode, const char* menu, int item) override {
        if (!m_loadedMode || !mode || !menu || !*menu) return false;
        return _Ask(mode, menu, item);
    }

    bool pending = false;
    std::string mode;    // the mode asked for
    MenuResume resume;   // where the menus go on once it is loaded

private:
    bool _Ask(const std::string& wanted, const char* menu, int item) {
        // Only a mode library's name is ever loaded, whatever a file or the options say.
        if (!_IsModeLibrary(wanted) || KeyValueFile::EqualNoCase(*m_loadedMode, wanted.c_str())) return false;
        pending = true;
        mode = wanted;
        resume.menu = menu;
        resume.item = item;
        std::printf("mode needed: %s for %s\n", wanted.c_str(), menu);
        return true;
    }

    std::string m_startupFile;
    const std::string* m_loadedMode;
};

// What one run of the menus does besides running them: the session it offers the menus' code,
// where it goes on after a change of mode, and the mode library that failed to load, which the
// start menu names.
struct MenuRunSession {
    MenuSession* session = nullptr;
    MenuResume resume;
    std::string failedMode;
};

// The menu-code libraries of the host that a run loads and must have let go of at its end.
const char* const kMenuCodeLibraries[] = {"DemoMenuCode", "NewCampaignMenuCode", "LoadCampaignMenuCode",
                                          "CampaignBaseMenuCode", "CampaignEndMenuCode", "OptionsMenuCode",
                                          "PilotMenuCode", "SortieMenuCode", "NetworkMenuCode",
                                          "LobbyMenuCode", "MissionMenuCode"};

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
// frame is the run's one picture, composed again each frame: a new one each frame cost the pages
// of a whole screen mapped, faulted in and unmapped again.
void _ShowFrame(Host& host, const SimhostMenusOptions& options, bool* shotWanted, DisplayPixels& frame) {
    ApplicationWindow* window = host.Application().Window();
    if (!window && !*shotWanted) return;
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
constexpr int kQuitKey = 0x10;        // Q, with Ctrl
// A menu message of 1000 + n: the host's menu code goes into item n's menu (the demo menu code)
// or clicks item n (the player menus' code).
constexpr int kMenuCodeGotoBase = 1000;

// The item of the current menu that leads to the menu named; 0 when none does.
int _ItemLeadingTo(MenuManagerInterface* menus, const std::string& menu) {
    for (int item = 1; item <= 255; ++item) {
        void* part = nullptr;
        if (!menus->mnuQueryItemInterface(item, MENUIF_DESTINATION_MENU, &part) || !part) continue;
        const char* destination = static_cast<DestinationMenuInterface*>(part)->GetDestinationMenu();
        if (destination && KeyValueFile::EqualNoCase(destination, menu.c_str())) return item;
    }
    return 0;
}

// The start menu's notice (the start-up file's [Simhost] ModeNotice names its item) says which
// mode library could not be loaded.
void _ShowFailedMode(MenuManagerInterface* menus, const SimhostMenusOptions& options, const std::string& mode) {
    std::string startup = _StartupFile(options), notice, startMenu;
    for (const KeyValueFile::Entry& entry : KeyValueFile::ReadSectionEntries(startup.c_str(), "Simhost"))
        if (KeyValueFile::EqualNoCase(entry.key, "ModeNotice")) notice = entry.value;
    for (const KeyValueFile::Entry& entry : KeyValueFile::ReadSectionEntries(startup.c_str(), "Panelworks"))
        if (KeyValueFile::EqualNoCase(entry.key, "StartMenu")) startMenu = entry.value;
    int number = 0;
    for (const KeyValueFile::Entry& entry : KeyValueFile::ReadSectionEntries(startup.c_str(), startMenu.c_str()))
        if (entry.key.size() == 11 && entry.key.compare(0, 8, "MenuItem") == 0 &&
            KeyValueFile::EqualNoCase(entry.value, notice.c_str()))
            number = std::atoi(entry.key.c_str() + 8);
    void* part = nullptr;
    if (notice.empty() || number < 1 || !menus->mnuQueryItemInterface(number, MENUIF_TEXT, &part) || !part) return;
    const char* text = menus->mnuRequestText("MENU_MODE_NOT_LOADED");
    std::string shown = std::string(text ? text : "Not loaded:") + " " + mode;
    static_cast<StaticTextInterface*>(part)->SetText(shown.c_str());
    static_cast<StaticTextInterface*>(part)->SetActive(true);
}

// The refresh rate D3D8_DISPLAY_HZ gives a headless display (1 to 1000); 0 when none (the
// Direct3D layer says so when the value is no rate).
int _DisplayHertz() {
    const char* text = std::getenv("D3D8_DISPLAY_HZ");
    if (!text || !*text) return 0;
    char* end = nullptr;
    long hertz = std::strtol(text, &end, 10);
    return *end == '\0' && hertz >= 1 && hertz <= 1000 ? static_cast<int>(hertz) : 0;
}

// One run of the menus from startMenu (empty: the start-up file's StartMenu); *quit tells whether
// they ended as a quit (mnuRunMenus answered 1). A quit the player chose is a normal end: exit 0.
// In a session, the menus go on where a change of mode interrupted them: from the start menu into
// the menu the player was entering, and a click on the item the change interrupted.
int _RunMenus(Host& host, const SimhostMenusOptions& options, const char* startMenu, MenuScript& script, bool* quit,
              MenuRunSession* run = nullptr) {
    MenuManagerInterface* menus = nullptr;
    host.Registry().AcquireComponent("MNU", reinterpret_cast<void**>(&menus));
    if (!menus) {
        std::fprintf(stderr, "simhost: no MNU registered; is Panelworks built?\n");
        return 1;
    }
    PrintingMenuCodeLog log;
    host.Register("MCL", static_cast<MenuCodeLogInterface*>(&log));
    MenuSession alone(_StartupFile(options), nullptr);
    MenuSession* session = run && run->session ? run->session : &alone;
    session->pending = false;
    host.Register("SES", static_cast<MenuSessionInterface*>(session));
    // 0: waiting for the start menu; 1: waiting for the resumed menu; 2: nothing more to do.
    int resumeStep = run && (!run->resume.menu.empty() || !run->failedMode.empty()) ? 0 : 2;
    HostDisplay& display = host.Display();
    HostInput& input = host.Input();
    display.onBackground = [](const char* file) { std::printf("menu background: %s\n", file); };
    bool shotWanted = false, quitKey = false;
    DisplayPixels shown;
    if (options.pictures) display.EnablePixels();
    input.onEvent = [&](const InputEventRecord& event) {
        if (event.kind != INPUT_EVENT_KEY || !(event.flags & INPUT_STATE_MASK)) return;
        if (event.keyCode == kScreenShotKey && options.pictures) shotWanted = true;
        // Ctrl+Q quits in the menus as it does in flight, whatever menu or field has the keys.
        if (event.keyCode == kQuitKey && (event.flags & INPUT_MODIFIER_CONTROL) && !quitKey) {
            quitKey = true;
            menus->mnuPostMessage(MNU_MSG_EXIT, 2);
        }
    };
    // In a window the menus wait for the screen's next sixtieth of a second rather than spinning
    // a whole core; headless runs (scripts, tests) and runs on the fixed clock go as fast as they
    // can, unless D3D8_DISPLAY_HZ gives them a display's refresh to wait for, as it does the
    // flights: a network game's menus then keep real time with the other machines.
    const bool player = host.Application().Window() != nullptr;
    const int displayHertz = _DisplayHertz();
    const bool paced = (player && !host.Settings().scriptedClock) || displayHertz > 0;
    const auto framePeriod = std::chrono::microseconds(displayHertz > 0 ? 1000000 / displayHertz : 16667);
    auto nextFrame = std::chrono::steady_clock::now();
    bool scriptRanOut = false;
    display.onFrame = [&]() {
        if (paced) {
            nextFrame += framePeriod;
            auto now = std::chrono::steady_clock::now();
            if (nextFrame > now)
                std::this_thread::sleep_until(nextFrame);
            else
                nextFrame = now;
        }
        if (resumeStep == 0 && log.menusUp >= 1) {
            if (!run->failedMode.empty()) _ShowFailedMode(menus, options, run->failedMode);
            int item = run->resume.menu.empty() ? 0 : _ItemLeadingTo(menus, run->resume.menu);
            // The start menu's code enters the item's menu as a click on it would.
            if (item > 0) menus->mnuPostMessage(MNU_MSG_TO_MENU_CODE, kMenuCodeGotoBase + item);
            resumeStep = item > 0 && run->resume.item > 0 ? 1 : 2;
        } else if (resumeStep == 1 && log.menusUp >= 2) {
            menus->mnuPostMessage(MNU_MSG_TO_MENU_CODE, kMenuCodeGotoBase + run->resume.item);
            resumeStep = 2;
        }
        int update = display.Frames();
        const std::vector<HostControls::Action>& actions = script.actions;
        for (; script.next < actions.size() && actions[script.next].update <= update; ++script.next)
            HostControls::RunMenuAction(actions[script.next], input);
        if (options.pictures) _ShowFrame(host, options, &shotWanted, shown);
        // A script that has run out ends the run rather than leaving it waiting forever. A window
        // without a script has a player at it, who ends the menus himself however long he stays.
        constexpr int kFramesAfterScript = 1000;
        if ((!player || !actions.empty()) && script.next >= actions.size() &&
            update > (actions.empty() ? 0 : actions.back().update) + kFramesAfterScript) {
            // Said once: a run that ends here did not end where its script led (a click that missed).
            if (!scriptRanOut)
                std::printf("simhost: the menus' input ran out %d frames after its last line\n", kFramesAfterScript);
            scriptRanOut = true;
            menus->mnuPostMessage(MNU_MSG_EXIT, 2);
        }
    };
    int result = menus->mnuRunMenus("", options.startupFile.c_str(), startMenu);
    display.onFrame = nullptr;
    display.onBackground = nullptr;
    input.onEvent = nullptr;
    if (ApplicationWindow* window = host.Application().Window()) window->ShowPicture(nullptr, 0, 0);
    host.Registry().ReleaseComponent("MNU", reinterpret_cast<void**>(&menus));
    host.Unregister("SES");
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
    // A quit the player chose, by the menus' own Quit or by Ctrl+Q, is a normal end.
    return result == 1 && (log.quit || quitKey) ? 0 : result;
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

bool TakeMenusFlight(const SimhostMenusOptions& options, SimhostFlightOptions& flight) {
    for (const KeyValueFile::Entry& entry : KeyValueFile::ReadSectionEntries(_StartupFile(options).c_str(), "Simhost")) {
        if (!KeyValueFile::EqualNoCase(entry.key, "Flight")) continue;
        size_t comma = entry.value.find(',');
        if (comma == std::string::npos) return false;
        std::string folder = KeyValueFile::Trim(entry.value.substr(0, comma));
        std::string startup = KeyValueFile::Trim(entry.value.substr(comma + 1));
        if (folder.empty() || startup.empty()) return false;
        flight.run = true;
        flight.folder = folder;
        flight.startupFile = startup;
        return true;
    }
    return false;
}

std::string MenuAfterFlight(const SimhostMenusOptions& options, const std::string& mode) {
    if (mode.empty()) return "";
    for (const KeyValueFile::Entry& entry : KeyValueFile::ReadSectionEntries(_StartupFile(options).c_str(), "Simhost"))
        if (KeyValueFile::EqualNoCase(entry.key, (mode + "DebriefMenu").c_str())) return entry.value;
    return "";
}

int RunMenusAndFlights(Host& host, const SimhostMenusOptions& options, const SimhostModeChange& modes,
                       const std::function<int()>& fly, const std::function<int()>& prepare) {
    MenuScript script;
    if (!script.Read(options.inputFile)) return SIMHOST_EXIT_BAD_ARGUMENTS;
    TerrainInterface* terrain = _LoadTerrainList(host);
    std::string startMenu;
    MenuSession session(_StartupFile(options), modes.change ? modes.mode : nullptr);
    MenuRunSession run;
    run.session = &session;
    int result = prepare ? prepare() : 0;
    while (result == 0) {
        bool quit = false;
        result = _RunMenus(host, options, startMenu.c_str(), script, &quit, &run);
        if (result != 0 || quit) break;
        run.resume = MenuResume();
        run.failedMode.clear();
        startMenu.clear();
        if (session.pending) {
            // Between two runs of the menus nothing holds the mode: it is changed, and the menus
            // go on where the player was (or, when it failed, at the start menu, which says so).
            if (modes.change(session.mode))
                run.resume = session.resume;
            else
                run.failedMode = session.mode;
            continue;
        }
        result = fly();
        if (result != 0) break;
        // Back at the mode's own menu after its flight; a flight of no mode's (or of a mode the
        // start-up file names no menu for) ends the session, as menus that only lead to one do.
        startMenu = MenuAfterFlight(options, *modes.mode);
        if (startMenu.empty()) break;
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
