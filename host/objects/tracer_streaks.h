// The glowing streaks of tracer rounds. A tracer burns as it flies, and the eye keeps its light for
// a moment, so a pilot sees a short bright line along its path rather than a point. Each pass of a
// frame the streaks of the live tracer rounds are laid into one batch, camera-relative, each a
// thin quad facing the camera from the round back along its flight; the batch is drawn with the
// "Tracer" material of the round file (additive, not lit, so it glows at dusk as at noon).
#pragma once
#include "interfaces/gfx.h"
#include "interfaces/material.h"

class CameraBaseClass;
class DynamicMeshClass;
struct DynamicMeshRecord;

class TracerStreaks {
public:
    // The most streaks a pass draws; more rounds in the air than this leave the farthest undrawn.
    static constexpr int kMaxStreaks = 512;
    // The streak shows the path of the last 25 ms of flight (about 25 m of a cannon round), never
    // more than the round has flown, so it does not reach back behind the muzzle.
    static constexpr float kStreakSeconds = 0.04f;
    // Its width in metres: a little wider near the camera, and at least about two pixels of a
    // 640-pixel picture at any range, as a burning tracer shows far beyond its size.
    static constexpr float kNearWidth = 0.4f;
    static constexpr float kWidthPerMetre = 0.007f;
    // Yellow-orange, as the burning compound glows.
    static constexpr float kColour[4] = {1.0f, 0.62f, 0.12f, 1.0f};

    // Reads the material from the round file's section "Tracer" (the current folder decides where
    // its texture is found, as for the other materials of a flight). Without graphics, or without
    // the section, nothing is drawn.
    void Start(RenderSystemInterface* gfx, const char* roundFile);
    void Stop();

    // One pass: forget the streaks of the last pass, then add each live tracer round and draw.
    void BeginPass(CameraBaseClass* camera);
    void Add(const double position[3], const float velocity[3], float age);
    void Draw();
    int StreaksInPass() const { return m_count; }

private:
    RenderSystemInterface* m_gfx = nullptr;
    DynamicMeshClass* m_mesh = nullptr;
    DynamicMeshRecord* m_record = nullptr;
    CameraBaseClass* m_camera = nullptr;
    MaterialRecord m_material{};
    int m_count = 0;
};
