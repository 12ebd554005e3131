// SND heard through SDL audio: each channel a voice mixed into one stereo stream, with the gains
// and pitch SND works out from the listener. WAV files are read once and kept as mono samples at
// the device's rate. Without an audio device the host stays silent and SND still records.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "host/components/sound.h"

struct DesktopSdl;

class HostDesktopSound final : public SoundOutput {
public:
    // Voices SND mixes at once.
    static constexpr int kChannelCount = 32;
    // One more voice, past SND's channels, for SPC's speech.
    static constexpr int kSpeechChannel = kChannelCount;
    // Mixing rate when no device is open (the mixer alone, in tests).
    static constexpr int kDefaultRate = 22050;

    explicit HostDesktopSound(bool verbose);
    ~HostDesktopSound() override;
    HostDesktopSound(const HostDesktopSound&) = delete;
    HostDesktopSound& operator=(const HostDesktopSound&) = delete;

    // Opens the default audio device; false, with a --verbose message, when there is none.
    bool Open();
    bool IsOpen() const { return m_device != 0; }
    int Rate() const { return m_rate; }

    int ChannelCount() override { return kChannelCount; }
    bool StartChannel(int channel, const std::string& file, bool loop) override;
    void StopChannel(int channel) override;
    bool IsChannelPlaying(int channel) override;
    void SetChannelMix(int channel, float leftGain, float rightGain, float pitch) override;

    // Mixes frames of stereo samples (left, right interleaved) and moves the voices on; the audio
    // device's callback calls this, and a test may call it with no device open.
    void Mix(float* stereo, int frames);

private:
    using Samples = std::shared_ptr<const std::vector<float>>;
    struct Voice {
        Samples samples;
        double cursor = 0.0;
        bool loop = false;
        bool playing = false;
        float left = 0.0f;
        float right = 0.0f;
        float pitch = 1.0f;
    };

    bool m_verbose;
    const DesktopSdl* m_sdl = nullptr;  // set once SDL is loaded
    SDL_AudioDeviceID m_device = 0;
    int m_rate = kDefaultRate;
    Voice m_voices[kChannelCount + 1];
    std::map<std::string, Samples> m_loaded;

    bool _LoadSdl();
    Samples _Load(const std::string& file);
    static void _Callback(void* self, Uint8* stream, int bytes);
    void _Lock();
    void _Unlock();
};
