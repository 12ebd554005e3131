/*
 * Finds, tracks and gives up targets for a surface unit's radar and optical sight. Update checks
 * the held target, takes one over from a linked unit if there is one, runs the tracking step and
 * scans when the search time is up; VisualSearch is a separate entry for the sight. Signals are
 * treated as percentages and drawn against chance. The searches pass their inputs and best
 * candidate through file-wide state that the object manager's callbacks read, so that state must
 * be filled before a search starts and searches can't be nested.
 */
#include "objects/surface/systems/detect_system.h"

#include <cstring>

#include "core/chance.h"
#include "interfaces/game_object.h"
#include "interfaces/mission_records.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "interfaces/wld.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/held_object.h"
#include "objects/framework/object_library.h"
#include "objects/framework/rigid_body.h"
#include "objects/framework/search_sphere.h"
#include "objects/framework/unit_state.h"
#include "objects/surface/systems/radar_signal.h"
#include "objects/surface/systems/weapon_system.h"
#include "objects/surface/unit/unit_system_record.h"

namespace {

// The one search under way: the object filter's callback reads and fills it.
struct RadarSearchState {
    int unitId;
    int bestId;
    float bestDistanceSquared;
    float rangeSquared;
    float inverseRangeSquared;
    float minimumRangeSquared;
    double radarPosition[3];
    const DetectSystemData* data;
};

// Also used without any search: CanSee fills it and weighs a single object by the same rules.
struct VisualSearchState {
    int unitId;
    int bestId;
    float bestDistanceSquared;
    float minimumAltitude;
    float rangeSquared;
    double sightPosition[3];
};

RadarSearchState g_RadarSearch;
VisualSearchState g_VisualSearch;
// The share of the last radar return lost to low altitude, from 0 to 1. SurfaceRadarReturn clears
// it and SurfaceLowAltitudeMasking sets it, so it must be read before another return is computed.
float g_LastSignalLoss = 0.0f;

template <class T> T* _Interface(GameObjectInterface* object, ObjectInterfaceId id) {
    void* found = nullptr;
    if (!object || !object->QueryObjectInterface(id, &found)) return nullptr;
    return static_cast<T*>(found);
}

float _DistanceSquared(const double a[3], const double b[3]) {
    // The subtraction is done in double and only the difference is narrowed, so large world
    // coordinates don't eat up the precision.
    float d[3] = {static_cast<float>(a[0] - b[0]), static_cast<float>(a[1] - b[1]), static_cast<float>(a[2] - b[2])};
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

bool _ClearLine(const double a[3], const double b[3]) {
    WorldInterface* wld = g_ObjectLibrary.wld;
    // Without a world interface there is nothing to block the view, and the line counts as clear.
    return !wld || wld->wldHasLineOfSight(a, b, 0) != 0;
}

float _HeightAboveGround(GameObjectInterface* object) {
    ObjectInfoInterface* info = _Interface<ObjectInfoInterface>(object, OBJIF_INFO);
    // An object without the info interface counts as being at height 0, which for an aircraft
    // means fully masked or below the sight's minimum.
    return info ? info->GetFloatValue(1) : 0.0f;
}

bool _IsAir(GameObjectInterface* object) { return (object->GetFlags() & g_ObjectLibrary.flags.air) != 0; }

int _OpposingMask(GameObjectInterface* self) {
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    return msn ? static_cast<int>(msn->msnGetOpposingAlignmentOfObject(self)) : 0;
}

// The search radar's return of a candidate, 0 when it does not count.
float _SearchReturn(GameObjectInterface* candidate, double candidatePosition[3]) {
    const RadarSearchState& s = g_RadarSearch;
    ObjectSignatureInterface* signature = _Interface<ObjectSignatureInterface>(candidate, OBJIF_SIGNATURE);
    if (!signature) return 0.0f;
    signature->GetTargetPosition(candidatePosition);
    float d2 = _DistanceSquared(candidatePosition, s.radarPosition);
    // Both limits are strict: a candidate exactly at the maximum or minimum range is not seen.
    if (!(d2 < s.rangeSquared) || !(d2 > s.minimumRangeSquared)) return 0.0f;
    float signal = SurfaceRadarReturn(d2, s.data->radarSearchPower, signature->GetRadarCrossSection(s.radarPosition));
    if (signal <= 1.0f) return 0.0f;
    if (s.data->flags & 0x1) signal = SurfaceLowAltitudeMasking(signal, s.data->radarMinimumAlt, candidate);
    // Jamming is subtracted after the altitude masking, so a low aircraft's jammer works at full
    // strength against an already weakened signal. Searching is hindered by noise jamming,
    // tracking by the deceptive kind.
    if (signature->IsTransmitting()) signal -= signature->GetNoiseJammingPower(s.radarPosition);
    return signal <= 1.0f ? 0.0f : signal;
}

int _RadarCandidate(GameObjectInterface* candidate, int candidateId) {
    RadarSearchState& s = g_RadarSearch;
    if (!candidate || candidateId == s.unitId) return 0;
    double position[3];
    float signal = _SearchReturn(candidate, position);
    // The signal is used as a percentage, cut to a whole number: 45.7 gives a 45 percent chance in
    // this scan.
    if (signal <= 0.0f || !PercentChance(static_cast<int>(signal))) return 0;
    if (!_ClearLine(position, s.radarPosition)) return 0;
    float d2 = _DistanceSquared(position, s.radarPosition);
    // The nearest detected candidate wins, not the one with the strongest return.
    if (s.bestId == -1 || d2 < s.bestDistanceSquared) {
        s.bestId = candidateId;
        s.bestDistanceSquared = d2;
    }
    // Each candidate the radar picked up is told of it, not just the one that ends up as the
    // target. The 0 returned afterwards keeps the search going through the rest.
    if (ObjectSignatureInterface* signature = _Interface<ObjectSignatureInterface>(candidate, OBJIF_SIGNATURE))
        signature->ReceiveRadio(s.unitId, 1);
    return 0;
}

int _VisualCandidate(GameObjectInterface* candidate, int candidateId) {
    VisualSearchState& s = g_VisualSearch;
    if (!candidate || candidateId == s.unitId) return 0;
    ObjectSignatureInterface* signature = _Interface<ObjectSignatureInterface>(candidate, OBJIF_SIGNATURE);
    if (!signature) return 0;
    double top[3];
    signature->GetTopPosition(top);
    float d2 = _DistanceSquared(top, s.sightPosition);
    if (_IsAir(candidate) && _HeightAboveGround(candidate) < s.minimumAltitude) return 0;
    float size = signature->GetVisualSize();
    // The visual size works as a distance: an object of size 800 can't be seen from 800 or more,
    // even when the sight reaches further.
    if (!(d2 < s.rangeSquared) || !(d2 < size * size)) return 0;
    ObjectDamageInterface* damage = _Interface<ObjectDamageInterface>(candidate, OBJIF_DAMAGE);
    DamageState state = damage ? damage->GetDamageState() : DamageState::NONE;
    if (static_cast<int>(state) >= static_cast<int>(DamageState::DESTROYED)) return 0;
    // A disabled object counts as twice as far away when the nearest is chosen, so one at 500
    // loses to a working one at 900. The range tests above have already used the true distance.
    if (state == DamageState::DISABLED) d2 *= 4.0f;
    // Ranking comes before the line of sight, so that line is only traced for a candidate that
    // would become the best.
    if (s.bestId != -1 && !(d2 < s.bestDistanceSquared)) return 0;
    // The sight looks at the top of the candidate, the point it measured: a vehicle's or a ship's
    // own position lies on the ground or the water, which the terrain counts as beneath it, so a
    // line from there is blocked whatever lies between.
    if (!_ClearLine(top, s.sightPosition)) return 0;
    s.bestId = candidateId;
    s.bestDistanceSquared = d2;
    // CanSee relies on this answer; the search goes through _VisualFilter, which discards it.
    return 1;
}

// The host's search stops at the first candidate a callback takes: the sight answers 0 so that every
// candidate is weighed and the nearest wins.
int _VisualFilter(GameObjectInterface* candidate, int candidateId) {
    _VisualCandidate(candidate, candidateId);
    return 0;
}

}  // namespace

float SurfaceRadarReturn(float distanceSquared, float power, float crossSection) {
    g_LastSignalLoss = 0.0f;
    float signal = power * crossSection;
    // The return falls with the fourth power of distance. A power times cross section of 8e13
    // gives 80 at 1000 and only 5 at 2000. At a distance of 1 or less there is no division, which
    // also covers zero.
    if (distanceSquared > 1.0f) signal /= distanceSquared * distanceSquared;
    return signal < 0.0f ? 0.0f : (signal > 120.0f ? 120.0f : signal);
}

float SurfaceLowAltitudeMasking(float signal, float threshold, GameObjectInterface* object) {
    if (!object || !_IsAir(object) || !(threshold > 0.0f)) return signal;
    float height = _HeightAboveGround(object);
    if (!(height < threshold)) return signal;
    // The signal shrinks in proportion to height: at 25 under a threshold of 100, a signal of 80
    // becomes 20 and the recorded loss is 0.75.
    float ratio = height > 0.0f ? height / threshold : 0.0f;
    g_LastSignalLoss = 1.0f - ratio;
    return signal * ratio;
}

int SurfaceSignalLossPercent() { return static_cast<int>(g_LastSignalLoss * 100.0f); }

DetectSystemClass::~DetectSystemClass() {
    ForgetHeldObject(&target);
    ForgetHeldObject(&linkedUnit);
}

void DetectSystemClass::Init(UnitState* unit, const DetectSystemData* record) {
    *this = DetectSystemClass();
    ForgetHeldObject(&target);
    ForgetHeldObject(&linkedUnit);
    owner = unit;
    data = record;
    // A random start for the timer spreads the scans, so units set up together do not all search
    // in the same step.
    searchTimer = record ? RandomFloat(record->radarSearchTime) : 0.0f;
}

void DetectSystemClass::SetTargetObject(GameObjectInterface* object) { HoldObject(&target, object); }

// Update asks this before it calls anything on the target, because the raw pointer alone does not
// show whether the object still exists.
GameObjectInterface* DetectSystemClass::ConfirmedTarget() const { return HeldObject(&target); }

GameObjectInterface* DetectSystemClass::ConfirmedLinkedUnit() const { return HeldObject(&linkedUnit); }

void DetectSystemClass::SetLinkedUnit(GameObjectInterface* unit) { HoldObject(&linkedUnit, unit); }

void DetectSystemClass::SetMode(int newMode) {
    uint32_t flags = data ? data->flags : 0;
    // A mode the unit has no sensor for falls through to the next simpler one: track, search,
    // visual, off. The order of these lines matters, since each may hand its result to the next.
    if (newMode == DETECT_TRACK && !(flags & DETECT_TRACK_RADAR)) newMode = DETECT_SEARCH;
    if (newMode == DETECT_SEARCH && !(flags & DETECT_SEARCH_RADAR)) newMode = DETECT_VISUAL;
    if (newMode == DETECT_VISUAL && !(flags & DETECT_VISUAL_SENSOR)) newMode = DETECT_OFF;
    // Compared after the fallback, so asking again for a mode that resolves to the present one
    // keeps the target and any lock.
    if (newMode == mode) return;
    HoldObject(&target, nullptr);
    trackTimer = 0.0f;
    mode = newMode;
    if (mode == DETECT_SEARCH)
        state = RADAR_SEARCH;
    else if (mode == DETECT_TRACK)
        state = state == RADAR_IDLE ? RADAR_SEARCH : state;
    else
        state = RADAR_IDLE;
}

// Mode and state are set directly: unlike SetMode, the unit's sensors are not consulted and the
// target is left as it is.
void DetectSystemClass::SetRadarLevel(int level) {
    switch (level) {
    case 1: mode = DETECT_SEARCH; state = RADAR_SEARCH; break;
    case 2: mode = DETECT_TRACK; state = RADAR_ACQUIRE; break;
    case 3: mode = DETECT_TRACK; state = RADAR_LOCKED; break;
    default: mode = DETECT_OFF; state = RADAR_IDLE; break;
    }
}

void DetectSystemClass::RadarPosition(double out[3]) const {
    if (data) owner->body->BodyPointToWorld(out, data->radarPosition);
    else std::memcpy(out, owner->body->position, 3 * sizeof(double));
}

void DetectSystemClass::SightPosition(double out[3]) const {
    if (data) owner->body->BodyPointToWorld(out, data->viewportPosition);
    else std::memcpy(out, owner->body->position, 3 * sizeof(double));
}

int DetectSystemClass::TargetGroup() const {
    uint32_t type = data ? data->flags & DETECT_TARGET_TYPE_MASK : 0;
    // When both type bits are set, aircraft win. With neither, the group is 0.
    if (type & 0x1) return g_ObjectLibrary.aircraftGroup;
    if (type & 0x2) return g_ObjectLibrary.landfixGroup;
    return 0;
}

float DetectSystemClass::SightRange() const {
    if (!data) return 0.0f;
    float range = data->visualRange;
    // Without a night sight the range scales with light, from half at level 0 to full at level 1:
    // a range of 4000 at level 0.2 becomes 2400.
    if (!(data->flags & DETECT_NIGHT_SIGHT)) range *= (g_ObjectLibrary.lightLevel + 1.0f) * 0.5f;
    return range;
}

bool DetectSystemClass::_IsReplica() const {
    return owner && owner->self && (owner->self->GetFlags() & g_ObjectLibrary.flags.remoteObject);
}

// The search timer is left alone, so the next scan comes when it was already due.
void DetectSystemClass::_LoseLock() {
    HoldObject(&target, nullptr);
    state = RADAR_SEARCH;
    trackTimer = 0.0f;
}

// Gives the tracking radar's signal on an object: either 0 or a value above 1, used by the callers
// as a percentage. It also leaves the altitude loss behind for SurfaceSignalLossPercent, which
// _TrackStep reads right after.
float DetectSystemClass::TrackSignal(GameObjectInterface* object) {
    if (!object || !data) return 0.0f;
    ObjectSignatureInterface* signature = _Interface<ObjectSignatureInterface>(object, OBJIF_SIGNATURE);
    if (!signature) return 0.0f;
    double radar[3], position[3];
    RadarPosition(radar);
    signature->GetTargetPosition(position);
    float d2 = _DistanceSquared(position, radar);
    float range = data->radarTrackRange, minimum = data->radarMinimumRange;
    if (!(d2 < range * range) || !(d2 > minimum * minimum)) return 0.0f;
    float signal = SurfaceRadarReturn(d2, data->radarTrackPower, signature->GetRadarCrossSection(radar));
    if (signal <= 1.0f) return 0.0f;
    if (data->flags & 0x1) signal = SurfaceLowAltitudeMasking(signal, data->radarMinimumAlt, object);
    if (signature->IsTransmitting()) signal -= signature->GetDeceptiveJammingPower(radar);
    if (signal <= 1.0f) return 0.0f;
    if (!_ClearLine(position, radar)) return 0.0f;
    return signal;
}

void DetectSystemClass::_ReportContact(GameObjectInterface* contact, int eventType, int addFlags) {
    MissionEvent event = {};
    event.type = static_cast<uint32_t>(eventType);
    event.actor = owner->self ? owner->self->GetId() : -1;
    event.second = contact->GetId();
    if (MissionControlInterface* msn = g_ObjectLibrary.msn) msn->msnAddEvent(&event);
    // The flags mark the contact as reported. Callers test them first, so the same contact does
    // not raise the event again while they stay set.
    contact->SetFlags(contact->GetFlags() | addFlags);
}

void DetectSystemClass::Update() {
    if (target && !(ConfirmedTarget() && target->IsActive())) HoldObject(&target, nullptr);
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    if (linkedUnit) {
        if (!(ConfirmedLinkedUnit() && linkedUnit->IsActive())) {
            HoldObject(&linkedUnit, nullptr);
            // In these modes a linked unit's target was only borrowed, so it goes when the link
            // does.
            if (mode <= DETECT_VISUAL) HoldObject(&target, nullptr);
        } else if (!_IsReplica() && (!target || mode <= DETECT_VISUAL)) {
            // The borrowed target is dropped and fetched again in each step, so it follows
            // whatever the linked unit is on now. A tracking radar gets here only while it has no
            // target of its own.
            HoldObject(&target, nullptr);
            ObjectSignatureInterface* link = _Interface<ObjectSignatureInterface>(linkedUnit, OBJIF_SIGNATURE);
            if (link && (mode == DETECT_TRACK || link->GetRadarMode() == RADAR_LOCKED)) {
                int id = link->GetRadarTargetId();
                if (id != -1 && obj) HoldObject(&target, obj->objGetObject(id));
                if (target && mode == DETECT_TRACK) {
                    // The link only points the radar at the target; this unit still has to build
                    // up its own lock.
                    state = RADAR_ACQUIRE;
                    trackTimer = 0.0f;
                }
            }
        }
    }
    // A replica stops here: it neither tracks nor scans by itself.
    if (_IsReplica() || mode <= DETECT_VISUAL || state == RADAR_IDLE || !data) return;
    float dt = owner->dt;
    if (target && mode == DETECT_TRACK) _TrackStep(dt);
    // Checked again rather than as an else, because the tracking step may just have lost the
    // target and the search should resume at once. In search mode scanning goes on even with a
    // target held.
    if (!target || mode == DETECT_SEARCH) {
        searchTimer += dt;
        if (searchTimer > data->radarSearchTime) {
            // Subtracting the period instead of zeroing keeps the remainder, so the scans hold
            // their average rate.
            searchTimer -= data->radarSearchTime;
            state = RADAR_SEARCH;
            _RadarScan();
        }
    }
}

void DetectSystemClass::_TrackStep(float dt) {
    float p = TrackSignal(target);
    if (p <= 0.0f) {
        _LoseLock();
        return;
    }
    if (state == RADAR_ACQUIRE) {
        // Acquiring runs at the signal's percentage of real time: with a track time of 4 seconds,
        // a signal of 50 needs about 8. Signals above 100 bring no further gain.
        trackTimer += (p < 100.0f ? p : 100.0f) * dt * 0.01f;
        if (trackTimer > data->radarTrackTime) state = RADAR_LOCKED;
    } else if (state == RADAR_LOCKED) {
        trackTimer += dt;
        // This must follow TrackSignal directly, since it reads the loss that call left behind. A
        // target that isn't masked gives 0.
        int loss = SurfaceSignalLossPercent();
        // One draw is made per elapsed period, so the chance of losing the lock doesn't depend on
        // the length of a step.
        while (trackTimer > DETECT_RECHECK_PERIOD) {
            trackTimer -= DETECT_RECHECK_PERIOD;
            if (PercentChance(loss)) {
                _LoseLock();
                return;
            }
        }
    } else {
        // Reached when a scan picked a target but its acquisition draw failed: the state is still
        // searching, so the target is let go and has to be found anew.
        _LoseLock();
        return;
    }
    searchTimer += dt;
    while (searchTimer > DETECT_RECHECK_PERIOD) {
        searchTimer -= DETECT_RECHECK_PERIOD;
        UnitSystemRecord* systems = static_cast<UnitSystemRecord*>(owner->subclassRecord);
        // While the unit has missiles in flight the clutter test is skipped, though the timer
        // still runs down.
        if (systems && systems->weapon && systems->weapon->missilesInFlight != 0) continue;
        if (PercentChance(static_cast<int>(p))) continue;
        if (_ClutterNearby(p)) {
            _LoseLock();
            return;
        }
    }
}

bool DetectSystemClass::_ClutterNearby(float p) {
    // The weaker the signal, the wider the circle: a signal of 40 with a track range of 20000
    // gives 0.6 * 20000 * 0.5 = 6000. At 100 or more it is zero or negative and nothing is looked
    // for.
    float radius = (1.0f - p * 0.01f) * data->radarTrackRange * 0.5f;
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    if (!(data->radarMinimumRange < radius) || !obj) return false;
    ObjectSearchFilter filter = {};
    filter.shape = 1;
    filter.groupId = TargetGroup();
    filter.flagMask = _OpposingMask(owner->self) | g_ObjectLibrary.flags.identified | g_ObjectLibrary.flags.detected;
    filter.range = radius;
    RadarPosition(filter.position);
    int found = obj->objFindObject(0, 1, &filter);
    // The circle lies around the radar, not the target. Another contact found in it breaks the
    // lock; finding the target itself does not.
    return found != -1 && (!target || found != target->GetId());
}

void DetectSystemClass::_RadarScan() {
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    if (!obj) return;
    RadarSearchState& s = g_RadarSearch;
    s.unitId = owner->self ? owner->self->GetId() : -1;
    s.bestId = -1;
    s.bestDistanceSquared = 0.0f;
    s.rangeSquared = data->radarSearchRange * data->radarSearchRange;
    s.inverseRangeSquared = s.rangeSquared > 0.0f ? 1.0f / s.rangeSquared : 0.0f;
    s.minimumRangeSquared = data->radarMinimumRange * data->radarMinimumRange;
    RadarPosition(s.radarPosition);
    s.data = data;
    ObjectSearchFilter filter = {};
    filter.groupId = TargetGroup();
    filter.flagMask = _OpposingMask(owner->self);
    filter.callback = _RadarCandidate;
    // A candidate beyond the search range returns nothing and draws no chance.
    BoundSearchBySphere(filter, s.radarPosition, data->radarSearchRange);
    obj->objFindObject(0, 1, &filter);
    // A scan that finds nothing leaves the present target in place.
    if (s.bestId == -1) return;
    HoldObject(&target, obj->objGetObject(s.bestId));
    if (!target) return;
    if (!(target->GetFlags() & g_ObjectLibrary.flags.detected))
        _ReportContact(target, EVENT_DETECTED, g_ObjectLibrary.flags.detected);
    if (mode == DETECT_TRACK) {
        // Being found by the search radar isn't enough in track mode: the track radar's own signal
        // must also win a draw before acquisition starts.
        float p = TrackSignal(target);
        if (p > 0.0f && PercentChance(static_cast<int>(p))) {
            state = RADAR_ACQUIRE;
            trackTimer = 0.0f;
        }
    }
}

void DetectSystemClass::VisualSearch() {
    if (mode == DETECT_OFF) return;
    // A target held by the radar or supplied by a link is kept. A lone sight drops its target and
    // chooses afresh at each call.
    if (target && (mode != DETECT_VISUAL || linkedUnit)) return;
    HoldObject(&target, nullptr);
    if (state > RADAR_SEARCH) state = RADAR_SEARCH;
    if (!data || !(data->flags & DETECT_VISUAL_SENSOR)) return;
    float range = SightRange();
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    if (range <= 0.0f || !obj) return;
    _BeginVisualSearch(range);
    VisualSearchState& s = g_VisualSearch;
    ObjectSearchFilter filter = {};
    filter.groupId = (data->flags & 0x1) ? g_ObjectLibrary.aircraftGroup : g_ObjectLibrary.landfixGroup;
    filter.flagMask = _OpposingMask(owner->self);
    filter.callback = _VisualFilter;
    BoundSearchBySphere(filter, s.sightPosition, range);
    obj->objFindObject(0, 1, &filter);
    if (s.bestId == -1) return;
    HoldObject(&target, obj->objGetObject(s.bestId));
    // Seeing a contact both detects and identifies it, whereas a radar scan only marks it as
    // detected.
    if (target && !(target->GetFlags() & g_ObjectLibrary.flags.identified))
        _ReportContact(target, EVENT_IDENTIFIED, g_ObjectLibrary.flags.detected | g_ObjectLibrary.flags.identified);
}

void DetectSystemClass::_BeginVisualSearch(float range) {
    VisualSearchState& s = g_VisualSearch;
    s.unitId = owner->self ? owner->self->GetId() : -1;
    // With no best candidate yet, the first one that passes the tests is taken whatever its
    // distance, which is what lets CanSee judge a single object.
    s.bestId = -1;
    s.bestDistanceSquared = 0.0f;
    s.minimumAltitude = data->visualMinimumAlt;
    s.rangeSquared = range * range;
    SightPosition(s.sightPosition);
}

bool DetectSystemClass::CanSee(GameObjectInterface* object) {
    if (!object) return false;
    // A target that the radar is acquiring or has locked, or that is held under a link, counts as
    // seen without asking the sight.
    if (object == target && (state == RADAR_ACQUIRE || state == RADAR_LOCKED || linkedUnit)) return true;
    float range = SightRange();
    if (range <= 0.0f) return false;
    _BeginVisualSearch(range);
    return _VisualCandidate(object, object->GetId()) != 0;
}

void DetectSystemClass::NotifyCountermeasure(int objectId, int kind, int) {
    GameObjectInterface* held = ConfirmedTarget();
    // Only a countermeasure of kind 1 from the very object being acquired or locked breaks the
    // lock; those of other objects are ignored.
    if (kind == 1 && (state == RADAR_ACQUIRE || state == RADAR_LOCKED) && held && held->GetId() == objectId)
        _LoseLock();
}

float DetectSystemClass::GetRadarEmission(const double point[3]) {
    if (state == RADAR_IDLE || !data || !point) return 0.0f;
    double radar[3];
    RadarPosition(radar);
    float d2 = _DistanceSquared(point, radar);
    float range2 = data->radarSearchRange * data->radarSearchRange;
    float minimum2 = data->radarMinimumRange * data->radarMinimumRange;
    if (!(d2 < range2) || !(d2 > minimum2) || !_ClearLine(point, radar)) return 0.0f;
    // The emission falls off with the squared distance over the squared range: at half the search
    // range it is still 0.75 of the search power, and it reaches zero at the edge.
    return (1.0f - d2 / range2) * data->radarSearchPower;
}
