// The front line: a captured area bends the working line towards it, the bent line decides who
// holds the areas, and the opening run that ends before its first step only sets the date.
#include <cmath>

#include "campaign/forces/campaign_force.h"
#include "campaign/units/campaign_unit.h"
#include "tests/campaign/campaign_fixture.h"

namespace {

class EngineFrontLineTest : public CampaignTest {
protected:
    void SetUp() override {
        CampaignTest::SetUp();
        StartFixtureCampaign();
        if (HasFatalFailure()) return;
        Engine()->initiativeForce = static_cast<CampaignForceClass*>(Engine()->forces.Get(0));
        friendly = static_cast<uint32_t>(obj.objGetObjectFlag("FRIENDLY"));
        enemy = static_cast<uint32_t>(obj.objGetObjectFlag("ENEMY"));
        TargetDatabaseClass& world = Engine()->targetDatabase;
        for (int i = 0; i < world.GetTargetAreaCount(); ++i)
            world.SetTargetAreaAlignment(i, i == CAMPAIGN_KESTREL_FIELD || i == CAMPAIGN_ASHFORD ? friendly : enemy);
    }
    std::vector<Vector2D> Working() {
        std::vector<Vector2D> points;
        ListClass<Vector2D>& line = Engine()->workingFrontLine;
        for (line.Rewind(); Vector2D* point = line.GetCurrent(); line.Next()) points.push_back(*point);
        return points;
    }
    uint32_t friendly = 0;
    uint32_t enemy = 0;
};

}  // namespace

TEST_F(EngineFrontLineTest, ACaptureBendsTheLineOnTheAttackersSideOnlyAndTheLineMovesTheAreas) {
    CampaignEngineClass* engine = Engine();
    engine->BuildTurnCaches();
    // Millbrook's only neighbour, Ashford, is friendly: the line is pulled to Millbrook itself.
    engine->CaptureArea(CAMPAIGN_MILLBROOK);
    std::vector<Vector2D> points = Working();
    ASSERT_EQ(points.size(), 3u);
    // The nearest point, (70, 60) km, moves onto Millbrook.
    EXPECT_DOUBLE_EQ(points[1].x, 100000.0);
    EXPECT_DOUBLE_EQ(points[1].y, 40000.0);
    // (70, 0) would move to where the segment from Kestrel Field no longer crosses the line: it stays.
    EXPECT_DOUBLE_EQ(points[0].x, 70000.0);
    EXPECT_DOUBLE_EQ(points[0].y, 0.0);
    // (70, 120) moves by (30, -20) km x (1 - 3600 / 5200).
    double weight = 1.0 - 3600.0 / 5200.0;
    EXPECT_NEAR(points[2].x, 70000.0 + 30000.0 * weight, 1e-6);
    EXPECT_NEAR(points[2].y, 120000.0 - 20000.0 * weight, 1e-6);
    // Areas on Kestrel Field's side of the bent line take its side; the others keep theirs.
    EXPECT_EQ(static_cast<uint32_t>(engine->areaAlignmentCache[CAMPAIGN_ASHFORD]), friendly);
    EXPECT_EQ(static_cast<uint32_t>(engine->areaAlignmentCache[CAMPAIGN_FARHOLM]), enemy);
    EXPECT_EQ(static_cast<uint32_t>(engine->areaAlignmentCache[CAMPAIGN_VORN_FIELD]), enemy);
    engine->FreeTurnCaches();

    // The theater line is untouched until the turn applies the working one.
    EXPECT_DOUBLE_EQ(engine->targetDatabase.displayedFrontLine[2], 70000.0);
    engine->ApplyFrontLine();
    EXPECT_DOUBLE_EQ(engine->targetDatabase.displayedFrontLine[2], 100000.0);
    EXPECT_EQ(engine->targetDatabase.GetTargetAreaAlignment(CAMPAIGN_FARHOLM), enemy);
    EXPECT_EQ(engine->targetDatabase.GetTargetAreaAlignment(CAMPAIGN_ASHFORD), friendly);
    EXPECT_EQ(engine->targetDatabase.GetTargetAreaAlignment(CAMPAIGN_KESTREL_FIELD), friendly);
}

TEST_F(EngineFrontLineTest, ATwoPointLineMovesEveryPointInReachButHandsNoAreaOver) {
    CampaignEngineClass* engine = Engine();
    engine->targetDatabase.displayedCount = 2;  // (70, 0) and (70, 60) km
    engine->BuildTurnCaches();
    engine->CaptureArea(CAMPAIGN_MILLBROOK);
    std::vector<Vector2D> points = Working();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_DOUBLE_EQ(points[1].x, 100000.0);
    // (70, 0) is within reach and moves although the move takes it across nothing.
    EXPECT_GT(points[0].x, 70000.0);
    EXPECT_EQ(static_cast<uint32_t>(engine->areaAlignmentCache[CAMPAIGN_FARHOLM]), enemy);
    EXPECT_EQ(static_cast<uint32_t>(engine->areaAlignmentCache[CAMPAIGN_MILLBROOK]), enemy);
    engine->FreeTurnCaches();
    engine->ApplyFrontLine();
    EXPECT_EQ(engine->targetDatabase.GetTargetAreaAlignment(CAMPAIGN_MILLBROOK), enemy);
    engine->targetDatabase.displayedCount = 3;
}

TEST_F(EngineFrontLineTest, AWorkingLineOfAnotherLengthLeavesTheTheaterLineButStillSetsTheSides) {
    CampaignEngineClass* engine = Engine();
    auto* point = static_cast<Vector2D*>(ShellNew(sizeof(Vector2D)));
    point->x = 1.0;
    point->y = 2.0;
    engine->workingFrontLine.Append(point);
    engine->targetDatabase.SetTargetAreaAlignment(CAMPAIGN_ASHFORD, enemy);
    engine->ApplyFrontLine();
    EXPECT_DOUBLE_EQ(engine->targetDatabase.displayedFrontLine[0], 70000.0);
    EXPECT_EQ(engine->targetDatabase.GetTargetAreaAlignment(CAMPAIGN_ASHFORD), friendly);
}

TEST_F(EngineFrontLineTest, AnOpeningRunShorterThanOneStepOnlySetsTheDate) {
    CampaignEngineClass* engine = Engine();
    engine->campaignDate = CalendarDate(2000, 6, 1);
    CalendarDate until(2000, 6, 1);
    engine->RunOpeningDays(&until);
    EXPECT_EQ(engine->campaignDate.day, 1);
    engine->campaignDate = CalendarDate(2000, 6, 5);
    engine->RunOpeningDays(&until);  // already past: nothing happens
    EXPECT_EQ(engine->campaignDate.day, 5);
    // A run of a few days ends after its last date and leaves no turn cache behind.
    engine->campaignDate = CalendarDate(2000, 6, 1);
    CalendarDate later(2000, 6, 4);
    engine->RunOpeningDays(&later);
    EXPECT_TRUE(engine->campaignDate.IsAfter(later));
    EXPECT_EQ(engine->areaAlignmentCache, nullptr);
}

// A negative rate in either pair, or a normal pair whose largest step is nothing, can never carry
// the date to a later career start: the run is refused before its first turn.
TEST_F(EngineFrontLineTest, AnOpeningRunWhoseRatesCannotMoveTheDateIsRefused) {
    CampaignEngineClass* engine = Engine();
    const struct {
        float normal, normalDeviation, offensive, offensiveDeviation;
    } cases[] = {
        {0.0f, 0.0f, 1.0f, 0.0f},
        {0.0f, -3.0f, 1.0f, 0.0f},
        {-2.0f, 1.0f, 1.0f, 0.0f},
        {-5.0f, 6.0f, -5.0f, 6.0f},  // one day forward on average, and two back
        {1.0f, 0.0f, -5.0f, 6.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.normal << ", " << c.normalDeviation << ", " << c.offensive << ", "
                                        << c.offensiveDeviation);
        engine->definition.normalMissionRate = c.normal;
        engine->definition.normalMissionRateDeviation = c.normalDeviation;
        engine->definition.offensiveMissionRate = c.offensive;
        engine->definition.offensiveMissionRateDeviation = c.offensiveDeviation;
        engine->campaignDate = CalendarDate(2000, 6, 1);
        engine->timeOfDay.Set(6, 0, 0);
        CalendarDate until(2000, 6, 20);
        EXPECT_FALSE(engine->RunOpeningDays(&until));
        EXPECT_EQ(engine->campaignDate.Compare(CalendarDate(2000, 6, 1)), 0);
        EXPECT_EQ(engine->timeOfDay.hour, 6);
        EXPECT_EQ(engine->areaAlignmentCache, nullptr);
    }
}

// Steps of a second, or a deviation that mostly steps back, once turned the run for ever: it has one
// turn for each hour up to the first day after the career's start (one day here), and 64 more.
TEST_F(EngineFrontLineTest, AnOpeningRunThatCannotReachTheCareerInItsTurnsIsGivenUp) {
    CampaignEngineClass* engine = Engine();
    const CalendarDate until(2000, 6, 1);
    // Both pairs alike, so that whichever force takes the initiative the step is the same.
    auto run = [&](float rate, float deviation) {
        engine->definition.normalMissionRate = engine->definition.offensiveMissionRate = rate;
        engine->definition.normalMissionRateDeviation = engine->definition.offensiveMissionRateDeviation = deviation;
        engine->campaignDate = CalendarDate(2000, 6, 1);
        engine->timeOfDay.Set(6, 0, 0);
        return engine->RunOpeningDays(&until);
    };
    // 1.2e-5 days is one whole second a turn: 24 + 64 = 88 turns, 88 seconds.
    EXPECT_FALSE(run(1.2e-5f, 0.0f));
    EXPECT_EQ(engine->campaignDate.Compare(CalendarDate(2000, 6, 1)), 0);
    EXPECT_EQ(engine->timeOfDay.hour * 3600 + engine->timeOfDay.minute * 60 + engine->timeOfDay.second,
              6 * 3600 + 88);
    EXPECT_EQ(engine->areaAlignmentCache, nullptr);
    // Up to about six days back and six hours forward a turn: the run drifts into the past and is
    // given up.
    EXPECT_FALSE(run(0.25f, -6.0f));
    EXPECT_TRUE(engine->campaignDate.IsBefore(CalendarDate(2000, 6, 1)));
}

// The offensive pair serves only while a force holds the initiative: at 0 it stops no run without
// one, and a force that holds it with that pair stands the date still until the run is given up.
TEST_F(EngineFrontLineTest, OffensiveRatesOf0StopOnlyARunWhoseForceHoldsTheInitiative) {
    CampaignEngineClass* engine = Engine();
    const CalendarDate until(2000, 6, 1);
    for (int holds : {0, 1}) {
        SCOPED_TRACE(holds);
        // A force takes the initiative once its supply reaches its threshold, and keeps it while
        // its supply and morale hold: a threshold beyond any supply keeps every force from it.
        for (int f = 0; f < engine->forces.count; ++f) {
            auto* force = static_cast<CampaignForceClass*>(engine->forces.Get(f));
            force->hasInitiative = f == 0 ? holds : 0;
            force->supply = force->morale = 100;
            engine->definition.forces.data[f].supplyForOffensive = holds ? 0 : 1000;
        }
        engine->definition.normalMissionRate = 0.5f;
        engine->definition.normalMissionRateDeviation = 0.0f;
        engine->definition.offensiveMissionRate = engine->definition.offensiveMissionRateDeviation = 0.0f;
        engine->campaignDate = CalendarDate(2000, 6, 1);
        engine->timeOfDay.Set(6, 0, 0);
        EXPECT_EQ(engine->RunOpeningDays(&until), holds == 0);
        EXPECT_EQ(engine->campaignDate.IsAfter(until), holds == 0);
    }
}

// In the opening run an attack the tasking built takes its area by the attacker's streak: the
// player's enemies take their first two targets for certain, his own side none until the streak
// has reached 2 (each of its captures counts the streak down, so it never does); a defending
// force's base holds, and an attack the tasking could not build takes its area.
TEST_F(EngineFrontLineTest, OpeningRunCapturesFollowTheStreak) {
    const struct {
        bool tasked, defendersBase, hostile;
        int streak, chance;
    } cases[] = {
        {true, false, true, 0, 100},  {true, false, true, 1, 100},  {true, false, true, 2, 75},
        {true, false, true, 5, 75},   {true, false, false, 0, 0},   {true, false, false, -3, 0},
        {true, false, false, 2, 25},  {true, true, true, 0, 0},     {true, true, false, 2, 0},
        {false, true, true, 0, 100},  {false, false, false, 0, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CampaignEngineClass::OpeningCaptureChance(c.tasked, c.defendersBase, c.hostile, c.streak), c.chance)
            << c.tasked << c.defendersBase << c.hostile << " streak " << c.streak;
}
