// The host's one reader of outside files: only regular files of a bounded size, whatever stands in
// a file's place, and every refusal reported with why.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/shell.h"
#include "host/components/file_manager.h"
#include "host/components/key_value_file.h"
#include "host/components/regular_file.h"
#include "host/components/speech.h"
#include "host/components/text_tables.h"
#include "host/host.h"
#include "tests/host/temporary_folder.h"

namespace {

std::vector<std::string> g_Reports;

void _Keep(const char* path, const char* reason) { g_Reports.push_back(std::string(path) + ": " + reason); }

class RegularFileTest : public testing::Test {
protected:
    TemporaryFolder folder;
    RegularFileTest() {
        g_Reports.clear();
        RegularFile::SetUnreadableReporter(_Keep);
        folder.Write("good.txt", "A = 1\n");
        std::filesystem::create_directory(folder.Path() + "/folder.txt");
        std::filesystem::create_symlink("/dev/zero", folder.Path() + "/device.txt");
        mkfifo((folder.Path() + "/pipe.txt").c_str(), 0644);
        // Sparse: larger than the cap without taking the space.
        std::FILE* large = std::fopen((folder.Path() + "/large.txt").c_str(), "wb");
        std::fclose(large);
        std::filesystem::resize_file(folder.Path() + "/large.txt", RegularFile::kMaxFileBytes + 1);
    }
    ~RegularFileTest() override { RegularFile::SetUnreadableReporter(nullptr); }
};

struct Refusal {
    const char* name;
    const char* reason;
};
const Refusal kRefusals[] = {
    {"missing.txt", "does not exist"},
    {"folder.txt", "is a folder, not a file"},
    {"device.txt", "is a device, not a file"},
    {"pipe.txt", "is a pipe, not a file"},
    {"large.txt", "is larger than 268435456 bytes"},
};

TEST_F(RegularFileTest, OnlyRegularFilesWithinTheCapAreRead) {
    std::string content, reason;
    EXPECT_TRUE(RegularFile::Read("good.txt", &content, &reason));
    EXPECT_EQ(content, "A = 1\n");
    for (const Refusal& refusal : kRefusals) {
        EXPECT_FALSE(RegularFile::Read(refusal.name, &content, &reason)) << refusal.name;
        EXPECT_EQ(reason, refusal.reason) << refusal.name;
        EXPECT_EQ(RegularFile::Open(refusal.name, nullptr), nullptr) << refusal.name;
    }
}

// Every reader of the host refuses them the same way and reports the operating system's path.
TEST_F(RegularFileTest, EveryHostReaderTreatsAnUnreadableFileAsMissingAndSaysWhy) {
    HostFileManager files("");
    HostTextTables texts(folder.Path());
    for (const Refusal& refusal : kRefusals) {
        g_Reports.clear();
        std::string windowsName = std::string(".\\") + refusal.name;
        EXPECT_EQ(files.fmgOpenFile(windowsName.c_str(), 0), -1) << refusal.name;
        if (std::string(refusal.name) == "large.txt") {
            EXPECT_EQ(files.fmgGetFileSize(refusal.name), -1);
        }
        EXPECT_TRUE(KeyValueFile::ReadEntries(refusal.name).empty()) << refusal.name;
        texts.txtLoadTextFile(refusal.name);
        EXPECT_EQ(texts.txtFindTextIndex(refusal.name, "A"), -1) << refusal.name;
        std::string expected = folder.Path() + "/" + refusal.name + ": " + refusal.reason;
        EXPECT_EQ(g_Reports, (std::vector<std::string>{expected, expected, expected})) << refusal.name;
    }
    EXPECT_EQ(files.OpenHandles(), 0);
}

// Readers that ask whether a file exists before they read it skip what they are told is missing:
// something that stands there and is no file is said at the question, a missing file is not.
TEST_F(RegularFileTest, AnEntryThatIsNoFileIsSaidWhenItsExistenceIsAsked) {
    std::filesystem::create_directory(folder.Path() + "/maps.CAT");
    HostFileManager files("");
    struct Row {
        const char* name;
        int exists;
        const char* reason;  // null: nothing said
    };
    const Row rows[] = {
        {"good.txt", 1, nullptr},
        {"large.txt", 1, nullptr},  // a file: refused only when it is opened
        {"maps.CAT", 1, nullptr},   // an archive is a folder
        {"missing.txt", 0, nullptr},
        {"folder.txt", 0, "is a folder, not a file"},
        {"device.txt", 0, "is a device, not a file"},
        {"pipe.txt", 0, "is a pipe, not a file"},
    };
    for (const Row& row : rows) {
        g_Reports.clear();
        std::string windowsName = std::string(".\\") + row.name;
        EXPECT_EQ(files.fmgFileExists(windowsName.c_str(), 0), row.exists) << row.name;
        std::vector<std::string> said;
        if (row.reason) said.push_back(folder.Path() + "/" + row.name + ": " + row.reason);
        EXPECT_EQ(g_Reports, said) << row.name;
    }
    EXPECT_EQ(files.OpenHandles(), 0);
}

// DBG shows each library's diagnostic texts only when the host enables it (simhost --verbose).
TEST(DebugChannel, ForwardsTracesUnderTheOwnerCodeOnlyWhenEnabled) {
    for (bool verbose : {false, true}) {
        HostSettings settings = TestHostSettings();
        settings.verbose = verbose;
        Host host(settings);
        std::FILE* output = std::tmpfile();
        host.Debug().SetOutput(output);
        DebugTrace("Unable to read %s (%d)!", "Terrain\\Kestrel\\KESTREL.HFD", 7);
        std::rewind(output);
        char line[256] = "";
        bool printed = std::fgets(line, sizeof line, output) != nullptr;
        std::fclose(output);
        host.Debug().SetOutput(nullptr);
        EXPECT_EQ(printed, verbose);
        if (verbose) {
            EXPECT_STREQ(line, "HOST: Unable to read Terrain/Kestrel/KESTREL.HFD (7)!\n");
        }
    }
}

}  // namespace

// The speech system file is shared: the host's speech takes its words from above the first
// section and from [Concepts] (in any letter case), and leaves the radio message sections and
// any other section to their readers.
TEST(HostSpeechFile, WordsComeFromTheirOwnSectionAndTheOtherSectionsAreLeftAlone) {
    TemporaryFolder folder;
    folder.Write("Speech.ini",
                 "; the words\nLoose = Speech\\loose.wav\n[concepts]\nFirst = Speech\\first.wav\nSilent\n"
                 "[Concept001]\nTargetFragmentID=First\nBodyFragment001=Second\n"
                 "[Elsewhere]\nStray = Speech\\stray.wav\n"
                 "[ Concepts ]\nSecond = Speech\\second.wav\n");
    HostSpeech speech;
    speech.spcLoadSpeechSystem("Speech.ini");
    EXPECT_EQ(speech.Concepts(), (std::vector<std::string>{"Loose", "First", "Silent", "Second"}));
    EXPECT_EQ(speech.ConceptFiles(),
              (std::vector<std::string>{"Speech\\loose.wav", "Speech\\first.wav", "", "Speech\\second.wav"}));
    EXPECT_EQ(speech.spcGetConceptId("second"), 3);
    for (const char* other : {"TargetFragmentID", "BodyFragment001", "Stray", "Concept001"})
        EXPECT_EQ(speech.spcGetConceptId(other), -1) << other;
}
