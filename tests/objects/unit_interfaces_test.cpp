// A unit made from an ObjectCreateRecord answers exactly its interfaces, and a player unit its
// three more; a player unit without a cockpit answers the cockpit view with nothing.
#include <cmath>
#include <set>

#include "interfaces/game_object.h"
#include "tests/objects/objects_fixture.h"

namespace {

// Creates units through the object manager by type and checks which interface ids they answer,
// what the create record leaves in them, and how the manager refuses or lists types. The tests
// take the id a creation returns, fetch typed interfaces for it and read the unit back through
// them or through objGetObject. _Answered is the probe for the first test: it asks a unit for
// every id from 0 to 16 and collects those that gave a pointer.
std::set<int> _Answered(HostObjectManager* objects, int id) {
    std::set<int> answered;
    for (int iid = 0; iid <= 16; ++iid) {
        // Starts non-null so that an id is left out only when the query itself writes null; a
        // query that left the pointer untouched would count as answered and fail the comparison.
        void* out = reinterpret_cast<void*>(1);
        objects->objQueryObjectInterface(id, static_cast<ObjectInterfaceId>(iid), &out);
        if (out) answered.insert(iid);
    }
    return answered;
}

TEST_F(ObjectsTest, UnitsAnswerExactlyTheirInterfaces) {
    struct Case {
        int type;
        std::set<int> ids;
    };
    // The fighter's set is the tank's eight ids plus 6, 7 and 11. The sets are compared whole, so
    // an id too many fails as surely as one missing.
    const Case cases[] = {
        {TANK_TYPE, {2, 3, 4, 8, 9, 10, 12, 14}},
        {FIGHTER_TYPE, {2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        int id = CreateUnit(c.type, 0.0, 0.0, 100.0);
        ASSERT_NE(id, -1);
        EXPECT_EQ(_Answered(objects, id), c.ids);
        // Every interface leads back to the same object.
        auto* info = Interface<ObjectInfoInterface>(id, OBJIF_INFO);
        void* root = nullptr;
        ASSERT_TRUE(info->QueryObjectInterface(OBJIF_GAME_OBJECT, &root));
        EXPECT_EQ(root, objects->objGetObject(id));
        EXPECT_STREQ(info->GetName(), c.type == TANK_TYPE ? "UNIT0" : "UNIT1");
    }
}

TEST_F(ObjectsTest, CreateRecordPlacesTheUnit) {
    ObjectCreateRecord record{};
    std::snprintf(record.name, sizeof record.name, "LEAD");
    record.position[0] = 100.0;
    record.position[1] = -50.0;
    record.position[2] = 2000.0;
    // More than a whole turn, so the last check can tell a wrapped heading (0.7168) from the one
    // given. The velocity is the same for both.
    record.heading = 7.0f;
    record.speed = 150.0f;
    record.flags = objects->objGetObjectFlag("AIR");
    record.typeIndex = FIGHTER_TYPE;
    int id = objects->objCreateObject(unitClass, objects->objGetGroupId("AircraftGroup"), &record);
    ASSERT_NE(id, -1);
    auto* motion = Interface<ObjectMotionInterface>(id, OBJIF_MOTION);
    auto* info = Interface<ObjectInfoInterface>(id, OBJIF_INFO);
    double position[3];
    motion->GetPosition(position);
    EXPECT_EQ(position[0], 100.0);
    EXPECT_EQ(position[2], 2000.0);
    float velocity[3];
    motion->GetVelocity(velocity);
    // Heading is measured from +y towards +x, so x takes the sine and y the cosine: 150 x sin 7 is
    // about 98.5 and 150 x cos 7 about 113.1.
    EXPECT_NEAR(velocity[0], 150.0f * std::sin(7.0f), 1e-3);
    EXPECT_NEAR(velocity[1], 150.0f * std::cos(7.0f), 1e-3);
    EXPECT_EQ(info->GetSpeed(), 150.0f);
    EXPECT_EQ(objects->objGetObject(id)->GetFlags(), record.flags);
    EXPECT_TRUE(objects->objGetObject(id)->IsActive());
    // A player unit moves itself; its heading cache takes whole turns off at the next step.
    objects->objUpdateObjects(0.05f);
    EXPECT_NEAR(info->GetHeading(), 7.0f - 6.2831855f, 1e-5);
}

TEST_F(ObjectsTest, PlayerUnitWithoutCockpitAnswersTheViewWithNothing) {
    int id = CreateUnit(FIGHTER_TYPE, 0.0, 0.0, 100.0);
    auto* view = Interface<CockpitViewInterface>(id, OBJIF_COCKPIT_VIEW);
    ASSERT_NE(view, nullptr);
    // The fives and the limits of 1 and -1 are markers: a call that answers 0 must also leave its
    // outputs as they were, which the last three checks read back.
    float eye[9] = {5, 5, 5, 5, 5, 5, 5, 5, 5};
    double position[3] = {5, 5, 5};
    float maxYaw = 1.0f, minYaw = -1.0f, maxPitch = 1.0f, minPitch = -1.0f;
    const float angles[3] = {0, 0, 0};
    EXPECT_EQ(view->GetEyeOrientation(eye), 0);
    EXPECT_EQ(view->GetEyePosition(position), 0);
    EXPECT_EQ(view->GetViewLimits(angles, &maxYaw, &minYaw, &maxPitch, &minPitch), 0);
    // With no cockpit the call hands its second argument straight back, 7 for 7 and 0 for 0.
    EXPECT_EQ(view->UpdateCockpitView(1, 7), 7);
    EXPECT_EQ(view->UpdateCockpitView(1, 0), 0);
    EXPECT_EQ(eye[0], 5.0f);
    EXPECT_EQ(position[0], 5.0);
    EXPECT_EQ(maxYaw, 1.0f);
}

TEST_F(ObjectsTest, PlayerControlSwitchesFlagsAndControls) {
    int id = CreateUnit(FIGHTER_TYPE, 0.0, 0.0, 100.0, objects->objGetObjectFlag("REMOTEOBJECT"));
    auto* control = Interface<PlayerControlInterface>(id, OBJIF_PLAYER_CONTROL);
    GameObjectInterface* unit = objects->objGetObject(id);
    int playerFlag = objects->objGetObjectFlag("PLAYEROBJECT");
    EXPECT_EQ(control->SetPlayerControl(1), 1);
    // Compared whole, not as a bit test: taking control sets PLAYEROBJECT and must also drop the
    // REMOTEOBJECT given at creation.
    EXPECT_EQ(unit->GetFlags(), playerFlag);
    EXPECT_EQ(control->SetPlayerControl(1), 1);
    EXPECT_EQ(control->TriggerControl("gear"), 0);
    EXPECT_EQ(control->TriggerControl("EJECT"), -1);
    control->SetControlValue(1, 0.5f);
    control->SetControlValue(2, 0.7f);
    EXPECT_EQ(control->GetControlValue(1), 0.5f);
    // Control 2 does not keep the 0.7 just set, while control 1 keeps its 0.5; an index below the
    // range reads as 0 as well.
    EXPECT_EQ(control->GetControlValue(2), 0.0f);
    EXPECT_EQ(control->GetControlValue(-1), 0.0f);
    control->SetPlayerControl(0);
    // Giving control back clears the player flag and does not bring REMOTEOBJECT back.
    EXPECT_EQ(unit->GetFlags(), 0);
}

TEST_F(ObjectsTest, TypeWithMoreComponentsThanAUnitHoldsIsRefused) {
    EXPECT_EQ(CreateUnit(CROWDED_TYPE, 0.0, 0.0, 100.0), -1);
    // The refused creation leaves no object behind, and the tank made next shows that the manager
    // still works after it.
    EXPECT_EQ(objects->ObjectCount(), 0);
    EXPECT_NE(CreateUnit(TANK_TYPE, 0.0, 0.0, 100.0), -1);
}

TEST_F(ObjectsTest, TypeListAnswersTheSharedSlots) {
    ObjectTypeListInterface* list = nullptr;
    objects->objGetObjectTypeList(unitClass, &list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetTypeCount(), 3);
    EXPECT_STREQ(list->GetTypeFullName(1), "Test Fighter");
    // With three types the valid indices are 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(list->GetTypeName(3), nullptr);
    EXPECT_EQ(list->FindType("fighter"), 1);
    EXPECT_EQ(list->FindType(""), -1);
    void* entry = reinterpret_cast<void*>(1);
    EXPECT_FALSE(list->GetTypeEntry(-1, &entry));
    EXPECT_EQ(entry, nullptr);
    EXPECT_FALSE(list->GetTypeEntry(3, &entry));
    // Set again because the two lookups treat the pointer differently on failure: GetTypeEntry
    // writes null for a bad index, FindTypeEntry leaves it alone for an unknown name.
    entry = reinterpret_cast<void*>(1);
    EXPECT_FALSE(list->FindTypeEntry("BOMBER", &entry));
    EXPECT_EQ(entry, reinterpret_cast<void*>(1));
    EXPECT_TRUE(list->FindTypeEntry("Tank", &entry));
    EXPECT_NE(entry, nullptr);
}

}  // namespace
