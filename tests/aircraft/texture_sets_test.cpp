// The skins of a type: reading the type list brings the main file's TextureSet sections and the
// skin folders into agreement, and writes a file only when its text changes.
#include <filesystem>

#include "host/components/regular_file.h"
#include "tests/aircraft/aircraft_fixture.h"

namespace fs = std::filesystem;

namespace {

// Specular is passed as text because the library writes numbers back with six decimals: "0.1" here
// turns up as "0.100000" in the main file.
std::string Skin(const std::string& name, const std::string& squadron, const std::string& specular) {
    return "[TextureSet]\nName=" + name + "\nNation=North\nSquadron=" + squadron + "\nSpecular=" + specular +
           "\nGlossiness=0.5\nReflection=0.25\n";
}

// The number is padded to three digits, so 1 gives [TextureSet001]. Even the longest int fits the
// 32 characters. The text ends inside the section, so keys appended by a caller still belong to
// it.
std::string Listed(int number, const std::string& directory) {
    char section[32];
    std::snprintf(section, sizeof section, "[TextureSet%03d]\n", number);
    return section + std::string("Directory=") + directory + "\n";
}

class TextureSetTest : public AircraftLibraryTest {
protected:
    // Writes only what the tests share. Each test adds its own Kite.ini and skin folders and then
    // calls LoadLibrary, which must come last because it reads them.
    void SetUp() override {
        AircraftLibraryTest::SetUp();
        folder->Write("Wingframe.ini", SmallConfiguration());
        folder->Write("Types/Kite/Data.ini", SmallDataFile());
    }
    std::string TypeFile(const std::string& name) const { return TemporaryFolder::Read(folder->Path() + "/Types/Kite/" + name); }
    bool TypeFileExists(const std::string& name) const { return fs::exists(folder->Path() + "/Types/Kite/" + name); }
};

TEST_F(TextureSetTest, RenumbersAroundAMissingSkinAndListsANewOne) {
    // Section 2 names a folder that is not created. First keeps number 1, Third moves from 3 to 2,
    // and the unlisted folder New follows as 3. The folder Empty has no TextureSet.ini and gets no
    // section.
    std::string original = SmallMainFile("Kite") + Listed(1, "First") + Listed(2, "Gone") + Listed(3, "Third");
    folder->Write("Types/Kite/Kite.ini", original);
    folder->Write("Types/Kite/First/TextureSet.ini", Skin("First", "1 Sqn", "0.1"));
    folder->Write("Types/Kite/Third/TextureSet.ini", Skin("Third", "3 Sqn", "0.3"));
    folder->Write("Types/Kite/New/TextureSet.ini", Skin("New", "9 Sqn", "0.9"));
    folder->Write("Types/Kite/Empty/readme.txt", "not a skin");
    LoadLibrary();
    ASSERT_EQ(list->GetTypeCount(), 1);

    // The main file gave only the Directory of each skin; the other keys are copied in from the
    // skin's own TextureSet.ini.
    std::string expected =
        "[AircraftData]\nAircraftDataFile=Data.ini\nAircraftFullName=Kite\n\n"
        "[TextureSet001]\nDirectory=First\nName=First\nNation=North\nSquadron=1 Sqn\nSpecular=0.100000\n"
        "Glossiness=0.500000\nReflection=0.250000\n\n"
        "[TextureSet002]\nDirectory=Third\nName=Third\nNation=North\nSquadron=3 Sqn\nSpecular=0.300000\n"
        "Glossiness=0.500000\nReflection=0.250000\n\n"
        "[TextureSet003]\nDirectory=New\nName=New\nNation=North\nSquadron=9 Sqn\nSpecular=0.900000\n"
        "Glossiness=0.500000\nReflection=0.250000\n\n";
    EXPECT_EQ(TypeFile("Kite.ini"), expected);
    // The backup holds the text as it was before the rewrite.
    EXPECT_EQ(TypeFile("Kite.BAK"), original);

    // Read again: nothing changes, so nothing is written (the .BAK still holds the first text).
    list->LoadTypeData(-1, nullptr);
    EXPECT_EQ(TypeFile("Kite.ini"), expected);
    // A second write would have replaced the backup with the renumbered text, so the original text
    // here shows that no write took place.
    EXPECT_EQ(TypeFile("Kite.BAK"), original);
    // Looks for stray files left beside the expected ones by the rewrite. Only the top level is
    // checked, and folders are accepted.
    for (const auto& item : fs::directory_iterator(folder->Path() + "/Types/Kite"))
        EXPECT_TRUE(item.is_directory() || item.path().filename() == "Kite.ini" || item.path().filename() == "Kite.BAK" ||
                    item.path().filename() == "Data.ini")
            << item.path();
}

// A type folder holds other folders beside its skins (its cockpit); the scan for new skins must
// not try to open a skin file that is not there.
TEST_F(TextureSetTest, AFolderWithoutASkinFileIsNeitherListedNorOpened) {
    folder->Write("Types/Kite/Kite.ini", SmallMainFile("Kite") + Listed(1, "First"));
    folder->Write("Types/Kite/First/TextureSet.ini", Skin("First", "1 Sqn", "0.1"));
    folder->Write("Types/Kite/Cockpit/KitePit.txt", "not a skin");
    // Static, so that the lambda below can reach it without a capture. It then survives a repeated
    // run of the test, which is why it is cleared first.
    static std::vector<std::string> unreadable;
    unreadable.clear();
    RegularFile::SetUnreadableReporter([](const char* path, const char*) { unreadable.emplace_back(path); });
    LoadLibrary();
    // Taken out right after loading, so that later failed reads are not added to the list.
    RegularFile::SetUnreadableReporter(nullptr);
    ASSERT_EQ(list->GetTypeCount(), 1);
    EXPECT_EQ(TypeFile("Kite.ini").find("Cockpit"), std::string::npos);
    EXPECT_FALSE(TypeFileExists("Cockpit/TextureSet.ini"));
    // Other files may be reported as unreadable; only an attempt to open a skin file counts as a
    // failure.
    for (const std::string& path : unreadable) EXPECT_EQ(path.find("TextureSet"), std::string::npos) << path;
}

TEST_F(TextureSetTest, ListsEachFolderOnceWhateverItsCaseAndKeepsRepeatedSections) {
    // Both sections spell the folder "first" while it is "First" on disk. The repeated section
    // stays as number 2, and the scan must not add the folder as number 3 because of its capital
    // letter.
    std::string main = SmallMainFile("Kite") + Listed(1, "first") + Listed(2, "first");
    folder->Write("Types/Kite/Kite.ini", main);
    folder->Write("Types/Kite/First/TextureSet.ini", Skin("First", "1 Sqn", "0.1"));
    LoadLibrary();
    std::string text = TypeFile("Kite.ini");
    EXPECT_NE(text.find("[TextureSet002]\nDirectory=first\n"), std::string::npos);
    EXPECT_EQ(text.find("[TextureSet003]"), std::string::npos);
}

TEST_F(TextureSetTest, GivesASkinFolderWithoutItsSectionTheMainFilesKeys) {
    // The Name and Specular keys fall into [TextureSet001], since Listed ends within that section.
    folder->Write("Types/Kite/Kite.ini", SmallMainFile("Kite") + Listed(1, "Bare") + "Name=Bare Metal\nSpecular=0.7\n");
    folder->Write("Types/Kite/Bare/TextureSet.ini", "[Other]\nKey=1\n");
    LoadLibrary();
    // Here the values flow from the main file to the skin. The section already in the skin file is
    // kept and the new one goes after it, with missing texts written empty and missing numbers as
    // zero.
    EXPECT_EQ(TemporaryFolder::Read(folder->Path() + "/Types/Kite/Bare/TextureSet.ini"),
              "[Other]\nKey=1\n\n[TextureSet]\nName=Bare Metal\nNation=\nSquadron=\nSpecular=0.700000\n"
              "Glossiness=0.000000\nReflection=0.000000\n\n");
}

// A Directory is a skin folder inside the type folder: a path elsewhere is dropped, and nothing is
// written where it points.
TEST_F(TextureSetTest, DropsADirectoryThatIsAPath) {
    folder->Write("Types/Kite/Kite.ini", SmallMainFile("Kite") + Listed(1, "..\\..\\Outside") + Listed(2, "Skin"));
    folder->Write("Types/Kite/Skin/TextureSet.ini", Skin("Skin", "2 Sqn", "0.2"));
    // The folder the path leads to must exist; otherwise a write there could fail by itself and
    // the last check would prove nothing.
    fs::create_directories(folder->Path() + "/Outside");
    LoadLibrary();
    std::string text = TypeFile("Kite.ini");
    // The dropped section leaves no gap: Skin moves from number 2 to 1.
    EXPECT_NE(text.find("[TextureSet001]\nDirectory=Skin\n"), std::string::npos);
    EXPECT_EQ(text.find("Outside"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder->Path() + "/Outside/TextureSet.ini"));
}

}  // namespace
