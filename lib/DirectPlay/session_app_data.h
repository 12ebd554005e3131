// The application data every hosted session carries, so that searchers can check a game before
// they join it: version text, password flag, mode value, session state and the mode's data.
#pragma once
#include <cstdint>
#include <vector>

#include "interfaces/net_records.h"

inline constexpr int SESSION_APP_DATA_FIXED_SIZE = 32;
inline constexpr int SESSION_APP_DATA_VERSION_SIZE = 10;

struct SessionAppFields {
    char version[SESSION_APP_DATA_VERSION_SIZE + 1];
    uint32_t passwordFlag;
    uint32_t modeValue;
    uint32_t sessionState;
    const uint8_t* modeData;  // inside the bytes read; null when the size is 0
    uint32_t modeDataSize;
};

// The bytes of desc's application data (the version text bounded to 10 bytes, terminated).
std::vector<uint8_t> WriteSessionAppData(const SessionDesc& desc);

// Reads application data as it came from another machine. False when it is present but shorter
// than its fixed part or than the mode data it announces.
bool ReadSessionAppData(const std::vector<uint8_t>& bytes, SessionAppFields* out);

// Overwrites the session state field in place (nothing for data without its fixed part).
void SetSessionAppDataState(std::vector<uint8_t>& bytes, uint32_t state);
