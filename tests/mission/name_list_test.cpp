// Name-list files (pilot names, ranks, callsigns), parsed with MEM filling fresh blocks.
#include <string>
#include <vector>

#include "mission/world/name_list.h"
#include "mission/world/nation_table.h"
#include "tests/mission/mission_fixture.h"

namespace {

// Feeds small list files to NameListClass, and to the NationClass lookups that read such lists,
// and checks which entry comes back by index, by name or by random draw. SetUp starts the host
// before it enters the data folder, and lists written under missiondata are then opened by bare
// name, with or without the .lst ending. Entries reads a whole section back through its count and
// one GetEntry call for each index. Where a draw has more than one possible result, the test
// scripts the host's random numbers first.
class NameListTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        StartHost();
        EnterDataFolder();
    }
    std::vector<std::string> Entries(NameListClass& list, const char* section) {
        std::vector<std::string> entries;
        for (int i = 0; i < list.GetEntryCount(section); ++i) {
            // The buffer starts as "?" in each round, so an entry that GetEntry failed to write
            // cannot pass for an empty one or for the entry before it.
            char entry[64] = "?";
            list.GetEntry(i, section, entry, sizeof entry);
            entries.push_back(entry);
        }
        return entries;
    }
};

}  // namespace

TEST_F(NameListTest, ParsesSectionsAndEntriesAsWritten) {
    // The cases pin these rules: comments and blank lines are skipped, a header may lack its
    // closing bracket, section names ignore case, and both line endings work. Spaces are kept, so
    // a bracket after a space makes an entry, not a header. Lines before the first header belong
    // to no section, and only the last bracket is cut, which leaves "LastNames]" as a name.
    struct Case {
        const char* text;
        const char* section;
        std::vector<std::string> entries;
    } cases[] = {
        {"[LastNames]\n; a comment\nAshdown\n\nBrightwater\n", "LastNames", {"Ashdown", "Brightwater"}},
        {"[LastNames\nAshdown\n", "LastNames", {"Ashdown"}},
        {"[lastnames]\r\nAshdown\r\nCorley\r\n", "LastNames", {"Ashdown", "Corley"}},
        {"[LastNames]\n Ashdown \n [Other]\n", "LastNames", {" Ashdown ", " [Other]"}},
        {"Stray\n[LastNames]\nAshdown", "LastNames", {"Ashdown"}},
        {"[LastNames]\n[Other]\nAshdown\n", "LastNames", {}},
        {"[LastNames]]\nAshdown\n", "LastNames]", {"Ashdown"}},
        {"", "LastNames", {}},
    };
    for (const Case& c : cases) {
        folder->Write("missiondata/Case.lst", c.text);
        NameListClass list("Case");
        EXPECT_EQ(Entries(list, c.section), c.entries) << c.text;
    }
    NameListClass missing("Missing");
    EXPECT_EQ(missing.GetEntryCount("LastNames"), 0);
    // A missing file acts as an empty list. The draw returns -1 before it needs a buffer, so null
    // with size 0 is accepted.
    EXPECT_EQ(missing.GetRandomEntry("LastNames", nullptr, 0), -1);
}

TEST_F(NameListTest, TheLastEntryOfAFileWithoutLineEndStopsAtTheFilesEnd) {
    folder->Write("missiondata/Short.lst", "[LastNames]\nAshdown");
    NameListClass list("Short.lst");
    char entry[64] = "";
    list.GetEntry(0, "LastNames", entry, sizeof entry);
    EXPECT_STREQ(entry, "Ashdown");
    // The header takes 11 bytes, the line end 1 and the name 7, which makes 19; one more leaves
    // room for a closing zero. Without that zero, the name would run on into the block's fill
    // bytes.
    EXPECT_EQ(list.text.capacity, 20);
}

TEST_F(NameListTest, EntriesOutsideTheSectionLeaveTheBufferAndRandomDrawsStayInside) {
    folder->Write("missiondata/Three.lst", "[Callsigns]\nAlder\nBirch\nCedar\n");
    NameListClass list("Three");
    char entry[16] = "kept";
    // With three entries, 3 is one past the last and -1 is below the first.
    list.GetEntry(3, "Callsigns", entry, sizeof entry);
    list.GetEntry(-1, "Callsigns", entry, sizeof entry);
    list.GetEntry(0, "", entry, sizeof entry);
    EXPECT_STREQ(entry, "kept");
    // A size of 3 leaves room for two letters and the closing zero.
    list.GetEntry(1, "callsigns", entry, 3);
    EXPECT_STREQ(entry, "Bi");
    // A draw is cut down to a whole number and held to the last index: 3.0 gives 2, 0.0 gives 0
    // and 2.99 gives 2.
    host->Random().Script({3.0, 0.0, 2.99});
    EXPECT_EQ(list.GetRandomEntry("Callsigns", entry, sizeof entry), 2);  // a draw equal to the count
    EXPECT_STREQ(entry, "Cedar");
    EXPECT_EQ(list.GetRandomEntry("Callsigns", entry, sizeof entry), 0);
    EXPECT_EQ(list.GetRandomEntry("Callsigns", entry, sizeof entry), 2);
}

TEST_F(NameListTest, CallsignsAreFoundInTheDefaultListFirstThenBySet) {
    folder->Write("missiondata/Calls.lst",
                  "[DefaultCallsign]\nHeron\nFalcon\n[CallsignSet001]\nFalcon\nKestrel\n[CallsignSet002]\nMerlin\n"
                  "[CallsignSet004]\nOsprey\n[FACCallsign]\nWarden\n");
    NationClass nation{};
    // This points at a literal, which must be neither written to nor freed, so the field is set
    // back to null before the nation is destroyed.
    nation.callsignList = const_cast<char*>("Calls");
    struct Case {
        const char* name;
        // A set of -1 means the default list, and sets count from 0, so CallsignSet001 is 0.
        // Falcon stands in both and is reported from the default list. Osprey, in a set after the
        // gap, gets the same answer as an unknown name.
        int index, set;
    } cases[] = {{"falcon", 1, -1}, {"Kestrel", 1, 0}, {"MERLIN", 0, 1}, {"Osprey", 0, -1}, {"Nobody", 0, -1}};
    for (const Case& c : cases) {
        // Starting at 9 shows that both outputs are written even when the name is not found.
        int index = 9, set = 9;
        nation.FindCallsign(c.name, &index, &set);
        EXPECT_EQ(index, c.index) << c.name;
        EXPECT_EQ(set, c.set) << c.name;
    }
    EXPECT_EQ(nation.callsignSetCount, 2);  // 1, 2 and 4: the count stops at 3
    char callsign[32] = "";
    // One number for each GetCallsign call below: 1.0 picks Falcon, and the two zeros pick the
    // first entry of their lists.
    host->Random().Script({1.0, 0.0, 0.0});
    EXPECT_EQ(nation.GetCallsign(2, callsign, sizeof callsign), 1);  // set == count: the default list
    EXPECT_STREQ(callsign, "Falcon");
    EXPECT_EQ(nation.GetCallsign(-1, callsign, sizeof callsign), 0);
    EXPECT_STREQ(callsign, "Heron");
    EXPECT_EQ(nation.GetCallsign(1, callsign, sizeof callsign), 0);
    EXPECT_STREQ(callsign, "Merlin");
    EXPECT_EQ(nation.GetFACCallsign(callsign, sizeof callsign), 0);
    EXPECT_STREQ(callsign, "Warden");
    EXPECT_EQ(nation.GetTACCCallsign(callsign, sizeof callsign), -1);
    nation.callsignList = nullptr;  // not owned here
}

TEST_F(NameListTest, ARandomNameNeverLoopsOnALastNameEqualToTheFirst) {
    folder->Write("missiondata/Names.lst", "[MaleFirstNames]\nRowan\n[FemaleFirstNames]\nIsla\n[LastNames]\nrowan\n");
    NationClass nation{};
    nation.pilotNameList = const_cast<char*>("Names");
    char first[32] = "", last[32] = "unset";
    // The only last name equals the first name when case is ignored, so drawing again could never
    // end; the last name is left empty and the call still returns 0. One size serves both buffers,
    // so they must be equally long.
    EXPECT_EQ(nation.GetRandomName(0, first, last, sizeof first), 0);
    EXPECT_STREQ(first, "Rowan");
    EXPECT_STREQ(last, "");
    EXPECT_EQ(nation.GetRandomName(1, first, last, sizeof first), 0);
    EXPECT_STREQ(first, "Isla");
    EXPECT_STREQ(last, "rowan");
    nation.pilotNameList = nullptr;
}
