// The single-mission mode's mission control: the framework's, with the mode's own mission
// generation and the time-skip, update and start steps it shares with the campaign.
#pragma once

#include "mission/runtime/mission_control.h"

class SolosortieMissionControlClass final : public MissionControlClass {
public:
    int Init() override;
};

extern SolosortieMissionControlClass g_SolosortieMissionControl;
