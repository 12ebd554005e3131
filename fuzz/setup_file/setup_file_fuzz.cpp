// simhost's single-mission set-up reader over arbitrary bytes: a file it takes fills every name
// field with a terminated plain name of the field's size, and every choice within its range; a
// file it refuses says where.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/simhost_mission.h"

namespace {
bool _PlainAndTerminated(const char* field, size_t size) {
    size_t length = strnlen(field, size);
    if (length == 0 || length == size) return false;
    return std::strpbrk(field, "\\/:") == nullptr && std::strstr(field, "..") == nullptr;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    SolosortieSetup setup;
    std::string error;
    if (!ParseSolosortieSetup(text, "fuzz.setup", &setup, error)) {
        if (error.rfind("fuzz.setup", 0) != 0) std::abort();
        return 0;
    }
    if (!_PlainAndTerminated(setup.header.aircraftType, sizeof setup.header.aircraftType) ||
        !_PlainAndTerminated(setup.header.missionMap, sizeof setup.header.missionMap))
        std::abort();
    if (setup.header.missionType < 0 || setup.header.missionType >= static_cast<int32_t>(kMissionTypeNames.size()))
        std::abort();
    if (setup.startTimeChoice < 0 || setup.startTimeChoice > 8 || setup.weatherChoice < 0 || setup.weatherChoice > 5 ||
        setup.enemyAirActivity < 0 || setup.enemyAirActivity > 3 || setup.enemyAirDefenseActivity < 0 ||
        setup.enemyAirDefenseActivity > 3)
        std::abort();
    if (setup.header.summary) std::abort();
    return 0;
}
