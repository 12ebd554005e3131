// The unit base run in this program against recording components: what a frame does and does not
// do, wrecking, hits used up by the first component, looped sounds, and component messages.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host.h"
#include "interfaces/wire_format.h"
#include "objects/framework/object_ai.h"
#include "objects/framework/object_component.h"
#include "objects/framework/object_effects.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_system.h"
#include "objects/framework/unit.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/fake_gfx.h"
#include "tests/support/fake_net.h"
#include "tests/support/fake_obj.h"
#include "tests/support/fake_snd.h"

namespace {

// Runs the unit base and its components directly, with a hand-filled library record in place of a
// loaded library. The fixture points the global g_ObjectLibrary at recording fakes, and Make
// assembles a unit from the shared parts array in the order a factory would. The first tests step
// such a unit and look at its state, its sounds and its network messages. The later ones give
// components small logging systems and check which walks reach them. Each test destroys its unit
// before the fixture clears the global record and the fakes go away.
class QuietAI final : public ObjectAIClass {
public:
    int updates = 0;
    int HandleOrder(int, int) override { return 0; }
    int FlyState() override { return ++updates; }
};

class BareUnit final : public UnitClass {
public:
    QuietAI ai;
};

class UnitBaseTest : public testing::Test {
protected:
    void SetUp() override {
        // Interfaces that are not assigned below, GFX among them, stay null, so the unit has to
        // run without them.
        std::memset(&g_ObjectLibrary, 0, sizeof g_ObjectLibrary);
        ReadObjectEffects(nullptr);
        g_ObjectLibrary.obj = &objects;
        g_ObjectLibrary.snd = &sound;
        g_ObjectLibrary.net = &net;
        // The flag bits come from the fake itself, so a test that passes them to Make uses the
        // values the unit base compares with.
        g_ObjectLibrary.flags.netObject = objects.objGetObjectFlag("NETOBJECT");
        g_ObjectLibrary.flags.remoteObject = objects.objGetObjectFlag("REMOTEOBJECT");
        for (int i = 0; i < 3; ++i) {
            parts[i].box.maximum = {1, 1, 1};
            parts[i].box.minimum = {-1, -1, -1};
            parts[i].structurePoints = 10.0f;
            // The first part is the root and the other two hang directly on it. All three boxes
            // are the same cube around the origin, so a line through the middle meets each of
            // them.
            parts[i].parentIndex = i == 0 ? -1 : 0;
        }
    }
    // The record would otherwise still point at the fakes after the fixture has been destroyed.
    void TearDown() override { std::memset(&g_ObjectLibrary, 0, sizeof g_ObjectLibrary); }

    // A unit of count components (the first the root) with a model and an AI.
    BareUnit* Make(int count, int flags = 0, SystemFactoryFunction makeSystem = nullptr) {
        BareUnit* unit = new BareUnit;
        ObjectCreateRecord record{};
        record.flags = flags;
        unit->Init(&record);
        // The network test registers its replicated object under this same id.
        unit->SetId(21);
        unit->unitState.model = &model;
        // The components refer to the parts rather than copying them, so a test can still change a
        // part after the unit is made.
        for (int i = 0; i < count; ++i) unit->AddComponent(new ObjectComponentClass(&parts[i], &unit->unitState, makeSystem));
        unit->AttachAI(&unit->ai, nullptr);
        unit->Activate();
        return unit;
    }

    // Members are built in this order and destroyed in reverse, so the folder is there before the
    // host starts and goes only after it has ended.
    TemporaryFolder folder;
    Host host{TestHostSettings()};
    FakeObjectManager objects;
    FakeSound sound;
    FakeNetwork net;
    FakeModel model;
    ComponentData parts[3];
};

TEST_F(UnitBaseTest, StepWithoutTimeDoesNothing) {
    BareUnit* unit = Make(2);
    // The value serves as a marker: if Update stored a step of 0 or -1 before returning, the 0.25
    // would be gone.
    unit->unitState.dt = 0.25f;
    unit->Update(0.0f);
    unit->Update(-1.0f);
    EXPECT_EQ(unit->unitState.dt, 0.25f);
    EXPECT_EQ(unit->ai.updates, 0);
    unit->Update(0.5f);
    EXPECT_EQ(unit->unitState.dt, 0.5f);
    EXPECT_EQ(unit->ai.updates, 1);
    unit->Destroy();
}

TEST_F(UnitBaseTest, OnlyAUnitOfSeveralComponentsIsWrecked) {
    BareUnit* single = Make(1);
    // The unit's only component is lost, yet the unit is neither wrecked nor removed: the wreck
    // rule looks only at units with more than one component.
    single->GetComponent(0)->Destroy(0, 0);
    single->Update(0.1f);
    EXPECT_EQ(single->unitState.stateFlags & UNIT_WRECKED, 0u);
    EXPECT_NE(single->GetDamageState(), DamageState::REMOVED);
    single->Destroy();

    BareUnit* pair = Make(2);
    // Destroying the child is enough here; the test does not touch the root.
    pair->GetComponent(1)->Destroy(0, 0);
    pair->Update(0.1f);
    // Wrecked, so it exploded: removed, and the bits are cleared again.
    EXPECT_EQ(pair->GetDamageState(), DamageState::REMOVED);
    EXPECT_EQ(pair->unitState.stateFlags & (UNIT_WRECKED | UNIT_BURNING), 0u);
    EXPECT_FALSE(pair->ai.IsEnabled());
    pair->Destroy();
}

TEST_F(UnitBaseTest, HitSpentOnTheFirstComponentLeavesTheRestAlone) {
    // An armour of 100 on the side this shot is measured against outweighs its energy of 50, so
    // the first component uses up the hit.
    parts[0].armor[static_cast<int>(ArmorSide::BOTTOM)] = 100.0f;
    BareUnit* unit = Make(2);
    const float from[3] = {0, 0, 5}, to[3] = {0, 0, -5};
    host.Random().Script({50, 0});  // no one-percent luck, no extra armour
    unit->ApplyHit(from, to, 50.0f, 8, 2);
    EXPECT_EQ(unit->GetComponent(0)->structurePoints, 10.0f);
    EXPECT_EQ(unit->GetComponent(1)->structurePoints, 10.0f);
    // Both scripted numbers were drawn, so the first component really was worked through and not
    // just skipped.
    EXPECT_EQ(host.Random().ScriptedLeft(), 0u);
    // A stopped hit still counts: the unit is rated lightly damaged and remembers its attacker
    // although no structure points were lost.
    EXPECT_EQ(unit->GetDamageState(), DamageState::LIGHT);
    EXPECT_EQ(unit->attackerId, 8);
    unit->Destroy();
}

TEST_F(UnitBaseTest, SoundRequestedOnceIsStoppedAtTheNextPass) {
    BareUnit* unit = Make(1);
    unit->soundSlotCount = 1;
    unit->unitState.sounds[0].sound = 5;
    unit->unitState.sounds[0].request = 2;
    // The fake will answer the play call with channel 3, the number that must turn up in the slot
    // and in the velocity call.
    sound.answers.Queue("sndPlaySoundAt", {3});
    unit->UpdateSoundLoops();
    EXPECT_EQ(sound.log.Count("sndPlaySoundAt"), 1);
    EXPECT_EQ(sound.log.Last("sndSetSoundVelocity").Int(0), 3);
    EXPECT_EQ(unit->unitState.sounds[0].channel, 3);
    // Nobody has renewed the request, so this pass stops the sound and sets the channel back to
    // -1. A looped sound therefore has to be requested again before each pass to keep playing.
    unit->UpdateSoundLoops();
    EXPECT_EQ(sound.log.Count("sndStopSound"), 1);
    EXPECT_EQ(unit->unitState.sounds[0].channel, -1);
    // With the channel at -1 there is nothing left to stop, and without a request nothing starts,
    // so both counts stay at 1.
    unit->UpdateSoundLoops();
    EXPECT_EQ(sound.log.Count("sndStopSound"), 1);
    EXPECT_EQ(sound.log.Count("sndPlaySoundAt"), 1);
    unit->Destroy();
}

TEST_F(UnitBaseTest, OwningCopyTellsReplicasOfALossOnce) {
    BareUnit* unit = Make(2, g_ObjectLibrary.flags.netObject);
    // Without this entry for id 21 the fake network would not know the unit as a replicated
    // object.
    net.replicated[21] = NetObjectRef{1, 21};
    unit->GetComponent(1)->Destroy(1, 1);
    // The component is already gone, so the second call must not send another message.
    unit->GetComponent(1)->Destroy(1, 1);
    int losses = 0;
    for (const auto& message : net.objectMessages)
        if (message.code == 3) {
            ++losses;
            // The payload is two four-byte numbers, and its size is checked before the bytes are
            // read. ASSERT leaves the test at once, so a short message is not read past its end.
            ASSERT_EQ(message.data.size(), 8u);
            EXPECT_EQ(WireGetU32(message.data.data()), 1u);
            EXPECT_EQ(WireGetU32(message.data.data() + 4), 1u);
        }
    EXPECT_EQ(losses, 1);
    unit->Destroy();
}

TEST_F(UnitBaseTest, ComponentWithoutItsParentGoesAtTheNextStep) {
    BareUnit* unit = Make(3);
    // This makes a chain from 0 to 1 to 2. The change works after Make because the component reads
    // its part through a pointer.
    parts[2].parentIndex = 1;
    unit->GetComponent(1)->Destroy(0, 0);
    // Destroying a parent does not reach its children at once; each component looks for its parent
    // during UpdateSystems.
    EXPECT_TRUE(unit->GetComponent(2)->IsActive());
    unit->UpdateSystems();
    EXPECT_FALSE(unit->GetComponent(2)->IsActive());
    EXPECT_EQ(unit->unitState.componentLive[2], 0);
    // These parts carry no system entries, so index 0 is as much out of range as -1, and both must
    // give null.
    EXPECT_EQ(unit->GetComponent(1)->GetSystem(-1), nullptr);
    EXPECT_EQ(unit->GetComponent(1)->GetSystem(0), nullptr);
    unit->Destroy();
}

// A system in its component's sound list that counts its sound steps.
int g_SoundSteps[3];
class SoundStepSystem final : public ObjectSystemClass {
public:
    using ObjectSystemClass::ObjectSystemClass;
    bool InSoundList() override { return true; }
    void UpdateSounds() override { ++g_SoundSteps[componentIndex]; }
};
// The component calls this once for each system entry in its data; the unit state is passed on to
// the new system.
ObjectSystemClass* _MakeSoundStepSystem(SystemData* data, UnitState* state) { return new SoundStepSystem(data, state); }

TEST_F(UnitBaseTest, TheSoundPassStepsEveryActiveComponentsSoundSystemsOfADrawnUnitInHearingOrNot) {
    SystemData entry{};
    for (ComponentData& part : parts) {
        ASSERT_TRUE(part.systemEntries.Allocate(1));
        // The three parts list the same record, which is enough because the steps are counted by
        // component and not by record.
        part.systemEntries.Add(&entry);
    }
    std::memset(g_SoundSteps, 0, sizeof g_SoundSteps);
    BareUnit* unit = Make(3, 0, _MakeSoundStepSystem);
    unit->GetComponent(2)->Destroy(0, 0);
    struct Case {
        float cameraDistanceSquared;
        bool drawn;
        int silent;  // the unit's own loops are left alone
        // The counters are not reset between cases. Near and drawn gives 1; drawn but far beyond
        // the range gives 2, since distance silences only the unit's own loops; near but not drawn
        // stays at 2.
        int steps;   // of each live component so far
    } cases[] = {{100.0f, true, 0, 1}, {1.0e12f, true, 1, 2}, {100.0f, false, 0, 2}};
    unit->audibleRangeSquared = 1.0e6f;
    for (const Case& c : cases) {
        unit->unitState.cameraDistanceSquared = c.cameraDistanceSquared;
        // Only the drawn bit changes; the other state bits keep what the unit has put there.
        unit->unitState.stateFlags = c.drawn ? (unit->unitState.stateFlags | UNIT_DRAWN) : (unit->unitState.stateFlags & ~UNIT_DRAWN);
        unit->UpdateSounds();
        EXPECT_EQ(unit->soundsActive, c.silent ? 0 : 1);
        EXPECT_EQ(g_SoundSteps[0], c.steps) << "drawn " << c.drawn << ", " << c.cameraDistanceSquared;
        EXPECT_EQ(g_SoundSteps[1], c.steps) << "drawn " << c.drawn << ", " << c.cameraDistanceSquared;
        EXPECT_EQ(g_SoundSteps[2], 0) << "a destroyed component is not stepped";
    }
    unit->Destroy();
    // The lists are freed last because the unit's components refer to these parts until the unit
    // is destroyed.
    for (ComponentData& part : parts) part.systemEntries.Free();
}

// A system that joins the walks its type's low bits name (1 update, 2 state, 4 visual, 8 sound)
// and writes each call into one log as "<walk letter><type>"; type 99 makes no system.
std::vector<std::string> g_WalkLog;
// It rises with each construction and falls with each destruction, so 0 after deleting a component
// shows that the component deleted all its systems.
int g_WalkSystemsAlive = 0;

class WalkedSystem final : public ObjectSystemClass {
public:
    WalkedSystem(SystemData* data, UnitState* state) : ObjectSystemClass(data, state) { ++g_WalkSystemsAlive; }
    ~WalkedSystem() override { --g_WalkSystemsAlive; }
    void Update() override { _Log("u"); }
    void UpdateState() override { _Log("s"); }
    void UpdateVisuals() override { _Log("v"); }
    void UpdateSounds() override { _Log("n"); }
    // Type 6 is 2 + 4, so it joins the state and visual walks; type 15 joins all four and type 0
    // none.
    bool InUpdateList() override { return data->systemType & 1; }
    bool InStateList() override { return data->systemType & 2; }
    bool InVisualList() override { return data->systemType & 4; }
    bool InSoundList() override { return data->systemType & 8; }

private:
    void _Log(const char* walk) { g_WalkLog.push_back(walk + std::to_string(data->systemType)); }
};

ObjectSystemClass* MakeWalkedSystem(SystemData* data, UnitState* state) {
    return data->systemType == 99 ? nullptr : new WalkedSystem(data, state);
}

// The walks run one after another in a fixed order, so the log comes out grouped by walk, and
// within a walk it shows the order of the systems.
std::vector<std::string> WalkLogOf(ObjectComponentClass* component) {
    g_WalkLog.clear();
    component->UpdateSystems();
    component->UpdateState();
    component->UpdateVisuals();
    component->UpdateSounds();
    return g_WalkLog;
}

TEST_F(UnitBaseTest, ComponentWalksVisitItsOperationalSystemsInTypeOrder) {
    BareUnit* unit = Make(1);
    // The 99 in second place yields no system, so later systems move up by one: type 15 is entry 3
    // but system 2.
    int types[] = {3, 99, 1, 15, 0, 6, 10};
    SystemData records[7] = {};
    ComponentData part;
    for (int i = 0; i < 7; ++i) {
        records[i].systemType = types[i];
        part.systemEntries.Add(&records[i]);
    }
    // This component is never added to the unit, so the test deletes it itself, and does so before
    // the unit whose state it uses.
    auto* component = new ObjectComponentClass(&part, &unit->unitState, MakeWalkedSystem);
    ASSERT_EQ(component->GetSystemCount(), 6);
    // The index t moves only when a system was made, while i runs over all seven entries.
    for (int i = 0, t = 0; i < 7; ++i) {
        if (types[i] == 99) continue;
        ASSERT_EQ(component->GetSystem(t++)->GetTypeValue(), types[i]);
    }
    EXPECT_EQ(WalkLogOf(component), (std::vector<std::string>{"u3", "u1", "u15", "s3", "s15", "s6", "s10", "v15", "v6",
                                                              "n15", "n10"}));
    // The flag is read at each walk, so a system can be switched off after it was made and drops
    // out of all its walks while the order of the rest is kept.
    component->GetSystem(2)->operational = 0;  // the type-15 system
    component->GetSystem(0)->operational = 0;  // the type-3 system
    EXPECT_EQ(WalkLogOf(component), (std::vector<std::string>{"u1", "s6", "s10", "v6", "n10"}));
    delete component;
    EXPECT_EQ(g_WalkSystemsAlive, 0);
    unit->Destroy();
}

TEST_F(UnitBaseTest, ComponentOfManySystemsWalksThemAll) {
    BareUnit* unit = Make(1);
    constexpr int COUNT = 150;
    std::vector<SystemData> records(COUNT);
    ComponentData part;
    for (int i = 0; i < COUNT; ++i) {
        // Even entries are of type 2 and odd ones of type 1, 75 each. The update walk comes first,
        // so log entries 0 to 74 are "u1" and 75 to 149 are "s2", although the first record is of
        // type 2.
        records[i].systemType = i % 2 ? 1 : 2;
        part.systemEntries.Add(&records[i]);
    }
    auto* component = new ObjectComponentClass(&part, &unit->unitState, MakeWalkedSystem);
    EXPECT_EQ(component->GetSystemCount(), COUNT);
    std::vector<std::string> log = WalkLogOf(component);
    ASSERT_EQ(log.size(), static_cast<size_t>(COUNT));
    EXPECT_EQ(log.front(), "u1");
    EXPECT_EQ(log[COUNT / 2 - 1], "u1");
    EXPECT_EQ(log[COUNT / 2], "s2");
    EXPECT_EQ(log.back(), "s2");
    delete component;
    EXPECT_EQ(g_WalkSystemsAlive, 0);
    unit->Destroy();
}

}  // namespace
