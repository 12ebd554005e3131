/*
 * Maps the configured effect names to device handles and drives them through the FFB interface.
 * CreateEffects fills the handles and ForgetEffects sets them back to -1, at which every request
 * to play or stop is dropped, so callers need not ask whether a device exists.
 */
#include "objects/aircraft/force_feedback.h"

#include "interfaces/ffb.h"
#include "objects/aircraft/aircraft_library.h"

ForceFeedbackEffectSet g_ForceFeedback;

void ForceFeedbackEffectSet::CreateEffects() {
    ForceFeedbackInterface* ffb = g_AircraftLibrary.ffb;
    if (!ffb || !ffb->ffbIsAvailable()) return;
    for (int i = 0; i < FFB_EFFECT_NAMES; ++i) {
        const char* name = g_AircraftConfiguration.forceFeedbackEffects[i];
        // A slot without a configured name gets -1 and so stays silent.
        handles[i] = name ? ffb->ffbGetEffect(name) : -1;
    }
}

void ForceFeedbackEffectSet::ForgetEffects() {
    for (int& handle : handles) handle = -1;
}

void ForceFeedbackEffectSet::_SetLevelled(int which, int on, float magnitude) {
    ForceFeedbackInterface* ffb = g_AircraftLibrary.ffb;
    int handle = handles[which];
    if (handle == -1 || !ffb) return;
    if (!on) {
        ffb->ffbStopEffect(handle);
        return;
    }
    // The fraction is cut off, so 49.9 gives 49; a NaN fails both tests and gives 0.
    int level = magnitude >= 100.0f ? 100 : magnitude > 0.0f ? static_cast<int>(magnitude) : 0;
    ffb->ffbSetEffectLevel(handle, level);
    if (!ffb->ffbIsEffectPlaying(handle)) ffb->ffbStartEffect(handle);
}

void ForceFeedbackEffectSet::SetGunFire(int on) {
    ForceFeedbackInterface* ffb = g_AircraftLibrary.ffb;
    int handle = handles[FFB_GUN_FIRE];
    if (handle == -1 || !ffb) return;
    if (!on)
        ffb->ffbStopEffect(handle);
    else if (!ffb->ffbIsEffectPlaying(handle))
        ffb->ffbStartEffect(handle);
}

void ForceFeedbackEffectSet::_Play(int which) {
    ForceFeedbackInterface* ffb = g_AircraftLibrary.ffb;
    if (handles[which] != -1 && ffb) ffb->ffbStartEffect(handles[which]);
}
