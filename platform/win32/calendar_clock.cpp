/*
 * Supplies 32-bit calendar seconds, taken from the environment when it holds a valid number, else
 * from the system clock.
 */
#include "platform/win32/calendar_clock.h"

#include <cstdlib>
#include <ctime>

namespace win32 {

bool ReadFixedCalendarTime(const char* text, uint32_t* seconds) {
    if (!text || !*text || !seconds) return false;
    uint64_t value = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(*c - '0');
        // Checked after each digit, so value stays far below the 64-bit limit however long the
        // text is.
        if (value > 0xFFFFFFFFull) return false;
    }
    *seconds = static_cast<uint32_t>(value);
    return true;
}

uint32_t CalendarSeconds() {
    uint32_t fixed = 0;
    if (ReadFixedCalendarTime(std::getenv("FIXED_CALENDAR_TIME"), &fixed)) return fixed;
    return static_cast<uint32_t>(std::time(nullptr));
}

}  // namespace win32
