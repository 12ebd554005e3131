/*
 * Does calendar and clock arithmetic by letting fields run out of range and then carrying them
 * back. Date operations end in _StoreDate and time operations in _StoreTime; both compute in 64
 * bits and narrow the result only at the end. A time never changes a date itself: whole days go
 * into dayCarry for the caller to apply. Dates are also read and written as three 32-bit words in
 * the order year, month, day.
 */
#include "core/calendar.h"

#include <climits>
#include <cstdint>

#include "core/shell.h"
#include "interfaces/fmg.h"

namespace {

// 400 years of 365 days plus 97 leap days.
constexpr int64_t kGregorianCycleDays = 146097;  // any 400 consecutive years from 1582 on
// Must match the year at which IsLeapYear changes its rule, or the 400-year steps would skip a
// wrong number of days.
constexpr int kGregorianFrom = 1582;

// Plain division rounds toward zero, which would lose a borrow: -1 second must give -1 minute, not
// 0. Meant for positive divisors only.
int64_t _FloorDivide(int64_t value, int64_t divisor) {
    int64_t quotient = value / divisor;
    if ((value % divisor != 0) && (value < 0)) --quotient;
    return quotient;
}

int _Saturate(int64_t value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int64_t _MonthLength(int64_t month, int64_t year) {
    return CalendarDate::DaysInMonth(static_cast<int>(month), _Saturate(year));
}

// Days of the twelve months from (month, year) on.
int64_t _YearAhead(int64_t month, int64_t year) {
    int64_t days = 0;
    for (int i = 0; i < 12; ++i) {
        days += _MonthLength(month, year);
        if (++month > 12) month = 1, ++year;
    }
    return days;
}

// Days of the twelve months before (month, year).
int64_t _YearBehind(int64_t month, int64_t year) {
    int64_t days = 0;
    for (int i = 0; i < 12; ++i) {
        if (--month < 1) month = 12, --year;
        days += _MonthLength(month, year);
    }
    return days;
}

// Month by month as the rule reads; whole years and whole 400-year cycles are taken in one step
// where every month they pass would have been taken anyway, so huge day counts stay cheap.
void _NormalizeDate(int64_t& year, int64_t& month, int64_t& day) {
    // Months come first, because DaysInMonth gives 0 for a month outside 1..12. Month 14 becomes
    // month 2 of the next year, and month 0 becomes December of the year before.
    year += _FloorDivide(month - 1, 12);
    month = month - 1 - _FloorDivide(month - 1, 12) * 12 + 1;

    while (day < 1) {
        // The margin of 401 keeps all the years stepped over inside the range where the 400-year
        // cycle holds.
        if (year - 401 >= kGregorianFrom && day < -kGregorianCycleDays) {
            day += kGregorianCycleDays;
            year -= 400;
        } else if (year <= 0 && day < -366) {
            // Years below 1 have no leap days, so they go in blocks of 365: day -800 in year 0
            // becomes day -70 in year -2.
            int64_t years = -day / 365;
            day += years * 365;
            year -= years;
        } else if (day < -366) {
            day += _YearBehind(month, year);
            --year;
        } else {
            // Day 0 of March becomes the last day of February, 28 or 29 by the year reached.
            if (--month < 1) month = 12, --year;
            day += _MonthLength(month, year);
        }
    }
    while (day > _MonthLength(month, year)) {
        if (year >= kGregorianFrom && day > kGregorianCycleDays) {
            day -= kGregorianCycleDays;
            year += 400;
            continue;
        }
        if (year <= -2 && day > 366 * 2) {
            int64_t years = (day - 1) / 365 - 1;
            // Stops at year -1 at the latest, before leap years can occur. Since day is above 732
            // and year at most -2, at least one year is taken and the loop moves on.
            if (years > -year - 1) years = -year - 1;
            day -= years * 365;
            year += years;
            continue;
        }
        // The length is counted from the current month, since whether a 29 February lies ahead
        // depends on where the year starts.
        int64_t ahead = day > 366 ? _YearAhead(month, year) : 0;
        if (ahead && day > ahead) {
            day -= ahead;
            ++year;
            continue;
        }
        day -= _MonthLength(month, year);
        if (++month > 12) month = 1, ++year;
    }
}

// The parts are passed by value, so date may be the very object they were taken from, as in
// AddDays. A year too large for int is clamped instead of wrapping.
void _StoreDate(CalendarDate& date, int64_t year, int64_t month, int64_t day) {
    _NormalizeDate(year, month, day);
    date.year = _Saturate(year);
    date.month = static_cast<int>(month);
    date.day = static_cast<int>(day);
}

bool _ReadWord(FileManagerInterface* files, int handle, int& value) {
    unsigned char bytes[4];
    if (files->fmgReadFile(handle, bytes, 4) != 4) return false;
    // Assembled byte by byte, lowest first, so the file format does not depend on the machine's
    // byte order.
    value = static_cast<int>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                             static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

bool _WriteWord(FileManagerInterface* files, int handle, int value) {
    uint32_t word = static_cast<uint32_t>(value);
    unsigned char bytes[4] = {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
                              static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 24)};
    return files->fmgWriteFile(handle, bytes, 4) == 4;
}

// Carries run from seconds up to days, so each unit is complete before it is split. 23:59:75
// becomes 00:00:15 with dayCarry 1, and one second before midnight 00:00:00 becomes 23:59:59 with
// dayCarry -1.
void _StoreTime(TimeOfDay& time, int64_t hours, int64_t minutes, int64_t seconds) {
    minutes += _FloorDivide(seconds, 60);
    seconds -= _FloorDivide(seconds, 60) * 60;
    hours += _FloorDivide(minutes, 60);
    minutes -= _FloorDivide(minutes, 60) * 60;
    int64_t days = _FloorDivide(hours, 24);
    hours -= days * 24;
    time.hour = static_cast<int>(hours);
    time.minute = static_cast<int>(minutes);
    time.second = static_cast<int>(seconds);
    time.dayCarry = _Saturate(days);
}

}  // namespace

// Every fourth year up to 1581, then the century rule: 1500 is a leap year, 1900 is not, 2000 is.
bool CalendarDate::IsLeapYear(int year) {
    if (year < 1 || year % 4 != 0) return false;
    if (year >= 1582) return year % 100 != 0 || year % 400 == 0;
    return true;
}

int CalendarDate::DaysInMonth(int month, int year) {
    static const int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return kLengths[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

int CalendarDate::Compare(const CalendarDate& other) const {
    if (year != other.year) return year < other.year ? -1 : 1;
    if (month != other.month) return month < other.month ? -1 : 1;
    if (day != other.day) return day < other.day ? -1 : 1;
    return 0;
}

CalendarDate* CalendarDate::PlusDays(CalendarDate* result, int days) const {
    if (!result) return result;
    // The day is widened before the addition, so even extreme day counts cannot overflow.
    _StoreDate(*result, year, month, static_cast<int64_t>(day) + days);
    return result;
}

void CalendarDate::NextDay() { AddDays(1); }

void CalendarDate::AddDays(int days) { _StoreDate(*this, year, month, static_cast<int64_t>(day) + days); }

// Gives a difference in years, months and days, not a day count. Months stay in 1..12, so equal
// months borrow a year: 10 March 2000 less 5 March 1990 is 9 years, 12 months, 5 days.
CalendarDate* CalendarDate::Subtract(CalendarDate* result, const CalendarDate& other) const {
    if (!result) return result;
    int64_t years = static_cast<int64_t>(year) - other.year;
    int64_t months = static_cast<int64_t>(month) - other.month;
    int64_t days = static_cast<int64_t>(day) - other.day;
    if (months <= 0) {
        months += 12;
        --years;
    }
    _StoreDate(*result, years, months, days);
    return result;
}

void CalendarDate::Normalize() { _StoreDate(*this, year, month, day); }

// Stops at the first word that fails; the parts read before it keep their new values.
bool CalendarDate::Read(int fileHandle) {
    FileManagerInterface* files = ShellFileManager();
    if (!files) return false;
    return _ReadWord(files, fileHandle, year) && _ReadWord(files, fileHandle, month) &&
           _ReadWord(files, fileHandle, day);
}

bool CalendarDate::Write(int fileHandle) const {
    FileManagerInterface* files = ShellFileManager();
    if (!files) return false;
    return _WriteWord(files, fileHandle, year) && _WriteWord(files, fileHandle, month) &&
           _WriteWord(files, fileHandle, day);
}

void TimeOfDay::Set(int hours, int minutes, int seconds) { _StoreTime(*this, hours, minutes, seconds); }

// dayCarry is replaced on each call, not added up, so apply it to the date before advancing again.
void TimeOfDay::AddSeconds(int seconds) { _StoreTime(*this, hour, minute, static_cast<int64_t>(second) + seconds); }

TimeOfDay* TimeOfDay::Subtract(TimeOfDay* result, const TimeOfDay& other) const {
    if (!result) return result;
    // 01:00 less 02:30 gives 22:30 with dayCarry -1.
    _StoreTime(*result, static_cast<int64_t>(hour) - other.hour, static_cast<int64_t>(minute) - other.minute,
               static_cast<int64_t>(second) - other.second);
    return result;
}

int TimeOfDay::Normalize() {
    _StoreTime(*this, hour, minute, second);
    return dayCarry;
}
