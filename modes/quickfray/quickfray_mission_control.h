// The instant-action mode's mission control: a ready-made mission from the player's options
// (aircraft, theater, date and time) and the flights and ground groups of "Quickfray.ini", with the
// player called onto his targets by radio, wave after wave.
#pragma once

#include "mission/runtime/mission_control.h"

class QuickfrayMissionControlClass final : public MissionControlClass {
public:
    // The framework's Init, the mode's configuration from the mission data folder and the debrief
    // screen, the mode's only screen.
    int Init() override;
    // Builds the mission from the options and the configuration; the argument is not used.
    void msnNewMission(const void* unused) override;
    // The framework's frame, then the radio waves.
    int msnUpdate(float dt) override;
    // The player's flight is flight 0, member 0; false when the configuration gave no flight.
    bool msnStartMission() override;

    // Appends every readable "AircraftMission%03d" and "GroundMission%03d" section of the mode's
    // configuration (numbered from 001, up to the first one missing) to the mission.
    void ReadModeMissionGroups(IniFileClass* ini);

    // The mission's wave state, readable by tests and the debrief.
    int32_t waveCount;
    int32_t chosenPlayerMission;
    int32_t chosenPlayerMember;
    int32_t radioPlayerMission;
    int32_t radioPlayerMember;
    float startRadioDelay;      // seconds before the first call and between waves
    float radioCountdown;
    int16_t vectored;           // the player has been sent onto the current wave's objective
    int16_t waveDone;
    int16_t waveStatus;         // the player flight's status as the radio last saw it
    int16_t radioSpeech;        // 1: radio calls are made
    int16_t radioCalls;
    float chatterTimer;
    float secondRadioTimer;
    float lastRadioTimer;
    int16_t lastRadioPending;
    int32_t radioSpeakerId;     // -1 none
    int32_t radioTargetId;      // -1 none
    TargetID calledObjective;   // the copy the last vectoring call carried

private:
    void _UpdateRadio(float dt);
    void _ForgetLostRadioObject(int32_t* id);
};

extern QuickfrayMissionControlClass g_QuickfrayMissionControl;
