// Compound values of one key: pairs, colours, vectors, times, dates and fonts.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "tests/core/core_fixture.h"
#include "tests/support/trace_capture.h"

namespace {

// Tests put a compound value into a small document, read it through the IniRead functions and
// compare the parsed parts or the trace that the reader leaves. Table rows get a fresh document
// each, so no row sees the cursors or stored values of another.
class IniValueTest : public CoreHostTest {
protected:
    // A document with one section "V" holding key=value.
    std::unique_ptr<IniFileClass> With(const std::string& value, int addMissing = 0) {
        folder->Write("values.ini", "[V]\nkey=" + value + "\n");
        return std::unique_ptr<IniFileClass>(new IniFileClass("values.ini", addMissing, 0, 4096));
    }
};

TEST_F(IniValueTest, IntegerPairsAndPackedColours) {
    // A colour needs three parts, limits each to 0..255 and packs the first into the highest byte:
    // 300,-5,128 gives FF, 00, 80. The pair reader keeps 300 and -5 from the same text. A colon
    // does not separate, so 1:2 reads as 0 and 0.
    const struct {
        const char* text;
        int first, second;
        unsigned int color;
    } cases[] = {
        {"300,-5,128", 300, -5, 0xFF0080u},
        {"10,20", 10, 20, 0u},
        {"12abc, 7", 12, 7, 0u},
        {"1:2", 0, 0, 0u},
        {"0,255,256", 0, 255, 0x00FFFFu},
        {"", 0, 0, 0u},
    };
    for (const auto& c : cases) {
        auto ini = With(c.text);
        IniIntPair pair = IniReadIntPair(ini.get(), "V", "key");
        EXPECT_EQ(pair.first, c.first) << c.text;
        EXPECT_EQ(pair.second, c.second) << c.text;
        EXPECT_EQ(IniReadColor(ini.get(), "V", "key"), c.color) << c.text;
    }
}

TEST_F(IniValueTest, VectorsTakeTwoOrThreeParts) {
    // x2 and y2 are for the two-part readers. A missing third part reads as 0 and a fourth is
    // ignored, but a lone 5 gives 0 for all parts, not just for the missing ones. inf, nan and
    // 0x10 read as 0.
    const struct {
        const char* text;
        double x, y, z;
        double x2, y2;
    } cases[] = {
        {"1,2", 1, 2, 0, 1, 2},
        {"1,2,3,4", 1, 2, 3, 1, 2},
        {" -1.5 , 2e1 ,", -1.5, 20, 0, -1.5, 20},
        {"5", 0, 0, 0, 0, 0},
        {"inf,0x10,nan", 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto ini = With(c.text);
        Vector3 f;
        IniReadFloat3(&f, ini.get(), "V", "key");
        // The table holds doubles, so the expected value is narrowed to float before an exact
        // comparison.
        EXPECT_EQ(f.x, static_cast<float>(c.x)) << c.text;
        EXPECT_EQ(f.y, static_cast<float>(c.y)) << c.text;
        EXPECT_EQ(f.z, static_cast<float>(c.z)) << c.text;
        Vector3D d;
        IniReadDouble3(&d, ini.get(), "V", "key");
        EXPECT_EQ(d.x, c.x) << c.text;
        EXPECT_EQ(d.z, c.z) << c.text;
        float f2[2];
        double d2[2];
        IniReadFloat2(f2, ini.get(), "V", "key");
        IniReadDouble2(d2, ini.get(), "V", "key");
        EXPECT_EQ(f2[1], static_cast<float>(c.y2)) << c.text;
        EXPECT_EQ(d2[0], c.x2) << c.text;
    }
}

TEST_F(IniValueTest, TimesAndDatesAreNormalised) {
    // Surplus runs upward into the day carry: 25:61 is 26:01, so 2:01 with a carry of 1. A second
    // of -1 borrows down to 23:59:59 with a carry of -1. A lone 12 has no minutes and reads as
    // 0:00.
    const struct {
        const char* text;
        int hour, minute, second, carry;
    } times[] = {{"25:61", 2, 1, 0, 1}, {"12", 0, 0, 0, 0}, {"6:30:15", 6, 30, 15, 0}, {"0:0:-1", 23, 59, 59, -1}};
    for (const auto& t : times) {
        auto ini = With(t.text);
        TimeOfDay time;
        IniReadTime(&time, ini.get(), "V", "key");
        EXPECT_EQ(time.hour, t.hour) << t.text;
        EXPECT_EQ(time.minute, t.minute) << t.text;
        EXPECT_EQ(time.second, t.second) << t.text;
        EXPECT_EQ(time.GetDayCarry(), t.carry) << t.text;
    }
    // The order is month, day, year; two parts are month and year, one is the year, and what is
    // left out becomes 1. Surplus carries over: February 2005 has 28 days, so 2/30 is March 2, and
    // month 13 is January of 2006.
    const struct {
        const char* text;
        int year, month, day;
    } dates[] = {{"2/30/2005", 2005, 3, 2}, {"7/1968", 1968, 7, 1}, {"1968", 1968, 1, 1}, {"", 0, 1, 1},
                 {"13/1/2005", 2006, 1, 1}};
    for (const auto& d : dates) {
        auto ini = With(d.text);
        CalendarDate date;
        IniReadDate(&date, ini.get(), "V", "key");
        EXPECT_EQ(date.year, d.year) << d.text;
        EXPECT_EQ(date.month, d.month) << d.text;
        EXPECT_EQ(date.day, d.day) << d.text;
    }
}

// Values that must fit where they go: a year far beyond four digits, a position beyond its bound
// and a screen pair beyond any screen read as the nearest bound, each with a trace naming the key.
TEST_F(IniValueTest, ValuesBeyondTheirBoundsReadAsTheNearestBound) {
    TraceCapture traces(host->Debug());
    const struct {
        const char* name;
        const char* text;
        // Returning a string lets dates, vectors and pairs share one table.
        std::function<std::string(IniFileClass*)> read;
        std::string expected;
        const char* trace;  // null: none
    } cases[] = {
        {"year of eight digits", "6/15/99999999",
         [](IniFileClass* ini) {
             CalendarDate date;
             IniReadDate(&date, ini, "V", "key");
             return std::to_string(date.year) + "-" + std::to_string(date.month) + "-" + std::to_string(date.day);
         },
         "9999-6-15", "holds the year 99999999, outside -9999..9999: 9999 used!"},
        {"leap day moved into a common year", "2/29/99999996",
         [](IniFileClass* ini) {
             // 99999996 is a leap year, but 9999, to which it is limited, is not. The day must be
             // settled against the limited year, so February 29 becomes March 1.
             CalendarDate date;
             IniReadDate(&date, ini, "V", "key");
             return std::to_string(date.year) + "-" + std::to_string(date.month) + "-" + std::to_string(date.day);
         },
         "9999-3-1", "9999 used!"},
        {"year of four digits", "6/15/1962",
         [](IniFileClass* ini) {
             CalendarDate date;
             IniReadDate(&date, ini, "V", "key");
             return std::to_string(date.year);
         },
         "1962", nullptr},
        {"position beyond its bound", "1e30,-1e30,5",
         [](IniFileClass* ini) {
             // The last argument bounds the parts in both directions, so 1e30 and -1e30 become
             // 1000 and -1000 while 5 stays.
             Vector3D v;
             IniReadDouble3(&v, ini, "V", "key", 1000.0);
             return std::to_string(static_cast<int>(v.x)) + "," + std::to_string(static_cast<int>(v.y)) + "," +
                    std::to_string(static_cast<int>(v.z));
         },
         "1000,-1000,5", "holds 1e+30, outside -1000..1000: 1000 used!"},
        {"offset beyond its bound", "2,3,-4e9",
         [](IniFileClass* ini) {
             // -4e9 does not fit an int; limited to -100 first, it can be cast below.
             Vector3 v;
             IniReadFloat3(&v, ini, "V", "key", 100.0f);
             return std::to_string(static_cast<int>(v.x)) + "," + std::to_string(static_cast<int>(v.z));
         },
         "2,-100", "-100 used!"},
        {"screen pair beyond any screen", "2147483648,-3",
         [](IniFileClass* ini) {
             // The pair reader brings its own bound. 2147483648 is one more than an int can hold,
             // so it must be limited before it is converted.
             IniIntPair pair = IniReadIntPair(ini, "V", "key");
             return std::to_string(pair.first) + "," + std::to_string(pair.second);
         },
         std::to_string(INI_LARGEST_SCREEN_COORDINATE) + ",-3", "outside -1e+06..1e+06: 1e+06 used!"},
    };
    for (const auto& c : cases) {
        auto ini = With(c.text);
        traces.Clear();
        EXPECT_EQ(c.read(ini.get()), c.expected) << c.name;
        std::string text = traces.Text();
        // A null entry demands silence, and the row ends here because the search below cannot take
        // a null pointer.
        if (!c.trace) {
            EXPECT_EQ(text, "") << c.name;
            continue;
        }
        EXPECT_NE(text.find(c.trace), std::string::npos) << c.name << ": " << text;
        EXPECT_NE(text.find("Key key in section V of "), std::string::npos) << c.name << ": " << text;
        EXPECT_NE(text.find("values.ini"), std::string::npos) << c.name << ": " << text;
    }
}

TEST_F(IniValueTest, ColourFractionsAreClampedAndNeedThreeParts) {
    // Parts are limited to 0..1, so 2 becomes 1 and -1 becomes 0; unreadable parts become 0. Alpha
    // is 1 when no fourth part is given.
    const struct {
        const char* text;
        bool read;
        float r, g, b, a;
    } cases[] = {
        {"0.5,2,-1", true, 0.5f, 1.0f, 0.0f, 1.0f},
        {"0.25,0.5,0.75,0.1", true, 0.25f, 0.5f, 0.75f, 0.1f},
        {"x,nan,1", true, 0.0f, 0.0f, 1.0f, 1.0f},
        {"0.5,0.5", false, 9.0f, 9.0f, 9.0f, 9.0f},
    };
    for (const auto& c : cases) {
        auto ini = With(c.text);
        // 9 lies outside 0..1, so it shows that a refused colour leaves the caller's array
        // untouched.
        float rgb[3] = {9, 9, 9};
        float rgba[4] = {9, 9, 9, 9};
        EXPECT_EQ(IniReadColor3(rgb, ini.get(), "V", "key"), c.read) << c.text;
        EXPECT_EQ(IniReadColor4(rgba, ini.get(), "V", "key"), c.read) << c.text;
        EXPECT_EQ(rgb[0], c.r) << c.text;
        EXPECT_EQ(rgb[2], c.b) << c.text;
        EXPECT_EQ(rgba[1], c.g) << c.text;
        EXPECT_EQ(rgba[3], c.a) << c.text;
    }
}

TEST_F(IniValueTest, StringCopiesAreOwnedByTheCaller) {
    auto ini = With("Mixed Case");
    // The caller must give the copy back through StrFree, which takes the pointer's address. A
    // missing key gives null and not an empty copy, so the result needs a test.
    char* upper = IniReadStringCopy(ini.get(), "V", "key", 1);
    ASSERT_NE(upper, nullptr);
    EXPECT_STREQ(upper, "MIXED CASE");
    StrFree(&upper);
    char* lower = IniReadStringCopy(ini.get(), "V", "key", 2);
    EXPECT_STREQ(lower, "mixed case");
    StrFree(&lower);
    EXPECT_EQ(IniReadStringCopy(ini.get(), "V", "missing", 0), nullptr);
}

TEST_F(IniValueTest, AReaderAddsAMissingKeyEmptyInAddMissingMode) {
    auto ini = With("1,2", 1);
    Vector3 v;
    IniReadFloat3(&v, ini.get(), "V", "Offset");
    EXPECT_TRUE(ini->KeyExists("V", "Offset"));
    // The buffer starts as "x" and the default is another text, so an empty result can only come
    // from the key that the vector reader stored.
    char buffer[8] = "x";
    ini->GetString("V", "Offset", "default", buffer, sizeof buffer, 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(IniValueTest, TextFontsReadTheirStyleKeysOnlyWithASize) {
    folder->Write("font.ini",
                  "[Big]\nTextFontName=Arial\nTextSize=14\nTextBold=TRUE\nTextUnderline=1\n"
                  "[NoSize]\nTextFontName=Arial\nTextSize=0\nTextBold=TRUE\n");
    // Add-missing mode makes reads visible: an absent style key is inserted once it is asked for,
    // so KeyExists tells whether the reader got that far.
    IniFileClass ini("font.ini", 1, 0, 4096);
    FontDesc font;
    ASSERT_TRUE(IniReadTextFont(&font, &ini, "Big"));
    EXPECT_STREQ(font.name, "Arial");
    EXPECT_EQ(font.size, 14);
    EXPECT_EQ(font.flags, FONT_BOLD | FONT_UNDERLINE);

    // font still holds the flags of Big; a read that fails for lack of a size must clear them.
    EXPECT_FALSE(IniReadTextFont(&font, &ini, "NoSize"));
    EXPECT_EQ(font.flags, 0);
    EXPECT_FALSE(ini.KeyExists("NoSize", "TextItalic")) << "no style key is read without a size";
    EXPECT_TRUE(ini.KeyExists("Big", "TextItalic"));
}

TEST_F(IniValueTest, AGivenValueReadAsZeroIsReportedWithItsKeyAndFile) {
    using Reader = void (*)(IniFileClass*);
    // Lambdas without captures convert to the plain function pointer Reader. Their results are
    // dropped, since only the trace counts here.
    const Reader vector3 = [](IniFileClass* ini) {
        Vector3 v;
        IniReadFloat3(&v, ini, "V", "key");
    };
    const Reader vector2 = [](IniFileClass* ini) {
        double d[2];
        IniReadDouble2(d, ini, "V", "key");
    };
    const Reader colour = [](IniFileClass* ini) { IniReadColor(ini, "V", "key"); };
    const Reader colour3 = [](IniFileClass* ini) {
        float rgb[3];
        IniReadColor3(rgb, ini, "V", "key");
    };
    const Reader integer = [](IniFileClass* ini) { ini->GetInt("V", "key", 7); };
    const Reader real = [](IniFileClass* ini) { ini->GetFloat("V", "key", 7.0f); };
    const Reader flag = [](IniFileClass* ini) { ini->GetBool("V", "key", 1); };
    // 12ft passes because its leading digits are used, while 0x10 is reported although it starts
    // with a digit. Two parts are enough for a vector of three, but not for a colour. The row
    // called missing key really holds a present key with no text, which is silent too.
    const struct {
        const char* name;
        Reader read;
        const char* text;
        const char* trace;  // null: nothing is reported
    } cases[] = {
        {"one angle of three", vector3, "45", "holds \"45\" where two or three numbers"},
        {"full triple", vector3, "1,2,3", nullptr},
        {"pair without its second", vector3, "1,2", nullptr},
        {"missing key", vector3, "", nullptr},
        {"word in a triple", vector3, "1,up,3", "holds \"up\", which is not a number"},
        {"one number of a pair", vector2, "3.5", "two numbers separated by a comma"},
        {"colour of two parts", colour, "10,20", "holds \"10,20\" where three numbers"},
        {"fraction colour of two parts", colour3, "0.5,0.5", "the colour is left as it was"},
        {"word for an integer", integer, "many", "is not a number (\"many\")"},
        {"hexadecimal integer", integer, "0x10", "is not a number"},
        {"number with a unit", integer, "12ft", nullptr},
        {"word for a float", real, "fast", "is not a number"},
        {"point fraction", real, ".5", nullptr},
        {"word for a flag", flag, "yes", "neither TRUE, FALSE nor a number"},
        {"flag in words", flag, "false", nullptr},
    };
    TraceCapture traces(host->Debug());
    for (const auto& c : cases) {
        auto ini = With(c.text);
        // Cleared after the document is built, so only the reader's own messages count.
        traces.Clear();
        c.read(ini.get());
        std::string text = traces.Text();
        if (!c.trace) {
            EXPECT_EQ(text, "") << c.name;
            continue;
        }
        EXPECT_NE(text.find(c.trace), std::string::npos) << c.name << ": " << text;
        EXPECT_NE(text.find("Key key in section V of "), std::string::npos) << c.name << ": " << text;
        EXPECT_NE(text.find("values.ini"), std::string::npos) << c.name << ": " << text;
    }
}

}  // namespace

// A value computed from a file's numbers becomes an int without the cast's undefined cases.
TEST(TruncateToIntTest, TruncatesLikeACastWithinRangeAndSaturatesBeyondIt) {
    // Casting a double whose whole part does not fit an int is undefined, so the rows lie on both
    // sides of each limit. 2147483647 and -2147483648 are exact in a double and still fit; one
    // step further saturates. NaN has no nearest bound and gives 0.
    const struct {
        double value;
        int expected;
    } cases[] = {
        {0.0, 0},          {2.9, 2},           {-2.9, -2},         {2147483647.0, 2147483647},
        {2147483648.0, 2147483647},            {-2147483648.0, -2147483647 - 1},
        {-2147483649.0, -2147483647 - 1},      {1e300, 2147483647}, {-1e300, -2147483647 - 1},
        {std::numeric_limits<double>::infinity(), 2147483647},
        {-std::numeric_limits<double>::infinity(), -2147483647 - 1},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(TruncateToInt(c.value), c.expected) << c.value;
}
