// The view from a crew seat of the player's aircraft: the seat's cockpit model and an eye on a
// spring-damper. The pilot's head is a small body pushed by the aircraft's accelerations, pulled
// back by a spring, damped and kept inside a box; the camera sits at the seat's eye point moved by
// that head offset, with the shake the aircraft sets each frame.
#pragma once
#include "objects/framework/rigid_body.h"
#include "objects/framework/unit_cockpit.h"

struct AircraftCockpitData;
struct AircraftViewSettings;
struct CockpitSeat;
class ModelClass;

class AircraftCockpitClass final : public UnitCockpitClass {
public:
    AircraftCockpitClass();

    void Attach(int argument, UnitState* state) override;
    int StartPlayerControl(int argument) override;
    void Release() override { ReleaseSeat(); }
    int GetEyeOrientation(float out[9]) override;
    int GetEyePosition(double out[3]) override;
    int GetViewLimits(const float angles[3], float* maxYaw, float* minYaw, float* maxPitch, float* minPitch) override;
    // The head moves only in a seat with its model: without one the eye stays on the unit's point.
    void Update() override {
        if (model) UpdateHead();
    }
    int UpdateView(int value) override;

    // The cockpit data of the aircraft's type; seats are chosen from it.
    void SetCockpitData(AircraftCockpitData* data) { cockpit = data; }
    // Ignored outside the seats; makes the seat's model and centres the head.
    void SelectSeat(int index);
    void ReleaseSeat();
    void ResetHead();
    void SetHeadScale(float scale) { headScale = scale; }
    void SetHeadBob(float amplitude, float rate) {
        bobAmplitude = amplitude;
        bobRate = rate;
    }
    // One frame of the head with the view settings given (the configuration's by default).
    void UpdateHead(const AircraftViewSettings* settings = nullptr);
    // The seat's instruments from the aircraft's state, every frame the seat is shown.
    void UpdateInstruments();
    // The gunsight in the seat's view for the aircraft's orientation.
    void DrawGunsight(const float orientation[9]);

    float eyeOffset[3] = {0.0f, 0.0f, 0.0f};  // world axes, subtracted from the seat's eye point
    RigidBodyClass head;                       // position: the head offset in the seat's frame
    UnitState* state = nullptr;
    ModelClass* model = nullptr;
    AircraftCockpitData* cockpit = nullptr;
    CockpitSeat* seat = nullptr;
    int seatIndex = -1;  // of the current seat; -1 none
    float bobAmplitude = 0.0f, bobRate = 0.0f, headScale = 1.0f, bobPhase = 0.0f;
};

// The view's shake of a frame: rate and amplitude of the head bob and the head scale, from the
// aircraft's state; never above rate 30 and amplitude 0.002.
struct CockpitShakeInput {
    bool onGround;
    float speed, stallMeasure, mach, equivalentSpeed, maxSpeedSL, loadFactor, maxG, heightAboveGround;
    float randomAmplitude;  // a draw from 0 to 0.0003
};
struct CockpitShake {
    float rate, amplitude, scale;
};
CockpitShake ComputeCockpitShake(const CockpitShakeInput& input);
