#include "tests/window/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

namespace {

// Display numbers tried, away from the ones desktops use.
constexpr int kFirstDisplay = 170;
constexpr int kDisplaysTried = 40;
constexpr auto kStartTimeout = std::chrono::seconds(60);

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

enum class Outcome { kRunning, kNumberTaken, kFailed };

// Xvfb on one display number. It writes the number down the pipe once it accepts connections and
// exits without a word when another server holds the number, so a program that loses a race for
// a number moves on instead of taking the winner's socket (which vanishes when the winner's
// program ends) for its own.
Outcome _StartOn(VirtualDisplay& display, int number) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        display.reason = "no pipe for Xvfb";
        return Outcome::kFailed;
    }
    // Everything the child needs is made before fork: a test program may have threads.
    const std::string name = ":" + std::to_string(number);
    const std::string readyFd = std::to_string(ready[1]);
    pid_t child = fork();
    if (child == 0) {
        fcntl(ready[1], F_SETFD, 0);  // the write end survives exec
        // -noreset: by default the server resets when its last client leaves, and a client that
        // connects during the reset is refused. A test that closes its window (SDL's video quit
        // drops the connection) and the next one that opens one at once met that reset: on a
        // loaded machine the second found no display and SDL fell back on its offscreen driver.
        execl("/usr/bin/Xvfb", "Xvfb", name.c_str(), "-displayfd", readyFd.c_str(), "-screen", "0", "1024x768x24",
              "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    if (child < 0) {
        close(ready[0]);
        display.reason = "Xvfb cannot be started";
        return Outcome::kFailed;
    }
    // Waiting is bounded, and generous: a loaded machine may start the server slowly.
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    std::string written;
    bool closed = false;
    while (written.find('\n') == std::string::npos && !closed) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd wait{ready[0], POLLIN, 0};
        int polled = poll(&wait, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) break;
        char bytes[16];
        ssize_t got = read(ready[0], bytes, sizeof bytes);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) closed = true;
        else written.append(bytes, static_cast<size_t>(got));
    }
    close(ready[0]);
    if (written.find('\n') != std::string::npos && std::atoi(written.c_str()) == number) {
        display.server = child;
        setenv("DISPLAY", name.c_str(), 1);
        return Outcome::kRunning;
    }
    if (!closed) kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    if (closed && WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        display.reason = "Xvfb cannot be run";
        return Outcome::kFailed;
    }
    if (closed) {
        display.reason = "Xvfb exited at start on " + name;
        return Outcome::kNumberTaken;
    }
    display.reason = "Xvfb did not open its display in time";
    return Outcome::kFailed;
}

bool _Start(VirtualDisplay& display) {
    if (access("/usr/bin/Xvfb", X_OK) != 0) {
        display.reason = "Xvfb is not installed (package xvfb)";
        return false;
    }
    // Test programs running side by side start at different numbers where they can; one that
    // finds its number taken tries the next.
    const int first = kFirstDisplay + static_cast<int>(getpid() % 8);
    for (int number = first; number < kFirstDisplay + kDisplaysTried; ++number) {
        if (_SocketExists(number)) continue;
        switch (_StartOn(display, number)) {
            case Outcome::kRunning: return true;
            case Outcome::kFailed: return false;
            case Outcome::kNumberTaken: break;
        }
    }
    display.reason = "no free display number from :" + std::to_string(first);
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
