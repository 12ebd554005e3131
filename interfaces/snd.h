// SND: the host's sound. Sounds are named by int ids and play on channels named by int handles;
// -1 means none for both. Positions are world metres, velocities world m/s.
#pragma once

class SoundInterface {
public:
    virtual void unusedSlot0() {}
    // Reads the flight's sound list (at flight load, before sndStartSounds).
    virtual void sndLoadSoundList(const char* file) = 0;
    // Loads a sound from a file; writes its id or -1.
    virtual void sndLoadSoundFile(int* out, const char* file, int flag) = 0;
    // A new sound named name with the settings of baseSound; writes its id or -1.
    virtual void sndAddSound(int* out, const char* name, int baseSound) = 0;
    // The sound of the list named name, loaded; writes its id or -1.
    virtual void sndLoadSound(int* out, const char* name) = 0;
    // Frees *sound; callers store -1 afterwards.
    virtual void sndFreeSound(int* sound) = 0;
    // Frees every sound (after sndStopAllSounds).
    virtual void sndReleaseAllSounds() = 0;
    // Id of the sound named name; -1 when the list lacks it.
    virtual int sndGetSoundId(const char* name) = 0;
    virtual void unusedSlot8() {}
    virtual void unusedSlot9() {}
    // Hearing range of sound in metres (callers compare it squared).
    virtual float sndGetSoundRange(int sound) = 0;
    // Output format; the defaults are 16 bits and 11025 Hz.
    virtual void sndSetOutputFormat(int bitsPerSample, int frequency) = 0;
    virtual void unusedSlot12() {}
    virtual void unusedSlot13() {}
    virtual void unusedSlot14() {}
    virtual void unusedSlot15() {}
    virtual void unusedSlot16() {}
    virtual void unusedSlot17() {}
    virtual void unusedSlot18() {}
    virtual void unusedSlot19() {}
    virtual void unusedSlot20() {}
    // Stops every channel.
    virtual void sndStopAllSounds() = 0;
    // Plays sound without a position (loop non-zero: looped) and writes the channel or -1. Called
    // with the channel of a sound that still plays, keeps it playing there.
    virtual void sndPlaySound(int* channel, int sound, int loop) = 0;
    // As sndPlaySound at a world position; a sound still playing on *channel moves there.
    virtual void sndPlaySoundAt(int* channel, int sound, const double position[3], int flag) = 0;
    // Stops the channel; callers store -1 afterwards.
    virtual void sndStopSound(int* channel) = 0;
    // Non-zero while channel plays.
    virtual int sndIsPlaying(int channel) = 0;
    virtual void unusedSlot26() {}
    // Volume 0..100 of channel.
    virtual void sndSetVolume(int channel, int volume) = 0;
    // World velocity of the source (after each sndPlaySoundAt) for the Doppler shift.
    virtual void sndSetSoundVelocity(int channel, const float velocity[3]) = 0;
    // World direction the source faces.
    virtual void sndSetSoundDirection(int channel, const float direction[3]) = 0;
    // Pitch factor (1.0 = as recorded).
    virtual void sndSetSoundPitch(int channel, float pitch) = 0;
    // Starts the sound system after sndLoadSoundList.
    virtual void sndStartSounds() = 0;
    // The listener, once a frame from the current view.
    virtual void sndSetListenerPosition(const double position[3]) = 0;
    virtual void sndSetListenerVelocity(const float velocity[3]) = 0;
    // 3 x 3 orientation by rows (right, forward, up).
    virtual void sndSetListenerOrientation(const float orientation[9]) = 0;
    // Keeps the streamed music fed; once a frame.
    virtual void sndUpdateStream() = 0;
    // Non-zero while streamed music plays.
    virtual int sndIsStreamPlaying() = 0;
    virtual void sndPlayStream(const char* file, int loop) = 0;
    virtual void sndStopStream() = 0;
};
