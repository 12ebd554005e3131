// The AVN component: binding to the host, attachment to an aircraft, the frame update, command
// dispatch and the lock queries.
#include "avionics/avionics_component.h"

#include <cmath>
#include <cstring>

#include "core/ini_file.h"
#include "core/shell.h"
#include "interfaces/gfx.h"
#include "interfaces/msg.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "interfaces/opt.h"
#include "interfaces/registry.h"
#include "interfaces/snd.h"
#include "interfaces/ter.h"
#include "interfaces/txt.h"
#include "interfaces/wld.h"
#include "core/angles.h"

// Binds the avionics to the host's components, ties the radar and the warning receiver to one
// aircraft and runs both each frame. Start fills g_AvionicsLibrary, which the other methods read
// through null checks, since a component may not have been found. avnAttach resets the radar state
// and chooses the first mode; avnUpdate then rechecks the held pointers by id before it runs the
// step of the current mode and refreshes the scope picture. The lock queries go through
// LockedTarget, so a target that has gone is reported as none.
AvionicsLibrary g_AvionicsLibrary;
AvionicsClass g_Avionics;

// Folds an angle by whole turns into -pi to pi, so 3.5 becomes about -2.783. Both tests are
// strict: exactly pi or -pi meets neither and stays as it is.
float WrapPi(float angle) {
    const float turn = 6.2831855f;
    return WrapByTurns(angle, turn, [](float a) { return a > 3.14159265f; }, [](float a) { return a < -3.14159265f; });
}

namespace {

// Without a registry the variable is left untouched, so it must already be null when this is
// called. The members of g_AvionicsLibrary are, because static storage starts zeroed.
template <class T> void _AvnAcquire(const char* code, T** variable) {
    if (ComponentRegistryInterface* registry = ShellRegistry()) AcquireComponentAs(registry, code, variable);
}

// The pointer is nulled even when the registry has gone, so later null checks hold; one that was
// not acquired is passed over.
template <class T> void _AvnRelease(const char* code, T** variable) {
    if (*variable)
        if (ComponentRegistryInterface* registry = ShellRegistry()) ReleaseComponentAs(registry, code, variable);
    *variable = nullptr;
}

}  // namespace

void AvionicsClass::Start() {
    AvionicsLibrary& lib = g_AvionicsLibrary;
    _AvnAcquire("GFX", &lib.gfx);
    _AvnAcquire("TER", &lib.ter);
    _AvnAcquire("MSN", &lib.msn);
    _AvnAcquire("OBJ", &lib.obj);
    _AvnAcquire("TXT", &lib.txt);
    _AvnAcquire("WLD", &lib.wld);
    _AvnAcquire("MSG", &lib.msg);
    _AvnAcquire("SND", &lib.snd);
    // These lookups need OBJ bound above. Without it the groups are -1 and the flag masks 0, and a
    // mask of 0 matches nothing in a bit test.
    lib.aircraftGroup = lib.obj ? lib.obj->objGetGroupId("AircraftGroup") : -1;
    lib.landfixGroup = lib.obj ? lib.obj->objGetGroupId("LandfixGroup") : -1;
    lib.airFlag = lib.obj ? lib.obj->objGetObjectFlag("AIR") : 0;
    lib.detectedFlag = lib.obj ? lib.obj->objGetObjectFlag("DETECTED") : 0;
    owner = nullptr;
    ownerInfo = nullptr;
    target = nullptr;
    ownerId = targetId = -1;
    // Until a load makes them, the cockpit must not be handed texture 0.
    scopeTexture = eoTexture = plainTexture = -1;
    rwr.rwrTexture = -1;
    rwr.toneChannel = -1;
    if (lib.txt) lib.txt->txtLoadTextFile(AVIONICS_TEXT_FILE);
    lib.level = 0;
    // OPT is held only for this one read. The lent options go back before the component is
    // released, and level stays 0 if either is missing.
    OptionsInterface* opt = nullptr;
    _AvnAcquire("OPT", &opt);
    if (opt) {
        IniFileClass* options = nullptr;
        opt->optLendOptions(&options);
        if (options) {
            lib.level = options->GetInt("GameplayOptions", "Avionics", 0);
            opt->optReturnOptions(&options);
        }
        _AvnRelease("OPT", &opt);
    }
}

void AvionicsClass::Exit() {
    // Must come before the releases below: it gives the textures back through lib.gfx, which is
    // null afterwards.
    if (dataLoaded) avnFreeAvionicsData();
    owner = target = nullptr;
    ownerInfo = nullptr;
    rwr.owner = nullptr;
    AvionicsLibrary& lib = g_AvionicsLibrary;
    if (lib.txt) lib.txt->txtUnloadTextFile(AVIONICS_TEXT_FILE);
    // Released in the reverse of the order in which Start acquired them.
    _AvnRelease("SND", &lib.snd);
    _AvnRelease("MSG", &lib.msg);
    _AvnRelease("WLD", &lib.wld);
    _AvnRelease("TXT", &lib.txt);
    _AvnRelease("OBJ", &lib.obj);
    _AvnRelease("MSN", &lib.msn);
    _AvnRelease("TER", &lib.ter);
    _AvnRelease("GFX", &lib.gfx);
}

GameObjectInterface* AvionicsClass::LiveObject(GameObjectInterface* object, int id) const {
    if (!object) return nullptr;
    // An object the manager no longer knows may already be freed: never touch it.
    ObjectManagerInterface* obj = g_AvionicsLibrary.obj;
    // Only addresses are compared, so object itself is not read. An id that now belongs to a
    // different object fails here too.
    if (obj && obj->objGetObject(id) != object) return nullptr;
    return object;
}

// Null detaches. The reset of mode, scan, contacts and lock runs in both cases, so nothing of the
// former aircraft's lock carries over to the next.
void AvionicsClass::avnAttach(GameObjectInterface* aircraft) {
    owner = aircraft;
    ownerId = aircraft ? aircraft->GetId() : -1;
    ownerInfo = nullptr;
    mode = RADAR_OFF;
    rangeIndex = patternIndex = barIndex = lockOrigin = 0;
    azimuthDirection = barDirection = 1;
    scanAzimuth = barElevation = beamElevation = 0.0f;
    azimuthStep = 0.0f;
    target = nullptr;
    targetId = -1;
    ClearContacts();
    ResetAcquisitionCursor();
    rangeStrobeRow = 0;
    previousColumn = -1;
    lockAllowed = 0;
    if (!owner) {
        // Detaching lets go of the warning receiver's aircraft too (nothing else of the attachment
        // runs without an aircraft): kept, the receiver would go on timing its flashes for an
        // aircraft nobody flies any more, which may be freed later.
        rwr.Attach(nullptr);
        return;
    }
    UpdateRadarGeometry();
    void* info = nullptr;
    if (owner->QueryObjectInterface(OBJIF_INFO, &info)) ownerInfo = static_cast<ObjectInfoInterface*>(info);
    mode = RADAR_OFF;
    // An aircraft without the info interface gets a start mode too; only a non-zero value 35
    // leaves the radar in RADAR_OFF.
    if (!ownerInfo || ownerInfo->GetIntValue(35) == 0) {
        // startMode is -1 when the data file names no known mode; the mode is then stepped once
        // onward from RADAR_OFF, which was set just above.
        if (startMode == -1)
            StepModeIndex(1);
        else
            SetStartMode(startMode);
        EnterMode();
    }
    rwr.Attach(owner);
}

void AvionicsClass::avnUpdate(float dt) {
    // LiveObject has to be asked before IsActive, because IsActive reads the object. The target is
    // settled before the mode steps, so they start the frame with a checked pointer or null.
    if (target && (!LiveObject(target, targetId) || !target->IsActive())) {
        target = nullptr;
        targetId = -1;
    }
    if (owner) {
        if (LiveObject(owner, ownerId) && owner->IsActive()) {
            UpdateRadarGeometry();
            switch (mode) {
            case RADAR_SEARCH:
                AgeContacts(dt);
                MoveAcquisitionCursor(dt);
                UpdateSearchScan(dt);
                break;
            case RADAR_ACQUISITION: UpdateAcquisition(dt); break;
            case RADAR_TRACK: UpdateTrack(dt); break;
            case RADAR_BORESIGHT: UpdateBoresight(); break;
            case RADAR_GROUND_MAP:
                AgeContacts(dt);
                UpdateGroundMapScan(dt);
                break;
            case RADAR_TERRAIN_AVOIDANCE: ScanStep(dt, false); break;
            default: break;
            }
            if (mode != RADAR_OFF) UpdateScopeImage(dt);
        } else {
            // The aircraft is unknown to the manager or inactive, so the links are dropped without
            // calling into it. With mode at RADAR_OFF, LockedTarget returns null even if target is
            // still set.
            owner = nullptr;
            ownerInfo = nullptr;
            ownerId = -1;
            mode = RADAR_OFF;
        }
    }
    // Runs on every update, with the radar off or no aircraft attached as well.
    rwr.UpdateRadarWarning(dt);
}

void AvionicsClass::avnCommand(int code) {
    switch (code) {
    case AVN_CMD_POWER: TogglePower(); break;
    case AVN_CMD_MODE_NEXT: StepMode(1); break;
    case AVN_CMD_MODE_PREV: StepMode(-1); break;
    case AVN_CMD_RANGE_UP: StepRange(1); break;
    case AVN_CMD_RANGE_DOWN: StepRange(-1); break;
    case AVN_CMD_NEXT_CONTACT: StepContact(1); break;
    case AVN_CMD_PREV_CONTACT: StepContact(-1); break;
    case AVN_CMD_ACQUIRE: AcquireContact(); break;
    case AVN_CMD_BREAK_LOCK: BreakLock(); break;
    default: break;
    }
}

bool AvionicsClass::avnIsRadarOn() { return mode != RADAR_OFF; }

RadarMode AvionicsClass::avnGetRadarMode() { return static_cast<RadarMode>(mode); }

// The mode is tested first: outside ACQUISITION and TRACK a target pointer that is still set does
// not count as a lock.
GameObjectInterface* AvionicsClass::LockedTarget() const {
    if (mode != RADAR_ACQUISITION && mode != RADAR_TRACK) return nullptr;
    GameObjectInterface* held = LiveObject(target, targetId);
    return held && held->IsActive() ? held : nullptr;
}

int AvionicsClass::avnGetTargetId() {
    GameObjectInterface* held = LockedTarget();
    return held ? held->GetId() : -1;
}

void AvionicsClass::avnGetTarget(GameObjectInterface** out) {
    if (out) *out = LockedTarget();
}

// targetRange keeps its last value after a lock ends, so it is handed out only while a target is
// held; -1 means none.
float AvionicsClass::avnGetTargetRange() { return LockedTarget() ? targetRange : -1.0f; }

// A lock whose lockOrigin is RADAR_BORESIGHT still counts as boresight while it is being acquired
// and tracked. Only the modes are looked at, not whether the target is alive.
bool AvionicsClass::avnIsBoresight() {
    return mode == RADAR_BORESIGHT || ((mode == RADAR_ACQUISITION || mode == RADAR_TRACK) && lockOrigin == RADAR_BORESIGHT);
}

int AvionicsClass::avnUpdateRwrTone() { return rwr.UpdateRwrTone(); }

int AvionicsClass::avnGetRadarTexture() { return scopeTexture; }

int AvionicsClass::avnGetRwrTexture() { return rwr.rwrTexture; }

int AvionicsClass::avnGetEoTexture() { return eoTexture; }

void AvionicsClass::avnFreeAvionicsData() {
    // Before a load every id is still 0, which names another library's texture.
    if (!dataLoaded) return;
    RenderSystemInterface* gfx = g_AvionicsLibrary.gfx;
    int* textures[] = {&eoTexture, &backgroundTexture, &groundBackgroundTexture, &rangeRateCircleTexture,
                       &horizonBarTexture, &aseRadarCircleTexture, &aseHeatCircleTexture, &aimDotTexture,
                       &steeringCircleTexture, &plainTexture};
    // Without a render target the scope texture is the plain texture: released once.
    if (scopeTexture != -1 && scopeTexture != plainTexture && gfx) gfx->gfxReleaseTexture(scopeTexture);
    scopeTexture = -1;
    for (int* texture : textures) {
        // The id becomes -1 even when gfx is missing and nothing could be released, so no stale id
        // reaches the cockpit.
        if (*texture != -1 && gfx) gfx->gfxReleaseTexture(*texture);
        *texture = -1;
    }
    if (image) FreeBlockMemory(image);
    if (groundImage) FreeBlockMemory(groundImage);
    image = groundImage = nullptr;
    hasRenderTarget = 0;
    rwr.Free();
    DestroyScopeCamera();
    // With the flag cleared, a second call returns at once, which lets both Exit and a new load
    // call this method freely.
    dataLoaded = 0;
}
