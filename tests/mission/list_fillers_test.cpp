// The screens' list fillers through a recording list field: nations, aircraft types, paint
// schemes, squadrons and aircraft numbers.
#include <string>
#include <vector>

#include "interfaces/menu_items.h"
#include "mission/runtime/list_fillers.h"
#include "tests/mission/mission_fixture.h"
#include "tests/support/fake_aircraft_types.h"
#include "tests/support/fake_mnu.h"
#include "tests/support/fake_obj.h"

// Runs the list fillers against a fake list field that keeps the strings and the selection, so a
// test can compare whole lists. A filler writes the visible rows into the field and, where rows
// stand for something with an id, the matching ids into a parallel list; the selection helpers go
// from row to id and back through that list. SetUp replaces the object manager by a fake with one
// aircraft type, and this must happen before InitControl, because the control asks for the type
// lists as it starts. The control is then registered as MSN and the menu text loaded, which
// supplies the word None.
class ListFillersTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        WriteData("MissionControl.ini", "[MissionControl]\nNationList=Nations.ini\n");
        WriteData("Nations.ini",
                  "[Nation001]\nName=Zed\nDisplayName=Same\nPlayerFlyable=true\n"
                  "[Nation002]\nName=Alpha\nDisplayName=Alpha\nPlayerFlyable=true\n"
                  "[Nation003]\nName=Mercs\nDisplayName=Same\nPlayerFlyable=true\nMercenary=1\n"
                  "[Nation004]\nName=Beta\nDisplayName=Beta\n");
        folder->Write("pilots/SquadronList.ini",
                      "[Squadron001]\nName=First\nDisplayName=The First\nNation=Zed\n"
                      "[Squadron002]\nName=Second\nDisplayName=2nd\nNation=Alpha\n"
                      "[Squadron003]\nName=Third\nDisplayName=The Third\nNation=zed\n");
        folder->Write("text/MenuText.str", "TXT_MENU_NONE_TEXT = None\n");
        folder->Write("Aircraft/Swift/Swift.ini",
                      "[TextureSet001]\nName=Northern\nDirectory=North\nNation=Zed\nSquadron=Third\n"
                      "[TextureSet002]\nName=Southern\nDirectory=South\nNation=Alpha\nSquadron=Nobody\n"
                      "[TextureSet003]\nName=Plain\nDirectory=Plain\n");
        StartHost(TestHostSettingsWithout({"OBJ"}));
        ASSERT_TRUE(obj.Register(*host));
        swift = types.AddType("Swift", "Swift Trainer", (folder->Path() + "/Aircraft/Swift").c_str());
        obj.typeLists[obj.objGetClassId("Wingframe")] = &types;
        InitControl();
        ASSERT_TRUE(RegisterFakeAs<MissionControlInterface>(*host, "MSN", control.get()));
        host->Texts().txtLoadTextFile("MenuText.str");
    }
    void TearDown() override {
        ids.Clear();
        MissionTest::TearDown();
    }
    ListFieldInterface* Field() { return static_cast<ListFieldInterface*>(&item); }
    std::vector<int> Ids() {
        std::vector<int> out;
        for (int i = 0; i < ids.Count(); ++i) out.push_back(ids.Get(i));
        return out;
    }
    // Clears rows, selection and ids together, since the ids belong to the rows by position and a
    // leftover in one would shift the other.
    void Empty() {
        item.strings.clear();
        item.selection = -1;
        ids.Clear();
    }
    // North is the folder of texture set 0, so the text becomes the number list of that set.
    void WriteNumbers(const std::string& text) { folder->Write("Aircraft/Swift/North/numbers.lst", text); }

    FakeObjectManager obj;
    FakeAircraftTypeList types;
    FakeMenuItem item{{MENUIF_LIST}};
    IdListClass ids;
    int swift = -1;
};

// Sorting goes by the display name, while the ids keep the order of the file counted from 1.
// Nations 1 and 3 both show as Same and stay in that order, hence the ids 0, 2, 4, 1, 3, with 0
// for the None row.
TEST_F(ListFillersTest, NationsAreSortedByNameAfterTheNoneEntryAndEqualNamesKeepTheirOrder) {
    FillNationList(Field(), 0, 1, &ids);
    EXPECT_EQ(item.strings, (std::vector<std::string>{"None", "Alpha", "Beta", "Same", "Same"}));
    EXPECT_EQ(Ids(), (std::vector<int>{0, 2, 4, 1, 3}));
    // The helper answers with the id and selects its row: id 3 sits in row 4. An id that is not
    // listed falls back to the None row and answers 0.
    EXPECT_EQ(SelectListEntryById(Field(), &ids, 3), 3);
    EXPECT_EQ(item.selection, 4);
    EXPECT_EQ(SelectListEntryById(Field(), &ids, 99), 0);
    EXPECT_EQ(item.selection, 0);
    // Row 3 holds id 1. The buffer receives the nation's Name, Zed, and not the text Same that the
    // row shows.
    item.selection = 3;
    char name[32] = "untouched";
    EXPECT_EQ(GetSelectedNation(Field(), &ids, name, sizeof name), 1);
    EXPECT_STREQ(name, "Zed");

    Empty();
    // With these arguments Beta drops out for want of PlayerFlyable, and Mercs drops out as a
    // mercenary although it is flyable.
    FillNationList(Field(), 1, 0, &ids);
    EXPECT_EQ(item.strings, (std::vector<std::string>{"None", "Alpha", "Same"}));
    StrCopy(name, "untouched", sizeof name);
    // Without a selection the answer is -1 and the caller's buffer keeps its text.
    item.selection = -1;
    EXPECT_EQ(GetSelectedNation(Field(), &ids, name, sizeof name), -1);
    EXPECT_STREQ(name, "untouched");
}

// Both ends of the service years are included: Swift is listed in 1970 and 1990 but not in 1969 or
// 1991. A year or mission type of -1 switches that filter off.
TEST_F(ListFillersTest, AircraftAreListedInServiceYearsWithTheirCockpitAndRole) {
    types.types[swift]->entry.missionData.serviceStartYear = 1970;
    types.types[swift]->entry.missionData.serviceEndYear = 1990;
    types.types[swift]->cockpit = 1;
    // A mission type is the number of a bit in the role mask, so type 1 asks for bit 1, which is
    // set for Swift.
    types.types[swift]->roles = 1u << 1;
    int lark = types.AddType("Lark", "Lark Fighter");
    types.types[lark]->entry.missionData.serviceStartYear = 1950;
    types.types[lark]->entry.missionData.serviceEndYear = 2000;
    struct Case {
        int cockpitOnly, year, missionType;
        std::vector<std::string> listed;
    } cases[] = {
        {0, -1, -1, {"Lark Fighter", "Swift Trainer"}}, {0, 1969, -1, {"Lark Fighter"}},
        {0, 1970, -1, {"Lark Fighter", "Swift Trainer"}}, {0, 1990, -1, {"Lark Fighter", "Swift Trainer"}},
        {0, 1991, -1, {"Lark Fighter"}},                 {1, -1, -1, {"Swift Trainer"}},
        {0, -1, 1, {"Swift Trainer"}},
    };
    for (const Case& c : cases) {
        Empty();
        FillAircraftList(Field(), c.cockpitOnly, c.year, &ids, c.missionType);
        EXPECT_EQ(item.strings, c.listed) << c.cockpitOnly << " " << c.year << " " << c.missionType;
    }
    Empty();
    FillAircraftList(Field(), 0, -1, &ids, -1);
    // The order follows the display names, so Lark comes first although it was added after Swift.
    // There is no None row here, and row 1 is Swift.
    EXPECT_EQ(Ids(), (std::vector<int>{lark, swift}));
    item.selection = 1;
    char name[32] = "";
    EXPECT_EQ(GetSelectedAircraft(Field(), &ids, name, sizeof name), swift);
    EXPECT_STREQ(name, "Swift");
}

// Directory names are matched without regard to case, and sets are counted from 0, while nations
// and squadrons are counted from 1. An unknown name or a missing key gives -1, as does an aircraft
// type that does not exist.
TEST_F(ListFillersTest, TextureSetsAnswerTheirFolderNationAndSquadron) {
    FillTextureSetList(Field(), swift);
    EXPECT_EQ(item.strings, (std::vector<std::string>{"Northern", "Southern", "Plain"}));
    EXPECT_EQ(FindTextureSetByDirectory(swift, "south"), 1);
    EXPECT_EQ(FindTextureSetByDirectory(swift, "West"), -1);
    EXPECT_EQ(FindTextureSetByDirectory(7, "North"), -1);
    EXPECT_EQ(FindTextureSetForNation(swift, 2), 1);
    int nation = 0, squadron = 0;
    GetTextureSetNationAndSquadron(swift, 0, &nation, &squadron);
    EXPECT_EQ(nation, 1);
    EXPECT_EQ(squadron, 3);
    // Southern names a squadron that is not in the squadron list, so its nation is found and its
    // squadron is -1. The outputs still hold 1 and 3 from the call before, which shows that -1 is
    // really written.
    GetTextureSetNationAndSquadron(swift, 1, &nation, &squadron);
    EXPECT_EQ(nation, 2);
    EXPECT_EQ(squadron, -1);
    GetTextureSetNationAndSquadron(swift, 2, &nation, &squadron);
    EXPECT_EQ(nation, -1);
    EXPECT_EQ(squadron, -1);

    Empty();
    // The third squadron writes its nation as zed and still counts for nation 1.
    FillSquadronList(Field(), &ids, 1);
    EXPECT_EQ(item.strings, (std::vector<std::string>{"None", "The First", "The Third"}));
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 3}));
}

// A number is listed once its line is closed by a carriage return or a line feed. So 12 counts in
// the second text, where a lone carriage return ends it, while 23 in the third has nothing after
// it and is left out. The blank line in the first text hides the 14 behind it.
TEST_F(ListFillersTest, AircraftNumbersEndAtAnEmptyLineAndNeverRunPastTheText) {
    struct Case {
        const char* text;
        std::vector<std::string> listed;
    } cases[] = {
        {"11\r\n12\r\n\r\n14\r\n", {"None", "11", "12"}},
        {"11\r\n12\r", {"None", "11", "12"}},
        {"21\n22\n23", {"None", "21", "22"}},
        {"", {"None"}},
    };
    for (const Case& c : cases) {
        WriteNumbers(c.text);
        Empty();
        FillAircraftNumberList(Field(), swift, 0);
        EXPECT_EQ(item.strings, c.listed) << c.text;
    }
    WriteNumbers("11\r\n12\r\n\r\n14\r\n");
    Empty();
    // Numbers are counted from 0, so 1 gives the second line, 12. Index 3 would be the 14, but the
    // list ends at the blank line before it, and the entry becomes None.
    AddAircraftNumberEntry(Field(), swift, 0, 1);
    AddAircraftNumberEntry(Field(), swift, 0, 3);
    AddAircraftNumberEntry(Field(), swift, 1, 0);  // no numbers.lst in South
    EXPECT_EQ(item.strings, (std::vector<std::string>{"12", "None", "None"}));
}
