// The aircraft data readers run in-process on small documents: the tables, name lists, module
// names, control bindings and cockpit files that every type's data goes through.
#include <cmath>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "core/ini_file.h"
#include "host/host.h"
#include "interfaces/aircraft_types.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/cockpit_data.h"
#include "objects/aircraft/control_bindings.h"
#include "objects/aircraft/lookup_table.h"
#include "objects/aircraft/mission_data.h"
#include "objects/aircraft/module_names.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/fake_ctl.h"
#include "tests/support/trace_capture.h"

namespace {

// A host (for the shell's memory and files) and one document written into a temporary folder.
class DataReaderTest : public testing::Test {
protected:
    void SetUp() override {
        folder = std::make_unique<TemporaryFolder>();
        host = std::make_unique<Host>(TestHostSettings());
    }
    // Releases in the reverse order of SetUp: the document goes first, while the host that
    // provides the shell's memory still exists, and the folder goes last.
    void TearDown() override {
        document.reset();
        host.reset();
        folder.reset();
    }
    // The fixture owns the returned document. A second call overwrites Test.ini and destroys the
    // earlier document, so a pointer from a previous call must not be used after it.
    IniFileClass* Read(const std::string& text) {
        folder->Write("Test.ini", text);
        document = std::make_unique<IniFileClass>("Test.ini", 0, 0, 61440);
        return document.get();
    }
    std::unique_ptr<TemporaryFolder> folder;
    std::unique_ptr<Host> host;
    std::unique_ptr<IniFileClass> document;
};

struct TableCase {
    const char* keys;
    int count;          // as read
    // The three places lie before the grid, inside its first cell and far past its end.
    float at[3];        // values at x = -1, 0.25 and 10
};

TEST_F(DataReaderTest, ReadsTablesAndRefusesAGridItCannotStep) {
    const TableCase cases[] = {
        // Two values on a unit grid, clamped outside it.
        {"TNumData=2\nTDeltaX=1\nTStartX=0\nTData=1,3\n", 2, {1.0f, 1.5f, 3.0f}},
        // One value answers everywhere, whatever its step.
        {"TNumData=1\nTDeltaX=0\nTData=0.92\n", 1, {0.92f, 0.92f, 0.92f}},
        // Two or more values with a step of 0 or below are refused: the empty value answers.
        {"TNumData=3\nTDeltaX=0\nTData=1,2,3\n", 0, {1.0f, 1.0f, 1.0f}},
        {"TNumData=2\nTDeltaX=-0.5\nTData=1,2\n", 0, {1.0f, 1.0f, 1.0f}},
        // No values, missing values and extra values.
        {"TNumData=0\nTDeltaX=1\nTData=5\n", 0, {1.0f, 1.0f, 1.0f}},
        {"TNumData=3\nTDeltaX=1\nTData=2\n", 3, {2.0f, 1.5f, 0.0f}},
        {"TNumData=2\nTDeltaX=1\nTData=4,6,99\n", 2, {4.0f, 4.5f, 6.0f}},
        // A mistyped count of millions keeps only what the data text could ever hold (2048
        // numbers) and one missing value: it answers as the long table would, at no cost.
        {"TNumData=99999999\nTDeltaX=1\nTData=2,4\n", 2049, {2.0f, 2.5f, 0.0f}},
    };
    for (const TableCase& c : cases) {
        IniFileClass* ini = Read(std::string("[S]\n") + c.keys);
        LookupTable1D table;
        // The 1.0 is the value an empty table answers with, and the 0 turns extrapolation off, so
        // a filled table holds its end values outside the grid.
        table.Init(1.0f, 0);
        // The two name parts are joined in front of NumData, DeltaX, StartX and Data, so "T" with
        // an empty second part reads TNumData and so on.
        ReadLookupTable(ini, "S", "T", "", false, &table);
        EXPECT_EQ(table.count, c.count) << c.keys;
        const float xs[3] = {-1.0f, 0.25f, 10.0f};
        // In the first case x = 0.25 gives 1 + 0.25 x (3 - 1) = 1.5. With the single value 2 of a
        // declared three, the missing ones count as 0, so the same x gives 1.5 again and x = 10
        // gives 0.
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(table.Evaluate(xs[i]), c.at[i]) << c.keys << " x=" << xs[i];
        table.Free();
    }
}

// A damaged table or library name says which file to mend, not only which section.
TEST_F(DataReaderTest, DamagedTablesAndLibraryNamesAreReportedWithTheirFile) {
    const struct {
        const char* keys;
        // Only a part of the message, enough to show the table or key, the section and the file.
        const char* report;
    } cases[] = {
        {"TNumData=3\nTDeltaX=0\nTData=1,2,3\n", "Table T of section S of ./Test.ini has 3 values and a step of"},
        {"TNumData=3\nTDeltaX=1\nTData=2\n", "Table T of section S of ./Test.ini has 1 values of the 3 it declares"},
        {"Library=Far Away.dll\n", "Library name Far Away.dll of key Library in section S of ./Test.ini is not a bare name"},
    };
    TraceCapture traces(host->Debug());
    for (const auto& c : cases) {
        IniFileClass* ini = Read(std::string("[S]\n") + c.keys);
        // Cleared after the document is read, so that the text searched below comes from the two
        // readers alone.
        traces.Clear();
        LookupTable1D table;
        table.Init(1.0f, 0);
        ReadLookupTable(ini, "S", "T", "", false, &table);
        table.Free();
        char name[64];
        // Both readers run on every document, though each case damages only one of the two; the
        // search looks for the report anywhere in the text.
        ReadModuleName(ini, "S", "Library", name, sizeof name);
        EXPECT_NE(traces.Text().find(c.report), std::string::npos) << c.report << "\n" << traces.Text();
    }
}

// The last grid point belongs to the last cell, and a table read again over an earlier one takes
// the new grid's end.
TEST_F(DataReaderTest, TablesAnswerExactlyAtAndBeyondTheirLastGridPoint) {
    // The grid of S runs from 0 to 2 in steps of 0.5, and that of R only from 0 to 0.5.
    IniFileClass* ini = Read("[S]\nTNumData=5\nTDeltaX=0.5\nTStartX=0\nTData=0,1,4,9,16\n"
                             "[R]\nTNumData=2\nTDeltaX=0.5\nTStartX=0\nTData=3,5\n");
    struct EndCase {
        int extrapolate;
        // At 1.75 the answer is halfway through the last cell, (9 + 16) / 2 = 12.5. Beyond the end
        // the last cell's slope of 14 per unit goes on, 16 + 0.5 x 14 = 23, and before the start
        // the first cell's slope of 2 gives -1.
        float x, expected;
    };
    const EndCase cases[] = {
        {0, 0.0f, 0.0f},   {0, 1.75f, 12.5f}, {0, 2.0f, 16.0f}, {0, 2.5f, 16.0f}, {0, -0.5f, 0.0f},
        {1, 0.0f, 0.0f},   {1, 1.75f, 12.5f}, {1, 2.0f, 16.0f}, {1, 2.5f, 23.0f}, {1, -0.5f, -1.0f},
    };
    for (const EndCase& c : cases) {
        LookupTable1D table;
        table.Init(1.0f, c.extrapolate);
        ReadLookupTable(ini, "S", "T", "", false, &table);
        // An exact comparison is possible because these steps, places and values are all exact in
        // binary floating point.
        EXPECT_EQ(table.Evaluate(c.x), c.expected) << "extrapolate " << c.extrapolate << " x=" << c.x;
        table.Free();
    }
    LookupTable1D table;
    table.Init(1.0f, 0);
    ReadLookupTable(ini, "S", "T", "", false, &table);
    // Read over the filled table without a Free between, so nothing of the first grid may survive.
    ReadLookupTable(ini, "R", "T", "", false, &table);
    ASSERT_EQ(table.count, 2);
    EXPECT_EQ(table.Evaluate(0.25f), 4.0f);
    // 1.5 lies inside the old grid but past the new one. An end kept from the first read would
    // send the lookup beyond the two values now held.
    EXPECT_EQ(table.Evaluate(1.5f), 5.0f);
    table.Free();
    // A freed table can still be asked: it answers with the empty value given to Init.
    EXPECT_EQ(table.Evaluate(1.5f), 1.0f);
}

TEST_F(DataReaderTest, AngleTablesAreInDegreesAndExtrapolatingTablesExtendTheirEnds) {
    IniFileClass* ini = Read("[S]\nCDLAlphaTableNumData=3\nCDLAlphaTableDeltaX=10\nCDLAlphaTableStartX=-10\n"
                             "CDLAlphaTableData=2,0,2\n");
    LookupTable1D table;
    table.Init(1.0f, 1);
    // The true marks x as an angle: start and step are written in degrees and kept in radians.
    ReadLookupTable(ini, "S", "CDL", "AlphaTable", true, &table);
    ASSERT_EQ(table.count, 3);
    float tenDegrees = 10.0f * 0.017453292f;
    EXPECT_FLOAT_EQ(table.start, -tenDegrees);
    // Five degrees is midway between the values 0 and 2. At 20 degrees the last slope carries on
    // for one more step, 2 + 2 = 4, and the other side mirrors it.
    EXPECT_NEAR(table.Evaluate(tenDegrees / 2.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(table.Evaluate(2.0f * tenDegrees), 4.0f, 1e-5f);   // beyond the last value
    EXPECT_NEAR(table.Evaluate(-2.0f * tenDegrees), 4.0f, 1e-5f);  // before the first
    // A NaN must not pick a cell at random. Both end values are 2, so the answer fits either end
    // of the table.
    EXPECT_FLOAT_EQ(table.Evaluate(std::nanf("")), 2.0f);
    table.Free();
}

TEST_F(DataReaderTest, ReadsRoleListsAndExportKeys) {
    IniFileClass* ini = Read("[MissionData]\nPrimaryRoles=strike, CAP ,PATROL\nServiceStartYear=1950\n"
                             "ServiceEndYear=1970\nExported=TRUE\nExportEndYear=1975\nAircraftRole=bomber\n"
                             "AircraftCapability=ALWAYS\n");
    AircraftMissionData data;
    ReadAircraftMissionData(ini, &data);
    // Names match in any case and with spaces around them. PATROL is not a known role and adds no
    // bit, without spoiling the two before it.
    EXPECT_EQ(data.primaryRoles, (1u << 4) | (1u << 1));
    // Without a start year of its own, the export starts with the service; the end year is given
    // and wins over the service's 1970.
    EXPECT_EQ(data.exportStartYear, 1950);
    EXPECT_EQ(data.exportEndYear, 1975);
    EXPECT_EQ(data.role, AIRCRAFT_BOMBER);
    EXPECT_EQ(data.capability, AIRCRAFT_DAY_ONLY);

    ini = Read("[MissionData]\nExported=FALSE\nExportStartYear=1960\nExportAvailability=COMMON\n");
    ReadAircraftMissionData(ini, &data);
    // With Exported=FALSE the export keys are passed over even when present. The record is reused,
    // so the zero also shows that the 1950 of the first read is gone.
    EXPECT_EQ(data.exportStartYear, 0);
    EXPECT_EQ(data.exportAvailability, 0);

    data.capability = AIRCRAFT_NIGHT_ONLY;
    // The day runs from hour 6 to hour 15 with both included, so a night-only aircraft may fly at
    // 5 and 16 but not at 6 or 15.
    for (int hour : {5, 6, 15, 16}) EXPECT_EQ(IsAllowedAtHour(data, hour), hour < 6 || hour > 15) << hour;
}

TEST_F(DataReaderTest, ConfigurationDefaultsAndItsLibraryName) {
    IniFileClass* ini = Read("[DogfightAce]\nCannonFireAngle=60\nMaxCannonRange=1000\n"
                             "[DiveBombAI]\nRollInAlt=2000\n"
                             "[Avionics]\nSimpleAvionicsDLL=..\\..\\Elsewhere\nSimpleAvionicsData=Simple\n"
                             "[Effects]\nFuelFireEffect=Fire\n");
    // The result goes into the global g_AircraftConfiguration, which the checks below read and
    // FreeAircraftConfiguration empties.
    ReadAircraftConfigurationFile(ini);
    const AircraftConfiguration& c = g_AircraftConfiguration;
    // A missing skill section: level angles, no ranges or chances, full pitch input.
    const DogfightSkillRecord& novice = c.dogfight[0];
    // Angles are stored as cosines, so a missing angle of 0 becomes 1.
    EXPECT_FLOAT_EQ(novice.lookoutCosine, 1.0f);
    EXPECT_FLOAT_EQ(novice.cannonFireCosine, 1.0f);
    EXPECT_FLOAT_EQ(novice.maxCannonRangeSquared, 0.0f);
    EXPECT_EQ(novice.chanceBreakTurn, 0);
    EXPECT_FLOAT_EQ(novice.maxPitchInput, 1.0f);
    // Index 4 is the ace, the one skill section given: the cosine of 60 degrees is 0.5, and the
    // range of 1000 m is kept squared as 1,000,000.
    EXPECT_NEAR(c.dogfight[4].cannonFireCosine, 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(c.dogfight[4].maxCannonRangeSquared, 1.0e6f);
    // Without RollInRange the roll-in is measured from a range of 1 m.
    const BombAttackProfile& dive = c.bombAttack[DIVE_BOMB_ATTACK];
    EXPECT_FLOAT_EQ(dive.rollInRangeSquared, 1.0f);
    // With 2000 m of height over 1 m of range the angle is about 1.5703 radians, almost straight
    // down. The substitute range keeps it defined.
    EXPECT_FLOAT_EQ(dive.rollInAngle, std::atan2(2000.0f, 1.0f));
    EXPECT_EQ(dive.releaseCount, 1);
    EXPECT_EQ(c.gunnerFireChance, 100);
    // The library name is a path: refused; the data file is a name and stays.
    EXPECT_STREQ(c.simpleAvionicsLibrary, "");
    EXPECT_STREQ(c.simpleAvionicsData, "Simple");
    EXPECT_STREQ(c.effectNames[1], "Fire");
    // An effect that the file does not name stays null rather than becoming an empty string.
    EXPECT_EQ(c.effectNames[0], nullptr);
    FreeAircraftConfiguration();
    EXPECT_EQ(g_AircraftConfiguration.effectNames[1], nullptr);
}

TEST(ModuleNameTest, AcceptsOnlyBareNames) {
    struct Case {
        const char* value;
        // Spaces, path separators, drive colons and any extension but .dll, in either case, rule a
        // name out, and so does having nothing before the extension.
        bool bare;
    } cases[] = {{"Avionics", true}, {"Avionics.DLL", true}, {"radar-2_b.dll", true}, {"", false},
                 {".dll", false},    {"a.b.dll", false},     {"..\\Avionics", false}, {"C:Avionics", false},
                 {"lib/x", false},   {"Avionics.so", false},  {"Avi onics", false}};
    for (const Case& c : cases) EXPECT_EQ(IsBareModuleName(c.value), c.bare) << '"' << c.value << '"';
    EXPECT_FALSE(IsBareModuleName(nullptr));
    // Folder names are judged more loosely than module names: a space is allowed, but nothing that
    // could lead out of the parent folder.
    for (const char* name : {"Skin", "Grey 2"}) EXPECT_TRUE(IsPlainFolderName(name)) << name;
    for (const char* name : {"", ".", "..", "a\\b", "a/b", "C:x"}) EXPECT_FALSE(IsPlainFolderName(name)) << name;
}

// Three axes, an event and then a button: the button after the event counts as an event.
TEST_F(DataReaderTest, ControlBindingsKeepTheStateControlsFirst) {
    IniFileClass* ini = Read("[Control001]\nName=A\nType=RANGED_STATE\n[Control002]\nName=B\n"
                             "[Control003]\nName=C\nType=unknown\n[Control004]\nName=D\nType=SINGLE_EVENT\n"
                             "[Control005]\nName=E\nType=SINGLE_STATE\n[Control007]\nName=G\n");
    ReadInputObjectData(ini);
    const ControlBindingList& list = g_ControlBindings;
    // Control006 is absent, so reading stops there and Control007 is never seen.
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list.stateControlCount, 3);
    // An unknown type falls back to a ranged state control.
    EXPECT_EQ(list.Get(2)->type, CONTROL_RANGED_STATE);

    FakeControlMap ctl;
    g_AircraftLibrary.ctl = &ctl;
    // The fake gives these answers for any control, so the differences below come from the type,
    // the place and the id of each binding.
    ctl.answers.Set("ctlGetControlValue", 1000.0f);
    ctl.answers.Set("ctlGetControlState", 1);
    g_ControlBindings.controls[0].inputId = 10;
    g_ControlBindings.controls[3].inputId = 13;
    g_ControlBindings.controls[4].inputId = 14;
    // The -9 is a value no control reports, so it shows which entries were left untouched.
    float values[5] = {-9.0f, -9.0f, -9.0f, -9.0f, -9.0f};
    // The result is the number of state controls, not the number that had an id.
    EXPECT_EQ(list.ReadValues(values), 3);
    EXPECT_FLOAT_EQ(values[0], 1.0f);   // a ranged control reporting 1000
    EXPECT_FLOAT_EQ(values[1], -9.0f);  // no id: left as it was
    EXPECT_FLOAT_EQ(values[4], -9.0f);  // after the first event: not a state control
    EXPECT_FLOAT_EQ(list.GetValue(1), 0.0f);
    // GetValue also reaches controls behind the first event, which ReadValues skips; a pressed
    // button reads as 1.
    EXPECT_FLOAT_EQ(list.GetValue(4), 1.0f);
    EXPECT_FLOAT_EQ(list.GetValue(99), 0.0f);
    EXPECT_EQ(list.FindByControlId(14), 4);
    // The search by id covers only the bindings from the first event on, and its result is an
    // index into the whole list.
    EXPECT_EQ(list.FindByControlId(10), -1);  // a state control is no event
    EXPECT_EQ(list.GetControlId(3), 13);
    EXPECT_EQ(list.GetControlId(-1), -1);
    EXPECT_EQ(list.FindByName(""), -1);
    // The fake is a local object, so the library must not keep its address.
    g_AircraftLibrary.ctl = nullptr;
    FreeInputObjectData();
}

TEST_F(DataReaderTest, CockpitFilesKeepEightSetsAndStopAtGaps) {
    // Nine sets, one more than an instrument keeps, with positions 10 to 90 and values 1 to 9.
    std::string sets;
    for (int i = 1; i <= 9; ++i) sets += "Set[0" + std::to_string(i) + "].Position=" + std::to_string(10 * i) +
                                         "\nSet[0" + std::to_string(i) + "].Value=" + std::to_string(i) + "\n";
    IniFileClass* ini = Read("[CockpitData]\nHUDMode=AA, AG\nRippleQuantity=1,2,3\n"
                             "[CockpitSeat001]\nInstrument[001]=Dial\nInstrument[002]=Lever\nInstrument[004]=Lost\n"
                             "Gunsight=Missing\n"
                             "[CockpitSeat002]\nInstrument[001]=Short\n[CockpitSeat004]\n"
                             "[Dial]\nType=ACCELEROMETER\nMovementType=ROTATION_Z\nNodeName=Needle\n" + sets +
                             "[Lever]\nType=THROTTLE_CONTROL\nMovementType=ANIMATION\nAnimationID=3\nNodeName=Ignored\n"
                             "[Short]\nType=NOT_AN_INSTRUMENT\nMovementType=POSITION_X\n"
                             "Set[01].Position=1\nSet[02].Position=2\nSet[03].Position=3\nSet[04].Position=4\n"
                             "Set[05].Position=5\nSet[06].Position=6\nSet[07].Position=7\n");
    AircraftCockpitData record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    ASSERT_TRUE(ReadCockpitData(ini, &record));
    // AA and AG each set a bit, 2 and 4, which makes 6.
    EXPECT_EQ(record.hudModes, 6);
    EXPECT_EQ(record.rippleQuantityCount, 3);
    // Seat 003 is missing, so seat 004 is not read.
    ASSERT_EQ(record.seats.count, 2);
    const CockpitSeat* seat = record.GetSeat(0);
    // The same rule holds within a seat: instrument 003 is missing, so Lost is dropped.
    ASSERT_EQ(seat->instruments.count, 2);
    const CockpitInstrument& dial = seat->instruments[0];
    EXPECT_EQ(dial.setCount, 8);
    // Positions of a rotating instrument are degrees in the file and radians here: the eighth, 80,
    // becomes about 1.396. The ninth set is dropped.
    EXPECT_NEAR(dial.setPositions[7], 80.0f * 0.017453292f, 1e-6f);
    EXPECT_FLOAT_EQ(dial.setValues[7], 8.0f);
    const CockpitInstrument& lever = seat->instruments[1];
    EXPECT_EQ(lever.movementType, MOVEMENT_ANIMATION);
    // Animation ids count from 1 in the file and from 0 in the record, so 3 is kept as 2, in the
    // place where other movements keep a node.
    EXPECT_EQ(lever.nodes[0], 2);
    EXPECT_STREQ(lever.nodeName, "");
    const CockpitInstrument& shortDial = record.GetSeat(1)->instruments[0];
    EXPECT_EQ(shortDial.setCount, 7);
    // A sliding movement is a distance, so its positions are not converted.
    EXPECT_FLOAT_EQ(shortDial.setPositions[6], 7.0f);
    // An unknown type is marked with -1, but the instrument keeps its place in the list.
    EXPECT_EQ(shortDial.type, -1);
    // The seat names a sight whose section does not exist. The record is still there, marked as
    // not present.
    EXPECT_EQ(record.GetGunsight(0)->present, 0);
    EXPECT_EQ(record.GetSeat(2), nullptr);
    FreeCockpitData(&record);
}

}  // namespace
