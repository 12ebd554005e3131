// A jet parked on a catapult of the demo carrier: Wingframe and the surface libraries loaded into
// one host, talking through the ship's deck commands as they do in a flight.
#include <cstring>
#include <filesystem>

#include "interfaces/member_records.h"
#include "interfaces/surface_objects.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/landing_gear.h"
#include "tests/flightmodel/flight_model_fixture.h"

namespace {

class CarrierDeckTest : public FlightModelTest {
protected:
    void SetUp() override {
        FlightModelTest::SetUp();
        UseDemoAircraft("Stormwing");
        std::string data = std::string(ENGINE_SOURCE_DIR) + "/data";
        std::filesystem::copy_file(data + "/Landfix.ini", folder->Path() + "/Landfix.ini");
        std::filesystem::copy(data + "/Ground", folder->Path() + "/Ground", std::filesystem::copy_options::recursive);
        UseMissionLibraries([this] {
            return objects->LoadObjectLibrary("Landfix") != -1 && objects->LoadObjectLibrary("Seahull") != -1;
        });
        ASSERT_TRUE(StartMission());
    }

    int CreateCarrier() {
        GroundMemberRecord record;
        std::memset(static_cast<void*>(&record), 0, sizeof record);
        std::strcpy(record.name, "FLATTOP");
        record.position[0] = 1000.0;
        record.typeIndex = -1;
        record.resolveTypeByName = 1;
        record.reserved174 = 65535;
        std::strcpy(record.typeName, "Carrier");
        return objects->objCreateObject(objects->objGetClassId("Seahull"), objects->objGetGroupId("SeahullGroup"), &record);
    }

    // The deck's world height: that of a catapult's shuttle.
    double DeckHeight(int carrier) {
        auto* ship = Interface<ObjectCommandInterface>(carrier, OBJIF_COMMAND);
        DeckRequest request = {};
        if (!ship || ship->SendCommand(DECK_RESERVE_CATAPULT, -1, &request) != 1) return -1.0;
        if (ship->SendCommand(DECK_GET_SHUTTLE, -1, &request) != 1) return -1.0;
        return request.position[2];
    }

    // A jet parked on a catapult the ship reserves for it, standing on its shuttle; -1 when the
    // ship has none to give. The catapult and the shuttle's position are handed back.
    int CreateJetOnCatapult(int carrier, int* catapultOut = nullptr, double shuttleOut[3] = nullptr) {
        auto* ship = Interface<ObjectCommandInterface>(carrier, OBJIF_COMMAND);
        DeckRequest request = {};
        if (!ship || ship->SendCommand(DECK_RESERVE_CATAPULT, -1, &request) != 1) return -1;
        int catapult = request.value;
        if (ship->SendCommand(DECK_GET_SHUTTLE, -1, &request) != 1) return -1;
        double shuttle[3] = {request.position[0], request.position[1], request.position[2]};
        if (catapultOut) *catapultOut = catapult;
        if (shuttleOut) std::memcpy(shuttleOut, shuttle, sizeof shuttle);
        return CreateJetOnDeck(carrier, catapult, shuttle);
    }

    // On the deck spot (catapult), or with catapult -1 and airborne at the speed, flying north.
    int CreateJetOnDeck(int carrier, int catapult, const double position[3], bool onGround = true, float speed = 0.0f) {
        AircraftMemberRecord record;
        std::memset(static_cast<void*>(&record), 0, sizeof record);
        std::strcpy(record.name, "DECKJET");
        std::memcpy(record.position, position, sizeof record.position);
        record.typeIndex = -1;
        record.resolveTypeByName = 1;
        std::strcpy(record.typeName, "Stormwing");
        record.textureSet = 65535;
        record.fuelPercent = 100;
        record.ammoPercent = 100;
        record.startsOnGround = onGround ? 1 : 0;
        record.speed = speed;
        record.carrier = Interface<GameObjectInterface>(carrier, OBJIF_GAME_OBJECT);
        record.deckSpot = catapult;
        return objects->objCreateObject(aircraftClass, objects->objGetGroupId("AircraftGroup"), &record);
    }
};

// The jet asks the ship for its spot every frame with a deck request naming the catapult, and
// parks without asking for a launch: it stays on the shuttle at the deck's height, the catapult
// holds ready.
TEST_F(CarrierDeckTest, AJetParkedOnACatapultSitsOnItsShuttleAndTheCatapultHoldsReady) {
    int carrier = CreateCarrier();
    ASSERT_NE(carrier, -1);
    Fly(0.5f, 0.05f);
    int catapult = -1;
    double shuttle[3] = {};
    int jet = CreateJetOnCatapult(carrier, &catapult, shuttle);
    ASSERT_NE(jet, -1);
    Fly(5.0f, 0.05f);

    double position[3];
    Interface<ObjectMotionInterface>(jet, OBJIF_MOTION)->GetPosition(position);
    float restHeight = AircraftObject(jet)->type->airframe.restHeight;
    EXPECT_NEAR(position[2], shuttle[2] + restHeight, 1e-3) << "on the deck, not climbing a rest height a frame";
    EXPECT_NEAR(position[0], shuttle[0], 0.5);
    EXPECT_NEAR(position[1], shuttle[1], 0.5);
    auto* ship = Interface<ObjectCommandInterface>(carrier, OBJIF_COMMAND);
    DeckRequest request = {};
    request.value = catapult;
    EXPECT_EQ(ship->SendCommand(DECK_GET_CATAPULT_PHASE, -1, &request), 1) << "ready and holding: no launch asked";
}

// A jet skimming the deck with its hook down catches the wire its hook tip crosses (the ship
// writes the wire into the request's first word). The carrier comes first, so once removed it is
// freed before the jet's update in the same walk: the hook lets go without reading the ship.
TEST_F(CarrierDeckTest, AHookCatchesTheWireItCrossesAndLetsGoOfACarrierTheHostRemoved) {
    int carrier = CreateCarrier();
    ASSERT_NE(carrier, -1);
    Fly(0.5f, 0.05f);
    double deck = DeckHeight(carrier);
    ASSERT_GT(deck, 0.0);
    // The tail hook's tip, fully down, lies 16.67 m behind and 1.63 m below the jet's centre:
    // put it 0.1 m above the deck over the third wire (85 m behind the ship's centre).
    double position[3] = {1000.0, -85.0 + 16.67, deck + 0.1 + 1.63};
    int jet = CreateJetOnDeck(carrier, -1, position, false, 60.0f);
    ASSERT_NE(jet, -1);
    std::vector<ObjectSystemClass*> hooks = Systems(jet, SYSTEM_ARRESTER_HOOK);
    ASSERT_EQ(hooks.size(), 1u);
    auto* hook = static_cast<ArresterHookClass*>(hooks[0]);
    // What the jet answers whoever watches the deck (code 46): the wire its hook holds.
    auto* info = Interface<ObjectInfoInterface>(jet, OBJIF_INFO);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetIntValue(46), -1) << "hook up: no wire";
    AircraftObject(jet)->flightFlags |= FLIGHT_HOOK_DOWN;
    hook->position = 1.0f;
    Fly(0.01f, 0.01f);
    EXPECT_EQ(hook->surfaceObject, objects->objGetObject(carrier));
    EXPECT_EQ(hook->cable, 3);
    EXPECT_EQ(info->GetIntValue(46), 3);

    objects->objDeleteObject(carrier);
    Fly(0.02f, 0.01f);
    EXPECT_EQ(objects->objGetObject(carrier), nullptr);
    EXPECT_EQ(hook->surfaceObject, nullptr);
    EXPECT_EQ(hook->cable, -1);
    EXPECT_EQ(info->GetIntValue(46), -1);
}

// The carrier comes first, so the host frees it before the jet's update in the walk that finds it
// removed: the jet must let go of its deck without reading the ship it kept.
TEST_F(CarrierDeckTest, AJetOnTheDeckOfACarrierTheHostRemovedLeavesTheDeck) {
    int carrier = CreateCarrier();
    ASSERT_NE(carrier, -1);
    Fly(0.5f, 0.05f);
    int jet = CreateJetOnCatapult(carrier);
    ASSERT_NE(jet, -1);
    Fly(0.5f, 0.05f);
    ASSERT_TRUE(AircraftObject(jet)->flightFlags & FLIGHT_ON_DECK_SPOT);

    objects->objDeleteObject(carrier);
    Fly(0.1f, 0.05f);
    EXPECT_EQ(objects->objGetObject(carrier), nullptr);
    EXPECT_EQ(AircraftObject(jet)->carrier, nullptr);
    EXPECT_FALSE(AircraftObject(jet)->flightFlags & FLIGHT_ON_DECK_SPOT);
}

// The carrier command puts a jet that holds a ship and a deck spot on that spot: it is attached,
// keeps the position the command gives, and the ship readies the catapult it parks on.
TEST_F(CarrierDeckTest, TheCarrierCommandAttachesAJetToItsSpotAndTheShipReadiesTheCatapult) {
    int carrier = CreateCarrier();
    ASSERT_NE(carrier, -1);
    Fly(0.5f, 0.05f);
    auto* ship = Interface<ObjectCommandInterface>(carrier, OBJIF_COMMAND);
    ASSERT_NE(ship, nullptr);
    DeckRequest request = {};
    ASSERT_EQ(ship->SendCommand(DECK_RESERVE_CATAPULT, -1, &request), 1);
    int catapult = request.value;
    ASSERT_EQ(ship->SendCommand(DECK_GET_SHUTTLE, -1, &request), 1);
    double shuttle[3] = {request.position[0], request.position[1], request.position[2]};
    int jet = CreateJetOnDeck(carrier, -1, shuttle, false, 60.0f);
    ASSERT_NE(jet, -1);
    AircraftClass* aircraft = AircraftObject(jet);
    ASSERT_EQ(ship->SendCommand(DECK_GET_CATAPULT_PHASE, -1, &request), 0) << "idle before the command";
    ASSERT_FALSE(aircraft->flightFlags & FLIGHT_ON_DECK_SPOT);

    aircraft->deckSpot = catapult;
    double parked[2] = {shuttle[0], shuttle[1]};
    EXPECT_EQ(Interface<ObjectCommandInterface>(jet, OBJIF_COMMAND)->SendCommand(72, -1, parked), 1);
    EXPECT_EQ(aircraft->flightFlags & (FLIGHT_CARRIER_ASSIGNED | FLIGHT_ON_DECK_SPOT), FLIGHT_CARRIER_ASSIGNED | FLIGHT_ON_DECK_SPOT);
    EXPECT_EQ(aircraft->deckPosition[0], shuttle[0]);
    EXPECT_EQ(aircraft->deckPosition[1], shuttle[1]);
    request.value = catapult;
    EXPECT_EQ(ship->SendCommand(DECK_GET_CATAPULT_PHASE, -1, &request), 1) << "readied for the parked jet";
}

}  // namespace
