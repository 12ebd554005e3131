// Discovery ports of the network tests: CTest gives the suite a range (DPLAY8_DISCOVERY_PORTS), and
// each test takes a slice of its own, so tests that run at the same time never answer each other.
// The tests' fixed ports (these, and the few other suites' own) lie below the system's ephemeral
// range (32768 and up on Linux): a socket bound to port 0 anywhere else in the run (every game
// socket and search) can never be holding one of them when its test binds it.
#pragma once
#include <cstdint>
#include <cstdlib>

inline uint16_t NetworkTestPorts(int slice) {
    long first = 27700;
    if (const char* range = std::getenv("DPLAY8_DISCOVERY_PORTS")) first = std::strtol(range, nullptr, 10);
    return static_cast<uint16_t>(first + 4 * slice);
}
