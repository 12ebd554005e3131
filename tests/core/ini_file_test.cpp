// Reading INI documents: sections, keys, includes, lookups and the typed getters.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ini_file.h"
#include "tests/core/core_fixture.h"
#include "tests/support/trace_capture.h"

namespace {

// Tests write small INI files into the fixture's folder, build a document from them and compare
// what its lookups and getters give. Read opens whatever is or is not there, ReadText writes
// doc.ini first, and SectionNames and Value turn the result into plain strings. Lookups and
// getters move the document's cursors, so the order of calls within a test can be part of what it
// checks.
class IniFileTest : public CoreHostTest {
protected:
    // extraSpace is the spare room in the text buffer beyond the opened file's own size; included
    // files and later setters have to fit into it. The result can be null when the host has no
    // memory for the document.
    std::unique_ptr<IniFileClass> Read(const std::string& file, int addMissing = 0, int extraSpace = 61440) {
        return std::unique_ptr<IniFileClass>(new IniFileClass(file.c_str(), addMissing, 0, extraSpace));
    }
    std::unique_ptr<IniFileClass> ReadText(const std::string& content, int addMissing = 0) {
        folder->Write("doc.ini", content);
        return Read("doc.ini", addMissing);
    }
    static std::vector<std::string> SectionNames(IniFileClass& ini) {
        std::vector<std::string> names;
        // Walking the nodes directly, not through a lookup, leaves the cursor and index that some
        // tests check where they were.
        for (ListNode* node = ini.sections.head; node; node = node->next)
            names.push_back(static_cast<IniSectionClass*>(node->item)->name);
        return names;
    }
    // The default "<missing>" keeps an absent key apart from a present but empty one, which gives
    // "". In add-missing mode ask only for keys that exist, or this default would itself be
    // inserted.
    static std::string Value(IniFileClass& ini, const char* section, const char* key) {
        char buffer[260];
        ini.GetString(section, key, "<missing>", buffer, sizeof buffer, 0);
        return buffer;
    }
};

TEST_F(IniFileTest, ValuesAndNamesAsWritten) {
    // integer is what GetInt gives with a default of 0, so a 0 can stand for a missing key as well
    // as for text such as "a=b". A trailing note belongs to the value: "5 ; note" comes back whole
    // as a string and as 5 from GetInt.
    const struct {
        const char* content;
        const char* section;
        const char* key;
        const char* value;
        int integer;
    } cases[] = {
        {"[S]\nx = 5 ; note\n", "S", "x", "5 ; note", 5},
        {"[S]\na=1\nA=2\n", "s", "A", "1", 1},                              // the first key of a name wins
        {"[S]\nEq=a=b\n", "S", "eq", "a=b", 0},                             // values may hold '='
        {"[S]\n  Name  =  two words  \n", "S", "name", "two words", 0},
        {"[S]\nlast=7", "S", "last", "7", 7},                               // no final newline
        {"[S]\rcr=1\rnext=2\r", "S", "next", "2", 2},                       // CR-only line ends
        {"[S]\r\ncrlf=3\r\n\r\nnext=4\r\n", "S", "next", "4", 4},           // CRLF line ends
        {"[S\nopen=1\n", "S", "open", "1", 1},                              // a missing ']' is accepted
        {"[S]\n;x=1\nx=2\n", "S", "x", "2", 2},                             // comment lines are skipped
        {"[S]\nempty=\n", "S", "empty", "", 0},
        {"[S]\nbig=99999999999\n", "S", "big", "99999999999", 2147483647},  // clamped to 32 bits
        {"[S]\nsmall=-99999999999\n", "S", "small", "-99999999999", -2147483647 - 1},
        {"[S]\nhex=0x1A\n", "S", "hex", "0x1A", 0},                         // decimal only
        {"x=1\n[S]\ny=2\n", "S", "x", "<missing>", 0},                      // keys before any section
        {"[S]\n# comment\nafter=1\n", "S", "after", "<missing>", 0},       // '#' ends the key run
        {"[S]\nno equals sign\nk=v\n", "S", "k", "v", 0},
        {"[S]\n[T]\nk=v\n", "T", "k", "v", 0},
    };
    for (const auto& c : cases) {
        auto ini = ReadText(c.content);
        EXPECT_EQ(Value(*ini, c.section, c.key), c.value) << c.content;
        EXPECT_EQ(ini->GetInt(c.section, c.key, 0), c.integer) << c.content;
    }
}

// The keys are present, so the default of -1 must not show up: inf, nan, 0x10 and 1e999, which is
// too large for a double, read as 0. 12abc keeps its leading 12, and the blanks around -2.5e2 do
// not matter.
TEST_F(IniFileTest, FloatsAreDecimalOnly) {
    auto ini = ReadText("[S]\na=1.5\nb=inf\nc=nan\nd=0x10\ne= -2.5e2 \nf=1e999\ng=12abc\n");
    const struct {
        const char* key;
        float value;
    } cases[] = {{"a", 1.5f}, {"b", 0.0f}, {"c", 0.0f}, {"d", 0.0f}, {"e", -250.0f}, {"f", 0.0f}, {"g", 12.0f}};
    for (const auto& c : cases) EXPECT_EQ(ini->GetFloat("S", c.key, -1.0f), c.value) << c.key;
}

TEST_F(IniFileTest, ValuesReadWithTheWrongType) {
    // Three getters read the same key in turn, and an earlier read must not spoil a later one:
    // half gives 1 as an int and still 1.5 as a float. GetBool turns the number 2 into 1, and TRUE
    // is only a word to the number getters, hence 0.
    auto ini = ReadText("[S]\nhalf=1.5\nword=abc\nseven=7\ntwo=2\nyes=TRUE\nspaced= 42 kg\n");
    const struct {
        const char* key;
        int asInt;
        float asFloat;
        int asBool;
    } cases[] = {
        {"half", 1, 1.5f, 1}, {"word", 0, 0.0f, 0}, {"seven", 7, 7.0f, 1},
        {"two", 2, 2.0f, 1},  {"yes", 0, 0.0f, 1},  {"spaced", 42, 42.0f, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ini->GetInt("S", c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(ini->GetFloat("S", c.key, -1.0f), c.asFloat) << c.key;
        EXPECT_EQ(ini->GetBool("S", c.key, -1), c.asBool) << c.key;
    }
}

TEST_F(IniFileTest, DuplicateSectionsAreSkippedWithTheirKeys) {
    // Section names ignore letter case, so [GEAR] repeats Gear. Its keys are dropped, not merged:
    // Count stays 3 and Extra does not exist. Reading resumes at [Tail].
    auto ini = ReadText("[Gear]\nCount=3\n[Engine]\nThrust=10\n[GEAR]\nCount=5\nExtra=1\n[Tail]\n");
    EXPECT_EQ(SectionNames(*ini), (std::vector<std::string>{"Gear", "Engine", "Tail"}));
    EXPECT_EQ(ini->GetInt("gear", "Count", 0), 3);
    EXPECT_FALSE(ini->KeyExists("Gear", "Extra"));
    EXPECT_EQ(ini->GetKeyCount("Gear"), 1);
    EXPECT_EQ(ini->GetKeyCount("Missing"), 0);
}

// A document exists even when its file does not; it has no sections and getters return their
// defaults. Parse tells the cases apart: false for a file that cannot be read, true for one that
// merely holds no section.
TEST_F(IniFileTest, MissingFilesAndFilesWithoutSectionsGiveEmptyDocuments) {
    auto missing = Read("nothing.ini");
    EXPECT_EQ(missing->GetSectionCount(), 0);
    EXPECT_EQ(missing->GetInt("S", "k", 42), 42);
    EXPECT_FALSE(missing->Parse("nothing.ini"));

    auto keysOnly = ReadText("a=1\nb=2\n");
    EXPECT_EQ(keysOnly->GetSectionCount(), 0);
    EXPECT_TRUE(keysOnly->Parse("doc.ini"));
}

// A reader that finds nothing it needs says why in its trace: the document's own state first.
TEST_F(IniFileTest, WhatADocumentLacksIsSaidFromItsState) {
    folder->Write("empty.ini", "");
    folder->Write("words.ini", "no section here\nkey=1\n");
    folder->Write("other.ini", "[Other]\nkey=1\n");
    struct Row {
        const char* file;
        const char* said;
    };
    const Row rows[] = {
        {"empty.ini", "it is empty"},
        {"nothing.ini", "it could not be read"},
        {"words.ini", "it holds no sections"},
        {"other.ini", "it has no Name in [Main]"},
    };
    // The caller's own reason comes back only when the document was read and has a section;
    // otherwise a more basic reason goes first. The temporary document lives until the comparison
    // is done, so the returned text may belong to it.
    for (const Row& row : rows)
        EXPECT_STREQ(Read(row.file)->WhatIsLacking("it has no Name in [Main]"), row.said) << row.file;
}

TEST_F(IniFileTest, TheNameGetsTheDefaultExtension) {
    folder->Write("Plane.INI", "[S]\nk=1\n");
    auto ini = Read("Plane");
    EXPECT_STREQ(ini->GetName(), ".\\Plane.INI");
    EXPECT_EQ(ini->GetInt("S", "k", 0), 1);
}

TEST_F(IniFileTest, IncludesAddSectionsAfterTheIncludingFile) {
    folder->Write("with space.ini", "[Included]\nk=1\n[Main]\nk=99\n");
    folder->Write("Shared/Common.ini", "[Common]\nk=2\n");
    folder->Write("Shared/Nested.ini", "#include Shared\\common.ini\n[Nested]\nk=3\n");
    // The directive ignores letter case and quotes allow a blank in the name, while "#includes"
    // and a bare "#include" add nothing.
    folder->Write("main.ini",
                  "#INCLUDE \"with space.ini\"\n[Main]\nk=0\n#include Shared\\Nested.ini\n#includes x.ini\n"
                  "#include\n[After]\nk=4\n");
    auto ini = Read("main.ini");
    // The including file is finished first, so After precedes Included although it stands below
    // that directive. Common comes last because Nested.ini asked for it, under a path that differs
    // from the file's in letter case.
    EXPECT_EQ(SectionNames(*ini), (std::vector<std::string>{"Main", "After", "Included", "Nested", "Common"}));
    EXPECT_EQ(ini->GetInt("Main", "k", -1), 0) << "an included section never replaces an existing one";
}

TEST_F(IniFileTest, AnIncludeNameMayFollowATab) {
    folder->Write("tabbed.ini", "[Tabbed]\nk=1\n");
    folder->Write("quoted tab.ini", "[QuotedTab]\nk=2\n");
    folder->Write("main.ini", "#include\ttabbed.ini\n#Include\t\"quoted tab.ini\"\n#include\t\ttabbed.ini\n[Main]\nk=0\n");
    auto ini = Read("main.ini");
    // Only the first blank separates: a second tab belongs to the name, which no file has.
    EXPECT_EQ(SectionNames(*ini), (std::vector<std::string>{"Main", "Tabbed", "QuotedTab"}));
}

TEST_F(IniFileTest, IncludesAreOpenedRelativeToTheCurrentFolder) {
    // The two inner.ini files hold different sections, so the result shows which one was opened:
    // not the one beside outer.ini.
    folder->Write("Sub/inner.ini", "[FromSub]\nk=1\n");
    folder->Write("inner.ini", "[FromRoot]\nk=2\n");
    folder->Write("Sub/outer.ini", "#include inner.ini\n");
    auto ini = Read("Sub\\outer.ini");
    EXPECT_EQ(SectionNames(*ini), (std::vector<std::string>{"FromRoot"}));
}

TEST_F(IniFileTest, AnIncludeCycleIsReadOnce) {
    folder->Write("a.ini", "#include b.ini\n[A]\nk=1\n");
    folder->Write("b.ini", "#include .\\A.INI\n#include b.ini\n[B]\nk=2\n");
    // With this much spare space a second reading would have room, so only the cycle check can
    // prevent it. b.ini names a.ini in another spelling and also names itself.
    auto ini = Read("a.ini", 0, 1 << 20);
    EXPECT_EQ(SectionNames(*ini), (std::vector<std::string>{"A", "B"}));
    // The buffer holds the opened file, the spare space and one more byte; each file read takes
    // its size plus one. With a.ini at 23 bytes and b.ini at 40, 24 + 41 = 65 of 1048600 bytes are
    // used and 1048535 stay free.
    int capacity = static_cast<int>(folder->ReadFile("a.ini").size()) + (1 << 20) + 1;
    int used = static_cast<int>(folder->ReadFile("a.ini").size() + 1 + folder->ReadFile("b.ini").size() + 1);
    EXPECT_EQ(ini->text.GetFreeSpace(), capacity - used) << "each file was read exactly once";
}

TEST_F(IniFileTest, AnIncludeThatDoesNotFitIsRefusedWhole) {
    std::string big = "[Big]\n";
    // The file grows to 6 + 10 * 11 + 30 * 12 = 476 bytes against 100 spare ones, while small.ini
    // has 12 and must still be read after the refusal.
    for (int i = 0; i < 40; ++i) big += "Key" + std::to_string(i) + "=value\n";
    folder->Write("big.ini", big);
    folder->Write("small.ini", "[Small]\nk=1\n");
    folder->Write("main.ini", "#include big.ini\n#include small.ini\n[Main]\nk=0\n");
    auto ini = Read("main.ini", 0, 100);
    EXPECT_EQ(SectionNames(*ini), (std::vector<std::string>{"Main", "Small"}));
    EXPECT_FALSE(ini->SectionExists("Big"));
    EXPECT_TRUE(ini->SetInt("Main", "Added", 1)) << "the refused file left its space free";
}

TEST_F(IniFileTest, LookupsFollowTheCursorAndWrapAround) {
    auto ini = ReadText("[A]\n[B]\n[C]\n[D]\n");
    // index is where the section cursor must stand after the lookup. Going from D back to b needs
    // the search to wrap past the end of the list. A miss sets -1, and the next lookup still
    // succeeds from there.
    const struct {
        const char* name;
        int index;
    } steps[] = {{"A", 0}, {"B", 1}, {"C", 2}, {"D", 3}, {"b", 1}, {"x", -1}, {"C", 2}};
    for (const auto& step : steps) {
        ini->SectionExists(step.name);
        EXPECT_EQ(ini->sections.index, step.index) << step.name;
    }
}

TEST_F(IniFileTest, KeyCursorWalksTheKeysInFileOrder) {
    auto ini = ReadText("[S]\nOne=1\nTwo=2\nThree=3\n");
    std::vector<std::string> names;
    char name[260];
    ini->ResetKeyCursor("S");
    // Four rounds for three keys: after Three the cursor is past the end, and GetCurrentKeyName
    // then leaves the buffer untouched. Refilling it each round makes that visible.
    for (int i = 0; i < 4; ++i) {
        std::strcpy(name, "unchanged");
        ini->GetCurrentKeyName("S", name, sizeof name);
        names.push_back(name);
        ini->NextKey("S");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"One", "Two", "Three", "unchanged"}));
    // Reading by name shares the cursor with the walk, so a getter called inside such a loop
    // changes where NextKey goes on from.
    ini->GetInt("S", "Two", 0);
    ini->GetCurrentKeyName("S", name, sizeof name);
    EXPECT_STREQ(name, "Two") << "a getter moves the key cursor to the key it reads";
}

TEST_F(IniFileTest, GettersAndTheirDefaults) {
    auto ini = ReadText("[S]\nb1=true\nb2=FALSE\nb3=1\nb4=0\nb5=yes\ntext=MiXeD\n");
    // The missing key returns the default as it is, 7. A present word that is no truth value, such
    // as yes, reads as 0 instead.
    const struct {
        const char* key;
        int value;
    } booleans[] = {{"b1", 1}, {"b2", 0}, {"b3", 1}, {"b4", 0}, {"b5", 0}, {"none", 7}};
    for (const auto& b : booleans) EXPECT_EQ(ini->GetBool("S", b.key, 7), b.value) << b.key;

    char buffer[8];
    // The last argument picks the letter case, 1 for upper and 2 for lower, and applies to text
    // found in the document.
    ini->GetString("S", "text", "", buffer, sizeof buffer, 1);
    EXPECT_STREQ(buffer, "MIXED");
    ini->GetString("S", "text", "", buffer, sizeof buffer, 2);
    EXPECT_STREQ(buffer, "mixed");
    ini->GetString("S", "none", "Default", buffer, sizeof buffer, 1);
    EXPECT_STREQ(buffer, "Default") << "the default is copied unchanged";
    ini->GetString("S", "none", "A long default", buffer, sizeof buffer, 0);
    EXPECT_STREQ(buffer, "A long ");
    // A null buffer must be tolerated; getting past this call is the whole check.
    ini->GetString("S", "text", "", nullptr, 8, 0);
}

// A number that must fit where it goes reads as the nearest bound when the file holds more, and
// says so with the file, section and key; a missing key is its default, in range or not. A whole
// number written with an exponent keeps its leading digits and says so.
TEST_F(IniFileTest, NumbersOutsideTheirRangeReadAsTheNearestBound) {
    // Speed and Exp hold the same text: the float getter reads 1e30 and limits it to 1000, while
    // the int getter keeps the 1 before the exponent, which is in range, and reports the form
    // instead.
    auto ini = ReadText("[S]\nCount=2147483647\nLow=-5\nFine=7\nSpeed=1e30\nDepth=-1e30\nRate=nan\nHalf=0.5\nExp=1e30\n");
    const struct {
        const char* key;
        bool isFloat;
        double expected;
        const char* trace;  // null: none
    } cases[] = {
        {"Count", false, 64, "Key Count in section S of ./doc.ini holds 2147483647, outside 0..64: 64 used!"},
        {"Low", false, 0, "Key Low in section S of ./doc.ini holds -5, outside 0..64: 0 used!"},
        {"Fine", false, 7, nullptr},
        {"Exp", false, 1, "Key Exp in section S of ./doc.ini holds \"1e30\" where a whole number is expected: read as 1!"},
        {"Missing", false, 99, nullptr},
        {"Speed", true, 1000, "Key Speed in section S of ./doc.ini holds 1e+30, outside -1000..1000: 1000 used!"},
        {"Depth", true, -1000, "outside -1000..1000: -1000 used!"},
        {"Rate", true, 0, "is not a number (\"nan\")"},
        {"Half", true, 0.5, nullptr},
    };
    TraceCapture traces(host->Debug());
    for (const auto& c : cases) {
        traces.Clear();
        // Both branches become a float before the double is stored, which is exact for the values
        // expected here. Missing returns 99 although the range ends at 64.
        double value = c.isFloat ? ini->GetFloat("S", c.key, 0.0f, -1000.0f, 1000.0f) : ini->GetInt("S", c.key, 99, 0, 64);
        EXPECT_EQ(value, c.expected) << c.key;
        if (c.trace) EXPECT_NE(traces.Text().find(c.trace), std::string::npos) << c.key << ": " << traces.Text();
        else EXPECT_EQ(traces.Text(), "") << c.key;
    }
}

TEST_F(IniFileTest, NumberedFamiliesCountUpToTheFirstGap) {
    auto ini = ReadText("[Pilot001]\n[Pilot002]\n[Pilot004]\n[Units]\nUnit1=a\nUnit2=b\nUnit4=c\n[50%]\n");
    // Counting starts at 1 and stops at the first absent name: without Pilot003, Pilot004 is not
    // counted.
    EXPECT_EQ(ini->CountSections("Pilot%03d"), 2);
    EXPECT_EQ(ini->CountKeys("Units", "Unit%d"), 2);
    EXPECT_EQ(ini->CountKeys("Missing", "Unit%d"), 0);
    EXPECT_EQ(ini->CountSections("50%"), 1) << "a '%' that starts no number is taken literally";
    // No arguments exist for %s and %n, so they must not be acted on as printf conversions.
    EXPECT_EQ(ini->CountSections("Pilot%s%03d%n"), 0);
    std::string longFormat(400, 'x');
    EXPECT_EQ(ini->CountSections((longFormat + "%d").c_str()), 0) << "names are cut to the buffer";
}

TEST_F(IniFileTest, RemoveAndRenameSections) {
    auto ini = ReadText("[A]\nk=1\n[B]\nk=2\n[C]\nk=3\n");
    ini->RemoveSection("c");
    EXPECT_EQ(SectionNames(*ini), (std::vector<std::string>{"A", "B"}));
    ASSERT_NE(ini->sections.GetCurrent(), nullptr);
    EXPECT_STREQ(ini->sections.GetCurrent()->name, "B") << "removing the last section moves back";
    // The new name comes first, the section to rename second.
    ini->RenameSection("Renamed", "a");
    EXPECT_EQ(ini->GetInt("RENAMED", "k", 0), 1);
    ini->RenameSection("X", "Missing");
    EXPECT_EQ(SectionNames(*ini), (std::vector<std::string>{"Renamed", "B"}));
    // A removal that finds nothing still moves the cursor, as a failed lookup does, and leaves the
    // index at -1.
    ini->RemoveSection("Missing");
    EXPECT_EQ(ini->sections.index, -1);

    auto single = ReadText("[Only]\nk=1\n");
    single->RemoveSection("Only");
    EXPECT_EQ(single->GetSectionCount(), 0);
    EXPECT_EQ(single->sections.cursor, nullptr);
    EXPECT_EQ(single->sections.index, -1);
}

TEST_F(IniFileTest, AddMissingModeInsertsEveryDefaultItFallsBackTo) {
    auto ini = ReadText("[S]\nnumeric=1\n", 1);
    // The getter returns the default and also stores it: read again below with a default of 0, the
    // key still gives 7.
    EXPECT_EQ(ini->GetInt("S", "count", 7), 7);
    EXPECT_EQ(ini->GetInt("New", "count", 8), 8);
    EXPECT_EQ(ini->GetBool("S", "numeric", 0), 1);
    // The caller gets its own 5 back, while the stored text is TRUE, as checked below.
    EXPECT_EQ(ini->GetBool("S", "flag", 5), 5);
    char buffer[32];
    ini->GetString("S", "name", "Kestrel", buffer, sizeof buffer, 0);

    EXPECT_EQ(SectionNames(*ini), (std::vector<std::string>{"S", "New"}));
    EXPECT_EQ(ini->GetInt("S", "count", 0), 7);
    EXPECT_EQ(Value(*ini, "S", "numeric"), "TRUE") << "a numeric boolean is rewritten as text";
    EXPECT_EQ(Value(*ini, "S", "flag"), "TRUE");
    EXPECT_EQ(Value(*ini, "S", "name"), "Kestrel");
}

TEST_F(IniFileTest, ASetterThatDoesNotFitChangesNothing) {
    folder->Write("tight.ini", "[S]\nk=1\n");
    // The file has 8 bytes and 12 are spare. The long value has 40 characters and the new section
    // name 19, so both are refused, while the short n=2 fits.
    IniFileClass ini("tight.ini", 0, 0, 12);
    int before = ini.text.GetFreeSpace();
    EXPECT_FALSE(ini.SetString("S", "k", "a value far too long for the spare space"));
    EXPECT_EQ(ini.GetInt("S", "k", 0), 1);
    EXPECT_FALSE(ini.SetInt("A brand new section", "key", 1));
    EXPECT_FALSE(ini.SectionExists("A brand new section"));
    EXPECT_EQ(ini.text.GetFreeSpace(), before) << "nothing was left behind in the text buffer";
    EXPECT_TRUE(ini.SetInt("S", "n", 2));
    EXPECT_FALSE(ini.SetInt(nullptr, "n", 2));
    EXPECT_FALSE(ini.SetInt("S", "", 2));
}

TEST_F(IniFileTest, AddKeyRefusesAnEmptySectionOrKeyName) {
    auto ini = ReadText("[S]\nk=1\n");
    IniKey* nameless = ini->NewKey();
    ASSERT_NE(nameless, nullptr);
    EXPECT_FALSE(ini->AddKey("S", nameless));
    char name[] = "n";
    // The name points at a local array and not into the document's text, which is enough for a key
    // that is never accepted. The next two refusals come from the section argument alone.
    nameless->name = name;
    EXPECT_FALSE(ini->AddKey("", nameless));
    EXPECT_FALSE(ini->AddKey(nullptr, nameless));
    EXPECT_EQ(ini->GetKeyCount("S"), 1);
    EXPECT_FALSE(ini->AddKey("S", nullptr));
}

TEST_F(IniFileTest, SettersKeepEveryReadingOfAKeyInStep) {
    // A setter must replace the text and the numbers read from it together, so the 3 from the file
    // may not show again. The getters' defaults differ from the expected results, which would
    // expose a lost key.
    auto ini = ReadText("[S]\nk=3\n");
    ASSERT_TRUE(ini->SetString("S", "k", "5"));
    EXPECT_EQ(ini->GetInt("S", "k", 0), 5);
    EXPECT_EQ(ini->GetFloat("S", "k", 0.0f), 5.0f);
    ASSERT_TRUE(ini->SetFloat("S", "f", 2.75f));
    EXPECT_EQ(ini->GetInt("S", "f", 0), 2);
    ASSERT_TRUE(ini->SetBool("S", "b", 1));
    EXPECT_EQ(ini->GetBool("S", "b", 0), 1);
    EXPECT_EQ(ini->GetInt("S", "b", 7), 1);
    ASSERT_TRUE(ini->SetBool("S", "k", 0));
    EXPECT_EQ(ini->GetBool("S", "k", 1), 0);
    EXPECT_EQ(ini->GetInt("S", "k", 7), 0);
    ASSERT_TRUE(ini->SetBool("S", "k", 1));
    EXPECT_EQ(ini->GetInt("S", "k", 7), 1);
    EXPECT_EQ(ini->GetFloat("S", "k", 7.0f), 1.0f);
    ASSERT_TRUE(ini->SetString("S", "empty", ""));
    EXPECT_EQ(Value(*ini, "S", "empty"), "");
}

TEST_F(IniFileTest, KeysAddedToADocumentBelongToItsBuilder) {
    // Taken before the document exists: the count must rise while it lives and return to this
    // value once it is destroyed.
    long hostBlocks = host->Memory().BlocksOf("HOST");
    auto ini = ReadText("[S]\n");
    EXPECT_GT(host->Memory().BlocksOf("HOST"), hostBlocks);
    ini.reset();
    EXPECT_EQ(host->Memory().BlocksOf("HOST"), hostBlocks) << "the document frees everything it allocated";

    // One failure is enough, because the first allocation has to be the document object itself.
    host->Memory().FailNextAllocations(1);
    auto starved = ReadText("[S]\nk=1\n");
    EXPECT_EQ(starved, nullptr) << "no memory for the document object gives null";
}

}  // namespace
