/*
 * Moves a screen level and a sound level towards the targets that the start calls set, both at the
 * pace of one shared fade time. A start call leaves the level alone, so a fade reversed midway
 * carries on from where it stands.
 */
#include "host/components/fader.h"

void HostFader::fadSetFadeTime(float seconds) { m_fadeTime = seconds > 0.0f ? seconds : 0.0f; }
void HostFader::fadStartFadeOut(int) { m_screen.target = 0.0f; }
void HostFader::fadStartFadeIn(int) { m_screen.target = 1.0f; }
void HostFader::fadStartSoundFadeOut(int) { m_sound.target = 0.0f; }
void HostFader::fadStartSoundFadeIn(int) { m_sound.target = 1.0f; }

void HostFader::_Advance(Fade& fade, float seconds) {
    if (fade.level == fade.target) return;
    // With a fade time of 2 s, a 500 ms update steps 0.25; a fade time of 0 steps the whole range.
    float step = m_fadeTime > 0.0f ? seconds / m_fadeTime : 1.0f;
    if (!(step >= 0.0f)) return;  // time does not run backwards (NaN included)
    if (fade.target > fade.level) fade.level = fade.level + step >= fade.target ? fade.target : fade.level + step;
    else fade.level = fade.level - step <= fade.target ? fade.target : fade.level - step;
}

void HostFader::fadAdvanceFade(float seconds) {
    _Advance(m_screen, seconds);
    _Advance(m_sound, seconds);
}

int HostFader::fadUpdateFade(int elapsedMilliseconds) {
    fadAdvanceFade(static_cast<float>(elapsedMilliseconds) / 1000.0f);
    return Fading() ? 0 : 1;
}
