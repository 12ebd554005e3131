// The eye and the gunsight of a seat, and the visible pilot's head.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "host/host.h"

#include "objects/aircraft/aircraft_configuration.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/cockpit_data.h"
#include "objects/aircraft/cockpit_view.h"
#include "objects/aircraft/crew_figure.h"
#include "objects/aircraft/gunsight.h"
#include "objects/framework/object_library.h"
#include "objects/framework/rigid_body.h"
#include "objects/framework/unit_state.h"
#include "tests/support/fake_avn.h"
#include "tests/support/fake_gfx.h"

// Checks the aim direction that the sight computes, the eye and reticle of a seat, and how far the
// pilot's head may turn. The first and third tests call plain functions with worked numbers, while
// the two drawing tests build a unit, attach it with a sight record to the shared g_Gunsight and
// read the quads that the fake renderer collected. Those drawing tests put local fakes into global
// library objects, so each detaches the sight and clears the pointers before its locals go away.
TEST(GunsightTest, TheLeadComputingAimDropsOverTheRoundsFlightAndLeadsTheTurn) {
    const float forward[3] = {0.0f, 1.0f, 0.0f};
    const float level[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float still[3] = {0.0f, 0.0f, 0.0f};
    float aim[3];
    // 600 m: 0.6 s of flight, 1.7658 m of drop.
    LeadAimDirection(forward, 600.0f, 9.81f, still, level, 200.0f, aim);
    // The aim comes back with unit length, so each expected part is divided by the length of the
    // whole vector: here z is about -1.7658 / 600 = -0.00294.
    float length = std::sqrt(600.0f * 600.0f + 1.7658f * 1.7658f);
    EXPECT_NEAR(aim[1], 600.0f / length, 1e-6f);
    EXPECT_NEAR(aim[2], -1.7658f / length, 1e-6f);
    // Pulling 10 m/s^2 to the right at 200 m/s leads by 0.05 x 0.6 x 0.99 x 600 to the left; the
    // forward part of the acceleration plays no part.
    const float turning[3] = {10.0f, 50.0f, 0.0f};
    LeadAimDirection(forward, 600.0f, 9.81f, turning, level, 200.0f, aim);
    // The 0.05 is the turn rate in radians per second, 10 m/s^2 over 200 m/s. The product puts x
    // at -17.82 m for a target 600 m ahead.
    float x = -0.05f * 0.6f * 0.99f * 600.0f;
    length = std::sqrt(x * x + 600.0f * 600.0f + 1.7658f * 1.7658f);
    EXPECT_NEAR(aim[0], x / length, 1e-6f);
    EXPECT_NEAR(aim[1], 600.0f / length, 1e-6f);
}

TEST(CockpitViewTest, TheEyeLooksAlongTheSeatsViewAndTheSightIsDrawnInIt) {
    Host host(TestHostSettings());  // the shell's memory
    FakeRenderSystem gfx;
    g_ObjectLibrary.gfx = &gfx;
    AircraftCockpitData cockpit{};
    ASSERT_TRUE(cockpit.seats.Allocate(1));
    ASSERT_TRUE(cockpit.gunsights.Allocate(1));
    CockpitSeat* seat = cockpit.GetSeat(0);
    seat->modelType = -1;
    RigidBodyClass view;
    const float lookingDown[3] = {-0.2f, 0.0f, 0.0f};
    view.SetAngles(lookingDown);
    std::memcpy(seat->viewOrientation, view.orientation, sizeof seat->viewOrientation);
    CockpitGunsight* sight = cockpit.GetGunsight(0);
    sight->present = 1;
    sight->milSize = 0.01f;
    sight->textures[0] = 5;
    // A texture of -1 draws nothing, so this sight yields a single quad.
    sight->textures[1] = sight->textures[2] = sight->textures[3] = -1;

    RigidBodyClass body;
    const float turned[3] = {0.0f, 1.0f, 0.0f};
    body.SetAngles(turned);
    UnitState unit{};
    unit.body = &body;
    AircraftCockpitClass cockpitView;
    cockpitView.Attach(0, &unit);
    cockpitView.SetCockpitData(&cockpit);
    cockpitView.SelectSeat(1);  // past the last seat
    // A seat index beyond the list leaves no seat selected instead of keeping an earlier one.
    EXPECT_EQ(cockpitView.seat, nullptr);
    cockpitView.SelectSeat(0);
    ASSERT_EQ(cockpitView.seat, seat);
    float eye[9];
    cockpitView.GetEyeOrientation(eye);
    // The eye is the seat's own view in the aircraft's frame: the body's yaw of 1 radian must not
    // show up in it.
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(eye[i], view.orientation[i]) << i;

    // The sight sits on the seat's forward line turned with the aircraft.
    g_Gunsight.ResetHandles();
    g_Gunsight.Attach(sight, &unit);
    cockpitView.DrawGunsight(body.orientation);
    ASSERT_EQ(gfx.colorQuads.size(), 1u);
    // The mean of the four corners is the middle of the reticle, whatever its size or roll.
    float centre[3] = {0.0f, 0.0f, 0.0f};
    for (const ColorVertex& corner : gfx.colorQuads[0]) {
        centre[0] += corner.x * 0.25f;
        centre[1] += corner.y * 0.25f;
        centre[2] += corner.z * 0.25f;
    }
    RigidBodyClass expected;
    // The seat's pitch of -0.2 and the aircraft's yaw of 1 combine into one set of angles, because
    // the pitch is applied inside the yawed frame.
    const float both[3] = {-0.2f, 1.0f, 0.0f};
    expected.SetAngles(both);
    // Elements 3 to 5 of an orientation are its forward row. That row has unit length, so the
    // reticle's middle also has to lie at a distance of 1 from the eye.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(centre[i], expected.orientation[3 + i], 1e-6f) << i;

    cockpitView.ReleaseSeat();
    // Without a seat the eye falls back to looking straight along the aircraft's axes.
    cockpitView.GetEyeOrientation(eye);
    EXPECT_EQ(eye[0], 1.0f);
    EXPECT_EQ(eye[4], 1.0f);
    // g_Gunsight outlives the test, so it lets go of the sight record and the unit before the
    // cockpit data is freed.
    g_Gunsight.Attach(nullptr, nullptr);
    FreeCockpitData(&cockpit);
    g_ObjectLibrary.gfx = nullptr;
}

TEST(PilotHeadTest, TheHeadTurnsByItsBudgetsWithinItsLimitsTheShortWayRound) {
    PilotHeadMovement limits{};
    limits.pitchUpLimit = 1.0f;
    limits.pitchDownLimit = -0.5f;
    limits.yawLimit = 2.0f;
    struct Case {
        float yaw, pitch;              // the head now
        float targetYaw, targetPitch;
        // The same budget is given to yaw and to pitch, and each axis spends its own: with 0.1
        // both move by 0.1 in the second case.
        float budget;
        float endYaw, endPitch;
        // Reaching the clamped target counts as reached, even where the wanted angle lies outside
        // the limits.
        bool reached;
    } cases[] = {
        {0.0f, 0.0f, 0.5f, 0.2f, 1.0f, 0.5f, 0.2f, true},
        {0.0f, 0.0f, 0.5f, 0.2f, 0.1f, 0.1f, 0.1f, false},
        {0.0f, 0.0f, 3.0f, -1.5f, 5.0f, 2.0f, -0.5f, true},   // clamped to the limits
        {0.1f, 0.0f, -6.2f, 0.0f, 0.2f, -6.2f + 6.2831853f, 0.0f, true},  // -6.2 is 0.083 the other way round
        {0.0f, 0.0f, 0.0f, 6.0f, 0.2f, 0.0f, -0.2f, false},   // 6 wraps near the middle to -0.28
    };
    for (const Case& c : cases) {
        float yaw = c.yaw, pitch = c.pitch;
        // The two angles are read as the head's present position and overwritten with the new one,
        // hence the copies of the case's values.
        bool reached = TurnHeadToward(limits, c.targetYaw, c.targetPitch, c.budget, c.budget, &yaw, &pitch);
        EXPECT_NEAR(yaw, c.endYaw, 1e-5f) << c.targetYaw << " " << c.targetPitch;
        EXPECT_NEAR(pitch, c.endPitch, 1e-5f) << c.targetYaw << " " << c.targetPitch;
        EXPECT_EQ(reached, c.reached) << c.targetYaw << " " << c.targetPitch;
    }
    float yaw, pitch;
    const float behindAndAbove[3] = {0.0f, -1.0f, 1.0f};
    HeadAnglesToward(behindAndAbove, &yaw, &pitch);
    // Straight behind is half a turn either way, so only the size of the yaw is checked.
    EXPECT_NEAR(std::fabs(yaw), 3.14159265f, 1e-6f);
    EXPECT_NEAR(pitch, 0.78539816f, 1e-6f);

    FakeModel figure;
    SetFigureHead(&figure, 4, 0.5f, 0.25f);
    ASSERT_EQ(figure.log.Count("SetNodeOrientation"), 1);
    std::vector<double> m = figure.log.Last("SetNodeOrientation").Values(1);
    ASSERT_EQ(m.size(), 9u);
    // The forward row of the head's matrix for a yaw of 0.5 and a pitch of 0.25: about 0.4645,
    // 0.8503 and 0.2474.
    EXPECT_NEAR(m[3], std::sin(0.5) * std::cos(0.25), 1e-6);
    EXPECT_NEAR(m[4], std::cos(0.5) * std::cos(0.25), 1e-6);
    EXPECT_NEAR(m[5], std::sin(0.25), 1e-6);
    SetFigureHead(&figure, -1, 0.5f, 0.25f);
    // A figure without a head node (-1) is left alone, so the count stays at the one earlier call.
    EXPECT_EQ(figure.log.Count("SetNodeOrientation"), 1);
}

TEST(GunsightTest, TheLeadRangeIsTheDefaultWithoutALockAndTheLockedRangeWithinItsLimits) {
    Host host(TestHostSettings());  // the shell's memory
    FakeRenderSystem gfx;
    FakeAvionics avn;
    g_ObjectLibrary.gfx = &gfx;
    g_ObjectLibrary.gravity = 9.81f;
    g_AircraftLibrary.avn = &avn;
    auto* aircraft = new AircraftClass;
    ASSERT_NE(aircraft, nullptr);
    UnitState& unit = aircraft->unitState;
    unit.body = &aircraft->body;
    unit.subclassRecord = &aircraft->flight;
    unit.speed = 200.0f;
    aircraft->flight.aircraft = aircraft;
    const float level[3] = {0.0f, 0.0f, 0.0f};
    aircraft->body.SetAngles(level);
    aircraft->hudMode = HUD_AIR_TO_AIR;
    aircraft->weaponIndicatorKind = 1;

    CockpitGunsight sight{};
    sight.present = 1;
    sight.milSize = 0.01f;
    sight.leadComputing = 1;
    sight.minLeadRange = 200.0f;
    sight.maxLeadRange = 1500.0f;
    sight.defaultLeadRange = 600.0f;
    sight.textures[0] = 5;
    sight.textures[1] = 6;  // a computed reticle apart from the fixed one
    sight.textures[2] = sight.textures[3] = -1;
    g_Gunsight.ResetHandles();
    g_Gunsight.Attach(&sight, &unit);
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The drop below the line of sight at range r: g (r / 1000)^2 / 2 over r.
    auto drawnDrop = [&] {
        gfx.colorQuads.clear();
        g_Gunsight.Draw(identity);
        // One quad is the computed reticle, drawn first, and the other the fixed one, drawn last;
        // front() and back() below rely on that order.
        EXPECT_EQ(gfx.colorQuads.size(), 2u);
        float y = 0.0f, z = 0.0f;
        for (const ColorVertex& corner : gfx.colorQuads.front()) {
            y += corner.y * 0.25f;
            z += corner.z * 0.25f;
        }
        // The fixed reticle stays on the line of sight.
        float fixedZ = 0.0f;
        for (const ColorVertex& corner : gfx.colorQuads.back()) fixedZ += corner.z * 0.25f;
        EXPECT_NEAR(fixedZ, 0.0f, 1e-7f);
        // The ratio is the tangent of the angle below the line of sight, so the distance at which
        // the quad is drawn cancels out.
        return -z / y;
    };
    auto drop = [](float range) { return 9.81f * (range * 0.001f) * (range * 0.001f) * 0.5f / range; };
    // No target is tracked yet, so the default of 600 m applies: 1.7658 / 600 = 0.002943.
    EXPECT_NEAR(drawnDrop(), drop(600.0f), 1e-6f);
    avn.mode = RADAR_TRACK;
    avn.targetId = 3;
    avn.targetRange = 120.0f;
    // The locked range of 120 m is below the minimum and is raised to 200 m, giving 0.1962 / 200 =
    // 0.000981.
    EXPECT_NEAR(drawnDrop(), drop(200.0f), 1e-6f);
    avn.targetRange = 900.0f;
    EXPECT_NEAR(drawnDrop(), drop(900.0f), 1e-6f);
    // On the ground the sight stays fixed.
    aircraft->flightFlags |= FLIGHT_ON_GROUND;
    gfx.colorQuads.clear();
    g_Gunsight.Draw(identity);
    // Only the fixed reticle is left, although the radar still holds its lock.
    EXPECT_EQ(gfx.colorQuads.size(), 1u);

    // The attached unit is a member of the aircraft, so the sight is detached before the delete.
    g_Gunsight.Attach(nullptr, nullptr);
    delete aircraft;
    g_AircraftLibrary.avn = nullptr;
    g_ObjectLibrary.gfx = nullptr;
}
