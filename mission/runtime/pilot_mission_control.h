// The mission control of the modes the current pilot flies in (the single mission and the
// campaign): the framework's, with the pilot's kill marks painted on his aircraft at the start, air
// traffic control for his flight each frame, and a time skip that stops for what he must see to.
#pragma once

#include "mission/runtime/mission_control.h"

class PilotMissionControlClass : public MissionControlClass {
public:
    // The framework's frame, then the player's flight's air traffic control.
    int msnUpdate(float dt) override;
    // 1 while a time skip may go on; 0 when it must stop: silently when the player's aircraft or
    // its flight's current waypoint cannot be found, else after showing why (an enemy within
    // 12 km, flying low and slow, the objective ahead, or the approach home).
    bool msnCanSkipTime() override;
    // The pilot's air kills become the kill marks of his aircraft, then the framework's start.
    bool msnStartMission() override;

    // Below this the time skip stops for a near enemy (metres).
    static constexpr float SKIP_ENEMY_RANGE = 12000.0f;
    // Below this dynamic pressure (Pa) the aircraft is too close to the ground, or too slow, to
    // skip time.
    static constexpr float SKIP_MINIMUM_DYNAMIC_PRESSURE = 152.4f;

private:
    // The key of FlightText.str that says why a skip stops; null while it may go on. Sets
    // *silent when it must stop without a word.
    const char* _SkipStopReason(bool* silent);
    void _CopyPilotKillMarks();
};
