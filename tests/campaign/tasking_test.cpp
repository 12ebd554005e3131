// Mission tasking and the builders: the strike package around a strike, the player's squadron
// kept from flying one type twice, the busy sky that takes no more flights, the SEAD objective,
// the carrier-based player flight, squadron weighing by capability, and a ground attack's groups.
#include <cmath>
#include <string>

#include "campaign/forces/campaign_force.h"
#include "campaign/forces/strategic_node.h"
#include "tests/campaign/campaign_fixture.h"

namespace {

// Runs the campaign engine's tasking steps on a small two-sided campaign and checks the flights
// and ground groups they add to its mission. A test first extends the data text if it needs more
// units, then BuildCampaign turns that text into forces, and Activate puts squadrons in service
// before a tasking step is called. A flight and its squadron are tied by number: the squadron's
// missionIndex is the flight's place in the mission list, and its tasked flag keeps it from being
// chosen again. Where the outcome hangs on chance, the draws are scripted or the checks allow for
// each outcome.
constexpr uint32_t TASKING_TEST_EVERY_MISSION = 0x1FFFF;

class TaskingTest : public CampaignTest {
protected:
    // Jet and fighter get the same roles, radii, rating and years, and differ here only in the
    // nation they belong to.
    void SetUp() override {
        CampaignTest::SetUp();
        for (int type : {jet, fighter}) {
            FakeAircraftTypeList::Type& entry = *aircraft.types[static_cast<size_t>(type)];
            // Sets bits 0 to 16, one for each mission number. A test takes a mission away from a
            // type by clearing the bit at that number.
            entry.roles = TASKING_TEST_EVERY_MISSION;
            entry.entry.missionData.normalMissionRadius = 500;
            entry.entry.missionData.maxMissionRadius = 1000;
            entry.entry.missionData.rating = 10;
            entry.entry.missionData.availability = 2;
            entry.entry.missionData.serviceStartYear = 1990;
            entry.entry.missionData.serviceEndYear = 2010;
        }
        std::snprintf(aircraft.types[static_cast<size_t>(jet)]->entry.missionData.nationName, 64, "Northland");
        std::snprintf(aircraft.types[static_cast<size_t>(fighter)]->entry.missionData.nationName, 64, "Southland");
    }
    // Squadrons of jets for Northland (force 1) or fighters for Southland (force 2), at their home
    // fields, appended to the data file.
    void AddSquadrons(int force, int count) {
        // Only appends text, so it must be called before BuildCampaign. Section numbers run on
        // across calls and forces: four squadrons for Northland and then two for Southland become
        // AirUnit004 to AirUnit009.
        for (int i = 0; i < count; ++i) {
            ++extraSquadrons;
            char section[512];
            std::snprintf(section, sizeof section,
                          "[AirUnit%03d]\nUnitName=Extra %d\nForceID=%d\nBaseArea=%s\nAircraftType=%s\nMaxAircraft=12\n"
                          "MaxPilots=12\nExperience=50\nMorale=50\nSupply=100\n",
                          3 + extraSquadrons, extraSquadrons, force, force == 1 ? "Kestrel Field" : "Vorn Field",
                          force == 1 ? "Jet" : "Fighter");
            dataIniText += section;
        }
    }
    // A failed assertion inside BuildFixtureForces leaves only that function, so the failure is
    // checked here, and again by each test after this call. The mission and the player's unit are
    // then cleared, so a test starts with no flights and names its own player squadron.
    void BuildCampaign() {
        BuildFixtureForces();
        ASSERT_FALSE(HasFatalFailure());
        Engine()->ClearMission();
        Engine()->playerUnit = nullptr;
    }
    // Every squadron of the force in service, untasked (the player-only one too when asked).
    void Activate(CampaignForceClass* force) {
        for (int i = 0; i < force->GetAirUnitCount(); ++i) {
            CampaignAirUnitClass* squadron = force->GetAirUnit(i);
            // Squadrons marked player-only in their data keep the state they were built with; a
            // test that wants one in service has to set it itself.
            if (squadron->GetAirData()->playerOnly) continue;
            squadron->active = squadron->operational = 1;
        }
    }
    // The data file numbers forces from 1 and the engine from 0, so ForceID 1 is force 0 here.
    CampaignForceClass* North() { return Engine()->GetForce(0); }
    CampaignForceClass* South() { return Engine()->GetForce(1); }
    CampaignAirUnitClass* Lancers() { return North()->GetAirUnit(0); }
    AircraftMission* Flight(int index) { return Engine()->GetAircraftMission(index); }
    int FlightCount() { return Engine()->mission.aircraftMissions.count; }
    HostRandomNumbers& Random() { return host->Random(); }
    // Starts at 0 for every test, since the test framework builds a new fixture object for each
    // one.
    int extraSquadrons = 0;
};

}  // namespace

TEST_F(TaskingTest, AFullStrikePackageGathersItsFlightsAroundTheStrike) {
    // A full package has five flights, or six with SEAD, and each takes a squadron of its own, so
    // the fixture's few squadrons would not be enough.
    AddSquadrons(1, 4);
    AddSquadrons(2, 2);
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    Activate(North());
    Activate(South());
    Engine()->chosenTargetArea = CAMPAIGN_MILLBROOK;
    // Every bit is set, so the mask excludes no mission type from the package.
    Engine()->chosenMissionMask = 0xFFFFFFFFu;
    ASSERT_EQ(Engine()->_TaskStrikePackage(North(), 1), 1);

    const uint32_t north = North()->GetAlignment(), south = South()->GetAlignment();
    // Five is the count without the SEAD flight, and it makes the fixed indexes below valid to
    // read.
    ASSERT_GE(FlightCount(), 5);
    AircraftMission* strike = Flight(0);
    EXPECT_EQ(strike->missionType, static_cast<uint16_t>(MissionType::STRIKE));
    EXPECT_EQ(strike->alignment, north);
    EXPECT_EQ(TargetIDArea(strike->objective), CAMPAIGN_MILLBROOK);
    EXPECT_EQ(strike->targetArea, CAMPAIGN_MILLBROOK);
    // A full package always has its interceptors, an escort and, after the SEAD pair that a chance
    // decides, a second interception met by a sweep.
    int index = 1;
    EXPECT_EQ(Flight(index)->missionType, static_cast<uint16_t>(MissionType::INTERCEPT));
    EXPECT_EQ(Flight(index)->alignment, south);
    // The objective of an air-to-air flight is another flight's index. The strike is flight 0, so
    // 0 here means the strike and not an empty value.
    EXPECT_EQ(Flight(index)->objective, 0);
    ++index;
    EXPECT_EQ(Flight(index)->missionType, static_cast<uint16_t>(MissionType::ESCORT));
    EXPECT_EQ(Flight(index)->alignment, north);
    EXPECT_EQ(Flight(index)->objective, 0);
    ++index;
    if (Flight(index)->missionType == static_cast<uint16_t>(MissionType::SEAD)) {
        EXPECT_EQ(Flight(index)->objective, Engine()->targetDatabase.GetAirDefenseTargetCount(CAMPAIGN_MILLBROOK));
        ++index;
    }
    // The interception at index and the sweep after it must be the last two. Without SEAD, index
    // is 3 and there are five flights; with it, index is 4 and there are six.
    ASSERT_EQ(FlightCount(), index + 2);
    EXPECT_EQ(Flight(index)->missionType, static_cast<uint16_t>(MissionType::INTERCEPT));
    EXPECT_EQ(Flight(index)->objective, 0);
    EXPECT_EQ(Flight(index + 1)->missionType, static_cast<uint16_t>(MissionType::SWEEP));
    EXPECT_EQ(Flight(index + 1)->alignment, north);
    // The sweep is aimed at the interception just before it, so its objective is 3 or 4 depending
    // on the SEAD flight.
    EXPECT_EQ(Flight(index + 1)->objective, index);
    // Every flight is flown by a squadron of its own, marked with the flight's index.
    for (int i = 0; i < FlightCount(); ++i) {
        CampaignForceClass* force = Flight(i)->alignment == north ? North() : South();
        // Looks the squadron up by the flight's index, which proves the link from the squadron's
        // side; the side to search comes from the flight's alignment.
        CampaignAirUnitClass* squadron = force->FindSquadronByMissionIndex(i);
        ASSERT_NE(squadron, nullptr) << i;
        EXPECT_EQ(squadron->tasked, 1);
        EXPECT_EQ(Flight(i)->takeoffArea, squadron->baseArea);
    }
}

TEST_F(TaskingTest, ThePlayerFliesTheSameTypeTwiceOnlyWhenHisChancesPickIt) {
    AddSquadrons(1, 1);
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    Activate(North());
    CampaignAirUnitClass* lancers = Lancers();
    // The added squadron comes third in Northland's list, because its section is appended after
    // the fixture's own.
    CampaignAirUnitClass* extra = North()->GetAirUnit(2);
    ASSERT_NE(extra, nullptr);
    lancers->isPlayerUnit = 1;
    Engine()->playerUnit = lancers;
    Engine()->chosenTargetArea = CAMPAIGN_MILLBROOK;
    const int strike = static_cast<int>(MissionType::STRIKE);

    // Last turn he flew a strike; his chances (SWEEP, CAP and STRIKE 100 each) now pick a sweep:
    // the strike goes to another squadron.
    Engine()->playerUnitMissionType = strike;
    // The three chances of 100 lie end to end over 300. A draw of 0 falls in the sweep's share, so
    // the strike is not picked again; 250, used further down, falls in the strike's share from 200
    // to 300.
    Random().Script({0.0});
    int flight = Engine()->_OfferAirMission(North(), strike, 77, 2, -1);
    ASSERT_NE(flight, -1);
    EXPECT_EQ(North()->FindSquadronByMissionIndex(flight), extra);
    EXPECT_EQ(lancers->tasked, 0);

    // Picking the strike again (a draw past the first two hundred) gives it to him.
    extra->tasked = 0;
    Random().Script({250.0});
    flight = Engine()->_OfferAirMission(North(), strike, 77, 2, -1);
    EXPECT_EQ(North()->FindSquadronByMissionIndex(flight), lancers);
    EXPECT_EQ(lancers->tasked, 1);
    EXPECT_EQ(extra->tasked, 0);

    // Another type is offered to him without a draw; once tasked he is offered nothing.
    lancers->tasked = 0;
    // Reset together with tasked, because FindSquadronByMissionIndex goes by this number and an
    // old one could match an earlier flight.
    lancers->missionIndex = -1;
    // His last mission is now a CAP, so a strike is no repeat and no draw is scripted for the
    // offer.
    Engine()->playerUnitMissionType = static_cast<int>(MissionType::CAP);
    flight = Engine()->_OfferAirMission(North(), strike, 77, 2, -1);
    EXPECT_EQ(North()->FindSquadronByMissionIndex(flight), lancers);
    // He is tasked by the offer before this one. The other squadron was left untasked, so the same
    // offer must now go to it.
    flight = Engine()->_OfferAirMission(North(), strike, 77, 2, -1);
    EXPECT_EQ(North()->FindSquadronByMissionIndex(flight), extra);
}

TEST_F(TaskingTest, TenFlightsLeaveNoRoomForSweepsOrTransports) {
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    // No squadron in service, so only the transports (whose type the force chooses) can fly;
    // the player's base is where a Northland transport goes.
    Engine()->playerUnit = Lancers();
    Lancers()->baseArea = CAMPAIGN_KESTREL_FIELD;
    // Nine flights leave room for exactly one more below the limit of ten. Northland's transport
    // takes it as flight 9, and Southland then finds ten.
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(Engine()->mission.aircraftMissions.Append(NewFlight(2)));
    Engine()->_TaskBackgroundMissions();
    ASSERT_EQ(FlightCount(), 10);
    AircraftMission* transport = Flight(9);
    EXPECT_EQ(transport->missionType, static_cast<uint16_t>(MissionType::TRANSPORT));
    EXPECT_EQ(transport->typeIndex, jet);
    EXPECT_EQ(transport->alignment, North()->GetAlignment());
    EXPECT_EQ(transport->size, 1);
    // The force keeps its transport's flight index, with -1 for none, as Southland shows below.
    EXPECT_EQ(North()->transportMission, 9);
    // Southland's rule is ANY too, but the sky is full now.
    EXPECT_EQ(South()->transportMission, -1);

    // A second run starts with ten flights already there and must add nothing.
    Engine()->_TaskBackgroundMissions();
    EXPECT_EQ(FlightCount(), 10);
}

TEST_F(TaskingTest, ASeadFlightAimsAtTheAreasAirDefenceCount) {
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    Activate(North());
    Lancers()->isPlayerUnit = 1;
    Engine()->playerUnit = Lancers();
    Engine()->chosenTargetArea = CAMPAIGN_REDOUBT;
    // 12345 is passed as an objective that is easy to recognise. For SEAD the engine must replace
    // it with the area's air defence count, so it may not turn up in the flight.
    int index = Engine()->_TaskPlayerMission(static_cast<uint16_t>(MissionType::SEAD), 12345, 2, 0, -1);
    ASSERT_NE(index, -1);
    AircraftMission* sead = Flight(index);
    EXPECT_EQ(sead->objective, Engine()->targetDatabase.GetAirDefenseTargetCount(CAMPAIGN_REDOUBT));
    EXPECT_NE(sead->objective, 12345);
    // Both sides are reduced to true or false, so the check holds whether or not the area has live
    // targets: the flag must agree with the database.
    EXPECT_EQ((sead->flags & GROUP_SEAD_DEFENCES_LIVE) != 0, Engine()->targetDatabase.HasLiveTargets(CAMPAIGN_REDOUBT));
    EXPECT_EQ(sead->typeIndex, jet);
    EXPECT_EQ(sead->statusEntry, index);
    EXPECT_EQ(Lancers()->missionIndex, index);
}

TEST_F(TaskingTest, ACarrierBasedPlayerFlightHasAtMostFourAircraftAndBringsItsCarrier) {
    dataIniText +=
        "[CarrierUnit001]\nUnitName=Sea Wolf\nForceID=1\nNation=Northland\nBaseArea=Redoubt\nCarrierType=Flattop\n"
        "CarrierNumber=7\n";
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(North()->GetCarrierUnitCount(), 1);
    CampaignCarrierUnitClass* carrier = North()->GetCarrierUnit(0);
    // Activate handles squadrons only, so the carrier is put in service by hand.
    carrier->active = carrier->operational = 1;
    Activate(North());
    CampaignAirUnitClass* lancers = Lancers();
    lancers->isPlayerUnit = 1;
    lancers->carrierBased = 1;
    // The same number as CarrierNumber in the data above; it is what joins the squadron to its
    // carrier.
    lancers->carrierNumber = 7;
    // Must follow the number and the carrier flag set above. It fills in the squadron's carrier
    // and moves its base to the carrier's area, Redoubt.
    North()->AttachSquadronsToCarriers();
    EXPECT_EQ(lancers->carrier, carrier);
    EXPECT_EQ(lancers->baseArea, CAMPAIGN_REDOUBT);
    Engine()->playerUnit = lancers;
    Engine()->chosenTargetArea = CAMPAIGN_MILLBROOK;

    // Asks for 8 aircraft, twice the most a carrier-based flight may have, so the limit has to
    // act.
    int index = Engine()->_TaskPlayerMission(static_cast<uint16_t>(MissionType::CAP), 0xFFFFFFFFu, 8, 0, -1);
    ASSERT_NE(index, -1);
    EXPECT_LE(Flight(index)->size, 4);
    EXPECT_NE(Flight(index)->flags & GROUP_CARRIER_BASED, 0u);
    ASSERT_EQ(Engine()->mission.groundMissions.count, 1);
    GroundMission* group = Engine()->GetGroundMission(0);
    // Comparing the masked flags with the whole mask requires all three bits to be set; a test
    // against zero would pass with just one.
    EXPECT_EQ(group->flags & (GROUP_CARRIER | GROUP_SEAHULL | 0x20000000u), GROUP_CARRIER | GROUP_SEAHULL | 0x20000000u);
    EXPECT_EQ(group->typeIndex, ship);
    EXPECT_EQ(group->size, 1);
    EXPECT_EQ(group->waypointCount, 0);
    // Minus a quarter turn in radians.
    EXPECT_FLOAT_EQ(group->heading, -1.5707964f);
    EXPECT_EQ(carrier->tasked, 1);
    // A carrier's missionIndex counts ground missions, not flights: 0 is the carrier's group, the
    // only ground mission here.
    EXPECT_EQ(carrier->missionIndex, 0);
}

TEST_F(TaskingTest, ASquadronIsWeighedOnlyForMissionsItsTypeCanFly) {
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    Activate(South());
    CampaignAirUnitClass* vipers = South()->GetAirUnit(0);
    Engine()->chosenTargetArea = CAMPAIGN_ASHFORD;
    // This flight is only a description to weigh squadrons against. It is not added to the
    // engine's mission, so FlightCount stays 0 and the test frees it itself at the end.
    AircraftMission* flight = NewFlight(2);
    flight->nationId = 0xFFFF;
    flight->targetArea = CAMPAIGN_ASHFORD;
    flight->missionType = static_cast<uint16_t>(MissionType::RECON);
    // RECON's chance is 0 by default: a capable squadron still weighs 1.
    EXPECT_EQ(vipers->GetMissionWeight(flight, nullptr, nullptr), 1);
    // Clears only the RECON bit. The weight drops from its minimum of 1 to 0, and 0 means the
    // squadron cannot be chosen at all, so the tasking call below returns -1 and leaves no flight
    // behind.
    aircraft.types[static_cast<size_t>(fighter)]->roles &= ~(1u << static_cast<int>(MissionType::RECON));
    EXPECT_EQ(vipers->GetMissionWeight(flight, nullptr, nullptr), 0);
    EXPECT_EQ(Engine()->_TaskAirMission(South(), static_cast<uint16_t>(MissionType::RECON), 0xFFFFFFFFu, 2, -1), -1);
    EXPECT_EQ(FlightCount(), 0);
    EXPECT_EQ(vipers->tasked, 0);
    // A tasked squadron weighs nothing either.
    flight->missionType = static_cast<uint16_t>(MissionType::CAP);
    EXPECT_GE(vipers->GetMissionWeight(flight, nullptr, nullptr), 1);
    vipers->tasked = 1;
    EXPECT_EQ(vipers->GetMissionWeight(flight, nullptr, nullptr), 0);
    FreeFlight(flight);
}

TEST_F(TaskingTest, AGroundAttackSizesTheAttackersAndTheDefendersGroups) {
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    CampaignGroundUnitClass* attacker = North()->GetGroundUnit(0);
    CampaignGroundUnitClass* defender = South()->GetGroundUnit(0);
    StrategicNodeClass* ashford = Engine()->FindNodeByArea(CAMPAIGN_ASHFORD);
    StrategicNodeClass* millbrook = Engine()->FindNodeByArea(CAMPAIGN_MILLBROOK);
    for (CampaignGroundUnitClass* unit : {attacker, defender}) {
        unit->active = unit->operational = 1;
        unit->strength = 10;
        unit->supply = 80;
        unit->intelligence = 100;
    }
    // Both units need their nodes before ChooseAttack, which looks for a hostile neighbour along
    // the links of the attacker's node.
    attacker->OccupyNode(ashford);
    defender->OccupyNode(millbrook);
    // The attacker's only hostile link is Millbrook.
    EXPECT_GT(attacker->ChooseAttack(), 0);
    EXPECT_EQ(attacker->attackArea, CAMPAIGN_MILLBROOK);
    EXPECT_EQ(attacker->attackConnection, 0);
    // Index of the attacking unit within the force; it must name the unit that has just chosen its
    // attack.
    North()->attackerIndex = 0;
    Engine()->chosenTargetArea = CAMPAIGN_MILLBROOK;

    EXPECT_EQ(Engine()->_TaskGroundAttack(North()), 1);
    // The attackers' group is added first and the defenders' second, which is why the two units
    // end with mission indexes 0 and 1.
    ASSERT_EQ(Engine()->mission.groundMissions.count, 2);
    GroundMission* attack = Engine()->GetGroundMission(0);
    GroundMission* defence = Engine()->GetGroundMission(1);
    EXPECT_STREQ(attack->name, "First Armour");
    EXPECT_EQ(attack->typeIndex, tank);
    // At most the attacker's power (10 x 80 / 100 = 8), at least 6.
    EXPECT_GE(attack->size, 6);
    EXPECT_LE(attack->size, 8);
    EXPECT_EQ(attacker->missionIndex, 0);
    EXPECT_EQ(attacker->tasked, 1);
    // The defender stands where the attacker set out from, at least 3 strong and at most its own
    // strength and half as many again as the attackers.
    Vector2D from;
    ashford->GetBasePoint(0, &from);
    EXPECT_EQ(defence->startPosition[0], from.x);
    EXPECT_EQ(defence->startPosition[1], from.y);
    // Without this the two position checks could pass on a base point and a start position that
    // were both left at zero.
    EXPECT_NE(from.x, 0.0);
    EXPECT_GE(defence->size, 3);
    EXPECT_LE(defence->size, 10);
    // With 6 attackers the limit is 9. With 8 it would be 12, but then the defender's strength of
    // 10 is the tighter limit.
    EXPECT_LE(defence->size, static_cast<int>(std::ceil(attack->size * 1.5)));
    EXPECT_EQ(defender->missionIndex, 1);
    EXPECT_EQ(defence->typeIndex, enemyTank);
    attacker->LeaveNode();
    defender->LeaveNode();
}

TEST_F(TaskingTest, FlightSizesFollowTheFormationsElements) {
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    AircraftMission* flight = NewFlight(2);
    flight->typeIndex = jet;
    flight->nationId = static_cast<uint16_t>(Engine()->nations.FindNationId("Northland"));
    // Must come before the base size is read, since it chooses the formation type from the
    // flight's nation.
    Engine()->SetNationFormation(flight);
    const int base = Engine()->formations.GetBaseSize(flight->formationType);
    ASSERT_GE(base, 2);
    struct Case {
        int size;
        std::initializer_list<double> draws;  // each a chance's draw: 0 comes true, 99 fails
        int after;
    };
    // With a base size of 2, a flight of 5 becomes 2 if the chance comes true and 4 if it fails. A
    // flight of 9 becomes 4 on the first success, 6 on the second and 8 if both fail. The odd
    // aircraft is dropped each time, and a flight of 2 needs no draw.
    const Case cases[] = {
        {2, {}, 2},
        {2 * base + 1, {0.0}, base},
        {2 * base + 1, {99.0}, 2 * base},
        {4 * base + 1, {0.0}, 2 * base},
        {4 * base + 1, {99.0, 0.0}, 3 * base},
        {4 * base + 1, {99.0, 99.0}, 4 * base},
    };
    for (const Case& c : cases) {
        flight->size = static_cast<int16_t>(c.size);
        Random().Script(c.draws);
        Engine()->_AdjustFlightSize(flight);
        EXPECT_EQ(flight->size, c.after) << c.size;
        // Every scripted draw must have been used, so an adjustment that stops too early fails
        // here even if the size is right, and no draw is carried into the next case.
        EXPECT_EQ(Random().ScriptedLeft(), 0u);
    }
    FreeFlight(flight);
}

TEST_F(TaskingTest, ThePlayersMissionOfTheTurnIsATypeHisSquadronMayFly) {
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    Activate(North());
    Activate(South());
    // The squadron flies reconnaissance only.
    AirUnitData& record = Engine()->definition.airUnits.data[0];
    for (uint16_t& chance : record.missionChance) chance = 0;
    record.missionChance[static_cast<int>(MissionType::RECON)] = 100;
    CampaignAirUnitClass* lancers = Lancers();
    lancers->isPlayerUnit = 1;
    lancers->baseArea = CAMPAIGN_KESTREL_FIELD;
    Engine()->playerUnit = lancers;
    // The turn's caches must stand while the player's mission is chosen, and are freed straight
    // after it.
    Engine()->BuildTurnCaches();
    Engine()->_TaskPlayerMissionOfTurn();
    Engine()->FreeTurnCaches();
    // Stops the test if no mission was found, since missionIndex would then not name a flight to
    // look up.
    ASSERT_EQ(lancers->tasked, 1);
    AircraftMission* own = Flight(lancers->missionIndex);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->missionType, static_cast<uint16_t>(MissionType::RECON));
    // A reconnaissance flight's objective is the target area itself, not a single target within
    // it.
    EXPECT_EQ(own->objective, own->targetArea);
    EXPECT_NE(own->targetArea, -1);
    // A reconnaissance flight looks at the other side.
    EXPECT_EQ(Engine()->msnCompareAlignment(Engine()->targetDatabase.GetTargetAreaAlignment(own->targetArea),
                                            lancers->GetAlignment()),
              ALIGNMENT_HOSTILE);
    EXPECT_EQ(own->size, 2);
}
