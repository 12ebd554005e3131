// The player's aircraft's own sounds, heard without a position: the pilot's breathing under load,
// the stall warning and the wind, each following the flight state frame by frame.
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
