/*
 * Plays sound channels through an SDL audio device by mixing them in software. StartChannel
 * fetches a file's samples through _Load, which decodes, converts and caches them, and puts them
 * in a voice; SDL's audio thread then calls _Callback, which has Mix add up the playing voices.
 * The voices are shared between that thread and the callers, so the channel methods touch them
 * only between _Lock and _Unlock. With no device open there is no audio thread, and Mix can be
 * called directly.
 */
#include "host/desktop/desktop_sound.h"

#include <cstdio>
#include <cstring>

#include "host/desktop/desktop_sdl.h"
#include "platform/win32/paths.h"

namespace {
// Pitch is clamped so a bad value neither stalls a voice nor races through it.
constexpr float kLowestPitch = 0.05f;
constexpr float kHighestPitch = 8.0f;
// Longest sound kept, seconds of samples at the mixing rate.
constexpr double kLongestSoundSeconds = 600.0;
}  // namespace

HostDesktopSound::HostDesktopSound(bool verbose) : m_verbose(verbose) {}

HostDesktopSound::~HostDesktopSound() {
    if (m_device) {
        // Closing the device ends the callbacks, which use this object, before its voices and
        // samples are destroyed.
        m_sdl->CloseAudioDevice(m_device);
        m_sdl->QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool HostDesktopSound::Open() {
    if (m_device) return true;
    // A machine without sound is said in one line, whatever the verbosity; what the sound library
    // prints on its way to failing shows only with --verbose.
    if (!_LoadSdl()) {
        std::fprintf(stderr, "simhost: no sound: SDL audio cannot start (%s)\n", DesktopSdlError());
        return false;
    }
    int started = 0;
    {
        QuietLibraryErrors quiet(!m_verbose);
        started = m_sdl->InitSubSystem(SDL_INIT_AUDIO);
    }
    if (started != 0) {
        std::fprintf(stderr, "simhost: no sound: SDL audio cannot start (%s)\n", m_sdl->GetError());
        return false;
    }
    SDL_AudioSpec wanted{};
    // Only the frequency may be changed by the device (see the flag passed below); SDL converts
    // the rest itself, so Mix can count on interleaved stereo floats.
    wanted.freq = kDefaultRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 512;
    wanted.callback = _Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    {
        QuietLibraryErrors quiet(!m_verbose);
        m_device = m_sdl->OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    }
    if (m_device == 0) {
        std::fprintf(stderr, "simhost: no sound: the audio device cannot be opened (%s)\n", m_sdl->GetError());
        // m_device is still 0, so the destructor would not undo the subsystem start.
        m_sdl->QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Set to what the device really runs at, since _Load converts files to this rate.
    m_rate = obtained.freq;
    // SDL opens a device paused; no callback comes until this call.
    m_sdl->PauseAudioDevice(m_device, 0);
    return true;
}

bool HostDesktopSound::StartChannel(int channel, const std::string& file, bool loop) {
    if (channel < 0 || channel > kSpeechChannel) return false;
    // Loaded before taking the lock, so reading and converting a file does not hold up the audio
    // thread.
    Samples samples = _Load(file);
    _Lock();
    Voice& voice = m_voices[channel];
    // Resets the cursor and also both gains to 0, so a started channel is inaudible until
    // SetChannelMix is called. When the file could not be loaded, whatever the channel played
    // before has still been stopped.
    voice = Voice{};
    voice.samples = samples;
    voice.loop = loop;
    voice.playing = samples != nullptr;
    _Unlock();
    return samples != nullptr;
}

void HostDesktopSound::StopChannel(int channel) {
    if (channel < 0 || channel > kSpeechChannel) return;
    _Lock();
    m_voices[channel].playing = false;
    _Unlock();
}

bool HostDesktopSound::IsChannelPlaying(int channel) {
    if (channel < 0 || channel > kSpeechChannel) return false;
    _Lock();
    bool playing = m_voices[channel].playing;
    _Unlock();
    return playing;
}

void HostDesktopSound::SetChannelMix(int channel, float leftGain, float rightGain, float pitch) {
    if (channel < 0 || channel > kSpeechChannel) return;
    // Written as a negated comparison so that NaN enters too: NaN, 0 and negative pitches become
    // 1, while 0.01 is raised to 0.05.
    if (!(pitch >= kLowestPitch)) pitch = pitch > 0.0f ? kLowestPitch : 1.0f;
    if (pitch > kHighestPitch) pitch = kHighestPitch;
    _Lock();
    Voice& voice = m_voices[channel];
    voice.left = leftGain;
    voice.right = rightGain;
    voice.pitch = pitch;
    _Unlock();
}

// Runs on SDL's audio thread with the device lock already held by SDL, so it must not call _Lock's
// users or do slow work such as loading.
void HostDesktopSound::Mix(float* stereo, int frames) {
    std::memset(stereo, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    for (Voice& voice : m_voices) {
        if (!voice.playing || !voice.samples || voice.samples->empty()) continue;
        const std::vector<float>& samples = *voice.samples;
        double length = static_cast<double>(samples.size());
        for (int frame = 0; frame < frames; ++frame) {
            // The overshoot is kept when looping: with 100 samples and pitch 1.5, a cursor going
            // from 99 to 100.5 wraps to 0.5, so the loop does not drift.
            if (voice.cursor >= length) {
                if (!voice.loop) {
                    voice.playing = false;
                    break;
                }
                voice.cursor -= length;
            }
            // The fraction of the cursor is dropped and the nearest earlier sample used, without
            // interpolation; pitch 2 takes every second sample, pitch 0.5 takes each one twice.
            float sample = samples[static_cast<size_t>(voice.cursor)];
            stereo[2 * frame] += sample * voice.left;
            stereo[2 * frame + 1] += sample * voice.right;
            voice.cursor += voice.pitch;
        }
    }
    // Clamped only after all voices are added, so two voices giving 0.8 and 0.7 reach 1.0 and not
    // 1.5.
    for (int i = 0; i < 2 * frames; ++i) stereo[i] = stereo[i] > 1.0f ? 1.0f : (stereo[i] < -1.0f ? -1.0f : stereo[i]);
}

// Returns the cached samples, or null for a file that failed, now or earlier. The cache is keyed
// by the name as given, not by the resolved path.
HostDesktopSound::Samples HostDesktopSound::_Load(const std::string& file) {
    auto found = m_loaded.find(file);
    if (found != m_loaded.end()) return found->second;
    // A file that cannot be played is remembered as such, so it is reported once.
    Samples samples;
    std::string path = win32::ResolvePath(file.c_str());
    SDL_AudioSpec loaded{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (file.empty() || !_LoadSdl() || !m_sdl->LoadWAV(path.c_str(), &loaded, &data, &bytes)) {
        if (m_verbose)
            std::fprintf(stderr, "simhost: sound %s cannot be played (%s); it stays silent\n", file.c_str(),
                         file.empty() ? "no file" : (m_sdl ? m_sdl->GetError() : DesktopSdlError()));
        m_loaded[file] = samples;
        return samples;
    }
    SDL_AudioCVT convert;
    if (m_sdl->BuildAudioCVT(&convert, loaded.format, loaded.channels, loaded.freq, AUDIO_F32SYS, 1, m_rate) < 0) {
        if (m_verbose)
            std::fprintf(stderr, "simhost: sound %s is in a format that cannot be played (%s)\n", file.c_str(),
                         m_sdl->GetError());
        m_sdl->FreeWAV(data);
        m_loaded[file] = samples;
        return samples;
    }
    // ConvertAudio works in place and may need up to len_mult times the input size along the way.
    std::vector<Uint8> buffer(static_cast<size_t>(bytes) * static_cast<size_t>(convert.len_mult) + 16);
    if (bytes > 0) std::memcpy(buffer.data(), data, bytes);
    m_sdl->FreeWAV(data);
    convert.buf = buffer.data();
    convert.len = static_cast<int>(bytes);
    // When the file already has the wanted format and rate, nothing is converted and len_cvt is
    // not filled in, which is why the size below comes from len.
    if (convert.needed && m_sdl->ConvertAudio(&convert) != 0) {
        if (m_verbose) std::fprintf(stderr, "simhost: sound %s cannot be converted (%s)\n", file.c_str(), m_sdl->GetError());
        m_loaded[file] = samples;
        return samples;
    }
    size_t converted = static_cast<size_t>(convert.needed ? convert.len_cvt : convert.len) / sizeof(float);
    size_t longest = static_cast<size_t>(kLongestSoundSeconds * m_rate);
    // At 22050 Hz the limit is 13,230,000 samples; anything beyond it is cut off.
    if (converted > longest) converted = longest;
    auto mono = std::make_shared<std::vector<float>>(converted);
    if (converted > 0) std::memcpy(mono->data(), buffer.data(), converted * sizeof(float));
    samples = mono;
    m_loaded[file] = samples;
    return samples;
}

// A stereo frame is two floats, 8 bytes, so a 4096-byte request is 512 frames.
void HostDesktopSound::_Callback(void* self, Uint8* stream, int bytes) {
    static_cast<HostDesktopSound*>(self)->Mix(reinterpret_cast<float*>(stream),
                                              bytes / static_cast<int>(2 * sizeof(float)));
}

// Without a device no callback can run, so there is nothing to lock out.
void HostDesktopSound::_Lock() {
    if (m_device) m_sdl->LockAudioDevice(m_device);
}

void HostDesktopSound::_Unlock() {
    if (m_device) m_sdl->UnlockAudioDevice(m_device);
}

bool HostDesktopSound::_LoadSdl() {
    if (!m_sdl) m_sdl = OpenDesktopSdl();
    return m_sdl != nullptr;
}
