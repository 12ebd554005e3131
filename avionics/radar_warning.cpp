// The radar warning receiver: emitters that illuminate the owner drawn at their bearings, and the
// track and lock tones.
#include "avionics/radar_warning.h"

#include <cmath>
#include <cstring>

#include "avionics/avionics_component.h"
#include "core/ini_file.h"
#include "core/strings.h"
#include "interfaces/game_object.h"
#include "interfaces/gfx.h"
#include "interfaces/obj.h"
#include "interfaces/snd.h"

namespace {

// The ini section that holds the symbol, flash and tone keys; the background picture comes from
// TextureData instead.
constexpr const char* RWR_SECTION = "RWR";

// The object search hands its callbacks only an object and an int, so the scope being drawn is
// passed to them through this pointer. RenderRadarWarning sets it just before the two searches and
// clears it after them; outside that span both callbacks do nothing.
AvionicsClass* g_WarningScope = nullptr;

int _WarningDrawAir(GameObjectInterface* object, int) {
    if (g_WarningScope) g_WarningScope->rwr.DrawThreat(*g_WarningScope, object, g_WarningScope->rwr.airTextures);
    return 0;
}

int _WarningDrawGround(GameObjectInterface* object, int) {
    if (g_WarningScope) g_WarningScope->rwr.DrawThreat(*g_WarningScope, object, g_WarningScope->rwr.groundTextures);
    return 0;
}

// Returns -1, the value for no texture throughout this class, when the key is absent or empty or
// there is no render system.
int _WarningTexture(IniFileClass* ini, const char* key) {
    char name[260];
    ini->GetString(RWR_SECTION, key, "", name, sizeof name, 0);
    RenderSystemInterface* gfx = g_AvionicsLibrary.gfx;
    return StrIsEmpty(name) || !gfx ? -1 : gfx->gfxLoadTexture(name, 1, 1);
}

}  // namespace

// Doubles from 1, so 300 gives 512, 256 stays 256, and zero or a negative value gives 1. The cap
// at 1 << 30 keeps the shift from overflowing: a larger value gets 1 << 30, which is then below
// it.
int NextPowerOfTwo(int value) {
    int power = 1;
    while (power < value && power < (1 << 30)) power <<= 1;
    return power;
}

// Sets every handle to -1 without releasing it, so a receiver that already holds textures needs
// Free before it is loaded again. It also drops the owner, so Attach has to come after it.
void RadarWarningClass::LoadRadarWarningData(IniFileClass* ini) {
    RenderSystemInterface* gfx = g_AvionicsLibrary.gfx;
    rwrTexture = backgroundTexture = -1;
    hasRenderTarget = 0;
    textureWidth = textureHeight = 0;
    char name[260];
    ini->GetString("TextureData", "RWRTexture", "", name, sizeof name, 0);
    if (!StrIsEmpty(name) && gfx) {
        backgroundTexture = gfx->gfxLoadTexture(name, 0, 1);
        if (backgroundTexture != -1) {
            int width = 0, height = 0;
            gfx->gfxGetTextureSize(backgroundTexture, &width, &height);
            // The render target takes the background's size rounded up per axis: a 200 x 300
            // picture gets a 256 x 512 target.
            textureWidth = NextPowerOfTwo(width);
            textureHeight = NextPowerOfTwo(height);
            rwrTexture = gfx->gfxCreateRenderTargetTexture(textureWidth, textureHeight, 24);
            hasRenderTarget = rwrTexture != -1;
        }
    }
    // Defaults for all three groups come first, because the block below is skipped when there is
    // no render target. Visible starts at 1, so a group that does not flash is shown all the time.
    for (int i = 0; i < 3; ++i) {
        airTextures[i] = groundTextures[i] = -1;
        flash[i] = RadarWarningFlash{0, 1, 0.0f, 0.0f};
        radius[i] = size[i] = 0.0f;
    }
    if (rwrTexture != -1) {
        static const char* const AIR[3] = {"AirSearchTexture", "AirTrackTexture", "AirLockTexture"};
        static const char* const GROUND[3] = {"GroundSearchTexture", "GroundTrackTexture", "GroundLockTexture"};
        static const char* const POSITION[3] = {"SearchPosition", "TrackPosition", "LockPosition"};
        static const char* const SIZE[3] = {"SearchSize", "TrackSize", "LockSize"};
        static const char* const FLASH[3] = {"SearchFlash", "TrackFlash", "LockFlash"};
        static const char* const RATE[3] = {"SearchFlashRate", "TrackFlashRate", "LockFlashRate"};
        for (int i = 0; i < 3; ++i) {
            airTextures[i] = _WarningTexture(ini, AIR[i]);
            groundTextures[i] = _WarningTexture(ini, GROUND[i]);
            radius[i] = ini->GetFloat(RWR_SECTION, POSITION[i], 0.0f);
            size[i] = ini->GetFloat(RWR_SECTION, SIZE[i], 0.0f);
            flash[i].flashing = static_cast<int16_t>(ini->GetBool(RWR_SECTION, FLASH[i], 0) != 0);
            if (flash[i].flashing) {
                flash[i].period = ini->GetFloat(RWR_SECTION, RATE[i], 0.0f);
                // A flashing group without a positive period would toggle on nearly every update,
                // so it falls back to a steady symbol.
                flash[i].flashing = static_cast<int16_t>(flash[i].period > 0.0f);
            }
        }
    }
    trackSound = lockSound = -1;
    if (SoundInterface* snd = g_AvionicsLibrary.snd) {
        ini->GetString(RWR_SECTION, "TrackSound", "", name, sizeof name, 0);
        snd->sndLoadSoundFile(&trackSound, name, 1);
        ini->GetString(RWR_SECTION, "LockSound", "", name, sizeof name, 0);
        snd->sndLoadSoundFile(&lockSound, name, 1);
    }
    warningSeen = 0;
    warningLevel = lastLevel = 0;
    toneChannel = -1;
    // The first three renders after a load clear the target; later ones draw the background over
    // the old picture without that call.
    clearFrames = 3;
    owner = nullptr;
    ownerId = -1;
}

// The id is kept beside the pointer so that LiveObject can check the pair before the pointer is
// used in a later frame. A null aircraft detaches the receiver, and updating and rendering then
// return at once.
void RadarWarningClass::Attach(GameObjectInterface* aircraft) {
    owner = aircraft;
    ownerId = aircraft ? aircraft->GetId() : -1;
    if (owner) RefreshOwnerState();
}

// Leaves the last position and angles untouched when there is no owner or it offers no motion
// interface.
void RadarWarningClass::RefreshOwnerState() {
    void* out = nullptr;
    if (!owner || !owner->QueryObjectInterface(OBJIF_MOTION, &out) || !out) return;
    ObjectMotionInterface* motion = static_cast<ObjectMotionInterface*>(out);
    motion->GetPosition(ownerPosition);
    motion->GetAngles(ownerAngles);
}

void RadarWarningClass::UpdateRadarWarning(float dt) {
    if (!owner || !g_Avionics.LiveObject(owner, ownerId) || !owner->IsActive()) return;
    RefreshOwnerState();
    for (RadarWarningFlash& group : flash) {
        if (!group.flashing) continue;
        group.timer += dt;
        if (group.timer > group.period) {
            // Subtracting the period instead of zeroing the timer carries the excess over: with a
            // period of 0.5 and a timer of 0.52, the next phase starts at 0.02 and the rate does
            // not drift with the frame time.
            group.timer -= group.period;
            group.visible = static_cast<int16_t>(!group.visible);
        }
    }
}

int RadarWarningClass::ClassifyThreat(ObjectSignatureInterface* signature, int level) {
    switch (level) {
    // A searching radar counts when its emission reaches the owner's position, whoever it is aimed
    // at, and it raises no warning and no tone.
    case 1: return flash[RWR_SEARCH].visible && signature->GetRadarEmission(ownerPosition) > 0.0f;
    case 2:
        if (signature->GetRadarTargetId() != ownerId) return 0;
        // The warning is recorded before the flash phase is looked at, so a symbol in its dark
        // phase still keeps the tone going.
        warningSeen = 1;
        // A track only raises the level from 0. A lock found earlier in the same pass stays at 2,
        // so the order in which the search delivers objects does not matter.
        if (!warningLevel) warningLevel = 1;
        return flash[RWR_TRACK].visible;
    case 3:
        if (signature->GetRadarTargetId() != ownerId) return 0;
        warningSeen = 1;
        warningLevel = 2;
        return flash[RWR_LOCK].visible;
    default: return 0;
    }
}

// The callback for both object groups; the caller's texture set is the only difference between air
// and ground symbols. Only the direction to the emitter matters, since the distance from the
// centre comes from the radius of its group.
void RadarWarningClass::DrawThreat(AvionicsClass& scope, GameObjectInterface* object, const int textures[3]) {
    if (!object || object == owner || !object->IsActive()) return;
    void* out = nullptr;
    if (!object->QueryObjectInterface(OBJIF_SIGNATURE, &out) || !out) return;
    ObjectSignatureInterface* signature = static_cast<ObjectSignatureInterface*>(out);
    int level = signature->GetRadarMode();
    if (!ClassifyThreat(signature, level)) return;
    double p[3];
    signature->GetReflectorPosition(p, ownerPosition);
    double dx = p[0] - ownerPosition[0], dy = p[1] - ownerPosition[1];
    double h = ownerAngles[1];
    // Turns the offset into the owner's frame, x to the right and y ahead. With heading pi/2 and
    // an emitter at dx 0, dy 1000, x is -1000 and y about 0, so the symbol lies to the left.
    float x = static_cast<float>(dx * std::cos(h) - dy * std::sin(h));
    float y = static_cast<float>(dx * std::sin(h) + dy * std::cos(h));
    float length = std::sqrt(x * x + y * y);
    // An emitter straight above or below has no bearing; skipping the division avoids dividing by
    // zero and leaves the symbol practically at the centre.
    if (length > 1.1920929e-7f) {
        x /= length;
        y /= length;
    }
    // ClassifyThreat returns 0 for levels outside 1 to 3, so the index stays within 0 to 2.
    int group = level - 1;
    scope.DrawTexturedQuad(textures[group], radius[group] * x, radius[group] * y, size[group], size[group]);
}

// Draws the background and then the threats into the receiver's own texture. The searches run
// ClassifyThreat on each emitter, so this pass also builds the warning that UpdateRwrTone
// consumes; without a render target no warning arises.
void RadarWarningClass::RenderRadarWarning(AvionicsClass& scope) {
    RenderSystemInterface* gfx = g_AvionicsLibrary.gfx;
    ObjectManagerInterface* obj = g_AvionicsLibrary.obj;
    if (!owner || !gfx || !g_Avionics.LiveObject(owner, ownerId)) return;
    // Bearings from where the aircraft is now, also when no update ran since it was attached.
    RefreshOwnerState();
    if (rwrTexture != -1 && hasRenderTarget && scope.scopeRecord) {
        scope.scopeRecord->viewportRight = textureWidth - 2;
        scope.scopeRecord->viewportBottom = textureHeight - 2;
        gfx->gfxSetRenderTarget(rwrTexture);
        if (clearFrames > 0) gfx->gfxClearViewport();
        gfx->gfxClearClipPlane();
        gfx->gfxSetupScene();
        gfx->gfxSetPrimitives3D(1);
        scope.DrawTexturedQuad(backgroundTexture, 0.0f, 0.0f, 1.0f - 2.0f / static_cast<float>(textureWidth),
                               1.0f - 2.0f / static_cast<float>(textureHeight));
        if (obj) {
            g_WarningScope = &scope;
            ObjectSearchFilter filter{};
            filter.groupId = g_AvionicsLibrary.aircraftGroup;
            filter.callback = _WarningDrawAir;
            obj->objFindObject(0, 1, &filter);
            filter.groupId = g_AvionicsLibrary.landfixGroup;
            filter.callback = _WarningDrawGround;
            obj->objFindObject(0, 1, &filter);
            g_WarningScope = nullptr;
        }
        gfx->gfxRenderScene();
        gfx->gfxResetRenderLists();
    }
    if (clearFrames > 0) --clearFrames;
}

// Consumes what the drawing passes since the last call recorded, and returns that level: 0 for
// none, 1 for track, 2 for lock. It resets the level and the seen flag, so a second call without a
// render between them stops the tone.
int RadarWarningClass::UpdateRwrTone() {
    SoundInterface* snd = g_AvionicsLibrary.snd;
    if (warningSeen) {
        // On a change between track and lock the old tone must stop first, because both tones
        // share the one channel variable.
        if (toneChannel != -1 && lastLevel != warningLevel && snd) {
            snd->sndStopSound(&toneChannel);
            toneChannel = -1;
        }
        if (snd && warningLevel == 1) snd->sndPlaySound(&toneChannel, trackSound, 0);
        if (snd && warningLevel == 2) snd->sndPlaySound(&toneChannel, lockSound, 0);
    } else if (toneChannel != -1) {
        if (snd) snd->sndStopSound(&toneChannel);
        toneChannel = -1;
    }
    int level = warningLevel;
    lastLevel = level;
    warningLevel = 0;
    warningSeen = 0;
    return level;
}

// Sets each handle to -1 after its release, so a second call releases nothing twice. With
// hasRenderTarget at 0, rendering skips its drawing part.
void RadarWarningClass::Free() {
    RenderSystemInterface* gfx = g_AvionicsLibrary.gfx;
    int* textures[] = {&airTextures[0], &airTextures[1], &airTextures[2], &groundTextures[0], &groundTextures[1],
                       &groundTextures[2], &backgroundTexture, &rwrTexture};
    for (int* texture : textures) {
        if (*texture != -1 && gfx) gfx->gfxReleaseTexture(*texture);
        *texture = -1;
    }
    hasRenderTarget = 0;
}
