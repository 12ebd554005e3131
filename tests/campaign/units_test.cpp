// Campaign units: entering and leaving service, carriers' tours, start ratings, aircraft numbers,
// the turn's losses and attrition, replacement, conversion and rating drift, and the units' and
// forces' blocks of a save.
#include <cstring>
#include <string>
#include <utility>

#include "campaign/forces/campaign_force.h"
#include "campaign/forces/strategic_node.h"
#include "campaign/units/unit_file.h"
#include "core/shell.h"
#include "interfaces/fmg.h"
#include "tests/campaign/campaign_fixture.h"

namespace {

// Drives single units through the calls a campaign turn makes on them and checks the fields those
// calls leave behind. Carrier cases build a unit straight from a hand-made record; the others take
// units out of the two fixture forces and overwrite their state first. Chance is steered by
// queueing draws on the host's random numbers before the call that uses them, so the order of
// draws inside the unit code is part of what is tested. Set-up comes first in a test and is
// followed by a check for fatal failures, because an ASSERT inside a helper leaves just that
// helper.
class UnitsTest : public CampaignTest {
protected:
    void BuildCampaign() {
        BuildFixtureForces();
    }
    // These accessors look the object up on every call, so they stay right after the forces are
    // rebuilt, while a pointer saved from an earlier call does not.
    CampaignForceClass* North() { return Engine()->GetForce(0); }
    CampaignForceClass* South() { return Engine()->GetForce(1); }
    CampaignAirUnitClass* Lancers() { return North()->GetAirUnit(0); }
    CampaignAirUnitClass* FreeWings() { return North()->GetAirUnit(1); }
    HostRandomNumbers& Random() { return host->Random(); }
    // A carrier record of a nation-less, base-less unit starting on 10 June 2000.
    static CarrierUnitData CarrierRecord(int chance) {
        // Zero-initialised, so a test sets just what it is about; the ratings, for instance, start
        // from 0. The base area and carrier type need an explicit -1, as zero would not mean
        // "none".
        CarrierUnitData record{};
        record.unit.startDate = CalendarDate(2000, 6, 10);
        record.unit.randomChance = static_cast<uint16_t>(chance);
        record.unit.baseArea = -1;
        record.unit.maxCount = 1;
        record.unit.startCount = 1;
        record.carrierType = -1;
        return record;
    }
    std::string SavePath() const { return folder->Path() + "/units.sav"; }
};

}  // namespace

TEST_F(UnitsTest, AUnitEntersOnItsDateByChanceAndRetiresOnItsRetireDate) {
    StartEngine();
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        int chance;
        CalendarDate today;
        int active, retired;
    };
    const Case cases[] = {
        {100, CalendarDate(2000, 6, 9), 0, 0},   // not yet
        {100, CalendarDate(2000, 6, 10), 1, 0},  // the day it may enter
        {0, CalendarDate(2000, 6, 10), 0, 1},    // its chance fails: it never serves
    };
    for (const Case& c : cases) {
        // A fresh unit for each case, because retiring is permanent and would carry over into the
        // next one.
        CarrierUnitData record = CarrierRecord(c.chance);
        CampaignCarrierUnitClass unit(&record);
        unit.UpdateAvailability(&c.today);
        EXPECT_EQ(unit.active, c.active) << c.chance << " " << c.today.day;
        EXPECT_EQ(unit.operational, c.active);
        EXPECT_EQ(unit.retired, c.retired);
    }
    CarrierUnitData record = CarrierRecord(100);
    // The record's retired flag goes with its retire date and does not keep the unit out: it still
    // serves on 19 June and leaves on the 20th, the retire date itself.
    record.unit.retired = 1;
    record.unit.retireDate = CalendarDate(2000, 6, 20);
    CampaignCarrierUnitClass unit(&record);
    CalendarDate day(2000, 6, 19);
    unit.UpdateAvailability(&day);
    EXPECT_EQ(unit.active, 1);
    day = CalendarDate(2000, 6, 20);
    unit.UpdateAvailability(&day);
    EXPECT_EQ(unit.active, 0);
    EXPECT_EQ(unit.retired, 1);
    // Retired for good.
    unit.UpdateAvailability(&day);
    EXPECT_EQ(unit.active, 0);
}

TEST_F(UnitsTest, StartRatingsAreTheRecordsPlusOrMinusFiveClamped) {
    StartEngine();
    ASSERT_FALSE(HasFatalFailure());
    for (int value : {0, 100}) {
        CarrierUnitData record = CarrierRecord(100);
        record.unit.morale = record.unit.experience = record.unit.supply = record.unit.intelligence = value;
        // Drawn in the order morale, experience, supply, intelligence: 0 and 9 are the extremes.
        Random().Script({0.0, 9.0, 9.0, 0.0});
        // The constructor makes the four draws, so they have to be queued before it runs.
        CampaignCarrierUnitClass unit(&record);
        // A draw r changes the rating by r - 5, so the range is -5 to +4. From 0, a draw of 0
        // gives -5, clamped to 0, and a draw of 9 gives 4. From 100 they give 95 and 104, the
        // latter clamped to 100.
        EXPECT_EQ(unit.morale, value == 0 ? 0 : 95);
        EXPECT_EQ(unit.experience, value == 0 ? 4 : 100);
        EXPECT_EQ(unit.supply, value == 0 ? 4 : 100);
        EXPECT_EQ(unit.intelligence, value == 0 ? 0 : 95);
    }
}

TEST_F(UnitsTest, ACarrierServesDuringEachTourAndNeverWhenItsChanceFails) {
    StartEngine();
    ASSERT_FALSE(HasFatalFailure());
    CarrierUnitData record = CarrierRecord(100);
    record.tourCount = 3;
    const CalendarDate starts[3] = {CalendarDate(2000, 6, 1), CalendarDate(2000, 6, 20), CalendarDate(2000, 7, 10)};
    const CalendarDate ends[3] = {CalendarDate(2000, 6, 10), CalendarDate(2000, 6, 30), CalendarDate(2000, 7, 20)};
    for (int i = 0; i < 3; ++i) {
        record.tourStartDates[i] = starts[i];
        record.tourRetireDates[i] = ends[i];
    }
    // The record also has a start date of 10 June, yet the carrier is expected in service on 5
    // June: with tours given, their dates decide.
    CampaignCarrierUnitClass carrier(&record);
    struct Step {
        CalendarDate today;
        int active, tour;
    };
    const Step steps[] = {
        {CalendarDate(2000, 6, 5), 1, 0},  {CalendarDate(2000, 6, 15), 0, 0}, {CalendarDate(2000, 6, 25), 1, 1},
        {CalendarDate(2000, 7, 1), 0, 1},  {CalendarDate(2000, 7, 15), 1, 2}, {CalendarDate(2000, 7, 25), 0, 2},
    };
    // The steps run in date order on one carrier, since its tour index carries over. Between tours
    // the index stays on the tour just ended (0 on 15 June) and moves on when the next one has
    // begun (1 on 25 June). Here retired is just the opposite of active and is undone by the next
    // tour.
    for (const Step& step : steps) {
        carrier.UpdateAvailability(&step.today);
        EXPECT_EQ(carrier.active, step.active) << step.today.month << "/" << step.today.day;
        EXPECT_EQ(carrier.retired, 1 - step.active);
        EXPECT_EQ(carrier.tourIndex, step.tour);
    }
    EXPECT_EQ(carrier.tourState, 1);

    // Same tours, but a chance of 0. The failed chance holds for the later tours too, and
    // tourState ends as 2 where the serving carrier's ends as 1.
    CarrierUnitData never = record;
    never.unit.randomChance = 0;
    CampaignCarrierUnitClass idle(&never);
    for (const Step& step : steps) {
        idle.UpdateAvailability(&step.today);
        EXPECT_EQ(idle.active, 0);
    }
    EXPECT_EQ(idle.tourState, 2);
}

TEST_F(UnitsTest, SquadronsOfAForceNumberTheirAircraftOnFromOneAnotherWrappingAt100) {
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    // Lancers (12 aircraft) and Free Wings (4) have no StartNumber: the force numbers them.
    EXPECT_EQ(Lancers()->aircraft[0].aircraftNumber, 0);
    EXPECT_EQ(Lancers()->aircraft[11].aircraftNumber, 11);
    EXPECT_EQ(Lancers()->aircraft[12].used, 0u);
    EXPECT_EQ(FreeWings()->aircraft[0].aircraftNumber, 12);
    // 12 Lancers and 4 Free Wings have used 0 to 15, so the force hands out 16 next.
    EXPECT_EQ(North()->nextAircraftNumber, 16);

    // Starting from 98, the four Free Wings take 98, 99, 0 and 1, which leaves 2 as the force's
    // next number. Lancers is numbered afterwards and so begins at 2; swapping the two calls would
    // change both results.
    North()->nextAircraftNumber = 98;
    FreeWings()->InitAircraftEntries();
    EXPECT_EQ(North()->nextAircraftNumber, 2);
    Lancers()->InitAircraftEntries();
    EXPECT_EQ(Lancers()->aircraft[0].aircraftNumber, 2);
    AircraftMission* flight = NewFlight(4);
    // Copies number and type from the squadron's entries into the flight's members, so the wrapped
    // numbers must come out in slot order.
    FreeWings()->WriteAircraftEntries(flight);
    EXPECT_EQ(flight->members[0].aircraftNumber, 98);
    EXPECT_EQ(flight->members[1].aircraftNumber, 99);
    EXPECT_EQ(flight->members[2].aircraftNumber, 0);
    EXPECT_EQ(flight->members[3].aircraftNumber, 1);
    EXPECT_EQ(flight->members[0].typeIndex, jet);
    FreeFlight(flight);

    // A mercenary squadron flies what its first aircraft is.
    FreeWings()->aircraft[0].aircraftType = static_cast<uint32_t>(fighter);
    EXPECT_EQ(FreeWings()->GetUnitType(), fighter);
    // The same change on an ordinary squadron has no effect: its type comes from the unit and not
    // from its first aircraft.
    Lancers()->aircraft[0].aircraftType = static_cast<uint32_t>(fighter);
    EXPECT_EQ(Lancers()->GetUnitType(), jet);
}

TEST_F(UnitsTest, LossesAreReadFromTheUnitsOwnStatusEntry) {
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    // One flight, then one ground group: the group's entry follows the flights' entries.
    MissionStatusEntry entries[2]{};
    entries[0].initialMembers = 4;
    entries[0].liveMembers = 3;
    entries[1].initialMembers = 10;
    entries[1].liveMembers = 6;
    MissionResult table{};
    table.statusEntries = entries;
    table.statusCount = 2;
    table.aircraftMissionCount = 1;

    CarrierUnitData record = CarrierRecord(100);
    CampaignCarrierUnitClass carrier(&record);
    carrier.active = carrier.tasked = 1;
    // Ground group 0 comes after the table's one flight, so its entry is 0 + 1 = 1 and the loss is
    // 10 - 6 = 4. Reading entry 0 by mistake would give 1.
    carrier.missionIndex = 0;  // ground group 0
    carrier.ComputeLosses(&table, 0, 200);
    EXPECT_EQ(carrier.losses, 4);

    CampaignAirUnitClass* lancers = Lancers();
    lancers->isPlayerUnit = 1;
    lancers->active = lancers->tasked = 1;
    lancers->missionIndex = 0;  // flight 0
    // A flight's index is used as it stands: entry 0 gives 4 - 3 = 1. The rating of 200 keeps
    // attrition from adding to it.
    lancers->ProcessMissionResult(&table, 0, 200, nullptr);
    EXPECT_EQ(lancers->losses, 1);
    // Outside the table there is no entry and no mission loss.
    lancers->missionIndex = 5;
    lancers->ProcessMissionResult(&table, 0, 200, nullptr);
    // The previous call left 1 here, so 0 also shows that losses are worked out anew on each call
    // and not added up.
    EXPECT_EQ(lancers->losses, 0);
}

TEST_F(UnitsTest, AttritionSparesAPerfectMissionAndKeepsAMinimumOutsideAnInitiativeTurn) {
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    CampaignAirUnitClass* lancers = Lancers();
    // The minimum strength is worked out from the maximum in the campaign definition, so the test
    // raises it there and not on the unit.
    Engine()->definition.airUnits.data[0].unit.maxCount = 20;
    Engine()->definition.airUnits.data[0].unit.upgradeType = SELECTION_NEVER;
    lancers->carrierBased = 1;  // keeps the moves out of the draws
    lancers->active = 1;
    lancers->supply = 50;

    // Rating 200: neither the chance nor the losses have anything to work with.
    lancers->strength = 20;
    // There is no result table in this test, so attrition is the one source of losses. The second
    // argument is 1 in an initiative turn, the third is the mission's rating.
    lancers->ProcessMissionResult(nullptr, 1, 200, nullptr);
    EXPECT_EQ(lancers->losses, 0);

    // Rating 0: chance 50 (100 in an initiative turn); x = 10 x strength / 100 = 0.5 for 5 aircraft.
    // At least max(4, 20 x 50 / 200) = 5 stay outside an initiative turn.
    lancers->strength = 5;
    Random().Script({0.0, 0.0});  // the attrition chance, then the one loss's chance
    lancers->ProcessMissionResult(nullptr, 0, 0, nullptr);
    // The draws would cost one aircraft, but 5 - 1 = 4 is below the minimum of 5, so the loss is
    // not taken.
    EXPECT_EQ(lancers->losses, 0);
    Random().Script({0.0, 0.0});
    lancers->ProcessMissionResult(nullptr, 1, 0, nullptr);
    // Same strength and same draws as before; the minimum does not hold in an initiative turn, so
    // the loss stands.
    EXPECT_EQ(lancers->losses, 1);
    // 20 aircraft: x = 2.0 gives 1 to 2 losses (rnd(2) + 1), well above the minimum.
    lancers->strength = 20;
    Random().Script({0.0, 1.0});
    lancers->ProcessMissionResult(nullptr, 0, 0, nullptr);
    // The scripted 1 is the rnd(2) result, so 1 + 1 = 2 are lost, and 20 - 2 = 18 stays above the
    // minimum of 5.
    EXPECT_EQ(lancers->losses, 2);
    // Nothing left over means that the calls used the queued draws in full; a change in the number
    // of draws would shift every later result.
    EXPECT_EQ(Random().ScriptedLeft(), 0u);
}

TEST_F(UnitsTest, LossesOfTheWholeStrengthDestroyAUnitWithoutRetiringIt) {
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    CampaignAirUnitClass* lancers = Lancers();
    lancers->active = lancers->operational = 1;
    lancers->losses = lancers->strength;
    // The return value does not say that the unit was destroyed: it is 0 here while the destroyed
    // flag is set.
    EXPECT_EQ(lancers->CheckDestroyed(), 0);
    EXPECT_EQ(lancers->destroyed, 1);
    int pool = 0;
    // The flag takes effect here: Replenish takes the unit out of service and clears strength and
    // losses. Retired stays 0, which keeps a destroyed unit apart from one that has served its
    // time.
    lancers->Replenish(&pool, 100, 50, 50);
    EXPECT_EQ(lancers->active, 0);
    EXPECT_EQ(lancers->retired, 0);
    EXPECT_EQ(lancers->strength, 0);
    EXPECT_EQ(lancers->losses, 0);
}

TEST_F(UnitsTest, ExperienceGrowsFastWhenLowAndSlowlyWhenHigh) {
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        int pace, experience, after;
    };
    // The gain e is 4, 2 or 1 for pace 0, 1 or 2. Experience 0 and 1 gain e outright; from 2 on
    // the gain is e x 25 / experience, which is why 1 goes to 3 but 2 jumps to 27. At 100 the gain
    // is 0.5 and the result stays at the limit of 100.
    const Case cases[] = {
        {1, 0, 2},    // round(e) + x with e = 2
        {1, 1, 3},
        {1, 50, 51},  // round(50 + 2 x 25 / 50)
        {1, 2, 27},   // round(2 + 2 x 25 / 2)
        {0, 50, 52},  // e doubled
        {2, 0, 1},    // e halved, round(1.0)
        {1, 100, 100},
    };
    for (const Case& c : cases) {
        Engine()->setup.pace = c.pace;
        CampaignAirUnitClass* lancers = Lancers();
        // The same squadron serves all cases, so its state is set again each time. Without losses,
        // a pending move or a pending conversion, Replenish has just the experience to change.
        lancers->active = lancers->operational = 1;
        lancers->tasked = 0;
        lancers->losses = 0;
        lancers->pendingBaseArea = lancers->pendingType = -1;
        lancers->experience = c.experience;
        int pool = 0;
        lancers->Replenish(&pool, 0, 0, 0);
        EXPECT_EQ(lancers->experience, c.after) << c.pace << " " << c.experience;
    }
}

TEST_F(UnitsTest, AConversionDrawsItsWholeStrengthFromThePool) {
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    CampaignAirUnitClass* lancers = Lancers();
    lancers->active = lancers->operational = 1;
    lancers->strength = 6;
    lancers->pendingType = fighter;
    int pool = 0;
    // The pool is empty, so the conversion fails: the squadron keeps its type and its six
    // aircraft.
    lancers->Replenish(&pool, 100, 0, 0);
    EXPECT_EQ(lancers->unitType, jet);
    EXPECT_EQ(lancers->pendingType, -1);  // a failed conversion is dropped
    EXPECT_EQ(lancers->strength, 6);

    lancers->pendingType = fighter;
    pool = 20;
    // The whole maximum of 12 comes from the pool and not just the 6 that are missing, as the old
    // aircraft are of another type: 20 - 12 = 8 stay behind.
    lancers->Replenish(&pool, 100, 0, 0);
    EXPECT_EQ(lancers->unitType, fighter);
    EXPECT_EQ(lancers->strength, 12);  // MaxAircraft
    EXPECT_EQ(pool, 8);
    EXPECT_EQ(lancers->upgraded, 1);
    // The last slot is checked because the squadron had 6 aircraft before: the entries have to be
    // rewritten up to the new strength.
    EXPECT_EQ(lancers->aircraft[11].aircraftType, static_cast<uint32_t>(fighter));

    // Plain replacement: all the missing aircraft when the chance of 100 comes true.
    lancers->strength = 8;
    pool = 3;
    lancers->Replenish(&pool, 100, 0, 0);
    // Four are missing but the pool holds three, so 8 + 3 = 11 and the pool ends at 0, not below.
    EXPECT_EQ(lancers->strength, 11);
    EXPECT_EQ(pool, 0);
}

TEST_F(UnitsTest, IntelligenceGainsScaleWithThePaceUnlessUnscaled) {
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    CampaignAirUnitClass* lancers = Lancers();
    struct Case {
        int pace, amount, unscaled, gain;
    };
    // Pace 0 doubles the amount, pace 1 keeps it and pace 2 halves it, with 2.5 rounded up to 3.
    // With unscaled set, pace 0 leaves 5 as it is, and a negative amount lowers the rating.
    const Case cases[] = {{0, 5, 0, 10}, {1, 5, 0, 5}, {2, 5, 0, 3}, {0, 5, 1, 5}, {1, -7, 1, -7}};
    for (const Case& c : cases) {
        Engine()->setup.pace = c.pace;
        lancers->intelligence = 50;
        lancers->AddIntelligence(c.amount, c.unscaled);
        EXPECT_EQ(lancers->intelligence, 50 + c.gain) << c.pace << " " << c.amount;
    }
    lancers->intelligence = 98;
    lancers->AddIntelligence(10, 1);
    EXPECT_EQ(lancers->intelligence, 100);
}

TEST_F(UnitsTest, ASavedForceLoadsBackIntoTheForcesTheDataRebuilds) {
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    CampaignForceClass* north = North();
    CampaignAirUnitClass* lancers = Lancers();
    lancers->isPlayerUnit = 1;
    lancers->Activate();
    ASSERT_EQ(lancers->weapons.count, 2);
    // The ratings differ from one another, so two fields swapped between Save and Load would show
    // up.
    lancers->strength = 7;
    lancers->supply = 33;
    lancers->morale = 44;
    lancers->experience = 55;
    lancers->intelligence = 66;
    lancers->tasked = 1;
    lancers->missionIndex = 3;
    lancers->pilots = 9;
    lancers->baseArea = CAMPAIGN_ASHFORD;
    lancers->aircraft[2].aircraftType = static_cast<uint32_t>(fighter);
    lancers->aircraft[5].used = 0;
    std::strcpy(lancers->textureDirectory, "GreyWolves");
    // The quantity is noted now, because the rebuild below replaces the unit that the item belongs
    // to.
    int dartStock = static_cast<UnitWeaponItem*>(lancers->weapons.head->item)->quantity;
    CampaignGroundUnitClass* armour = north->GetGroundUnit(0);
    armour->attackArea = CAMPAIGN_MILLBROOK;
    armour->attackConnection = 0;
    north->hasInitiative = 1;
    north->offensiveStage = 1;
    north->savedWord = 1234;
    north->lastWeaponResupply = CalendarDate(2000, 7, 4);
    north->roleAircraftTypes[1] = fighter;
    north->roleAircraftTypes[2] = -1;

    FileManagerInterface* files = ShellFileManager();
    ASSERT_NE(files, nullptr);
    int file = files->fmgCreateFile(SavePath().c_str());
    ASSERT_GE(file, 0);
    EXPECT_EQ(north->Save(file), 1);
    files->fmgCloseFile(file);

    // A fresh campaign from the same data, then the save over it.
    Engine()->ResetTurnState();
    Engine()->BuildStrategicNodes();
    Engine()->BuildForces();
    // BuildForces has made new objects, so both pointers must be fetched again before use.
    north = North();
    lancers = Lancers();
    ASSERT_NE(lancers, nullptr);
    // Back at the data's 12, which shows that the 7 checked further down comes from the save.
    EXPECT_EQ(lancers->strength, 12);
    file = files->fmgOpenFile(SavePath().c_str(), 0);
    ASSERT_GE(file, 0);
    // Load writes into forces that already exist; it relies on the data having rebuilt the same
    // units first.
    EXPECT_EQ(north->Load(file), 1);
    files->fmgCloseFile(file);

    EXPECT_EQ(north->hasInitiative, 1);
    EXPECT_EQ(north->offensiveStage, 1);
    EXPECT_EQ(north->savedWord, 1234);
    EXPECT_EQ(north->lastWeaponResupply.day, 4);
    EXPECT_EQ(north->roleAircraftTypes[1], fighter);
    EXPECT_EQ(north->roleAircraftTypes[2], -1);
    EXPECT_EQ(lancers->isPlayerUnit, 1);
    EXPECT_EQ(lancers->active, 1);
    EXPECT_EQ(lancers->strength, 7);
    EXPECT_EQ(lancers->supply, 33);
    EXPECT_EQ(lancers->morale, 44);
    EXPECT_EQ(lancers->experience, 55);
    EXPECT_EQ(lancers->intelligence, 66);
    EXPECT_EQ(lancers->missionIndex, 3);
    EXPECT_EQ(lancers->pilots, 9);
    EXPECT_EQ(lancers->baseArea, CAMPAIGN_ASHFORD);
    // Aircraft 2 was saved as a fighter, but that belongs to its entry and leaves the squadron's
    // own type alone.
    EXPECT_EQ(lancers->unitType, jet);
    EXPECT_STREQ(lancers->textureDirectory, "GreyWolves");
    ASSERT_EQ(lancers->weapons.count, 2);
    EXPECT_EQ(static_cast<UnitWeaponItem*>(lancers->weapons.head->item)->quantity, dartStock);
    EXPECT_EQ(lancers->aircraft[2].aircraftType, static_cast<uint32_t>(fighter));
    // An aircraft unused in the save keeps what the data built.
    EXPECT_EQ(lancers->aircraft[5].used, 1u);
    EXPECT_EQ(lancers->aircraft[5].aircraftNumber, 5);
    EXPECT_EQ(north->GetGroundUnit(0)->attackArea, CAMPAIGN_MILLBROOK);
    // Free Wings was not touched before saving, so its strength must survive the reading of the
    // squadron ahead of it.
    EXPECT_EQ(FreeWings()->strength, 4);
}

TEST_F(UnitsTest, AShortOrForgedSaveBlockStopsTheLoad) {
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    FileManagerInterface* files = ShellFileManager();
    // The unit base block, a type name, two ints and then a weapon count no save could hold.
    std::string bytes(48, '\0');
    bytes += std::string(260, 'A');  // a name field without a terminator
    bytes += std::string(260, '\0');
    bytes += std::string(8, '\0');
    // Read as a little-endian 32-bit integer this is 2147483647, the largest positive value. The
    // explicit length makes the string exactly the four bytes of the count.
    bytes += std::string("\xff\xff\xff\x7f", 4);
    folder->Write("forged.sav", bytes);
    int file = files->fmgOpenFile((folder->Path() + "/forged.sav").c_str(), 0);
    ASSERT_GE(file, 0);
    CampaignAirUnitClass* lancers = Lancers();
    // The unit's own Load is called, so the bytes start directly with a unit's block and need no
    // force block before it. It answers 0 and leaves the weapon list empty.
    EXPECT_EQ(lancers->Load(file), 0);
    files->fmgCloseFile(file);
    EXPECT_EQ(lancers->weapons.count, 0);
    EXPECT_EQ(lancers->baseArea, -1);

    // Twenty bytes end before a force's block does, so the force's Load answers 0 as well.
    folder->Write("short.sav", std::string(20, '\0'));
    file = files->fmgOpenFile((folder->Path() + "/short.sav").c_str(), 0);
    ASSERT_GE(file, 0);
    EXPECT_EQ(North()->Load(file), 0);
    files->fmgCloseFile(file);
}

TEST_F(UnitsTest, AGroundUnitOnLostGroundRetreatsTowardItsSideOrStopsWithNowhereToGo) {
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    CampaignEngineClass* engine = Engine();
    CampaignGroundUnitClass* armour = North()->GetGroundUnit(0);
    StrategicNodeClass* ashford = engine->FindNodeByArea(CAMPAIGN_ASHFORD);
    armour->active = armour->operational = 1;
    armour->strength = 10;
    armour->supply = armour->morale = 50;
    armour->intelligence = 10;
    armour->OccupyNode(ashford);
    ASSERT_EQ(armour->baseArea, CAMPAIGN_ASHFORD);
    // The alignment cache has to exist before the test can overwrite an entry in it; the assertion
    // below makes sure that Ashford's index lies inside it.
    engine->BuildTurnCaches();
    ASSERT_GT(engine->areaCacheCount, CAMPAIGN_ASHFORD);
    // Ashford has fallen to the enemy; its only link leads to Millbrook, which is theirs too.
    engine->areaAlignmentCache[CAMPAIGN_ASHFORD] = static_cast<int>(South()->GetAlignment());
    Random().Script({5.0, 7.0, 3.0});  // intelligence, supply and morale draws
    // No mission result is passed; standing on enemy ground is enough to make ComputeLosses start
    // a retreat.
    armour->ComputeLosses(nullptr, 0, 100);
    EXPECT_EQ(armour->operational, 0);
    EXPECT_EQ(armour->pendingBaseArea, -1);
    // The draws come in the order intelligence, supply, morale: 10 + 5 + 50 = 65, then 50 - 7 = 43
    // and 50 - 3 = 47.
    EXPECT_EQ(armour->intelligence, 10 + 5 + 50);
    EXPECT_EQ(armour->supply, 43);
    EXPECT_EQ(armour->morale, 47);

    // A friendly node behind Ashford (Kestrel Field) gives it somewhere to go.
    StrategicNodeData behindRecord{};
    behindRecord.area = CAMPAIGN_KESTREL_FIELD;
    StrategicNodeClass behind(&behindRecord);
    ashford->links.fixed = 0;
    ASSERT_TRUE(ashford->links.Add(&behind));
    // The failed retreat cleared operational, so the unit is put back in service before it tries
    // again.
    armour->active = armour->operational = 1;
    Random().Script({0.0});  // the one candidate's draw
    armour->Retreat(1);
    EXPECT_EQ(armour->operational, 1);
    // Millbrook is still ruled out as enemy ground, so Kestrel Field is the one candidate. The
    // retreat only records the destination as pending and the unit stays operational.
    EXPECT_EQ(armour->pendingBaseArea, CAMPAIGN_KESTREL_FIELD);
    engine->FreeTurnCaches();
    // The unit is taken off its node again, so that it does not stay registered there after the
    // test.
    armour->LeaveNode();
}

TEST_F(UnitsTest, TheWeaponStockGivesNoMoreThanItHoldsAndARefitDropsFuelTanks) {
    // Set before the campaign is built, so the engine sees the weapon with this class bit from the
    // start.
    bombRecord.WeaponClassBit = 0x800000;  // "Lump" stands for a fuel tank here
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    CampaignAirUnitClass* lancers = Lancers();
    lancers->isPlayerUnit = 1;
    Random().Script({2.0, 3.0});  // lots of 4 x 2 and 2 x 3 on top of 20 and 30
    lancers->Activate();
    ASSERT_EQ(lancers->weapons.count, 2);
    auto* darts = static_cast<UnitWeaponItem*>(lancers->weapons.head->item);
    auto* lumps = static_cast<UnitWeaponItem*>(lancers->weapons.tail->item);
    EXPECT_EQ(darts->quantity, 28);
    EXPECT_EQ(lumps->quantity, 36);
    lancers->TakeWeapons(darts->weapon, 5);
    EXPECT_EQ(darts->quantity, 23);
    // Asks for 50 with 23 left: the stock stops at 0 and does not go negative.
    lancers->TakeWeapons(darts->weapon, 50);
    EXPECT_EQ(darts->quantity, 0);
    lancers->TakeWeapons(999, 1);  // a weapon it does not hold
    // Activated again (the campaign's start after the opening days), it is not issued twice.
    lancers->Activate();
    EXPECT_EQ(lancers->weapons.count, 2);

    lancers->ResupplyWeapons(1, 0);
    ASSERT_EQ(lancers->weapons.count, 1);
    // The fuel tank is gone from the list, while the darts keep their item although none are left:
    // running out does not remove a weapon. The lumps pointer must not be used from here on.
    EXPECT_EQ(static_cast<UnitWeaponItem*>(lancers->weapons.head->item)->weapon, darts->weapon);
}

TEST_F(UnitsTest, AGroundUnitAdvancesToAFriendlyNodeNearerTheFrontAndSwapsWithAWeakerHolder) {
    // Added before BuildCampaign, which builds the forces from this text. The new section becomes
    // North's second ground unit, the holder below.
    dataIniText +=
        "[GroundUnit003]\nUnitName=Second Armour\nForceID=1\nNation=Northland\nBaseArea=Kestrel Field\n"
        "LandfixType=Tank\nMaxObjects=10\nExperience=50\nMorale=50\nSupply=80\n";
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    CampaignEngineClass* engine = Engine();
    TargetDatabaseClass& world = engine->targetDatabase;
    // Of the two Northland areas, the one nearer the front is where the advance goes.
    int near = CAMPAIGN_ASHFORD, far = CAMPAIGN_KESTREL_FIELD;
    // Measured and not assumed, so the test holds whichever of the two areas the front lies closer
    // to.
    if (world.GetFrontLineDistanceKm(near) > world.GetFrontLineDistanceKm(far)) std::swap(near, far);
    ASSERT_LT(world.GetFrontLineDistanceKm(near), world.GetFrontLineDistanceKm(far));
    StrategicNodeData records[2]{};
    records[0].area = far;
    records[1].area = near;
    StrategicNodeClass farNode(&records[0]), nearNode(&records[1]);
    // The nodes are built by hand and linked both ways, so each has the other as its sole
    // neighbour and the choice of target is fixed.
    farNode.links.Add(&nearNode);
    nearNode.links.Add(&farNode);

    CampaignGroundUnitClass* mover = North()->GetGroundUnit(0);
    CampaignGroundUnitClass* holder = North()->GetGroundUnit(1);
    mover->active = mover->operational = 1;
    mover->strength = 10;
    mover->supply = mover->morale = 100;
    mover->baseArea = far;
    mover->OccupyNode(&farNode);
    engine->BuildTurnCaches();

    // An empty node weighs the mover's power, 10; the draw picks it and the chance of 10 comes true.
    Random().Script({0.0, 0.0});
    // The holder has not occupied its node yet, so the mover finds it empty. The two draws are the
    // choice of node and the chance to go.
    mover->ComputeLosses(nullptr, 0, 100);
    EXPECT_EQ(mover->pendingBaseArea, near);
    EXPECT_EQ(Random().ScriptedLeft(), 0u);

    // Held by a weaker unit (power 5), the node weighs 10 - 5 and the two swap places.
    mover->pendingBaseArea = -1;
    holder->active = holder->operational = 1;
    holder->strength = 10;
    // Power works out here as strength x supply / 100: 10 x 50 / 100 = 5 against the mover's 10 x
    // 100 / 100 = 10.
    holder->supply = 50;
    holder->baseArea = near;
    holder->OccupyNode(&nearNode);
    Random().Script({0.0, 0.0});
    mover->ComputeLosses(nullptr, 0, 100);
    EXPECT_EQ(mover->pendingBaseArea, near);
    // The swap is recorded as a pending move on both units; their base areas are not changed yet.
    EXPECT_EQ(holder->pendingBaseArea, far);

    // A holder as strong as the mover is not attacked by an advance.
    mover->pendingBaseArea = holder->pendingBaseArea = -1;
    // At full supply the holder's power is 10 as well, so the node weighs 10 - 10 = 0 and drops
    // out. No draws are queued, as there is nothing to choose from.
    holder->supply = 100;
    mover->ComputeLosses(nullptr, 0, 100);
    EXPECT_EQ(mover->pendingBaseArea, -1);
    engine->FreeTurnCaches();
    // Both nodes are local to this test while the units belong to the campaign, so the units must
    // let go of them before the nodes are destroyed.
    mover->LeaveNode();
    holder->LeaveNode();
}
