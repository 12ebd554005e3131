// Writing INI documents: what is saved, in which order and form, and how the old file is kept.
#include <gtest/gtest.h>

#include <dirent.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ini_file.h"
#include "tests/core/core_fixture.h"

namespace {

using IniSaveTest = CoreHostTest;

// Lists a folder's names so that leftover temporary or backup files show up in a comparison. Names
// starting with a dot are skipped, which drops "." and "..". readdir promises no order, hence the
// sort. A folder that cannot be opened gives an empty list.
std::vector<std::string> _FolderEntries(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') names.push_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(IniSaveTest, AnUntypedDocumentSavesBackItsSectionsKeysAndValuesInOrder) {
    // Blanks around the equals sign, the header comment and the CRLF must not survive a save,
    // while "; note" stays as part of its value. The include names no existing file and adds no
    // section.
    folder->Write("source.ini",
                  "; header comment\n[Zeta]\nB = two words\nA=1.5\r\n\n[alpha]\nEmpty=\nx = 5 ; note\n"
                  "#include nothing.ini\n[Last]\nk=v\n");
    IniFileClass ini("source.ini", 0, 0, 61440);
    ASSERT_TRUE(ini.Save("copy"));
    // Each section ends with one blank line, the last one too.
    EXPECT_EQ(folder->ReadFile("copy.INI"),
              "[Zeta]\nB=two words\nA=1.5\n\n[alpha]\nEmpty=\nx=5 ; note\n\n[Last]\nk=v\n\n");

    IniFileClass again("copy.INI", 0, 0, 61440);
    ASSERT_TRUE(again.Save("copy2.ini"));
    EXPECT_EQ(folder->ReadFile("copy2.ini"), folder->ReadFile("copy.INI")) << "saving is stable";
}

// Written over its own file, an assembled document would lose its include line and take in the
// included sections; under another name it is a flattened copy and may be written.
TEST_F(IniSaveTest, ADocumentReadWithIncludesIsNeverWrittenOverItsOwnFile) {
    const std::string main = "[Main]\nk=1\n#include part.ini\n", part = "[Part]\np=2\n";
    folder->Write("main.ini", main);
    folder->Write("part.ini", part);
    // Null means the document's own name; MAIN must be recognised as the same file once it has its
    // extension and letter case is ignored.
    for (const char* sameFile : {static_cast<const char*>(nullptr), "MAIN"}) {
        IniFileClass ini("main.ini", 0, 0, 61440);
        // The change makes the document differ from its file, so a save that went through would
        // show in the bytes compared below.
        ASSERT_TRUE(ini.SetInt("Main", "k", 5));
        EXPECT_FALSE(ini.Save(sameFile));
        EXPECT_EQ(folder->ReadFile("main.ini"), main);
        EXPECT_EQ(folder->ReadFile("part.ini"), part);
        EXPECT_FALSE(ini.MatchesFile());
    }
    // A missing included file still marks the document as assembled.
    folder->Write("alone.ini", "[A]\n#include missing.ini\n");
    IniFileClass alone("alone.ini", 0, 0, 61440);
    EXPECT_FALSE(alone.Save(nullptr));
    IniFileClass ini("main.ini", 0, 0, 61440);
    ASSERT_TRUE(ini.Save("flat"));
    EXPECT_EQ(folder->ReadFile("flat.INI"), "[Main]\nk=1\n\n[Part]\np=2\n\n");
    EXPECT_EQ(_FolderEntries(folder->Path()),
              (std::vector<std::string>{"alone.ini", "flat.INI", "main.ini", "part.ini"}));
}

// A file that grew past the buffer after it was sized was read only in part: written back, it would
// lose what was not read, so it is never written over; another name still takes what was read.
TEST_F(IniSaveTest, ADocumentThatCouldNotReadItsFileWholeIsNeverWrittenOverIt) {
    folder->Write("grown.ini", "[A]\nk=1\n");
    // The buffer is sized for a file of 8 bytes and 4 spare ones; the 19 bytes written next cannot
    // fit when Parse reads them.
    IniFileClass ini("grown.ini", 0, 1, 4);
    std::string grown = "[A]\nk=1\n[B]\nlost=2\n";
    folder->Write("grown.ini", grown);
    // A partial read still counts as success; cutShort is what records the loss.
    ASSERT_TRUE(ini.Parse("grown.ini"));
    EXPECT_TRUE(ini.cutShort);
    EXPECT_FALSE(ini.Save(nullptr));
    EXPECT_EQ(folder->ReadFile("grown.ini"), grown);
    EXPECT_TRUE(ini.Save("copy"));
    IniFileClass whole("grown.ini", 0, 0, 61440);
    EXPECT_FALSE(whole.cutShort);
    EXPECT_TRUE(whole.SetInt("A", "k", 3));
    EXPECT_TRUE(whole.Save(nullptr));
}

TEST_F(IniSaveTest, EachKeyIsSavedAsItsLastGetterRead) {
    // The same text is saved in four ways: 1 after GetInt, 1.500000 after GetFloat, unchanged
    // after GetString and 1 after GetBool, which writes TRUE for a number only in add-missing
    // mode.
    folder->Write("typed.ini", "[S]\nasInt=1.5\nasFloat=1.5\nasString=1.5\nasBool=1.5\nlastWins=2.25\n");
    IniFileClass ini("typed.ini", 0, 0, 61440);
    ini.GetInt("S", "asInt", 0);
    ini.GetFloat("S", "asFloat", 0.0f);
    char buffer[32];
    ini.GetString("S", "asString", "", buffer, sizeof buffer, 0);
    ini.GetBool("S", "asBool", 0);
    // The order matters: the float read comes second, so 2.250000 is saved and not 2.
    ini.GetInt("S", "lastWins", 0);
    ini.GetFloat("S", "lastWins", 0.0f);
    ASSERT_TRUE(ini.Save(nullptr));
    EXPECT_EQ(folder->ReadFile("typed.ini"),
              "[S]\nasInt=1\nasFloat=1.500000\nasString=1.5\nasBool=1\nlastWins=2.250000\n\n");
}

TEST_F(IniSaveTest, DefaultsAddedInAddMissingModeAreSaved) {
    // No such file exists, so what is saved comes from the defaults alone, including the empty
    // one, which gives "Name=".
    IniFileClass ini("built", 1, 1, 1 << 20);
    EXPECT_EQ(ini.GetInt("Area", "Count", 7), 7);
    EXPECT_EQ(ini.GetFloat("Area", "Radius", 0.5f), 0.5f);
    EXPECT_EQ(ini.GetBool("Area", "Active", 0), 0);
    char buffer[16];
    ini.GetString("Area", "Name", "", buffer, sizeof buffer, 0);
    ASSERT_TRUE(ini.Save(nullptr));
    EXPECT_EQ(folder->ReadFile("built.INI"), "[Area]\nCount=7\nRadius=0.500000\nActive=FALSE\nName=\n\n");
}

TEST_F(IniSaveTest, ARewriteKeepsABackupAndLeavesNoTemporaryFile) {
    folder->Write("Options.ini", "[S]\nk=old\n");
    // The name differs from the one on disk in letter case; the save must reuse that file and not
    // create a second beside it.
    IniFileClass ini("OPTIONS.INI", 0, 0, 61440);
    ASSERT_TRUE(ini.SetString("S", "k", "new"));
    ASSERT_TRUE(ini.Save(nullptr));
    EXPECT_EQ(folder->ReadFile("Options.ini"), "[S]\nk=new\n\n") << "the existing file in its own letter case";
    EXPECT_EQ(folder->ReadFile("Options.BAK"), "[S]\nk=old\n");
    EXPECT_EQ(_FolderEntries(folder->Path()), (std::vector<std::string>{"Options.BAK", "Options.ini"}));

    // The second save replaces the backup, which then holds the version just before it.
    ASSERT_TRUE(ini.SetString("S", "k", "newer"));
    ASSERT_TRUE(ini.Save(nullptr));
    EXPECT_EQ(folder->ReadFile("Options.BAK"), "[S]\nk=new\n\n");
}

TEST_F(IniSaveTest, ASaveThatCannotBeWrittenFailsAndLeavesTheFileAlone) {
    IniFileClass ini("nowhere", 0, 1, 100);
    ini.SetInt("S", "k", 1);
    // The target folder does not exist, so the save must fail without leaving a partial file in
    // the current folder.
    EXPECT_FALSE(ini.Save("Missing Folder\\file.ini"));
    EXPECT_EQ(_FolderEntries(folder->Path()), std::vector<std::string>{});
}

TEST_F(IniSaveTest, NumbersAreWrittenInTheCLocale) {
    // Saved numbers need a decimal point and no digit grouping, or the getters could not read them
    // back.
    IniFileClass ini("numbers", 0, 1, 1000);
    ini.SetFloat("S", "f", -1234.5f);
    ini.SetInt("S", "i", -2147483647 - 1);
    ASSERT_TRUE(ini.Save(nullptr));
    EXPECT_EQ(folder->ReadFile("numbers.INI"), "[S]\nf=-1234.500000\ni=-2147483648\n\n");
}

}  // namespace
