// The demo's radio speech, one file per concept: a synthetic voice (a buzz at the pitch of a
// speaking voice shaped by the resonances of vowels), no recording of anyone.
#pragma once
#include <vector>

#include "tools/sounds/demo_sounds.h"

namespace sound_tools {

// One sound per concept of the demo speech system, the same samples on every run.
std::vector<DemoSound> MakeDemoSpeech();

}  // namespace sound_tools
