// The balance of the flight the player meets, and the player's stores settled after a flight.
#include <cstring>

#include "campaign/units/campaign_unit.h"
#include "interfaces/aircraft_types.h"
#include "mission/world/loadout.h"
#include "tests/campaign/campaign_fixture.h"

namespace {

// Starts the fixture campaign and then clears its mission, so that each test puts its own flights
// into an empty list, runs one engine step directly and checks flight sizes, cost or stock. The
// order stays the same: add the flights, name the player's by its place in the list, then balance,
// settle or fit. The mercenary fixture below derives from this one, but starts another unit and
// gives the jet a station to load.
class EngineStoresTest : public CampaignTest {
protected:
    void SetUp() override {
        CampaignTest::SetUp();
        StartFixtureCampaign();
        // A failed ASSERT inside StartFixtureCampaign returns from that helper only, so without
        // this check the next line would go on after a failed start.
        if (HasFatalFailure()) return;
        Engine()->ClearMission();
    }
    // The flight goes to the end of the mission's list, so the first one added after ClearMission
    // has place 0, the value the tests store in playerMission. Only the flight's typeIndex is set
    // here; tests that need it on the members set it themselves.
    AircraftMission* AddFlight(MissionType type, int typeIndex, int size, int objective, uint32_t alignment) {
        AircraftMission* flight = NewFlight(size);
        flight->missionType = static_cast<uint16_t>(type);
        flight->typeIndex = typeIndex;
        flight->objective = objective;
        flight->alignment = alignment;
        flight->formationType = 0;  // Finger: 8, 4 and 2 aircraft
        Engine()->mission.aircraftMissions.Append(flight);
        return flight;
    }
    // Walks the unit's own list with the cursor built into that list, so each call moves it. A
    // weapon without an entry gives -1, which stays distinct from an entry whose quantity is 0.
    int WeaponStock(int weapon) {
        ListClass<InventoryItem>& stock = Engine()->playerUnit->weapons;
        for (stock.Rewind(); InventoryItem* item = stock.GetCurrent(); stock.Next())
            if (item->weapon == weapon) return item->quantity;
        return -1;
    }
};

}  // namespace

TEST_F(EngineStoresTest, TheOpposingFlightIsSizedToTheDifficultysBand) {
    CampaignEngineClass* engine = Engine();
    engine->setup.difficulty = 1;  // band [P - G, P + G] = [0, 400] for four jets of rating 50
    // P is 4 x 50 = 200, so the upper bound is 400. Nine fighters of 50 make 450, a full aircraft
    // too many, and the flight drops by four to 5. Eight of 55 make 440, but the excess of 40 is
    // less than one aircraft's 55, so all eight stay.
    struct Case {
        int opposingSize, rating, wantSize;
    } cases[] = {
        {8, 50, 8},   // exactly P + G
        {9, 50, 5},   // one aircraft too many: one level-1 group less
        {8, 55, 8},   // 440: an excess below one aircraft's rating changes nothing
    };
    for (const Case& c : cases) {
        engine->ClearMission();
        aircraft.types[static_cast<size_t>(fighter)]->entry.missionData.rating = static_cast<int16_t>(c.rating);
        AddFlight(MissionType::SWEEP, jet, 4, 1, 1);
        AircraftMission* opposing = AddFlight(MissionType::CAP, fighter, c.opposingSize, 0, 2);
        engine->mission.playerMission = 0;
        engine->BalanceCampaignOpposition();
        EXPECT_EQ(opposing->size, c.wantSize) << c.opposingSize << " of rating " << c.rating;
    }
    // The rating belongs to the aircraft type, not to a flight, so the last case's 55 would
    // otherwise stay on the fighter type.
    aircraft.types[static_cast<size_t>(fighter)]->entry.missionData.rating = 50;
}

TEST_F(EngineStoresTest, AnInterceptWithoutEscortDoublesTheUpperBound) {
    CampaignEngineClass* engine = Engine();
    engine->setup.difficulty = 1;
    aircraft.types[static_cast<size_t>(fighter)]->entry.missionData.rating = 100;
    AddFlight(MissionType::INTERCEPT, jet, 4, 1, 1);
    AircraftMission* strike = AddFlight(MissionType::STRIKE, fighter, 8, -1, 2);  // 800 = 2 x (P + G)
    engine->mission.playerMission = 0;
    engine->BalanceCampaignOpposition();
    // The jets still rate 4 x 50 = 200, so the plain bound would be 400 and the strike of 800
    // would be four aircraft over it. Keeping all eight shows that the bound used was 800.
    EXPECT_EQ(strike->size, 8);
    aircraft.types[static_cast<size_t>(fighter)]->entry.missionData.rating = 50;
}

TEST_F(EngineStoresTest, FiredAndLostStoresLeaveTheSquadronsStock) {
    CampaignEngineClass* engine = Engine();
    ASSERT_NE(engine->playerUnit, nullptr);
    int darts = WeaponStock(0);
    int lumps = WeaponStock(1);
    // Six stores are taken in all, so starting above 10 of each keeps the expected values clear of
    // zero, and a missing entry (-1) stops the test here.
    ASSERT_GT(darts, 10);
    ASSERT_GT(lumps, 10);
    AircraftMission* flight = AddFlight(MissionType::STRIKE, jet, 2, -1, 1);
    flight->statusEntry = 0;
    flight->members[0].loadout[0] = Loadout{0, -1, 2, 0};  // two darts
    flight->members[1].loadout[0] = Loadout{1, -1, 3, 0};  // three lumps
    flight->members[1].loadout[1] = Loadout{0, -1, 1, 0};  // and a dart
    engine->mission.playerMission = 0;
    // The flight's statusEntry 0 selects this entry, and memberIds turns the actor of an event
    // into a member: 101 is member 0, 102 is member 1.
    MissionStatusEntry entry{};
    entry.initialMembers = 2;
    entry.memberIds[0] = 101;
    entry.memberIds[1] = 102;
    MissionEvent fired{};
    fired.type = EVENT_WEAPON_RELEASED;
    fired.actor = 101;
    fired.weapon = 0;
    fired.count = 3;  // more than the two it carried
    MissionResult& outcome = engine->mission.result;
    outcome.statusEntries = &entry;
    outcome.statusCount = 1;
    outcome.events = &fired;
    outcome.eventCursor = 1;
    outcome.eventCapacity = 1;
    // This member is charged for what it fired only, while the next one is charged for its whole
    // load without any event.
    outcome.members[0].outcome = 1;
    outcome.members[1].outcome = 4;  // lost with everything it carried
    engine->SettlePlayerStores();
    // The result points at locals of this test, so the pointers and counts are cleared before
    // those locals go out of scope.
    outcome.statusEntries = nullptr;
    outcome.statusCount = 0;
    outcome.events = nullptr;
    outcome.eventCursor = outcome.eventCapacity = 0;
    // The release of 3 is held to the 2 darts member 0 carried, and the lost member 1 adds its
    // single dart.
    EXPECT_EQ(WeaponStock(0), darts - 2 - 1);
    EXPECT_EQ(WeaponStock(1), lumps - 3);
}

namespace {

// Gives the jet one weapon station and the loadout code a catalog of two weapons, so that stores
// can really be fitted and paid for. The type entry and the global catalog pointer refer to
// members of this fixture.
class EngineMercenaryStoresTest : public EngineStoresTest {
protected:
    void SetUp() override {
        // Calls the base fixture directly, because EngineStoresTest::SetUp would start the
        // campaign with the default unit.
        CampaignTest::SetUp();
        AircraftTypeEntry& entry = aircraft.types[static_cast<size_t>(jet)]->entry;
        entry.airframe.componentCount = 1;
        entry.airframe.components = &component;
        // The station member has no initializer, so it is zeroed here before the fields that
        // matter are set.
        std::memset(static_cast<void*>(&station), 0, sizeof station);
        station.systemType = SYSTEM_WEAPON_STATION;
        station.stationIndex = 0;
        station.stationGroup = 0;
        station.allowedWeaponClass = 0xFFFFFFFFu;
        station.attachmentType = 0xFFFFFFFFu;
        station.numWeapons = 32;
        // The heaviest load in these tests is 6 lumps of 100, far below this limit, so funds and
        // stock decide the outcome.
        station.loadLimit = 100000.0f;
        // The order matters: a weapon's place in the catalog is its number in the loadouts, so
        // Dart is 0 and Lump is 1.
        for (const char* name : {"Dart", "Lump"}) {
            LoadoutWeapon weapon{};
            weapon.name = weapon.fullName = name;
            weapon.classBit = 0x1;
            weapon.attachment = 0x1;
            weapon.weight = 100.0f;
            catalog.weapons.push_back(weapon);
        }
        g_Loadout.catalog = &catalog;
        StartFixtureCampaign("Free Wings");
        if (HasFatalFailure()) return;
        // the station list takes block memory, which the campaign's start has bound
        ASSERT_TRUE(component.systemEntries.Add(&station));
        ASSERT_EQ(component.systemEntries.GetCount(), 1);
        Engine()->ClearMission();
    }
    // Changes existing entries only. For a weapon the squadron does not list, nothing happens,
    // which is why the caller checks the stock afterwards.
    void SetStock(int weapon, int quantity) {
        ListClass<InventoryItem>& stock = Engine()->playerUnit->weapons;
        for (stock.Rewind(); InventoryItem* item = stock.GetCurrent(); stock.Next())
            if (item->weapon == weapon) item->quantity = quantity;
    }
    void TearDown() override {
        // The catalog dies with the fixture, so the global pointer to it must not outlive this
        // test.
        g_Loadout.catalog = nullptr;
        EngineStoresTest::TearDown();
        component.systemEntries.Free();
    }
    AircraftComponentData component{};
    WeaponStationData station;
    TableWeaponCatalog catalog;
};

}  // namespace

TEST_F(EngineMercenaryStoresTest, AMercenaryBuysWithinHalfItsFundsAndFliesAtLeastAPair) {
    CampaignEngineClass* engine = Engine();
    ASSERT_NE(engine->playerUnit, nullptr);
    ASSERT_TRUE(engine->playerUnit->IsMercenary());
    ASSERT_FLOAT_EQ(engine->playerUnit->GetFunds(), 1000.0f);
    // Half the funds is 500 and a lump costs 50. When not even two jets can be paid for, the
    // flight still keeps two, but its loadout is emptied and nothing is charged.
    struct Case {
        int lumps, wantSize;
        float wantCost;
    } cases[] = {
        {4, 2, 400.0f},  // 200 a jet: two (400 < 500), a third would reach 600
        {6, 2, 0.0f},    // 300 a jet: one (300 < 500, 600 >= 500), so a pair with nothing
        {2, 4, 400.0f},  // 100 a jet: all four
    };
    for (const Case& c : cases) {
        engine->ClearMission();
        AircraftMission* flight = AddFlight(MissionType::STRIKE, jet, 4, -1, 1);
        for (int i = 0; i < 4; ++i) flight->members[i].typeIndex = jet;
        flight->loadout[0] = Loadout{1, -1, static_cast<uint16_t>(c.lumps), 0};
        engine->mission.playerMission = 0;
        // A cost that cannot occur, so that an expected 0 proves SetupFlightStores wrote the
        // value.
        engine->storesCost = -1.0f;
        engine->SetupFlightStores(flight, 1, engine->playerUnit);
        EXPECT_EQ(flight->size, c.wantSize) << c.lumps << " lumps";
        EXPECT_FLOAT_EQ(engine->storesCost, c.wantCost) << c.lumps << " lumps";
        if (c.wantCost == 0.0f) {
            EXPECT_EQ(flight->loadout[0].weaponType, -1);
        }
    }
}

// Each member's stores are fitted to what the squadron has left after the members before it, and
// that fitting is the taking: an accepted member's stores are not taken a second time.
TEST_F(EngineMercenaryStoresTest, AMercenarysMembersAreFittedFromTheStockTheMembersBeforeThemLeft) {
    CampaignEngineClass* engine = Engine();
    // Each member asks for 2 lumps. A stock of 6 is used up by the first three, so the fourth gets
    // none and the cost is 6 x 50 = 300. Both costs stay below 500, so funds never shrink the
    // flight.
    struct Case {
        int stock;
        int wantLumps[4];
        float wantCost;
    } cases[] = {
        {8, {2, 2, 2, 2}, 400.0f},  // enough for all four
        {6, {2, 2, 2, 0}, 300.0f},  // the last goes without
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stock);
        engine->ClearMission();
        // Without darts, lumps are the only stores in stock that a member could be given.
        SetStock(0, 0);
        SetStock(1, c.stock);
        ASSERT_EQ(WeaponStock(1), c.stock);
        AircraftMission* flight = AddFlight(MissionType::STRIKE, jet, 4, -1, 1);
        for (int i = 0; i < 4; ++i) flight->members[i].typeIndex = jet;
        flight->loadout[0] = Loadout{1, -1, 2, 0};
        engine->mission.playerMission = 0;
        engine->storesCost = -1.0f;
        engine->SetupFlightStores(flight, 1, engine->playerUnit);
        ASSERT_EQ(flight->size, 4);
        for (int i = 0; i < 4; ++i) {
            int lumps = 0;
            // Sums over all entries of the member, so the check does not depend on which entry
            // holds the lumps.
            for (const Loadout& entry : flight->members[i].loadout)
                if (entry.weaponType == 1) lumps += entry.quantity;
            EXPECT_EQ(lumps, c.wantLumps[i]) << "member " << i;
        }
        EXPECT_FLOAT_EQ(engine->storesCost, c.wantCost);
        EXPECT_EQ(WeaponStock(1), c.stock) << "the squadron's own stock is taken when the stores fly";
    }
}
