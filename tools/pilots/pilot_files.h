// Pilot files as the host's pilot manager makes them: 23812 bytes, little-endian, the names and
// career figures at their fixed offsets and every other byte the fill value.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pilot_tools {

constexpr int PILOT_FILE_SIZE = 23812;

struct PilotCareer {
    int32_t score = 0;
    int16_t missions = 0;
    int16_t successfulMissions = 0;
    int16_t flightHours = 0;
    int16_t flightMinutes = 0;
    int16_t flightSeconds = 0;
    int16_t airKills = 0;
    int16_t groundKills = 0;
    int16_t notReturned = 0;
    int16_t targetKills = 0;
    int16_t friendlyKills = 0;
};

struct PilotFile {
    std::string firstName;
    std::string lastName;
    std::string nationName;   // of the last single mission; empty for a new pilot
    int16_t rank = 0;
    int32_t totalScore = 0;
    PilotCareer singlePlayer;
    uint8_t fill = 0;         // the bytes no field names
};

// The whole file; names longer than 63 characters are cut.
std::vector<uint8_t> EncodePilotFile(const PilotFile& pilot);
bool WritePilotFile(const std::string& path, const PilotFile& pilot);

// Offsets of the fields the mission framework reads and changes.
namespace offsets {
constexpr int RANK = 2;
constexpr int TOTAL_SCORE = 4;
constexpr int NATION_NAME = 140;
constexpr int LAST_NAME = 204;
constexpr int FIRST_NAME = 268;
constexpr int SINGLE_PLAYER = 332;
constexpr int NETWORK = 424;
constexpr int NATIONS = 516;
constexpr int NATION_ENTRY_SIZE = 76;
// Within a statistics record.
constexpr int SCORE = 0;
constexpr int MISSIONS = 4;
constexpr int SUCCESSFUL_MISSIONS = 6;
constexpr int FLIGHT_HOURS = 12;
constexpr int FLIGHT_MINUTES = 14;
constexpr int FLIGHT_SECONDS = 16;
constexpr int AIR_KILLS = 18;
constexpr int GROUND_KILLS = 20;
constexpr int NOT_RETURNED = 22;
constexpr int TARGET_KILLS = 24;
constexpr int FRIENDLY_KILLS = 26;
constexpr int AIRCRAFT_TYPE = 28;
}  // namespace offsets

}  // namespace pilot_tools
