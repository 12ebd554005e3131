// A virtual X display (Xvfb) for the window tests, started once for the test program and stopped
// at its end; tests that need it skip with a message where it cannot be started.
#pragma once
#include <string>

// True once DISPLAY names a running virtual display; otherwise why not, in reason.
bool StartVirtualDisplay(std::string* reason);
