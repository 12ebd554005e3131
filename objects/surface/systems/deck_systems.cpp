/*
 * Answers where the flight deck, catapults and arrester cables of a ship are and what they are
 * doing, in the ship's body axes. The deck and cable tests are pure geometry on their records, the
 * deck's optionally refined by a mesh loaded once in its constructor. A catapult is a state
 * machine: StartLaunchSequence readies it, Update advances its timers and shuttle by the owner's
 * dt, and UpdateState and UpdateVisuals turn the resulting phase into effects and animation.
 */
#include "objects/surface/systems/deck_systems.h"

#include <cmath>
#include <cstring>

#include "core/collision_mesh.h"
#include "core/strings.h"
#include "interfaces/gfx.h"
#include "interfaces/graphics_objects.h"
#include "objects/framework/object_library.h"
#include "objects/framework/rigid_body.h"
#include "objects/framework/unit_state.h"

namespace {

constexpr float DECK_SMALL_LENGTH = 1.1920929e-7f;
// A hook is across a cable when the cable subtends an angle whose cosine is below this at it.
constexpr double CABLE_ACROSS_COSINE = -0.2;

}  // namespace

// Each early return leaves deckMesh null, and ContainsPoint then falls back to the plain
// rectangle.
FlightDeckSystemClass::FlightDeckSystemClass(SystemData* systemData, UnitState* state)
    : ObjectSystemClass(systemData, state), record(static_cast<const FlightDeckSystemData*>(systemData)) {
    RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
    if (!gfx || StrIsEmpty(record->collisionMesh)) return;
    int modelType = gfx->gfxLoadModelType(record->collisionMesh, nullptr, 1);
    if (modelType == -1) return;
    ModelClass* model = gfx->gfxGetModelType(modelType);
    CollisionMeshBuilder* built = model ? model->BuildCollisionMesh() : nullptr;
    if (!built) return;
    CollisionMeshClass* mesh = new CollisionMeshClass;
    if (mesh && mesh->TakeFaces(built)) {
        deckMesh = mesh;
    } else {
        delete mesh;
        // TakeFaces frees what it was handed even when it brought no faces; without a mesh object
        // the builder is still ours to free.
        if (!mesh) FreeCollisionMeshBuilder(built);
    }
}

FlightDeckSystemClass::~FlightDeckSystemClass() {
    if (deckMesh) {
        deckMesh->Free();
        delete deckMesh;
        deckMesh = nullptr;
    }
}

int FlightDeckSystemClass::ContainsPoint(const float p[3]) const {
    if (!(std::fabs(p[0]) < record->halfWidth) || !(std::fabs(p[1]) < record->halfLength)) return 0;
    if (!deckMesh) return 1;
    // The probe runs straight down from twice the deck height to zero, so with a deck at 20 it
    // covers 40 to 0 and finds faces somewhat above or below the nominal height.
    Vector3 top = {p[0], p[1], 2.0f * record->deckHeight};
    Vector3 bottom = {p[0], p[1], 0.0f};
    float fraction = 0.0f;
    return deckMesh->HitSegment(top, bottom, &fraction) ? 1 : 0;
}

void FlightDeckSystemClass::GetAimPoint(float out[3]) const {
    if (!out) return;
    out[0] = record->landingAimPoint[0];
    out[1] = record->landingAimPoint[1];
    out[2] = record->deckHeight;
}

CatapultSystemClass::CatapultSystemClass(SystemData* systemData, UnitState* state)
    : ObjectSystemClass(systemData, state), record(static_cast<const CatapultSystemData*>(systemData)) {
    // The phase is still idle from its initializer, so this unforced reset leaves the animation
    // alone.
    Reset(0);
    attachedId = 0;
}

void CatapultSystemClass::Reset(int force) {
    bool animated = record->readyAnimation != -1 && record->readyAnimationTime > 0.0f && owner->model;
    // This test needs the old phase, so it must come before the phase is set to idle. Note that
    // attachedId is not touched here; only Release drops the reservation.
    if ((force || phase == CATAPULT_READY || phase == CATAPULT_RETURN) && animated)
        owner->model->SetAnimationTime(record->readyAnimation, 0.0f);
    launchTimer = readyTimer = holdTimer = 0.0f;
    phase = CATAPULT_IDLE;
    launchMode = 0;
    std::memcpy(shuttlePosition, record->startPosition, sizeof shuttlePosition);
    launchEffectHandle = catapultEffectHandle = PARTICLE_HANDLE_NONE;
}

void CatapultSystemClass::Update() {
    float dt = owner->dt;
    switch (phase) {
    case CATAPULT_READY:
        // Mode 2 fires without waiting for the ready animation. Mode 1 waits for the animation and
        // then for the hold, so a 3 second animation fires after about 9 seconds. Mode 0 stays
        // ready until the mode changes.
        if (launchMode == 2) {
            phase = CATAPULT_LAUNCH;
            break;
        }
        readyTimer += dt;
        if (readyTimer >= record->readyAnimationTime) {
            readyTimer = record->readyAnimationTime;
            if (launchMode == 1) {
                holdTimer += dt;
                if (holdTimer > CATAPULT_HOLD_TIME) phase = CATAPULT_LAUNCH;
            }
        }
        break;
    case CATAPULT_LAUNCH:
        // A mode 2 launch may start with the ready timer part way, so it goes on filling during
        // the stroke and the return has something to run down.
        if (readyTimer < record->readyAnimationTime) readyTimer += dt;
        launchTimer += dt;
        // A launch time of zero fails this test, which keeps the division below from being
        // reached.
        if (launchTimer < record->launchTime) {
            float f = launchTimer / record->launchTime;
            for (int i = 0; i < 3; ++i)
                shuttlePosition[i] = record->startPosition[i] + (record->endPosition[i] - record->startPosition[i]) * f;
        } else {
            std::memcpy(shuttlePosition, record->endPosition, sizeof shuttlePosition);
            phase = CATAPULT_RETURN;
        }
        break;
    case CATAPULT_RETURN:
        readyTimer -= dt;
        // The return lasts as long as the ready timer takes to run back to zero; the reset then
        // makes the catapult free.
        if (readyTimer <= 0.0f) Reset(0);
        break;
    default: break;
    }
}

void CatapultSystemClass::UpdateState() {
    if (phase == CATAPULT_IDLE) {
        launchEffectHandle = catapultEffectHandle = PARTICLE_HANDLE_NONE;
        return;
    }
    ParticleEngineInterface* pts = g_ObjectLibrary.pts;
    ParticlePlacement placement = g_ObjectLibrary.placement;
    std::memcpy(placement.velocity, owner->body->velocity, sizeof placement.velocity);
    placement.roll = 0.0f;
    placement.scale = 1.0f;
    if (record->catapultEffectType != -1 && pts) {
        owner->body->BodyPointToWorld(placement.position, record->endPosition);
        pts->ptsStartEffect(&catapultEffectHandle, record->catapultEffectType, &placement, 0.0f);
    }
    if (phase == CATAPULT_RETURN) {
        // The shuttle's effect ends with the stroke, while the one at the end position goes on
        // until the catapult is idle.
        launchEffectHandle = PARTICLE_HANDLE_NONE;
    } else if (record->launchEffectType != -1 && pts) {
        owner->body->BodyPointToWorld(placement.position, shuttlePosition);
        pts->ptsStartEffect(&launchEffectHandle, record->launchEffectType, &placement, 0.0f);
    }
}

void CatapultSystemClass::UpdateVisuals() {
    int animation = record->readyAnimation;
    if (!owner->model || animation < 0 || animation >= ANIMATION_CHANNELS || record->readyAnimationTime <= 0.0f) return;
    if (phase != CATAPULT_READY && phase != CATAPULT_RETURN) return;
    // The same timer drives the animation forward while readying and backward while returning. The
    // check above rules out a zero time, and the clamp below absorbs a timer that overshot by part
    // of a step.
    float value = readyTimer / record->readyAnimationTime;
    owner->animationEnabled[animation] = 1;
    owner->animationValue[animation] = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

void CatapultSystemClass::StartLaunchSequence() {
    if (phase == CATAPULT_READY) return;
    phase = CATAPULT_READY;
    // The ready timer is kept on purpose of continuity: a catapult caught returning at 1.2 of 3
    // seconds readies again from 1.2, without a jump in the animation.
    launchTimer = holdTimer = 0.0f;
    std::memcpy(shuttlePosition, record->startPosition, sizeof shuttlePosition);
}

int CatapultSystemClass::GetShuttlePosition(float out[3]) const {
    std::memcpy(out, shuttlePosition, 3 * sizeof(float));
    return phase != CATAPULT_RETURN;
}

int CatapultSystemClass::GetLaunchPush(float out[3]) const {
    for (int i = 0; i < 3; ++i) out[i] = phase == CATAPULT_LAUNCH ? record->launchAcceleration[i] : 0.0f;
    return phase != CATAPULT_RETURN;
}

void CatapultSystemClass::Release() {
    Reset(1);
    attachedId = 0;
}

int ArresterCableSystemClass::TestHook(const float p[3]) const {
    double a[3], b[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = static_cast<double>(record->startPosition[i]) - p[i];
        b[i] = static_cast<double>(record->endPosition[i]) - p[i];
    }
    // A dot product of zero or more means an angle of 90 degrees or less, which can't pass the
    // final test, so the square roots are skipped.
    if (a[0] * b[0] + a[1] * b[1] + a[2] * b[2] >= 0.0) return -1;
    for (double* v : {a, b}) {
        double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (length > DECK_SMALL_LENGTH)
            for (int i = 0; i < 3; ++i) v[i] /= length;
    }
    // For a cable from x -10 to 10, a hook 5 away from its middle gives a cosine of -0.6 and
    // catches; one 9 away gives about -0.1 and misses.
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] < CABLE_ACROSS_COSINE ? record->cableId : -1;
}
