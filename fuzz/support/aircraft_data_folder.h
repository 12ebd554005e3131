// The data an aircraft library loads from (its own settings, the host's rounds and the demo jet),
// copied from sourceData into this process's fuzz folder, which is made current. Its path.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/support/host_folder.h"

inline std::string AircraftDataFolder(const char* prefix, const char* sourceData) {
    namespace fs = std::filesystem;
    const std::string root = FuzzDataFolder(prefix).path;
    fs::copy_file(fs::path(sourceData) / "Wingframe.ini", fs::path(root) / "Wingframe.ini");
    fs::create_directories(fs::path(root) / "HostObjects");
    fs::copy_file(fs::path(sourceData) / "HostObjects/Rounds.ini", fs::path(root) / "HostObjects/Rounds.ini");
    fs::create_directories(fs::path(root) / "Aircraft");
    fs::copy(fs::path(sourceData) / "Aircraft/Stormwing", fs::path(root) / "Aircraft/Stormwing", fs::copy_options::recursive);
    if (chdir(root.c_str()) != 0) std::abort();
    return root;
}
