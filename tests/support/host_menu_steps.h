// The real menus run in a test's host as a player works them: steps at numbered displayed frames,
// the mouse moved and clicked through the host's input.
#pragma once
#include <functional>
#include <map>

#include "host/host.h"
#include "interfaces/mnu.h"

// mnuRunMenus on the start-up file from startMenu; at each numbered displayed frame its step runs,
// and the run ends (MNU_MSG_EXIT 2) five frames after the last step. The run's result.
inline int RunMenusInSteps(Host& host, MenuManagerInterface* menus, const char* startupFile, const char* startMenu,
                           const std::map<int, std::function<void()>>& steps) {
    const int last = steps.empty() ? 0 : steps.rbegin()->first;
    int frame = 0;
    HostDisplay& display = host.Display();
    display.onFrame = [&] {
        ++frame;
        auto step = steps.find(frame);
        if (step != steps.end()) step->second();
        if (frame == last + 5) menus->mnuPostMessage(MNU_MSG_EXIT, 2);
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
