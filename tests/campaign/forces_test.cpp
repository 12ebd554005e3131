// Forces and strategic nodes: the hop search of the node graph, the ground offensive's start and
// end, the supply and morale changes of a mission, and the choice of a unit to hold a node.
#include <cstring>

#include "campaign/forces/campaign_force.h"
#include "campaign/forces/strategic_node.h"
#include "tests/campaign/campaign_fixture.h"

namespace {

class ForcesTest : public CampaignTest {
protected:
    // The fixture campaign's forces and nodes as a campaign start builds them.
    void BuildCampaign() {
        BuildFixtureForces();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_GE(Engine()->nodes.GetCount(), 2);
    }
    CampaignForceClass* North() { return Engine()->GetForce(0); }
    CampaignForceClass* South() { return Engine()->GetForce(1); }
    HostRandomNumbers& Random() { return host->Random(); }
};

// Nodes linked by hand: the search only follows links.
struct HandNodes {
    StrategicNodeData records[6]{};
    StrategicNodeClass* nodes[6]{};
    HandNodes() {
        for (int i = 0; i < 6; ++i) {
            records[i].area = 100 + i;
            nodes[i] = new StrategicNodeClass(&records[i]);
        }
    }
    ~HandNodes() {
        for (StrategicNodeClass* node : nodes) delete node;
    }
    void Link(int from, int to) { nodes[from]->links.Add(nodes[to]); }
};

}  // namespace

TEST_F(ForcesTest, HopSearchFollowsLinksDepthFirstEnteringEachNodeOnce) {
    StartEngine();
    ASSERT_FALSE(HasFatalFailure());
    HandNodes graph;
    // A chain 0-1-2-3-4, and a short cut from 0 to 3 listed after the chain.
    graph.Link(0, 1);
    graph.Link(0, 3);
    graph.Link(1, 2);
    graph.Link(2, 3);
    graph.Link(3, 4);
    // The chain is explored first, but a direct link answers 1 at once.
    EXPECT_EQ(graph.nodes[0]->HopsTo(graph.nodes[3]), 1);
    // Node 4 is first reached along the chain, which stamps 3; the short cut through 3 is then not
    // entered again, so the answer is the chain's 4 hops, not the graph's shortest 2.
    EXPECT_EQ(graph.nodes[0]->HopsTo(graph.nodes[4]), 4);
    // Every search takes a new stamp: nodes stamped above never block the next search.
    EXPECT_EQ(graph.nodes[3]->HopsTo(graph.nodes[4]), 1);
    EXPECT_EQ(graph.nodes[1]->HopsTo(graph.nodes[4]), 3);
    // A node without links reaches nothing, and links are one way.
    EXPECT_EQ(graph.nodes[5]->links.count, 0);
    EXPECT_EQ(graph.nodes[5]->HopsTo(graph.nodes[0]), -1);
    EXPECT_EQ(graph.nodes[4]->HopsTo(graph.nodes[0]), -1);
}

TEST_F(ForcesTest, NodesLinkByTheirDataAndKnowTheFrontier) {
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    StrategicNodeClass* ashford = Engine()->FindNodeByArea(CAMPAIGN_ASHFORD);
    StrategicNodeClass* millbrook = Engine()->FindNodeByArea(CAMPAIGN_MILLBROOK);
    ASSERT_NE(ashford, nullptr);
    ASSERT_NE(millbrook, nullptr);
    EXPECT_EQ(Engine()->FindNodeByArea(CAMPAIGN_FARHOLM), nullptr);
    EXPECT_EQ(ashford->GetLink(0), millbrook);
    EXPECT_EQ(ashford->GetLink(1), nullptr);
    EXPECT_EQ(ashford->HopsTo(millbrook), 1);
    // Ashford (friendly) faces Millbrook (enemy).
    EXPECT_TRUE(ashford->IsFrontier());
    EXPECT_TRUE(millbrook->IsFrontier());
    Vector2D point;
    ashford->GetBasePoint(0, &point);
    const Vector2D& named = Engine()->definition.strategicNodes.data[0].basePoints[0];
    EXPECT_NE(named.x, 0.0);
    EXPECT_EQ(point.x, named.x);
    EXPECT_EQ(point.y, named.y);
    ashford->GetBasePoint(1, &point);
    EXPECT_EQ(point.x, 0.0);
    EXPECT_EQ(point.y, 0.0);
}

TEST_F(ForcesTest, AGroundOffensiveNeedsInitiativeStageAndMoraleAndEndsWhenItFails) {
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    CampaignForceClass* north = North();
    // StartGroundOffensive=1 is stage 0; SupplyForOffensive 80.
    EXPECT_EQ(north->TryStartGroundOffensive(), 0);  // no initiative
    north->hasInitiative = 1;
    north->morale = 0;
    EXPECT_EQ(north->TryStartGroundOffensive(), 0);  // morale check fails
    north->morale = 100;
    EXPECT_EQ(north->TryStartGroundOffensive(), 1);
    EXPECT_EQ(north->groundOffensive, 1);
    EXPECT_EQ(north->attackerIndex, -1);

    north->supply = 79;
    EXPECT_EQ(north->CanStartOffensive(), 0);
    north->supply = 80;
    EXPECT_EQ(north->CanStartOffensive(), 1);

    // A failed offensive ends and leaves supply below what an offensive needs and 10 lower.
    north->offensiveFailed = 1;
    north->supplyChange = north->moraleChange = 0;
    north->morale = 100;
    north->DailyUpdate(nullptr);
    EXPECT_EQ(north->hasInitiative, 0);
    EXPECT_EQ(north->groundOffensive, 0);
    EXPECT_EQ(north->supply, 70);
    north->supply = 60;
    north->groundOffensive = north->offensiveFailed = 1;
    north->DailyUpdate(nullptr);
    EXPECT_EQ(north->supply, 50);
}

TEST_F(ForcesTest, AMissionSetsSupplyAndMoraleChangesByRateAndRating) {
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    ForceData record{};
    struct Case {
        int normal, offensive, defensive;
        int initiativeTurn, attacking, rating, morale;
        int supplyChange, moraleChange;
    };
    const Case cases[] = {
        {10, 0, 0, 0, 0, 150, 100, 15, 25},   // round(50 x 0.5) + round(0 x 0.2)
        {-10, 0, 0, 0, 0, 150, 50, -5, 35},   // 200 - 150 = 50; 25 + round(50 x 0.2)
        {0, -10, 0, 1, 1, 150, 50, -10, 25},  // the attacker's rating is first held to 100
        {0, 0, -10, 1, 0, 150, 50, -5, 25},   // the defender's is not
        {0, 6, 4, 1, 0, 50, 50, 2, -25},      // a defender in an initiative turn takes the defensive rate
    };
    for (const Case& c : cases) {
        record.normalSupplyRate = c.normal;
        record.offensiveSupplyRate = c.offensive;
        record.defensiveSupplyRate = c.defensive;
        CampaignForceClass force(&record);
        force.groundOffensive = c.attacking;
        force.morale = c.morale;
        force.ProcessMissionResult(nullptr, c.initiativeTurn, c.rating, nullptr);
        EXPECT_EQ(force.supplyChange, c.supplyChange) << c.normal << "/" << c.offensive << "/" << c.defensive;
        EXPECT_EQ(force.moraleChange, c.moraleChange) << c.rating;
    }
}

TEST_F(ForcesTest, AirOffensiveStagesAdvanceToTheLastAndMaskTheirKinds) {
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    CampaignForceClass* north = North();
    const BlockMemoryClass<AirOffensiveEntry>& stages = Engine()->definition.forces.data[0].airOffensives;
    ASSERT_EQ(stages.count, 2);
    EXPECT_EQ(north->GetOffensiveTargetKinds(0, 0), stages[0].primary);
    EXPECT_EQ(north->GetOffensiveTargetKinds(1, 1), stages[0].secondary | stages[1].secondary);
    EXPECT_EQ(north->GetAllOffensiveTargetKinds(1), stages[0].primary | stages[0].secondary);
    EXPECT_EQ(north->AdvanceOffensiveStage(), 1);
    EXPECT_EQ(north->AdvanceOffensiveStage(), 0);
    EXPECT_EQ(north->offensiveStage, 1);
    EXPECT_EQ(north->GetOffensiveTargetKinds(0, 1), stages[1].primary);
    EXPECT_EQ(north->GetAllOffensiveTargetKinds(0),
              stages[0].primary | stages[0].secondary | stages[1].primary | stages[1].secondary);
    EXPECT_EQ(north->GetRandomTypeRule(12), SELECTION_ANY);
    EXPECT_EQ(north->GetRandomTypeRule(10), SELECTION_NEVER);
    EXPECT_EQ(north->GetRandomTypeRule(4), -1);
    EXPECT_EQ(north->SetNextAircraftNumber(234), 2);
    EXPECT_EQ(north->nextAircraftNumber, 34);
}

TEST_F(ForcesTest, AUnitWithoutAPathWeighsMoreToHoldANodeThanOneHopAway) {
    // A second Northland tank group, based at Farholm, whose node links to nothing.
    dataIniText +=
        "[GroundUnit003]\nUnitName=Second Armour\nForceID=1\nNation=Northland\nBaseArea=Farholm\nLandfixType=Tank\n"
        "MaxObjects=10\nExperience=50\nMorale=50\nSupply=80\n"
        "[StrategicNode003]\nArea=Farholm\n";
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    CampaignForceClass* north = North();
    ASSERT_EQ(north->GetGroundUnitCount(), 2);
    CampaignGroundUnitClass* first = north->GetGroundUnit(0);
    CampaignGroundUnitClass* second = north->GetGroundUnit(1);
    StrategicNodeClass* millbrook = Engine()->FindNodeByArea(CAMPAIGN_MILLBROOK);
    StrategicNodeClass* farholm = Engine()->FindNodeByArea(CAMPAIGN_FARHOLM);
    ASSERT_NE(farholm, nullptr);
    // The first holds a node behind the lines one hop from Millbrook, the second Farholm.
    HandNodes behind;
    behind.records[0].area = CAMPAIGN_REDOUBT;
    behind.nodes[0]->links.Add(millbrook);
    for (CampaignGroundUnitClass* unit : {first, second}) {
        unit->active = unit->operational = 1;
        unit->strength = 10;
        unit->supply = 100;
    }
    first->OccupyNode(behind.nodes[0]);
    first->baseArea = CAMPAIGN_REDOUBT;
    second->OccupyNode(farholm);
    // Weights 10 + (2 - 1) x 25 = 35 and 10 + (2 + 1) x 25 = 85: a draw of 35 is the second's.
    Random().Script({35.0});
    north->AssignGroundUnitToNode(millbrook, 0);
    EXPECT_EQ(second->baseArea, CAMPAIGN_MILLBROOK);
    EXPECT_EQ(millbrook->occupant, second);
    EXPECT_EQ(farholm->occupant, nullptr);
    EXPECT_EQ(first->baseArea, CAMPAIGN_REDOUBT);
    // With a unit of the force already based there, nothing moves.
    Random().Script({0.0});
    north->AssignGroundUnitToNode(millbrook, 0);
    EXPECT_EQ(second->baseArea, CAMPAIGN_MILLBROOK);
    EXPECT_EQ(first->baseArea, CAMPAIGN_REDOUBT);
    EXPECT_EQ(Random().ScriptedLeft(), 1u);
    Random().Script({});
    first->LeaveNode();
}

TEST_F(ForcesTest, ASquadronsBaseIsAFieldOfItsSideWithRoomFartherFromOrNearerToTheFront) {
    BuildCampaign();
    ASSERT_FALSE(HasFatalFailure());
    CampaignEngineClass* engine = Engine();
    engine->BuildTurnCaches();
    ASSERT_NE(engine->airfieldUnitCounts, nullptr);
    const uint32_t north = North()->GetAlignment(), south = South()->GetAlignment();
    int kestrel = engine->targetDatabase.FindAirfieldOfArea(CAMPAIGN_KESTREL_FIELD);
    ASSERT_GE(kestrel, 0);
    EXPECT_EQ(engine->GetAreaRelation(CAMPAIGN_KESTREL_FIELD, north), ALIGNMENT_SAME_SIDE);
    EXPECT_EQ(engine->GetAreaRelation(CAMPAIGN_VORN_FIELD, north), ALIGNMENT_HOSTILE);
    EXPECT_EQ(engine->GetAreaAlignment(-1), 0u);

    // Away from the front with no origin: each side's own field.
    engine->airfieldUnitCounts[kestrel] = 0;
    EXPECT_EQ(engine->ChooseBaseArea(north, 0, -1, 1), CAMPAIGN_KESTREL_FIELD);
    EXPECT_EQ(engine->ChooseBaseArea(south, 0, -1, 1), CAMPAIGN_VORN_FIELD);
    // Nothing of its side lies nearer the front than its only field.
    EXPECT_EQ(engine->ChooseBaseArea(north, 0, CAMPAIGN_KESTREL_FIELD, 0), -1);
    // A full field takes no squadron by the front rule, but any room is found with a weight of 1.
    engine->airfieldUnitCounts[kestrel] = 3;
    EXPECT_EQ(engine->ChooseBaseArea(north, 0, -1, 1), -1);
    EXPECT_EQ(engine->ChooseAnyBaseArea(north, 0), CAMPAIGN_KESTREL_FIELD);
    // No field at all is big enough for a type that needs more than the largest base.
    EXPECT_EQ(engine->ChooseAnyBaseArea(north, 3), -1);
    engine->FreeTurnCaches();
    EXPECT_EQ(engine->GetAreaAlignment(CAMPAIGN_KESTREL_FIELD), 0u);
}
