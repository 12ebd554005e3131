// A surface unit's sensors and fire control let go of an object the host removed. The host marks a
// removed object inactive and frees it in the same walk of its objects or a later one, so by the
// holder's next update the pointer it kept may name freed memory (the sanitized build reports any
// read of it).
#include <functional>

#include "interfaces/surface_objects.h"
#include "tests/surface/surface_fixture.h"
#include "tests/surface/surface_systems_fixture.h"

namespace {

class RemovedObjectTest : public SurfaceSystemsTest {
protected:
    // As the host removes an object: inactive, gone from OBJ, its memory freed.
    void Remove(FakeUnitObject* object) {
        object->active = 0;
        objects.objects.erase(object->GetId());
        for (std::unique_ptr<FakeUnitObject>& other : others)
            if (other.get() == object) other.reset();
    }
};

TEST_F(RemovedObjectTest, TheSensorsAndTheFireControlDropAnObjectTheHostRemovedAndFreed) {
    detectData.flags = 0x1 | DETECT_SEARCH_RADAR | DETECT_TRACK_RADAR | DETECT_VISUAL_SENSOR;
    detectData.radarSearchRange = 10000.0f;
    detectData.radarSearchPower = 1.0e16f;
    detectData.radarMinimumRange = 100.0f;
    detectData.radarSearchTime = 0.0f;  // a scan every frame
    weaponData.gunRange = 3000.0f;
    struct Case {
        const char* name;
        std::function<void(FakeUnitObject*)> hold;
        std::function<void()> update;
        std::function<bool()> dropped;
    } cases[] = {
        {"the radar's contact",
         [&](FakeUnitObject* object) {
             detect.SetMode(DETECT_SEARCH);
             detect.Update();
             ASSERT_EQ(detect.target, object);
         },
         [&] { detect.Update(); }, [&] { return detect.target == nullptr; }},
        {"the data link's source",
         [&](FakeUnitObject* object) {
             detect.SetMode(DETECT_VISUAL);
             detect.SetLinkedUnit(object);
         },
         [&] { detect.Update(); }, [&] { return detect.linkedUnit == nullptr; }},
        {"the fire control's target",
         [&](FakeUnitObject* object) {
             weapon.SetTarget(object);
             weapon.Update();
             ASSERT_EQ(weapon.target, object);
         },
         [&] { weapon.Update(); },
         [&] { return weapon.target == nullptr && weapon.idlePattern == IDLE_TARGET_LOST; }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        detect.Init(&state, &detectData);
        weapon.Init(&state, &weaponData);
        FakeUnitObject* object = AddObject(0.0, 2000.0, 0.0, TEST_FLAG_GROUND);
        c.hold(object);
        Remove(object);
        c.update();
        EXPECT_TRUE(c.dropped());
    }
}

class RemovedLinkSourceTest : public SurfaceLibraryTest {};

TEST_F(RemovedLinkSourceTest, AUnitLetsGoOfItsDataLinkSourceWhenTheHostRemovesIt) {
    WriteTypeFile("Post.ini", SurfaceTypeFile("", "[DetectSystem]\nTargetType=AIR\nRadarSearchRange=40000\n"
                                                  "RadarSearchStrength=60\nRadarPosition=0,0,5\n"));
    WriteTypeList({{"POST", "Post.ini"}});
    LoadLibraries();
    // The source comes first, so the host frees it before the unit's update in the same walk.
    int source = Create("Landfix", Member("POST", 500, 0));
    int unit = Create("Landfix", Member("POST", 0, 0));
    ASSERT_NE(source, -1);
    ASSERT_NE(unit, -1);
    auto* command = Interface<ObjectCommandInterface>(unit, OBJIF_COMMAND);
    ASSERT_NE(command, nullptr);
    ASSERT_EQ(command->SendCommand(SURFACE_CMD_LINK_UNIT, -1, objects->objGetObject(source)), 1);
    Run(1, 0.05f);
    objects->objDeleteObject(source);
    Run(2, 0.05f);
    EXPECT_EQ(objects->objGetObject(source), nullptr);
    EXPECT_EQ(command->SendCommand(SURFACE_CMD_GET_TRACKED_TARGET, -1, nullptr), -1);
}

}  // namespace
