/*
 * Finds and holds one contact for an aircraft, by radar or by eye. On each Update an aircraft
 * under player control copies its avionics, a replica does nothing, and the others either test the
 * held contact or run a timed sweep. A sweep passes candidates through _RadarReturn into a module
 * record, from which _Sweep takes the nearest. VisualScan fills the same contact by eye when the
 * radar is off or holds nothing. Mode, trackState and contact depend on each other, so a change to
 * one has to keep the others in step. Init comes first, as it supplies the owner and data.
 */
#include "objects/aircraft/ai/aircraft_radar.h"

#include <cmath>

#include "core/chance.h"
#include "core/shell.h"
#include "interfaces/avn.h"
#include "interfaces/mission_records.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "interfaces/rnd.h"
#include "interfaces/wld.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/framework/held_object.h"
#include "objects/framework/object_library.h"
#include "objects/framework/rigid_body.h"
#include "objects/framework/search_sphere.h"
#include "objects/framework/unit_state.h"

namespace {

constexpr float CLUTTER_HEIGHT = 1000.0f;

// The module's sweep and look-out records: filled before each objFindObject and read by its
// callback. Sweeps run inside one aircraft's update, so they never overlap.
struct RadarSweepRecord {
    AircraftRadarClass* radar;
    int ownerId;
    int bestId;
    double bestDistanceSquared;
};
RadarSweepRecord s_radarSweep;

struct LookoutRecord {
    int ownerId;
    int excludedId;
    int bestId;
    double bestDistanceSquared;
    double position[3];
};
LookoutRecord s_lookout;

ObjectSignatureInterface* _SignatureOf(GameObjectInterface* object) {
    void* out = nullptr;
    return object && object->QueryObjectInterface(OBJIF_SIGNATURE, &out) ? static_cast<ObjectSignatureInterface*>(out) : nullptr;
}

DamageState _DamageOf(GameObjectInterface* object) {
    void* out = nullptr;
    if (!object || !object->QueryObjectInterface(OBJIF_DAMAGE, &out) || !out) return DamageState::NONE;
    return static_cast<ObjectDamageInterface*>(out)->GetDamageState();
}

double _DistanceSquared(const double a[3], const double b[3]) {
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return sum;
}

int _OpposingMask(GameObjectInterface* self) {
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    return msn ? static_cast<int>(msn->msnGetOpposingAlignmentOfObject(self)) : 0;
}

void _PostSighting(uint32_t type, int ownerId, int contactId) {
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    if (!msn) return;
    MissionEvent event{};
    event.type = type;
    event.count = 1;
    event.actor = ownerId;
    event.second = contactId;
    msn->msnAddEvent(&event);
}

// Whether the offset (world axes) lies inside the scan volume ahead of the body and the line
// between the two points is clear.
bool _InsideScan(const RigidBodyClass* body, const AircraftDetectSystemData* data, const double offset[3],
                 const double from[3]) {
    float world[3] = {static_cast<float>(offset[0]), static_cast<float>(offset[1]), static_cast<float>(offset[2])};
    float local[3];
    body->WorldToBody(local, world);
    if (!(local[1] > 0.0f)) return false;
    // Azimuth and elevation are each measured from the nose axis, so the scan volume is a
    // four-sided pyramid and not a cone. A target 1000 ahead and 500 to the side lies at
    // atan(0.5), about 0.46 radians, which is compared with azimuthLimit.
    if (!(std::fabs(std::atan2(local[0], local[1])) < data->azimuthLimit)) return false;
    if (!(std::fabs(std::atan2(local[2], local[1])) < data->elevationLimit)) return false;
    WorldInterface* wld = g_ObjectLibrary.wld;
    return !wld || wld->wldHasLineOfSight(from, body->position, 0) != 0;
}

// The return of one target for a sweep (search values, noise jamming, a chance roll) or a track
// (track values, deceptive jamming); 0 when the radar does not see it.
float _RadarReturn(const RigidBodyClass* body, const AircraftDetectSystemData* data, GameObjectInterface* target,
                   bool sweep, double* distanceSquaredOut) {
    ObjectSignatureInterface* signature = _SignatureOf(target);
    if (!signature || !data || !body) return 0.0f;
    double p[3];
    signature->GetTargetPosition(p);
    double r[3] = {p[0] - body->position[0], p[1] - body->position[1], p[2] - body->position[2]};
    double d2 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
    double range = sweep ? data->searchRange : data->trackRange;
    if (d2 >= range * range) return 0.0f;
    float e = ComputeRadarReturn(static_cast<float>(d2), signature->GetRadarCrossSection(body->position),
                                 sweep ? data->searchPower : data->trackPower);
    if (!(e > 1.0f)) return 0.0f;
    // Clutter scales the return, jamming is subtracted from it. A return of 80 from an aircraft at
    // a height of 500, below the radar, is halved to 40; 15 of noise jamming leaves 25, and a
    // sweep then sees it on a 25 percent roll.
    if (r[2] < 0.0 && !(data->flags & DETECT_DOPPLER_LOOKDOWN)) e = ApplyLookDownClutter(e, CLUTTER_HEIGHT, target);
    if (signature->IsTransmitting())
        e -= sweep ? signature->GetNoiseJammingPower(body->position) : signature->GetDeceptiveJammingPower(body->position);
    if (!(e > 1.0f)) return 0.0f;
    // A track takes no roll, so a held contact is not lost by chance.
    if (sweep && !PercentChance(static_cast<int>(e))) return 0.0f;
    if (!_InsideScan(body, data, r, p)) return 0.0f;
    if (distanceSquaredOut) *distanceSquaredOut = d2;
    return e;
}

// The nearest visible candidate wins, not the one with the strongest return. The owner and its
// body are used without a test here because Update has checked both before it calls _Sweep.
int _SweepCandidate(GameObjectInterface* candidate, int candidateId) {
    RadarSweepRecord& sweep = s_radarSweep;
    AircraftRadarClass* radar = sweep.radar;
    double d2 = 0.0;
    if (_RadarReturn(radar->owner->body, radar->data, candidate, true, &d2) > 0.0f) {
        if (sweep.bestId == -1 || d2 < sweep.bestDistanceSquared) {
            sweep.bestId = candidateId;
            sweep.bestDistanceSquared = d2;
        }
        // Its warning receiver and jammers hear the sweep whether it is the best or not.
        if (ObjectSignatureInterface* signature = _SignatureOf(candidate)) signature->ReceiveRadio(sweep.ownerId, 1);
    }
    return 0;
}

int _LookoutCandidate(GameObjectInterface* candidate, int candidateId) {
    LookoutRecord& look = s_lookout;
    if (candidateId == look.ownerId || candidateId == look.excludedId) return 0;
    ObjectSignatureInterface* signature = _SignatureOf(candidate);
    if (!signature) return 0;
    double p[3];
    signature->GetTargetPosition(p);
    double d2 = _DistanceSquared(p, look.position);
    double visualRange = signature->GetVisualRange();
    if (!(d2 < visualRange * visualRange)) return 0;
    DamageState damage = _DamageOf(candidate);
    if (static_cast<int>(damage) >= static_cast<int>(DamageState::DESTROYED)) return 0;
    // A crippled aircraft draws the eye less: it competes at twice its distance.
    if (damage == DamageState::DISABLED) d2 *= 4.0;
    // After the weighting, a disabled aircraft at 1000 m counts 4,000,000 and loses to a sound one
    // at 1900 m with 3,610,000. The weighting comes after the visual range test, so it does not
    // shorten the range.
    if (look.bestId != -1 && !(d2 < look.bestDistanceSquared)) return 0;
    WorldInterface* wld = g_ObjectLibrary.wld;
    if (wld && !wld->wldHasLineOfSight(p, look.position, 0)) return 0;
    look.bestId = candidateId;
    look.bestDistanceSquared = d2;
    return 0;
}

}  // namespace

// The return falls with the fourth power of the distance: a return of 80 drops to 5 at twice the
// distance. Within a distance of 1 it is not divided, which keeps it from growing without bound,
// and the result is held between 0 and 120.
float ComputeRadarReturn(float distanceSquared, float crossSection, float power) {
    float e = crossSection * power;
    if (distanceSquared > 1.0f) e = e / (distanceSquared * distanceSquared);
    if (e < 0.0f) return 0.0f;
    return e > 120.0f ? 120.0f : e;
}

// Below heightLimit the signal shrinks in proportion, so a height of 400 against a limit of 1000
// leaves 40 percent. Objects without the air flag or an info interface keep the full signal.
float ApplyLookDownClutter(float signal, float heightLimit, GameObjectInterface* target) {
    if (!target || !(target->GetFlags() & g_ObjectLibrary.flags.air)) return signal;
    void* out = nullptr;
    if (!target->QueryObjectInterface(OBJIF_INFO, &out) || !out) return signal;
    float height = static_cast<ObjectInfoInterface*>(out)->GetFloatValue(1);
    return height < heightLimit ? signal * height / heightLimit : signal;
}

AircraftRadarClass::~AircraftRadarClass() { ForgetHeldObject(&contact); }

void AircraftRadarClass::SetContact(GameObjectInterface* object) { HoldObject(&contact, object); }

GameObjectInterface* AircraftRadarClass::ConfirmedContact() const { return HeldObject(&contact); }

// Keeps both pointers rather than copies, so the unit and the detection data have to outlive their
// use by the radar. It starts in RADAR_MODE_NONE, in which VisualScan does nothing.
void AircraftRadarClass::Init(UnitState* unit, const AircraftDetectSystemData* detect) {
    owner = unit;
    data = detect;
    mode = RADAR_MODE_NONE;
    trackState = TRACK_IDLE;
    contactFresh = 0;
    lockProgress = 0.0f;
    excludedId = -1;
    HoldObject(&contact, nullptr);
    // Spread the sweeps of many aircraft over time.
    RandomNumberInterface* random = ShellRandom();
    searchTimer = random && data ? random->rndGetFloat(data->searchTime) : 0.0f;
}

int AircraftRadarClass::_OwnerId() const { return owner && owner->self ? owner->self->GetId() : -1; }

bool AircraftRadarClass::_IsReplica() const {
    return owner && owner->self && (owner->self->GetFlags() & g_ObjectLibrary.flags.remoteObject) != 0;
}

uint32_t AircraftRadarClass::_Flags() const { return data ? data->flags : 0u; }

int AircraftRadarClass::GetTrackState() const {
    return trackState >= TRACK_SEARCH && trackState <= TRACK_LOCKED ? trackState : 0;
}

float AircraftRadarClass::TrackReturn(GameObjectInterface* target) {
    return owner ? _RadarReturn(owner->body, data, target, false, nullptr) : 0.0f;
}

void AircraftRadarClass::Update() {
    if (!owner || !owner->body) return;
    // Runs before all else, so that no later step works with a contact that has gone or is
    // inactive. ConfirmedContact is asked first because IsActive needs the object to be there.
    if (contact && !(ConfirmedContact() && contact->IsActive())) HoldObject(&contact, nullptr);
    if (owner->stateFlags & UNIT_PLAYER_CONTROL) {
        _FollowAvionics();
        return;
    }
    if (_IsReplica()) return;
    if (!(mode > RADAR_MODE_OFF && trackState > TRACK_IDLE)) return;

    if (contact && mode != RADAR_MODE_SEARCH) {
        float e = TrackReturn(contact);
        if (e > 0.0f) {
            contactFresh = 0;
            if (mode == RADAR_MODE_TRACK && trackState != TRACK_LOCKED) {
                // A return of 100 or more adds the full dt, a return of 50 half of it. With a
                // trackTime of 3, a steady 50 locks after a little more than 6. Only
                // RADAR_MODE_TRACK builds up a lock here.
                lockProgress += (e < 100.0f ? e : 100.0f) * owner->dt * 0.01f;
                if (data && lockProgress > data->trackTime) trackState = TRACK_LOCKED;
            }
        } else {
            // One update without a return is enough to lose the contact and all lock progress. The
            // mode stays, so the sweeps that follow can pick up a target again.
            HoldObject(&contact, nullptr);
            trackState = TRACK_SEARCH;
            lockProgress = 0.0f;
        }
        return;
    }

    searchTimer += owner->dt;
    if (!data || !(searchTimer > data->searchTime)) return;
    trackState = TRACK_SEARCH;
    // Subtracting keeps the remainder, and with it an even sweep rate: with a searchTime of 4, a
    // timer of 4.1 goes on from 0.1.
    searchTimer -= data->searchTime;
    _Sweep();
}

void AircraftRadarClass::_Sweep() {
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    if (!obj) return;
    s_radarSweep = RadarSweepRecord{this, _OwnerId(), -1, 0.0};
    ObjectSearchFilter filter{};
    filter.groupId = mode == RADAR_MODE_GROUND ? g_ObjectLibrary.landfixGroup : g_ObjectLibrary.aircraftGroup;
    filter.flagMask = _OpposingMask(owner->self);
    filter.callback = _SweepCandidate;
    // The sweep hears nothing beyond its search range (measured to the contact's target point).
    if (data && data->searchRange > 0.0f && owner && owner->body)
        BoundSearchBySphere(filter, owner->body->position, data->searchRange);
    obj->objFindObject(0, 1, &filter);
    int bestId = s_radarSweep.bestId;
    // An empty sweep leaves a contact already held as it is.
    if (bestId == -1) return;

    HoldObject(&contact, obj->objGetObject(bestId));
    if (!contact) return;
    int flags = contact->GetFlags();
    // The flag sits on the contact itself, so the first aircraft to see it posts the event and
    // later sweeps stay silent while the flag stands.
    if (!(flags & g_ObjectLibrary.flags.detected)) {
        _PostSighting(EVENT_DETECTED, _OwnerId(), bestId);
        contact->SetFlags(flags | g_ObjectLibrary.flags.detected);
    }
    // Following needs a second test, with the track values and a roll of its own. If it fails, the
    // contact is still held, but trackState stays at the TRACK_SEARCH set by Update.
    if (mode == RADAR_MODE_ACQUIRE || mode == RADAR_MODE_TRACK) {
        float e = TrackReturn(contact);
        if (e > 0.0f && PercentChance(static_cast<int>(e))) {
            trackState = TRACK_FOLLOW;
            lockProgress = 0.0f;
            contactFresh = 0;
            return;
        }
    }
    contactFresh = 0;
}

// Nothing is swept or locked here: the avionics decide, and the radar state is overwritten from
// them on each update. Without an avionics interface the state stays as it was.
void AircraftRadarClass::_FollowAvionics() {
    AvionicsInterface* avn = g_AircraftLibrary.avn;
    if (!avn) return;
    auto searchWithoutContact = [this](int newMode, int newTrack) {
        mode = newMode;
        trackState = newTrack;
        HoldObject(&contact, nullptr);
        contactFresh = 1;
    };
    switch (avn->avnGetRadarMode()) {
    case RADAR_SEARCH:
    case RADAR_BORESIGHT: searchWithoutContact(RADAR_MODE_SEARCH, TRACK_SEARCH); break;
    case RADAR_GROUND_MAP: searchWithoutContact(RADAR_MODE_GROUND, TRACK_IDLE); break;
    case RADAR_ACQUISITION:
    case RADAR_TRACK: {
        bool locked = avn->avnGetRadarMode() == RADAR_TRACK;
        GameObjectInterface* target = nullptr;
        avn->avnGetTarget(&target);
        if (target && target->IsActive()) {
            HoldObject(&contact, target);
            contactFresh = 0;
            mode = locked ? RADAR_MODE_TRACK : RADAR_MODE_ACQUIRE;
            trackState = locked ? TRACK_LOCKED : TRACK_FOLLOW;
        } else {
            searchWithoutContact(RADAR_MODE_SEARCH, TRACK_SEARCH);
        }
        break;
    }
    default: searchWithoutContact(RADAR_MODE_OFF, TRACK_IDLE); break;
    }
}

// Returns the mode really set, which is RADAR_MODE_OFF when search, acquire or track is asked of
// an aircraft without DETECT_AIR_INTERCEPT_RADAR. Asking for the present mode changes nothing, so
// repeated calls do not disturb a lock.
int AircraftRadarClass::SetMode(int newMode) {
    if ((newMode == RADAR_MODE_SEARCH || newMode == RADAR_MODE_ACQUIRE || newMode == RADAR_MODE_TRACK) &&
        !(_Flags() & DETECT_AIR_INTERCEPT_RADAR))
        newMode = RADAR_MODE_OFF;
    if (newMode == mode) return newMode;
    switch (newMode) {
    case RADAR_MODE_OFF:
    case RADAR_MODE_GROUND:
        trackState = TRACK_IDLE;
        lockProgress = 0.0f;
        break;
    case RADAR_MODE_SEARCH: trackState = TRACK_SEARCH; break;
    case RADAR_MODE_ACQUIRE:
    case RADAR_MODE_TRACK:
        // A running track or lock goes on.
        if (trackState == TRACK_IDLE) trackState = TRACK_SEARCH;
        break;
    default:
        trackState = TRACK_IDLE;
        HoldObject(&contact, nullptr);
        lockProgress = 0.0f;
        break;
    }
    mode = newMode;
    return newMode;
}

// Sets mode and track state together, without the equipment check of SetMode. TRACK_FOLLOW and
// TRACK_LOCKED bring no contact of their own: with none held, the next sweep due in Update puts
// trackState back to TRACK_SEARCH.
void AircraftRadarClass::SetTrackState(int state) {
    switch (state) {
    case TRACK_SEARCH:
        mode = RADAR_MODE_SEARCH;
        trackState = TRACK_SEARCH;
        HoldObject(&contact, nullptr);
        contactFresh = 1;
        break;
    case TRACK_FOLLOW:
        mode = RADAR_MODE_ACQUIRE;
        trackState = TRACK_FOLLOW;
        contactFresh = 0;
        break;
    case TRACK_LOCKED:
        mode = RADAR_MODE_TRACK;
        trackState = TRACK_LOCKED;
        contactFresh = 0;
        break;
    default:
        mode = RADAR_MODE_OFF;
        trackState = TRACK_IDLE;
        HoldObject(&contact, nullptr);
        contactFresh = 1;
        break;
    }
}

float AircraftRadarClass::GetReturnAt(const double position[3]) {
    return trackState > TRACK_IDLE ? ComputeIllumination(position) : 0.0f;
}

float AircraftRadarClass::ComputeIllumination(const double point[3]) {
    if (!owner || !owner->body || !data) return 0.0f;
    const RigidBodyClass* body = owner->body;
    double r[3] = {point[0] - body->position[0], point[1] - body->position[1], point[2] - body->position[2]};
    double d2 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
    double range2 = static_cast<double>(data->searchRange) * data->searchRange;
    if (!(d2 < range2)) return 0.0f;
    if (!_InsideScan(body, data, r, point)) return 0.0f;
    // Falls off with the square of the distance: full searchPower at the radar, 75 percent of it
    // at half the range and 0 at the edge.
    return static_cast<float>((1.0 - d2 / range2) * data->searchPower);
}

void AircraftRadarClass::VisualScan() {
    if (!owner || !owner->body || _IsReplica() || mode == RADAR_MODE_NONE) return;
    // With the radar on, a held contact stays. With it off, the contact is dropped and looked for
    // anew on each call, so a sighting lasts only while it is renewed.
    if (contact && mode != RADAR_MODE_OFF) return;
    HoldObject(&contact, nullptr);
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    if (!obj) return;
    LookoutRecord& look = s_lookout;
    look.ownerId = _OwnerId();
    look.excludedId = excludedId;
    look.bestId = -1;
    look.bestDistanceSquared = 0.0;
    for (int i = 0; i < 3; ++i) look.position[i] = owner->body->position[i];
    ObjectSearchFilter filter{};
    filter.groupId = mode == RADAR_MODE_GROUND ? g_ObjectLibrary.landfixGroup : g_ObjectLibrary.aircraftGroup;
    filter.flagMask = _OpposingMask(owner->self);
    filter.callback = _LookoutCandidate;
    // Only this library's aircraft are in the aircraft group, each seen within its type's range;
    // the ground objects' ranges are their own libraries' to know.
    if (mode != RADAR_MODE_GROUND) BoundSearchBySphere(filter, look.position, LargestAircraftVisualRange());
    obj->objFindObject(0, 1, &filter);
    int bestId = look.bestId;
    if (bestId == -1) return;
    HoldObject(&contact, obj->objGetObject(bestId));
    if (contact) {
        int flags = contact->GetFlags();
        // A sighting by eye sets the detected flag as well, so a later sweep posts no
        // EVENT_DETECTED for the same object.
        if (!(flags & g_ObjectLibrary.flags.identified)) {
            _PostSighting(EVENT_IDENTIFIED, look.ownerId, bestId);
            contact->SetFlags(flags | g_ObjectLibrary.flags.detected | g_ObjectLibrary.flags.identified);
        }
    }
    // The look-out leaves 1 here, where a radar contact from _Sweep or Update leaves 0.
    contactFresh = 1;
}
