#include "modes/solosortie/mission_generator.h"

#include "mission/runtime/mission_control.h"

void BuildPlayerMission(MissionControlClass& control, int missionType, uint32_t playerAlignment,
                        int playerAircraftType) {
    (void)control;
    (void)missionType;
    (void)playerAlignment;
    (void)playerAircraftType;
}
