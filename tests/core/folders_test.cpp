// Folder operations and renames reach the disk through the path resolver, so Windows-style names
// in any letter case find the real files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "core/containers.h"
#include "core/folders.h"
#include "tests/core/core_fixture.h"

namespace {

using FolderTest = CoreHostTest;

// Asks the operating system directly, so the result does not depend on the folder functions under
// test. A failure gives an empty string.
std::string _CurrentFolder() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

TEST_F(FolderTest, RenameRefusesToReplaceAnExistingFile) {
    folder->Write("old.ini", "old");
    folder->Write("Taken.ini", "taken");
    // The target differs from the existing file only in letter case. A case-sensitive disk would
    // see no clash, so the refusal depends on the name being resolved first.
    EXPECT_FALSE(RenameFile("TAKEN.INI", "old.ini"));
    EXPECT_EQ(folder->ReadFile("old.ini"), "old");
    EXPECT_EQ(folder->ReadFile("Taken.ini"), "taken");

    EXPECT_TRUE(RenameFile("New.ini", "OLD.ini")) << "the new name comes first";
    EXPECT_EQ(folder->ReadFile("New.ini"), "old");
    EXPECT_FALSE(folder->Exists("old.ini"));
    EXPECT_FALSE(RenameFile("x.ini", "missing.ini"));
}

TEST_F(FolderTest, RemoveFileFindsTheFileInAnyCase) {
    folder->Write("Data/Pilot.PLT", "p");
    RemoveFile("data\\pilot.plt");
    EXPECT_FALSE(folder->Exists("Data/Pilot.PLT"));
    RemoveFile(nullptr);
}

TEST_F(FolderTest, SubfoldersAreCountedAndListedInByteOrder) {
    folder->MakeFolder("Zulu");
    folder->MakeFolder("alpha");
    folder->MakeFolder("Bravo");
    folder->Write("file.txt", "not a folder");

    EXPECT_EQ(CountSubfolders(), 3);
    StringBufferClass names;
    ASSERT_TRUE(names.Allocate(64));
    ListSubfolders(&names);
    std::string listed;
    for (names.Rewind(); names.HasMore(); names.Next()) listed += std::string(names.GetCurrent()) + ";";
    // Byte order puts capitals before small letters, so Zulu precedes alpha.
    EXPECT_EQ(listed, "Bravo;Zulu;alpha;");

    StringBufferClass tight;
    // This gives 13 bytes. Bravo and Zulu take 6 and 5 with their terminators, and the 2 left are
    // too few for the 6 of alpha.
    ASSERT_TRUE(tight.Allocate(12));
    ListSubfolders(&tight);
    std::string kept;
    for (tight.Rewind(); tight.HasMore(); tight.Next()) kept += std::string(tight.GetCurrent()) + ";";
    EXPECT_EQ(kept, "Bravo;Zulu;") << "a name that does not fit is dropped";
}

TEST_F(FolderTest, ChangingFoldersTakesWindowsStyleNamesAndTryingComesBack) {
    folder->MakeFolder("Missions/Desert");
    std::string start = _CurrentFolder();

    // The answer tells whether the change would work, but the process must be back in the starting
    // folder afterwards.
    EXPECT_TRUE(TryChangeFolder("MISSIONS\\desert"));
    EXPECT_EQ(_CurrentFolder(), start);
    EXPECT_FALSE(TryChangeFolder("Missions\\Arctic"));
    EXPECT_FALSE(ChangeFolder(""));

    ASSERT_TRUE(ChangeFolder("missions\\DESERT"));
    char here[260];
    GetWorkingDirectory(here, sizeof here);
    // The path comes back with backslashes and with the folder names spelt as on the disk, not as
    // they were passed in.
    EXPECT_EQ(std::string(here), WindowsStyle(folder->Path() + "/Missions/Desert"));
    GetWorkingDirectory(nullptr, 10);
    // Two levels up undoes the move into Missions/Desert.
    ASSERT_TRUE(ChangeFolder("..\\.."));
    EXPECT_EQ(_CurrentFolder(), start);
}

TEST_F(FolderTest, TerrainDataFolderIsTheFolderManagersDataFolder) {
    folder->MakeFolder("missiondata");
    std::string start = _CurrentFolder();
    // SetTerrainDataFolder changes the current folder itself, so it is saved here for PopFolder to
    // restore.
    PushFolder();
    SetTerrainDataFolder();
    EXPECT_EQ(_CurrentFolder(), folder->Path() + "/missiondata");
    PopFolder();
    EXPECT_EQ(_CurrentFolder(), start);
}

TEST_F(FolderTest, FileQueriesGoThroughTheFileManager) {
    folder->Write("Data/Big.ini", std::string(1234, 'x'));
    // Any value other than 0 means the file was found, so the test does not rely on a particular
    // one.
    EXPECT_NE(FileExists("DATA\\big.INI", 0), 0);
    EXPECT_EQ(FileExists("Data\\none.ini", 0), 0);
    EXPECT_EQ(GetFileSize("data\\BIG.ini"), 1234);
}

}  // namespace
