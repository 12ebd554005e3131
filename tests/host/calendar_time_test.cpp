// The calendar a run may pin: CALENDAR_TIME holds whole seconds since 1970, and anything else in
// it leaves the machine's clock in charge.
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "platform/win32/calendar.h"

namespace {

struct CalendarCase {
    const char* text;
    int64_t seconds;  // -1: not a pinned calendar
};

const CalendarCase kCalendarCases[] = {
    {"0", 0},
    {"86400", 86400},
    {"007", 7},
    {"9223372036854775807", INT64_MAX},
    {"9223372036854775808", -1},  // one past the largest
    {"99999999999999999999999", -1},
    {"", -1},
    {"-1", -1},
    {"+5", -1},
    {" 5", -1},
    {"5 ", -1},
    {"12a", -1},
    {"1e9", -1},
    {"3.5", -1},
};

// Sets the variable for one test and puts back what the process had.
class PinnedCalendar {
public:
    explicit PinnedCalendar(const char* value) {
        const char* before = std::getenv(win32::kCalendarTimeVariable);
        had = before != nullptr;
        if (had) saved = before;
        if (value) setenv(win32::kCalendarTimeVariable, value, 1);
        else unsetenv(win32::kCalendarTimeVariable);
    }
    ~PinnedCalendar() {
        if (had) setenv(win32::kCalendarTimeVariable, saved.c_str(), 1);
        else unsetenv(win32::kCalendarTimeVariable);
    }

private:
    bool had = false;
    std::string saved;
};

}  // namespace

TEST(CalendarTimeTest, OnlyAWholeNumberOfSecondsPinsTheCalendar) {
    for (const CalendarCase& c : kCalendarCases) {
        EXPECT_EQ(win32::ParseCalendarSeconds(c.text), c.seconds) << '"' << c.text << '"';
        PinnedCalendar pinned(c.text);
        if (c.seconds >= 0) {
            EXPECT_EQ(win32::CalendarSeconds(), c.seconds) << '"' << c.text << '"';
        } else {
            // The machine's clock: this very second, or the next.
            int64_t before = static_cast<int64_t>(std::time(nullptr));
            int64_t read = win32::CalendarSeconds();
            EXPECT_GE(read, before) << '"' << c.text << '"';
            EXPECT_LE(read, static_cast<int64_t>(std::time(nullptr))) << '"' << c.text << '"';
        }
    }
    EXPECT_EQ(win32::ParseCalendarSeconds(nullptr), -1);
    PinnedCalendar unset(nullptr);
    EXPECT_GE(win32::CalendarSeconds(), static_cast<int64_t>(1700000000));  // a clock of this century
}
