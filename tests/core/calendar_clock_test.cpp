// The calendar clock the system seeds its draws from, and the fixed instant that stands it still.
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "platform/win32/calendar_clock.h"

namespace {

// For a refused row the seconds member is never compared; the expectation falls back to the preset
// marker.
struct InstantRow {
    const char* text;
    bool read;
    uint32_t seconds;
};

TEST(CalendarClock, AFixedInstantIsReadOnlyFromWholeDecimalSecondsInRange) {
    const InstantRow rows[] = {
        {"0", true, 0u},
        {"1700000000", true, 1700000000u},
        {"4294967295", true, 4294967295u},
        {"0004", true, 4u},
        // damaged: past the range, signs, blanks, other digits, nothing
        {"4294967296", false, 0u},
        {"99999999999999999999999", false, 0u},
        {"-1", false, 0u},
        {"+5", false, 0u},
        {" 5", false, 0u},
        {"5 ", false, 0u},
        {"5s", false, 0u},
        {"0x10", false, 0u},
        {"1e3", false, 0u},
        {"", false, 0u},
        {nullptr, false, 0u},
    };
    for (const InstantRow& row : rows) {
        // 77 appears in no row, so a refused text that still wrote to the output would be noticed.
        uint32_t seconds = 77u;
        EXPECT_EQ(win32::ReadFixedCalendarTime(row.text, &seconds), row.read) << (row.text ? row.text : "(none)");
        EXPECT_EQ(seconds, row.read ? row.seconds : 77u) << (row.text ? row.text : "(none)");
    }
}

TEST(CalendarClock, StandsStillAtTheNamedInstantAndRunsWithoutOne) {
    const char* before = std::getenv("FIXED_CALENDAR_TIME");
    // The value is copied because the setenv calls below may invalidate the pointer getenv
    // returned; afterwards before only tells whether the variable was set at all.
    const std::string saved = before ? before : "";
    setenv("FIXED_CALENDAR_TIME", "123456", 1);
    EXPECT_EQ(win32::CalendarSeconds(), 123456u);
    setenv("FIXED_CALENDAR_TIME", "12x", 1);  // unreadable: the clock runs
    // The clock's reading is bracketed by two calls to time, so a second ticking over between them
    // cannot fail the test.
    uint32_t now = static_cast<uint32_t>(std::time(nullptr));
    uint32_t read = win32::CalendarSeconds();
    EXPECT_GE(read, now);
    EXPECT_LE(read, static_cast<uint32_t>(std::time(nullptr)));
    unsetenv("FIXED_CALENDAR_TIME");
    EXPECT_GE(win32::CalendarSeconds(), now);
    // An originally unset variable stays unset, and one that was set to an empty text is set to
    // empty again.
    if (before) setenv("FIXED_CALENDAR_TIME", saved.c_str(), 1);
}

}  // namespace
