// The demo data copied into a test's folder as scripts/fly flies it: the flying control map (it
// binds the views and the person's keys) and the player's jet in the person's hands, not its AI
// pilot's.
#pragma once
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/temporary_folder.h"

inline void CopyDemoDataFlownByHand(TemporaryFolder& folder) {
    std::filesystem::copy(std::string(ENGINE_SOURCE_DIR) + "/data", folder.Path() + "/data",
                          std::filesystem::copy_options::recursive);
    std::string options = TemporaryFolder::Read(folder.Path() + "/data/Options.ini");
    size_t map = options.find("ControlMap=");
    if (map != std::string::npos) options.insert(map + std::strlen("ControlMap="), folder.Path() + "/data/Flight/Fly.map");
    size_t forced = options.find("ForceAIPilot=1");
    if (forced != std::string::npos) options.replace(forced, std::strlen("ForceAIPilot=1"), "ForceAIPilot=0");
    folder.Write("data/Options.ini", options);
}
