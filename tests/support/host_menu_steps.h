// The real menus run in a test's host as a player works them: steps at numbered displayed frames,
// the mouse moved and clicked through the host's input.
#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/host.h"
#include "host/plugins/menu_code_log.h"
#include "interfaces/mnu.h"
#include "interfaces/ter.h"
#include "platform/win32/paths.h"

// Whether each named library is built into the deliverables' folder.
inline bool HostLibrariesBuilt(std::initializer_list<const char*> libraries) {
    for (const char* library : libraries)
        if (!std::filesystem::exists(std::filesystem::path(ENGINE_LIB_DIR) / (std::string(library) + ".so"))) return false;
    return true;
}

// What the menu-code libraries report under "MCL", in order: each event with its value.
class MenuEventLog final : public MenuCodeLogInterface {
public:
    void Record(const char* event, int, int value) override { events.emplace_back(event, value); }
    bool Has(const std::string& event) const { return Value(event) != kNone; }
    // The value of the event's first report; -1 when it was not reported.
    int Value(const std::string& event) const {
        for (const auto& [name, value] : events)
            if (name == event) return value;
        return kNone;
    }
    std::vector<std::pair<std::string, int>> events;

private:
    static constexpr int kNone = -1;
};

// The terrain library loaded into the host with the list of the data's Terrain folder (the current
// folder's); null when the library gives no TER.
inline TerrainInterface* LoadHostTerrain(Host& host) {
    if (host.Modules().dllLoadModule("Earthworks") == 0) return nullptr;
    auto* terrain = static_cast<TerrainInterface*>(host.Registry().Find("TER"));
    if (!terrain) return nullptr;
    terrain->terSetDataPath((win32::CurrentFolderWindowsStyle() + "\\Terrain").c_str());
    terrain->terLoadTerrainList();
    return terrain;
}

// mnuRunMenus on the start-up file from startMenu; at each numbered displayed frame its step runs,
// and the run ends (MNU_MSG_EXIT 2) five frames after the last step. The run's result.
// With endAfterSteps false the menus end themselves; a guard above zero ends them once it has
// passed, so a fault shows as a failure, not a hang.
inline int RunMenusInSteps(Host& host, MenuManagerInterface* menus, const char* startupFile, const char* startMenu,
                           const std::map<int, std::function<void()>>& steps, bool endAfterSteps = true,
                           std::chrono::seconds guard = std::chrono::seconds(0)) {
    const int last = steps.empty() ? 0 : steps.rbegin()->first;
    int frame = 0;
    const auto until = std::chrono::steady_clock::now() + guard;
    HostDisplay& display = host.Display();
    display.onFrame = [&] {
        ++frame;
        auto step = steps.find(frame);
        if (step != steps.end()) step->second();
        if ((endAfterSteps && frame == last + 5) || (guard.count() > 0 && std::chrono::steady_clock::now() > until))
            menus->mnuPostMessage(MNU_MSG_EXIT, 2);
    };
    const int result = menus->mnuRunMenus("", startupFile, startMenu);
    display.onFrame = nullptr;
    return result;
}

// The menus find the item under the mouse in their next frame: a click belongs in a later step.
inline void MoveHostMouse(Host& host, int x, int y) {
    HostControls::Action move;
    move.kind = HostControls::MOUSE;
    move.x = x;
    move.y = y;
    HostControls::RunMouseAction(move, host.Input());
}

// The left button pressed and let go where the mouse stands.
inline void ClickHostMouse(Host& host) {
    HostControls::Action click;
    click.kind = HostControls::CLICK;
    HostControls::RunMouseAction(click, host.Input());
}
