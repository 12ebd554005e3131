// The calendar time the system reads where it wants a fresh start each run (the random seeds of
// a new mission or campaign). A run can pin it: with CALENDAR_TIME set to a whole number of seconds
// since 1970 every library reads that number instead, so a flight repeats exactly (simhost's
// --fixed-clock pins it when nothing else did).
#pragma once
#include <cstdint>

namespace win32 {

// The name of the variable that pins the calendar.
inline constexpr const char* kCalendarTimeVariable = "CALENDAR_TIME";

// Seconds since 1970 (UTC): the pinned value when CALENDAR_TIME holds a whole number (decimal,
// 0 to 2^63 - 1, nothing else on the line), else the machine's clock.
int64_t CalendarSeconds();

// The pinned value of text, or -1 when text is no such number.
int64_t ParseCalendarSeconds(const char* text);

}  // namespace win32
