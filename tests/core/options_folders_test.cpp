// The host components that lend core documents (OPT, MMG) and TXT's date, time and name formats.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/calendar.h"
#include "core/ini_file.h"
#include "host/components/regular_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/core/core_fixture.h"
#include "tests/core/options_borrower.h"

namespace {

// Runs the host's options, folder and text services against real files in the test folder and
// checks both the answers and what is left on disk. The options cases follow a document through
// its loan: borrow, change, then return or save, with a reload to tell memory from file. Some of
// them do this through the OptionsBorrower library, which the fixture loads and unloads. The later
// cases cover the folder paths, the pilot list, which has one borrower at a time, and the text
// formats.
class OptionsTest : public CoreHostTest {
protected:
    // Gives null when the module does not load. Otherwise the caller must hand the pointer to
    // UnloadBorrower.
    OptionsBorrowerInterface* LoadBorrower() {
        if (!host->Modules().dllLoadModule("OptionsBorrower")) return nullptr;
        OptionsBorrowerInterface* borrower = nullptr;
        AcquireComponentAs(&host->Registry(), "OPB", &borrower);
        return borrower;
    }
    // The interface is released before the unload because its object is a static inside the
    // library and goes away with it.
    void UnloadBorrower(OptionsBorrowerInterface** borrower) {
        ReleaseComponentAs(&host->Registry(), "OPB", borrower);
        host->Modules().dllUnloadModule("OptionsBorrower");
    }
};

TEST_F(OptionsTest, AReturnedChangeLastsUntilAReloadAndASavedOneIsStored) {
    folder->Write("Options.ini", "[GameplayOptions]\nFlightModel=2\n");
    OptionsBorrowerInterface* borrower = LoadBorrower();
    ASSERT_NE(borrower, nullptr);

    // With save at 0 the change stays in the host's document; the file still says 2, which the
    // reload then brings back.
    EXPECT_TRUE(borrower->ChangeOption("GameplayOptions", "FlightModel", 0, 0));
    EXPECT_EQ(borrower->ReadOption("GameplayOptions", "FlightModel", -1), 0) << "kept in memory";
    host->Options().optReloadOptions();
    EXPECT_EQ(borrower->ReadOption("GameplayOptions", "FlightModel", -1), 2) << "the stored value";
    EXPECT_EQ(folder->ReadFile("Options.ini"), "[GameplayOptions]\nFlightModel=2\n");

    EXPECT_TRUE(borrower->ChangeOption("GameplayOptions", "FlightModel", 1, 1));
    // A save writes the whole document anew, with an empty line after the section, and the text
    // that was there before ends up in Options.BAK.
    EXPECT_EQ(folder->ReadFile("Options.ini"), "[GameplayOptions]\nFlightModel=1\n\n");
    EXPECT_EQ(folder->ReadFile("Options.BAK"), "[GameplayOptions]\nFlightModel=2\n");
    host->Options().optReloadOptions();
    EXPECT_EQ(borrower->ReadOption("GameplayOptions", "FlightModel", -1), 1);
    UnloadBorrower(&borrower);
}

// The reporter lambdas below capture nothing, so they pass their text to the tests through this
// variable.
std::string g_OptionsReported;

// Options that cannot be stored (the disk full) are reported, as the save answers nothing, and
// the options stored before stay as they were.
TEST_F(OptionsTest, OptionsThatCannotBeStoredAreReportedAndTheStoredOnesKept) {
    const std::string stored = "[GameplayOptions]\nFlightModel=2\n";
    folder->Write("Options.ini", stored);
    RegularFile::SetUnreadableReporter([](const char* name, const char* reason) {
        g_OptionsReported = std::string(name) + ": " + reason;
    });
    IniFileClass* options = nullptr;
    host->Options().optLendOptions(&options);
    ASSERT_NE(options, nullptr);
    options->SetInt("GameplayOptions", "FlightModel", 0);
    // The section line alone takes 18 characters with its newline, so under a limit of 8 the
    // document cannot be written whole. The lambda looks at the report itself and hands back just
    // 1 or 0.
    int reported = RunWithFileSizeLimit(8, [&] {
        host->Options().optSaveOptions(&options);
        return g_OptionsReported.find("Options.ini: could not be written") != std::string::npos ? 1 : 0;
    });
    RegularFile::SetUnreadableReporter(nullptr);
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(folder->ReadFile("Options.ini"), stored);
    // The failed save must not have moved the stored file aside either.
    EXPECT_FALSE(folder->Exists("Options.BAK"));
    host->Options().optReturnOptions(&options);
}

// An options file that is there but cannot be read whole lends an empty document: a save of it
// would replace every option with the few keys a borrower set. It is kept as it is, and why is
// said. Rows: a pipe where the file should be, a folder, and a file past the readers' size cap
// (sparse, so it costs no disk).
TEST_F(OptionsTest, AnOptionsFileThatWasNotReadWholeIsNeverWrittenOver) {
    enum Kind { kPipe, kFolder, kTooLarge };
    struct Case {
        Kind kind;
        const char* reason;
    } cases[] = {{kPipe, "is a pipe, not a file"},
                 {kFolder, "is a folder, not a file"},
                 {kTooLarge, "is larger than 268435456 bytes"}};
    for (const Case& c : cases) {
        const std::string path = folder->Path() + "/Options.ini";
        // The row before may have left a pipe or a folder under this name. mkfifo fails on an
        // existing name, and remove_all also takes a folder with content.
        std::filesystem::remove_all(path);
        std::filesystem::remove(folder->Path() + "/Options.BAK");
        if (c.kind == kPipe) {
            // Nobody writes to this pipe, so a reader that simply opened it would block and hang
            // the test.
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        } else if (c.kind == kFolder) {
            std::filesystem::create_directory(path);
        } else {
            folder->Write("Options.ini", "[GameplayOptions]\nFlightModel=2\n");
            // One byte past the cap is the smallest size that is refused. Growing the file keeps
            // its first line, which is checked again below.
            std::filesystem::resize_file(path, RegularFile::kMaxFileBytes + 1);
        }
        // Makes the host drop the document of the row before and look at the new path. The report
        // is cleared afterwards, so the text checked below comes from this row's loan or save.
        host->Options().optReloadOptions();
        g_OptionsReported.clear();
        RegularFile::SetUnreadableReporter([](const char* name, const char* reason) {
            g_OptionsReported = std::string(name) + ": " + reason;
        });
        IniFileClass* options = nullptr;
        host->Options().optLendOptions(&options);
        ASSERT_NE(options, nullptr) << c.reason;
        options->SetBool("Campaign", "LoadCampaign", 1);
        host->Options().optSaveOptions(&options);
        RegularFile::SetUnreadableReporter(nullptr);
        // The loan ends and the pointer is cleared even though the save was refused.
        EXPECT_EQ(options, nullptr);
        EXPECT_NE(g_OptionsReported.find(std::string(c.reason) + "; it was not read, so it is not written over"),
                  std::string::npos)
            << g_OptionsReported;
        // The reason for a refused save is also kept in the host until it is taken. The second
        // call gives an empty text, so a caller that needs the reason twice must keep it.
        std::string failure = host->Options().TakeSaveFailure();
        EXPECT_NE(failure.find("Options.ini " + std::string(c.reason)), std::string::npos) << failure;
        EXPECT_EQ(host->Options().TakeSaveFailure(), "") << "taking it clears it";
        EXPECT_FALSE(folder->Exists("Options.BAK")) << c.reason;
        if (c.kind == kPipe) {
            EXPECT_TRUE(std::filesystem::is_fifo(path));
        } else if (c.kind == kFolder) {
            EXPECT_TRUE(std::filesystem::is_directory(path));
        } else {
            EXPECT_EQ(std::filesystem::file_size(path), static_cast<uintmax_t>(RegularFile::kMaxFileBytes + 1));
            // Reads just the first line, enough to show the content was not replaced, without
            // loading the whole large file.
            std::ifstream head(path, std::ios::binary);
            std::string first;
            std::getline(head, first);
            EXPECT_EQ(first, "[GameplayOptions]");
        }
    }
    std::filesystem::remove(folder->Path() + "/Options.ini");
    // A file that is not there is a new one: it is written.
    host->Options().optReloadOptions();
    IniFileClass* options = nullptr;
    host->Options().optLendOptions(&options);
    ASSERT_NE(options, nullptr);
    options->SetBool("Campaign", "LoadCampaign", 1);
    host->Options().optSaveOptions(&options);
    // The document started empty, so the key set here is all that the new file holds.
    EXPECT_EQ(folder->ReadFile("Options.ini"), "[Campaign]\nLoadCampaign=TRUE\n\n");
    EXPECT_EQ(host->Options().TakeSaveFailure(), "");
}

TEST_F(OptionsTest, KeysABorrowerAddsBelongToTheHostAndOutliveIt) {
    OptionsBorrowerInterface* borrower = LoadBorrower();
    ASSERT_NE(borrower, nullptr);
    // Blocks are counted per owner. The key is added during a call into the library, yet the block
    // must be charged to HOST: a block charged to OPB would belong to a library that is about to
    // be unloaded.
    long borrowerBlocks = host->Memory().BlocksOf("OPB");
    long hostBlocks = host->Memory().BlocksOf("HOST");
    EXPECT_TRUE(borrower->ChangeOption("MiscOptions", "AddedByLibrary", 42, 0));
    EXPECT_EQ(host->Memory().BlocksOf("OPB"), borrowerBlocks);
    EXPECT_GT(host->Memory().BlocksOf("HOST"), hostBlocks);
    UnloadBorrower(&borrower);
    EXPECT_EQ(host->Memory().BlocksOf("OPB"), 0);

    IniFileClass* options = nullptr;
    host->Options().optLendOptions(&options);
    ASSERT_NE(options, nullptr);
    // Read after the library is gone, so the key and its value must not lie in the library's
    // memory.
    EXPECT_EQ(options->GetInt("MiscOptions", "AddedByLibrary", 0), 42);
    host->Options().optSaveOptions(&options);
    EXPECT_EQ(options, nullptr);
    RestartHost();  // frees the options under the sanitizers
    EXPECT_EQ(folder->ReadFile("Options.ini"), "[MiscOptions]\nAddedByLibrary=42\n\n");
}

TEST_F(OptionsTest, OneDocumentIsSharedByNestedBorrowersAndAReloadWaitsForThem) {
    folder->Write("Options.ini", "[S]\nk=1\n");
    HostOptions& options = host->Options();
    IniFileClass* first = nullptr;
    IniFileClass* second = nullptr;
    options.optLendOptions(&first);
    options.optLendOptions(&second);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(options.LentCount(), 2);
    // Both pointers name one document, so a change through the first is seen through the second.
    first->SetInt("S", "k", 5);
    // Two loans are open, so the reload is only noted. When the count falls to 0 the unsaved 5 is
    // given up, and the next loan reads the file's 1.
    options.optReloadOptions();
    EXPECT_EQ(second->GetInt("S", "k", 0), 5) << "not pulled away from a borrower";
    options.optReturnOptions(&first);
    options.optReturnOptions(&second);
    EXPECT_EQ(first, nullptr);
    options.optLendOptions(&first);
    EXPECT_EQ(first->GetInt("S", "k", 0), 1) << "reloaded once the last borrower gave it back";
    options.optReturnOptions(&first);
    // A null argument is accepted and ignored.
    options.optReturnOptions(nullptr);
}

using FolderManagerTest = CoreHostTest;

TEST_F(FolderManagerTest, FoldersLieUnderTheDataRoot) {
    FolderManagerInterface& folders = host->Folders();
    std::string root = WindowsStyle(folder->Path()) + "\\";
    char buffer[260];
    folders.mmgGetDataFolder(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), root + "missiondata\\");
    folders.mmgGetMissionFolder(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), root + "missions\\");
    folders.mmgGetCampaignFolder(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), root + "campaigns\\");
    folders.mmgGetPilotFolder(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), root + "pilots\\");
    // Four bytes hold three characters and the ending null, so the path is cut to the first three
    // of the root.
    char small[4];
    folders.mmgGetPilotFolder(small, sizeof small);
    EXPECT_EQ(std::string(small), root.substr(0, 3));
}

TEST_F(FolderManagerTest, ThePilotListIsLentToOneBorrowerAtATime) {
    folder->Write("pilots/Pilots.ini", "[CurrentPilot]\nPilotID=2\n[Pilot001]\nFilename=Ace\n[Pilot002]\nFilename=Bob\n");
    FolderManagerInterface& folders = host->Folders();
    IniFileClass* list = nullptr;
    folders.mmgLockPilotList(&list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetInt("CurrentPilot", "PilotID", 0), 2);
    EXPECT_EQ(list->CountSections("Pilot%03d"), 2);
    // Starts as a non-null value, so the check shows that a refused lock writes null and does not
    // merely leave the pointer alone.
    IniFileClass* second = reinterpret_cast<IniFileClass*>(1);
    folders.mmgLockPilotList(&second);
    EXPECT_EQ(second, nullptr);

    list->SetString("Pilot002", "DisplayName", "Bob Smith");
    // With no name given, the save goes back to the file the list was read from, as the last check
    // of this test confirms.
    ASSERT_TRUE(list->Save(nullptr));
    // The unlock takes the pointer by value, so list keeps its address and can be compared with
    // the next loan, which gives the same document.
    folders.mmgUnlockPilotList(list);
    folders.mmgLockPilotList(&second);
    EXPECT_EQ(second, list);
    folders.mmgUnlockPilotList(second);
    EXPECT_NE(folder->ReadFile("pilots/Pilots.ini").find("DisplayName=Bob Smith"), std::string::npos);
}

using TextDatesTest = CoreHostTest;

TEST_F(TextDatesTest, DatesTimesAndNames) {
    TextTableInterface& texts = host->Texts();
    char buffer[64];
    CalendarDate date(2005, 3, 2);
    const struct {
        // Style 6 is month/day/year in digits and 7 the month name alone; 0 and 3 give the same
        // long form.
        int style;
        const char* expected;
    } dates[] = {{0, "March 2, 2005"}, {6, "03/02/2005"}, {7, "March"}, {3, "March 2, 2005"}};
    for (const auto& d : dates) {
        texts.txtFormatDate(&date, buffer, sizeof buffer, d.style);
        EXPECT_STREQ(buffer, d.expected) << d.style;
    }
    // The file is found by its bare name in the text folder. It replaces the name of month 3, and
    // unloading it brings March back.
    folder->Write("text/Dates.str", "Month03=Mars\n");
    texts.txtLoadTimeDateText("Dates.str");
    texts.txtFormatDate(&date, buffer, sizeof buffer, 0);
    EXPECT_STREQ(buffer, "Mars 2, 2005");
    texts.txtUnloadTimeDateText();
    // Six bytes leave room for five characters, which is just "March".
    texts.txtFormatDate(&date, buffer, 6, 0);
    EXPECT_STREQ(buffer, "March");
    texts.txtFormatDate(nullptr, buffer, sizeof buffer, 0);
    EXPECT_STREQ(buffer, "");

    TimeOfDay time;
    // 90123 seconds are 25 hours, 2 minutes and 3 seconds. Style 4 lets the hours run past 24,
    // while 0 and 2 wrap them to 01, and 2 leaves the seconds out.
    time.Set(0, 0, 90123);
    const struct {
        int style;
        const char* expected;
    } times[] = {{2, "01:02"}, {4, "25:02:03"}, {0, "01:02:03"}};
    for (const auto& t : times) {
        texts.txtFormatTime(&time, buffer, sizeof buffer, t.style);
        EXPECT_STREQ(buffer, t.expected) << t.style;
    }

    texts.txtFormatFullName("Smith", "John", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "John Smith") << "callers pass the family name first";
    // An empty given name must not leave a space in front of the family name.
    texts.txtFormatFullName("Smith", "", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Smith");
    texts.txtFormatFullName("Smith", "John", buffer, 5);
    EXPECT_STREQ(buffer, "John");
}

}  // namespace
