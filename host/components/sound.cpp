/*
 * Keeps two tables, sounds and channels, whose indexes are the ids and handles callers hold. Both
 * play calls meet in _Play, which picks a channel, records the play, starts the output if there is
 * one and ends in _Mix; changes of volume, pitch or listener pose go through _Mix as well. The
 * bookkeeping runs the same with or without an output. A sound that has ended frees its channel
 * when sndUpdateStream or sndIsPlaying notices it, so sndUpdateStream has to be called regularly.
 */
#include "host/components/sound.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/numbers.h"
#include "host/components/key_value_file.h"

// Adds to the table without clearing it, so ids given out earlier stay valid. The line "Boom =
// boom.wav, 500" gives the sound Boom the file boom.wav and the range 500.
void HostSound::sndLoadSoundList(const char* file) {
    m_soundListFile = file ? file : "";
    // "Name = file[, range]" per line; sections and comments are skipped.
    for (const KeyValueFile::Entry& entry : KeyValueFile::ReadEntries(file)) {
        std::string soundFile = entry.value;
        float range = kDefaultRange;
        size_t comma = soundFile.find(',');
        if (comma != std::string::npos) {
            // The range is parsed before the next line cuts the text down to the file name.
            range = ParseDecimalFloat(soundFile.c_str() + comma + 1);
            soundFile = KeyValueFile::Trim(soundFile.substr(0, comma));
        }
        // The first entry of a name wins; a later one, in this list or another, is skipped,
        // whatever its case.
        if (_FindSound(entry.key.c_str()) == -1) _AddSound(entry.key, soundFile, range);
    }
}

void HostSound::sndLoadSoundFile(int* out, const char* file, int) {
    if (!out) return;
    if (!file || !*file) {
        *out = -1;
        return;
    }
    // The file name doubles as the sound's name, so a second load of it returns the same id.
    int id = _FindSound(file);
    if (id == -1) id = _AddSound(file, file, kDefaultRange);
    m_sounds[static_cast<size_t>(id)].loaded = true;
    *out = id;
}

// Makes a new id even when the name is taken; a search by name still finds the older entry, so the
// copy is reached through the id returned here. An invalid baseSound gives the default range and
// no file.
void HostSound::sndAddSound(int* out, const char* name, int baseSound) {
    if (!out) return;
    if (!name || !*name) {
        *out = -1;
        return;
    }
    float range = _ValidSound(baseSound) ? m_sounds[static_cast<size_t>(baseSound)].range : kDefaultRange;
    std::string file = _ValidSound(baseSound) ? m_sounds[static_cast<size_t>(baseSound)].file : std::string();
    int id = _AddSound(name, file, range);
    m_sounds[static_cast<size_t>(id)].loaded = true;
    *out = id;
}

void HostSound::sndLoadSound(int* out, const char* name) {
    if (!out) return;
    int id = _FindSound(name);
    // A name not in the table is taken as its own file name; null or empty gives -1.
    if (id == -1 && name && *name) id = _AddSound(name, name, kDefaultRange);
    if (id != -1) m_sounds[static_cast<size_t>(id)].loaded = true;
    *out = id;
}

void HostSound::sndFreeSound(int* sound) {
    // The entry stays in the table, since removing it would shift the ids behind it.
    if (sound && _ValidSound(*sound)) m_sounds[static_cast<size_t>(*sound)].loaded = false;
}

void HostSound::sndReleaseAllSounds() {
    // The output is stopped first, while m_channels still tells how many channels there are. Ids
    // and handles start again from 0 afterwards; the recorded plays are kept.
    if (m_output)
        for (size_t i = 0; i < m_channels.size(); ++i) m_output->StopChannel(static_cast<int>(i));
    m_sounds.clear();
    m_channels.clear();
    m_started = false;
}

int HostSound::sndGetSoundId(const char* name) { return _FindSound(name); }

float HostSound::sndGetSoundRange(int sound) {
    return _ValidSound(sound) ? m_sounds[static_cast<size_t>(sound)].range : 0.0f;
}

void HostSound::sndSetOutputFormat(int bitsPerSample, int frequency) {
    m_bitsPerSample = bitsPerSample;
    m_frequency = frequency;
}

void HostSound::sndStopAllSounds() {
    for (size_t i = 0; i < m_channels.size(); ++i) {
        // The channel stays in the table, so its handle remains in range and its place can be
        // taken by a later start.
        m_channels[i].playing = false;
        if (m_output) m_output->StopChannel(static_cast<int>(i));
    }
}

void HostSound::sndPlaySound(int* channel, int sound, int loop) { _Play(channel, sound, loop != 0, nullptr); }

void HostSound::sndPlaySoundAt(int* channel, int sound, const double position[3], int) {
    _Play(channel, sound, false, position);
}

void HostSound::sndStopSound(int* channel) {
    if (!channel) return;
    if (Channel* playing = _Channel(*channel)) playing->playing = false;
    if (m_output && _Channel(*channel)) m_output->StopChannel(*channel);
}

int HostSound::sndIsPlaying(int channel) {
    Channel* playing = _Channel(channel);
    // The output is asked about sounds played once; a looped sound counts as playing until it is
    // stopped. Without an output the flag stands until the next sndUpdateStream.
    if (playing && playing->playing && m_output && !playing->loop && !m_output->IsChannelPlaying(channel))
        playing->playing = false;
    return playing && playing->playing ? 1 : 0;
}

void HostSound::sndSetVolume(int channel, int volume) {
    if (Channel* playing = _Channel(channel)) playing->volume = volume < 0 ? 0 : (volume > 100 ? 100 : volume);
    _Mix(channel);
}

void HostSound::sndSetSoundVelocity(int channel, const float velocity[3]) {
    Channel* playing = _Channel(channel);
    if (!playing || !velocity) return;
    // Stored for inspection: neither ChannelGains nor _Mix reads the velocity or the direction.
    for (int i = 0; i < 3; ++i) playing->velocity[i] = velocity[i];
}

void HostSound::sndSetSoundDirection(int channel, const float direction[3]) {
    Channel* playing = _Channel(channel);
    if (!playing || !direction) return;
    for (int i = 0; i < 3; ++i) playing->direction[i] = direction[i];
}

void HostSound::sndSetSoundPitch(int channel, float pitch) {
    if (Channel* playing = _Channel(channel)) playing->pitch = pitch;
    _Mix(channel);
}

void HostSound::sndStartSounds() { m_started = true; }

void HostSound::sndSetListenerPosition(const double position[3]) {
    if (position)
        for (int i = 0; i < 3; ++i) m_listenerPosition[i] = position[i];
    // Moving the listener changes the distance and pan of placed sounds, so playing channels are
    // mixed again.
    _MixAll();
}

void HostSound::sndSetListenerVelocity(const float velocity[3]) {
    if (velocity)
        for (int i = 0; i < 3; ++i) m_listenerVelocity[i] = velocity[i];
}

void HostSound::sndSetListenerOrientation(const float orientation[9]) {
    if (orientation)
        for (int i = 0; i < 9; ++i) m_listenerOrientation[i] = orientation[i];
    _MixAll();
}

void HostSound::sndUpdateStream() {
    ++m_streamUpdates;
    // Headless nothing is heard, so a sound played once is over by the next frame; heard, it
    // lasts as long as its samples.
    for (size_t i = 0; i < m_channels.size(); ++i) {
        Channel& channel = m_channels[i];
        // Clearing the flag is what lets _Play use the channel again.
        if (!channel.loop && (!m_output || !m_output->IsChannelPlaying(static_cast<int>(i)))) channel.playing = false;
    }
}

int HostSound::sndIsStreamPlaying() { return m_streamPlaying ? 1 : 0; }

void HostSound::sndPlayStream(const char* file, int loop) {
    m_streamFile = file ? file : "";
    m_streamLoop = loop != 0;
    m_streamPlaying = !m_streamFile.empty();
}

void HostSound::sndStopStream() { m_streamPlaying = false; }

int HostSound::PlayCount(int sound) const {
    int count = 0;
    // Counts the recorded plays, so those past kPlaysKept are not included.
    for (const Play& play : m_plays) count += play.sound == sound;
    return count;
}

const HostSound::Channel* HostSound::ChannelAt(int channel) const {
    // The cast is harmless: _Channel checks the bounds and returns an address, changing nothing.
    return const_cast<HostSound*>(this)->_Channel(channel);
}

int HostSound::_FindSound(const char* name) const {
    if (!name || !*name) return -1;
    // Searches from the front, so the lowest id wins when several sounds share a name.
    for (size_t i = 0; i < m_sounds.size(); ++i)
        if (KeyValueFile::EqualNoCase(m_sounds[i].name, name)) return static_cast<int>(i);
    return -1;
}

int HostSound::_AddSound(const std::string& name, const std::string& file, float range) {
    Sound sound;
    sound.name = name;
    sound.file = file;
    sound.range = range;
    m_sounds.push_back(sound);
    return static_cast<int>(m_sounds.size()) - 1;
}

bool HostSound::_ValidSound(int sound) const { return sound >= 0 && static_cast<size_t>(sound) < m_sounds.size(); }

// The pointer goes into m_channels and can be left dangling when the table grows; do not keep it
// across a start.
HostSound::Channel* HostSound::_Channel(int channel) {
    if (channel < 0 || static_cast<size_t>(channel) >= m_channels.size()) return nullptr;
    return &m_channels[static_cast<size_t>(channel)];
}

// On entry *channel is the handle the caller last held (-1 for none), on return the one in use, or
// -1 if nothing plays. A repeated call for a sound still playing there neither restarts nor
// records it; it updates the position and the mix.
void HostSound::_Play(int* channel, int sound, bool loop, const double* position) {
    if (!channel) return;
    if (!_ValidSound(sound)) {
        *channel = -1;
        return;
    }
    // The same sound still playing on the caller's channel keeps it (and moves with it).
    Channel* current = _Channel(*channel);
    if (!current || !current->playing || current->sound != sound) {
        // Takes the lowest free channel: with 0 and 2 playing and 1 free, it is 1. If all are
        // playing, index equals the table's size and a channel is appended below, without limit
        // when there is no output.
        size_t index = 0;
        while (index < m_channels.size() && m_channels[index].playing) ++index;
        if (m_output && index >= static_cast<size_t>(m_output->ChannelCount())) {
            ++m_refusedStarts;
            if (onTrace) {
                char line[200];
                std::snprintf(line, sizeof line, "SND: all %d channels are playing; %s is not started",
                              m_output->ChannelCount(), m_sounds[static_cast<size_t>(sound)].name.c_str());
                onTrace(line);
            }
            *channel = -1;
            return;
        }
        if (index == m_channels.size()) m_channels.emplace_back();
        // A reused channel starts from the defaults (volume 100, pitch 1), so a caller's settings
        // must follow the start, not precede it.
        m_channels[index] = Channel{};
        m_channels[index].sound = sound;
        m_channels[index].loop = loop;
        m_channels[index].playing = true;
        *channel = static_cast<int>(index);
        // Set anew because emplace_back may have moved the channels.
        current = &m_channels[index];
        Play play;
        play.sound = sound;
        play.channel = *channel;
        play.loop = loop;
        play.positioned = position != nullptr;
        if (position)
            for (int i = 0; i < 3; ++i) play.position[i] = position[i];
        if (m_plays.size() < kPlaysKept) m_plays.push_back(play);
        if (position)
            for (int i = 0; i < 3; ++i) current->position[i] = position[i];
        current->positioned = position != nullptr;
        // Started before the _Mix at the end, so that the gains reach a channel that is already
        // running.
        if (m_output) m_output->StartChannel(*channel, m_sounds[static_cast<size_t>(sound)].file, loop);
    }
    if (position)
        for (int i = 0; i < 3; ++i) current->position[i] = position[i];
    _Mix(*channel);
}

void HostSound::SetOutput(SoundOutput* output) {
    // The old output must still exist during this call. The playing flags are left alone, and
    // sounds already under way are not started on the new output.
    if (m_output)
        for (size_t i = 0; i < m_channels.size(); ++i) m_output->StopChannel(static_cast<int>(i));
    m_output = output;
}

// Worked example: volume 50, range 1000 and a source 250 away straight along the right axis give a
// gain of 0.5 * 0.75 = 0.375 and a pan of 1, so left is 0 and right 0.375. In the middle each ear
// gets about 0.707 of the gain.
void HostSound::ChannelGains(int channel, float* left, float* right) const {
    *left = *right = 0.0f;
    const Channel* playing = ChannelAt(channel);
    if (!playing) return;
    float gain = static_cast<float>(playing->volume) / 100.0f;
    // Unplaced sounds (the cockpit's own) are heard in the middle of the head.
    float pan = 0.0f;
    if (playing->positioned) {
        double relative[3];
        double distance = 0.0;
        for (int i = 0; i < 3; ++i) {
            relative[i] = playing->position[i] - m_listenerPosition[i];
            distance += relative[i] * relative[i];
        }
        distance = std::sqrt(distance);
        float range = _ValidSound(playing->sound) ? m_sounds[static_cast<size_t>(playing->sound)].range : 0.0f;
        // Leaves both gains at the 0 set above; the first test also keeps a zero range out of the
        // division below.
        if (!(range > 0.0f) || distance >= range) return;
        gain *= static_cast<float>(1.0 - distance / range);
        // A source at the listener's own place has no direction: it stays in the middle, and
        // nothing is divided by zero.
        if (distance > 1e-6) {
            // Row 0 of the listener's orientation is its right axis in world axes.
            double across = relative[0] * m_listenerOrientation[0] + relative[1] * m_listenerOrientation[1] +
                            relative[2] * m_listenerOrientation[2];
            // The cosine of the angle to the right axis: 1 fully right, -1 fully left, 0 ahead,
            // behind, above or below.
            pan = static_cast<float>(across / distance);
        }
    }
    // Rounding, or an axis longer than 1, can push the pan past its ends, and the roots below
    // would then take a negative number.
    pan = pan < -1.0f ? -1.0f : (pan > 1.0f ? 1.0f : pan);
    *left = gain * std::sqrt((1.0f - pan) * 0.5f);
    *right = gain * std::sqrt((1.0f + pan) * 0.5f);
}

void HostSound::_Mix(int channel) {
    const Channel* playing = ChannelAt(channel);
    // This also covers handles out of range, so callers can pass theirs on unchecked.
    if (!m_output || !playing || !playing->playing) return;
    float left = 0.0f, right = 0.0f;
    ChannelGains(channel, &left, &right);
    m_output->SetChannelMix(channel, left, right, playing->pitch);
}

void HostSound::_MixAll() {
    for (size_t i = 0; i < m_channels.size(); ++i) _Mix(static_cast<int>(i));
}
