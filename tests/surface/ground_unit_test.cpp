// The fixed ground unit made by the ground library: placement on the terrain, components, its
// answers from the type data, the hit walk in the type's order, the unit commands and the state
// packet of its replicas.
#include <cstring>

#include "interfaces/surface_objects.h"
#include "tests/surface/surface_fixture.h"

// Builds fixed ground units from type files written on the spot and checks them from outside,
// through the interfaces a unit hands out for its id. The type file and the type list have to be
// written before the libraries load, and a unit can be created only after that. Where time
// matters, the unit is then stepped with Run. LoadSite supplies one radar site to every case but
// the hit walk, which writes a tower of two stacked boxes instead.
class GroundUnitTest : public SurfaceLibraryTest {
protected:
    // Component[002] names a section, Lost, that the file does not contain; it still takes an
    // index, so Base is 0 and Dish is 2. The tests repeat numbers from this text as literals (3000
    // visible distance, 2.5 heat, 40 radar cross section, radar height 5), so a change here has to
    // be carried over to them.
    void LoadSite() {
        WriteTypeFile("Site.ini",
                      "[LandfixData]\nEmptyMass=900\nComponent[001]=Base\nComponent[002]=Lost\nComponent[003]=Dish\n"
                      "[Base]\nMaxExtentPosition=3,3,1\nMinExtentPosition=-3,-3,0\nStructuralFactor=1\n"
                      "[Dish]\nParentComponentName=Base\nMaxExtentPosition=1,1,6\nMinExtentPosition=-1,-1,2\n"
                      "[MissionData]\nLandfixRole=EW_RADAR\n"
                      "[DetectSystem]\nTargetType=AIR\nRadarSearchRange=40000\nRadarSearchStrength=60\n"
                      "RadarPosition=0,0,5\nMaxVisibleDistance=3000\nHeatSignature=2.5\nRadarCrossSection=40\n");
        WriteTypeList({{"SENTRY", "Site.ini"}});
        LoadLibraries();
    }
};

TEST_F(GroundUnitTest, StandsOnTheTerrainWithItsComponentsAndAnswersFromItsType) {
    LoadSite();
    ter.answers.Set("terGetGroundHeight", 35.0);
    // The height of 900 given here does not survive: the unit ends at z = 35, the fake terrain's
    // answer, while x stays 100.
    int id = Create("Landfix", Member("SENTRY", 100.0, 200.0, 900.0, 0.5f));
    ASSERT_NE(id, -1);
    GameObjectInterface* unit = objects->objGetObject(id);
    EXPECT_TRUE(unit->IsActive());
    double position[3];
    Position(id, position);
    EXPECT_EQ(position[0], 100.0);
    EXPECT_EQ(position[2], 35.0);

    auto* info = Interface<ObjectInfoInterface>(id, OBJIF_INFO);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->GetTypeFullName(), "SENTRY Mk1");
    EXPECT_EQ(info->GetIntValue(0), LANDFIX_ROLE_EW_RADAR);
    EXPECT_EQ(info->GetIntValue(1), 0);
    void* entry = nullptr;
    info->GetTypeEntry(&entry);
    EXPECT_EQ(entry, Type("SENTRY"));

    auto* signature = Interface<ObjectSignatureInterface>(id, OBJIF_SIGNATURE);
    ASSERT_NE(signature, nullptr);
    EXPECT_EQ(signature->HasRadar(), 1);
    EXPECT_EQ(signature->GetVisualSize(), 3000.0f);
    EXPECT_EQ(signature->GetVisualRange(), 3000.0f);
    const double far[3] = {1.0e6, 0.0, 0.0};
    // The viewpoint is 1000 km away, yet both signatures come back exactly as the type file gives
    // them, so any falloff with distance is left to the caller.
    EXPECT_EQ(signature->GetHeatSignature(far), 2.5f);
    EXPECT_EQ(signature->GetRadarCrossSection(far), 40.0f);
    double reflector[3] = {0.0, 0.0, 0.0};
    signature->GetReflectorPosition(reflector, far);
    EXPECT_NEAR(reflector[0], 100.0, 1e-9);
    // Terrain height 35 plus the 5 of RadarPosition gives 40. The offset has no horizontal part,
    // so turning the unit cannot move the reflector away from x = 100.
    EXPECT_NEAR(reflector[2], 40.0, 1e-9);

    void* factory = nullptr;
    // The result travels as a void pointer and is cast straight to ObjectFactoryInterface below,
    // so the unit must store the address of exactly that interface; the address of another base
    // class would make the call undefined.
    ASSERT_TRUE(unit->QueryObjectInterface(OBJIF_TYPE, &factory));
    ObjectFactoryInterface* served = nullptr;
    ASSERT_TRUE(unit->QueryObjectInterface(OBJIF_SELF, &entry));
    EXPECT_EQ(entry, unit);
    ObjectTypeListInterface* types = nullptr;
    static_cast<ObjectFactoryInterface*>(factory)->GetTypeList(&types);
    EXPECT_EQ(types, static_cast<ObjectTypeListInterface*>(list));
    (void)served;
}

TEST_F(GroundUnitTest, AnUnknownTypeGivesAUnitThatNeverBecomesActive) {
    LoadSite();
    // Creation returns a valid id even for a type that is not in the list, so the id alone does
    // not say that the unit is usable; IsActive does. The info interface exists as well and gives
    // a null name.
    int id = Create("Landfix", Member("NOSUCHTYPE", 0, 0));
    ASSERT_NE(id, -1);
    EXPECT_FALSE(objects->objGetObject(id)->IsActive());
    auto* info = Interface<ObjectInfoInterface>(id, OBJIF_INFO);
    EXPECT_EQ(info->GetTypeFullName(), nullptr);
    Run(3, 0.1f);  // nothing to update, nothing breaks
}

TEST_F(GroundUnitTest, UnitCommandsReachTheSystems) {
    LoadSite();
    int id = Create("Landfix", Member("SENTRY", 0, 0));
    auto* command = Interface<ObjectCommandInterface>(id, OBJIF_COMMAND);
    ASSERT_NE(command, nullptr);
    // An end without a launch leaves the count at 0 instead of taking it to -1. Two launches and
    // one end then give 0 + 2 - 1 = 1; had the count gone negative, the last query would give 0.
    EXPECT_EQ(command->SendCommand(SURFACE_CMD_MISSILE_ENDED, -1, nullptr), 0);
    EXPECT_EQ(command->SendCommand(SURFACE_CMD_GET_MISSILES_IN_FLIGHT, -1, nullptr), 0);
    EXPECT_EQ(command->SendCommand(SURFACE_CMD_MISSILE_LAUNCHED, -1, nullptr), 0);
    EXPECT_EQ(command->SendCommand(SURFACE_CMD_MISSILE_LAUNCHED, -1, nullptr), 0);
    EXPECT_EQ(command->SendCommand(SURFACE_CMD_MISSILE_ENDED, -1, nullptr), 0);
    EXPECT_EQ(command->SendCommand(SURFACE_CMD_GET_MISSILES_IN_FLIGHT, -1, nullptr), 1);
    EXPECT_EQ(command->SendCommand(SURFACE_CMD_LINK_UNIT, -1, nullptr), 0);
    // Linking answers 0 for a null object and 1 for a real one. Here the unit is linked to itself,
    // which is accepted and still leaves it without a tracked target (-1).
    EXPECT_EQ(command->SendCommand(SURFACE_CMD_LINK_UNIT, -1, objects->objGetObject(id)), 1);
    EXPECT_EQ(command->SendCommand(SURFACE_CMD_GET_TRACKED_TARGET, -1, nullptr), -1);
    EXPECT_EQ(command->SendCommand(4, -1, nullptr), 0);
    EXPECT_EQ(command->SendCommand(99, -1, nullptr), 0);
}

TEST_F(GroundUnitTest, StatePacketIsSentOnlyWhenItChangesAndRestoresAReplica) {
    LoadSite();
    int owner = Create("Landfix", Member("SENTRY", 0, 0));
    int replica = Create("Landfix", Member("SENTRY", 50, 0));
    auto* network = Interface<ObjectNetworkInterface>(owner, OBJIF_NETWORK);
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->GetStatePacketSize(), 40);
    // Passing null asks whether there is something to send without using it up: the first call
    // with a buffer still returns 1, and only the repeat after it returns 0.
    EXPECT_EQ(network->PackState(nullptr), 1);  // the active flag
    uint8_t packet[40];
    std::memset(packet, 0xEE, sizeof packet);
    EXPECT_EQ(network->PackState(packet), 1);
    EXPECT_EQ(network->PackState(packet), 0);

    // A packet whose system flags say a gun has fired makes the replica four times as visible.
    uint8_t changed[40];
    // Starting from a packet the owner really packed keeps the other fields valid, so the
    // replica's changes come from the two bytes set below.
    std::memcpy(changed, packet, sizeof changed);
    changed[12] = 0x21;
    changed[4] = 1;  // LIGHT damage
    Interface<ObjectNetworkInterface>(replica, OBJIF_NETWORK)->UnpackState(changed);
    GameObjectInterface* copy = objects->objGetObject(replica);
    EXPECT_TRUE(copy->GetFlags() & objects->objGetObjectFlag("REMOTEOBJECT"));
    // The type's visible distance of 3000 times four is 12000.
    EXPECT_EQ(Interface<ObjectSignatureInterface>(replica, OBJIF_SIGNATURE)->GetVisualSize(), 12000.0f);
    EXPECT_EQ(Interface<ObjectDamageInterface>(replica, OBJIF_DAMAGE)->GetDamageState(), DamageState::LIGHT);
    uint8_t repacked[40];
    // The buffer is cleared first, so the 0x21 found at byte 12 must have been written by the
    // replica's own PackState.
    std::memset(repacked, 0, sizeof repacked);
    ASSERT_EQ(Interface<ObjectNetworkInterface>(replica, OBJIF_NETWORK)->PackState(repacked), 1);
    EXPECT_EQ(repacked[12], 0x21);
    // Field 0 leaves the network bits out.
    EXPECT_EQ(repacked[0] & objects->objGetObjectFlag("REMOTEOBJECT"), 0);
}

TEST_F(GroundUnitTest, HitsWalkTheComponentsFromTheHighestDown) {
    // Two stacked components; a round that passes through both spends itself on the upper one.
    WriteTypeFile("Tower.ini",
                  "[LandfixData]\nEmptyMass=900\nComponent[001]=Foot\nComponent[002]=Top\n"
                  "[Foot]\nMaxExtentPosition=2,2,2\nMinExtentPosition=-2,-2,0\nStructuralFactor=5\n"
                  "[Top]\nParentComponentName=Foot\nMaxExtentPosition=2,2,6\nMinExtentPosition=-2,-2,2\n"
                  "StructuralFactor=0.01\n");
    WriteTypeList({{"TOWER", "Tower.ini"}});
    LoadLibraries();
    int id = Create("Landfix", Member("TOWER", 0, 0));
    auto* damage = Interface<ObjectDamageInterface>(id, OBJIF_DAMAGE);
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(damage->GetDamageState(), DamageState::NONE);
    // The path runs straight down the axis from z = 20 to z = -1, entering Top (z 2 to 6) before
    // Foot (z 0 to 2).
    const double from[3] = {0.0, 0.0, 20.0}, to[3] = {0.0, 0.0, -1.0};
    int state = damage->ApplyProjectileHit(from, to, 5.0f, -1, 3);
    // ApplyProjectileHit returns the damage state after the hit as an integer, the same one
    // GetDamageState reports.
    EXPECT_EQ(state, static_cast<int>(damage->GetDamageState()));
    EXPECT_GE(state, static_cast<int>(DamageState::LIGHT));
    GroundTypeRecord* tower = Type("TOWER");
    // componentOrder holds indices from 0 into the component list, highest first: Top is
    // Component[002], hence index 1, and comes before Foot, index 0.
    EXPECT_EQ(tower->componentOrder[0], 1);
    EXPECT_EQ(tower->componentOrder[1], 0);
}

TEST_F(GroundUnitTest, OrdersChangeTheStateOnlyWhenItsEnterStepAccepts) {
    LoadSite();
    int id = Create("Landfix", Member("SENTRY", 0, 0));
    int other = Create("Landfix", Member("SENTRY", 500, 0));
    auto* command = Interface<ObjectCommandInterface>(id, OBJIF_COMMAND);
    auto* signature = Interface<ObjectSignatureInterface>(id, OBJIF_SIGNATURE);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetTask(nullptr), 0);
    EXPECT_EQ(signature->GetRadarMode(), 0);
    struct Step {
        // The rows run one after another on the same unit, so each one starts from the state the
        // previous row left. Order 4 is accepted in the fourth row from state 0 and refused in the
        // fifth because the unit is already in state 4. A refused order can still change the radar
        // mode, as the first two rows show, so result and mode are checked separately.
        int order, argument, result, state, radarMode;
    };
    // Attacking without an object is refused, yet the radar is already searching (the site has
    // no track radar, so the track mode falls back to search); waiting for an object needs one
    // too and switches to the sight only; the current state and values from 7 on are refused.
    const Step steps[] = {
        {2, -1, 0, 0, 1}, {6, -1, 0, 0, 0}, {7, other, 0, 0, 0}, {4, other, 1, 4, 1},
        {4, other, 0, 4, 1}, {1, -1, 1, 1, 0}, {6, other, 1, 6, 0}, {0, -1, 1, 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE("order " + std::to_string(step.order) + " argument " + std::to_string(step.argument));
        EXPECT_EQ(command->HandleOrder(step.order, step.argument), step.result);
        EXPECT_EQ(command->GetTask(nullptr), step.state);
        EXPECT_EQ(signature->GetRadarMode(), step.radarMode);
    }
}

TEST_F(GroundUnitTest, AUnitWithoutLeaderOrCommanderTakesState5AtItsFirstThink) {
    LoadSite();
    int id = Create("Landfix", Member("SENTRY", 0, 0));
    auto* command = Interface<ObjectCommandInterface>(id, OBJIF_COMMAND);
    // A frame without time does nothing; the think interval is at most 4 s.
    Run(1, 0.0f);
    EXPECT_EQ(command->GetTask(nullptr), 0);
    // 90 frames of 0.05 s make 4.5 s, longer than the 4 s limit, so the first think has taken
    // place whatever the unit's interval is.
    Run(90, 0.05f);
    EXPECT_EQ(command->GetTask(nullptr), 5);
    EXPECT_EQ(Interface<ObjectSignatureInterface>(id, OBJIF_SIGNATURE)->GetRadarMode(), 1);
}

TEST_F(GroundUnitTest, ModelsCastShadowsFromShadowDetail2AndKeepTheirComponentsInOrder) {
    LoadSite();
    for (int detail : {1, 2}) {
        SCOPED_TRACE("Shadow=" + std::to_string(detail));
        // The new value counts only after the options are read again, and the object system is
        // initialised anew before the unit is created; a unit made earlier would not show the
        // setting.
        folder->Write("Options.ini", "[GraphicsOptions]\nShadow=" + std::to_string(detail) + "\n");
        host->Options().optReloadOptions();
        objects->objInitObjectSystem();
        size_t before = gfx.models.size();
        int id = Create("Landfix", Member("SENTRY", 0, 0));
        ASSERT_NE(id, -1);
        // Exactly one new model has to appear, otherwise back() below would look at a model of an
        // earlier pass.
        ASSERT_EQ(gfx.models.size(), before + 1);
        EXPECT_EQ(gfx.models.back()->log.Last("EnableShadow").Int(0), detail >= 2 ? 1 : 0);
    }
    // The site's second component section is missing: it has no place in the order, and the dish,
    // standing higher, is hit before the base.
    GroundTypeRecord* site = Type("SENTRY");
    // The count includes the missing section, but the order is packed without a gap and ended by
    // -1: Dish (top at 6) is 2, Base (top at 1) is 0, then -1. A walk over the order has to stop
    // at -1 and not rely on the count.
    EXPECT_EQ(site->componentCount, 3);
    EXPECT_EQ(site->componentOrder[0], 2);
    EXPECT_EQ(site->componentOrder[1], 0);
    EXPECT_EQ(site->componentOrder[2], -1);
}
