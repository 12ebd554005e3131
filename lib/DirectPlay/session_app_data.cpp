/*
 * Converts a session description to and from the byte block that travels with a hosted session.
 * The version text starts at byte 0, numbers stand at 12, 16, 20 and 28, and mode data follows
 * from byte 32. Writer, reader and state patch must agree on these offsets.
 */
#include "lib/DirectPlay/session_app_data.h"

#include <cstring>

std::vector<uint8_t> WriteSessionAppData(const SessionDesc& desc) {
    uint32_t modeSize = desc.modeData && desc.modeDataSize > 0 ? static_cast<uint32_t>(desc.modeDataSize) : 0;
    std::vector<uint8_t> bytes(SESSION_APP_DATA_FIXED_SIZE + modeSize, 0);
    if (desc.version) {
        size_t length = std::strlen(desc.version);
        // At most 9 characters are copied; the zero-filled vector supplies the terminator.
        if (length > SESSION_APP_DATA_VERSION_SIZE - 1) length = SESSION_APP_DATA_VERSION_SIZE - 1;
        std::memcpy(bytes.data(), desc.version, length);
    }
    WirePutU32(bytes.data() + 12, static_cast<uint32_t>(desc.passwordFlag));
    WirePutU32(bytes.data() + 16, static_cast<uint32_t>(desc.modeValue));
    WirePutU32(bytes.data() + 20, static_cast<uint32_t>(desc.sessionState));
    WirePutU32(bytes.data() + 28, modeSize);
    if (modeSize) std::memcpy(bytes.data() + SESSION_APP_DATA_FIXED_SIZE, desc.modeData, modeSize);
    return bytes;
}

bool ReadSessionAppData(const std::vector<uint8_t>& bytes, SessionAppFields* out) {
    if (bytes.size() < static_cast<size_t>(SESSION_APP_DATA_FIXED_SIZE)) return false;
    uint32_t modeSize = WireGetU32(bytes.data() + 28);
    // Subtracting is sound after the check above, while adding 32 to the announced 32-bit size
    // could wrap. For 40 bytes, up to 8 of mode data pass.
    if (modeSize > bytes.size() - SESSION_APP_DATA_FIXED_SIZE) return false;
    SessionAppFields fields{};
    WireGetText(bytes.data(), SESSION_APP_DATA_VERSION_SIZE, fields.version, sizeof fields.version);
    fields.passwordFlag = WireGetU32(bytes.data() + 12);
    fields.modeValue = WireGetU32(bytes.data() + 16);
    fields.sessionState = WireGetU32(bytes.data() + 20);
    fields.modeDataSize = modeSize;
    // Points into bytes, so it is valid only while that vector lives unchanged.
    fields.modeData = modeSize ? bytes.data() + SESSION_APP_DATA_FIXED_SIZE : nullptr;
    *out = fields;
    return true;
}

void SetSessionAppDataState(std::vector<uint8_t>& bytes, uint32_t state) {
    if (bytes.size() >= static_cast<size_t>(SESSION_APP_DATA_FIXED_SIZE)) WirePutU32(bytes.data() + 20, state);
}
