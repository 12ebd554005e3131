// The view data file as the manager reads it into its record blocks.
#include <cmath>

#include "tests/views/view_fixture.h"

namespace {

class ViewDataTest : public ViewTest {
protected:
    // One class with the given extra lines and one view of it with its own extra lines.
    const ViewClassRecord& LoadClass(const std::string& classLines, const std::string& viewLines = "") {
        // The view lines come last, so they may also open further sections, as the filter test
        // does. The reference returned is into the manager's own block: read what is needed before
        // the next load, which fills that block again.
        Load("[ViewClass001]\nViewClassName=Probe\n" + classLines + "\n[View001]\nViewName=P\nViewClassName=Probe\n" +
             viewLines + "\n");
        return manager.classRecords[0];
    }
};

TEST_F(ViewDataTest, ClassKeysReadAsTheirTypes) {
    struct Case {
        const char* lines;
        int type;
        float pitchRate, yawRate, rollRate;
    };
    // The file gives yaw, pitch, roll, while the record holds pitch, yaw, roll, so 90, 30 is
    // stored as 30, 90. With two numbers the roll stays zero, but a single number leaves all three
    // zero. Type names match in any case, and an unknown or empty one gives the free view.
    const Case cases[] = {
        {"ViewType=tracking_view\nAngleRates=90, 30", TRACKING_VIEW, 30 * kDegree, 90 * kDegree, 0},
        {"ViewType=CHASE\nAngleRates=90", FREE_VIEW, 0, 0, 0},
        {"ViewType=Moving_View\nAngleRates=90, 30, 45", MOVING_VIEW, 30 * kDegree, 90 * kDegree, 45 * kDegree},
        {"ViewType=", FREE_VIEW, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const ViewClassRecord& record = LoadClass(c.lines);
        EXPECT_EQ(record.type, c.type);
        EXPECT_FLOAT_EQ(record.angleRates[0], c.pitchRate);
        EXPECT_FLOAT_EQ(record.angleRates[1], c.yawRate);
        EXPECT_FLOAT_EQ(record.angleRates[2], c.rollRate);
    }
}

TEST_F(ViewDataTest, DefaultsAndFlagBits) {
    const ViewClassRecord& plain = LoadClass("");
    // Adding the object's velocity is the one flag set without being asked for, so a file has to
    // switch it off, as the next load does.
    EXPECT_EQ(plain.flags, static_cast<uint32_t>(VIEW_ADD_OBJECT_VELOCITY));
    EXPECT_EQ(plain.fov, 45.0f);
    EXPECT_EQ(plain.minFOV, 15.0f);
    EXPECT_EQ(plain.maxFOV, 60.0f);
    EXPECT_EQ(plain.minSpeed, 100.0f);
    EXPECT_EQ(plain.pitchControl, -1);
    EXPECT_EQ(plain.defaultView, -1);

    const ViewClassRecord& flagged =
        LoadClass("AddObjectVelocity=FALSE\nSnapView=TRUE\nLimitYaw=1\nTrackIRUseAbsolutePos=true\n"
                  "MinAngles=-170, -20, 0\nPitchControl=PAN_PITCH\nZoomControl=NO_SUCH_CONTROL");
    // TRUE, true and 1 all set a flag. The comparison is of the whole word, so it also fails if a
    // key sets a bit that was not asked for.
    EXPECT_EQ(flagged.flags, static_cast<uint32_t>(VIEW_SNAP_VIEW | VIEW_LIMIT_YAW | VIEW_TRACK_IR_USE_ABSOLUTE_POS));
    EXPECT_FLOAT_EQ(flagged.minAngles[0], -20 * kDegree);
    EXPECT_FLOAT_EQ(flagged.minAngles[1], -170 * kDegree);
    EXPECT_EQ(flagged.pitchControl, Control("PAN_PITCH"));
    // A control name that is not known reads like a missing key.
    EXPECT_EQ(flagged.zoomControl, -1);
}

TEST_F(ViewDataTest, NegativeSpeedsAndRatesReadAsZeroSoNoStepLeadsAway) {
    const ViewClassRecord& record =
        LoadClass("SmoothPositionTransition=TRUE\nSmoothFOVTransition=TRUE\nSmoothAngleTransition=TRUE\n"
                  "MinSpeed=-100\nMaxSpeed=-50\nAcceleration=-10\nFOVRate=-5\nAngleRates=-90, 30, -1\n");
    EXPECT_EQ(record.minSpeed, 0.0f);
    EXPECT_EQ(record.maxSpeed, 0.0f);
    EXPECT_EQ(record.acceleration, 0.0f);
    EXPECT_EQ(record.fovRate, 0.0f);
    // Each number is held at zero on its own: -90, 30, -1 loses the yaw and roll rates but keeps
    // the pitch rate of 30.
    EXPECT_FLOAT_EQ(record.angleRates[0], 30 * kDegree);
    EXPECT_EQ(record.angleRates[1], 0.0f);
    EXPECT_EQ(record.angleRates[2], 0.0f);

    // The smoothed steps at those rates stand still; at the negative ones the lens and the angles
    // turned away from their targets, farther every frame.
    ViewBaseClass* view = View(0);
    // The targets are written straight into the view so that each step has somewhere to go. The
    // angle used is yaw, whose rate was cut to zero; pitch still has a rate and is left without a
    // target.
    view->targetPosition[0] = 10.0;
    view->targetFOV = 30.0f;
    view->targetAngles[1] = 1.0f;
    for (int frame = 0; frame < 10; ++frame) {
        view->StepPosition(1.0f);
        view->StepFOV(1.0f);
        view->StepAngles(view->angles, 1.0f);
    }
    EXPECT_EQ(view->position[0], 0.0);
    EXPECT_EQ(view->fov, 45.0f);
    EXPECT_EQ(view->angles[1], 0.0f);
}

TEST_F(ViewDataTest, ViewKeysReadAsTheirTypes) {
    LoadClass("", "PositionOffsets=0, -12\nAngleOffsets=10, 20\nUpModifierAngle=30\nDownModifierControl=DOWN\n"
                  "DownModifierAngle=-15\nUpdateAlways=TRUE\nOrbitView=TRUE\nInitialVelocity=1,2,3\nObjectFrom=Filter\n"
                  "\n[Filter]\nViewObjectGroupName=AircraftGroup\nViewObjectStatusFlag=PLAYEROBJECT");
    const ViewRecord& record = manager.viewRecords[0];
    EXPECT_EQ(record.positionOffsets[0], 0.0f);
    EXPECT_EQ(record.positionOffsets[1], -12.0f);
    EXPECT_EQ(record.positionOffsets[2], 0.0f);
    // Angle offsets are swapped like the rates: 10, 20 is yaw 10 and pitch 20, stored pitch first.
    EXPECT_FLOAT_EQ(record.angleOffsets[0], 20 * kDegree);
    EXPECT_FLOAT_EQ(record.angleOffsets[1], 10 * kDegree);
    // A modifier angle counts only with its control.
    EXPECT_EQ(record.upModifierControl, -1);
    EXPECT_EQ(record.upModifierAngle, 0.0f);
    EXPECT_EQ(record.downModifierControl, Control("DOWN"));
    EXPECT_FLOAT_EQ(record.downModifierAngle, -15 * kDegree);
    EXPECT_EQ(record.flags, static_cast<uint32_t>(VIEW_UPDATE_ALWAYS | VIEW_ORBIT_VIEW));
    EXPECT_EQ(record.initialVelocity[2], 3.0f);
    EXPECT_EQ(record.objectFrom.groupId, obj.groupIds["AircraftGroup"]);
    // The object manager gives the number of the bit, and the record holds the mask made from it.
    EXPECT_EQ(record.objectFrom.flagMask, 1 << obj.flagMasks.at("PLAYEROBJECT"));
    // The view has no ObjectTo key, and group 0 stands for that.
    EXPECT_EQ(record.objectTo.groupId, 0);
    EXPECT_EQ(record.viewClass, &manager.classRecords[0]);
}

TEST_F(ViewDataTest, NumberedSectionsStopAtTheFirstGap) {
    Load("[ViewClass001]\nViewClassName=One\n[ViewClass002]\nViewClassName=Two\n[ViewClass004]\nViewClassName=Four\n"
         "[View001]\nViewName=A\nViewClassName=one\n[View002]\nViewName=B\nViewClassName=Four\n"
         "[View003]\nViewName=C\nViewClassName=TWO\nDragFactor=0.5\n");
    // Section 003 is missing, so reading ends there and class Four is never seen, which is why
    // view B, naming it, has no class.
    EXPECT_EQ(manager.classRecords.GetCount(), 2);
    // The view naming a class that was not read is dropped and the next one takes its record.
    ASSERT_EQ(manager.viewRecords.GetCount(), 3);
    // The records stay packed: C moves from the third section into slot 1, and the slot left over
    // at the end has no class. The count remains 3 because it is that of the sections, while two
    // views are built, and C is found at 1.
    EXPECT_STREQ(manager.viewRecords[1].name, "C");
    EXPECT_EQ(manager.viewRecords[1].dragFactor, 0.5f);
    EXPECT_EQ(manager.viewRecords[1].viewClass, &manager.classRecords[1]);
    EXPECT_EQ(manager.viewRecords[2].viewClass, nullptr);
    EXPECT_EQ(manager.views.GetCount(), 2);
    EXPECT_EQ(manager.vmgFindView("C"), 1);
}

TEST_F(ViewDataTest, TwoClassesOfOneNameGiveTheFirst) {
    Load("[ViewClass001]\nViewClassName=Same\nFOV=30\n[ViewClass002]\nViewClassName=SAME\nFOV=50\n"
         "[View001]\nViewName=A\nViewClassName=same\n");
    // Class names are compared without regard to case, so both sections match and the earlier one
    // wins.
    EXPECT_EQ(manager.viewRecords[0].viewClass, &manager.classRecords[0]);
}

TEST_F(ViewDataTest, AMissingFileLeavesNoViews) {
    // Something is loaded first, so the failed load has views and classes to clear and cannot pass
    // on an empty manager.
    Load("[ViewClass001]\nViewClassName=One\n[View001]\nViewName=A\nViewClassName=One\n");
    EXPECT_EQ(manager.views.GetCount(), 1);
    EXPECT_EQ(manager.vmgLoadViewList("Missing.ini"), 0);
    EXPECT_EQ(manager.views.GetCount(), 0);
    EXPECT_EQ(manager.classRecords.GetCount(), 0);
}

}  // namespace
