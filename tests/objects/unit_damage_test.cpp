// Damage through the loaded library: a hit that destroys a component throws it as debris through
// OBJ, its own child goes at the next step, and a destroyed unit reports its destruction once.
#include <cstring>

#include "host/objects/debris_object.h"
#include "interfaces/host_objects.h"
#include "interfaces/mission_records.h"
#include "tests/objects/objects_fixture.h"

namespace {

// Fires rounds at a tank made by the loaded library and follows the damage through the host's
// object manager, the fake model and the mission events. Setup creates the tank, fetches its
// damage and collision interfaces and runs one frame; the tests then hit a chosen body point and
// step the objects. Position picks the component: x = 0 meets the hull, 3 the wing and 6 the tip.
// Part of the effect comes at once and part at the next step, so the checks before and after an
// update differ.
class UnitDamageTest : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        unit = CreateUnit(TANK_TYPE, 0.0, 0.0, 1000.0);
        ASSERT_NE(unit, -1);
        // The tank was created just now, so the newest model made by the fake GFX is its own.
        model = gfx.models.back().get();
        // The answer has to be queued before a hit, because detaching the wing node returns this
        // model for the debris to carry.
        model->answers.Queue("DetachNode", {static_cast<ModelClass*>(&wingModel)});
        damage = Interface<ObjectDamageInterface>(unit, OBJIF_DAMAGE);
        collision = Interface<ObjectCollisionInterface>(unit, OBJIF_COLLISION);
        // One frame draws the unit, so what breaks off flies as debris.
        objects->objUpdateObjects(0.05f);
        objects->objRenderObjects(0.05f);
    }
    // A vertical round through body point (x, y).
    void Hit(double x, double y, float energy) {
        const double from[3] = {x, y, 1010.0}, to[3] = {x, y, 990.0};
        damage->ApplyProjectileHit(from, to, energy, 77, 5);
    }
    int DebrisCount() {
        ObjectSearchFilter filter{};
        filter.groupId = objects->objGetGroupId("DebrisGroup");
        int count = 0;
        // The search starts from -1, goes on from the last id found and ends when it returns -1.
        for (int id = objects->objFindObject(-1, 1, &filter); id != -1; id = objects->objFindObject(id, 1, &filter)) ++count;
        return count;
    }
    bool Inside(double x, double y, double z) {
        const double point[3] = {x, y, 1000.0 + z};
        return collision->IsPointInside(point);
    }

    FakeModel wingModel;
    FakeModel* model = nullptr;
    int unit = -1;
    ObjectDamageInterface* damage = nullptr;
    ObjectCollisionInterface* collision = nullptr;
};

TEST_F(UnitDamageTest, BrokenWingFliesOffAndTakesItsTipAtTheNextStep) {
    ASSERT_TRUE(Inside(6.0, 0.0, 0.0));
    // An energy of 1000 breaks the wing at once, and the debris already exists before the next
    // update.
    Hit(3.0, 0.0, 1000.0f);

    ASSERT_EQ(DebrisCount(), 1);
    ObjectSearchFilter debrisFilter{};
    debrisFilter.groupId = objects->objGetGroupId("DebrisGroup");
    int debris = objects->objFindObject(-1, 1, &debrisFilter);
    const DebrisCreateRecord& record = static_cast<DebrisObject*>(objects->objGetObject(debris))->Record();
    // The debris flies with the very model that was detached from the tank, not with a new one.
    EXPECT_EQ(record.model, &wingModel);
    EXPECT_EQ(record.ownerId, unit);
    EXPECT_EQ(record.lifeTime, 5.0f);
    EXPECT_EQ(model->log.Last("DetachNode").Int(0), WING_NODE);
    EXPECT_EQ(damage->GetDamageState(), DamageState::LIGHT);
    // The tip hangs on until the next step finds its parent gone.
    EXPECT_EQ(model->log.Count("ShowDamagedOverlay"), 1);
    EXPECT_TRUE(Inside(6.0, 0.0, 0.0));

    objects->objUpdateObjects(0.05f);
    EXPECT_EQ(model->log.Last("ShowDamagedOverlay").Int(0), TIP_NODE);
    EXPECT_FALSE(Inside(6.0, 0.0, 0.0));
    EXPECT_FALSE(Inside(3.0, 0.0, 0.0));
    EXPECT_TRUE(Inside(0.0, 0.0, 0.0));
    // Losing a wing and its tip is no destruction: the tank stays in the object manager and no
    // event goes out.
    EXPECT_TRUE(msn.events.empty());
    EXPECT_NE(objects->objGetObject(unit), nullptr);
}

TEST_F(UnitDamageTest, DestroyedUnitReportsOneDestroyedEvent) {
    Hit(0.0, 0.0, 1000.0f);  // the hull: rated DESTROYED
    // The state is read before the updates because they remove the unit from the object manager.
    EXPECT_EQ(damage->GetDamageState(), DamageState::DESTROYED);
    objects->objUpdateObjects(0.05f);
    objects->objUpdateObjects(0.05f);
    objects->objUpdateObjects(0.05f);

    EXPECT_EQ(objects->objGetObject(unit), nullptr);
    // Three steps are run, and the event must come from just one of them. Its actor 77 and weapon
    // 5 are the last two arguments passed by Hit.
    ASSERT_EQ(msn.events.size(), 1u);
    EXPECT_EQ(msn.events[0].type, static_cast<uint32_t>(EVENT_OBJECT_DESTROYED));
    EXPECT_EQ(msn.events[0].count, 1);
    EXPECT_EQ(msn.events[0].actor, 77);
    EXPECT_EQ(msn.events[0].second, unit);
    EXPECT_EQ(msn.events[0].weapon, 5);
}

TEST_F(UnitDamageTest, InvulnerableUnitKeepsItsStateButRecordsTheAttacker) {
    damage->SetInvulnerable(1);
    Hit(0.0, 0.0, 1000.0f);
    EXPECT_EQ(damage->GetDamageState(), DamageState::NONE);
    EXPECT_TRUE(Inside(0.0, 0.0, 0.0));
    EXPECT_EQ(DebrisCount(), 0);
    // The hit left no visible trace, so the unit is removed by hand: the event then shows that
    // attacker and weapon had been recorded all the same.
    damage->SetRemovedState();
    objects->objUpdateObjects(0.05f);
    ASSERT_EQ(msn.events.size(), 1u);
    EXPECT_EQ(msn.events[0].actor, 77);
    EXPECT_EQ(msn.events[0].weapon, 5);
}

}  // namespace
