// Runs the built simhost with arguments, as a person would from a shell, and keeps what it printed.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

struct SimhostRun {
    int exitCode;        // -1 when simhost could not be run or did not exit normally
    std::string output;  // standard output and standard error together
};

inline SimhostRun RunSimhost(const std::string& arguments) {
    std::string command = std::string(ENGINE_BINARY_DIR) + "/bin/simhost " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}
