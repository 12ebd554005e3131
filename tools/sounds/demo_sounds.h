// The demo data's sounds, synthesised from first principles: engine loops whose tone a player
// hears rise with the throttle (the engine sets the pitch), wind and breathing noise, the stall
// warning, the hydraulic motor of gear, flaps and air brakes, and the touchdown thump.
#pragma once
#include <string>
#include <vector>

#include "tools/sounds/wave_files.h"

namespace sound_tools {

struct DemoSound {
    std::string file;  // file name in the demo's sound folder
    WaveData wave;
};

// Every demo sound, the same samples on every run.
std::vector<DemoSound> MakeDemoSounds();

}  // namespace sound_tools
