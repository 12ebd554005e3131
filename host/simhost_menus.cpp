#include "host/simhost_menus.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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
        if (std::strcmp(event, "Update") == 0 || std::strcmp(event, "InputEvent") == 0) return;
        std::printf("menu code %d: %s %d\n", object, event, value);
    }
};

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

int RunMenus(Host& host, const SimhostMenusOptions& options) {
    // The control-script format: its MOUSE and CLICK lines are the menus'; the controls' lines
    // wait for a flight.
    std::vector<HostControls::Action> actions;
    std::string error;
    if (!options.inputFile.empty() && !HostControls::ReadScript(options.inputFile.c_str(), &actions, &error)) {
        std::fprintf(stderr, "simhost: %s\n", error.c_str());
        // as a flight's control script that cannot be read: the command line names a bad file
        return SIMHOST_EXIT_BAD_ARGUMENTS;
    }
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
    size_t next = 0;
    display.onBackground = [](const char* file) { std::printf("menu background: %s\n", file); };
    display.onFrame = [&]() {
        int update = display.Frames();
        for (; next < actions.size() && actions[next].update <= update; ++next) HostControls::RunMouseAction(actions[next], input);
        // A script that has run out ends the run rather than leaving it waiting forever.
        if (next >= actions.size() && update > (actions.empty() ? 0 : actions.back().update) + 1000)
            menus->mnuPostMessage(MNU_MSG_EXIT, 2);
    };
    int result = menus->mnuRunMenus("", options.startupFile.c_str(), "");
    display.onFrame = nullptr;
    display.onBackground = nullptr;
    host.Registry().ReleaseComponent("MNU", reinterpret_cast<void**>(&menus));
    host.Unregister("MCL");
    // Every menu is gone after the run, and with it every code library it loaded.
    for (const std::string& folder : host.Modules().Folders()) {
        std::string file = folder + "/DemoMenuCode.so";
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle) continue;
        dlclose(handle);
        std::printf("menu-code library still loaded: %s\n", file.c_str());
    }
    if (result == 1) {
        // The menus end 1 at once on a start-up file they cannot find, and say nothing of it.
        std::string startup = options.startupFile;
        size_t name = startup.find_last_of("\\/");
        if (startup.find('.', name == std::string::npos ? 0 : name) == std::string::npos) startup += ".ini";
        std::error_code failure;
        if (!std::filesystem::is_regular_file(win32::ResolvePath(startup.c_str()), failure))
            std::fprintf(stderr, "simhost: --menus: no start-up file %s (%s)\n", options.startupFile.c_str(),
                         win32::ResolvePath(startup.c_str()).c_str());
    }
    std::printf("menus ended: %d\n", result);
    return result;
}

int RunMenusOnMission(Host& host, const SimhostMenusOptions& options, const SimhostMissionOptions& mission) {
    if (!mission.Asked()) return RunMenus(host, options);
    // The mission's theater selects its terrain from the list, as before a flight.
    auto* terrain = static_cast<TerrainInterface*>(host.Registry().Find("TER"));
    if (terrain) {
        std::string path = win32::CurrentFolderWindowsStyle() + "\\Terrain";
        terrain->terSetDataPath(path.c_str());
        terrain->terLoadTerrainList();
    }
    int result = PrepareMission(host, mission);
    if (result == 0) result = RunMenus(host, options);
    if (terrain) terrain->terFreeTerrainList();
    return result;
}
