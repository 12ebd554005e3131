// Where a flight's pilots land: the landing site its formation names to them (the flight command
// the AI pilot's approach, final and roll-out ask). A carrier-based flight names the ship of its
// carrier group, so its pilots follow the moving deck; any other flight names none and lands on
// the airfield of its landing waypoints; a pilot on the final approach to a moving deck lands on
// it and his hook catches a wire, and his jet, stopped there, stands on its wheels. Real Wingframe
// aircraft, the real Landfix and Seahull carriers of the demo data and the host's formations,
// started from a mission file by the test mode's mission control.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "interfaces/game_object.h"
#include "interfaces/mission_records.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "interfaces/surface_objects.h"
#include "tests/support/fake_flight_host.h"

namespace {

constexpr int LANDING_SITE_COMMAND = 69;
constexpr int SITE_THROTTLE_ID = 104;

std::string DeckHeader() {
    return "[MissionHeader]\nAircraftType=Stormwing\nMissionMap=Kestrel\nStartTime=10:30\nStartDate=06/15/1962\n"
           "MissionType=TRAINING\n[MissionData]\nPlayerMissionID=1\nPlayerPositionID=1\nMissionNumber=1\n"
           "[Weather]\nWeatherType=CLEAR\nStartWindDirection=180\nStartWindSpeed=8\n";
}

// One Stormwing: from a carrier's deck (its take-off point at the deck), or in the air over the
// sea with its touchdown point where it lands.
std::string DeckFlight(int number, const char* name, bool carrierBased, bool onDeck, double x, double y) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "[AircraftMission%03d]\nAircraftType=Stormwing\nName=%s\nMissionType=TRAINING\nLoadout=None\n"
                  "Alignment=FRIENDLY\nSize=1\nFormationType=Flight\nStartOnGround=%s\nCarrierBased=%s\n"
                  "Position=%.0f,%.0f,%s\nHeading=0\nSpeed=%s\nPilotTrainingStandard=NORMAL\n"
                  "Waypoint[01].Position=%.0f,%.0f,0\nWaypoint[01].Command=%s\n"
                  "Waypoint[02].Position=%.0f,%.0f,300\nWaypoint[02].Command=WAYPOINT\n"
                  "Waypoint[03].Position=%.0f,%.0f,200\nWaypoint[03].Command=APPROACH\n"
                  "Waypoint[04].Position=%.0f,%.0f,0\nWaypoint[04].Command=LAND_TOUCHDOWN\n",
                  number, name, onDeck ? "TRUE" : "FALSE", carrierBased ? "TRUE" : "FALSE", x,
                  onDeck ? y : y - 8000.0, onDeck ? "0" : "600", onDeck ? "0" : "150", x, onDeck ? y : y - 8000.0,
                  onDeck ? "TAKEOFF" : "WAYPOINT", x + 3000.0, y - 2000.0, x, y - 4000.0, x, y);
    return text;
}

std::string DeckCarrier(int number, const char* name, double x, double y) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "[GroundMission%03d]\nLandfixType=Carrier\nName=%s\nAlignment=FRIENDLY\nSize=1\nMobileObject=TRUE\n"
                  "Seahull=TRUE\nCarrier=TRUE\nPosition=%.0f,%.0f,0\nHeading=0\nSpeed=10\n",
                  number, name, x, y);
    return text;
}

class CarrierLandingSiteTest : public testing::Test, protected FakeFlightHost {
protected:
    void SetUp() override {
        CopyDemoData({"Wingframe.ini", "Options.ini", "HostObjects", "Aircraft", "missiondata", "pilots", "text",
                      "Landfix.ini", "Ground"});
        StartFakeHost(SITE_THROTTLE_ID);
        if (HasFatalFailure()) return;
        for (const char* library : {"Wingframe", "Landfix", "Seahull"})
            ASSERT_NE(objects->LoadObjectLibrary(library), -1) << library;
        LoadTestMissionMode();
    }
    void TearDown() override { StopFakeHost(); }

    void Fly(const std::string& mission) { StartMissionFile("Deck", mission, &result); }
    // What the formation of status entry `entry` answers the landing-site command, and the site.
    int LandingSite(int entry, int* site) {
        *site = -7;
        auto* formation = Interface<ObjectCommandInterface>(result->statusEntries[entry].formationId, OBJIF_COMMAND);
        return formation ? formation->SendCommand(LANDING_SITE_COMMAND, -1, site) : -1;
    }
    int Ship(int entry) { return result->statusEntries[entry].memberIds[0]; }

    // A Stormwing on the final approach 2.5 km astern of a carrier steaming north, on the deck's
    // line (9 degrees left of the ship's course) and its glide path, told to land; flown until its
    // hook catches a wire of the moving deck.
    void FlyFinalToTheWire(int* jet, int* ship) {
        // The approach point 3 km astern on the deck's line, 200 m up; the touchdown point 3 km
        // further: the glide path's length.
        const std::string flight =
            "[AircraftMission001]\nAircraftType=Stormwing\nName=Tern\nMissionType=TRAINING\nLoadout=None\n"
            "Alignment=FRIENDLY\nSize=1\nFormationType=Flight\nCarrierBased=TRUE\nPosition=-2113,12450,170\n"
            "Heading=351\nSpeed=85\nPilotTrainingStandard=EXCELLENT\n"
            "Waypoint[01].Position=-2190,12950,170\nWaypoint[01].Command=WAYPOINT\n"
            "Waypoint[02].Position=-2035,11956,200\nWaypoint[02].Command=APPROACH\n"
            "Waypoint[03].Position=-2035,8956,0\nWaypoint[03].Command=LAND_TOUCHDOWN\n";
        Fly(DeckHeader() + flight + DeckCarrier(1, "Seawarden", -2500, 15000));
        if (HasFatalFailure()) return;
        *jet = result->statusEntries[0].memberIds[0];
        *ship = Ship(1);
        auto* pilot = Interface<ObjectCommandInterface>(*jet, OBJIF_COMMAND);
        auto* info = Interface<ObjectInfoInterface>(*jet, OBJIF_INFO);
        ASSERT_NE(pilot, nullptr);
        ASSERT_NE(info, nullptr);
        pilot->HandleOrder(14, 0);  // land

        int caught = -1, frame = 0;
        for (; frame < 60 * 60 && caught < 0; ++frame) {
            FlightFrame(1.0f / 60.0f, frame == 0);
            caught = info->GetIntValue(46);
        }
        ASSERT_GE(caught, 1) << "no wire caught in " << frame << " frames";
    }

    MissionResult* result = nullptr;
};

}  // namespace

// Two carriers 20 km apart. A flight launched from the northern one, a flight coming in from the
// air to land on the southern one and a flight of the airfield: each carrier-based flight names the
// ship of the carrier group nearest its deck point (its take-off point, or its touchdown point when
// it starts in the air), a ship with a flight deck; the airfield's flight names none.
TEST_F(CarrierLandingSiteTest, ACarrierBasedFlightNamesItsCarriersShipAndOtherFlightsNone) {
    Fly(DeckHeader() + DeckFlight(1, "Tern", true, true, -2000, 35000) + DeckFlight(2, "Skua", true, false, -2500, 15000) +
        DeckFlight(3, "Rook", false, false, -1000, 25000) + DeckCarrier(1, "Seawarden", -2500, 15000) +
        DeckCarrier(2, "Gullhaven", -2000, 35000));
    if (HasFatalFailure()) return;
    ASSERT_EQ(result->statusCount, 5);
    const int south = Ship(3), north = Ship(4);
    ASSERT_NE(south, -1);
    ASSERT_NE(north, -1);
    for (int ship : {south, north}) EXPECT_NE(Interface<void>(ship, OBJIF_FLIGHT_DECK), nullptr);

    struct Case {
        const char* flight;
        int entry;
        int answer;
        int site;
    } const cases[] = {
        {"launched from the northern carrier", 0, 1, north},
        {"landing on the southern carrier from the air", 1, 1, south},
        {"of the airfield", 2, 0, -1},
    };
    for (const Case& c : cases) {
        int site = -7;
        EXPECT_EQ(LandingSite(c.entry, &site), c.answer) << c.flight;
        EXPECT_EQ(site, c.site) << c.flight;
    }
}

// A carrier-based flight whose carrier group has no live ship left has no deck to land on: it
// names no site, as a flight of the airfield does.
TEST_F(CarrierLandingSiteTest, AFlightWhoseCarrierIsGoneNamesNoSite) {
    Fly(DeckHeader() + DeckFlight(1, "Tern", true, true, -2500, 15000) + DeckCarrier(1, "Seawarden", -2500, 15000));
    if (HasFatalFailure()) return;
    ASSERT_EQ(result->statusCount, 2);
    int site = -7;
    ASSERT_EQ(LandingSite(0, &site), 1);
    ASSERT_EQ(site, Ship(1));
    objects->objDeleteObject(Ship(1));
    EXPECT_EQ(LandingSite(0, &site), 0);
    EXPECT_EQ(site, -1);
}

// A Stormwing on the final approach 2.5 km astern of a carrier steaming north, on the deck's line
// (9 degrees left of the ship's course) and its glide path, while its touchdown waypoint lies 6 km
// further south, where the ship never was. Its pilot flies to the moving deck, leading the ship
// by its run while he closes on the deck, touches down on the deck and its hook catches a wire.
TEST_F(CarrierLandingSiteTest, AJetOnFinalLandsOnTheMovingDeckAndCatchesAWire) {
    int jet = -1, ship = -1;
    FlyFinalToTheWire(&jet, &ship);
    if (HasFatalFailure()) return;
    for (int more = 0; more < 480; ++more) FlightFrame(1.0f / 60.0f, false);
    // Held on the deck 8 s later (the wire takes half the speed over the ship's each second): over
    // it, on its 18 m high flight deck, moving with the ship.
    double at[3];
    Position(jet, at);
    EXPECT_NE(Interface<FlightDeckInterface>(ship, OBJIF_FLIGHT_DECK)->IsOnDeck(at[0], at[1]), 0);
    EXPECT_GT(at[2], 18.0);
    EXPECT_LT(at[2], 21.0);
    float own[3], ships[3];
    Interface<ObjectMotionInterface>(jet, OBJIF_MOTION)->GetVelocity(own);
    Interface<ObjectMotionInterface>(ship, OBJIF_MOTION)->GetVelocity(ships);
    EXPECT_LT(std::hypot(own[0] - ships[0], own[1] - ships[1]), 2.0f);
}

// The same jet, stopped by the wire: its pilot has nothing left to do and puts it to sleep. Asleep
// it is still carried by its wheels on the moving deck, and it stands on them, its nose wheel
// down, for the next 40 s: it neither rocks back onto its tail nor leaves the deck.
TEST_F(CarrierLandingSiteTest, AJetStoppedByTheWireStandsOnItsWheelsOnTheMovingDeck) {
    int jet = -1, ship = -1;
    FlyFinalToTheWire(&jet, &ship);
    if (HasFatalFailure()) return;
    const unsigned asleep = static_cast<unsigned>(objects->objGetObjectFlag("ASLEEP"));
    int wait = 0;
    for (; wait < 60 * 30 && !(objects->objGetObject(jet)->GetFlags() & asleep); ++wait)
        FlightFrame(1.0f / 60.0f, false);
    ASSERT_TRUE(objects->objGetObject(jet)->GetFlags() & asleep) << "not put to sleep " << wait << " frames after the wire";

    auto* deck = Interface<FlightDeckInterface>(ship, OBJIF_FLIGHT_DECK);
    auto* info = Interface<ObjectInfoInterface>(jet, OBJIF_INFO);
    float highest = -1.0f, lowest = 1.0f;
    for (int held = 0; held < 60 * 40; ++held) {
        FlightFrame(1.0f / 60.0f, false);
        GameObjectInterface* object = objects->objGetObject(jet);
        ASSERT_NE(object, nullptr) << "the jet is gone " << held << " frames after it was put to sleep";
        float angles[3];
        Interface<ObjectMotionInterface>(jet, OBJIF_MOTION)->GetAngles(angles);
        highest = std::max(highest, angles[0]);
        lowest = std::min(lowest, angles[0]);
        double at[3];
        Position(jet, at);
        ASSERT_NE(deck->IsOnDeck(at[0], at[1]), 0) << "off the deck " << held << " frames after it was put to sleep";
        ASSERT_EQ(info->GetIntValue(35), 1) << "no wheel on the deck " << held << " frames after it was put to sleep";
    }
    // Standing on its three wheels it is within a degree or two of level; it tips back onto its
    // main wheels only past some 27 degrees nose up.
    EXPECT_LT(highest, 3.0f * 0.017453292f);
    EXPECT_GT(lowest, -3.0f * 0.017453292f);
}
