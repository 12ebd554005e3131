/*
 * Derives the moon's phase from the days between a date and a known new moon, and from the phase
 * its light level and texture. Load reads the settings and creates the light; Recompute then sets
 * the phase through SetPhase and copies the moon's direction from the celestial frame. SubmitLight
 * and Draw rely on that direction and on the daylight level in g_Sky.current, so the lighting has
 * to be computed before them.
 */
#include "environment/moon.h"

#include <cmath>
#include <cstring>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "environment/celestial_frame.h"
#include "environment/sky_materials.h"
#include "environment/sky_state.h"
#include "environment/texture_names.h"

void Moon::Reset() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    // These values follow the memset because zero is wrong for them: a phase count of 0 would be a
    // divisor, and -1 is the mark for no texture.
    newMoonDate = CalendarDate();
    phaseCount = 29;
    inversePhaseCount = 1.0f / 29.0f;
    textureIndex = -1;
    ClearMaterialTextures(&material);
}

void Moon::Load(IniFileClass* ini) {
    // Loading again first gives back the light and texture of the previous load.
    Free();
    LoadMaterialKey(&material, ini, "Moon", "MoonMaterial");
    // The phase texture comes with the phase, not from the material section.
    if (material.stages[0].textureId != -1 && g_Sky.graphics) g_Sky.graphics->gfxReleaseTexture(material.stages[0].textureId);
    material.stages[0].textureId = -1;
    textureIndex = -1;
    moonSize = ini->GetFloat("Moon", "MoonSize", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    maxLightLevel = ini->GetFloat("Moon", "MoonMaxLightLevel", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    IniReadColor3(lightColor, ini, "Moon", "MoonLightColor");
    overcastAmbientModifier = ini->GetFloat("Moon", "OvercastAmbientModifier", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    overcastDirectModifier = ini->GetFloat("Moon", "OvercastDirectModifier", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    phaseCount = ini->GetInt("Moon", "NumMoonPhase", 29, 0, 1024);
    // The reader lets 0 through, but the count is a divisor here and in Recompute.
    if (phaseCount < 1) {
        DebugTrace("Moon NumMoonPhase %d of %s below 1: 29 used", phaseCount, ini->GetName());
        phaseCount = 29;
    }
    inversePhaseCount = 1.0f / static_cast<float>(phaseCount);
    if (ini->KeyExists("Moon", "NewMoonDate")) IniReadDate(&newMoonDate, ini, "Moon", "NewMoonDate");
    ReadTextureNameFormat(ini, "Moon", "MoonTextureFormat", 1, textureFormat, sizeof textureFormat);
    if (g_Sky.graphics) light = g_Sky.graphics->gfxCreateLight(LIGHT_DIRECTIONAL);
}

void Moon::Free() {
    RenderSystemInterface* gfx = g_Sky.graphics;
    if (light && gfx) gfx->gfxDestroyLight(&light);
    light = nullptr;
    SetStageTexture(&material, nullptr, 2);
    textureIndex = -1;
}

namespace {

// A date's day counted in the sky's own calendar: 365-day years, February of 28 days.
int64_t _SkyDay(const CalendarDate& date) { return 365 * static_cast<int64_t>(date.year) + CelestialFrame::DayOfYear(date); }

}  // namespace

void Moon::Recompute(const CalendarDate& date, const char* folder) {
    lightLevel = 0.0f;
    bool after = date.IsNotBefore(newMoonDate);
    // The days between the two dates. Not the day of the year of their field-wise difference:
    // that difference counts whole months in its month field (equal dates give month 12 of the
    // year before), while the day of the year counts only the months before its month, so every
    // date came out about a month short and the new moon's own date showed a moon near the end
    // of its cycle.
    int64_t apart = after ? _SkyDay(date) - _SkyDay(newMoonDate) : _SkyDay(newMoonDate) - _SkyDay(date);
    float days = static_cast<float>(apart);
    float e = days / static_cast<float>(phaseCount);
    // Counts forward from the last new moon on either side of the reference date. With 29 phases,
    // 36 days after gives e = 1.24 and phase 0.24; 7 days before gives 1 - 0.24 = 0.76. Equal
    // dates give 0.
    float phase = after ? e - std::floor(e) : std::ceil(e) - e;
    // Runs without a celestial frame too; then only the direction stays as it was.
    SetPhase(phase, folder);
    if (g_Sky.frame) {
        g_Sky.frame->moonPhase = phase;
        std::memcpy(moonDirection, g_Sky.frame->moonDirection, sizeof moonDirection);
    }
}

void Moon::SetPhase(float phase, const char* folder) {
    if (textureFormat[0]) {
        // Rounds to the nearest phase image: 29 * 0.25 = 7.25 gives 7. Near the new moon, at 0, 1
        // or the full count, there is no image, and Draw then shows nothing.
        int k = static_cast<int>(std::lround(static_cast<float>(phaseCount) * phase));
        if (k < 2 || k >= phaseCount) {
            SetStageTexture(&material, nullptr, 2);
            textureIndex = -1;
        } else if (k != textureIndex) {
            char name[TEXTURE_NAME_SIZE];
            MakeTextureName(name, folder, textureFormat, k);
            SetStageTexture(&material, name, 2);
            // A failed load is kept as -1, so the next call tries again, while a loaded phase is
            // not loaded twice.
            textureIndex = material.stages[0].textureId == -1 ? -1 : k;
        }
    }
    // Folds the cycle at the full moon: phase 0.75 gives d = 0.25 and half the maximum light,
    // phase 0.5 gives all of it.
    float d = phase > 0.5f ? 1.0f - phase : phase;
    lightLevel = maxLightLevel * 2.0f * d;
}

void Moon::SubmitLight(int openSky) {
    const LightingSet* c = g_Sky.current;
    if (!c) return;
    // Set before the early return, so the shared value is fresh even when no light goes out.
    // Daylight 0.2 and moon level 0.3 give 0.24, which beats the daylight and is submitted;
    // daylight 0.3 gives 0.21 and is not.
    g_Sky.moonlightAddition = (1.0f - c->sunLightLevel) * lightLevel;
    if (!light || g_Sky.moonlightAddition <= c->sunLightLevel) return;
    LightRecord* record = light->GetRecord();
    for (int i = 0; i < 3; ++i) {
        // Light travels from the moon towards the scene, against the direction in which the moon
        // is seen.
        record->direction[i] = -moonDirection[i];
        record->colour[i] = lightColor[i] * lightLevel;
    }
    if (openSky) {
        std::memcpy(record->specularColour, record->colour, sizeof record->colour);
        record->specular = 1;
    } else {
        // Without open sky the direct light is scaled and the specular part switched off.
        for (float& colour : record->colour) colour *= overcastDirectModifier;
        record->specular = 0;
    }
    light->Submit();
}

void Moon::Draw() {
    CameraBaseClass* camera = g_Sky.camera;
    const LightingSet* c = g_Sky.current;
    if (!camera || !c || material.stages[0].textureId == -1) return;
    float projected[3] = {0.0f, 0.0f, 0.0f};
    camera->ProjectRelative(projected, moonDirection);
    if (!camera->IsOnScreenWithMargin(projected, static_cast<int>(moonSize))) return;
    float w = 0.0f, h = 0.0f;
    camera->GetScreenSize(moonSize, &w, &h);
    // The screen height comes from the third component, matching the x and z of the quad.
    float x = projected[0], y = projected[2];
    ColorVertex* quad = g_Sky.billboard;
    const float corners[4][2] = {{-w, -h}, {-w, h}, {w, h}, {w, -h}};
    for (int i = 0; i < 4; ++i) {
        quad[i].x = x + corners[i][0];
        quad[i].z = y + corners[i][1];
        // Fades the moon out as daylight rises. Position and alpha are all that is written to the
        // shared quad here.
        quad[i].alpha = 1.0f - c->sunLightLevel;
    }
    // Starts as the identity, for which the turn angle is atan2(0, 1) = 0.
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    camera->GetOrientation(m);
    TurnQuad(quad, x, y, std::atan2(m[2], m[8]));
    DrawScreenQuad(&material, quad);
}
