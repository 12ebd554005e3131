// The radar warning receiver: the radars that illuminate the owner as symbols round the centre of
// a texture of its own, and the track and lock tones. The warning level is built by the drawing
// pass of a frame and consumed by the next tone update.
#pragma once
#include <cstdint>

class AvionicsClass;
class GameObjectInterface;
class IniFileClass;
class ObjectSignatureInterface;

struct RadarWarningFlash {
    int16_t flashing;
    int16_t visible;
    float timer;   // seconds
    float period;  // seconds between two toggles of visible
};

enum RadarWarningGroup : int { RWR_SEARCH = 0, RWR_TRACK = 1, RWR_LOCK = 2 };

class RadarWarningClass {
public:
    void LoadRadarWarningData(IniFileClass* ini);
    void Attach(GameObjectInterface* aircraft);
    void UpdateRadarWarning(float dt);
    void RenderRadarWarning(AvionicsClass& scope);
    int UpdateRwrTone();
    void Free();
    // Whether a threat of the level is shown; records the warning of a track or lock of the owner.
    int ClassifyThreat(ObjectSignatureInterface* signature, int level);
    void DrawThreat(AvionicsClass& scope, GameObjectInterface* object, const int textures[3]);
    void RefreshOwnerState();

    GameObjectInterface* owner;
    int ownerId;
    double ownerPosition[3];
    float ownerAngles[3];  // pitch, heading, roll
    int rwrTexture;
    int backgroundTexture;
    int32_t hasRenderTarget;
    int32_t textureWidth, textureHeight;
    float radius[3];  // search, track, lock: distance from the centre in the -1..1 square
    float size[3];    // half size of a symbol
    RadarWarningFlash flash[3];
    int trackSound, lockSound;
    int32_t warningSeen;
    int32_t warningLevel;
    int32_t lastLevel;
    int32_t toneChannel;
    int airTextures[3];     // search, track, lock
    int groundTextures[3];
    int32_t clearFrames;
};

// 1, 2, 4 ... the first power of two not below value.
int NextPowerOfTwo(int value);
