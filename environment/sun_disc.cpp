/*
 * Lights the scene from the sun and draws the sun as screen quads. Draw projects the sun and
 * records its screen position, half its offset to the viewport centre and the flare intensity;
 * DrawLensFlares works from those values, so it has to follow Draw in the same frame. Falling
 * sunBrightness moves the picture from the day sun to the twilight animation. SubmitLights uses
 * none of the recorded screen values and does not depend on that order. sunDirection has to be
 * filled in from outside before either lighting or drawing.
 */
#include "environment/sun_disc.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/strings.h"
#include "environment/sky_materials.h"
#include "environment/sky_state.h"
#include "environment/texture_names.h"

namespace {

float _Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

int32_t _FadeByName(const char* name) {
    if (StrCompareNoCase(name, "NORMAL") == 0) return FADE_NORMAL;
    if (StrCompareNoCase(name, "REVERSE") == 0) return FADE_REVERSE;
    return FADE_NONE;
}

float _CameraRoll(CameraBaseClass* camera) {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    camera->GetOrientation(m);
    // These two elements are the sine and cosine of the roll, both shrunk alike by pitch, which
    // atan2 cancels. Identity gives 0; m[2] = 1 with m[8] = 0 gives a quarter turn.
    return std::atan2(m[2], m[8]);
}

}  // namespace

void SunDisc::Reset() { std::memset(static_cast<void*>(this), 0, sizeof *this); }

void SunDisc::Load(IniFileClass* ini) {
    // Releases what an earlier Load holds. Free tests the pointers, so Reset must come before the
    // first Load.
    Free();
    LoadMaterialKey(&daySunMaterial, ini, "Sun", "DaySunMaterial");
    MaterialRecord twilightSun;
    LoadMaterialKey(&twilightSun, ini, "Sun", "TwilightSunMaterial");
    int frames = ini->GetInt("Sun", "TwilightSunAnimation", 0, 0, 1024);
    char format[TEXTURE_NAME_SIZE];
    ReadTextureNameFormat(ini, "Sun", "TwilightSunFormat", 1, format, sizeof format);
    sunAngle = ini->GetFloat("Sun", "SunAngle", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    // Scales the amount by which a dot product exceeds sunAngle to the range 0 to 1; at 0.9 the
    // factor is 10.
    inverseSunCone = 1.0f / (1.0f - sunAngle);
    daySunSize = ini->GetFloat("Sun", "DaySunSize", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    twilightSunSize = ini->GetFloat("Sun", "TwilightSunSize", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    LoadMaterialKey(&sunFlareMaterial, ini, "Sun", "SunFlareMaterial");
    sunFlareSize = ini->GetFloat("Sun", "SunFlareSize", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    LoadMaterialKey(&twilightSunFlareMaterial, ini, "Sun", "TwilightSunFlareMaterial");
    twilightSunFlareSize = ini->GetFloat("Sun", "TwilightSunFlareSize", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    twilightSunFlareObliqueness = ini->GetFloat("Sun", "TwilightSunFlareObliqueness", 1.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    overcastAmbientModifier = ini->GetFloat("Sun", "OvercastAmbientModifier", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    overcastDirectModifier = ini->GetFloat("Sun", "OvercastDirectModifier", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);

    if (frames > 0) {
        int size = static_cast<int>(sizeof(MaterialRecord)) * frames;
        twilightFrames = static_cast<MaterialRecord*>(ShellNew(static_cast<size_t>(size)));
        if (!twilightFrames) {
            DebugTrace("Unable to allocate block memory of size %d!", size);
        } else {
            twilightFrameCount = frames;
            for (int k = 0; k < frames; ++k) {
                MaterialRecord& frame = twilightFrames[k];
                std::memcpy(static_cast<void*>(&frame), &twilightSun, sizeof frame);
                // The template supplies the other settings only; each frame gets its own texture,
                // so the copied names and ids are cleared.
                ClearMaterialTextures(&frame);
                char name[TEXTURE_NAME_SIZE];
                // Frame index 0 takes number 1. The name has to be in place before the material is
                // registered below; an empty format leaves the frame untextured.
                if (MakeTextureName(name, nullptr, format, k + 1)) {
                    StrCopy(frame.stages[0].textureName, name, sizeof frame.stages[0].textureName);
                    if (frame.textureStageCount < 1) frame.textureStageCount = 1;
                }
                if (g_Sky.graphics) g_Sky.graphics->gfxRegisterMaterial(&frame);
            }
        }
    }

    int flares = ini->CountSections("LensFlare%03d");
    if (flares > 0) {
        int size = static_cast<int>(sizeof(LensFlare)) * flares;
        lensFlares = static_cast<LensFlare*>(ShellNew(static_cast<size_t>(size)));
        if (!lensFlares) {
            DebugTrace("Unable to allocate block memory of size %d!", size);
        } else {
            std::memset(static_cast<void*>(lensFlares), 0, static_cast<size_t>(size));
            lensFlareCount = flares;
            for (int i = 0; i < flares; ++i) {
                char section[32];
                std::snprintf(section, sizeof section, "LensFlare%03d", i + 1);
                LensFlare& flare = lensFlares[i];
                // Doubled because Draw stores half the offset from sun to centre: factor 1 lands
                // on the centre, and 2 mirrors the sun through it.
                flare.doublePositionFactor = 2.0f * ini->GetFloat(section, "PositionFactor", 1.2f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
                flare.size = ini->GetFloat(section, "Size", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
                char fade[64] = "";
                ini->GetString(section, "Fade", "NONE", fade, sizeof fade, 0);
                flare.fade = _FadeByName(fade);
                IniReadColor4(flare.colour, ini, section, "Color");
                LoadMaterialKey(&flare.material, ini, section, "Material");
            }
        }
    }
    if (g_Sky.graphics) light = g_Sky.graphics->gfxCreateLight(LIGHT_DIRECTIONAL);
}

void SunDisc::Free() {
    RenderSystemInterface* gfx = g_Sky.graphics;
    if (light && gfx) gfx->gfxDestroyLight(&light);
    light = nullptr;
    if (twilightFrames) ShellDelete(twilightFrames);
    twilightFrames = nullptr;
    // A zero count makes TwilightFrame return -1, so Draw does not touch the freed array.
    twilightFrameCount = 0;
    if (lensFlares) ShellDelete(lensFlares);
    lensFlares = nullptr;
    lensFlareCount = 0;
}

void SunDisc::SubmitLights(int openSky) {
    RenderSystemInterface* gfx = g_Sky.graphics;
    const LightingSet* c = g_Sky.current;
    if (!gfx || !c) return;
    float ambient[3] = {c->ambientColor[0], c->ambientColor[1], c->ambientColor[2]};
    if (openSky) {
        // Looking into the sun darkens the rest of the scene.
        float x = sunAngle - _Dot(g_Sky.cameraOrientation + 3, sunDirection);
        if (x < 0.0f) {
            // sunAngle is compared as a cosine. At 0.9, with a dot product of 0.95 and full
            // brightness, -0.05 * 10 = -0.5 halves the ambient colour; looking straight at the sun
            // takes it to 0.
            x = x * inverseSunCone * c->sunBrightness;
            for (float& a : ambient) a = a + x * a;
        }
    } else {
        for (float& a : ambient) a *= overcastAmbientModifier;
    }
    gfx->gfxSetAmbientColor(ambient);

    float level = c->sunLightLevel;
    // The ambient colour is already set at this point, so it applies even when the sun is too weak
    // to submit its light.
    if (!light || level <= g_Sky.moonlightAddition) return;
    LightRecord* record = light->GetRecord();
    for (int i = 0; i < 3; ++i) {
        // sunDirection points toward the sun, while the light travels away from it.
        record->direction[i] = -sunDirection[i];
        record->colour[i] = c->sunColor[i] * level;
    }
    if (openSky) {
        for (int i = 0; i < 3; ++i) record->specularColour[i] = c->sunSpecularColor[i] * level;
        record->specular = 1;
    } else {
        // The colour was rewritten from the lighting set just above, so the modifier does not
        // build up over frames.
        for (float& colour : record->colour) colour *= overcastDirectModifier;
        record->specular = 0;
    }
    light->Submit();
}

int SunDisc::TwilightFrame(float t) const {
    if (twilightFrameCount < 1) return -1;
    float frame = static_cast<float>(twilightFrameCount) * t;
    // The negated test also sends a NaN to frame 0, instead of letting it reach the cast.
    if (!(frame >= 0.0f)) return 0;
    // With 8 frames, t = 0.5 gives frame 4, and t = 1 is held at 7.
    return frame >= static_cast<float>(twilightFrameCount - 1) ? twilightFrameCount - 1 : static_cast<int>(frame);
}

void SunDisc::_DrawQuad(MaterialRecord* material, float size, float alpha, float widthFactor, bool turned) {
    CameraBaseClass* camera = g_Sky.camera;
    float w = 0.0f, h = 0.0f;
    camera->GetScreenSize(size, &w, &h);
    w *= widthFactor;
    ColorVertex* quad = g_Sky.billboard;
    const float corners[4][2] = {{-w, -h}, {-w, h}, {w, h}, {w, -h}};
    for (int i = 0; i < 4; ++i) {
        quad[i].x = screenX + corners[i][0];
        quad[i].z = screenY + corners[i][1];
        quad[i].alpha = alpha;
    }
    if (turned) TurnQuad(quad, screenX, screenY, _CameraRoll(camera));
    DrawScreenQuad(material, quad);
}

void SunDisc::Draw(float v) {
    CameraBaseClass* camera = g_Sky.camera;
    const LightingSet* c = g_Sky.current;
    // Cleared first, so DrawLensFlares draws nothing when this returns early.
    onScreen = 0;
    if (!camera || !c) return;
    float projected[3] = {0.0f, 0.0f, 0.0f};
    camera->ProjectRelative(projected, sunDirection);
    onScreen = camera->IsOnScreenWithMargin(projected, static_cast<int>(daySunSize)) ? 1 : 0;
    if (!onScreen) return;
    screenX = projected[0];
    screenY = projected[2];
    float t = 1.0f - c->sunBrightness;
    twilightAmount = t;
    const CameraRecord* view = camera->GetRecord();
    float cx = (view->viewportLeft + view->viewportRight) * 0.5f;
    float cy = (view->viewportTop + view->viewportBottom) * 0.5f;
    halfOffsetX = (cx - screenX) * 0.5f;
    halfOffsetY = (cy - screenY) * 0.5f;
    float scale = camera->ApplyZoom(static_cast<float>(view->viewportBottom - view->viewportTop)) * camera->GetAspectScale();
    float k = scale > 0.0f ? 1.0f / scale : 0.0f;
    // Greatest with the sun at the viewport centre: half offsets of 150 and 0 over a scale of 600
    // give 0.75 of v. Far enough out it turns negative, and the flares that depend on it are
    // skipped.
    flareIntensity = (1.0f - std::fabs(halfOffsetX) * k - std::fabs(halfOffsetY) * k) * v;

    float T = c->twilightLensFlare, B = c->sunBrightness, q = flareIntensity;
    // An obliqueness above 1 widens this flare as twilight deepens: 2 at t = 0.5 makes it 1.5
    // times as wide. T shifts the weight from the ordinary flare to this one.
    if (T > 0.0f && t > 0.0f)
        _DrawQuad(&twilightSunFlareMaterial, t * twilightSunFlareSize, T * v, (twilightSunFlareObliqueness - 1.0f) * t + 1.0f, false);
    if (T < 1.0f && q > 0.0f) _DrawQuad(&sunFlareMaterial, q * sunFlareSize, v * q * (1.0f - T) * B, 1.0f, false);
    int frame = TwilightFrame(t);
    // The two suns crossfade: brightness 0.75 gives t = 0.25, so the twilight frame gets a quarter
    // of v and the day sun three quarters. The frame test keeps -1 from indexing the array.
    if (t > 0.0f && frame >= 0) _DrawQuad(&twilightFrames[frame], twilightSunSize, v * t, 1.0f, true);
    if (t < 1.0f) _DrawQuad(&daySunMaterial, daySunSize, v * (1.0f - t), 1.0f, false);
}

void SunDisc::DrawLensFlares() {
    CameraBaseClass* camera = g_Sky.camera;
    const LightingSet* c = g_Sky.current;
    if (!camera || !c || !onScreen || flareIntensity <= 0.0f) return;
    float ox = halfOffsetX, oy = halfOffsetY;
    float length = std::sqrt(ox * ox + oy * oy);
    // With the sun at the centre the chain has no direction, and the division below would be by
    // zero.
    if (length <= 1.1920929e-7f) return;
    float dx = ox / length, dy = oy / length;
    float a = camera->GetAspectScale();
    float q = flareIntensity, B = c->sunBrightness;
    ColorVertex* quad = g_Sky.billboard;
    for (int i = 0; i < lensFlareCount; ++i) {
        LensFlare& flare = lensFlares[i];
        float alpha = flare.colour[3], s = flare.size;
        // At q = 0.8, FADE_NORMAL keeps 0.2 of the alpha and 1.3 of the size, FADE_REVERSE 0.8 and
        // 0.7.
        if (flare.fade == FADE_NORMAL) {
            alpha *= 1.0f - q;
            s *= q + 0.5f;
        } else if (flare.fade == FADE_REVERSE) {
            alpha *= q;
            s *= 1.5f - q;
        }
        alpha *= B;
        // With the sun at 100, the centre at 400 and a factor of 1.2, the flare sits at 100 + 150
        // * 2.4 = 460, past the centre.
        float ax = screenX + ox * flare.doublePositionFactor, ay = screenY + oy * flare.doublePositionFactor;
        // Two corners lie on the line from sun to centre and two across it, so the quad is a
        // diamond that turns with the sun's position; a scales its vertical extent.
        const float corners[4][2] = {{ax - s * dx, ay - a * s * dy}, {ax - s * dy, ay + a * s * dx},
                                     {ax + s * dx, ay + a * s * dy}, {ax + s * dy, ay - a * s * dx}};
        for (int v = 0; v < 4; ++v) {
            quad[v].x = corners[v][0];
            quad[v].z = corners[v][1];
            quad[v].red = flare.colour[0];
            quad[v].green = flare.colour[1];
            quad[v].blue = flare.colour[2];
            quad[v].alpha = alpha;
        }
        DrawScreenQuad(&flare.material, quad);
    }
}
