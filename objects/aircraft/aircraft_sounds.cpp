/*
 * Drives looping cues from per-frame state: each Update decides anew which sounds should be heard,
 * and starts, adjusts or stops them to match. A channel of -1 means silent, and a sound id of -1
 * means there is nothing to play. Attach has to supply a flight state before the first set can
 * sound; the growl needs Load once and then a new SetState before each Update.
 */
#include "objects/aircraft/aircraft_sounds.h"

#include <algorithm>

#include "interfaces/aircraft_types.h"
#include "interfaces/snd.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/aircraft/flight_state.h"
#include "objects/aircraft/sound_names.h"
#include "objects/framework/object_library.h"

AircraftSoundSet g_AircraftSounds;
IRGrowlSound g_IRGrowl;

// A null type, or one without sound names, leaves the three ids at -1, so Update finds nothing to
// start.
void AircraftSoundSet::Attach(const AircraftTypeEntry* type, AircraftFlightState* flight) {
    const AircraftSoundNames* names = type ? type->sounds : nullptr;
    m_sounds[BREATHING] = names ? names->ids[SOUND_BREATHING] : -1;
    m_sounds[WIND] = names ? names->ids[SOUND_WIND] : -1;
    m_sounds[STALL] = names ? names->ids[SOUND_STALL] : -1;
    m_flight = flight;
    for (int which = 0; which < CHANNELS; ++which) _Stop(which);
}

// Called again on each pass while the sound should be heard, so the volume keeps following the
// flight state. The channel can still be -1 after the call, and then there is no volume to set.
void AircraftSoundSet::_Play(int which, int volume) {
    SoundInterface* snd = g_ObjectLibrary.snd;
    if (!snd) return;
    snd->sndPlaySound(&m_channels[which], m_sounds[which], 0);
    if (m_channels[which] != -1) snd->sndSetVolume(m_channels[which], volume);
}

void AircraftSoundSet::_Stop(int which) {
    if (m_channels[which] == -1) return;
    if (SoundInterface* snd = g_ObjectLibrary.snd) snd->sndStopSound(&m_channels[which]);
    m_channels[which] = -1;
}

void AircraftSoundSet::Update(int on, int withWind) {
    if (!on) {
        for (int which = 0; which < CHANNELS; ++which) _Stop(which);
        return;
    }
    if (!m_flight) return;
    float g = m_flight->loadFactor;
    float onset = g_AircraftConfiguration.gLimits.blackoutStartG;
    // Loudness grows by 50 per g above the blackout onset: 1.5 g over gives 75, and 2 g over
    // reaches the cap of 100.
    if (g > onset && m_sounds[BREATHING] != -1)
        _Play(BREATHING, std::min(static_cast<int>((g - onset) * 50.0f), 100));
    else
        _Stop(BREATHING);

    float stall = m_flight->stallMeasure;
    if (stall > 0.0f && m_sounds[STALL] != -1)
        _Play(STALL, static_cast<int>(stall * 100.0f));
    else
        _Stop(STALL);

    float v = m_flight->forwardSpeed;
    if (withWind && v > 100.0f && m_sounds[WIND] != -1) {
        // Wind fades in from speed 100 and reaches its cap of 15 at 175. Pitch goes on rising from
        // 0.8 at 100 to 1.6 at 200.
        _Play(WIND, std::min(static_cast<int>((v - 100.0f) * 0.2f), 15));
        if (m_channels[WIND] != -1)
            g_ObjectLibrary.snd->sndSetSoundPitch(m_channels[WIND], std::clamp(v * 0.008f, 0.8f, 1.6f));
    } else {
        _Stop(WIND);
    }
}

void IRGrowlSound::Load() {
    SoundInterface* snd = g_ObjectLibrary.snd;
    const char* names[3] = {nullptr, g_AircraftConfiguration.growlSound, g_AircraftConfiguration.growlLockSound};
    for (int state = SEARCH; state <= LOCK; ++state) {
        sounds[state] = -1;
        if (snd && names[state] && *names[state]) snd->sndLoadSound(&sounds[state], names[state]);
    }
    requested = current = NONE;
    channel = -1;
    volume = 0;
}

// States other than SEARCH and LOCK count as no request, which keeps the index into sounds in
// range.
void IRGrowlSound::SetState(int state, int level) {
    requested = state == SEARCH || state == LOCK ? state : NONE;
    volume = std::clamp(level, 0, 100);
}

void IRGrowlSound::_Stop() {
    if (channel == -1) return;
    if (SoundInterface* snd = g_ObjectLibrary.snd) snd->sndStopSound(&channel);
    channel = -1;
}

void IRGrowlSound::Update(int on) {
    SoundInterface* snd = g_ObjectLibrary.snd;
    if (on && requested != NONE && snd) {
        // Going from search to lock must free the channel first, as it still carries the other
        // tone.
        if (channel != -1 && requested != current) _Stop();
        snd->sndPlaySound(&channel, sounds[requested], 0);
        if (channel != -1) snd->sndSetVolume(channel, volume);
    } else {
        _Stop();
    }
    current = requested;
    requested = NONE;
}
