// The demo aircraft that the project ships, read by the aircraft library as a mission would.
#include <cmath>
#include <filesystem>

#include "core/ini_file.h"
#include "objects/aircraft/aero_coefficients.h"
#include "objects/aircraft/cockpit_data.h"
#include "objects/aircraft/control_bindings.h"
#include "objects/aircraft/detect_system_data.h"
#include "objects/aircraft/system_records.h"
#include "tests/aircraft/aircraft_fixture.h"

namespace fs = std::filesystem;

namespace {

class DemoAircraftTest : public AircraftLibraryTest {
protected:
    void SetUp() override {
        AircraftLibraryTest::SetUp();
        CopyDemoAircraft();
        LoadLibrary();
    }

    // The systems of the type, in component order.
    static std::vector<const SystemData*> Systems(const AircraftTypeEntry* entry, int type) {
        std::vector<const SystemData*> found;
        for (int c = 0; c < entry->airframe.componentCount; ++c) {
            const PointerArrayClass& systems = entry->airframe.components[c].systemEntries;
            for (int s = 0; s < systems.count; ++s) {
                auto* system = static_cast<const SystemData*>(systems.Get(s));
                if (system->systemType == type) found.push_back(system);
            }
        }
        return found;
    }
};

// The two fighters the player flies come first (by name) and have cockpits of their own; the
// third fighter and the two light transports share the default cockpit.
TEST_F(DemoAircraftTest, TheDemoTypesLoad) {
    struct {
        const char* name;
        int cockpit;
        int role;
    } const types[] = {{"Larkspur", 1, 0}, {"Stormwing", 1, 0}, {"Tarnwing", 0, 0}, {"Wainhaul", 0, 3},
                       {"Yokebarrow", 0, 3}};
    ASSERT_EQ(list->GetTypeCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(types[i].name);
        EXPECT_STREQ(list->GetTypeName(i), types[i].name);
        EXPECT_EQ(list->HasCockpit(i), types[i].cockpit);
        EXPECT_EQ(Entry(i)->missionData.role, types[i].role);
        EXPECT_EQ(Entry(i)->airframe.typeFlags & AIRCRAFT_TYPE_LANDING_GEAR, AIRCRAFT_TYPE_LANDING_GEAR);
    }
    EXPECT_STREQ(Entry("Stormwing")->avionicsLibrary, "Avionics");
    // The new jet outrates the propeller fighter it replaces.
    EXPECT_GT(Entry("Tarnwing")->missionData.rating, Entry("Larkspur")->missionData.rating);
}

TEST_F(DemoAircraftTest, TheJetsComponentMassesAddUpToItsEmptyMass) {
    const AircraftTypeEntry* jet = Entry("Stormwing");
    ASSERT_NE(jet, nullptr);
    const AircraftAirframeData& airframe = jet->airframe;
    double others = 0.0, all = 0.0;
    for (int i = 0; i < airframe.componentCount; ++i) {
        all += airframe.components[i].mass;
        if (i > 0) others += airframe.components[i].mass;
    }
    // The root has no MassFraction: it takes what the others leave of the empty mass.
    EXPECT_EQ(airframe.components[0].parentIndex, -1);
    EXPECT_NEAR(airframe.components[0].mass, airframe.emptyMass - others, 1e-3);
    EXPECT_NEAR(all, airframe.emptyMass, 1e-2);
    EXPECT_FLOAT_EQ(airframe.components[1].mass, 0.11f * 12000.0f);
    EXPECT_NEAR(airframe.fullFuelMassRatio, (12000.0 + 5000.0) / 12000.0, 1e-6);
}

TEST_F(DemoAircraftTest, TheJetsWingsReachTheirMaximumLiftBetweenStallAndMaximumAngle) {
    const AircraftTypeEntry* jet = Entry("Stormwing");
    int wings = 0;
    for (int i = 0; i < jet->airframe.componentCount; ++i) {
        const AeroCoefficients* aero = jet->airframe.components[i].aero;
        if (!aero || !aero->checkStall) continue;
        float atStall = aero->cl0 + aero->cla * aero->alphaStall;
        float atMax = aero->cl0 + aero->cla * aero->alphaMax;
        EXPECT_GT(aero->clMax, atStall) << i;
        EXPECT_LT(aero->clMax, atMax) << i;
        EXPECT_LT(aero->alphaRecover, aero->alphaStall);
        wings += aero->clMax > 0.0f;
    }
    EXPECT_EQ(wings, 4);  // both wings and both stabilators
}

// The rating, worked by hand from the Stormwing's data: a heavy wing loading (term 0), 1100 km
// radius, Mach 2, an interception radar of 90 and 60 km, 8 g, two 73 kN afterburning engines,
// a 510-round cannon and five stations (two infrared rails, two radar and anti-radar pylons).
TEST_F(DemoAircraftTest, TheJetsRatingIsTheHandComputedOne) {
    double wingLoading = std::fmin(std::fmax((200.0 - (12000.0 / 28.0 - 150.0)) * 0.005, 0.0), 1.0);
    double radius = 1100 * 0.001;
    double speed = 0.4 * std::fmax(2.0, 400.0 * 0.0029386699);
    double radar = 0.1 + 0.000002 * (60000.0 + 90000.0);
    double manoeuvre = 8.0 / 9.0;
    double thrust = 2.0 * 73000.0 / (12000.0 * 9.81);
    double guns = std::fmin((1.0 + 0.01 * 510) * 0.125, 1.0);
    double load = (1400.0 + 2 * 1800.0 + 2 * 120.0) * 0.00013778903;
    double infrared = 1.0, radarMissiles = 1.0, antiRadiation = 1.0;
    double rating = antiRadiation + 2 * radarMissiles + 2 * infrared + 5 * (0.1 * 5) + 10 * load + 5 * guns + 10 * radar +
                    5 * radius + 10 * manoeuvre + 15 * speed + 15 * wingLoading + 20 * thrust;
    const AircraftTypeEntry* jet = Entry("Stormwing");
    EXPECT_EQ(jet->missionData.rating, static_cast<int>(rating));
    EXPECT_EQ(jet->missionData.rating, 73);  // 84 on the 105 kN engines it had
    EXPECT_EQ(jet->detectSystem->flags & DETECT_AIR_INTERCEPT_RADAR, DETECT_AIR_INTERCEPT_RADAR);
    EXPECT_FLOAT_EQ(jet->detectSystem->searchRange, 90000.0f);
}

TEST_F(DemoAircraftTest, TheJetsSystemsAndSummaries) {
    const AircraftTypeEntry* jet = Entry("Stormwing");
    const AircraftAirframeData& airframe = jet->airframe;
    EXPECT_EQ(Systems(jet, SYSTEM_JET_ENGINE).size(), 2u);
    EXPECT_EQ(Systems(jet, SYSTEM_WEAPON_STATION).size(), 5u);
    EXPECT_EQ(airframe.gearCount, 3);
    EXPECT_EQ(airframe.highestFuelTank, 1);
    EXPECT_EQ(airframe.maxHighLiftSettings, 2);
    EXPECT_FLOAT_EQ(airframe.highLiftSpeed1, 150.0f);
    uint32_t expected = AIRCRAFT_TYPE_BUILT_IN_GUN | AIRCRAFT_TYPE_AFTERBURNER | AIRCRAFT_TYPE_AIRBRAKE |
                        AIRCRAFT_TYPE_LANDING_GEAR | AIRCRAFT_TYPE_RETRACTABLE_GEAR | AIRCRAFT_TYPE_HIGH_LIFT |
                        AIRCRAFT_TYPE_ARRESTER_HOOK | AIRCRAFT_TYPE_RETRACTABLE_HOOK | AIRCRAFT_TYPE_LIGHTS |
                        AIRCRAFT_TYPE_FLASHING_LIGHTS | AIRCRAFT_TYPE_WHEEL_BRAKES;
    EXPECT_EQ(airframe.typeFlags, expected);
    auto* engine = static_cast<const JetEngineData*>(Systems(jet, SYSTEM_JET_ENGINE)[0]);
    EXPECT_FLOAT_EQ(engine->rowThrottle[ROW_FULL_AB], 1.0f);
    EXPECT_FLOAT_EQ(engine->rowThrottle[ROW_MIL], 0.62f);
    EXPECT_FLOAT_EQ(engine->thrustPosition[1], -17.0f + 7.2f);
    auto* gun = static_cast<const FixedGunData*>(Systems(jet, SYSTEM_FIXED_GUN)[0]);
    EXPECT_EQ(gun->input, 12);  // FIRE_PRIMARY_GUN in the control list
}

TEST_F(DemoAircraftTest, ThePropellerFighterRestsNoseUpOnItsTailWheel) {
    AircraftTypeEntry* prop = Entry("Larkspur");
    ASSERT_NE(prop, nullptr);
    list->MarkTypeUsed(list->FindType("Larkspur"));
    list->LoadUsedTypes();
    // Main wheels 0.4 m ahead of the centre of gravity touch 2.01 m below it, the tail wheel
    // 5.9 m behind it touches 0.87 m below it.
    double slope = (-0.87 + 2.01) / (-5.9 - 0.4);
    EXPECT_NEAR(prop->airframe.restPitch, -std::atan(slope), 2e-3);
    EXPECT_GT(prop->airframe.restHeight, 1.7f);
    EXPECT_LT(prop->airframe.restHeight, 2.1f);
    EXPECT_EQ(Systems(prop, SYSTEM_PROP_ENGINE).size(), 1u);
    EXPECT_EQ(prop->airframe.typeFlags & AIRCRAFT_TYPE_AFTERBURNER, 0u);
}

TEST_F(DemoAircraftTest, TheJetsCockpitHasItsSeatInstrumentsAndSight) {
    const AircraftCockpitData* cockpit = Entry("Stormwing")->cockpit;
    ASSERT_EQ(cockpit->seats.count, 1);
    const CockpitSeat& seat = cockpit->seats[0];
    EXPECT_EQ(seat.instruments.count, 21);
    EXPECT_EQ(seat.instruments[0].type, 0);  // AIRSPEED_INDICATOR
    EXPECT_EQ(cockpit->hudModes, HUD_MODE_CAGED | HUD_MODE_AIR_TO_AIR | HUD_MODE_AIR_TO_GROUND);
    EXPECT_EQ(cockpit->rippleQuantityCount, 4);
    const CockpitGunsight& sight = cockpit->gunsights[0];
    EXPECT_EQ(sight.present, 1);
    EXPECT_EQ(sight.computedPresent, 1);
    for (int i = 0; i < seat.instruments.count; ++i) EXPECT_NE(seat.instruments[i].type, -1) << i;
}

// The configuration's control list, read in-process: the state controls come first, the guns'
// triggers at 12 and 13, where a command and another machine's firing message set them.
TEST_F(DemoAircraftTest, TheControlListBeginsWithTheStateControls) {
    IniFileClass configuration("Wingframe.ini", 0, 0, 61440);
    ReadInputObjectData(&configuration);
    const ControlBindingList& controls = g_ControlBindings;
    EXPECT_EQ(controls.Count(), 71);
    EXPECT_EQ(controls.stateControlCount, 14);
    for (int i = 0; i < controls.Count(); ++i)
        EXPECT_EQ(controls.Get(i)->type == CONTROL_SINGLE_EVENT, i >= 14) << controls.Get(i)->name;
    struct Named {
        const char* name;
        int index;
    } named[] = {{"pitch_control", 0}, {"THROTTLE_CONTROL", 3}, {"FIRE_PRIMARY_GUN", 12}, {"FIRE_SECONDARY_GUN", 13},
                 {"FLAPS_UP", 14},         {"TOGGLE_GEAR", 22},       {"TOGGLE_AUTOPILOT", 68},   {"EJECT", 69}};
    for (const Named& n : named) EXPECT_EQ(controls.FindByName(n.name), n.index) << n.name;
    FreeInputObjectData();
    EXPECT_EQ(g_ControlBindings.Count(), 0);
}

// Reading the committed data changes nothing on disk: the main files and skins are already in the
// form the library writes.
TEST_F(AircraftLibraryTest, ReadingTheCommittedDataWritesNothing) {
    std::string data = std::string(ENGINE_SOURCE_DIR) + "/data";
    fs::copy(data, folder->Path(), fs::copy_options::recursive);
    auto before = ReadTree(folder->Path());
    LoadLibrary();
    ASSERT_EQ(list->GetTypeCount(), 5);
    list->LoadTypeData(-1, nullptr);
    ASSERT_EQ(list->GetTypeCount(), 5);
    auto after = ReadTree(folder->Path());
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [path, bytes] : before) {
        ASSERT_TRUE(after.count(path)) << path;
        EXPECT_EQ(after[path], bytes) << path;
    }
}

}  // namespace
