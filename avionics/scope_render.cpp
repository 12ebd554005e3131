// The scope's textures: the intensity picture turned into a green texture, then background,
// picture and textured symbols composed into the render target with the scope's own camera.
#include <cmath>
#include <cstring>

#include "avionics/avionics_component.h"
#include "core/shell.h"
#include "interfaces/game_object.h"
#include "interfaces/gfx.h"

// Does nothing if the camera already exists, so it can be called again. The camera, its record and
// the environment block are set up together here and let go together in DestroyScopeCamera.
void AvionicsClass::CreateScopeCamera() {
    RenderSystemInterface* gfx = g_AvionicsLibrary.gfx;
    if (!gfx || scopeCamera) return;
    scopeCamera = gfx->gfxCreateCamera(0);
    if (!scopeCamera) return;
    scopeRecord = scopeCamera->GetRecord();
    // The block comes as raw memory, so it is zeroed before the record points at it. If the
    // allocation fails, the record's environment is simply null.
    scopeEnvironment = static_cast<SceneEnvironment*>(AllocBlockMemory(sizeof(SceneEnvironment)));
    if (scopeEnvironment) std::memset(scopeEnvironment, 0, sizeof *scopeEnvironment);
    if (scopeRecord) {
        // These edges only hold until the first scope pass: avnRender writes the viewport again
        // from the image size before it draws.
        scopeRecord->viewportLeft = 1;
        scopeRecord->viewportTop = 1;
        scopeRecord->viewportRight = 254;
        scopeRecord->viewportBottom = 254;
        // At 90 degrees and an aspect of 1, a plane 1 m ahead spans -1 to 1 both ways (tan 45° =
        // 1). Quad positions and sizes are therefore fractions of half the scope, and a quad of
        // size 1 fills it.
        scopeRecord->fieldOfView = 90.0f;
        scopeRecord->aspect = 1.0f;
        // The quads stand at 1 m: inside the near and far distances, never on the far plane.
        scopeRecord->nearDistance = 0.1f;
        scopeRecord->farDistance = 10.0f;
        scopeRecord->environment = scopeEnvironment;
    }
    // The camera sits at the origin, unturned, looking along +y with z up. DrawRotatedQuad builds
    // its vertices for exactly this pose.
    const double origin[3] = {0.0, 0.0, 0.0};
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    scopeCamera->SetPosition(origin);
    scopeCamera->SetOrientation(identity);
}

void AvionicsClass::DestroyScopeCamera() {
    RenderSystemInterface* gfx = g_AvionicsLibrary.gfx;
    if (scopeCamera && gfx) {
        // The environment block is this class's own, so the record drops its pointer before the
        // camera is destroyed and the block is freed below.
        if (scopeRecord) scopeRecord->environment = nullptr;
        gfx->gfxDestroyCamera(&scopeCamera);
    }
    scopeCamera = nullptr;
    scopeRecord = nullptr;
    if (scopeEnvironment) FreeBlockMemory(scopeEnvironment);
    scopeEnvironment = nullptr;
}

void AvionicsClass::BeginScopePass() {
    RenderSystemInterface* gfx = g_AvionicsLibrary.gfx;
    if (!gfx) return;
    // The flag guards against a second begin without an end: by then the current camera is the
    // scope's, and saving it would lose the one to restore.
    if (!savedCameraHeld) {
        savedCamera = gfx->gfxGetCamera();
        savedCameraHeld = 1;
    }
    if (scopeCamera) {
        gfx->gfxSetCamera(scopeCamera);
        // Fetched again on each pass, because avnRender writes the viewport through this pointer.
        scopeRecord = scopeCamera->GetRecord();
    }
}

// Must follow every BeginScopePass. It restores the saved camera and clears the flag, so that the
// next pass saves afresh, and it undoes the render target even if none was set.
void AvionicsClass::EndScopePass() {
    RenderSystemInterface* gfx = g_AvionicsLibrary.gfx;
    if (!gfx) return;
    if (savedCameraHeld && savedCamera) gfx->gfxSetCamera(savedCamera);
    savedCamera = nullptr;
    savedCameraHeld = 0;
    gfx->gfxSetRenderTarget(-1);
}

// The centre is (x, y), while w and h are half extents: w = 1 gives a quad 2 wide. The angle is in
// radians and turns clockwise on the screen: at a quarter turn the point (1, 0) goes to (0, -1). A
// texture of -1 draws nothing.
void AvionicsClass::DrawRotatedQuad(int texture, float x, float y, float w, float h, float angle) {
    RenderSystemInterface* gfx = g_AvionicsLibrary.gfx;
    if (!gfx || texture == -1) return;
    // Bottom-left, bottom-right, top-right, top-left; the screen's y is the camera's up (z).
    const float corners[4][2] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
    // v runs downwards, so the texture's first row lands on the quad's top edge.
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    float c = std::cos(angle), s = std::sin(angle);
    ColorVertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        float X = corners[i][0], Y = corners[i][1];
        vertices[i] = ColorVertex{x + X * c + Y * s, 1.0f, y - X * s + Y * c, 1.0f, 1.0f, 1.0f, 1.0f, uv[i][0], uv[i][1]};
    }
    gfx->gfxBeginPrimitives(3);
    gfx->gfxSetPrimitiveTexture(texture, 0);
    gfx->gfxAddColorQuads(1, vertices);
    gfx->gfxEndPrimitives();
}

void AvionicsClass::DrawTexturedQuad(int texture, float x, float y, float w, float h) { DrawRotatedQuad(texture, x, y, w, h, 0.0f); }

void AvionicsClass::ConvertImageToTexture() {
    RenderSystemInterface* gfx = g_AvionicsLibrary.gfx;
    if (!gfx || plainTexture == -1 || !image) return;
    void* pixels = nullptr;
    if (!gfx->gfxLockTexture(plainTexture, &pixels) || !pixels) return;
    uint8_t* bytes = static_cast<uint8_t*>(pixels);
    // Clearing first leaves every pixel the loop skips fully transparent, the outer rows included.
    // The locked memory is taken as imageWidth * 4 bytes per row, without padding.
    std::memset(bytes, 0, static_cast<size_t>(imageWidth * imageHeight) * 4);
    // The walk starts at column 1 of row 1 and runs straight on across row ends. For a 256 x 256
    // image it covers indices 257 to 65280, the last being the first pixel of the bottom row, so
    // it stays inside both buffers.
    const float* p = image + imageWidth + 1;
    uint8_t* out = bytes + static_cast<size_t>(imageWidth + 1) * 4;
    // Full green whose cover is the intensity: blended over the background, a faint pixel lets the
    // background through rather than painting it over in near black.
    for (int i = 0; i < (imageHeight - 2) * imageWidth; ++i, ++p, out += 4) {
        // Written as a negation so that a NaN intensity is skipped too.
        if (!(*p > 0.0f)) continue;
        out[1] = 255;
        // Values of 1 or more are capped before the conversion, which could not hold them in a
        // byte; 0.5 becomes 127.
        out[3] = *p >= 1.0f ? 255 : static_cast<uint8_t>(*p * 255.0f);
    }
    gfx->gfxUnlockTexture(plainTexture, &pixels);
}

// Gives the unit direction, in the owner's axes (x right, y forward, z up), in which to aim at the
// held target. Returns false, with out untouched, when the target is gone or has no motion
// interface.
bool AvionicsClass::AimVector(float out[3]) {
    GameObjectInterface* held = LiveObject(target, targetId);
    if (!held) return false;
    void* motion = nullptr;
    if (!held->QueryObjectInterface(OBJIF_MOTION, &motion) || !motion) return false;
    double position[3];
    float velocity[3];
    static_cast<ObjectMotionInterface*>(motion)->GetPosition(position);
    static_cast<ObjectMotionInterface*>(motion)->GetVelocity(velocity);
    double d[3] = {position[0] - ownerPosition[0], position[1] - ownerPosition[1], position[2] - ownerPosition[2]};
    double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    double distance = std::sqrt(dd);
    double vv = velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2];
    // The round flies at 1000 m/s: the time at which it meets the target's straight path.
    double a = 1.0e6 - vv;
    // A target as fast as the round or faster would make a zero or negative. Held at 1 or more, it
    // keeps the divisions below valid and the square root's argument from going negative.
    if (a < 1.0) a = 1.0;
    double b = -2.0 * (d[0] * velocity[0] + d[1] * velocity[1] + d[2] * velocity[2]);
    // The round's flight time to where the target is now, which is also the upper bound for t.
    double limit = distance * 0.001;
    double t = limit;
    if (b * b > -4.0 * a * dd) {
        double root = std::sqrt(b * b + 4.0 * a * dd);
        // These solve |d + v t| = 1000 t. For a target 2000 m away closing at 200 m/s, a = 960000,
        // b = 800000 and root = 4000000, so the positive root is 1.67 s, under the limit of 2 s.
        double t1 = (-b - root) / (2.0 * a), t2 = (-b + root) / (2.0 * a);
        double smaller = t1 < t2 ? t1 : t2, larger = t1 < t2 ? t2 : t1;
        if (smaller > 0.0)
            t = smaller < limit ? smaller : limit;
        else if (larger > 0.0)
            t = larger < limit ? larger : limit;
    }
    double aim[3] = {d[0] + velocity[0] * t, d[1] + velocity[1] * t, d[2] + velocity[2] * t};
    const float* m = ownerOrientation;
    // Each row of the orientation is one of the owner's axes in world terms, so the three dot
    // products turn the world offset into the owner's frame.
    for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(m[3 * i] * aim[0] + m[3 * i + 1] * aim[1] + m[3 * i + 2] * aim[2]);
    float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    // With the aim point at the owner's own position there is no direction; the near-zero vector
    // is kept rather than divided by zero.
    if (length > 1.1920929e-7f)
        for (int i = 0; i < 3; ++i) out[i] /= length;
    return true;
}

void AvionicsClass::DrawRenderElement(int element) {
    const RadarDisplay& d = display;
    // True when weaponState is 3 and the target is at or inside the minimum launch range. Each
    // symbol's own display flag decides whether it then disappears.
    const bool breakX = weaponState == 3 && targetRange <= minLaunchRange;
    switch (element) {
    case ELEMENT_HORIZON_LINE: {
        float forwardZ = ownerOrientation[5];
        // forwardZ is the world height of the nose's unit vector, that is the sine of the pitch. A
        // zero scale puts the bar at the centre instead of dividing by it.
        float y = d.elevationScale != 0.0f ? forwardZ / d.elevationScale : 0.0f;
        DrawRotatedQuad(horizonBarTexture, 0.0f, y, d.horizonBarSize, d.horizonBarSize, -roll);
        break;
    }
    case ELEMENT_RANGE_RATE_CIRCLE:
        if (d.breakXRemovesRangeRate && breakX) break;
        DrawRotatedQuad(rangeRateCircleTexture, 0.0f, 0.0f, d.rangeRateCircleSize, d.rangeRateCircleSize,
                        relativeSpeed * d.rangeRateCircleScale);
        break;
    case ELEMENT_ASE_CIRCLE:
        if (weaponState == 3) {
            if (d.breakXRemovesAseCircle && breakX) break;
            float size = d.aseRadarCircleMinSize;
            if (minLaunchRange < targetRange && targetRange < maxLaunchRange) {
                // The circle is largest at m and shrinks to its minimum at either end of the
                // launch window. With limits of 1000 and 10000 and a factor of 0.4, m is 4000;
                // ranges of 2500 and 7000 both give t = 0.5. Outside the window the minimum size
                // stays.
                float m = d.aseRadarCircleMaxSizeRange * maxLaunchRange;
                float t = m >= targetRange ? (m > minLaunchRange ? (targetRange - minLaunchRange) / (m - minLaunchRange) : 1.0f)
                                           : (maxLaunchRange > m ? 1.0f - (targetRange - m) / (maxLaunchRange - m) : 0.0f);
                size = d.aseRadarCircleMinSize + t * (d.aseRadarCircleMaxSize - d.aseRadarCircleMinSize);
            }
            if (size > 0.0f) DrawTexturedQuad(aseRadarCircleTexture, 0.0f, 0.0f, size, size);
        } else if (weaponState == 2) {
            DrawTexturedQuad(aseHeatCircleTexture, 0.0f, 0.0f, d.aseHeatCircleSize, d.aseHeatCircleSize);
        }
        break;
    case ELEMENT_AIM_DOT: {
        float aim[3];
        if (aimDotTexture == -1 || !AimVector(aim)) break;
        // The aim vector's x and z place the dot; the forward part is dropped, and azimuthScale
        // serves both directions.
        DrawTexturedQuad(aimDotTexture, aim[0] * d.azimuthScale, aim[2] * d.azimuthScale, d.aimDotSize, d.aimDotSize);
        break;
    }
    case ELEMENT_STEERING_CIRCLE: {
        float aim[3];
        if (steeringCircleTexture == -1 || (d.breakXRemovesSteeringCircle && breakX) || !AimVector(aim)) break;
        // Half the aim dot's offset, so the circle lies midway between the centre and the dot.
        DrawTexturedQuad(steeringCircleTexture, aim[0] * d.azimuthScale * 0.5f, aim[2] * d.azimuthScale * 0.5f,
                         d.steeringCircleSize, d.steeringCircleSize);
        break;
    }
    default: break;
    }
}

void AvionicsClass::avnRender() {
    RenderSystemInterface* gfx = g_AvionicsLibrary.gfx;
    if (!owner || !gfx || !LiveObject(owner, ownerId)) return;
    // The aircraft runs the radar only while the player flies it by hand, yet the displays are
    // drawn whenever the player sits in it: the symbols take the aircraft as it is now, not as the
    // last update (or the attachment) left it.
    UpdateRadarGeometry();
    BeginScopePass();
    if (mode != RADAR_OFF) {
        // Read before any symbol is drawn, since DrawRenderElement picks and sizes symbols from
        // the weapon state and launch ranges.
        ReadWeaponValues();
        ConvertImageToTexture();
    }
    if (scopeTexture != -1 && hasRenderTarget && scopeRecord) {
        scopeRecord->viewportLeft = 0;
        scopeRecord->viewportTop = 0;
        scopeRecord->viewportRight = imageWidth - 2;
        scopeRecord->viewportBottom = imageHeight - 2;
        gfx->gfxSetRenderTarget(scopeTexture);
        // Cleared even with the radar off, so the scope goes blank instead of keeping its last
        // picture.
        gfx->gfxClearViewport();
        if (mode != RADAR_OFF) {
            gfx->gfxClearClipPlane();
            gfx->gfxSetupScene();
            gfx->gfxSetPrimitives3D(1);
            bool groundMode = mode == RADAR_GROUND_MAP || mode == RADAR_TERRAIN_AVOIDANCE;
            DrawTexturedQuad(groundMode && groundBackgroundTexture != -1 ? groundBackgroundTexture : backgroundTexture, 0.0f, 0.0f,
                             1.0f, 1.0f);
            DrawTexturedQuad(plainTexture, 0.0f, 0.0f, 1.0f, 1.0f);
            // A mode outside the table falls back to the first list rather than indexing past the
            // array.
            const ModeDisplayList& list = display.modes[mode >= 0 && mode < RADAR_MODE_COUNT ? mode : 0];
            for (int i = 0; i < list.symbolCount; ++i) DrawRenderElement(list.symbols[i]);
            gfx->gfxRenderScene();
            gfx->gfxResetRenderLists();
        }
    }
    // Drawn in every radar mode, off included, and before EndScopePass, so the scope camera is
    // still set.
    rwr.RenderRadarWarning(*this);
    EndScopePass();
}
