/*
 * Places the player's eye in a crew seat and draws the cockpit around it. SelectSeat picks a seat
 * and makes its model; from then on UpdateHead turns the body's motion into eyeOffset, in world
 * axes. GetEyePosition subtracts that offset from the seat's eye point, while UpdateView adds it
 * to the model's place, so both have to use the same frame's value. ComputeCockpitShake stands
 * apart: it works only from its input and yields the rate, amplitude and scale that SetHeadBob and
 * SetHeadScale can take.
 */
#include "objects/aircraft/cockpit_view.h"

#include <cmath>
#include <cstring>

#include "interfaces/gfx.h"
#include "interfaces/graphics_objects.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/cockpit_data.h"
#include "objects/aircraft/cockpit_instruments.h"
#include "objects/aircraft/gunsight.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_maths.h"
#include "objects/framework/unit_state.h"

namespace {

constexpr float MAXIMUM_SHAKE_RATE = 30.0f;
constexpr float MAXIMUM_SHAKE_AMPLITUDE = 0.002f;
constexpr float HEAD_BOUNCE = -0.7f;

float _Min(float a, float b) { return a < b ? a : b; }

// The frame's camera direction, forward when there is no camera.
void _CameraDirection(float out[3]) {
    out[0] = 0.0f;
    out[1] = 1.0f;
    out[2] = 0.0f;
    if (g_ObjectLibrary.camera) g_ObjectLibrary.camera->GetViewDirection(out);
}

}  // namespace

CockpitShake ComputeCockpitShake(const CockpitShakeInput& in) {
    CockpitShake shake = {10.0f, 0.0f, 1.0f};
    // Full effect is reached at speed 50. On the ground a speed of 25 gives 0.5, hence rate 20 and
    // amplitude 0.0005.
    float speedPart = _Min(in.speed * 0.02f, 1.0f);
    if (in.onGround) {
        if (in.speed < 10.0f) shake.scale = in.speed / 10.0f;
        shake.rate = 10.0f + 20.0f * speedPart;
        shake.amplitude = 0.001f * speedPart;
    } else {
        shake.amplitude = in.randomAmplitude;
        // This case assigns the rate where the later ones add to it, so it has to stay first. A
        // stall measure of 0.5 gives rate 25 and adds 0.001 to the amplitude.
        if (in.stallMeasure > 0.0f) {
            shake.rate = 10.0f * (in.stallMeasure + 1.0f) + 10.0f;
            shake.amplitude += 0.001f * in.stallMeasure + 0.0005f;
        }
        // The rate jumps by 15 on entering this band while the amplitude grows from nothing: at
        // mach 0.9, t is 0.5, adding 17.5 and 0.0004. From mach 1 the buffet is gone.
        if (in.mach > 0.8f && in.mach < 1.0f) {
            float t = std::fabs(in.mach - 0.8f) * 5.0f;
            shake.rate += 5.0f * t + 15.0f;
            shake.amplitude += 0.0008f * t;
        }
        if (in.equivalentSpeed > in.maxSpeedSL) {
            float t = _Min((in.equivalentSpeed - in.maxSpeedSL) * 0.025f, 1.0f);
            shake.rate += 20.0f * t;
            shake.amplitude += 0.001f * t;
        }
        if (in.loadFactor > in.maxG) {
            float t = _Min(in.loadFactor - in.maxG, 1.0f);
            shake.rate += 20.0f * t;
            shake.amplitude += 0.001f * t;
        }
        if (in.heightAboveGround < 200.0f) {
            // At height 100 and speed 50 or more, t is 0.5, which adds 5 to the rate and 0.0004 to
            // the amplitude.
            float t = (200.0f - in.heightAboveGround) * speedPart * 0.005f;
            shake.rate += 10.0f * t;
            shake.amplitude += 0.0008f * t;
        }
    }
    shake.rate = _Min(shake.rate, MAXIMUM_SHAKE_RATE);
    shake.amplitude = _Min(shake.amplitude, MAXIMUM_SHAKE_AMPLITUDE);
    return shake;
}

AircraftCockpitClass::AircraftCockpitClass() {
    // With a mass of 1 the spring and damping factors act directly as accelerations per unit of
    // offset and velocity.
    head.SetMass(1.0f);
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    head.SetOrientation(identity);
}

void AircraftCockpitClass::Attach(int, UnitState* unit) { state = unit; }

// A seat chosen earlier is kept. The answer is 1 even when no seat could be selected.
int AircraftCockpitClass::StartPlayerControl(int) {
    if (!seat) SelectSeat(0);
    return 1;
}

void AircraftCockpitClass::SelectSeat(int index) {
    // A bad index leaves the current seat and its model in place, because this test comes before
    // the release.
    if (!cockpit || index < 0 || index >= cockpit->seats.count) return;
    ReleaseSeat();
    seat = cockpit->GetSeat(index);
    seatIndex = seat ? index : -1;
    RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
    if (gfx && seat && seat->modelType != -1) model = gfx->gfxCreateModel(seat->modelType);
    // The eye looks along the seat's view in the aircraft's axes.
    if (seat) head.SetOrientation(seat->viewOrientation);
    ResetHead();
}

void AircraftCockpitClass::ReleaseSeat() {
    RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
    if (gfx && model) gfx->gfxDestroyModel(&model);
    model = nullptr;
    seat = nullptr;
    seatIndex = -1;
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    head.SetOrientation(identity);
}

void AircraftCockpitClass::ResetHead() {
    std::memset(head.position, 0, sizeof head.position);
    std::memset(head.velocity, 0, sizeof head.velocity);
    bobPhase = 0.0f;
}

int AircraftCockpitClass::GetEyeOrientation(float out[9]) {
    std::memcpy(out, head.orientation, sizeof head.orientation);
    return 1;
}

int AircraftCockpitClass::GetEyePosition(double out[3]) {
    if (!state || !state->body) return 0;
    if (seat)
        state->body->BodyPointToWorld(out, seat->position);
    else
        std::memcpy(out, state->body->position, 3 * sizeof(double));
    for (int i = 0; i < 3; ++i) out[i] -= eyeOffset[i];
    return 1;
}

int AircraftCockpitClass::GetViewLimits(const float angles[3], float* maxYaw, float* minYaw, float* maxPitch, float* minPitch) {
    if (!seat || !state || !state->body) return 0;
    const float* forward = &state->body->orientation[3];
    float yaw = angles ? angles[1] : 0.0f;
    // The lowest pitch depends on how far the view's heading agrees with the nose: f near 1 gives
    // minPitchFront, near -1 minPitchRear, and 0 the middle of the two. Null angles count as yaw
    // 0.
    float f = forward[0] * std::sin(yaw) + forward[1] * std::cos(yaw);
    *maxYaw = seat->maxYaw;
    *minYaw = seat->minYaw;
    *maxPitch = seat->maxPitch;
    *minPitch = seat->minPitchRear + (f + 1.0f) * 0.5f * (seat->minPitchFront - seat->minPitchRear);
    return 1;
}

void AircraftCockpitClass::UpdateHead(const AircraftViewSettings* settings) {
    if (!state || !state->body) return;
    const AircraftViewSettings& view = settings ? *settings : g_AircraftConfiguration.views;
    float dt = state->dt;
    RigidBodyClass* body = state->body;
    double* headPosition = head.position;
    // Half of acceleration times time squared, the distance covered in one frame, is added
    // straight to the position. As eyeOffset is later subtracted, the eye lags behind: forward
    // acceleration moves it back.
    float push = dt * dt * view.headAccelFactor * 0.5f;
    for (int i = 0; i < 3; ++i) {
        headPosition[i] += body->bodyAcceleration[i] * push;
        head.force[i] += -view.headSpringFactor * static_cast<float>(headPosition[i]) - view.headDampingFactor * head.velocity[i];
    }
    head.StepClamped(dt);
    for (int i = 0; i < 3; ++i) {
        float limit = view.headMoveLimit;
        if (headPosition[i] > limit || headPosition[i] < -limit) {
            headPosition[i] = headPosition[i] > limit ? limit : -limit;
            // At the wall of the box the velocity turns round and keeps 70 percent, so 1.0 becomes
            // -0.7.
            head.velocity[i] *= HEAD_BOUNCE;
        }
    }
    if (bobAmplitude > 0.0f) bobPhase += bobRate * dt;
    float v[3];
    for (int i = 0; i < 3; ++i) v[i] = static_cast<float>(headPosition[i]) * headScale;
    if (bobAmplitude > 0.0f) v[2] += std::cos(bobPhase) * bobAmplitude;
    const float* m = body->orientation;
    for (int i = 0; i < 3; ++i) v[i] += view.headRollFactor * body->angularVelocity[1] * m[i];
    float camera[3];
    _CameraDirection(camera);
    // The bracket is 0 looking along the nose, 1 sideways and 2 straight back. Lowering v[2]
    // raises the eye, since the offset is subtracted: a lookAroundHeight of 0.1 lifts it by 0.2
    // when looking back.
    v[2] -= (1.0f - (m[3] * camera[0] + m[4] * camera[1] + m[5] * camera[2])) * view.lookAroundHeight;
    for (int i = 0; i < 3; ++i) eyeOffset[i] = v[0] * m[i] + v[1] * m[3 + i] + v[2] * m[6 + i] - view.cockpitOffsetDist * camera[i];
}

int AircraftCockpitClass::UpdateView(int value) {
    if (!model || !state || !state->body || !seat) return value;
    UpdateInstruments();
    const float* m = state->body->orientation;
    float turned[3];
    for (int i = 0; i < 3; ++i) turned[i] = seat->offset[0] * m[i] + seat->offset[1] * m[3 + i] + seat->offset[2] * m[6 + i];
    // Relative to the eye, the seat's eye point lies at plus eyeOffset; the model's origin is that
    // point less the seat's offset turned into world axes. A zero value skips only the model:
    // instruments and gunsight are still updated and drawn.
    float place[3] = {eyeOffset[0] - turned[0], eyeOffset[1] - turned[1], eyeOffset[2] - turned[2]};
    // Drawn at once into the cockpit pass's queue: the frame's model list was drawn before it.
    if (value) model->RenderAt(place, m);
    DrawGunsight(m);
    return value;
}

void AircraftCockpitClass::UpdateInstruments() {
    InstrumentReadings readings;
    GatherInstrumentReadings(AircraftOf(state), &readings);
    UpdateSeatInstruments(model, seat, readings);
}

void AircraftCockpitClass::DrawGunsight(const float orientation[9]) {
    if (!seat) return;
    Matrix3 unit;
    std::memcpy(unit.m, orientation, sizeof unit.m);
    Matrix3 view = MatrixMultiply(unit, seat->viewOrientation);
    g_Gunsight.Draw(view.m);
}
