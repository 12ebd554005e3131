// A crew seat with a visible pilot figure: the figure's head looks about (ahead, down, at the
// ground, at the target, at the camera, side to side, into the turn), and the seat reports the loss
// of its crew when the aircraft is fatally damaged.
#pragma once
#include <cstdint>

#include "objects/aircraft/system_records.h"
#include "objects/framework/object_system.h"

class AircraftClass;
class ModelClass;

enum PilotLookMode : int16_t {
    LOOK_AHEAD = 0, LOOK_DOWN = 1, LOOK_AT_GROUND = 2, LOOK_AT_TARGET = 3, LOOK_AT_CAMERA = 6, LOOK_SCAN_ONE_SIDE = 7,
    LOOK_SCAN_OTHER_SIDE = 8, LOOK_INTO_TURN = 9,
};

class PilotCockpitClass : public ObjectSystemClass {
public:
    PilotCockpitClass(SeatData* seatData, UnitState* state);
    ~PilotCockpitClass() override;

    void UpdateState() override;
    void UpdateVisuals() override;
    bool InStateList() override { return true; }
    bool InVisualList() override { return true; }
    // The crew is lost with the seat; the player's aircraft hands the view to the death view.
    int Disable(int explode, int notify) override;

    SeatData* seat;
    int16_t headVisible = 0;
    int16_t crewLossHandled = 0;
    // The crew left through the crew-loss report (an ejection for the player's aircraft, which
    // its damage never marks): the flight shows the ejection, not the death view.
    int16_t crewLeft = 0;
    int16_t lookMode = LOOK_AHEAD;
    int16_t previousLookMode = LOOK_AHEAD;
    float lookTimer = 0.0f;
    float headPitch = 0.0f, headYaw = 0.0f, headRoll = 0.0f;
    ModelClass* figure = nullptr;
    ModelClass* seatModel = nullptr;
    float pitchBudget = 0.0f, yawBudget = 0.0f;
    int headNode = -1;  // in the figure's model

private:
    // Once every few seconds of a step's many: kept out of the step's code.
    [[gnu::cold]] void _ChooseLook();
    void _TurnHead(AircraftClass* aircraft);
};
