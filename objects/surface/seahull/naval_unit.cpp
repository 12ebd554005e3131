/*
 * Runs a ship's frame, its sinking and, for a carrier, the deck services. Update takes one of two
 * paths: under way, motion carries the ship; once Explode has set sinking, the hull goes down
 * until sinkTimer runs out and the owner's ship is marked REMOVED. Deck queries come in through
 * deckInterface and deck commands through SendCommand, and both depend on flightDeck, which Init
 * fills for carriers only. Catapults are looked up among the components at each call, and
 * attachedId carries a reservation from one command to the next.
 */
#include "objects/surface/seahull/naval_unit.h"

#include <cmath>
#include <cstring>

#include "interfaces/gfx.h"
#include "interfaces/graphics_objects.h"
#include "interfaces/pts.h"
#include "interfaces/ter.h"
#include "interfaces/wld.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/model_calls.h"
#include "objects/framework/object_component.h"
#include "objects/framework/object_effects.h"
#include "objects/framework/object_factory.h"
#include "objects/framework/object_library.h"
#include "objects/surface/systems/deck_systems.h"
#include "objects/surface/systems/surface_systems.h"

namespace {

// What GetDeckConstant answers for a carrier; no caller in the system reads it.
constexpr float CARRIER_DECK_CONSTANT = 20.84f;
// A hook lower than the deck plus this catches a cable.
constexpr float HOOK_CATCH_HEIGHT = 0.2f;

}  // namespace

bool ShipDeckInterface::QueryObjectInterface(ObjectInterfaceId id, void** out) {
    return owner->QueryObjectInterface(id, out);
}

int ShipDeckInterface::IsOnDeck(double x, double y) {
    if (!owner->flightDeck) return 0;
    const double point[3] = {x, y, 0.0};
    float body[3];
    // The point is tested in the ship's own frame, so the deck area turns and moves with the hull.
    // Its world height is simply 0, as the query is about x and y.
    owner->body.WorldPointToBody(body, point);
    return owner->flightDeck->ContainsPoint(body);
}

float ShipDeckInterface::GetDeckHeight(double, double) { return owner->flightDeck ? owner->flightDeck->GetHeight() : 0.0f; }

float* ShipDeckInterface::GetDeckNormal(double, double, float out[3]) {
    if (!owner->flightDeck || !out) return nullptr;
    // The third row of the orientation is the up axis, so the normal tilts with the ship and is
    // the same all over the deck.
    std::memcpy(out, &owner->body.orientation[6], 3 * sizeof(float));
    return out;
}

float ShipDeckInterface::GetDeckConstant() { return owner->IsCarrier() ? CARRIER_DECK_CONSTANT : 0.0f; }

NavalUnitClass::NavalUnitClass(ObjectCreateRecord* record) : GroundUnitClass(nullptr) {
    if (record) Init(record);
}

NavalUnitClass::~NavalUnitClass() = default;

bool NavalUnitClass::IsCarrier() const { return typeData && (typeData->typeFlags & GROUND_TYPE_FLIGHT_DECK); }

bool NavalUnitClass::QueryObjectInterface(ObjectInterfaceId id, void** out) {
    if (id == OBJIF_FLIGHT_DECK) {
        if (out) *out = static_cast<FlightDeckInterface*>(&deckInterface);
        return true;
    }
    if (id == OBJIF_SELF) {
        // Stored as a NavalUnitClass pointer; whoever reads it back from the void pointer must
        // cast to that same type.
        if (out) *out = this;
        return true;
    }
    return GroundUnitClass::QueryObjectInterface(id, out);
}

void NavalUnitClass::_Place(float heading) {
    TerrainInterface* ter = g_ObjectLibrary.ter;
    // The height is set first because the orientation query below takes the whole position.
    body.position[2] = ter ? ter->terGetBaseHeight(body.position[0], body.position[1]) : 0.0;
    float orientation[9];
    if (WorldInterface* wld = g_ObjectLibrary.wld) {
        wld->wldGetSurfaceOrientation(body.position, heading, orientation);
        body.SetOrientation(orientation);
    }
}

void NavalUnitClass::Init(ObjectCreateRecord* record) {
    SurfaceUnitClass::Init(record);
    if (!record || !_InitFromType(record, &navalAI, 0)) return;
    systems.movement = &motion;
    // Ships cast no shadow whatever the shadow option: the sea shows none.
    if (unitState.model) unitState.model->EnableShadow(0);
    _Place(record->heading);
    motion.Init(&typeData->movementSystem, &unitState, &body, &systems, record->speed, record->heading);
    sinking = 0;
    sinkEffectHandle = PARTICLE_HANDLE_NONE;
    sinkTimer = 0.0f;
    // A borrowed pointer to one of the ship's components, not owned here. Null marks a ship
    // without deck services, and the deck queries and commands test for it.
    flightDeck = IsCarrier() ? static_cast<FlightDeckSystemClass*>(FindSurfaceSystem(components, GROUND_SYSTEM_FLIGHT_DECK))
                             : nullptr;
    _FinishInit();
    systems.flags |= UNIT_SYSTEMS_SHIP;
    if (IsCarrier() && g_ObjectLibrary.wld) g_ObjectLibrary.wld->wldAddSurfaceObject(this);
}

void NavalUnitClass::Shutdown() {
    // Undoes the registration from Init, under the same carrier test, before the base class shuts
    // the unit down.
    if (IsCarrier() && g_ObjectLibrary.wld) g_ObjectLibrary.wld->wldRemoveSurfaceObject(this);
    GroundUnitClass::Shutdown();
}

bool NavalUnitClass::IsInactive() { return UnitClass::IsInactive(); }

void NavalUnitClass::UpdateSoundLoops() {
    if (!(systems.flags & UNIT_SYSTEMS_STATIONARY)) unitState.sounds[1].request = 4;
    GroundUnitClass::UpdateSoundLoops();
}

void NavalUnitClass::_PlaySinkEffect(const float velocity[3]) {
    ParticleEngineInterface* pts = g_ObjectLibrary.pts;
    if (!pts || !typeData || typeData->destroyedEffectId == -1) return;
    ParticlePlacement placement = {};
    std::memcpy(placement.position, body.position, sizeof placement.position);
    // Adding sinkDepth back to the hull's height keeps the effect from going down with the ship.
    // It is 0 for the first effect, which Explode plays.
    placement.position[2] += motion.sinkDepth;
    std::memcpy(placement.velocity, velocity, sizeof placement.velocity);
    placement.pitch = body.angles[0];
    placement.yaw = body.angles[1];
    placement.roll = body.angles[2];
    placement.scale = typeData->movementSystem.emitterSize;
    pts->ptsStartEffect(&sinkEffectHandle, typeData->destroyedEffectId, &placement, 0.0f);
}

void NavalUnitClass::Update(float dt) {
    if (!unitState.model || !(dt > 0.0f)) return;
    unitState.dt = dt;
    detectSystem.Update();
    UpdateAI();
    weaponSystem.Update();
    UpdateSystems();
    WorldInterface* wld = g_ObjectLibrary.wld;
    if (!sinking) {
        bool replica = _IsReplica();
        // The short circuit keeps a replica from running motion.Update; it is still re-filed in
        // the world every frame.
        bool moved = !replica && motion.Update();
        if ((replica || moved) && wld) wld->wldMoveObject(this, body.position, &worldCell);
        UpdateDamage();
        return;
    }
    if (motion.UpdateSinking() && wld) wld->wldMoveObject(this, body.position, &worldCell);
    _PlaySinkEffect(body.velocity);
    unitState.damageState = DamageState::DESTROYED;
    sinkTimer -= dt;
    // Only the owner removes the ship; a replica stays DESTROYED even after its own timer has run
    // out. With 0.05 s left and dt 0.1 the timer falls to -0.05 and the ship goes in this frame.
    // The state must be final before UpdateDamage.
    if (sinkTimer <= 0.0f && !_IsReplica()) unitState.damageState = DamageState::REMOVED;
    UpdateDamage();
}

void NavalUnitClass::Explode() {
    if (IsCarrier()) return;
    // A second call while the ship is sinking must not restart the timer or swap the model again;
    // it only repeats the flag and state changes at the end.
    if (!sinking) {
        _BlowUpComponents();
        const float still[3] = {0.0f, 0.0f, 0.0f};
        motion.sinkDepth = 0.0f;
        _PlaySinkEffect(still);
        sinking = 1;
        // A sinkTime of 60 with a variation of 20 gives 60 to 80 s. StartSinking takes the same
        // figure, so it has to be drawn first.
        sinkTimer = typeData ? typeData->sinkTime + RandomFloat(typeData->sinkTimeVariation) : 0.0f;
        motion.StartSinking(box.maximum.z, sinkTimer);
        RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
        if (typeData && typeData->destroyedModelId != -1 && gfx) {
            DestroyModel(&unitState.model);
            unitState.model = gfx->gfxCreateModel(typeData->destroyedModelId);
            // Init switched the shadow off on the old model only, so the new one needs it too.
            if (unitState.model) unitState.model->EnableShadow(0);
        }
    }
    unitState.stateFlags &= ~(UNIT_BURNING | UNIT_WRECKED);
    unitState.damageState = DamageState::DESTROYED;
}

CatapultSystemClass* NavalUnitClass::FindCatapult(int catapultId) {
    if (catapultId == -1) return nullptr;
    // skip passes over the catapults already seen, and a null result means there are no more.
    for (int skip = 0;; ++skip) {
        auto* catapult = static_cast<CatapultSystemClass*>(FindSurfaceSystem(components, GROUND_SYSTEM_CATAPULT, skip));
        if (!catapult) return nullptr;
        if (catapult->GetCatapultId() == catapultId) return catapult;
    }
}

CatapultSystemClass* NavalUnitClass::FindFreeCatapult() {
    for (int skip = 0;; ++skip) {
        auto* catapult = static_cast<CatapultSystemClass*>(FindSurfaceSystem(components, GROUND_SYSTEM_CATAPULT, skip));
        if (!catapult) return nullptr;
        // Both tests are needed: a reserved catapult has a non-zero attachedId even before any
        // launch has begun.
        if (catapult->attachedId == 0 && catapult->IsFree()) return catapult;
    }
}

void NavalUnitClass::FindArresterCable(DeckRequest* request) {
    float hook[3];
    // The cables are tested in the ship's frame, so the hook is converted once, before the loop.
    body.WorldPointToBody(hook, request->position);
    for (int skip = 0;; ++skip) {
        auto* cable = static_cast<ArresterCableSystemClass*>(FindSurfaceSystem(components, GROUND_SYSTEM_ARRESTER_CABLE, skip));
        if (!cable) return;
        int id = cable->TestHook(hook);
        if (id != -1) {
            request->value = id;
            return;
        }
    }
}

int NavalUnitClass::SendCommand(int code, int argument, void* data) {
    // This range test relies on the deck codes being consecutive, with these two as first and
    // last; a new deck code has to lie between them. For these codes data must point to a
    // DeckRequest, since the cast is unchecked.
    if (code < DECK_COUNT_FREE_CATAPULTS || code > DECK_GET_AIM_POINT) return GroundUnitClass::SendCommand(code, argument, data);
    return _DeckCommand(code, static_cast<DeckRequest*>(data));
}

int NavalUnitClass::_DeckCommand(int code, DeckRequest* request) {
    if (!request) return 0;
    // Answered before the flight deck test, so value receives a count, if only 0, on a ship
    // without a deck too.
    if (code == DECK_COUNT_FREE_CATAPULTS) {
        int count = 0;
        for (int skip = 0;; ++skip) {
            auto* catapult = static_cast<CatapultSystemClass*>(FindSurfaceSystem(components, GROUND_SYSTEM_CATAPULT, skip));
            if (!catapult) break;
            if (catapult->attachedId == 0 && catapult->IsFree()) ++count;
        }
        request->value = count;
        return count > 0 ? 1 : 0;
    }
    if (!flightDeck) return 0;
    float heading = unitState.heading;
    switch (code) {
    case DECK_RESERVE_CATAPULT: {
        CatapultSystemClass* catapult = FindFreeCatapult();
        if (!catapult) return 0;
        request->value = catapult->GetCatapultId();
        // The 1 is just a mark that keeps FindFreeCatapult from handing this catapult out again
        // until DECK_RELEASE_CATAPULT clears it.
        catapult->attachedId = 1;
        return 1;
    }
    case DECK_RELEASE_CATAPULT: {
        CatapultSystemClass* catapult = FindCatapult(request->value);
        if (!catapult) return 0;
        catapult->attachedId = 0;
        return 1;
    }
    case DECK_LAUNCH_CATAPULT: {
        CatapultSystemClass* catapult = FindCatapult(request->value);
        if (!catapult) return 0;
        catapult->StartLaunchSequence();
        // The mode can only be raised: a request for 1 leaves a catapult at 2 unchanged.
        if (request->launchMode > catapult->launchMode) catapult->launchMode = request->launchMode;
        return 1;
    }
    case DECK_GET_SHUTTLE: {
        CatapultSystemClass* catapult = FindCatapult(request->value);
        if (!catapult) return 0;
        float shuttle[3];
        catapult->GetShuttlePosition(shuttle);
        body.BodyPointToWorld(request->position, shuttle);
        // The launch heading is relative to the ship: 0.1 on a ship heading 1.5 gives 1.6.
        request->heading = catapult->GetLaunchHeading() + heading;
        return 1;
    }
    case DECK_GET_LAUNCH_PUSH: {
        CatapultSystemClass* catapult = FindCatapult(request->value);
        if (!catapult) return 0;
        float push[3];
        catapult->GetLaunchPush(push);
        // A push is a direction, so it is only rotated, while the shuttle's point above also needs
        // the ship's position.
        body.BodyToWorld(request->vector, push);
        request->heading = catapult->GetLaunchHeading() + heading;
        return 1;
    }
    case DECK_GET_CATAPULT_PHASE: {
        CatapultSystemClass* catapult = FindCatapult(request->value);
        // The result is the phase itself, not a success mark, and an unknown catapult also gives
        // 0.
        return catapult ? catapult->phase : 0;
    }
    case DECK_CATCH_CABLE:
        // With the deck at 20.0, a hook at 20.1 goes on to the cable test and one at 20.3 is
        // refused.
        if (!(flightDeck->GetHeight() + HOOK_CATCH_HEIGHT > request->position[2])) return 0;
        FindArresterCable(request);
        // 1 means only that the hook was low enough. Since value stays unchanged when no cable is
        // caught, the caller has to preset it to tell the two apart.
        return 1;
    case DECK_OPERATIONS:
        // When the last operation ends, every catapult is released; going from two operations to
        // one releases none.
        if (!navalAI.AdjustDeckOperations(request->value)) {
            for (int skip = 0;; ++skip) {
                auto* catapult = static_cast<CatapultSystemClass*>(FindSurfaceSystem(components, GROUND_SYSTEM_CATAPULT, skip));
                if (!catapult) break;
                catapult->Release();
            }
        }
        return 1;
    case DECK_GET_LANDING_HEADING: {
        // Built on the into-wind heading, not the ship's present one, so the answer already holds
        // while the ship is still turning.
        float value = flightDeck->GetLandAngle() + navalAI.intoWindHeading;
        // The float's bits are copied into value unconverted, which keeps the fraction; the caller
        // must copy them back into a float.
        std::memcpy(&request->value, &value, sizeof value);
        return 1;
    }
    case DECK_GET_LAUNCH_HEADING: {
        float value = flightDeck->GetLaunchAngle() + navalAI.intoWindHeading;
        std::memcpy(&request->value, &value, sizeof value);
        return 1;
    }
    case DECK_GET_AIM_POINT: {
        float aim[3];
        flightDeck->GetAimPoint(aim);
        double world[3];
        body.BodyPointToWorld(world, aim);
        // Three doubles over the head of the record, as a caller that passes double[3] reads them.
        std::memcpy(request, world, sizeof world);
        return 1;
    }
    default: return 0;
    }
}
