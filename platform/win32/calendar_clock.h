// The calendar clock: seconds since 1970 as the C runtime's time() counts them. The system reads
// it where it seeds its random draws from the time of day (a new mission's, a dogfight's). A run
// that must repeat itself exactly stands the clock still: FIXED_CALENDAR_TIME in the environment
// names the instant it reads every time (simhost --fixed-clock sets 0 unless it is set).
#pragma once
#include <cstdint>

namespace win32 {

// The calendar clock in seconds, or the fixed instant FIXED_CALENDAR_TIME names.
uint32_t CalendarSeconds();
// Reads a fixed instant: decimal digits only, 0 to 4294967295, nothing before or after them.
// False (seconds untouched) for any other text, which leaves the clock running.
bool ReadFixedCalendarTime(const char* text, uint32_t* seconds);

}  // namespace win32
