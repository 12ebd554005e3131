/*
 * Keeps the flight's objects in a grid of sectors and answers where the surface is, what a moving
 * point hits and whom a blast reaches. wldInitWorld sets the grid and fetches terrain and mission
 * control, and wldExitWorld gives them back; without terrain the world is a flat square at height
 * 0. Objects enter the grid through wldMoveObject, with the caller keeping the cell number, and
 * collisions and blasts then walk the filled cells. A blast goes from wldApplyBlast, by way of the
 * waiting list if it is delayed, to _SetOff. Ships' decks and the like are listed apart, as
 * surface objects, and raise the height the other methods see.
 */
#include "host/components/world.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/components/component_helpers.h"
#include "interfaces/game_object.h"
#include "interfaces/msn.h"
#include "interfaces/pts.h"
#include "interfaces/registry.h"
#include "interfaces/snd.h"
#include "interfaces/surface_objects.h"
#include "interfaces/ter.h"

namespace {

// A vector of almost no length is left as it is, which avoids a division by zero.
void _Normalize(float v[3]) {
    float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 1.1920929e-7f)
        for (int i = 0; i < 3; ++i) v[i] /= length;
}

// The product is built in a separate array, so out may be the same array as a or b.
void _Cross(float out[3], const float a[3], const float b[3]) {
    float r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    for (int i = 0; i < 3; ++i) out[i] = r[i];
}

}  // namespace

// Gives back the components still held, so the registry must outlive this object.
HostWorld::~HostWorld() { wldExitWorld(); }

void HostWorld::wldSetWorldBounds(float border, float maxHeight, float minHeight) {
    // The border is part of the grid's origin and size, so changing it renumbers the cells. An
    // object already placed stays under its old number until its next move.
    m_border = border > 0.0f ? border : 0.0f;
    m_maxHeight = maxHeight;
    m_minHeight = minHeight;
}

void HostWorld::wldInitWorld(int sectorWidth, int sectorHeight, int sectorMaxObject) {
    // Gives back the components of an earlier flight first; otherwise the pointers set below would
    // overwrite them unreleased.
    wldExitWorld();
    // A new flight's world: the blasts kept for inspection are this flight's alone (a campaign run
    // flies turn after turn in one host, and each turn counts what went off in it). They outlive
    // wldExitWorld so that what a flight set off can still be read after it ended.
    m_blasts.clear();
    m_sectorWidth = sectorWidth >= 1 ? sectorWidth : DEFAULT_SECTOR_SIZE;
    m_sectorHeight = sectorHeight >= 1 ? sectorHeight : DEFAULT_SECTOR_SIZE;
    m_sectorMaxObject = sectorMaxObject;
    if (m_registry) {
        void* terrain = nullptr;
        m_registry->AcquireComponent("TER", &terrain);
        m_terrain = static_cast<TerrainInterface*>(terrain);
        void* mission = nullptr;
        m_registry->AcquireComponent("MSN", &mission);
        m_mission = static_cast<MissionControlInterface*>(mission);
    }
}

// May be called repeatedly, since each pointer is null after its release. The cell numbers kept by
// callers are not reset, but _Unplace accepts a cell that is gone.
void HostWorld::wldExitWorld() {
    m_cells.clear();
    m_pendingBlasts.clear();
    m_surfaceObjects.clear();
    m_foundSurfaceObject = nullptr;
    if (m_terrain && m_registry) {
        void* terrain = m_terrain;
        m_registry->ReleaseComponent("TER", &terrain);
    }
    m_terrain = nullptr;
    if (m_mission && m_registry) {
        void* mission = m_mission;
        m_registry->ReleaseComponent("MSN", &mission);
    }
    m_mission = nullptr;
}

// Writes the lowest x and y, then the highest x and y. A terrain starts at 0, so a width of 1000
// with a border of 100 spans -100 to 1100; the flat world is centred on 0 instead.
void HostWorld::GetExtent(double out[4]) const {
    double width = m_terrain ? m_terrain->terGetTerrainWidth() : 0.0;
    double length = m_terrain ? m_terrain->terGetTerrainLength() : 0.0;
    if (width > 0.0 && length > 0.0) {
        out[0] = -m_border;
        out[1] = -m_border;
        out[2] = width + m_border;
        out[3] = length + m_border;
    } else {
        out[0] = out[1] = -FLAT_WORLD_HALF_SIZE - m_border;
        out[2] = out[3] = FLAT_WORLD_HALF_SIZE + m_border;
    }
}

// A part of a sector left at the edge gets a column of its own: 2500 across with sectors of 1000
// makes 3.
int HostWorld::_Columns(const double extent[4]) const {
    return std::max(1, static_cast<int>(std::ceil((extent[2] - extent[0]) / m_sectorWidth)));
}

int HostWorld::_Rows(const double extent[4]) const {
    return std::max(1, static_cast<int>(std::ceil((extent[3] - extent[1]) / m_sectorHeight)));
}

// Every aircraft asks it every step: the terrain's size is asked once for all of it.
int HostWorld::CellOf(const double* position) const {
    double extent[4];
    GetExtent(extent);
    int columns = _Columns(extent), rows = _Rows(extent);
    // Clamped before the conversion: a position far off the grid, or not a number (first cell),
    // has no int of its own.
    auto cell = [](double at, int count) {
        return std::isnan(at) ? 0 : static_cast<int>(std::clamp(std::floor(at), 0.0, static_cast<double>(count - 1)));
    };
    // With an extent starting at 0, sectors of 1000 and 5 columns, the point (2300, 1200) is in
    // column 2 and row 1, so cell 1 * 5 + 2 = 7.
    int column = cell((position[0] - extent[0]) / m_sectorWidth, columns);
    int row = cell((position[1] - extent[1]) / m_sectorHeight, rows);
    return row * columns + column;
}

// Returns a copy, so a caller may move or remove objects while going through it.
std::vector<GameObjectInterface*> HostWorld::ObjectsIn(int cell) const {
    auto found = m_cells.find(cell);
    return found == m_cells.end() ? std::vector<GameObjectInterface*>() : found->second;
}

void HostWorld::_Unplace(GameObjectInterface* object, int cell) {
    auto found = m_cells.find(cell);
    if (found == m_cells.end()) return;
    std::vector<GameObjectInterface*>& objects = found->second;
    objects.erase(std::remove(objects.begin(), objects.end(), object), objects.end());
    // Emptied cells are dropped, so the searches over m_cells visit just the occupied ones.
    if (objects.empty()) m_cells.erase(found);
}

// The number behind cell is the record of where the object is filed, -1 meaning nowhere. The
// caller must pass the same variable each time, or the object would be filed twice.
void HostWorld::wldMoveObject(GameObjectInterface* object, const double* position, int* cell) {
    if (!object || !position || !cell) return;
    int target = CellOf(position);
    if (*cell == target) return;
    if (*cell != -1) _Unplace(object, *cell);
    m_cells[target].push_back(object);
    *cell = target;
}

// Looks in the one cell named by the number and compares the pointer without using the object.
// Calling it again does nothing, as the number is then -1.
void HostWorld::wldRemoveObject(GameObjectInterface* object, int* cell) {
    if (!cell) return;
    if (*cell != -1) _Unplace(object, *cell);
    *cell = -1;
}

void HostWorld::wldUpdateWorld(float dt) {
    // Blasts set off during this step wait for the next one.
    std::vector<WorldBlastRecord> due;
    // Due blasts are moved out before any goes off, because setting one off may add to
    // m_pendingBlasts and upset this loop. The index stands still after an erase, since the next
    // blast has slid into its place. With steps of 0.02 a delay of 0.05 runs to 0.03, 0.01 and
    // -0.01, and goes off in the third.
    for (size_t i = 0; i < m_pendingBlasts.size();) {
        m_pendingBlasts[i].delay -= dt;
        if (m_pendingBlasts[i].delay <= 0.0f) {
            due.push_back(m_pendingBlasts[i]);
            m_pendingBlasts.erase(m_pendingBlasts.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (const WorldBlastRecord& blast : due) _SetOff(blast);
}

// Holds x and y inside the extent, border included, but limits the height from above alone; the
// lower limit is left to wldClampViewPosition.
void HostWorld::wldClampPosition(double* position) {
    if (!position) return;
    double extent[4];
    GetExtent(extent);
    position[0] = std::clamp(position[0], extent[0], extent[2]);
    position[1] = std::clamp(position[1], extent[1], extent[3]);
    if (position[2] > m_maxHeight) position[2] = m_maxHeight;
}

void HostWorld::wldClampViewPosition(double* position) {
    if (!position) return;
    wldClampPosition(position);
    // Measured after the clamp, so the surface is the one under the final x and y. This limit
    // comes last and wins over the greatest height where the two conflict.
    double floor = wldGetSurfaceHeight(position[0], position[1]) + m_minHeight;
    if (position[2] < floor) position[2] = floor;
}

void HostWorld::wldGetDefaultViewPosition(double* position) {
    if (!position) return;
    double extent[4];
    GetExtent(extent);
    position[0] = (extent[0] + extent[2]) / 2.0;
    position[1] = (extent[1] + extent[3]) / 2.0;
    position[2] = wldGetSurfaceHeight(position[0], position[1]) + 1000.0;
}

// Fills three rows: right, forward, up. The heading is in radians, 0 along +y and a quarter turn
// along +x. On level ground heading 0 gives right (1, 0, 0), forward (0, 1, 0) and up (0, 0, 1).
void HostWorld::wldGetSurfaceOrientation(const double position[3], float heading, float out[9]) {
    if (!position || !out) return;
    float up[3];
    wldGetSurfaceNormal(position[0], position[1], up);
    _Normalize(up);
    float forward[3] = {std::sin(heading), std::cos(heading), 0.0f};
    float along = forward[0] * up[0] + forward[1] * up[1] + forward[2] * up[2];
    // Takes away the part of forward that points along the normal, which lays it in the surface.
    // After normalizing, forward and up are perpendicular units, so their cross product needs no
    // scaling.
    for (int i = 0; i < 3; ++i) forward[i] -= along * up[i];
    _Normalize(forward);
    float right[3];
    _Cross(right, forward, up);
    for (int i = 0; i < 3; ++i) {
        out[i] = right[i];
        out[3 + i] = forward[i];
        out[6 + i] = up[i];
    }
}

int HostWorld::wldFindCollision(const double* position, const double* previousPosition, CollisionResult* result,
                                int ownerId) {
    if (!position || !result) return 0;
    // Without a previous position both ends of the segment are the same point.
    const double* from = previousPosition ? previousPosition : position;
    for (const auto& [cell, objects] : m_cells) {
        for (GameObjectInterface* object : objects) {
            // The owner is passed over, so a shot does not hit whoever fired it; inactive objects
            // cannot be hit either.
            if (!object || object->GetId() == ownerId || !object->IsActive()) continue;
            auto* collision = ObjectInterfaceOf<ObjectCollisionInterface>(object, OBJIF_COLLISION);
            double hit[3];
            if (collision && collision->IntersectSegment(from, position, hit)) {
                result->kind = 1;
                result->id = object->GetId();
                for (int i = 0; i < 3; ++i) result->hitPoint[i] = hit[i];
                return 1;
            }
        }
    }
    // Reached when no object was hit. Just the end point is compared, and a point exactly on the
    // surface is not a hit. The surface includes decks, and the hit point is lifted to it.
    double ground = wldGetSurfaceHeight(position[0], position[1]);
    if (position[2] < ground) {
        result->kind = 3;
        result->id = -1;
        result->hitPoint[0] = position[0];
        result->hitPoint[1] = position[1];
        result->hitPoint[2] = ground;
        return 1;
    }
    return 0;
}

// Terrain alone can block the view; objects and decks are not asked about. With no terrain, or a
// null point, the view counts as clear.
int HostWorld::wldHasLineOfSight(const double* from, const double* to, int) {
    if (!from || !to || !m_terrain) return 1;
    return m_terrain->terHasLineOfSight(from, to);
}

void HostWorld::wldApplyBlast(const WorldBlastRecord* blast) {
    if (!blast) return;
    // Recorded when requested, not when it goes off, so a delayed blast is listed before it has
    // happened. A full list ends the recording but does not stop a blast without delay.
    if (m_blasts.size() < kBlastsKept) m_blasts.push_back(*blast);
    if (blast->delay > 0.0f) {
        if (m_pendingBlasts.size() < kBlastsKept) m_pendingBlasts.push_back(*blast);
        return;
    }
    _SetOff(*blast);
}

// Every placed object whose bounding sphere the blast's reach touches takes the explosion; its
// components decide the damage by their own distance to the point.
void HostWorld::_SetOff(const WorldBlastRecord& blast) {
    if (onSetOff) onSetOff(blast);
    _ShowBlast(blast);
    // Listeners, effect and sound have had the blast by now, so one without energy or reach is
    // still seen and heard but harms nothing. Written as a negated test, this also turns away
    // values that are not numbers.
    if (!(blast.blastEnergy > 0.0f) || !(blast.blastReach > 0.0f)) return;
    // First the objects within reach (asking where they are changes nothing), then the explosion
    // for each of them: a blast may remove what an earlier hit took, so each is looked up again.
    std::vector<int> ids;
    for (const auto& [cell, objects] : m_cells)
        for (GameObjectInterface* object : objects)
            if (object && _WithinReach(object, blast)) ids.push_back(object->GetId());
    const float reachSquared = blast.blastReach * blast.blastReach;
    for (int id : ids) {
        GameObjectInterface* object = _PlacedObject(id);
        // Tested again because an earlier explosion in this loop may have moved the object or made
        // it inactive. A true answer also means the damage interface exists, so it is used below
        // without a null check.
        if (!object || !_WithinReach(object, blast)) continue;
        auto* damage = ObjectInterfaceOf<ObjectDamageInterface>(object, OBJIF_DAMAGE);
        damage->ApplyExplosion(blast.position, blast.blastEnergy, reachSquared, blast.shooterId, blast.weaponId, 0);
    }
    _BlastPlacedTargets(blast, reachSquared);
}

// The mission's placed targets (buildings, sites) are not placed objects: the target area the
// blast falls in takes it through mission control, each target by its own distance, the warhead's
// type choosing the row of the blast damage table.
void HostWorld::_BlastPlacedTargets(const WorldBlastRecord& blast, float reachSquared) {
    if (!m_mission) return;
    // One area at most takes the blast, the one found at its point.
    TargetID area = m_mission->msnGetTargetAtPoint(blast.position, 1);
    if (area != NO_TARGET)
        m_mission->msnApplyBlastDamage(area, blast.position, blast.blastEnergy, reachSquared, blast.shooterId,
                                       blast.weaponId, blast.warheadType);
}

// The blast's own effect and sound at its point (an air burst has nothing else to show it).
void HostWorld::_ShowBlast(const WorldBlastRecord& blast) {
    if (!m_registry) return;
    // An id of 0 is a valid effect; a negative one means none. The same holds for the sound below.
    if (blast.effectId >= 0) {
        void* pts = nullptr;
        m_registry->AcquireComponent("PTS", &pts);
        if (pts) {
            ParticlePlacement placement = {};
            std::memcpy(placement.position, blast.position, sizeof placement.position);
            placement.scale = 1.0f;
            // The handle is local and dropped afterwards, so nothing here can stop or move the
            // effect once started.
            ParticleHandle handle = PARTICLE_HANDLE_NONE;
            static_cast<ParticleEngineInterface*>(pts)->ptsStartEffect(&handle, blast.effectId, &placement, 0.0f);
            m_registry->ReleaseComponent("PTS", &pts);
        }
    }
    if (blast.soundId >= 0) {
        void* snd = nullptr;
        m_registry->AcquireComponent("SND", &snd);
        if (snd) {
            int channel = -1;
            static_cast<SoundInterface*>(snd)->sndPlaySoundAt(&channel, blast.soundId, blast.position, 0);
            m_registry->ReleaseComponent("SND", &snd);
        }
    }
}

// An object without damage or motion cannot be reached. The bounding radius is added to the reach:
// with a reach of 50 and a radius of 10, a centre 60 away still counts. Comparing squares saves
// the square root.
bool HostWorld::_WithinReach(GameObjectInterface* object, const WorldBlastRecord& blast) {
    if (!object->IsActive()) return false;
    auto* damage = ObjectInterfaceOf<ObjectDamageInterface>(object, OBJIF_DAMAGE);
    auto* motion = ObjectInterfaceOf<ObjectMotionInterface>(object, OBJIF_MOTION);
    if (!damage || !motion) return false;
    auto* collision = ObjectInterfaceOf<ObjectCollisionInterface>(object, OBJIF_COLLISION);
    double at[3];
    motion->GetPosition(at);
    double d[3] = {at[0] - blast.position[0], at[1] - blast.position[1], at[2] - blast.position[2]};
    double reach = blast.blastReach + (collision ? collision->GetBoundingRadius() : 0.0f);
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2] <= reach * reach;
}

// Searches every filled cell, since the ids are not indexed; null means the object is no longer
// placed.
GameObjectInterface* HostWorld::_PlacedObject(int id) const {
    for (const auto& [cell, objects] : m_cells)
        for (GameObjectInterface* object : objects)
            if (object && object->GetId() == id) return object;
    return nullptr;
}

double HostWorld::_TerrainHeight(double x, double y) const {
    return m_terrain ? m_terrain->terGetGroundHeight(x, y) : 0.0;
}

// The deck's height is relative to the object: an object at 4 with a deck 16 above it gives 20.
// When the answer is false, height is left unset and must not be read.
bool HostWorld::_DeckHeight(GameObjectInterface* object, double x, double y, double* height) const {
    auto* deck = ObjectInterfaceOf<FlightDeckInterface>(object, OBJIF_FLIGHT_DECK);
    auto* motion = ObjectInterfaceOf<ObjectMotionInterface>(object, OBJIF_MOTION);
    if (!deck || !motion || !deck->IsOnDeck(x, y)) return false;
    double position[3];
    motion->GetPosition(position);
    *height = position[2] + deck->GetDeckHeight(x, y);
    return true;
}

// Takes the highest of the terrain and all decks at this point. The caller's own height is not
// known here, so a point below a deck also gets the deck's height.
double HostWorld::wldGetSurfaceHeight(double x, double y) {
    double height = _TerrainHeight(x, y);
    for (GameObjectInterface* object : m_surfaceObjects) {
        double deck;
        if (_DeckHeight(object, x, y, &deck) && deck > height) height = deck;
    }
    return height;
}

void HostWorld::wldGetSurfaceNormal(double x, double y, float out[3]) {
    if (!out) return;
    // Straight up is the answer without terrain. Decks are not considered, so over a deck this is
    // still the normal of the ground beneath it.
    out[0] = out[1] = 0.0f;
    out[2] = 1.0f;
    if (m_terrain) m_terrain->terGetGroundNormal(x, y, out);
}

// An object is listed once however often it is added. The list holds plain pointers, so an object
// must be removed before it is destroyed, or the next height query would call into it.
void HostWorld::wldAddSurfaceObject(GameObjectInterface* object) {
    if (object && std::find(m_surfaceObjects.begin(), m_surfaceObjects.end(), object) == m_surfaceObjects.end())
        m_surfaceObjects.push_back(object);
}

void HostWorld::wldRemoveSurfaceObject(GameObjectInterface* object) {
    m_surfaceObjects.erase(std::remove(m_surfaceObjects.begin(), m_surfaceObjects.end(), object), m_surfaceObjects.end());
    // Forgets the last answer too, so wldGetSurfaceObject cannot hand out a removed object.
    if (m_foundSurfaceObject == object) m_foundSurfaceObject = nullptr;
}

// Remembers the object it finds for wldGetSurfaceObject, which must be called before the next
// query replaces it. Where decks overlap, the one added first is found; a miss leaves null.
int HostWorld::wldIsOverSurfaceObject(double x, double y) {
    m_foundSurfaceObject = nullptr;
    for (GameObjectInterface* object : m_surfaceObjects) {
        auto* deck = ObjectInterfaceOf<FlightDeckInterface>(object, OBJIF_FLIGHT_DECK);
        if (deck && deck->IsOnDeck(x, y)) {
            m_foundSurfaceObject = object;
            return 1;
        }
    }
    return 0;
}

void HostWorld::wldGetSurfaceObject(GameObjectInterface** out) {
    if (out) *out = m_foundSurfaceObject;
}
