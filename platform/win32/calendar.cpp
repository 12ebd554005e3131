/*
 * Supplies the calendar time, preferring a strictly parsed pinned value over the system clock.
 */
#include "platform/win32/calendar.h"

#include <cstdlib>
#include <ctime>

namespace win32 {

int64_t ParseCalendarSeconds(const char* text) {
    if (!text || !*text) return -1;
    int64_t value = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return -1;
        int digit = *c - '0';
        // Tests before multiplying, so value never overflows: after 922337203685477580 a digit 7
        // still fits and an 8 is refused.
        if (value > (INT64_MAX - digit) / 10) return -1;
        value = value * 10 + digit;
    }
    return value;
}

int64_t CalendarSeconds() {
    int64_t pinned = ParseCalendarSeconds(std::getenv(kCalendarTimeVariable));
    if (pinned >= 0) return pinned;
    return static_cast<int64_t>(std::time(nullptr));
}

}  // namespace win32
