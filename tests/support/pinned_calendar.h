// The calendar's seconds pinned for as long as the object lives: a campaign seeds its draws from
// them, so a test that reads what a drawn campaign shows sees the same campaign every run.
#pragma once
#include <cstdlib>
#include <string>

class PinnedCalendar {
public:
    explicit PinnedCalendar(const char* seconds = "1") : m_had(std::getenv("CALENDAR_TIME") != nullptr) {
        if (m_had) m_before = std::getenv("CALENDAR_TIME");
        setenv("CALENDAR_TIME", seconds, 1);
    }
    ~PinnedCalendar() { m_had ? setenv("CALENDAR_TIME", m_before.c_str(), 1) : unsetenv("CALENDAR_TIME"); }
    PinnedCalendar(const PinnedCalendar&) = delete;
    PinnedCalendar& operator=(const PinnedCalendar&) = delete;

private:
    bool m_had;
    std::string m_before;
};
