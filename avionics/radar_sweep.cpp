// What the radar sees: the frame's geometry, the air sweep that lists contacts, the ground sweep
// of the map modes and the test of the locked target.
#include <cmath>
#include <cstring>

#include "avionics/avionics_component.h"
#include "interfaces/game_object.h"
#include "interfaces/mission_records.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "interfaces/wld.h"

namespace {

// What one sweep hands to each object it tests; filled immediately before the search.
struct RadarBeamTest {
    int ownerId;
    float rangeSquared;
    float inverseRangeSquared;
    // A cosine: an object is inside the beam when its direction's dot product with the beam
    // reaches this value, so a smaller number means a wider beam.
    float threshold;
    float power;
    double radarPosition[3];
    float direction[3];
    // Borrowed from the radar that started the sweep, not copied; the callbacks read the altitude,
    // return and elevation limits through it.
    const AvionicsData* data;
};

struct GroundBeamTest {
    int ownerId;
    float rangeSquared;
    float inverseRangeSquared;
    float threshold;
    float power;
    double radarPosition[3];
    // Horizontal only, x and y; height is tested apart, against the antenna's elevation limits.
    float direction[2];
    float pitch;
    const AvionicsData* data;
};

// The search callbacks receive only an object and its id, so the sweep's parameters reach them
// through these two records. A sweep must therefore finish before another of its kind fills the
// record again.
RadarBeamTest g_RadarBeamTest;
GroundBeamTest g_GroundBeamTest;

ObjectSignatureInterface* _SweepSignature(GameObjectInterface* object) {
    void* out = nullptr;
    if (!object || !object->QueryObjectInterface(OBJIF_SIGNATURE, &out)) return nullptr;
    return static_cast<ObjectSignatureInterface*>(out);
}

// A low aircraft is lost in the ground return: weaker by its height over the threshold.
float _SweepLowAltitudeMasking(float strength, float threshold, GameObjectInterface* object) {
    if (!object || !(object->GetFlags() & g_AvionicsLibrary.airFlag)) return strength;
    void* out = nullptr;
    if (!object->QueryObjectInterface(OBJIF_INFO, &out) || !out) return strength;
    // Value 1 is used as the height. With a threshold of 100, a height of 25 turns a strength of
    // 40 into 10. The callers make sure that the threshold is above 0 before the division.
    float height = static_cast<ObjectInfoInterface*>(out)->GetFloatValue(1);
    return height < threshold ? strength * height / threshold : strength;
}

bool _SweepLineOfSight(const double from[3], const double to[3]) {
    WorldInterface* wld = g_AvionicsLibrary.wld;
    // Without a world library nothing can block the view, so the line counts as clear.
    return !wld || wld->wldHasLineOfSight(from, to, 0) != 0;
}

// Runs the tests from cheap to costly, with line of sight last, and adds a contact only when all
// pass. It returns 0 whether or not the object was detected.
int _SweepAirObject(GameObjectInterface* object, int objectId) {
    const RadarBeamTest& test = g_RadarBeamTest;
    if (!object || !object->IsActive() || objectId == test.ownerId) return 0;
    ObjectSignatureInterface* signature = _SweepSignature(object);
    if (!signature) return 0;
    double position[3];
    signature->GetTargetPosition(position);
    double d[3] = {position[0] - test.radarPosition[0], position[1] - test.radarPosition[1], position[2] - test.radarPosition[2]};
    double distanceSquared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (distanceSquared >= test.rangeSquared) return 0;
    // Below full realism range and cross section do not weaken the return: an object in the beam
    // gets 100, which becomes a contact strength of 1.0.
    float strength = 100.0f;
    if (g_AvionicsLibrary.level >= AVN_REALISM_FULL)
        strength = ComputeRadarReturn(static_cast<float>(distanceSquared), signature->GetRadarCrossSection(test.radarPosition), test.power);
    // Ground masking applies only to an object below the radar, where the beam looks down on it.
    if (test.data->minAltitude > 0.0f && d[2] < 0.0) strength = _SweepLowAltitudeMasking(strength, test.data->minAltitude, object);
    if (strength < test.data->minReturn) return 0;
    double distance = std::sqrt(distanceSquared);
    double u[3] = {d[0], d[1], d[2]};
    // Skipping the division up to a distance of one unit also covers an object at the radar's own
    // position, where it would divide by zero.
    if (distance > 1.0)
        for (double& c : u) c /= distance;
    if (u[0] * test.direction[0] + u[1] * test.direction[1] + u[2] * test.direction[2] < test.threshold) return 0;
    if (!_SweepLineOfSight(position, test.radarPosition)) return 0;
    g_Avionics.AddRadarContact(object, d, static_cast<float>(distance), strength);
    signature->ReceiveRadio(test.ownerId, 1);
    return 0;
}

// Horizontal range, direction and elevation tests of a ground point; the distance when it passes.
bool _SweepGroundPoint(const double position[3], double d[3], double* distance) {
    const GroundBeamTest& test = g_GroundBeamTest;
    d[0] = position[0] - test.radarPosition[0];
    d[1] = position[1] - test.radarPosition[1];
    // The offset is kept flat because the map is plotted from horizontal distance; the height is
    // used only in the elevation test.
    d[2] = 0.0;
    double distanceSquared = d[0] * d[0] + d[1] * d[1];
    if (distanceSquared >= test.rangeSquared) return false;
    *distance = std::sqrt(distanceSquared);
    double ux = d[0], uy = d[1];
    if (*distance > 1.1920929e-7) {
        ux /= *distance;
        uy /= *distance;
    }
    if (ux * test.direction[0] + uy * test.direction[1] < test.threshold) return false;
    // Subtracting pitch refers the angle to the nose: a point 1000 below at 10000 away lies at
    // -0.0997, and with pitch 0.05 is tested as -0.1497. Both limits are exclusive.
    float elevation = static_cast<float>(std::atan2(position[2] - test.radarPosition[2], *distance)) - test.pitch;
    return elevation > test.data->minElevation && elevation < test.data->maxElevation;
}

int _SweepGroundObject(GameObjectInterface* object, int objectId) {
    const GroundBeamTest& test = g_GroundBeamTest;
    if (!object || !object->IsActive() || objectId == test.ownerId) return 0;
    ObjectSignatureInterface* signature = _SweepSignature(object);
    if (!signature) return 0;
    double position[3];
    signature->GetTargetPosition(position);
    double d[3];
    double distance = 0.0;
    double dx = position[0] - test.radarPosition[0], dy = position[1] - test.radarPosition[1];
    // Distance is horizontal here as well, so the radar's height does not weaken a ground return.
    double distanceSquared = dx * dx + dy * dy;
    if (distanceSquared >= test.rangeSquared) return 0;
    float strength = 100.0f;
    if (g_AvionicsLibrary.level >= AVN_REALISM_FULL)
        strength = ComputeRadarReturn(static_cast<float>(distanceSquared), signature->GetRadarCrossSection(test.radarPosition), test.power);
    if (strength < test.data->minReturn) return 0;
    if (!_SweepGroundPoint(position, d, &distance)) return 0;
    if (!_SweepLineOfSight(position, test.radarPosition)) return 0;
    g_Avionics.PlotGroundReturn(d, static_cast<float>(distance), strength);
    return 0;
}

}  // namespace

// Sets the position and angles that the sweeps and the lock test read, so it has to run before
// them in a frame. Without an owner or its motion interface the previous values stay.
void AvionicsClass::UpdateRadarGeometry() {
    void* out = nullptr;
    if (!owner || !owner->QueryObjectInterface(OBJIF_MOTION, &out) || !out) return;
    ObjectMotionInterface* motion = static_cast<ObjectMotionInterface*>(out);
    motion->GetPosition(ownerPosition);
    motion->GetOrientation(ownerOrientation);
    const float* m = ownerOrientation;
    const float* p = data.radarPosition;
    // The matrix rows are the body's right, forward and up axes in world terms, so the mounting
    // offset is a sum of rows weighted by its three parts.
    for (int i = 0; i < 3; ++i) radarPosition[i] = ownerPosition[i] + (m[i] * p[0] + m[3 + i] * p[1] + m[6 + i] * p[2]);
    // Heading is 0 along +y and grows toward +x, matching the directions built from it with sine
    // for x and cosine for y.
    heading = std::atan2(m[3], m[4]);
    // Rounding can push the component slightly past 1, for which asin returns no number.
    float forwardZ = m[5] > 1.0f ? 1.0f : (m[5] < -1.0f ? -1.0f : m[5]);
    pitch = std::asin(forwardZ);
    // The minus sign makes roll positive when the right axis points below the horizon.
    roll = -std::atan2(m[2], m[8]);
}

void AvionicsClass::AirSweep(float power, const float direction[3], float threshold) {
    ObjectManagerInterface* obj = g_AvionicsLibrary.obj;
    if (!obj) return;
    RadarBeamTest& test = g_RadarBeamTest;
    test.ownerId = ownerId;
    // A range of 0 makes the callback reject everything, since its test is distance squared >= 0.
    test.rangeSquared = range * range;
    test.inverseRangeSquared = test.rangeSquared > 0.0f ? 1.0f / test.rangeSquared : 0.0f;
    test.threshold = threshold;
    test.power = power;
    std::memcpy(test.radarPosition, radarPosition, sizeof test.radarPosition);
    std::memcpy(test.direction, direction, sizeof test.direction);
    test.data = &data;
    ObjectSearchFilter filter{};
    filter.groupId = g_AvionicsLibrary.aircraftGroup;
    filter.callback = _SweepAirObject;
    obj->objFindObject(0, 1, &filter);
}

// An object already listed refreshes its slot, so it never takes two active ones. A new one goes
// to the end of the ring.
void AvionicsClass::AddRadarContact(GameObjectInterface* object, const double d[3], float distance, float strength) {
    int id = object->GetId();
    int slot = -1;
    for (int i = 0; i < contactCount && slot < 0; ++i) {
        int index = (contactStart + i) % RADAR_CONTACT_SLOTS;
        if (contacts[index].active && contacts[index].objectId == id) slot = index;
    }
    if (slot < 0) {
        if (contactCount < RADAR_CONTACT_SLOTS) {
            slot = (contactStart + contactCount) % RADAR_CONTACT_SLOTS;
            ++contactCount;
        } else {
            // When the ring is full the oldest slot is overwritten, and moving the start on makes
            // that slot the newest.
            slot = contactStart;
            contactStart = (contactStart + 1) % RADAR_CONTACT_SLOTS;
        }
    }
    RadarContact& contact = contacts[slot];
    contact.active = 1;
    contact.life = data.searchTargetTime;
    const float* m = ownerOrientation;
    // Multiplying by the rows turns the world offset into body axes, so azimuth is measured from
    // the nose and is positive to the right.
    double bx = m[0] * d[0] + m[1] * d[1] + m[2] * d[2];
    double by = m[3] * d[0] + m[4] * d[1] + m[5] * d[2];
    contact.azimuth = static_cast<float>(std::atan2(bx, by));
    contact.range = distance;
    // ComputeRadarReturn gives at most 120, so a contact starts at no more than 1.2.
    contact.strength = strength * 0.01f;
    // Clearing the flag sends the symbol after the contact's new position. If the slot now belongs
    // to another object the selection is dropped; that comparison needs the old id, so it comes
    // before objectId is written.
    if (slot == cursorContact) {
        cursorOnContact = 0;
        if (contact.objectId != id) cursorContact = -1;
    }
    contact.objectId = id;
    int flags = object->GetFlags();
    // The flag on the object keeps the detection event from being sent again with each sweep while
    // it stays set.
    if (!(flags & g_AvionicsLibrary.detectedFlag)) {
        if (MissionControlInterface* msn = g_AvionicsLibrary.msn) {
            MissionEvent event{};
            event.type = EVENT_DETECTED;
            event.count = 1;
            event.actor = ownerId;
            event.second = id;
            msn->msnAddEvent(&event);
        }
        object->SetFlags(flags | g_AvionicsLibrary.detectedFlag);
    }
}

// Gives the return strength of the held target, or 0 when the lock fails this frame.
// UpdateAcquisition asks for more than 1, UpdateTrack only for more than 0, so a weak return can
// hold a lock that it could not have built.
float AvionicsClass::TestLockedTarget() {
    GameObjectInterface* held = LiveObject(target, targetId);
    if (!held || !held->IsActive()) return 0.0f;
    ObjectSignatureInterface* signature = _SweepSignature(held);
    if (!signature) return 0.0f;
    double position[3];
    signature->GetTargetPosition(position);
    double d[3] = {position[0] - radarPosition[0], position[1] - radarPosition[1], position[2] - radarPosition[2]};
    double distanceSquared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    float strength = 100.0f;
    if (g_AvionicsLibrary.level >= AVN_REALISM_FULL) {
        strength = ComputeRadarReturn(static_cast<float>(distanceSquared), signature->GetRadarCrossSection(radarPosition), data.trackPower);
        if (data.minAltitude > 0.0f && d[2] < 0.0) strength = _SweepLowAltitudeMasking(strength, data.minAltitude, held);
        // Jamming power is taken straight off the return: 40 less 30 leaves 10, which must still
        // reach minReturn.
        if (signature->IsTransmitting()) strength -= signature->GetDeceptiveJammingPower(radarPosition);
    }
    if (strength < data.minReturn) return 0.0f;
    const float* m = ownerOrientation;
    double b[3];
    for (int i = 0; i < 3; ++i) b[i] = m[3 * i] * d[0] + m[3 * i + 1] * d[1] + m[3 * i + 2] * d[2];
    float azimuth = static_cast<float>(std::atan2(b[0], b[1]));
    if (azimuth > data.maxAzimuth || azimuth < -data.maxAzimuth) return 0.0f;
    float elevation = static_cast<float>(std::atan2(b[2], b[1]));
    if (elevation > data.maxElevation || elevation < data.minElevation) return 0.0f;
    // The beam follows the target, so these values are written once strength and antenna limits
    // pass. A target hidden from view still updates them although the result is 0.
    beamElevation = elevation;
    scanAzimuth = azimuth;
    targetRange = static_cast<float>(std::sqrt(distanceSquared));
    return _SweepLineOfSight(position, radarPosition) ? strength : 0.0f;
}

void AvionicsClass::SweepSurfaceReturns() {
    float before = azimuthDirection ? scanAzimuth - azimuthStep : scanAzimuth + azimuthStep;
    // Aims at the middle of the arc covered since the last frame: moving right to 0.30 with a step
    // of 0.04 gives 0.28, plus heading. This needs the azimuthStep of the same frame's ScanStep.
    float azimuth = (before + scanAzimuth) * 0.5f + heading;
    GroundBeamTest& test = g_GroundBeamTest;
    test.ownerId = ownerId;
    test.rangeSquared = range * range;
    test.inverseRangeSquared = test.rangeSquared > 0.0f ? 1.0f / test.rangeSquared : 0.0f;
    float sweptCosine = std::cos(azimuthStep);
    test.threshold = beamCosine < sweptCosine ? beamCosine : sweptCosine;
    test.power = data.groundPower;
    std::memcpy(test.radarPosition, radarPosition, sizeof test.radarPosition);
    test.direction[0] = std::sin(azimuth);
    test.direction[1] = std::cos(azimuth);
    test.pitch = pitch;
    test.data = &data;
    if (ObjectManagerInterface* obj = g_AvionicsLibrary.obj) {
        ObjectSearchFilter filter{};
        filter.groupId = g_AvionicsLibrary.landfixGroup;
        filter.callback = _SweepGroundObject;
        obj->objFindObject(0, 1, &filter);
    }
    // The mission target the pilot is sent against shows on the map as a strong return.
    MissionControlInterface* msn = g_AvionicsLibrary.msn;
    void* out = nullptr;
    if (!msn || !owner || !owner->QueryObjectInterface(OBJIF_COMMAND, &out) || !out) return;
    // An answer of -1 means that there is no mission target, and the map then shows only the
    // objects found above.
    int missionTarget = static_cast<ObjectCommandInterface*>(out)->SendCommand(60, -1, nullptr);
    double placement[3];
    if (missionTarget == -1 || !msn->msnGetTargetPlacement(missionTarget, placement)) return;
    double d[3];
    double distance = 0.0;
    // Uses the record filled above, so it must stay after that setup. The mission target has to
    // lie within range, beam and elevation limits, but its strength is fixed at 100 and line of
    // sight is not tested.
    if (_SweepGroundPoint(placement, d, &distance)) PlotGroundReturn(d, static_cast<float>(distance), 100.0f);
}
