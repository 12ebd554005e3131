/*
 * Pins down two string checks: whether a printf-style format suits the arguments it will be given,
 * and whether a string is a bare module name. Tables feed each predicate accepted and refused
 * strings, while the printing test follows a format through to the buffer when it is accepted,
 * refused, too long or null. The tests share no state.
 */
#include <gtest/gtest.h>

#include "flight/module_name.h"
#include "flight/text_format.h"

namespace {

TEST(TextFormat, AcceptsOnlyTheConversionsPassedInOrder) {
    struct Case {
        const char* format;
        // One letter per argument passed, in order: d an integer, f a double, s a string; empty
        // when none is passed.
        const char* expected;
        bool accepted;
    } cases[] = {
        {"Shot%03d.bmp", "d", true},
        {"Time x%d", "d", true},
        {"%-5i|%x|%u", "d", false},        // three integers where one is passed
        {"No number", "d", true},           // fewer conversions than arguments is harmless
        {"100%% done", "", true},
        {"%3.0f%%", "f", true},
        {"%lf", "f", true},
        {"%e %g", "f", false},
        {"Time set to %s", "s", true},
        {"%s", "d", false},                 // a string where an integer is passed
        {"%d", "s", false},
        {"%n", "d", false},
        {"%5$d", "d", false},               // positional arguments
        {"%*d", "d", false},                // the width would be an argument
        {"%ld", "d", false},
        {"%hhd", "d", false},
        {"%1000d", "d", false},             // widths of more than three digits
        {"%.1000f", "f", false},
        {"%999d", "d", true},
        {"trailing %", "d", false},
        {"Paused", "", true},
        {"Paused %s", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatTakes(c.format, c.expected), c.accepted) << c.format;
    // Null is refused outright, unlike text without conversions, which the table accepts.
    EXPECT_FALSE(FormatTakes(nullptr, "d"));
}

TEST(TextFormat, PrintsLiterallyWhatIsNotAFormat) {
    char buffer[16];
    FormatWithInt(buffer, sizeof buffer, "Shot%03d.bmp", 7);
    EXPECT_STREQ(buffer, "Shot007.bmp");
    // %s would read the integer 7 as a pointer, so the format's own text is copied instead.
    FormatWithInt(buffer, sizeof buffer, "Shot%s.bmp", 7);
    EXPECT_STREQ(buffer, "Shot%s.bmp");
    // The cut is what this line tests; the optimiser sees the constant format through the call.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-truncation"
#endif
    FormatWithInt(buffer, sizeof buffer, "A long file name %d", 7);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    // The full text needs 18 characters; 15 fit before the terminator.
    EXPECT_STREQ(buffer, "A long file nam");
    FormatWithDouble(buffer, sizeof buffer, "%3.0f%%", 42.0);
    EXPECT_STREQ(buffer, " 42%");
    // A null format must still overwrite the buffer, which holds the previous result.
    FormatWithDouble(buffer, sizeof buffer, nullptr, 42.0);
    EXPECT_STREQ(buffer, "");
}

// Letters, digits, underscore and hyphen pass, with one optional .dll ending in either case;
// separators, colons and spaces fail.
TEST(ModuleName, OnlyBareNamesAreModules) {
    struct Case {
        const char* value;
        bool bare;
    } cases[] = {
        {"HeadUpDisplay", true},   {"RadioComm.dll", true},     {"Hud_2-b.DLL", true},
        {"", false},               {".DLL", false},             {"..\\Hud", false},
        {"Data\\Hud.dll", false},  {"/tmp/evil", false},        {"C:Hud", false},
        {"Hud.so", false},         {"Hud dll", false},          {"Hud.dll.dll", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsBareModuleName(c.value), c.bare) << c.value;
    EXPECT_FALSE(IsBareModuleName(nullptr));
}

}  // namespace
