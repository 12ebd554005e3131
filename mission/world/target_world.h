// What the target world shares while it places, damages and draws targets: the one particle
// placement every target effect starts from, the radar that launchers placed after it are linked
// to, the height of the bridge being placed, and the camera and light values of the frame. One set
// per library; these make the target operations non-reentrant.
#pragma once
#include "interfaces/pts.h"

class GameObjectInterface;

struct TargetWorldState {
    // Set by the caller to the area centre (z 0) before a target operation that may start an
    // effect; the target adds its own offset and height.
    ParticlePlacement placement;
    GameObjectInterface* currentRadar;  // while an area is placed
    float bridgeHeight;
    int bridgeHeightValid;
    double cameraPosition[3];
    float cameraOrientation[9];         // rows: right, forward, up
    float billboardOrientation[9];
    float windsockOrientation[9];
    float lightLevel;                   // 0 at night, 1 and above by day
    float lightScale;                   // 1 - light level x 0.5
    float frameTime;
    int32_t shadows;                    // placed targets cast shadows: the player's graphics option
};

extern TargetWorldState g_TargetWorld;

// A pure turn by a heading (radians from +y toward +x): rows right, forward, up.
void HeadingOrientation(float heading, float out[9]);
