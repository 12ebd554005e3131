// SND, headless: nothing is heard. Sounds get ids from the sound list (or when first named), plays
// get channels, and everything asked of the sound system is kept so a run can be inspected:
// what played where, the listener's pose, the streamed music.
#pragma once
#include <string>
#include <vector>

#include "interfaces/snd.h"

// Where a desktop host hears its sounds (host/desktop/); headless there is none and SND only
// records. Channels are SND's channel handles; gains are 0..1 per ear.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Channels the output mixes at once; a start on a channel at or past this is refused.
    virtual int ChannelCount() = 0;
    // Starts the sound file on the channel; false (nothing heard) when the file cannot be played.
    virtual bool StartChannel(int channel, const std::string& file, bool loop) = 0;
    virtual void StopChannel(int channel) = 0;
    // False once a sound played once has ended.
    virtual bool IsChannelPlaying(int channel) = 0;
    // pitch: playback rate, 1 the recorded one.
    virtual void SetChannelMix(int channel, float leftGain, float rightGain, float pitch) = 0;
};

class HostSound final : public SoundInterface {
public:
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

    // Hearing range of a sound the list gives none for, metres.
    static constexpr float kDefaultRange = 1000.0f;

    struct Sound {
        std::string name;
        std::string file;
        float range = kDefaultRange;
        bool loaded = false;  // loaded by name, file or copy (ids of the list exist before)
    };
    // One sndPlaySound or sndPlaySoundAt that started a sound on a channel.
    struct Play {
        int sound = -1;
        int channel = -1;
        bool loop = false;
        bool positioned = false;
        double position[3] = {0.0, 0.0, 0.0};
    };
    struct Channel {
        int sound = -1;
        bool loop = false;
        bool playing = false;
        int volume = 100;
        float pitch = 1.0f;
        double position[3] = {0.0, 0.0, 0.0};
        bool positioned = false;
        float velocity[3] = {0.0f, 0.0f, 0.0f};
        float direction[3] = {0.0f, 0.0f, 0.0f};
    };

    // The output sounds are heard through from now on (null: record only); not owned.
    void SetOutput(SoundOutput* output);
    SoundOutput* Output() const { return m_output; }
    // Receives a line for each start refused for want of a channel (null: none).
    void (*onTrace)(const char* line) = nullptr;
    int RefusedStarts() const { return m_refusedStarts; }
    // The left and right gains of a channel as heard from the listener: volume, distance falloff
    // to the sound's range (silent beyond it), equal-power pan from the listener's right axis.
    void ChannelGains(int channel, float* left, float* right) const;

    const std::string& SoundListFile() const { return m_soundListFile; }
    const std::vector<Sound>& Sounds() const { return m_sounds; }
    // The first kPlaysKept plays of the run.
    static constexpr size_t kPlaysKept = 4096;
    const std::vector<Play>& Plays() const { return m_plays; }
    int PlayCount(int sound) const;
    const Channel* ChannelAt(int channel) const;
    bool Started() const { return m_started; }
    int BitsPerSample() const { return m_bitsPerSample; }
    int Frequency() const { return m_frequency; }
    const double* ListenerPosition() const { return m_listenerPosition; }
    const float* ListenerVelocity() const { return m_listenerVelocity; }
    const float* ListenerOrientation() const { return m_listenerOrientation; }
    const std::string& StreamFile() const { return m_streamFile; }
    bool StreamLooped() const { return m_streamLoop; }
    int StreamUpdates() const { return m_streamUpdates; }

private:
    std::string m_soundListFile;
    std::vector<Sound> m_sounds;
    std::vector<Channel> m_channels;
    std::vector<Play> m_plays;
    bool m_started = false;
    int m_bitsPerSample = 16;
    int m_frequency = 11025;
    double m_listenerPosition[3] = {0.0, 0.0, 0.0};
    float m_listenerVelocity[3] = {0.0f, 0.0f, 0.0f};
    float m_listenerOrientation[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    std::string m_streamFile;
    bool m_streamLoop = false;
    bool m_streamPlaying = false;
    int m_streamUpdates = 0;
    SoundOutput* m_output = nullptr;
    int m_refusedStarts = 0;

    int _FindSound(const char* name) const;
    int _AddSound(const std::string& name, const std::string& file, float range);
    bool _ValidSound(int sound) const;
    Channel* _Channel(int channel);
    void _Play(int* channel, int sound, bool loop, const double* position);
    // Hands the channel's gains and pitch to the output, when there is one.
    void _Mix(int channel);
    void _MixAll();
};
