// A fixed calendar instant from outside bytes (the FIXED_CALENDAR_TIME environment text). Checks:
// a text is taken only when it is all decimal digits within 32 bits, and then as that number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/win32/calendar_clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str();  // the environment holds text up to its first zero byte
    uint32_t seconds = 0;
    bool read = win32::ReadFixedCalendarTime(text.c_str(), &seconds);
    bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    bool inRange = digits && std::strtoull(text.c_str(), nullptr, 10) <= 0xFFFFFFFFull;
    if (read != inRange) std::abort();
    if (read && seconds != std::strtoull(text.c_str(), nullptr, 10)) std::abort();
    return 0;
}
