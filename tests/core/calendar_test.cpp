// Calendar dates, times of day and chances.
#include <gtest/gtest.h>

#include "core/calendar.h"
#include "core/chance.h"
#include "interfaces/fmg.h"
#include "tests/core/core_fixture.h"

namespace {

TEST(CalendarDate, NormalisationCarriesDaysAndMonths) {
    // 1500 keeps its 29 February while 1900 does not, so the century exception is not applied to
    // the older year. Years 0 and -4 have no leap day either, though 4 has. The long rows use
    // 146097, the days in 400 Gregorian years: 365 * 400 + 97. Three such cycles take 1582 to
    // 2782.
    const struct {
        // Day 0 stands for the last day of the month before, and month 0 for December of the year
        // before. For 2004-3-(-31), day 0 is 29 February, and 31 days further back is 29 January.
        int year, month, day;
        int expectedYear, expectedMonth, expectedDay;
    } cases[] = {
        {2005, 2, 30, 2005, 3, 2},   {2004, 2, 29, 2004, 2, 29},   {1900, 2, 29, 1900, 3, 1},
        {1500, 2, 29, 1500, 2, 29},  {2000, 2, 29, 2000, 2, 29},   {2005, 3, 0, 2005, 2, 28},
        {2005, 1, 0, 2004, 12, 31},  {2004, 3, -31, 2004, 1, 29},  {2005, 13, 1, 2006, 1, 1},
        {2005, 0, 1, 2004, 12, 1},   {2005, -23, 1, 2003, 1, 1},   {4, 2, 29, 4, 2, 29},
        {0, 2, 29, 0, 3, 1},         {-4, 2, 29, -4, 3, 1},        {2005, 12, 32, 2006, 1, 1},
        {2000, 1, 366, 2000, 12, 31}, {2000, 1, 367, 2001, 1, 1},  {1999, 3, 1 + 365 * 400 + 97, 2399, 3, 1},
        {1582, 1, 1 + 146097 * 3, 2782, 1, 1}, {2400, 1, 1 - 146097 * 2, 1600, 1, 1},
        {1, 1, 0, 0, 12, 31},        {0, 1, -364, -1, 1, 1},       {-10, 1, 365 * 5, -6, 12, 31},
    };
    for (const auto& c : cases) {
        CalendarDate date(c.year, c.month, c.day);
        date.Normalize();
        EXPECT_EQ(date.year, c.expectedYear) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(date.month, c.expectedMonth) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(date.day, c.expectedDay) << c.year << "-" << c.month << "-" << c.day;
    }
}

// Whole-year and whole-cycle steps must land where month-by-month stepping does.
TEST(CalendarDate, LongStepsAgreeWithDayByDaySteps) {
    // Each walk passes a leap day: 800 days from 28 February 1990 run over 29 February 1992, for
    // example. Going back 1500 days from there ends 700 days before the start, so both directions
    // cross it.
    for (int start : {1570, 1580, 1990}) {
        CalendarDate stepped(start, 2, 28), jumped(start, 2, 28);
        for (int i = 0; i < 800; ++i) stepped.NextDay();
        jumped.AddDays(800);
        EXPECT_EQ(stepped.Compare(jumped), 0) << start;
        // Both dates carry on from where the forward steps left them, so an error made there would
        // not be hidden by a fresh start.
        for (int i = 0; i < 1500; ++i) stepped.AddDays(-1);
        jumped.AddDays(-1500);
        EXPECT_EQ(stepped.Compare(jumped), 0) << start;
    }
    CalendarDate far(2000, 1, 1);
    // The day number plus this largest int does not fit in an int. No exact date is expected, only
    // that the result still has a day a month can hold.
    far.AddDays(2147483647);
    EXPECT_GE(far.day, 1);
    EXPECT_LE(far.day, 31);
}

TEST(CalendarDate, ComparisonsAndMoves) {
    CalendarDate a(2005, 3, 1), b(2005, 2, 28), same(2005, 3, 1);
    // An empty date is the first of January of year 0, not all zeros, so its month and day are
    // already in range.
    EXPECT_EQ(CalendarDate().year, 0);
    EXPECT_EQ(CalendarDate().month, 1);
    EXPECT_EQ(CalendarDate().day, 1);
    // Compare gives exactly 1, -1 or 0, whichever field decides; here the later month outweighs
    // the smaller day.
    EXPECT_EQ(a.Compare(b), 1);
    EXPECT_EQ(b.Compare(a), -1);
    EXPECT_EQ(a.Compare(same), 0);
    EXPECT_TRUE(a.IsAfter(b));
    EXPECT_TRUE(a.IsNotBefore(same));
    EXPECT_TRUE(b.IsBefore(a));
    EXPECT_TRUE(a.IsNotAfter(same));
    EXPECT_FALSE(a.IsBefore(same));

    CalendarDate moved;
    b.PlusDays(&moved, 1);
    EXPECT_EQ(moved.Compare(a), 0);
    EXPECT_EQ(b.day, 28) << "PlusDays leaves the date itself alone";
    b.NextDay();
    EXPECT_EQ(b.Compare(a), 0);

    CalendarDate difference;
    // The fields are subtracted one by one: 3 - 1 months and 10 - 4 days.
    CalendarDate(2005, 3, 10).Subtract(&difference, CalendarDate(2005, 1, 4));
    EXPECT_EQ(difference.year, 0);
    EXPECT_EQ(difference.month, 2);
    EXPECT_EQ(difference.day, 6);
    // The years differ by 1 and the months by 0. Months run from 1 to 12, so the year is turned
    // into 12 months and 0 years remain.
    CalendarDate(2005, 3, 10).Subtract(&difference, CalendarDate(2004, 3, 1));
    EXPECT_EQ(difference.year, 0) << "a month difference of 0 borrows a year";
    EXPECT_EQ(difference.month, 12);
    EXPECT_EQ(difference.day, 9);
}

TEST(TimeOfDay, NormalisationCountsTheDaysCarried) {
    TimeOfDay time;
    // 61 minutes leave 1 and carry an hour; 26 hours leave 2 and carry a day.
    time.Set(25, 61, 0);
    EXPECT_EQ(time.hour, 2);
    EXPECT_EQ(time.minute, 1);
    EXPECT_EQ(time.second, 0);
    EXPECT_EQ(time.GetDayCarry(), 1);
    // One second below midnight borrows through the minutes and the hours, and the day it comes
    // from shows as a carry of -1.
    time.Set(0, 0, -1);
    EXPECT_EQ(time.hour, 23);
    EXPECT_EQ(time.minute, 59);
    EXPECT_EQ(time.second, 59);
    EXPECT_EQ(time.GetDayCarry(), -1);

    TimeOfDay one, twoThirty, result;
    one.Set(1, 0, 0);
    twoThirty.Set(2, 30, 0);
    // 1:00 less 2:30 is minus an hour and a half, which is 22:30 on the day before.
    one.Subtract(&result, twoThirty);
    EXPECT_EQ(result.hour, 22);
    EXPECT_EQ(result.minute, 30);
    EXPECT_EQ(result.GetDayCarry(), -1);

    time.Set(0, 0, 10);
    // 10 + 3599 is 3609 seconds, one hour and 9 seconds. The carry of -1 from the earlier Set must
    // not linger.
    time.AddSeconds(3599);
    EXPECT_EQ(time.hour, 1);
    EXPECT_EQ(time.minute, 0);
    EXPECT_EQ(time.second, 9);
    EXPECT_EQ(time.GetDayCarry(), 0);
    // The seconds of the day plus the largest int are more than an int holds, so only the range of
    // the result is checked.
    time.AddSeconds(2147483647);
    EXPECT_GE(time.second, 0);
    EXPECT_LT(time.second, 60);
    time.Clear();
    EXPECT_EQ(time.Normalize(), 0);
}

using ChanceTest = CoreHostTest;

TEST_F(ChanceTest, PercentChanceDrawsFromTheSharedGenerator) {
    // A chance succeeds when the draw is not above the percentage: 50 passes at 50% and 51 does
    // not. A draw of 0 passes too.
    const struct {
        int percent;
        int draw;
        bool result;
    } cases[] = {{50, 50, true}, {50, 51, false}, {1, 1, true}, {1, 2, false}, {99, 99, true}, {99, 0, true}};
    for (const auto& c : cases) {
        host->Random().Script({static_cast<double>(c.draw)});
        EXPECT_EQ(PercentChance(c.percent), c.result) << c.percent << "% with " << c.draw;
    }
    // Two draws are queued for six calls. Those at or below 0% and at or above 100% must take
    // none, so PercentChance(1) gets the 0 and PercentChance(98) gets the 99. One draw taken too
    // early would change the last results.
    host->Random().Script({0.0, 99.0});
    EXPECT_FALSE(PercentChance(0)) << "no draw below 1%";
    EXPECT_TRUE(PercentChance(100)) << "no draw from 100%";
    EXPECT_FALSE(PercentChance(-5));
    EXPECT_TRUE(PercentChance(250));
    EXPECT_TRUE(PercentChance(1)) << "the scripted 0 is still the next draw";
    EXPECT_FALSE(PercentChance(98));
}

TEST_F(ChanceTest, DatesTravelThroughFilesAsTwelveLittleEndianBytes) {
    FileManagerInterface* files = &host->Files();
    int handle = files->fmgCreateFile("date.bin");
    ASSERT_GE(handle, 0);
    // The day of -1 is written unnormalised, so the file can hold a date that is out of range.
    ASSERT_TRUE(CalendarDate(1968, 7, -1).Write(handle));
    files->fmgCloseFile(handle);
    // 1968 is 0x07B0, stored low byte first as B0 07 00 00. The length of 12 has to be given
    // because the text contains zero bytes, at which the string would otherwise end.
    EXPECT_EQ(folder->ReadFile("date.bin"), std::string("\xB0\x07\x00\x00\x07\x00\x00\x00\xFF\xFF\xFF\xFF", 12));

    handle = files->fmgOpenFile("date.bin", 0);
    CalendarDate date;
    ASSERT_TRUE(date.Read(handle));
    EXPECT_EQ(date.year, 1968);
    EXPECT_EQ(date.day, -1) << "read as stored";
    EXPECT_FALSE(date.Read(handle)) << "past the end";
    files->fmgCloseFile(handle);
}

}  // namespace
