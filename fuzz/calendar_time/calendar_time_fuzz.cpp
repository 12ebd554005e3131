// The pinned calendar's value from outside bytes (the CALENDAR_TIME variable). Checks: a value is
// taken only from decimal digits, and it is the number they spell; everything else gives -1.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/win32/calendar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    int64_t value = win32::ParseCalendarSeconds(text.c_str());
    if (value < -1) std::abort();
    if (value == -1) return 0;
    // Taken: the digits, without their leading zeros, spell the value.
    size_t first = text.find_first_not_of('0');
    std::string digits = first == std::string::npos ? "0" : text.substr(first);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || std::to_string(value) != digits)
        std::abort();
    return 0;
}
