// The current pilot of the pilot list and the pilot's file, folded in after a mission.
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/ini_file.h"
#include "mission/runtime/pilot_file.h"
#include "tests/mission/mission_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tools/pilots/pilot_files.h"

// Folds a graded mission into a pilot file on disk and compares the result, or the whole pilots
// folder, with what was there before. SetUp writes the pilot list and the file Ace.plt and keeps
// the encoded bytes in fileBytes, from which the expected contents are built. GradeMission needs
// InitControl first, because it looks up the player's nation; msnUpdatePilotRecord then finds the
// current pilot through the list, adds the mission and replaces the file. It returns 1 when the
// mission is recorded and 0 when the pilot file stays as it was. The last test checks only the
// display names and the choice of pilot in the list.
class PilotFileTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        WriteData("MissionControl.ini", "[MissionControl]\nNationList=Nations.ini\n");
        WriteData("Nations.ini", "[Nation001]\nName=Northland\nAlignment=FRIENDLY\n");
        WritePilotList("[CurrentPilot]\nPilotID=1\n[Pilot001]\nFilename=Ace\nDisplayName=Someone\n");
        pilot.firstName = "Ada";
        pilot.lastName = "Vance";
        pilot.rank = 3;
        pilot.totalScore = 1000;
        pilot.singlePlayer.score = 500;
        pilot.singlePlayer.missions = 4;
        pilot.singlePlayer.successfulMissions = 2;
        pilot.singlePlayer.flightSeconds = 10;
        // A fill that is not zero makes bytes outside the changed fields show up in the comparison
        // if they are cleared or lost.
        pilot.fill = 0xA5;
        fileBytes = pilot_tools::EncodePilotFile(pilot);
        WriteBytes("pilots/Ace.plt", fileBytes);
    }

    void WritePilotList(const std::string& text) { folder->Write("pilots/Pilots.ini", text); }
    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        // Building the string from a range keeps zero bytes, which a C string would end at.
        folder->Write(name, std::string(bytes.begin(), bytes.end()));
    }
    // Maps each file name to its contents, so comparing two maps notices a file that was added,
    // removed or altered. The map sorts by name, so the order in which the folder is listed does
    // not matter.
    std::map<std::string, std::string> PilotFolder() {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder->Path() + "/pilots"))
            files[entry.path().filename().string()] = TemporaryFolder::Read(entry.path().string());
        return files;
    }
    // A mission the player came back from with two air kills, promoted, with medal 2.
    void GradeMission() {
        MissionResult& result = control->mission.result;
        result.resultCode = 2;
        result.score = 150;
        result.promotion = 1;
        result.medalMask = 0x4;
        // The other members are cleared so that only the player's own line, at index 0, can feed
        // the career.
        std::memset(result.members, 0, sizeof result.members);
        result.members[0] = MemberResult{1, 0, 2, 1, 1, 0};
        control->mission.playerMember = 0;
        control->playerAliveTime = 3599.9f;
        // The nation belongs to control's list and is only borrowed. It is null if the nations
        // were not loaded, which the first test checks for.
        control->playerNation = control->nations.FindNation("Northland");
    }

    pilot_tools::PilotFile pilot;
    std::vector<uint8_t> fileBytes;
};

namespace {

// Numbers in the file have their low byte first. The value is written at the offset without
// growing the vector, so both bytes must lie inside it.
void _PutShort(std::vector<uint8_t>& bytes, int offset, int value) {
    bytes[offset] = static_cast<uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

void _PutLong(std::vector<uint8_t>& bytes, int offset, int value) {
    // The value is made unsigned before shifting so that a negative one gives its plain bit
    // pattern. 1150 is 0x47E and becomes the bytes 7E 04 00 00.
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

void _PutText(std::vector<uint8_t>& bytes, int offset, const char* text) {
    // The whole 64-byte field is cleared first, so nothing of the old text or fill remains behind
    // a shorter name. The text must be at most 63 bytes to keep its closing zero.
    std::memset(&bytes[offset], 0, 64);
    std::memcpy(&bytes[offset], text, std::strlen(text));
}

}  // namespace

TEST_F(PilotFileTest, AMissionChangesExactlyTheCareerFieldsOfThePilotFile) {
    InitControl();
    GradeMission();
    ASSERT_NE(control->playerNation, nullptr);
    EXPECT_EQ(control->msnUpdatePilotRecord(), 1);

    namespace at = pilot_tools::offsets;
    // The expected file is the original with only the changed fields patched in, so a difference
    // at another byte fails the test too.
    std::vector<uint8_t> expected = fileBytes;
    _PutShort(expected, at::RANK, 4);
    // The mission's 150 points are added to both totals: 1000 becomes 1150, and the single-player
    // score goes from 500 to 650.
    _PutLong(expected, at::TOTAL_SCORE, 1150);
    _PutText(expected, at::NATION_NAME, "Northland");
    const int single = at::SINGLE_PLAYER;
    _PutLong(expected, single + at::SCORE, 650);
    _PutShort(expected, single + at::MISSIONS, 5);
    _PutShort(expected, single + at::SUCCESSFUL_MISSIONS, 3);
    // 3599.9 s on 10 s: 3609 s, so 1 h 0 min 9 s.
    _PutShort(expected, single + at::FLIGHT_HOURS, 1);
    _PutShort(expected, single + at::FLIGHT_MINUTES, 0);
    // The fraction is dropped, not rounded: 10 and 3599.9 make 3609.9 s, which would give 10
    // seconds here if rounded.
    _PutShort(expected, single + at::FLIGHT_SECONDS, 9);
    _PutShort(expected, single + at::AIR_KILLS, 2);
    _PutShort(expected, single + at::GROUND_KILLS, 1);
    _PutShort(expected, single + at::NOT_RETURNED, 1);
    _PutShort(expected, single + at::TARGET_KILLS, 1);
    // The pilot has no entry for Northland yet, so the first nation slot is filled: a 64-byte
    // name, then the score at 64, two short counts at 68 and 70 and the medal bits at 72. The
    // score starts from this mission's 150 alone.
    _PutText(expected, at::NATIONS, "Northland");
    _PutLong(expected, at::NATIONS + 64, 150);
    _PutShort(expected, at::NATIONS + 68, 1);
    _PutShort(expected, at::NATIONS + 70, 1);
    _PutLong(expected, at::NATIONS + 72, 0x4);

    std::string written = TemporaryFolder::Read(folder->Path() + "/pilots/Ace.plt");
    // The lengths must agree before the loop, which uses one index for both.
    ASSERT_EQ(written.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(static_cast<uint8_t>(written[i]), expected[i]) << "byte " << i;

    // The list names the pilot anew, and no working file is left behind.
    IniFileClass list("pilots\\Pilots.ini", 0, 0, 0);
    char shown[64];
    list.GetString("Pilot001", "DisplayName", "", shown, sizeof shown, 0);
    // The list said "Someone" before. The shown name is now built from the first and last names in
    // the pilot file.
    EXPECT_STREQ(shown, "Ada Vance");
    EXPECT_EQ(PilotFolder().size(), 3u);  // the list, its .BAK copy and the pilot file
}

// What another flight or an earlier crash left beside the pilot file under a working file's name
// (here a link to a file elsewhere) is neither written through nor put in the pilot file's place.
TEST_F(PilotFileTest, ANameLeftBesideThePilotFileIsNeverWrittenThrough) {
    const std::string elsewhere = folder->Path() + "/elsewhere.bin";
    folder->Write("elsewhere.bin", "not a pilot");
    // Opening this name for writing would follow the link and overwrite elsewhere.bin.
    std::filesystem::create_symlink(elsewhere, folder->Path() + "/pilots/Ace.plt.tmp");
    InitControl();
    GradeMission();
    EXPECT_EQ(control->msnUpdatePilotRecord(), 1);

    EXPECT_EQ(TemporaryFolder::Read(elsewhere), "not a pilot");
    const std::string written = folder->Path() + "/pilots/Ace.plt";
    // Had the link itself been renamed into place, Ace.plt would now be a link, and reading it
    // would still seem to work.
    EXPECT_FALSE(std::filesystem::is_symlink(written));
    ASSERT_EQ(TemporaryFolder::Read(written).size(), fileBytes.size());
    EXPECT_NE(TemporaryFolder::Read(written), std::string(fileBytes.begin(), fileBytes.end()));  // the mission is in it
    // The name left by someone else is not removed either, so the writer must have used a
    // different one.
    EXPECT_TRUE(std::filesystem::is_symlink(folder->Path() + "/pilots/Ace.plt.tmp"));
}

TEST_F(PilotFileTest, WithoutAWholeFileOrACurrentPilotThePilotFolderStaysAsItWas) {
    struct Case {
        const char* what;
        const char* list;
        size_t fileLength;  // bytes of Ace.plt kept; 0 removes it
        size_t trailing = 0;  // bytes after the whole record
    } cases[] = {
        {"short file", "[CurrentPilot]\nPilotID=1\n[Pilot001]\nFilename=Ace\n", 1000},
        {"missing file", "[CurrentPilot]\nPilotID=1\n[Pilot001]\nFilename=Ace\n", 0},
        {"no pilot section", "[CurrentPilot]\nPilotID=2\n", pilot_tools::PILOT_FILE_SIZE},
        {"bytes after the record", "[CurrentPilot]\nPilotID=1\n[Pilot001]\nFilename=Ace\n", pilot_tools::PILOT_FILE_SIZE, 1},
        {"a second record after it", "[CurrentPilot]\nPilotID=1\n[Pilot001]\nFilename=Ace\n", pilot_tools::PILOT_FILE_SIZE,
         pilot_tools::PILOT_FILE_SIZE},
    };
    InitControl();
    for (const Case& c : cases) {
        WritePilotList(c.list);
        // This clears away the file of the case before; removing a file that is not there is no
        // error.
        std::filesystem::remove(folder->Path() + "/pilots/Ace.plt");
        std::vector<uint8_t> bytes(fileBytes.begin(), fileBytes.begin() + c.fileLength);
        bytes.insert(bytes.end(), c.trailing, 0x5A);
        // A length of 0 writes nothing, so the file is missing and not merely empty.
        if (c.fileLength) WriteBytes("pilots/Ace.plt", bytes);
        host->Folders().Close();  // the list is read again from the file
        // The snapshot is taken after the case's files are in place and just before the update, so
        // it also catches a changed list or a new .BAK copy.
        std::map<std::string, std::string> before = PilotFolder();
        GradeMission();
        EXPECT_EQ(control->msnUpdatePilotRecord(), 0) << c.what;
        EXPECT_EQ(PilotFolder(), before) << c.what;
    }

    // A short file fills only its own length of the caller's record.
    WritePilotList("[CurrentPilot]\nPilotID=1\n[Pilot001]\nFilename=Ace\n");
    // 250 bytes are enough for the last name but do not reach the first name.
    WriteBytes("pilots/Ace.plt", std::vector<uint8_t>(fileBytes.begin(), fileBytes.begin() + 250));
    host->Folders().Close();
    PilotRecord record;
    // The 0x11 bytes mark what the load leaves alone, and firstName still holds them afterwards. A
    // false return can therefore leave a half-filled record, so callers must go by the return
    // value and not by the contents.
    std::memset(&record, 0x11, sizeof record);
    EXPECT_FALSE(LoadCurrentPilotRecord(&record));
    EXPECT_STREQ(record.lastName, "Vance");
    EXPECT_EQ(record.firstName[0], 0x11);

    // A longer file is read as far as the record goes, but not as a whole one.
    std::vector<uint8_t> longer = fileBytes;
    longer.push_back(0);
    WriteBytes("pilots/Ace.plt", longer);
    EXPECT_FALSE(LoadCurrentPilotRecord(&record));
    // One byte too many gives false although the record is complete: the file must have exactly
    // the record's length.
    EXPECT_STREQ(record.firstName, "Ada");
    // A whole record alone is.
    WriteBytes("pilots/Ace.plt", fileBytes);
    EXPECT_TRUE(LoadCurrentPilotRecord(&record));
}

// A disk that fills up while the pilot file is written: the mission is reported as not recorded
// and the career stays in the file as it was, with nothing left beside it.
TEST_F(PilotFileTest, AFullDiskLeavesThePilotFileAsItWas) {
    InitControl();
    GradeMission();
    const std::string before = TemporaryFolder::Read(folder->Path() + "/pilots/Ace.plt");
    // The write breaks off at three points: at once, after 4096 bytes, and one byte before the
    // end. The last shows that even a nearly whole file does not replace the old one.
    for (long long room : {0LL, 4096LL, static_cast<long long>(pilot_tools::PILOT_FILE_SIZE) - 1}) {
        // One graded mission serves all three rounds, since a failed update has recorded nothing.
        EXPECT_EQ(RunWithFileSizeLimit(room, [&] { return control->msnUpdatePilotRecord(); }), 0) << room;
        EXPECT_EQ(TemporaryFolder::Read(folder->Path() + "/pilots/Ace.plt"), before) << room;
        // Searching backwards from position 0 can match only at the start of the name. "Ace.plt"
        // itself lacks the final dot and passes, while a working file such as "Ace.plt.x" would
        // fail.
        for (const auto& [name, content] : PilotFolder()) EXPECT_EQ(name.rfind("Ace.plt.", 0), std::string::npos) << name;
    }
}

TEST_F(PilotFileTest, DisplayNamesStayUniqueAmongEarlierPilots) {
    StartHost();
    folder->Write("list.ini",
                  "[Pilot001]\nDisplayName=Ada Vance\n[Pilot002]\nDisplayName=ada vance(2)\n"
                  "[Pilot003]\nDisplayName=Other\n[Pilot004]\nDisplayName=\n");
    IniFileClass list("list.ini", 0, 0, 0);
    // A name is compared, ignoring case, with those of pilots numbered below the given one, and
    // the first free suffix from (2) up is added. Pilot 4 finds "Ada Vance" and "ada vance(2)"
    // taken and gets (3). Pilot 2 keeps "Other" because its double is pilot 3, which comes later.
    // Number 0 is compared with the whole list, and an empty name stays empty.
    struct Case {
        const char* base;
        int pilot;
        const char* shown;
    } cases[] = {
        {"Ada Vance", 4, "Ada Vance(3)"}, {"ADA VANCE", 0, "ADA VANCE(3)"}, {"Ada Vance", 1, "Ada Vance"},
        {"Other", 2, "Other"},           {"Other", 9, "Other(2)"},         {"", 4, ""},
    };
    for (const Case& c : cases) {
        char out[64];
        // The return value does not depend on the name: it is 5, the number after the last of the
        // four pilots.
        EXPECT_EQ(MakeUniquePilotDisplayName(&list, c.base, out, sizeof out, c.pilot), 5);
        EXPECT_STREQ(out, c.shown) << c.base << " " << c.pilot;
    }

    // The stored number is held between 1 and the count of pilot sections: 0 and -3 become 1, and
    // 9 becomes 2 when there are two pilots. Without the key the first pilot is current, and with
    // no pilot sections the answer is 0, meaning none.
    struct Current {
        const char* list;
        int number;
    } currents[] = {
        {"[CurrentPilot]\nPilotID=0\n[Pilot001]\n[Pilot002]\n", 1},
        {"[CurrentPilot]\nPilotID=-3\n[Pilot001]\n[Pilot002]\n", 1},
        {"[CurrentPilot]\nPilotID=9\n[Pilot001]\n[Pilot002]\n", 2},
        {"[Pilot001]\n[Pilot002]\n", 1},
        {"[CurrentPilot]\nPilotID=5\n", 0},
    };
    for (const Current& c : currents) {
        folder->Write("current.ini", c.list);
        // The list object is made after the file is rewritten, so each case is read afresh.
        IniFileClass current("current.ini", 0, 0, 0);
        EXPECT_EQ(CurrentPilotNumber(&current), c.number) << c.list;
    }
}
