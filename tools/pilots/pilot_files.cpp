/*
 * Builds a pilot file in memory as one fixed-size block of bytes and writes it out in one go.
 * WritePilotFile calls EncodePilotFile, which lays down the fill byte and then overwrites the
 * named fields through small helpers that store numbers low byte first. Order matters there: the
 * statistics areas are zeroed before the career figures are placed in them.
 */
#include "tools/pilots/pilot_files.h"

#include <cstring>
#include <fstream>

namespace pilot_tools {

namespace {

void _PutInt16(std::vector<uint8_t>& bytes, int offset, int16_t value) {
    uint16_t bits = static_cast<uint16_t>(value);
    bytes[offset] = static_cast<uint8_t>(bits & 0xFF);
    bytes[offset + 1] = static_cast<uint8_t>(bits >> 8);
}

void _PutInt32(std::vector<uint8_t>& bytes, int offset, int32_t value) {
    // Shifting an unsigned copy keeps negative values well defined: -2 becomes 0xFFFFFFFE and is
    // stored as FE FF FF FF.
    uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>((bits >> (8 * i)) & 0xFF);
}

// A 64-byte name field: the text, then zeros.
void _PutName(std::vector<uint8_t>& bytes, int offset, const std::string& text) {
    // Stopping at 63 bytes leaves at least one zero at the end of the field, since all 64 are
    // cleared first; a 70-byte name keeps its first 63 bytes.
    size_t length = text.size() < 63 ? text.size() : 63;
    std::memset(&bytes[offset], 0, 64);
    std::memcpy(&bytes[offset], text.data(), length);
}

}  // namespace

std::vector<uint8_t> EncodePilotFile(const PilotFile& pilot) {
    std::vector<uint8_t> bytes(PILOT_FILE_SIZE, pilot.fill);
    _PutInt16(bytes, offsets::RANK, pilot.rank);
    _PutInt32(bytes, offsets::TOTAL_SCORE, pilot.totalScore);
    _PutName(bytes, offsets::NATION_NAME, pilot.nationName);
    _PutName(bytes, offsets::LAST_NAME, pilot.lastName);
    _PutName(bytes, offsets::FIRST_NAME, pilot.firstName);
    // Both statistics records and the per-nation table start empty, whatever the fill.
    std::memset(&bytes[offsets::SINGLE_PLAYER], 0, 92 * 2);
    // 64 entries of 76 bytes from offset 516 end at 5380; the bytes after that keep the fill.
    std::memset(&bytes[offsets::NATIONS], 0, 64 * offsets::NATION_ENTRY_SIZE);
    const PilotCareer& career = pilot.singlePlayer;
    int base = offsets::SINGLE_PLAYER;
    _PutInt32(bytes, base + offsets::SCORE, career.score);
    _PutInt16(bytes, base + offsets::MISSIONS, career.missions);
    _PutInt16(bytes, base + offsets::SUCCESSFUL_MISSIONS, career.successfulMissions);
    _PutInt16(bytes, base + offsets::FLIGHT_HOURS, career.flightHours);
    _PutInt16(bytes, base + offsets::FLIGHT_MINUTES, career.flightMinutes);
    _PutInt16(bytes, base + offsets::FLIGHT_SECONDS, career.flightSeconds);
    _PutInt16(bytes, base + offsets::AIR_KILLS, career.airKills);
    _PutInt16(bytes, base + offsets::GROUND_KILLS, career.groundKills);
    _PutInt16(bytes, base + offsets::NOT_RETURNED, career.notReturned);
    _PutInt16(bytes, base + offsets::TARGET_KILLS, career.targetKills);
    _PutInt16(bytes, base + offsets::FRIENDLY_KILLS, career.friendlyKills);
    return bytes;
}

bool WritePilotFile(const std::string& path, const PilotFile& pilot) {
    std::vector<uint8_t> bytes = EncodePilotFile(pilot);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace pilot_tools
