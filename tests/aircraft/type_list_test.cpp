// The aircraft type list as other libraries see it: filled from the type folders, looked up by
// name and index, and preparing a type's resources for the objects of a mission.
#include <cstring>

#include "interfaces/member_records.h"
#include "objects/aircraft/cockpit_data.h"
#include "tests/aircraft/aircraft_fixture.h"

namespace {

// Three type folders: "Zulu" is valid; "alpha" names a component section that does not exist and
// gives its body a ninth collision point; "Mike" has no main file named after it.
class ThreeFolderTest : public AircraftLibraryTest {
protected:
    void SetUp() override {
        AircraftLibraryTest::SetUp();
        folder->Write("Wingframe.ini", SmallConfiguration());
        folder->Write("Types/Zulu/Zulu.ini", SmallMainFile("Zulu Fighter", "HangarScreen=Hangar.bmp\nLoadoutFile=Loadout.ini\n"));
        // Day-only use, SWEEP as a primary and STRIKE as a secondary role are what the test of
        // roles and hours asks about.
        folder->Write("Types/Zulu/Data.ini", SmallDataFile() +
                                                 "[MissionData]\nAircraftCapability=DAY_ONLY\nPrimaryRoles=SWEEP\n"
                                                 "SecondaryRoles=STRIKE\n");
        std::string points;
        // The y of each point equals its number, so a check can tell which of the nine points were
        // kept.
        for (int i = 1; i <= 9; ++i) points += "CollisionPoint[00" + std::to_string(i) + "]=0," + std::to_string(i) + ",0\n";
        folder->Write("Types/alpha/alpha.ini", SmallMainFile("Alpha Trainer"));
        // Component 2 names Ghost, which has no section. The body gives no mass of its own; only
        // the type has one, 800.
        folder->Write("Types/alpha/Data.ini", "[AircraftData]\nEmptyMass=800\nReferenceArea=9\nReferenceSpan=6\n"
                                              "Component[001]=Body\nComponent[002]=Ghost\n"
                                              "[Body]\nMaxExtentPosition=1,2,1\nMinExtentPosition=-1,-2,-1\n" + points);
        // The data file of Mike is the same valid one that other types use, so only the name of
        // its main file can keep it off the list.
        folder->Write("Types/Mike/Other.ini", SmallMainFile("Mike"));
        folder->Write("Types/Mike/Data.ini", SmallDataFile());
        LoadLibrary();
    }

    // A member record of the kind the formation objects hand to CreateObject.
    static AircraftMemberRecord Member(int typeIndex, const char* typeName) {
        AircraftMemberRecord record;
        // Clears the whole record, so fields not set below are zero. The cast to void* tells the
        // compiler that overwriting a class object byte by byte is intended.
        std::memset(static_cast<void*>(&record), 0, sizeof record);
        record.typeIndex = typeIndex;
        // The flag tells PrepareType to look the type up by name; without it the index in the
        // record is used.
        record.resolveTypeByName = typeName ? 1 : 0;
        if (typeName) std::snprintf(record.typeName, sizeof record.typeName, "%s", typeName);
        return record;
    }
};

TEST_F(ThreeFolderTest, ListsTheLoadableTypesInFolderOrder) {
    ASSERT_EQ(list->GetTypeCount(), 2);
    // Sorting without regard to case would put alpha first. The tests below rely on this order:
    // index 0 is Zulu and 1 is alpha.
    EXPECT_STREQ(list->GetTypeName(0), "Zulu");
    EXPECT_STREQ(list->GetTypeName(1), "alpha");
    EXPECT_STREQ(list->GetTypeFullName(1), "Alpha Trainer");
    EXPECT_EQ(Entry(0)->index, 0);
    EXPECT_EQ(Entry(1)->index, 1);
    // -1 marks a type whose model is not loaded; reading the list alone loads none.
    EXPECT_EQ(Entry(0)->modelType, -1);
    EXPECT_STREQ(list->GetConfigFileName(), "Wingframe.ini");
}

TEST_F(ThreeFolderTest, KeepsWhatAMissingComponentAndExtraCollisionPointsLeave) {
    AircraftTypeEntry* alpha = Entry("alpha");
    ASSERT_NE(alpha, nullptr);
    // The missing component keeps its slot, so the count stays at 2, and its index of -1 marks it
    // as not found. Code that walks the components has to expect such slots.
    ASSERT_EQ(alpha->airframe.componentCount, 2);
    const AircraftComponentData& body = alpha->airframe.components[0];
    EXPECT_EQ(body.index, 0);
    // Of nine points the first eight are kept: the last one, at index 7, has the y of point 8.
    EXPECT_EQ(body.collisionPointCount, 8);
    EXPECT_FLOAT_EQ(body.collisionPoints[7][1], 8.0f);
    EXPECT_EQ(alpha->airframe.components[1].index, -1);
    // The body ends up with the type's whole EmptyMass of 800, although its section names no mass.
    EXPECT_FLOAT_EQ(body.mass, 800.0f);
}

TEST_F(ThreeFolderTest, FindsTypesIgnoringCase) {
    struct Case {
        const char* name;
        int index;
    } cases[] = {{"ZULU", 0}, {"Alpha", 1}, {"alpha", 1}, {"", -1}, {"Mike", -1}, {"Zulu ", -1}};
    // The match ignores case but is otherwise exact: "Zulu " with its trailing space finds
    // nothing, and neither does an empty name.
    for (const Case& c : cases) EXPECT_EQ(list->FindType(c.name), c.index) << '"' << c.name << '"';
    EXPECT_EQ(list->FindType(nullptr), -1);
}

TEST_F(ThreeFolderTest, AnswersNothingOutOfRange) {
    // With two types listed, 2 is the first index past the end.
    for (int index : {-1, 2, 1000}) {
        // Starts as a non-null marker that is not dereferenced, to show that a failed GetTypeEntry
        // clears the pointer.
        void* entry = reinterpret_cast<void*>(1);
        EXPECT_FALSE(list->GetTypeEntry(index, &entry)) << index;
        EXPECT_EQ(entry, nullptr);
        EXPECT_EQ(list->GetTypeName(index), nullptr);
        EXPECT_EQ(list->GetTypeFullName(index), nullptr);
        EXPECT_EQ(list->HasCockpit(index), 0);
        EXPECT_EQ(list->HasTypeCapability(index, 0, 0), 0);
        // Noon would be allowed for a day type, so the refusal can only come from the index.
        int hour = 12;
        EXPECT_EQ(list->IsTypeAllowed(index, &hour), 0);
        EXPECT_EQ(list->GetHangarScreenPath(index), nullptr);
        // Returns nothing to check; the call only has to get through with an index out of range.
        list->MarkTypeUsed(index);
    }
    void* kept = reinterpret_cast<void*>(1);
    EXPECT_FALSE(list->FindTypeEntry("Mike", &kept));
    // Unlike GetTypeEntry, a failed FindTypeEntry leaves the caller's pointer as it was. Callers
    // must go by the returned value and not by the pointer.
    EXPECT_EQ(kept, reinterpret_cast<void*>(1));
    EXPECT_TRUE(list->FindTypeEntry("zulu", &kept));
    EXPECT_EQ(kept, Entry(0));
}

TEST_F(ThreeFolderTest, ThePathsShareOneBuffer) {
    const char* hangar = list->GetHangarScreenPath(0);
    const char* loadout = list->GetLoadoutFilePath(0);
    // Compares addresses, not texts. The second call has overwritten the hangar path, so hangar
    // now reads as the loadout path; a caller that needs both must copy the first.
    EXPECT_EQ(hangar, loadout);
    std::string expected = std::string(Entry(0)->folder) + "\\Loadout.ini";
    EXPECT_STREQ(hangar, expected.c_str());
}

TEST_F(ThreeFolderTest, AnswersRolesAndTheHoursADayTypeFlies) {
    // A last argument of 1 asks for primary roles only, while 0 also accepts secondary ones.
    EXPECT_NE(list->HasTypeCapability(0, 0, 1), 0);   // SWEEP, primary
    EXPECT_EQ(list->HasTypeCapability(0, 4, 1), 0);   // STRIKE is secondary only
    EXPECT_NE(list->HasTypeCapability(0, 4, 0), 0);
    // 32 modulo 32 is 0, so this asks for SWEEP again.
    EXPECT_NE(list->HasTypeCapability(0, 32, 1), 0);  // roles count modulo 32
    // Both ends of the day count: 5 and 16 are allowed, 4 and 17 are not.
    for (int hour : {4, 5, 16, 17}) EXPECT_EQ(list->IsTypeAllowed(0, &hour), hour >= 5 && hour <= 16) << hour;
    EXPECT_EQ(list->IsTypeAllowed(0, nullptr), 0);
}

TEST_F(ThreeFolderTest, PrepareTypeLoadsTheResourcesOnce) {
    gfx.answers.Set("gfxLoadModelType", 7);
    AircraftMemberRecord first = Member(0, nullptr);
    list->PrepareType(&first);
    // The second call finds the type already prepared, so the load count below stays at 1.
    list->PrepareType(&first);
    EXPECT_EQ(Entry(0)->modelType, 7);
    EXPECT_EQ(Entry(0)->used, 1);
    EXPECT_EQ(gfx.log.Count("gfxLoadModelType"), 1);
    EXPECT_EQ(gfx.log.Last("gfxLoadModelType").Text(0), "Zulu");
    EXPECT_EQ(gfx.log.Count("gfxSetDataPath"), 2);

    AircraftMemberRecord byName = Member(-1, "ALPHA");
    list->PrepareType(&byName);
    // The index found is written back into the caller's record, and "ALPHA" matches alpha whatever
    // its case.
    EXPECT_EQ(byName.typeIndex, 1);
    EXPECT_EQ(Entry(1)->modelType, 7);
    EXPECT_EQ(gfx.log.Count("gfxLoadModelType"), 2);

    // An index given is taken as it is, and an unknown name resolves to nothing.
    AircraftMemberRecord unknown = Member(-1, "Mike");
    list->PrepareType(&unknown);
    // With no match the index stays -1 and no model is loaded, so the count remains 2.
    EXPECT_EQ(unknown.typeIndex, -1);
    EXPECT_EQ(gfx.log.Count("gfxLoadModelType"), 2);
}

TEST_F(ThreeFolderTest, UsedTypesLoadTogetherAndANewMissionForgetsThem) {
    // Marking only notes the type. LoadUsedTypes then loads the marked ones, which leaves type 0
    // at -1.
    list->MarkTypeUsed(1);
    list->LoadUsedTypes();
    EXPECT_EQ(gfx.log.Count("gfxLoadModelType"), 1);
    EXPECT_NE(Entry(1)->modelType, -1);
    EXPECT_EQ(Entry(0)->modelType, -1);
    // Leaving and entering the object system starts a new mission. The entry is still there
    // afterwards, but its mark and model are reset, so each mission has to mark or prepare its
    // types again.
    objects->objExitObjectSystem();
    objects->objInitObjectSystem();
    EXPECT_EQ(Entry(1)->used, 0);
    EXPECT_EQ(Entry(1)->modelType, -1);
}

// A type with one jet engine whose power rows rise from 0 to 1 unless the keys say otherwise.
std::string JetData(const std::string& engineKeys, const char* milThrottle = "0.8") {
    // The throttle rows run 0, 0.5, 0.8 and 1 by default, each above the one before. The caller
    // supplies the RPM keys and may move the MIL row.
    return SmallDataFile() + "SystemName[001]=Engine\n[Engine]\nSystemType=JET_ENGINE\nIdleThrottle=0\n"
                             "CruiseThrottle=0.5\nMaxThrottle=1\nMilThrottle=" + milThrottle + "\n" + engineKeys;
}

// Data that the flight model cannot use refuses the type; the others load.
TEST_F(AircraftLibraryTest, RefusesTypesTheFlightModelCannotDivideBy) {
    folder->Write("Wingframe.ini", SmallConfiguration());
    // FlatRpm has a span of 100 - 100 = 0, and StuckThrottle a MIL row equal to the cruise row, a
    // step of 0.5 - 0.5 = 0. Either would be a divisor of zero.
    struct Case {
        const char* name;
        std::string data;
        bool listed;
    } cases[] = {
        {"Good", SmallDataFile(), true},
        {"NoMass", SmallDataFile("ReferenceArea=10\nReferenceSpan=5\n"), false},
        {"NegativeMass", SmallDataFile("EmptyMass=-5\nReferenceArea=10\nReferenceSpan=5\n"), false},
        {"NoArea", SmallDataFile("EmptyMass=1000\nReferenceSpan=5\n"), false},
        {"NoSpan", SmallDataFile("EmptyMass=1000\nReferenceArea=10\nReferenceSpan=0\n"), false},
        {"NoComponent", "[AircraftData]\nEmptyMass=1000\nReferenceArea=10\nReferenceSpan=5\n", false},
        {"Sixteen", "", true},
        {"Seventeen", "", false},
        // Engine figures are normalised by the rows' throttle steps and the idle-to-max RPM span.
        {"Jet", JetData("IdleRPM=60\nMaxRPM=100\n"), true},
        {"FlatRpm", JetData("IdleRPM=100\nMaxRPM=100\n"), false},
        {"StuckThrottle", JetData("IdleRPM=60\nMaxRPM=100\n", "0.5"), false},
    };
    // Not const, because the data of Sixteen and Seventeen is built in the loop. They probe the
    // limit on components: 16 load, 17 refuse the type.
    for (Case& c : cases) {
        int parts = std::string(c.name) == "Sixteen" ? 16 : std::string(c.name) == "Seventeen" ? 17 : 0;
        if (parts) {
            c.data = "[AircraftData]\nEmptyMass=1000\nReferenceArea=10\nReferenceSpan=5\n";
            // Numbers are padded to three digits, 9 as 009 and 10 as 010. All components may name
            // the same section, so one [Panel] serves them all.
            for (int i = 1; i <= parts; ++i) c.data += "Component[" + std::string(i < 10 ? "00" : "0") + std::to_string(i) + "]=Panel\n";
            c.data += "[Panel]\nMaxExtentPosition=1,1,1\n";
        }
        folder->Write(std::string("Types/") + c.name + "/" + c.name + ".ini", SmallMainFile(c.name));
        folder->Write(std::string("Types/") + c.name + "/Data.ini", c.data);
    }
    LoadLibrary();
    for (const Case& c : cases) EXPECT_EQ(list->FindType(c.name) != -1, c.listed) << c.name;
    // Good, Sixteen and Jet.
    EXPECT_EQ(list->GetTypeCount(), 3);
}

// Library names in aircraft data are bare names; anything else is refused when read.
TEST_F(AircraftLibraryTest, KeepsOnlyBareAvionicsLibraryNames) {
    folder->Write("Wingframe.ini", SmallConfiguration());
    struct Case {
        const char* type;
        const char* value;
        const char* kept;
    } cases[] = {{"Plain", "Radar", "Radar"},          {"Suffixed", "Radar.dll", "Radar.dll"},
                 {"Parent", "..\\..\\Radar", ""},      {"Drive", "C:\\Radar.dll", ""},
                 {"Slashed", "lib/Radar", ""},         {"Executable", "Radar.exe", ""}};
    for (const Case& c : cases) {
        std::string dir = std::string("Types/") + c.type + "/";
        folder->Write(dir + c.type + ".ini",
                      SmallMainFile(c.type, std::string("CockpitDataFile=Pit.ini\nAvionicsDLL=") + c.value + "\n"));
        folder->Write(dir + "Data.ini", SmallDataFile());
        // The seat gives each type a cockpit of its own. Without one the avionics name is left
        // empty in any case, and the refused names would seem to pass.
        folder->Write(dir + "Pit.ini", "[CockpitSeat001]\nPosition=0,1,1\n");
    }
    LoadLibrary();
    for (const Case& c : cases) {
        AircraftTypeEntry* entry = Entry(c.type);
        // A refused library name costs the type only its avionics: it is still listed and keeps
        // its cockpit.
        ASSERT_NE(entry, nullptr) << c.type;
        EXPECT_EQ(entry->hasCockpit, 1);
        EXPECT_STREQ(entry->avionicsLibrary, c.kept) << c.type;
    }
}

TEST_F(AircraftLibraryTest, ATypeWithoutItsOwnCockpitSitsInTheDefaultOneAtItsCockpitPosition) {
    folder->Write("Wingframe.ini", SmallConfiguration());
    // The first default seat has a position that the type must override; the second has none, so a
    // value put there by mistake would show.
    folder->Write("Types/Default.ini", "[CockpitSeat001]\nPosition=9,9,9\n[CockpitSeat002]\n");
    // Missing.ini is not written, which sends the type to the default cockpit. Radar is an
    // acceptable name but is dropped with the cockpit it belongs to.
    folder->Write("Types/Solo/Solo.ini", SmallMainFile("Solo", "CockpitDataFile=Missing.ini\nAvionicsDLL=Radar\n"));
    folder->Write("Types/Solo/Data.ini", "[AircraftData]\nEmptyMass=1000\nReferenceArea=10\nReferenceSpan=5\n"
                                         "CGPosition=0,-2,0\nComponent[001]=Body\n"
                                         "[Body]\nSystemName[001]=Seat\nSystemName[002]=Second\n"
                                         "[Seat]\nSystemType=PILOT_COCKPIT\nPosition=0,1,1.5\nSetCockpitPosition=TRUE\n"
                                         "[Second]\nSystemType=PILOT_COCKPIT\nPosition=0,-1,1\nSetCockpitPosition=TRUE\n");
    LoadLibrary();
    AircraftTypeEntry* solo = Entry("Solo");
    ASSERT_NE(solo, nullptr);
    // HasCockpit speaks of the type's own cockpit only. It answers 0 here although the cockpit
    // pointer is set, to the default seats.
    EXPECT_EQ(list->HasCockpit(0), 0);
    EXPECT_STREQ(solo->avionicsLibrary, "");
    ASSERT_NE(solo->cockpit, nullptr);
    ASSERT_EQ(solo->cockpit->seats.count, 2);
    // The first seat that sets the cockpit position wins, relative to the centre of gravity.
    const CockpitSeat* first = solo->cockpit->GetSeat(0);
    EXPECT_FLOAT_EQ(first->position[0], 0.0f);
    // The seat's y of 1 less the centre of gravity's -2 gives 3, in place of the default 9.
    EXPECT_FLOAT_EQ(first->position[1], 3.0f);
    EXPECT_FLOAT_EQ(first->position[2], 1.5f);
    // Only the first seat is moved. Had the second cockpit system been applied to this one, its y
    // would be -1 + 2 = 1.
    EXPECT_FLOAT_EQ(solo->cockpit->GetSeat(1)->position[1], 0.0f);
}

}  // namespace
