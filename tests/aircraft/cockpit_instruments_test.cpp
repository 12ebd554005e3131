// The cockpit's instruments: what each type reads from the aircraft, how each movement moves its
// node in the seat's model, the altimeters' counters, and the displays bound when the cockpit
// models load (scopes, HUD glass, mirror, moving map).
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "host/host.h"

#include "interfaces/ter.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/cockpit_data.h"
#include "objects/aircraft/cockpit_instruments.h"
#include "objects/aircraft/cockpit_models.h"
#include "objects/aircraft/flight_state.h"
#include "objects/framework/object_library.h"
#include "tests/support/fake_avn.h"
#include "tests/support/fake_gfx.h"
#include "tests/support/fake_ter.h"

namespace {

constexpr float INSTRUMENTS_PI = 3.14159265f;

int TypeIndex(const char* name) {
    // A linear search; a name missing from the table gives -1, which Instrument stores unchecked
    // as the type.
    for (int i = 0; i < INSTRUMENT_TYPES; ++i)
        if (std::strcmp(INSTRUMENT_TYPE_NAMES[i], name) == 0) return i;
    return -1;
}

// Starts from zeros, so the instrument has an empty table until SetTable fills it. The unit factor
// of 1 leaves readings unscaled, and the nodes are set to -1 because 0 would be a real node
// number.
CockpitInstrument Instrument(const char* type, int item = -1, int movement = MOVEMENT_ROTATION_Y) {
    CockpitInstrument instrument{};
    instrument.type = TypeIndex(type);
    instrument.itemNumber = item;
    instrument.movementType = movement;
    instrument.unitFactor = 1.0f;
    for (int& node : instrument.nodes) node = -1;
    return instrument;
}

// Replaces the whole table, storing the pairs in the order given. Nothing checks the count against
// the size of the arrays, so keep the lists short; the callers here give their values in ascending
// order.
void SetTable(CockpitInstrument* instrument, std::initializer_list<std::pair<float, float>> valuePositions) {
    instrument->setCount = 0;
    for (auto [value, position] : valuePositions) {
        instrument->setValues[instrument->setCount] = value;
        instrument->setPositions[instrument->setCount++] = position;
    }
}

// One set of readings from which the cases below start. Several expected values are worked out
// from these numbers, so a change here changes what those cases must show.
InstrumentReadings Cruise() {
    InstrumentReadings r{};
    r.indicatedAirspeed = 150.0f;
    r.trueAirspeed = 180.0f;
    r.mach = 0.55f;
    r.altitude = 3000.0f;
    r.heightAboveGround = 2800.0f;
    r.loadFactor = 1.5f;
    r.angleOfAttack = 0.1f;
    // With the 40 below this makes a 3-4-5 triangle: the ground speed must be 50, and the sink of
    // 5 must not enter into it.
    r.velocity[0] = 30.0f;
    r.velocity[1] = 40.0f;
    r.velocity[2] = -5.0f;
    r.pitch = 0.2f;
    r.roll = -0.5f;
    r.heading = 1.0f;
    // Bearing less course is 0.5 - 6.0 = -5.5, which lies beyond half a turn; the deviation shown
    // must be wrapped to about 0.783.
    r.waypointBearing = 0.5f;
    r.course = 6.0f;
    // At 14:30:30 the hour hand must show 14.5 - 12 = 2.5, leaving the seconds out, while the
    // minute hand counts them: 30 + 30/60 = 30.5.
    r.hour = 14;
    r.minute = 30;
    r.second = 30;
    r.flightFlags = FLIGHT_GEAR_DOWN | FLIGHT_HIGH_LIFT_2;
    r.secondFlags = SECOND_TRANSMITTING;
    r.weaponType = 1;
    // Binary 101: groups 0 and 2 are on and group 1 is off. Item 0 shows the whole mask, 5, while
    // items 1 and 2 show their own bit as 0 or 1.
    r.gunGroupMask = 0x5;
    r.avionics = true;
    r.radarMode = 3;
    // The station counts from 0 but the selector shows it from 1, hence the 5 expected for this 4.
    r.selectedStation = 4;
    return r;
}

}  // namespace

// Each row starts from Cruise, changes what it needs and names the value to be shown. Angles show
// the two wrappings: the bank runs from 0 to a full turn, so -0.5 becomes about 5.783, while the
// roll stays within half a turn either way, so 4.0 becomes about -2.283.
TEST(InstrumentTest, EachTypeShowsItsReadingOfTheAircraft) {
    struct Case {
        const char* type;
        int item;
        void (*adjust)(InstrumentReadings&);
        float shown;
        int useTable;
    } cases[] = {
        {"AIRSPEED_INDICATOR", -1, nullptr, 150.0f, 1},
        {"GROUND_SPEED_INDICATOR", -1, nullptr, 50.0f, 1},
        {"VERTICAL_VELOCITY_INDICATOR", -1, nullptr, -5.0f, 1},
        {"BANK_INDICATOR", -1, nullptr, 2.0f * INSTRUMENTS_PI - 0.5f, 1},
        {"ROLL_INDICATOR", -1, [](InstrumentReadings& r) { r.roll = 4.0f; }, 4.0f - 2.0f * INSTRUMENTS_PI, 1},
        {"COURSE_DEVIATION", -1, nullptr, 0.5f - 6.0f + 2.0f * INSTRUMENTS_PI, 1},
        {"CLOCK_HOUR", -1, nullptr, 2.5f, 1},
        // An altimeter with counters but no table has no scale: the altitude itself, no division.
        {"PRESSURE_ALTIMETER_1", -1, nullptr, 3000.0f, 1},
        {"PRESSURE_ALTIMETER_3", -1, nullptr, 300.0f, 1},
        {"CLOCK_MINUTE", -1, nullptr, 30.5f, 1},
        {"FLAPS_CONTROL_HANDLE", -1, nullptr, 2.0f, 1},
        {"LANDING_GEAR_INDICATOR", -1, [](InstrumentReadings& r) { r.flightFlags |= FLIGHT_GEAR_MOVING; }, 1.0f, 1},
        {"LANDING_GEAR_INDICATOR", 1, [](InstrumentReadings& r) { r.flightFlags |= FLIGHT_GEAR_MOVING; }, 0.0f, 1},
        {"LOW_ALT_WARNING_LIGHT", -1, [](InstrumentReadings& r) { r.heightAboveGround = 100.0f; }, 1.0f, 0},
        {"GUN_GROUP_INDICATOR", 0, nullptr, 5.0f, 1},
        {"GUN_GROUP_INDICATOR", 2, nullptr, 1.0f, 1},
        {"GUN_GROUP_INDICATOR", 1, nullptr, 0.0f, 1},
        {"GUN_GROUP_INDICATOR", 0, [](InstrumentReadings& r) { r.flightFlags |= FLIGHT_WEAPONS_SAFE; }, 0.0f, 1},
        {"RADAR_MODE_SELECTOR", -1, nullptr, 3.0f, 1},
        {"RADAR_MODE_SELECTOR", 8, nullptr, 1.0f, 1},
        {"RADAR_MODE_SELECTOR", 8, [](InstrumentReadings& r) { r.radarMode = 5; }, 0.0f, 1},
        {"RADAR_MODE_SELECTOR", 2, nullptr, 0.0f, 1},
        {"WEAPON_STATION_SELECTOR", -1, nullptr, 5.0f, 1},
        {"WEAPON_TYPE_SELECTOR", 1, nullptr, 1.0f, 1},
        {"MASTER_ARM_INDICATOR", -1, [](InstrumentReadings& r) { r.flightFlags |= FLIGHT_WEAPONS_SAFE; }, 0.0f, 1},
        {"ECM", -1, nullptr, 1.0f, 1},
        {"RADAR_IN_RANGE_INDICATOR", -1,
         [](InstrumentReadings& r) {
             r.weaponType = 3;
             r.targetLocked = true;
             // 8000 lies between the limits of 1000 and 20000 set below, so with the target locked
             // the light is on.
             r.targetRange = 8000.0f;
             r.weaponMinimumRange = 1000.0f;
             r.weaponMaximumRange = 20000.0f;
         },
         1.0f, 1},
        {"RADAR_IN_RANGE_INDICATOR", -1,
         [](InstrumentReadings& r) {
             r.weaponType = 3;
             r.targetLocked = true;
             // The range equals the minimum exactly and the light must stay dark: the lower limit
             // itself does not count as in range.
             r.targetRange = 1000.0f;
             r.weaponMinimumRange = 1000.0f;
             r.weaponMaximumRange = 20000.0f;
         },
         0.0f, 1},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so that one row's adjustment cannot reach the next.
        InstrumentReadings readings = Cruise();
        if (c.adjust) c.adjust(readings);
        CockpitInstrument instrument = Instrument(c.type, c.item);
        instrument.typeValues[0] = 150.0f;  // the warning light's threshold
        // No row expects -99 or a table flag of -1, so a call that reports success without writing
        // its results fails the checks below.
        float value = -99.0f;
        int useTable = -1;
        ASSERT_TRUE(ComputeInstrumentValue(instrument, readings, &value, &useTable)) << c.type << " " << c.item;
        EXPECT_NEAR(value, c.shown, 1e-5f) << c.type << " " << c.item;
        EXPECT_EQ(useTable, c.useTable) << c.type;
    }
    // Displays keep what loading gave them; a gauge of a missing engine is left alone.
    float value;
    int useTable;
    InstrumentReadings readings = Cruise();
    EXPECT_FALSE(ComputeInstrumentValue(Instrument("RADAR_SCOPE"), readings, &value, &useTable));
    EXPECT_FALSE(ComputeInstrumentValue(Instrument("TACHOMETER", 2), readings, &value, &useTable));
    // Unlike the tachometer, the oil gauge asked for the same item 2 does answer, with 0, so its
    // needle is driven to zero and not left where it was.
    EXPECT_TRUE(ComputeInstrumentValue(Instrument("OIL_PRESSURE_INDICATOR", 2), readings, &value, &useTable));
    EXPECT_EQ(value, 0.0f);
}

// When the first limit is below the second, the lamp lights between them, with the upper limit
// itself dark: 0.15 is lit in 0.1 to 0.2, but 0.2 is not. When the limits are reversed it lights
// outside them: for 0.2 and 0.1, both 0.25 and 0.05 are lit and 0.15 is dark. In either form it
// needs the gear down and the aircraft in the air.
TEST(InstrumentTest, AnAngleOfAttackIndexerLightsInsideItsBandOrOutsideAReversedOne) {
    struct Case {
        float low, high, aoa;
        uint32_t flags;
        float lit;
    } cases[] = {
        {0.1f, 0.2f, 0.15f, FLIGHT_GEAR_DOWN, 1.0f},
        {0.1f, 0.2f, 0.2f, FLIGHT_GEAR_DOWN, 0.0f},
        {0.2f, 0.1f, 0.25f, FLIGHT_GEAR_DOWN, 1.0f},
        {0.2f, 0.1f, 0.05f, FLIGHT_GEAR_DOWN, 1.0f},
        {0.2f, 0.1f, 0.15f, FLIGHT_GEAR_DOWN, 0.0f},
        {0.1f, 0.2f, 0.15f, 0, 0.0f},                                   // gear up
        {0.1f, 0.2f, 0.15f, FLIGHT_GEAR_DOWN | FLIGHT_ON_GROUND, 0.0f},  // on the ground
    };
    for (const Case& c : cases) {
        InstrumentReadings readings{};
        readings.angleOfAttack = c.aoa;
        readings.flightFlags = c.flags;
        // The readings carry the ground state twice, as a flag and as this field; deriving one
        // from the other keeps them in agreement.
        readings.airborne = !(c.flags & FLIGHT_ON_GROUND);
        CockpitInstrument indexer = Instrument("ANGLE_OF_ATTACK_INDEXER", -1, MOVEMENT_LIGHT);
        indexer.typeValues[0] = c.low;
        indexer.typeValues[1] = c.high;
        float value;
        int useTable;
        ASSERT_TRUE(ComputeInstrumentValue(indexer, readings, &value, &useTable));
        EXPECT_EQ(value, c.lit) << c.low << " " << c.high << " " << c.aoa;
        // The value is already the lamp's state, so it must not be looked up in a table.
        EXPECT_EQ(useTable, 0);
    }
}

TEST(InstrumentTest, EachMovementMovesItsNodeByTheTablePosition) {
    FakeModel model;
    CockpitInstrument needle = Instrument("AIRSPEED_INDICATOR", -1, MOVEMENT_ROTATION_Y);
    needle.nodes[0] = 7;
    // 150 lies halfway between the entries at 100 and 200, so the position is 1 + 0.5 x (3 - 1) =
    // 2.
    SetTable(&needle, {{0.0f, 0.0f}, {100.0f, 1.0f}, {200.0f, 3.0f}});
    ApplyInstrumentValue(&model, &needle, 150.0f, 1);
    // The needle's node gets both a set orientation and a turn. Only the last call of each kind is
    // looked at, so their order is not checked here.
    EXPECT_EQ(model.log.Last("SetNodeOrientation").Int(0), 7);
    EXPECT_EQ(model.log.Last("RotateNodeY").Int(0), 7);
    EXPECT_FLOAT_EQ(model.log.Last("RotateNodeY").Float(1), 2.0f);

    struct Case {
        int movement;
        float value;
        const char* call;
        std::vector<double> expected;  // the call's array argument, or its second value
    } cases[] = {
        {MOVEMENT_POSITION_Z, 0.25f, "OffsetNodePosition", {0.0, 0.0, 0.25}},
        {MOVEMENT_TEXTURE_V, 0.75f, "OffsetNodeTexCoords", {0.0, 0.75}},
        {MOVEMENT_ANIMATION, 1.5f, "SetAnimationTime", {1.0}},
        {MOVEMENT_ANIMATION, -0.5f, "SetAnimationTime", {0.0}},
        {MOVEMENT_LIGHT, 0.0f, "ShowNode", {0.0}},
        {MOVEMENT_LIGHT, 2.0f, "ShowNode", {1.0}},
        {MOVEMENT_STICK_ORIENTATION, 0.0f, "SetNodeOrientation", {1, 0, 0, 0, 1, 0, 0, 0, 1}},
    };
    // These instruments have no table, so although the table flag is 1 the value itself serves as
    // the position. The animation rows show it held between 0 and 1: 1.5 becomes 1 and -0.5
    // becomes 0. A stick with no deflection in the readings gets the identity matrix.
    for (const Case& c : cases) {
        FakeModel moved;
        CockpitInstrument instrument = Instrument("CONTROL_STICK", -1, c.movement);
        instrument.nodes[0] = 3;
        ApplyInstrumentValue(&moved, &instrument, c.value, 1);
        ASSERT_EQ(moved.log.Count(c.call), 1) << c.call << " " << c.movement;
        RecordedCall call = moved.log.Last(c.call);
        EXPECT_EQ(call.Int(0), 3);
        std::vector<double> got = call.Values(1);
        // A call whose second argument is a single number yields no array, so that number is taken
        // as a list of one and compared in the same way.
        if (got.empty()) got = {call.Real(1)};
        ASSERT_EQ(got.size(), c.expected.size()) << c.call;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-6) << c.call << " " << i;
    }
    // A light with a table is lit where the table gives a position other than 0.
    FakeModel lamp;
    CockpitInstrument light = Instrument("LANDING_GEAR_INDICATOR", -1, MOVEMENT_LIGHT);
    light.nodes[0] = 2;
    SetTable(&light, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    ApplyInstrumentValue(&lamp, &light, 0.0f, 1);
    EXPECT_EQ(lamp.log.Last("ShowNode").Int(1), 0);
    ApplyInstrumentValue(&lamp, &light, 1.0f, 1);
    EXPECT_EQ(lamp.log.Last("ShowNode").Int(1), 1);
    // Without a node nothing moves.
    FakeModel still;
    // The needle keeps its table and its value of 150, so the missing node is the one reason left
    // for the model to receive no call at all.
    needle.nodes[0] = -1;
    ApplyInstrumentValue(&still, &needle, 150.0f, 1);
    EXPECT_TRUE(still.log.Calls().empty());
}

// One seat carries a ball, an altimeter with counters and an instrument without movement. They are
// updated together, and each is then recognised in the log by its node numbers: 1, then 2 to 5,
// then 6.
TEST(InstrumentTest, AnAttitudeBallTurnsAgainstTheAircraftAndTheAltimetersDriveTheirCounters) {
    Host host(TestHostSettings());  // the shell's memory
    CockpitSeat seat{};
    ASSERT_TRUE(seat.instruments.Allocate(3));
    CockpitInstrument* ball = seat.instruments.Get(0);
    *ball = Instrument("ATTITUDE_DIRECTOR_INDICATOR", -1, MOVEMENT_ATTITUDE);
    ball->nodes[0] = 1;
    // Three wheels of 1000, 10000 and 100000 feet over a needle that shows the hundreds.
    CockpitInstrument* drums = seat.instruments.Get(1);
    *drums = Instrument("PRESSURE_ALTIMETER_3", -1, MOVEMENT_ROTATION_Y);
    // The first node is the needle; the next three are the wheels, from the thousands up to the
    // hundred thousands.
    drums->nodes[0] = 2;
    drums->nodes[1] = 3;
    drums->nodes[2] = 4;
    drums->nodes[3] = 5;
    // The table maps each value to itself, so the needle's turn can be read directly as the scaled
    // altitude. Its last value, 1000, also gives the scale at which the altitude starts over.
    SetTable(drums, {{0.0f, 0.0f}, {1000.0f, 1000.0f}});
    CockpitInstrument* none = seat.instruments.Get(2);
    *none = Instrument("AIRSPEED_INDICATOR", -1, MOVEMENT_NONE);
    // It has a valid node, so silence on node 6 must come from the movement type and not from a
    // missing node.
    none->nodes[0] = 6;

    InstrumentReadings readings{};
    readings.pitch = 0.3f;
    // Without roll the expected matrix is a plain turn about x. The heading of 1.0 is there to be
    // ignored: if it entered, the first element would not stay 1.
    readings.roll = 0.0f;
    readings.heading = 1.0f;
    readings.altitude = 12345.0f;
    FakeModel model;
    UpdateSeatInstruments(&model, &seat, readings);
    // Pitch only: the ball turns about x by the pitch, whatever the heading.
    std::vector<double> m;
    std::vector<int64_t> counterNodes;
    std::vector<float> counterAngles;
    for (const RecordedCall& call : model.log.Calls()) {
        // The altimeter's needle may have its orientation set too, so the matrix is taken from the
        // ball's node alone.
        if (call.name == "SetNodeOrientation" && call.Int(0) == 1) m = call.Values(1);
        if (call.name == "RotateNodeX") {
            counterNodes.push_back(call.Int(0));
            counterAngles.push_back(call.Float(1));
        }
    }
    ASSERT_EQ(m.size(), 9u);
    EXPECT_NEAR(m[0], 1.0, 1e-6);
    EXPECT_NEAR(m[4], std::cos(0.3), 1e-6);
    // Only the size of the sine is compared, so this check does not settle which way the ball
    // turns.
    EXPECT_NEAR(std::fabs(m[5]), std::sin(0.3), 1e-6);
    // 12345 ft: 2.3 turns of the thousands wheel show 0.2, the ten-thousands 0.1, the last 0.
    ASSERT_EQ(counterNodes, (std::vector<int64_t>{3, 4, 5}));
    // The wheels step by whole digits: 12345 holds 12 full thousands, whose last digit 2 gives 0.2
    // of a turn, and the remaining 345 does not move the wheel. The factor is a full turn in
    // radians, negative for the wheels' direction, so the angle is about -1.257.
    EXPECT_NEAR(counterAngles[0], 0.2f * -6.2831855f, 1e-5f);
    EXPECT_NEAR(counterAngles[1], 0.1f * -6.2831855f, 1e-5f);
    EXPECT_NEAR(counterAngles[2], 0.0f, 1e-6f);
    // The needle itself: (12345 mod 1000) x 0.1.
    EXPECT_NEAR(model.log.Last("RotateNodeY").Float(1), 34.5f, 1e-4f);
    // NONE moves nothing.
    for (const RecordedCall& call : model.log.Calls()) EXPECT_NE(call.Int(0), 6) << call.Describe();
}

// Loading finds the picture sources through the library globals and rebinds the materials of the
// cockpit model in place. The test therefore keeps the material records itself, loads once, and
// reads the changes straight from them before trying the moving map on a second model.
TEST(InstrumentTest, LoadingBindsTheScopesGlassMirrorAndMovingMap) {
    Host host(TestHostSettings());  // the shell's memory
    FakeRenderSystem gfx;
    FakeAvionics avn;
    FakeTerrain ter;
    // Two different numbers, so that a scope bound to the wrong picture shows up.
    avn.radarTexture = 40;
    avn.rwrTexture = 41;
    char folder[] = "Terrain\\Kestrel";
    char format[] = "Map%d.tga";
    TerrainDesc terrain{};
    terrain.folder = folder;
    terrain.mapFilenameFormat = format;
    terrain.mapWidth = 40000.0f;
    terrain.mapHeight = 20000.0f;
    ter.selected = &terrain;
    g_ObjectLibrary.gfx = &gfx;
    g_ObjectLibrary.ter = &ter;
    g_AircraftLibrary.avn = &avn;
    g_AircraftLibrary.options.cockpitMirrors = 1;
    g_AircraftLibrary.options.cockpitReflection = 0;

    // These two lists run in parallel, and the same index is also the node number, the material
    // and the instrument: 5 is the map throughout. A new entry must go into both lists and into
    // COUNT.
    const char* names[] = {"Scope", "Rwr", "Glass", "LeftMirror", "RightMirror", "Map", "Reflection"};
    const char* types[] = {"RADAR_SCOPE", "RWR", "HUD", "MIRROR", "MIRROR", "MOVING_MAP", "REFLECTION"};
    constexpr int COUNT = 7;
    MaterialRecord materials[COUNT] = {};
    for (int i = 0; i < COUNT; ++i) {
        gfx.nodeIndices[names[i]] = i;
        // Every material starts with the light and the 0x3c bits set, so that where they are later
        // found clear, loading has cleared them.
        materials[i].flags = MATERIAL_LIGHT_ENABLED | 0x3c;
        materials[i].blendOp = BLEND_ONE;
        materials[i].stages[0].textureId = -1;
    }
    // The one material that starts with a texture; the release of 9 checked below proves that the
    // replaced picture is given back.
    materials[0].stages[0].textureId = 9;  // the model's own scope picture
    AircraftCockpitData cockpit{};
    ASSERT_TRUE(cockpit.seats.Allocate(1));
    ASSERT_TRUE(cockpit.gunsights.Allocate(1));
    for (int& texture : cockpit.gunsights.Get(0)->textures) texture = -1;
    CockpitSeat* seat = cockpit.GetSeat(0);
    std::strcpy(seat->modelName, "TestPit");
    ASSERT_TRUE(seat->instruments.Allocate(COUNT));
    for (int i = 0; i < COUNT; ++i) {
        CockpitInstrument* instrument = seat->instruments.Get(i);
        *instrument = Instrument(types[i], -1, MOVEMENT_NONE);
        // The name is the link between instrument and node: the fake answers it with the index
        // stored above.
        std::strcpy(instrument->nodeName, names[i]);
    }
    // The number the next loaded model will get is read before loading, so that the material
    // answers can be queued on that model before the loader asks for them.
    int modelType = gfx.nextModelType;
    FakeModel* master = gfx.ModelType(modelType);
    // The answers wait in instrument order, so the loader must ask for the materials in that order
    // for each instrument to receive its own.
    for (int i = 0; i < COUNT; ++i) master->answers.Queue("GetNodeMaterial", {&materials[i]});
    LoadCockpitModels(&cockpit, nullptr);

    EXPECT_EQ(materials[0].stages[0].textureId, 40);
    EXPECT_FALSE(materials[0].flags & MATERIAL_LIGHT_ENABLED);
    EXPECT_EQ(gfx.log.Last("gfxReleaseTexture").Int(0), 9);
    EXPECT_EQ(materials[1].stages[0].textureId, 41);
    // The screens' pictures change every frame: their materials are never compiled, as the mirror's.
    EXPECT_TRUE(materials[0].flags & 0x80000000u);
    EXPECT_TRUE(materials[1].flags & 0x80000000u);
    EXPECT_FALSE(materials[2].flags & 0x80000000u);
    // The glass began with BLEND_ONE like the others, so the additive blending comes from loading.
    EXPECT_EQ(materials[2].blendOp, BLEND_ADD);
    // One render target serves both mirrors.
    EXPECT_EQ(gfx.log.Count("gfxCreateRenderTargetTexture"), 1);
    EXPECT_EQ(materials[3].stages[0].textureId, materials[4].stages[0].textureId);
    EXPECT_EQ(materials[3].stages[0].textureId, g_CockpitMirror.texture);
    EXPECT_TRUE(materials[4].flags & 0x80000000u);
    EXPECT_EQ(g_CockpitMirror.inUse, 1);
    // The map: the terrain's first map picture, flat over the glass, sliding with the position.
    EXPECT_EQ(gfx.log.Last("gfxLoadTexture").Text(0), "Terrain\\Kestrel\\Map1.tga");
    EXPECT_EQ(materials[5].flags & 0x3c, 0u);
    CockpitInstrument* map = seat->instruments.Get(5);
    // The instrument was set up with MOVEMENT_NONE; loading itself gives the map its movement.
    EXPECT_EQ(map->movementType, MOVEMENT_MOVING_MAP);
    EXPECT_EQ(master->log.Last("ShowNode").Int(1), 0);  // reflections off
    EXPECT_EQ(cockpit.modelsLoaded, 1);

    // Loading worked on the master model; the update is applied to another one, using the node
    // numbers that loading stored in the seat.
    FakeModel instance;
    InstrumentReadings readings{};
    // A quarter of the map's width of 40000, and the 5000 below is a quarter of its height of
    // 20000. The picture slides by that share, negative across and positive along.
    readings.position[0] = 10000.0f;
    readings.position[1] = 5000.0f;
    UpdateSeatInstruments(&instance, seat, readings);
    std::vector<double> uv = instance.log.Last("OffsetNodeTexCoords").Values(1);
    ASSERT_EQ(uv.size(), 2u);
    EXPECT_NEAR(uv[0], -0.25, 1e-6);
    EXPECT_NEAR(uv[1], 0.25, 1e-6);

    // Unloading comes before the data is freed and while the globals still point to the fakes.
    UnloadCockpitModels(&cockpit);
    FreeCockpitData(&cockpit);
    // The globals outlive this test but the fakes are local to it, so they are cleared before the
    // fakes go; the mirror option is put back for the tests that follow.
    g_ObjectLibrary.gfx = nullptr;
    g_ObjectLibrary.ter = nullptr;
    g_AircraftLibrary.avn = nullptr;
    g_AircraftLibrary.options.cockpitMirrors = 0;
}
