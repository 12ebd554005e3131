// Runs the built simhost with arguments, as a person would from a shell, and keeps what it printed.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

// For network games across processes: nothing drawn, and each frame presented at a 60 Hz display's
// refresh, so a process on the fixed clock keeps real time with the others (an unpaced one would fly
// its game before the other's messages crossed) without spending a core on pictures.
constexpr const char* kPacedHeadless = "D3D8_BACKEND=discard D3D8_DISPLAY_HZ=60";

// For runs whose pictures a test reads: drawn by the software rasteriser, whose own allocations
// are no leak of ours. Its compiled shaders are kept in the build folder and shared by every run:
// each picture test would otherwise compile the same shaders again, most of a short run's time,
// and the shaders compiled from the same source draw the same pixels.
constexpr const char* kSoftwareRasteriser =
    "LIBGL_ALWAYS_SOFTWARE=1 MESA_SHADER_CACHE_DIR=" ENGINE_BINARY_DIR "/mesa-shader-cache"
    " MALLOC_MMAP_THRESHOLD_=1073741824 LSAN_OPTIONS=suppressions=" ENGINE_SOURCE_DIR "/tests/support/mesa.supp";

struct SimhostRun {
    int exitCode;        // -1 when simhost could not be run or did not exit normally
    std::string output;  // standard output and standard error together
};

// Runs a shell command line and gathers what it prints (the line decides where standard error goes).
inline SimhostRun RunCommandLine(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// launcher goes before the program (environment assignments, a time limit).
inline SimhostRun RunSimhost(const std::string& arguments, const std::string& launcher = "") {
    return RunCommandLine(launcher + " " + std::string(ENGINE_BINARY_DIR) + "/bin/simhost " + arguments + " 2>&1");
}

// The same under a time limit, as coreutils' timeout runs it (exit code 124 when the limit ran
// out, 137 when it had to kill), with environment assignments ("NAME=value ...") before it.
inline SimhostRun RunSimhostWithin(int seconds, const std::string& environment, const std::string& arguments) {
    return RunSimhost(arguments, environment + " timeout -k 5 " + std::to_string(seconds));
}

// The lines of a run's output that begin with head, in order.
inline std::vector<std::string> OutputLines(const std::string& output, const std::string& head) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(head, 0) == 0) lines.push_back(line);
    return lines;
}

// How often text stands in a run's output.
inline size_t CountInOutput(const std::string& output, const std::string& text) {
    size_t count = 0;
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++count;
    return count;
}
