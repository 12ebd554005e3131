// The player's aircraft's force-feedback effects: continuous aerodynamic load and stall buffet whose
// strength follows the flight state, the gun-fire effect while the player's guns fire, and one-shot
// effects for a store release and for explosions. Names come from the configuration; the handles
// are asked from FFB at mission start, only when a device is there.
#pragma once
#include "objects/aircraft/aircraft_configuration.h"

class ForceFeedbackEffectSet {
public:
    // At mission start: the configuration's six effects, when FFB is bound and a device answers.
    void CreateEffects();
    // At mission end: every handle -1.
    void ForgetEffects();
    // on: level clamped to 0..100 every call, started once; off: stopped.
    void SetAeroForce(int on, float magnitude) { _SetLevelled(FFB_AERO_FORCE, on, magnitude); }
    void SetStallBuffet(int on, float magnitude) { _SetLevelled(FFB_STALL_BUFFET, on, magnitude); }
    void SetGunFire(int on);
    void PlayWeaponRelease() { _Play(FFB_WEAPON_RELEASE); }
    void PlayExplosion() { _Play(FFB_EXPLOSION); }

    int handles[FFB_EFFECT_NAMES] = {-1, -1, -1, -1, -1, -1};

private:
    void _SetLevelled(int which, int on, float magnitude);
    void _Play(int which);
};

extern ForceFeedbackEffectSet g_ForceFeedback;
