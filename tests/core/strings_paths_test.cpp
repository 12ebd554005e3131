// Text functions and Windows-style path logic: bounded, null-safe, and exact on the strings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/paths.h"
#include "core/strings.h"
#include "tests/core/core_fixture.h"

namespace {

// Pins down the exact results of the text helpers and of the path functions built around
// backslashes. The sizes passed in are whole buffer sizes that include the ending null, and
// several cases place a guard character behind the buffer or fill it with junk first, so that a
// stray or missing write shows. The text cases cover append, copy, comparison, trimming and
// duplication; the path cases cover joining, default and replaced extensions, and splitting.
TEST(Strings, AppendTakesWhatFitsAndNeverWritesPastTheBuffer) {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    std::strcpy(buffer, "abcde");
    // Of 12 bytes, 5 are in use and 1 is kept for the null, so 6 of the 10 digits fit. The array
    // is larger than 12, which lets the '#' at index 12 reveal an overrun.
    StrAppend(buffer, "0123456789", 12);
    EXPECT_STREQ(buffer, "abcde012345");
    EXPECT_EQ(buffer[12], '#');

    StrAppend(buffer, nullptr, 12);
    StrAppend(nullptr, "x", 12);
    EXPECT_STREQ(buffer, "abcde012345");
}

TEST(Strings, CopyKeepsTheFirstSizeLessOneCharacters) {
    std::string source(300, 'x');
    char buffer[261];
    buffer[260] = '#';
    StrCopy(buffer, source.c_str(), 260);
    EXPECT_EQ(std::strlen(buffer), 259u);
    EXPECT_EQ(buffer[260], '#');
    StrCopy(buffer, nullptr, 260);
    EXPECT_STREQ(buffer, "");

    // a short text clears the rest of the field, its last byte too: a field written out whole
    // carries nothing of what it held before
    char field[10];
    std::memset(field, 'Z', sizeof field);
    StrCopy(field, "ab", sizeof field);
    // The length is given so that the null bytes take part in the comparison; a plain C string
    // would end after "ab".
    EXPECT_EQ(std::string(field, sizeof field), std::string("ab\0\0\0\0\0\0\0\0", 10));
}

TEST(Strings, EqualityNeedsTwoNonEmptyTextsAndFoldsOnlyAsciiLetters) {
    struct Case {
        const char* a;
        const char* b;
        int caseSensitive;
        bool equal;
    } cases[] = {
        {"", "", 0, false},          {nullptr, nullptr, 0, false}, {"abc", "ABC", 0, true},
        {"abc", "ABC", 1, false},    {"abc", "abc", 1, true},      {"abc", "abcd", 0, false},
        {"\xC9t\xE9", "\xE9T\xE9", 0, false},  // 8-bit letters are compared as they are
        {"[x]", "{X}", 0, false},    // only A-Z fold: '[' and '{' stay apart
    };
    for (const Case& c : cases) EXPECT_EQ(StrEqual(c.a, c.b, c.caseSensitive), c.equal) << c.a << " / " << c.b;
    // The first 6 characters are "Pilot0" in both, apart from case; the texts differ at the
    // eighth. A length of 0 compares nothing and counts as unequal, as two empty texts do.
    EXPECT_TRUE(StrEqualN("Pilot001", "PILOT002", 6, 0));
    EXPECT_FALSE(StrEqualN("Pilot", "Pilot", 0, 0));
}

TEST(Strings, TrimAndCaseChangeWorkInPlace) {
    char blanks[] = " \t \t ";
    EXPECT_STREQ(StrTrim(blanks), "");
    char padded[] = "\r\n  key = value \v\f";
    EXPECT_STREQ(StrTrim(padded), "key = value");
    char right[] = "  left kept  \t";
    EXPECT_STREQ(StrTrimRight(right), "  left kept");
    // An array and not a literal, because the functions write into it. StrLower below starts from
    // the upper-case text.
    char mixed[] = "Lark-21 \xE9t\xC9";
    EXPECT_STREQ(StrUpper(mixed), "LARK-21 \xE9T\xC9");
    EXPECT_STREQ(StrLower(mixed), "lark-21 \xE9t\xC9");
    EXPECT_EQ(StrTrim(nullptr), nullptr);
}

TEST_F(CoreHostTest, DuplicateGivesOwnedCopiesAndFreeClearsThePointer) {
    char* copy = StrDuplicate("");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "");
    StrFree(&copy);
    EXPECT_EQ(copy, nullptr);
    // The pointer is already null, so a second free does nothing.
    StrFree(&copy);
    EXPECT_EQ(StrDuplicate(nullptr), nullptr);
}

struct PathCase {
    const char* base;
    const char* path;
    const char* expected;
};

TEST(Paths, CombinePathResolvesLeadingDotsAgainstTheBase) {
    // A leading ".." takes one folder off the base and a leading "." takes none. Once the base is
    // used up, further dots are dropped: "Data" with "..\..\x\y.ini" gives "x\y.ini". An empty
    // base becomes ".\", while a null one adds nothing.
    const PathCase cases[] = {
        {"Data", "a.ini", "Data\\a.ini"},
        {"Data\\", "a.ini", "Data\\a.ini"},
        {"", "a.ini", ".\\a.ini"},
        {nullptr, "Maps\\m.ini", "Maps\\m.ini"},
        {"Data\\Missions", "..\\Pilots\\p.plt", "Data\\Pilots\\p.plt"},
        {"Data\\Missions\\", "..\\Pilots\\p.plt", "Data\\Pilots\\p.plt"},
        {"Data", ".\\Maps\\m.ini", "Data\\Maps\\m.ini"},
        {"Data", "..\\..\\x\\y.ini", "x\\y.ini"},
        {"Data", "C:\\Games\\x.ini", "C:\\Games\\x.ini"},
        {"Data", "\\Root\\x.ini", "\\Root\\x.ini"},  // from the root: whole already
        {"\\work\\data\\Flight", "\\work\\data\\Sky\\m.tga", "\\work\\data\\Sky\\m.tga"},
        {"Data", "Maps\\..\\m.ini", "Data\\Maps\\..\\m.ini"},  // dots after a name stay text
        {"\\srv\\data", "..\\text\\a.str", "\\srv\\text\\a.str"},
        {"Data", "", ""},
        {"Data", nullptr, ""},
    };
    for (const PathCase& c : cases) {
        char out[260];
        // Filled beforehand so that the empty results must really be written.
        std::strcpy(out, "garbage");
        CombinePath(c.base, c.path, out, sizeof out);
        EXPECT_STREQ(out, c.expected) << (c.base ? c.base : "(null)") << " + " << (c.path ? c.path : "(null)");
    }
}

TEST(Paths, CombinePathKeepsALongJoinWholeAndCutsOnlyAtTheBuffer) {
    std::string base(150, 'b');
    std::string name(20, 'n');
    char out[260];
    CombinePath(base.c_str(), name.c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out), base + "\\" + name);

    // "Folder\" is 7 characters, which with the null fills all 8 bytes.
    char small[8];
    CombinePath("Folder", "file.ini", small, sizeof small);
    EXPECT_STREQ(small, "Folder\\");
}

TEST(Paths, DefaultExtensionsCountOnlyTheFilePart) {
    const struct {
        const char* folder;
        const char* name;
        const char* extension;
        const char* expected;
    } cases[] = {
        {nullptr, "Pilots\\Ace", "plt", "Pilots\\Ace.plt"},
        {nullptr, "a.b\\c", "plt", "a.b\\c.plt"},
        {nullptr, "Pilots\\Ace.txt", "plt", "Pilots\\Ace.txt"},
        {nullptr, "Ace", "plt", ".\\Ace.plt"},
        {"Data", "Ace", ".INI", "Data\\Ace.INI"},
        {"Data", "Ace", nullptr, "Data\\Ace"},
        {"Data", "", "INI", ""},
    };
    for (const auto& c : cases) {
        char out[260];
        // A dot in a folder name is no extension, so "a.b\c" still gets ".plt". A bare name
        // without a folder is put under ".\", and an empty name stays empty instead of becoming
        // the folder plus an extension.
        MakeFileName(c.folder, c.name, c.extension, out, sizeof out);
        EXPECT_STREQ(out, c.expected) << c.name;
    }
    char out[260];
    // Unlike MakeFileName, this puts no ".\" in front of a bare name.
    EXPECT_STREQ(CopyWithDefaultExtension("Ace", "INI", out, sizeof out), "Ace.INI");
    EXPECT_STREQ(CopyWithDefaultExtension("v1.2\\Ace", ".ini", out, sizeof out), "v1.2\\Ace.ini");
    EXPECT_STREQ(CopyWithDefaultExtension("Ace.cfg", "INI", out, sizeof out), "Ace.cfg");
}

TEST(Paths, ReplaceExtensionAndSplittingPaths) {
    char out[260];
    EXPECT_STREQ(ReplaceExtension("a.b.c", "d", out, sizeof out), "a.b.d");
    EXPECT_STREQ(ReplaceExtension("dir.x\\file", ".bmp", out, sizeof out), "dir.x\\file.bmp");
    EXPECT_STREQ(ReplaceExtension("Options.ini", "BAK", out, sizeof out), "Options.BAK");

    const struct {
        const char* path;
        const char* folder;
        const char* title;
    } cases[] = {
        {"x.ini", ".\\", "x"},
        {"Data\\Maps\\m.v2.ini", "Data\\Maps", "m.v2"},
        {"Data\\Maps\\", "Data\\Maps", ""},
        {"C:\\x", "C:", "x"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // Both calls write to the same buffer, so the folder is checked before the title replaces
        // it. A bare file name has the folder ".\", and the title loses just its last extension:
        // "m.v2.ini" gives "m.v2".
        EXPECT_STREQ(GetFolderPart(c.path, out, sizeof out), c.folder) << c.path;
        EXPECT_STREQ(GetFileTitle(c.path, out, sizeof out), c.title) << c.path;
    }
}

}  // namespace
