// The gunsight of the player's cockpit view: up to four textured squares floating in front of the
// eye: the reticle (fixed, depressed or lead-computing), a computed reticle, roll tabs that turn
// against the bank, and a range bar that closes as a locked target comes nearer.
#pragma once
#include "interfaces/material.h"

struct CockpitGunsight;
struct UnitState;

// The roll tabs' square axes for the body's roll: R' = m (cos t right - sin t up), U' = m (sin t
// right + cos t up) with t = -roll.
void RollTabAxes(const float right[3], const float up[3], float m, float roll, float outRight[3], float outUp[3]);
// The range bar's turn: 0 at or beyond the maximum, pi at or inside the minimum, linear between;
// 0 when the limits are 1 or less apart.
float RangeBarAngle(float range, float minimum, float maximum);
// The lead-computing aim direction (normalised) for a target at range r: gravity drop over the
// round's flight and the aircraft's turn. forward: the view's forward row; acceleration the body's
// in body axes, orientation the body's; gravity m/s^2 (positive down).
void LeadAimDirection(const float forward[3], float range, float gravity, const float acceleration[3],
                      const float orientation[9], float speed, float out[3]);

class GunsightMaterialSet {
public:
    // The configuration's material into all four, handles cleared.
    void SetMaterial(const MaterialRecord& material);
    void ResetHandles();
    // The seat's gunsight textures into the materials (those loaded); the gunsight depression
    // becomes the seat's default and the lead state is cleared.
    void Attach(CockpitGunsight* gunsight, UnitState* state);
    // view: rows right, forward, up.
    void Draw(const float view[9]);

    CockpitGunsight* gunsight = nullptr;
    UnitState* state = nullptr;
    MaterialRecord materials[4] = {};
    float lead[3] = {0.0f, 0.0f, 0.0f};
    int enabled = 1;
    int16_t depression = 0;  // mils, of the player's aircraft

private:
    void _Square(const float at[3], const float right[3], const float up[3], int material);
};

extern GunsightMaterialSet g_Gunsight;
