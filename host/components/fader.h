// FAD: screen and sound fades. Headless, so a fade is only its progress; the levels say how far
// the picture and the sound are faded in (1) or out (0).
#pragma once
#include "interfaces/fad.h"

class HostFader final : public FaderInterface {
public:
    void fadSetFadeTime(float seconds) override;
    void fadStartFadeOut(int flag) override;
    void fadStartFadeIn(int flag) override;
    void fadStartSoundFadeOut(int flag) override;
    void fadStartSoundFadeIn(int flag) override;
    int fadUpdateFade(int elapsedMilliseconds) override;
    void fadAdvanceFade(float seconds) override;

    float FadeTime() const { return m_fadeTime; }
    float ScreenLevel() const { return m_screen.level; }
    float SoundLevel() const { return m_sound.level; }
    bool Fading() const { return m_screen.target != m_screen.level || m_sound.target != m_sound.level; }

private:
    struct Fade {
        float level = 1.0f;
        float target = 1.0f;
    };
    float m_fadeTime = 1.0f;
    Fade m_screen;
    Fade m_sound;
    void _Advance(Fade& fade, float seconds);
};
