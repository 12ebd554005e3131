// The calendar's seconds pinned for as long as the object lives: a campaign seeds its draws from
// them, so a test that reads what a drawn campaign shows sees the same campaign every run.
#pragma once
#include "tests/support/scoped_environment.h"

class PinnedCalendar : public ScopedEnvironment {
public:
    explicit PinnedCalendar(const char* seconds = "1") : ScopedEnvironment("CALENDAR_TIME", seconds) {}
};
