#include "tests/window/virtual_display.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Display numbers tried, away from the ones desktops use.
constexpr int kFirstDisplay = 170;
constexpr int kDisplaysTried = 40;
constexpr auto kStartTimeout = std::chrono::seconds(10);

struct VirtualDisplay {
    bool tried = false;
    bool running = false;
    pid_t server = -1;
    std::string reason;

    ~VirtualDisplay() {
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }
};

VirtualDisplay& _Display() {
    static VirtualDisplay display;
    return display;
}

bool _SocketExists(int number) {
    struct stat info;
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    return stat(socket.c_str(), &info) == 0;
}

// One attempt on the first free display number from first; false when Xvfb did not come up.
bool _StartOn(VirtualDisplay& display, int first, int* used) {
    int number = first;
    while (number < kFirstDisplay + kDisplaysTried && _SocketExists(number)) ++number;
    *used = number;
    std::string name = ":" + std::to_string(number);
    pid_t child = fork();
    if (child == 0) {
        execl("/usr/bin/Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child < 0) {
        display.reason = "Xvfb cannot be started";
        return false;
    }
    display.server = child;
    // The server is ready once its socket exists; waiting is bounded.
    auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!_SocketExists(number)) {
        if (waitpid(child, nullptr, WNOHANG) == child) {
            display.server = -1;
            display.reason = "Xvfb exited at start";
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
            display.server = -1;
            display.reason = "Xvfb did not open its display in time";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    setenv("DISPLAY", name.c_str(), 1);
    return true;
}

bool _Start(VirtualDisplay& display) {
    if (access("/usr/bin/Xvfb", X_OK) != 0) {
        display.reason = "Xvfb is not installed (package xvfb)";
        return false;
    }
    // Test programs running side by side may pick the same free number; the loser moves on.
    int first = kFirstDisplay + static_cast<int>(getpid() % 8);
    for (int attempt = 0; attempt < 4; ++attempt) {
        int used = first;
        if (_StartOn(display, first, &used)) return true;
        first = used + 1;
    }
    return false;
}

}  // namespace

bool StartVirtualDisplay(std::string* reason) {
    VirtualDisplay& display = _Display();
    if (!display.tried) {
        display.tried = true;
        display.running = _Start(display);
    }
    if (!display.running && reason) *reason = display.reason;
    return display.running;
}

// SDL and the D-Bus client it talks to keep allocations for the life of the process; the
// suppression file names them too, this keeps them named whatever environment runs the tests.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libSDL2\n"; }
