// A crew seat flown in the host. From outside: the figure and its seat ride with the aircraft, the
// player's own figure hides only in the cockpit view of its own seat, the head turns, and a lost
// crew's canopy leaves the aircraft. From inside: the cockpit's instruments and gunsight.
#include <cmath>
#include <string>

#include "core/calendar.h"

#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/pilot_cockpit.h"
#include "tests/flightmodel/flight_model_fixture.h"
#include "tests/support/fake_vmg.h"

namespace {

constexpr int FIGURE_HEAD_NODE = 2;
constexpr int CANOPY_NODE = 3;
constexpr int HOUR_HAND_NODE = 4;
constexpr int SPEED_LAMP_NODE = 5;

const char* const SEAT_SECTION =
    "[Seat]\nSystemType=PILOT_COCKPIT\nSeatID=1\nShowPilot=TRUE\nPilotModelName=Figure\nPilotHeadNodeName=Head\n"
    "SeatModelName=Chair\nSeatPosition=0,2,0.5\nPosition=0,2,1\nCanopyNodeName=Canopy\n";

}  // namespace

class SeatTest : public FlightModelTest {
protected:
    void SetUp() override {
        FlightModelTest::SetUp();
        TestAircraftOptions options;
        options.airframeKeys = "SystemName[010]=Seat\n";
        options.cgPosition = cgPosition;
        options.gear = SEAT_SECTION;
        UseTestAircraft("Glider", options);
        folder->Write("Aircraft/Glider/Glider.INI", "[AircraftData]\nAircraftDataFile=Glider.DAT\nAircraftFullName=Test Glider\n"
                                                    "CockpitDataFile=Pit.ini\n");
        folder->Write("Aircraft/Glider/Pit.ini",
                      "[CockpitSeat001]\nModelName=GliderPit\nPosition=0,2,1\nViewAngles=-10,0,0\nGunsight=Sight\n"
                      "Instrument[001]=Clock\nInstrument[002]=Speed\n"
                      "[Clock]\nType=CLOCK_HOUR\nMovementType=ROTATION_Z\nNodeName=HourHand\n"
                      "[Speed]\nType=AIRSPEED_INDICATOR\nMovementType=LIGHT\nNodeName=SpeedLamp\n"
                      "[Sight]\nGunsightName=Ring.tga\nGunsightMilSize=20\n");
        gfx.nodeIndices["HourHand"] = HOUR_HAND_NODE;
        gfx.nodeIndices["SpeedLamp"] = SPEED_LAMP_NODE;
        gfx.nodeIndices["Head"] = FIGURE_HEAD_NODE;
        gfx.nodeIndices["Canopy"] = CANOPY_NODE;
        vmg.viewNames = {"Cockpit", "Chase", "Death"};
        vmg.currentView = 0;
        if (lookAlwaysAtTarget) SetConfigurationKey("PilotLookTargetChance", "100");
        host = std::make_unique<Host>(TestHostSettingsWithout({"CTL", "VMG"}));
        ASSERT_TRUE(vmg.Register(*host));
        ASSERT_TRUE(StartMission());
    }
    int Create(bool player, double y) {
        AircraftStart start;
        start.type = "Glider";
        start.player = player;
        start.position[1] = y;
        return CreateAircraft(start);
    }
    // The model instances of the type loaded under that name, in the order they were made.
    std::vector<FakeModel*> Instances(const char* name) {
        // The fake numbers the types it loads from 0 in the order asked.
        int type = -1, index = 0;
        for (const RecordedCall& call : gfx.log.Calls()) {
            if (call.name != "gfxLoadModelType") continue;
            if (call.Text(0) == name) type = index;
            ++index;
        }
        std::vector<FakeModel*> found;
        for (const auto& model : gfx.models)
            if (model->modelType == type) found.push_back(model.get());
        return found;
    }

    FakeViewManager vmg;
    bool lookAlwaysAtTarget = false;
    const char* cgPosition = "0,0,0";
};

// A type whose data places its centre of gravity 3 m behind and 0.5 m above the origin of its
// file's datum, the origin its model is made about.
class SeatAwayFromTheOriginTest : public SeatTest {
protected:
    SeatAwayFromTheOriginTest() { cgPosition = "0,-3,0.5"; }
};

class SeatLookTest : public SeatTest {
protected:
    SeatLookTest() { lookAlwaysAtTarget = true; }
};

TEST_F(SeatTest, ThePlayersFigureHidesOnlyInItsOwnCockpitViewAndTheHeadTurns) {
    int player = Create(true, 0.0);
    ASSERT_NE(player, -1);
    std::vector<FakeModel*> figures = Instances("Figure");
    std::vector<FakeModel*> chairs = Instances("Chair");
    ASSERT_EQ(figures.size(), 1u);
    ASSERT_EQ(chairs.size(), 1u);
    FakeModel& figure = *figures[0];
    struct Case {
        int inside;
        int seat;  // the seat the player's cockpit shows
        bool drawn;
    } cases[] = {{1, 0, false}, {0, 0, true}, {1, -1, true}};
    for (const Case& c : cases) {
        vmg.inside = c.inside;
        AircraftObject(player)->cockpitView.seatIndex = c.seat;
        figure.log.Clear();
        chairs[0]->log.Clear();
        Fly(0.02f);
        EXPECT_EQ(figure.log.Count("SubmitAt") > 0, c.drawn) << c.inside << " " << c.seat;
        EXPECT_EQ(chairs[0]->log.Count("SubmitAt") > 0, c.drawn) << c.inside << " " << c.seat;
        if (!c.drawn) continue;
        // Figure and seat ride with the aircraft, a metre apart along its up axis here.
        std::vector<double> at = figure.log.Last("SubmitAt").Values(0), seatAt = chairs[0]->log.Last("SubmitAt").Values(0);
        std::vector<double> m = figure.log.Last("SubmitAt").Values(1);
        ASSERT_EQ(at.size(), 3u);
        ASSERT_EQ(m.size(), 9u);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(at[i] - seatAt[i], 0.5 * m[6 + i], 1e-5) << i;
        EXPECT_EQ(figure.log.Last("SetNodeOrientation").Int(0), FIGURE_HEAD_NODE);
    }
}

// The model is drawn with the centre of gravity on the body's point, so the figure and the seat,
// which the data places in the file's datum, stand where the model has them: the figure 2 m ahead
// of the model's origin and 1 m up, the seat 2 m ahead and 0.5 m up. The model used to be drawn
// with its origin on the body's point, the whole airframe 3 m behind where it flew and the crew
// ahead of its nose.
TEST_F(SeatAwayFromTheOriginTest, TheCrewStandsWhereTheModelHasItsSeat) {
    int other = Create(false, 0.0);
    ASSERT_NE(other, -1);
    std::vector<FakeModel*> airframes = Instances("Glider");
    std::vector<FakeModel*> figures = Instances("Figure");
    std::vector<FakeModel*> chairs = Instances("Chair");
    ASSERT_FALSE(airframes.empty());
    ASSERT_EQ(figures.size(), 1u);
    ASSERT_EQ(chairs.size(), 1u);
    Fly(0.02f);
    FakeModel* airframe = nullptr;
    for (FakeModel* model : airframes)
        if (model->log.Count("SubmitAt") > 0) airframe = model;
    ASSERT_NE(airframe, nullptr);
    ASSERT_GT(figures[0]->log.Count("SubmitAt"), 0);
    ASSERT_GT(chairs[0]->log.Count("SubmitAt"), 0);
    std::vector<double> origin = airframe->log.Last("SubmitAt").Values(0), m = airframe->log.Last("SubmitAt").Values(1);
    std::vector<double> figureAt = figures[0]->log.Last("SubmitAt").Values(0);
    std::vector<double> seatAt = chairs[0]->log.Last("SubmitAt").Values(0);
    ASSERT_EQ(origin.size(), 3u);
    ASSERT_EQ(m.size(), 9u);
    ASSERT_EQ(figureAt.size(), 3u);
    ASSERT_EQ(seatAt.size(), 3u);
    // The body's point, camera-relative: the model's origin plus the centre of gravity turned.
    const float* v = AircraftObject(other)->unitState.cameraVector;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(origin[i] + (-3.0 * m[3 + i] + 0.5 * m[6 + i]), v[i], 1e-4) << i;
        EXPECT_NEAR(figureAt[i] - origin[i], 2.0 * m[3 + i] + 1.0 * m[6 + i], 1e-4) << i;
        EXPECT_NEAR(seatAt[i] - origin[i], 2.0 * m[3 + i] + 0.5 * m[6 + i], 1e-4) << i;
    }
}

TEST_F(SeatTest, ALostCrewsCanopyLeavesTheAircraftWhenItIsSeenAndIsHiddenOtherwise) {
    int seen = Create(false, 0.0);
    int unseen = Create(false, 500.0);
    ASSERT_NE(seen, -1);
    ASSERT_NE(unseen, -1);
    Fly(0.02f);
    auto* seenModel = static_cast<FakeModel*>(AircraftObject(seen)->unitState.model);
    auto* unseenModel = static_cast<FakeModel*>(AircraftObject(unseen)->unitState.model);
    ASSERT_NE(seenModel, nullptr);
    ASSERT_NE(unseenModel, nullptr);
    seenModel->log.Clear();
    unseenModel->log.Clear();
    AircraftObject(seen)->unitState.stateFlags |= UNIT_DRAWN;
    AircraftObject(seen)->flightFlags |= FLIGHT_CREW_LOST;
    AircraftObject(unseen)->unitState.stateFlags &= ~UNIT_DRAWN;
    AircraftObject(unseen)->flightFlags |= FLIGHT_CREW_LOST;
    // The state step runs before the drawing step marks the aircraft drawn again.
    Fly(0.02f);
    EXPECT_EQ(seenModel->log.Count("DetachNode"), 1);
    EXPECT_EQ(seenModel->log.Last("DetachNode").Int(0), CANOPY_NODE);
    EXPECT_EQ(unseenModel->log.Count("DetachNode"), 0);
    bool hidden = false;
    for (const RecordedCall& call : unseenModel->log.Calls())
        hidden |= call.name == "ShowNode" && call.Int(0) == CANOPY_NODE && call.Int(1) == 0;
    EXPECT_TRUE(hidden);
}

TEST_F(SeatTest, TheCockpitMovesItsInstrumentsAndDrawsTheSightInTheSeatsView) {
    TimeOfDay afternoon;
    afternoon.Set(14, 30, 0);
    msn.answers.Set("msnGetCurrentTime", &afternoon);
    int player = Create(true, 0.0);
    ASSERT_NE(player, -1);
    Fly(0.02f);
    std::vector<FakeModel*> pits = Instances("GliderPit");
    ASSERT_EQ(pits.size(), 1u);
    FakeModel& pit = *pits[0];
    pit.log.Clear();
    gfx.colorQuads.clear();
    auto* view = Interface<CockpitViewInterface>(player, OBJIF_COCKPIT_VIEW);
    ASSERT_EQ(view->UpdateCockpitView(1, 1), 1);
    // A clock's hour hand at 14:30 stands at 2.5 (radians here, without a table).
    ASSERT_TRUE(pit.log.Has("RotateNodeZ"));
    EXPECT_EQ(pit.log.Last("RotateNodeZ").Int(0), HOUR_HAND_NODE);
    EXPECT_NEAR(pit.log.Last("RotateNodeZ").Float(1), 2.5f, 1e-5f);
    // A lamp of a value without a table is lit while the value is not 0: the aircraft flies.
    EXPECT_EQ(pit.log.Last("ShowNode").Int(0), SPEED_LAMP_NODE);
    EXPECT_EQ(pit.log.Last("ShowNode").Int(1), 1);
    // The cockpit is drawn at once into the cockpit's own pass, never left on the frame's model list
    // (drawn before that pass).
    EXPECT_EQ(pit.log.Count("RenderAt"), 1);
    EXPECT_EQ(pit.log.Count("SubmitAt"), 0);
    // The sight lies along the seat's view, 10 degrees below the aircraft's nose.
    ASSERT_EQ(gfx.colorQuads.size(), 1u);
    float centre[3] = {0.0f, 0.0f, 0.0f};
    for (const ColorVertex& corner : gfx.colorQuads[0]) {
        centre[0] += corner.x * 0.25f;
        centre[1] += corner.y * 0.25f;
        centre[2] += corner.z * 0.25f;
    }
    const float* m = AircraftObject(player)->body.orientation;
    float along = centre[0] * m[3] + centre[1] * m[4] + centre[2] * m[5];
    float up = centre[0] * m[6] + centre[1] * m[7] + centre[2] * m[8];
    EXPECT_NEAR(std::atan2(up, along), -0.17453292f, 1e-5f);
    float eye[9];
    view->GetEyeOrientation(eye);
    EXPECT_NEAR(eye[5], std::sin(-0.17453292f), 1e-6f);
}

TEST_F(SeatLookTest, APilotWithATargetLooksAtItWhileTheRadarsContactIsFreshElseDownAtTheScope) {
    int pilot = Create(false, 0.0), target = Create(false, 2000.0);
    ASSERT_NE(pilot, -1);
    ASSERT_NE(target, -1);
    Fly(0.01f);
    AircraftClass* aircraft = AircraftObject(pilot);
    std::vector<ObjectSystemClass*> seats = Systems(pilot, SYSTEM_PILOT_COCKPIT);
    ASSERT_EQ(seats.size(), 1u);
    auto* seat = static_cast<PilotCockpitClass*>(seats[0]);
    seat->headVisible = 1;  // as when the camera is near
    for (int fresh : {1, 0}) {
        aircraft->radar.contactFresh = fresh;
        aircraft->unitState.ai->SetTarget(target);
        ASSERT_EQ(aircraft->pilot.targetId, target);
        seat->lookMode = LOOK_AHEAD;
        seat->lookTimer = 2.5f;  // the seat's next step passes the check interval of 2.5 s once
        seats[0]->UpdateState();
        EXPECT_EQ(seat->lookMode, fresh ? LOOK_AT_TARGET : LOOK_DOWN) << fresh;
    }
}
