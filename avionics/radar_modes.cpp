// The radar's modes: entries, the mode and range steps, the lock and its loss, the acquisition
// symbol and the commands of the pilot's radar controls.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "avionics/avionics_component.h"
#include "interfaces/game_object.h"
#include "interfaces/msg.h"
#include "interfaces/obj.h"
#include "interfaces/txt.h"

namespace {

// The line of a text-table format with its one argument put in place of the first %s or %d. The
// format comes from a data file, so it is never handed to printf: other conversions are shown as
// written and nothing reads past the one argument.
void _ModesFormatLine(const char* format, const char* argument, char* out, int size) {
    int n = 0;
    bool placed = false;
    auto put = [&](char c) {
        // One byte is held back for the terminator, so a buffer of 256 takes at most 255
        // characters and the rest of a long line is dropped.
        if (n < size - 1) out[n++] = c;
    };
    for (const char* p = format ? format : ""; *p; ++p) {
        // The doubled percent is tested first; otherwise the second sign of "%%d" could start a
        // conversion and swallow the argument.
        if (p[0] == '%' && p[1] == '%') {
            put('%');
            ++p;
        } else if (!placed && p[0] == '%' && (p[1] == 's' || p[1] == 'd' || p[1] == 'i')) {
            for (const char* a = argument; *a; ++a) put(*a);
            // From here on a second %s or %d fails the test above and is copied as plain
            // characters.
            placed = true;
            ++p;
        } else {
            put(*p);
        }
    }
    out[n] = '\0';
}

// A missing text library or a missing entry gives an empty string, so callers can pass the result
// on without a null test.
const char* _ModesText(int index) {
    TextTableInterface* txt = g_AvionicsLibrary.txt;
    const char* text = txt ? txt->txtGetTextByIndex(AVIONICS_TEXT_FILE, index) : nullptr;
    return text ? text : "";
}

// The line travels as the argument of a fixed "%s", because a percent sign left in the finished
// text would otherwise be read as a conversion.
void _ModesShow(const char* line) {
    if (MessageSystemInterface* msg = g_AvionicsLibrary.msg) msg->msgShowMessage(msg, "%s", line);
}

}  // namespace

// The range test comes before the shift, so a mode of -1 never becomes a negative shift count.
// With availableModes 5 (binary 101), modes 0 and 2 are available.
bool AvionicsClass::IsModeAvailable(int m) const { return m >= 0 && m < RADAR_MODE_COUNT && (data.availableModes >> m) & 1u; }

void AvionicsClass::ShowModeMessage() {
    char line[256];
    _ModesFormatLine(_ModesText(7), _ModesText(mode), line, sizeof line);
    _ModesShow(line);
}

void AvionicsClass::ShowRangeMessage() {
    char miles[32];
    // Metres become nautical miles, and the added half makes the truncating cast round to nearest:
    // 18520 gives 9.999, then 10.499, shown as 10.
    int nauticalMiles = static_cast<int>(range * 0.0005399f + 0.5f);
    std::snprintf(miles, sizeof miles, "%d", nauticalMiles);
    char line[256];
    _ModesFormatLine(_ModesText(9), miles, line, sizeof line);
    _ModesShow(line);
}

// The cursor is reset along with the list because cursorContact is a slot number and would
// otherwise point into an emptied slot. The lock target is left alone, which EnterAcquisition
// relies on.
void AvionicsClass::ClearContacts() {
    for (RadarContact& contact : contacts) {
        contact.active = 0;
        contact.life = contact.strength = 0.0f;
        contact.objectId = -1;
    }
    contactCount = contactStart = 0;
    cursorContact = -1;
    cursorOnContact = 0;
}

void AvionicsClass::ResetAcquisitionCursor() {
    acquisitionX = data.acquisitionResetX;
    acquisitionY = data.acquisitionResetY;
    cursorTimer = 0.0f;
}

// Takes the first setting allowed by the mask, starting at rangeIndex itself and searching upward
// with wraparound. With four settings, mask 5 and rangeIndex 1, setting 1 is refused and index 2
// is taken. When nothing fits, range becomes 0 and the index -1, and no lock is allowed.
void AvionicsClass::SelectRangeSetting(uint16_t mask) {
    cursorOnContact = 0;
    if (mask == 0) {
        range = 0.0f;
        rangeIndex = -1;
        lockAllowed = 0;
        return;
    }
    int count = data.rangeCount;
    int start = rangeIndex;
    // The two wraps let StepRange pass an index one beyond either end: with four settings, -1
    // becomes 3 and 4 becomes 0.
    if (start < 0) start = count - 1;
    if (start >= count) start = 0;
    for (int i = 0; i < count; ++i) {
        int index = (start + i) % count;
        if ((mask >> index) & 1u) {
            rangeIndex = static_cast<int16_t>(index);
            range = data.ranges[index];
            // Permission to lock follows the track ranges whatever the current mode is, so a
            // search range that tracking does not share shows contacts that cannot be acquired.
            lockAllowed = (data.trackRanges >> index) & 1u;
            return;
        }
    }
    range = 0.0f;
    rangeIndex = -1;
    lockAllowed = 0;
}

uint16_t AvionicsClass::ModeRangeMask() const {
    switch (mode) {
    case RADAR_SEARCH: return data.searchRanges;
    case RADAR_ACQUISITION:
    case RADAR_TRACK: return data.trackRanges;
    case RADAR_BORESIGHT: return data.boresightRanges;
    case RADAR_GROUND_MAP: return data.groundMapRanges;
    case RADAR_TERRAIN_AVOIDANCE: return data.terrainAvoidanceRanges;
    default: return 0;
    }
}

// Changes only the mode number; the caller must run EnterMode afterwards to set up scan, range and
// contacts. If no other mode qualifies, the loop comes back to the present one and leaves it
// unchanged.
void AvionicsClass::StepModeIndex(int direction) {
    int m = mode;
    for (int i = 0; i < RADAR_MODE_COUNT; ++i) {
        // Adding the count less one steps down without a negative remainder: from 0, (0 + 6) % 7
        // gives 6.
        m = (m + (direction > 0 ? 1 : RADAR_MODE_COUNT - 1)) % RADAR_MODE_COUNT;
        if (m == mode) return;
        // Acquisition and track need a target, so they are reached through EnterAcquisition and
        // EnterTrack and not by stepping.
        if (m == RADAR_ACQUISITION || m == RADAR_TRACK || !IsModeAvailable(m)) continue;
        mode = static_cast<int16_t>(m);
        return;
    }
}

// An unavailable start mode, or one of the two lock modes, falls back to the next available mode
// after the current one.
void AvionicsClass::SetStartMode(int m) {
    if (m != RADAR_ACQUISITION && m != RADAR_TRACK && IsModeAvailable(m))
        mode = static_cast<int16_t>(m);
    else
        StepModeIndex(1);
}

void AvionicsClass::EnterMode() {
    switch (mode) {
    case RADAR_SEARCH: EnterSearch(); break;
    case RADAR_BORESIGHT: EnterBoresight(); break;
    case RADAR_GROUND_MAP: EnterGroundMap(); break;
    case RADAR_TERRAIN_AVOIDANCE: EnterTerrainAvoidance(); break;
    default: break;
    }
}

// The sweep starts at the negative edge of the arc and moves toward positive azimuth, on the first
// bar of the first pattern.
void AvionicsClass::_BeginScan() {
    patternIndex = barIndex = 0;
    azimuthDirection = barDirection = 1;
    const ScanPattern& pattern = Pattern();
    scanAzimuth = -pattern.scanArc;
    beamCosine = pattern.beamCosine;
    halfArc = pattern.scanArc;
}

// Shared last step of the mode entries: they begin with no target and no contacts, which is also
// how LeaveLock lets go of the target.
void AvionicsClass::_EndEntry() {
    target = nullptr;
    targetId = -1;
    ClearContacts();
}

void AvionicsClass::EnterSearch() {
    mode = RADAR_SEARCH;
    _BeginScan();
    barElevation = Pattern().barElevations[0];
    SelectRangeSetting(data.searchRanges);
    previousAzimuth = scanAzimuth;
    previousColumn = -1;
    _EndEntry();
}

// The beam is fixed here, so its angles and width come from the boresight values and not from a
// scan pattern. halfArc still needs a value, since MoveAcquisitionCursor divides by it to place
// contacts across the display.
void AvionicsClass::EnterBoresight() {
    scanAzimuth = data.boresightAzimuth;
    barElevation = data.boresightElevation;
    beamElevation = 0.0f;
    beamCosine = data.boresightBeamCosine;
    halfArc = data.maxAzimuth;
    mode = RADAR_BORESIGHT;
    SelectRangeSetting(data.boresightRanges);
    ResetAcquisitionCursor();
    previousColumn = -1;
    previousAzimuth = scanAzimuth;
    _EndEntry();
}

void AvionicsClass::EnterGroundMap() {
    mode = RADAR_GROUND_MAP;
    _BeginScan();
    // The beam starts at the lowest angle the antenna reaches, but no lower than 30 degrees down
    // (0.5235988 radians): a limit of -1.0 gives -0.5235988, while -0.3 stays -0.3.
    float lowest = data.minElevation < -0.5235988f ? -0.5235988f : data.minElevation;
    barElevation = beamElevation = lowest;
    SelectRangeSetting(data.groundMapRanges);
    previousAzimuth = scanAzimuth;
    ClearGroundMap();
    _EndEntry();
}

void AvionicsClass::EnterTerrainAvoidance() {
    mode = RADAR_TERRAIN_AVOIDANCE;
    _BeginScan();
    barElevation = beamElevation = data.boresightElevation;
    SelectRangeSetting(data.terrainAvoidanceRanges);
    previousAzimuth = scanAzimuth;
    ClearGroundMap();
    _EndEntry();
}

// The caller sets target and targetId first, and must have read whatever it needs from the contact
// list, which is emptied here.
void AvionicsClass::EnterAcquisition() {
    // The old mode has to be saved before it is overwritten, as LeaveLock chooses between
    // boresight and search by it.
    lockOrigin = mode;
    mode = RADAR_ACQUISITION;
    lostTimer = acquisitionProgress = targetRange = 0.0f;
    previousColumn = -1;
    ClearContacts();
}

void AvionicsClass::EnterTrack() {
    mode = RADAR_TRACK;
    lostTimer = 0.0f;
    acquisitionProgress = 1.0f;
    lockQuality = 1.0f;
}

void AvionicsClass::LeaveLock() {
    if (lockOrigin == RADAR_BORESIGHT)
        EnterBoresight();
    else
        EnterSearch();
}

void AvionicsClass::TogglePower() {
    if (mode != RADAR_OFF) {
        mode = RADAR_OFF;
        ClearImage();
        _ModesShow(_ModesText(8));
        return;
    }
    // A startMode of -1 stands for no preference, so the first available mode after RADAR_OFF is
    // used.
    if (startMode == -1)
        StepModeIndex(1);
    else
        SetStartMode(startMode);
    EnterMode();
    ShowModeMessage();
}

// With the radar off, either direction just switches it on. During a lock the step only breaks the
// lock and returns to the mode it came from, without moving on to another mode.
void AvionicsClass::StepMode(int direction) {
    if (mode == RADAR_OFF) {
        TogglePower();
        return;
    }
    int before = mode;
    if (mode == RADAR_ACQUISITION || mode == RADAR_TRACK) {
        LeaveLock();
    } else {
        StepModeIndex(direction);
        // Entering a mode discards contacts and restarts the scan, so this is skipped when
        // stepping found no other mode.
        if (mode != before) EnterMode();
    }
    if (mode != before) ShowModeMessage();
}

void AvionicsClass::StepRange(int direction) {
    int before = rangeIndex;
    rangeIndex = static_cast<int16_t>(rangeIndex + direction);
    SelectRangeSetting(ModeRangeMask());
    if (rangeIndex == before) return;
    ShowRangeMessage();
    // Returns already plotted belong to the old range scale, so the map starts afresh.
    if (mode == RADAR_GROUND_MAP || mode == RADAR_TERRAIN_AVOIDANCE) ClearGroundMap();
}

void AvionicsClass::StepContact(int direction) {
    // Leaving a lock empties the contact list, so during a lock this command ends at the count
    // test below and does no more than break the lock.
    if (mode == RADAR_ACQUISITION || mode == RADAR_TRACK) LeaveLock();
    if (mode != RADAR_SEARCH || !lockAllowed || contactCount == 0) return;
    // With nothing selected, the start lies one slot outside the wanted end: stepping forward
    // lands first on slot 0, stepping back on the last slot. Contacts are visited in slot order,
    // not by range or angle.
    int index = cursorContact < 0 ? (direction > 0 ? RADAR_CONTACT_SLOTS - 1 : 0) : cursorContact;
    for (int i = 0; i < RADAR_CONTACT_SLOTS; ++i) {
        index = (index + (direction > 0 ? 1 : RADAR_CONTACT_SLOTS - 1)) % RADAR_CONTACT_SLOTS;
        if (contacts[index].active) {
            cursorContact = index;
            cursorOnContact = 0;
            return;
        }
    }
}

void AvionicsClass::AcquireContact() {
    // The symbol must have reached the contact, which MoveAcquisitionCursor reports through
    // cursorOnContact; selecting the contact is not enough.
    if (mode != RADAR_SEARCH || !lockAllowed || !cursorOnContact) return;
    if (cursorContact < 0 || cursorContact >= RADAR_CONTACT_SLOTS || !contacts[cursorContact].active) return;
    ObjectManagerInterface* obj = g_AvionicsLibrary.obj;
    int id = contacts[cursorContact].objectId;
    GameObjectInterface* found = obj ? obj->objGetObject(id) : nullptr;
    if (!found) return;
    target = found;
    targetId = id;
    EnterAcquisition();
}

void AvionicsClass::BreakLock() {
    if (mode == RADAR_ACQUISITION || mode == RADAR_TRACK) LeaveLock();
}

// Moves the beam by one frame and stops it exactly at the arc's edge, dropping any overshoot. With
// stepBars set, each turn also moves to the next bar, up and then down again: four bars run 0, 1,
// 2, 3, 2, 1, 0.
void AvionicsClass::ScanStep(float dt, bool stepBars) {
    const ScanPattern& pattern = Pattern();
    azimuthStep = dt * pattern.scanRate;
    bool turned = false;
    if (azimuthDirection) {
        scanAzimuth += azimuthStep;
        if (scanAzimuth > pattern.scanArc) {
            scanAzimuth = pattern.scanArc;
            azimuthDirection = 0;
            turned = true;
        }
    } else {
        scanAzimuth -= azimuthStep;
        if (scanAzimuth < -pattern.scanArc) {
            scanAzimuth = -pattern.scanArc;
            azimuthDirection = 1;
            turned = true;
        }
    }
    // A pattern of one bar (or none) has nothing to step to.
    if (!turned || !stepBars || pattern.barCount <= 1) return;
    if (barDirection) {
        ++barIndex;
        if (barIndex >= pattern.barCount - 1) barDirection = 0;
    } else {
        --barIndex;
        if (barIndex <= 0) barDirection = 1;
    }
    // Keeps the index inside the pattern's bars before it is used to read barElevations.
    if (barIndex < 0) barIndex = 0;
    if (barIndex >= pattern.barCount) barIndex = static_cast<int16_t>(pattern.barCount - 1);
    barElevation = pattern.barElevations[barIndex];
}

void AvionicsClass::UpdateSearchScan(float dt) {
    ScanStep(dt, true);
    float elevation = barElevation + pitch;
    float azimuth = heading + scanAzimuth;
    // World axes with heading 0 along +y: elevation 0 and azimuth of a quarter turn give (1, 0,
    // 0). The result has unit length, as the cosine test in _SweepAirObject needs.
    float direction[3] = {std::cos(elevation) * std::sin(azimuth), std::cos(elevation) * std::cos(azimuth), std::sin(elevation)};
    beamElevation = WrapPi(elevation - pitch);
    float sweptCosine = std::cos(azimuthStep);
    // The smaller cosine is the wider cone. A beam cosine of 0.999 with a step of 0.1 radians
    // (cosine 0.995) tests against 0.995, so a fast sweep leaves no gap between frames.
    AirSweep(data.searchPower, direction, beamCosine < sweptCosine ? beamCosine : sweptCosine);
}

void AvionicsClass::UpdateBoresight() {
    float elevation = barElevation + pitch;
    float azimuth = heading + scanAzimuth;
    float direction[3] = {std::cos(elevation) * std::sin(azimuth), std::cos(elevation) * std::cos(azimuth), std::sin(elevation)};
    AirSweep(data.searchPower, direction, beamCosine);
    // The list is emptied whenever no lock follows, so slot 0 holds a detection of this sweep. Any
    // active contact there starts acquisition at once, without the cursor.
    if (contactCount > 0 && contacts[0].active) {
        ObjectManagerInterface* obj = g_AvionicsLibrary.obj;
        int id = contacts[0].objectId;
        GameObjectInterface* found = obj ? obj->objGetObject(id) : nullptr;
        if (found) {
            target = found;
            targetId = id;
            EnterAcquisition();
            return;
        }
    }
    ClearContacts();
}

void AvionicsClass::UpdateGroundMapScan(float dt) {
    ScanStep(dt, false);
    // Subtracting pitch holds the beam steady against the horizon as the nose moves: a bar at -0.2
    // with pitch 0.1 needs -0.3 from the airframe. The antenna limits then bound it.
    float elevation = WrapPi(barElevation - pitch);
    if (elevation < data.minElevation) elevation = data.minElevation;
    if (elevation > data.maxElevation) elevation = data.maxElevation;
    beamElevation = elevation;
}

void AvionicsClass::UpdateAcquisition(float dt) {
    float strength = TestLockedTarget();
    // Below full realism a single test decides: the radar tracks at once or drops the lock.
    if (g_AvionicsLibrary.level < AVN_REALISM_FULL) {
        if (strength > 1.0f)
            EnterTrack();
        else
            LeaveLock();
        return;
    }
    if (strength > 1.0f) {
        lostTimer = 0.0f;
        lockQuality = 1.0f;
        // A strength of 25 gives exactly the inverse acquisition time as the rate; 50 with an
        // inverse time of 0.5 gives 1.0 per second. The cap of 2 means that a lock takes at least
        // half a second.
        float rate = strength * data.inverseAcquisitionTime * 0.04f;
        acquisitionProgress += dt * (rate < 2.0f ? rate : 2.0f);
        if (acquisitionProgress >= 1.0f) EnterTrack();
        return;
    }
    // Progress is kept while the return is weak, so acquisition resumes where it stopped if the
    // target comes back in time.
    lostTimer += dt;
    if (lostTimer <= data.lostAcquisitionTime) {
        // Quality falls in a straight line: 0.5 s into an allowance of 2 s leaves 0.75. The zero
        // test avoids 0/0 when no allowance is set.
        lockQuality = data.lostAcquisitionTime > 0.0f ? 1.0f - lostTimer / data.lostAcquisitionTime : 0.0f;
        return;
    }
    LeaveLock();
}

void AvionicsClass::UpdateTrack(float dt) {
    if (TestLockedTarget() > 0.0f) {
        lostTimer = 0.0f;
        float targetVelocity[3] = {0, 0, 0}, ownVelocity[3] = {0, 0, 0};
        void* motion = nullptr;
        if (target && target->QueryObjectInterface(OBJIF_MOTION, &motion) && motion)
            static_cast<ObjectMotionInterface*>(motion)->GetVelocity(targetVelocity);
        motion = nullptr;
        if (owner && owner->QueryObjectInterface(OBJIF_MOTION, &motion) && motion)
            static_cast<ObjectMotionInterface*>(motion)->GetVelocity(ownVelocity);
        float dx = targetVelocity[0] - ownVelocity[0], dy = targetVelocity[1] - ownVelocity[1],
              dz = targetVelocity[2] - ownVelocity[2];
        // This is the length of the velocity difference, so it is never negative and does not tell
        // closing from opening. A side without a motion interface counts as standing still.
        relativeSpeed = std::sqrt(dx * dx + dy * dy + dz * dz);
        return;
    }
    // With target memory the lock outlives a lost return for trackMemoryTime, and relativeSpeed
    // keeps its last value meanwhile; without it one failed test ends the lock.
    if (data.trackCapabilities & (1u << TRACK_TARGET_MEMORY)) {
        lostTimer += dt;
        if (lostTimer < data.trackMemoryTime) return;
    }
    LeaveLock();
}

void AvionicsClass::AgeContacts(float dt) {
    float fade = dt * (mode < RADAR_GROUND_MAP ? display.targetFadeRate : display.groundReturnFadeRate);
    ObjectManagerInterface* obj = g_AvionicsLibrary.obj;
    for (int i = 0; i < contactCount; ++i) {
        int index = (contactStart + i) % RADAR_CONTACT_SLOTS;
        RadarContact& contact = contacts[index];
        if (contact.active) {
            GameObjectInterface* object = obj ? obj->objGetObject(contact.objectId) : nullptr;
            // Setting life to 0 makes the branch below retire the contact in this same frame, so
            // its id is not kept for an object that is gone.
            if (!object || !object->IsActive()) contact.life = 0.0f;
        }
        if (contact.life > dt) {
            contact.life -= dt;
        } else {
            contact.active = 0;
            contact.objectId = -1;
            if (index == cursorContact) {
                cursorContact = -1;
                cursorOnContact = 0;
            }
        }
        // Strength fades apart from life, so a contact that can no longer be selected may still
        // have brightness left. At a fade rate of 0.25 a strength of 1.0 lasts four seconds.
        contact.strength -= fade;
        if (contact.strength < 0.0f) contact.strength = 0.0f;
        if (!contact.active && contact.strength <= 0.0f && index == contactStart)
            contactStart = (contactStart + 1) % RADAR_CONTACT_SLOTS;
    }
}

void AvionicsClass::MoveAcquisitionCursor(float dt) {
    if (cursorOnContact || !lockAllowed) return;
    float goalX, goalY;
    int arrived;
    if (cursorContact >= 0 && cursorContact < RADAR_CONTACT_SLOTS && contacts[cursorContact].active) {
        const RadarContact& contact = contacts[cursorContact];
        // Azimuth maps -halfArc to 0 and +halfArc to 1, and range puts the far edge at 0: with
        // halfArc 1.0, azimuth 0.5 gives 0.75, and a contact at a quarter of the range also gives
        // 0.75.
        goalX = halfArc > 0.0f ? (contact.azimuth + halfArc) / (2.0f * halfArc) : 0.5f;
        goalY = range > 0.0f ? 1.0f - contact.range / range : 0.0f;
        goalX = goalX < 0.0f ? 0.0f : (goalX > 1.0f ? 1.0f : goalX);
        goalY = goalY < 0.0f ? 0.0f : (goalY > 1.0f ? 1.0f : goalY);
        cursorTimer = 0.0f;
        arrived = 1;
    } else {
        cursorTimer += dt;
        // Without a selected contact the symbol waits for one contact lifetime before it drifts
        // back to its rest position.
        if (cursorTimer <= data.searchTargetTime) return;
        goalX = data.acquisitionResetX;
        goalY = data.acquisitionResetY;
        arrived = 0;
    }
    float dx = goalX - acquisitionX, dy = goalY - acquisitionY;
    // Scaling by the larger offset makes both axes arrive together: offsets 0.3 and 0.1 with a
    // step of 0.03 move by 0.03 and 0.01.
    float m = std::fabs(dx) > std::fabs(dy) ? std::fabs(dx) : std::fabs(dy);
    float step = dt * data.acquisitionSymbolSpeed;
    if (m > 0.0f && m >= step) {
        acquisitionX += dx * step / m;
        acquisitionY += dy * step / m;
    } else {
        acquisitionX = goalX;
        acquisitionY = goalY;
        // Zero at the rest position, so AcquireContact works only after arrival at a contact.
        cursorOnContact = arrived;
    }
}
