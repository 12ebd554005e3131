/*
 * Runs the jammer and the decoy dispenser from the aircraft's switch and request bits. Each
 * UpdateState reads those bits, acts on the missiles that track this aircraft, and reports back
 * through the aircraft's flags and counts. Missiles are found by walking the missile group and
 * comparing target ids, so nothing here keeps a list of them. A chaff release also informs the
 * radars in landfixGroup that track the aircraft.
 */
#include "objects/aircraft/countermeasures.h"

#include <cstring>

#include "interfaces/game_object.h"
#include "interfaces/host_objects.h"
#include "interfaces/obj.h"
#include "interfaces/store_objects.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/framework/object_library.h"
#include "objects/framework/rigid_body.h"

namespace {

constexpr float DECEPTIVE_JAMMING_PERIOD = 5.0f;
constexpr int FLARE = 0, CHAFF = 1;

// Walks a group; the visitor sees each active object with its id.
template <class Visit> void _ForEachInGroup(int groupId, Visit visit) {
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    if (!obj || groupId <= 0) return;
    ObjectSearchFilter filter;
    std::memset(&filter, 0, sizeof filter);
    filter.groupId = groupId;
    // The next search goes on from the id just visited and runs after the visitor returns; -1 ends
    // the walk.
    for (int id = obj->objFindObject(0, 1, &filter); id != -1; id = obj->objFindObject(id, 1, &filter))
        if (GameObjectInterface* object = obj->objGetObject(id)) visit(object, id);
}

// Gives null when the object does not offer the interface, so a walk over a mixed group can skip
// it.
template <class T> T* _InterfaceOf(GameObjectInterface* object, ObjectInterfaceId iid) {
    void* found = nullptr;
    return object->QueryObjectInterface(iid, &found) ? static_cast<T*>(found) : nullptr;
}

template <class Visit> void _ForEachMissileTracking(int aircraftId, Visit visit) {
    _ForEachInGroup(g_ObjectLibrary.missileGroup, [&](GameObjectInterface* object, int) {
        MissileGuidanceInterface* guidance = _InterfaceOf<MissileGuidanceInterface>(object, OBJIF_MISSILE_GUIDANCE);
        if (guidance && guidance->GetTargetId() == aircraftId) visit(guidance);
    });
}

}  // namespace

JammerClass::JammerClass(JammerData* jammerData, UnitState* state) : ObjectSystemClass(jammerData, state), jammer(jammerData) {
    if (AircraftClass* aircraft = AircraftOf(state)) aircraft->ecmWord |= ECM_JAMMER_ABOARD;
}

void JammerClass::UpdateState() {
    AircraftClass* aircraft = AircraftOf(owner);
    if (!aircraft || !jammer) return;
    if (aircraft->secondFlags & SECOND_TRANSMITTING) {
        if (jammer->deceptive) {
            aircraft->secondFlags |= SECOND_DECEPTIVE_JAMMING;
            // Time gathers only while transmitting, and each full period jams every tracking
            // missile once. The remainder is carried over: 4.9 s plus a frame of 0.3 s fires once
            // and leaves 0.2 s, and a very long frame fires several times.
            jammingTimer += owner->dt;
            while (jammingTimer > DECEPTIVE_JAMMING_PERIOD) {
                jammingTimer -= DECEPTIVE_JAMMING_PERIOD;
                _ForEachMissileTracking(aircraft->GetId(), [&](MissileGuidanceInterface* guidance) {
                    guidance->ApplyJamming(GetJammerType(), GetJammerStrength());
                });
            }
        } else {
            aircraft->secondFlags |= SECOND_NOISE_JAMMING;
        }
    }
    // The constructor reports this too, but the aircraft clears its reports every frame, so it is
    // repeated even when the jammer is not transmitting.
    aircraft->ecmWord |= ECM_JAMMER_ABOARD;
}

int JammerClass::Disable(int explode, int notify) {
    if (IsOperational())
        if (AircraftClass* aircraft = AircraftOf(owner)) aircraft->secondFlags &= ~SECOND_TRANSMITTING;
    return ObjectSystemClass::Disable(explode, notify);
}

DecoyDispenserClass::DecoyDispenserClass(DecoyDispenserData* dispenserData, UnitState* state)
    : ObjectSystemClass(dispenserData, state), dispenser(dispenserData) {
    chaffLeft = dispenser ? dispenser->numChaff : 0;
    flaresLeft = dispenser ? dispenser->numFlare : 0;
}

void DecoyDispenserClass::UpdateState() {
    AircraftClass* aircraft = AircraftOf(owner);
    if (!aircraft || !dispenser) return;
    // At most one flare and one chaff leave per pass. The request bit is not cleared here, so
    // while it stays set each pass releases another until the stock is empty.
    if (flaresLeft > 0 && (aircraft->secondFlags & SECOND_INFRARED_MISSILE)) {
        _Release(FLARE);
        --flaresLeft;
    }
    if (chaffLeft > 0 && (aircraft->secondFlags & SECOND_RADAR_MISSILE)) {
        _Release(CHAFF);
        --chaffLeft;
    }
    // Added, not assigned, so several dispensers sum up: two with 30 flares left show 60. This
    // relies on the aircraft resetting the counts before the pass.
    aircraft->flareCount = static_cast<int16_t>(aircraft->flareCount + flaresLeft);
    aircraft->chaffCount = static_cast<int16_t>(aircraft->chaffCount + chaffLeft);
}

void DecoyDispenserClass::_Release(int kind) {
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    AircraftClass* aircraft = AircraftOf(owner);
    if (!obj || !aircraft) return;
    RigidBodyClass* body = owner->body;
    CounterMeasureCreateRecord record;
    std::memset(&record, 0, sizeof record);
    record.kind = kind;
    body->BodyPointToWorld(record.position, dispenser->ejectPosition);
    float velocity[3];
    body->GetPointVelocity(velocity, dispenser->ejectPosition);
    // The ejection is added to the velocity of the ejection point while both are in body axes; the
    // sum is then turned to world axes, so the decoy also carries the aircraft's motion.
    for (int i = 0; i < 3; ++i) velocity[i] += dispenser->ejectVelocity[i];
    body->BodyToWorld(record.velocity, velocity);
    int decoyId = obj->objCreateObject(g_AircraftLibrary.counterMeasureClass, g_AircraftLibrary.counterMeasureGroup, &record);

    int ownId = aircraft->GetId();
    _ForEachMissileTracking(ownId, [&](MissileGuidanceInterface* guidance) { guidance->ApplyDecoy(kind, decoyId); });
    // Flares end here; only chaff is of interest to radars.
    if (kind != CHAFF) return;
    _ForEachInGroup(g_ObjectLibrary.landfixGroup, [&](GameObjectInterface* object, int) {
        ObjectSignatureInterface* signature = _InterfaceOf<ObjectSignatureInterface>(object, OBJIF_SIGNATURE);
        if (!signature) return;
        int mode = signature->GetRadarMode();
        // Only a radar in mode 2 or 3 whose target is this aircraft is told about the decoy.
        if ((mode == 2 || mode == 3) && signature->GetRadarTargetId() == ownId) signature->NotifyDetectSystem(ownId, kind, decoyId);
    });
}
