// FAD: the screen and sound fader.
#pragma once

class FaderInterface {
public:
    // Seconds a whole fade takes.
    virtual void fadSetFadeTime(float seconds) = 0;
    virtual void unusedSlot1() {}
    virtual void unusedSlot2() {}
    // Each starts a fade; the argument is 0 at every call.
    virtual void fadStartFadeOut(int flag) = 0;
    virtual void fadStartFadeIn(int flag) = 0;
    virtual void fadStartSoundFadeOut(int flag) = 0;
    virtual void fadStartSoundFadeIn(int flag) = 0;
    virtual void unusedSlot7() {}
    virtual void unusedSlot8() {}
    // Advances by elapsedMilliseconds; non-zero once the fade is complete (or none runs).
    virtual int fadUpdateFade(int elapsedMilliseconds) = 0;
    // Advances by seconds; a whole fade time finishes it at once.
    virtual void fadAdvanceFade(float seconds) = 0;
};
