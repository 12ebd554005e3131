// Recording SND. Loads and plays write the configured answer (default -1: no sound, no channel).
#pragma once
#include "interfaces/snd.h"
#include "tests/support/fake_registration.h"

// Stands in for the sound interface so that code under test can run with no audio behind it.
// Register passes this very object to RegisterFakeAs under the name SND, so the log and answers a
// test works with are those of the instance it registered. Several loads and plays give their
// result through a leading int pointer rather than a return value, while sndGetSoundId,
// sndGetSoundRange and the two playing queries return theirs directly. A test therefore checks a
// load or play by the variable it passed in, and the queries by what they return.
class FakeSound final : public SoundInterface {
public:
    CallLog log;
    CallAnswers answers;

    bool Register(Host& host) { return RegisterFakeAs<SoundInterface>(host, "SND", this); }

    void sndLoadSoundList(const char* file) override;
    void sndLoadSoundFile(int* out, const char* file, int flag) override;
    void sndAddSound(int* out, const char* name, int baseSound) override;
    void sndLoadSound(int* out, const char* name) override;
    void sndFreeSound(int* sound) override;
    void sndReleaseAllSounds() override;
    int sndGetSoundId(const char* name) override;
    float sndGetSoundRange(int sound) override;
    void sndSetOutputFormat(int bitsPerSample, int frequency) override;
    void sndStopAllSounds() override;
    void sndPlaySound(int* channel, int sound, int loop) override;
    void sndPlaySoundAt(int* channel, int sound, const double position[3], int flag) override;
    void sndStopSound(int* channel) override;
    int sndIsPlaying(int channel) override;
    void sndSetVolume(int channel, int volume) override;
    void sndSetSoundVelocity(int channel, const float velocity[3]) override;
    void sndSetSoundDirection(int channel, const float direction[3]) override;
    void sndSetSoundPitch(int channel, float pitch) override;
    void sndStartSounds() override;
    void sndSetListenerPosition(const double position[3]) override;
    void sndSetListenerVelocity(const float velocity[3]) override;
    void sndSetListenerOrientation(const float orientation[9]) override;
    void sndUpdateStream() override;
    int sndIsStreamPlaying() override;
    void sndPlayStream(const char* file, int loop) override;
    void sndStopStream() override;
};
