// The simulated calendar and clock. Both types normalise themselves after every change, so callers
// may add or subtract freely and read back a valid date or time.
#pragma once

// Year, month (1-12), day (1 to the month's length). In files: year, month, day as little-endian
// 32-bit integers (12 bytes).
class CalendarDate {
public:
    int year;
    int month;
    int day;

    CalendarDate() : year(0), month(1), day(1) {}
    CalendarDate(int year, int month, int day) : year(year), month(month), day(day) {}

    // -1 earlier, 0 the same day, 1 later: year first, then month, then day.
    int Compare(const CalendarDate& other) const;
    bool IsAfter(const CalendarDate& other) const { return Compare(other) == 1; }
    bool IsNotBefore(const CalendarDate& other) const { return Compare(other) != -1; }
    bool IsBefore(const CalendarDate& other) const { return Compare(other) == -1; }
    bool IsNotAfter(const CalendarDate& other) const { return Compare(other) != 1; }

    // result = this date moved by days (negative allowed), normalised; this is unchanged.
    CalendarDate* PlusDays(CalendarDate* result, int days) const;
    void NextDay();
    void AddDays(int days);
    // Field-wise result = this - other: years, months and days apart; a month difference of 0 or
    // less is raised by 12 with a year borrowed; then normalised like a date.
    CalendarDate* Subtract(CalendarDate* result, const CalendarDate& other) const;
    // Month into 1..12 with a carry into the year, then a day outside the month carried into the
    // neighbouring months, leap years counted.
    void Normalize();

    // Three 4-byte reads or writes through FMG; false as soon as one moves other than 4 bytes.
    bool Read(int fileHandle);
    bool Write(int fileHandle) const;

    // Leap years: from year 1 on, every fourth; from 1582 on not the century years that 400 does
    // not divide. Years 0 and below never are.
    static bool IsLeapYear(int year);
    // Days of month (1-12) in year; 0 for a month outside 1..12.
    static int DaysInMonth(int month, int year);
};

// Hours (0-23), minutes and seconds (0-59), and the whole days the last normalisation moved out
// of the hours (negative for days moved back).
class TimeOfDay {
public:
    int hour;
    int minute;
    int second;
    int dayCarry;

    TimeOfDay() : hour(0), minute(0), second(0), dayCarry(0) {}

    void Clear() { hour = minute = second = dayCarry = 0; }
    // Stores and normalises.
    void Set(int hours, int minutes, int seconds);
    void AddSeconds(int seconds);
    // Field-wise result = this - other, normalised.
    TimeOfDay* Subtract(TimeOfDay* result, const TimeOfDay& other) const;
    // Returns the day carry.
    int Normalize();
    int GetDayCarry() const { return dayCarry; }
};
