// The player's aircraft's own sounds, heard without a position: the pilot's breathing under load,
// the stall warning and the wind, each following the flight state frame by frame; and the growl of
// an infrared seeker on the selected station with its lock tone.
#pragma once

struct AircraftTypeEntry;
struct AircraftFlightState;

class AircraftSoundSet {
public:
    // When an aircraft comes under player control: keeps its type's sounds and its flight state,
    // and stops whatever played for the aircraft before.
    void Attach(const AircraftTypeEntry* type, AircraftFlightState* flight);
    // Every sound pass of the player's aircraft: on while the player views it (the wind only
    // from inside the cockpit), off otherwise, which stops all three.
    void Update(int on, int withWind);

private:
    enum Channel : int { BREATHING = 0, WIND = 1, STALL = 2, CHANNELS = 3 };
    int m_sounds[CHANNELS] = {-1, -1, -1};
    int m_channels[CHANNELS] = {-1, -1, -1};
    AircraftFlightState* m_flight = nullptr;

    void _Play(int which, int volume);
    void _Stop(int which);
};

extern AircraftSoundSet g_AircraftSounds;

// The infrared seeker's tone: the station asks for it every frame (search growl or lock tone with
// a volume); a frame without a request silences it.
class IRGrowlSound {
public:
    enum State : int { NONE = 0, SEARCH = 1, LOCK = 2 };
    // At mission start: the configuration's GrowlSound and GrowlLockSound; nothing requested or playing.
    void Load();
    // This frame's request (volume 0..100).
    void SetState(int state, int volume);
    // Every sound pass of the player's aircraft: plays what was requested this frame while on,
    // stops the tone otherwise; the request is used up either way.
    void Update(int on);

    int sounds[3] = {-1, -1, -1};  // by State; NONE has none
    int requested = NONE;
    int current = NONE;
    int channel = -1;
    int volume = 0;

private:
    void _Stop();
};

extern IRGrowlSound g_IRGrowl;
