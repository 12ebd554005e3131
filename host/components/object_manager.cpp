#include "host/components/object_manager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "core/ini_file.h"
#include "host/components/component_helpers.h"
#include "host/components/module_loader.h"
#include "host/objects/aircraft_formation.h"
#include "host/objects/debris_object.h"
#include "host/objects/ground_formation.h"
#include "host/objects/wreck_object.h"
#include "interfaces/ctl.h"
#include "interfaces/env.h"
#include "interfaces/gfx.h"
#include "interfaces/msn.h"
#include "interfaces/object_type.h"
#include "interfaces/opt.h"
#include "interfaces/pts.h"
#include "interfaces/registry.h"
#include "interfaces/snd.h"
#include "interfaces/wld.h"

namespace {

std::string _Upper(const char* name) {
    std::string upper = name ? name : "";
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

struct NamedId {
    const char* name;
    int id;
};

// Fixed ids of the names the system uses; every process agrees on them.
const NamedId FLAG_BITS[] = {
    {"AIR", 0x1},           {"GROUND", 0x2},         {"MISSILE", 0x4},        {"DETECTED", 0x8},
    {"IDENTIFIED", 0x10},   {"AWAKE", 0x20},         {"ASLEEP", 0x40},        {"LEAD", 0x80},
    {"FORMATION", 0x100},   {"NETOBJECT", 0x200},    {"REMOTEOBJECT", 0x400}, {"TARGETABLE", 0x800},
    {"PLAYERLAUNCHED", 0x1000}, {"PLAYERTARGET", 0x2000}, {"PLAYEROBJECT", 0x4000}, {"NOT_RENDERED", 0x8000},
    {"FRIENDLY", 0x10000},  {"ENEMY", 0x20000},      {"NEUTRAL", 0x40000},
};
const NamedId GROUP_IDS[] = {
    {"AIRCRAFTGROUP", 1},  {"LANDFIXGROUP", 2},          {"MISSILEGROUP", 3},         {"SHELLGROUP", 4},
    {"DEBRISGROUP", 5},    {"BULLETGROUP", 6},           {"COUNTERMEASUREGROUP", 7},  {"AIRCRAFTFORMATIONGROUP", 8},
    {"GROUNDFORMATIONGROUP", 9}, {"WRECKGROUP", 10},     {"SEAHULLGROUP", 11},        {"LANDMOVERGROUP", 12},
};
const NamedId LIBRARY_CLASS_IDS[] = {
    {"WINGFRAME", 16}, {"LANDFIX", 17}, {"SEAHULL", 18}, {"LANDMOVER", 19}, {"DARTBODY", 20},
};
constexpr int AIRCRAFT_FORMATION_CLASS = 1, GROUND_FORMATION_CLASS = 2, BULLET_CLASS_ID = 3, SHELL_CLASS_ID = 4,
              DEBRIS_CLASS_ID = 5, COUNTERMEASURE_CLASS_ID = 6, WRECK_CLASS_ID = 7;

int _Fixed(const NamedId* table, size_t count, const std::string& upper) {
    for (size_t i = 0; i < count; ++i)
        if (upper == table[i].name) return table[i].id;
    return 0;
}

int _HashedId(const std::string& upper) {
    unsigned int hash = 2166136261u;
    for (unsigned char c : upper) {
        hash ^= c;
        hash *= 16777619u;
    }
    return 1000 + static_cast<int>(hash % 1000000u);
}

}  // namespace

HostObjectManager::HostObjectManager(ComponentRegistryInterface* registry, HostModuleLoader* modules)
    : m_registry(registry), m_modules(modules) {
    m_classes[AIRCRAFT_FORMATION_CLASS] = {"AircraftFormation", FORMATION_CLASS, nullptr, ""};
    m_classes[GROUND_FORMATION_CLASS] = {"GroundFormation", FORMATION_CLASS, nullptr, ""};
    m_classes[BULLET_CLASS_ID] = {"BulletObject", BULLET_CLASS, nullptr, ""};
    m_classes[SHELL_CLASS_ID] = {"ShellObject", SHELL_CLASS, nullptr, ""};
    m_classes[DEBRIS_CLASS_ID] = {"DebrisObject", DEBRIS_CLASS, nullptr, ""};
    m_classes[COUNTERMEASURE_CLASS_ID] = {"CounterMeasureObject", COUNTERMEASURE_CLASS, nullptr, ""};
    m_classes[WRECK_CLASS_ID] = {"WreckObject", WRECK_CLASS, nullptr, ""};
    for (const NamedId& group : GROUP_IDS) m_groupIds[group.name] = group.id;
}

HostObjectManager::~HostObjectManager() { UnloadObjectLibraries(); }

void HostObjectManager::_Acquire(const char* code, void** variable) {
    *variable = nullptr;
    if (m_registry) m_registry->AcquireComponent(code, variable);
}

void HostObjectManager::_Release(const char* code, void** variable) {
    if (*variable && m_registry) m_registry->ReleaseComponent(code, variable);
    *variable = nullptr;
}

int HostObjectManager::_ClassIdOf(const char* name, bool create) {
    if (!name || !*name) return -1;
    std::string upper = _Upper(name);
    for (const auto& [id, objectClass] : m_classes)
        if (_Upper(objectClass.name.c_str()) == upper) return id;
    if (!create) return -1;
    int id = _Fixed(LIBRARY_CLASS_IDS, std::size(LIBRARY_CLASS_IDS), upper);
    if (!id) {
        id = _HashedId(upper);
        while (m_classes.count(id)) ++id;
    }
    return id;
}

int HostObjectManager::LoadObjectLibrary(const char* name, const char* className) {
    if (!m_modules || !name || !*name) return -1;
    std::string module = HostModuleLoader::ModuleName(name);
    if (module.empty()) return -1;
    std::string served = className && *className ? std::string(className) : module;
    int existing = _ClassIdOf(served.c_str(), false);
    if (existing != -1) return m_classes[existing].kind == LIBRARY_CLASS ? existing : -1;
    for (const auto& [id, objectClass] : m_classes) {
        if (objectClass.kind != LIBRARY_CLASS || _Upper(objectClass.module.c_str()) != _Upper(module.c_str())) continue;
        // One module, one factory: the further class shares it and begins no mission of its own.
        int alias = _ClassIdOf(served.c_str(), true);
        m_classes[alias] = {served, LIBRARY_CLASS, objectClass.factory, objectClass.module};
        return alias;
    }
    void* factory = m_modules->LoadObjectModule(module.c_str());
    if (!factory) return -1;
    int id = _ClassIdOf(served.c_str(), true);
    m_classes[id] = {served, LIBRARY_CLASS, static_cast<ObjectFactoryInterface*>(factory), module};
    m_libraryOrder.push_back(id);
    // A library loaded into a running flight joins it at once.
    if (m_running) m_classes[id].factory->BeginMission();
    return id;
}

void HostObjectManager::UnloadObjectLibraries() {
    if (m_running) objExitObjectSystem();
    for (auto it = m_libraryOrder.rbegin(); it != m_libraryOrder.rend(); ++it) {
        ObjectClass& objectClass = m_classes[*it];
        if (m_modules) m_modules->UnloadObjectModule(objectClass.module.c_str());
    }
    for (auto it = m_classes.begin(); it != m_classes.end();) {
        if (it->second.kind == LIBRARY_CLASS) it = m_classes.erase(it);
        else ++it;
    }
    m_libraryOrder.clear();
}

int HostObjectManager::GroupOf(int id) const {
    auto found = m_objects.find(id);
    return found == m_objects.end() ? -1 : found->second.groupId;
}

int HostObjectManager::ClassOf(int id) const {
    auto found = m_objects.find(id);
    return found == m_objects.end() ? -1 : found->second.classId;
}

void HostObjectManager::objInitObjectSystem() {
    if (m_running) objExitObjectSystem();
    m_madeByClass.clear();
    // Every flight numbers its objects from the first id, as the first flight of a run does: the
    // last flight's objects are all gone, and a flight flown later in the same run (a campaign's
    // next turn) must meet its objects under the ids it would have had in a run of its own.
    if (m_objects.empty()) m_nextId = 1;
    _Acquire("GFX", reinterpret_cast<void**>(&m_gfx));
    _Acquire("PTS", reinterpret_cast<void**>(&m_pts));
    _Acquire("SND", reinterpret_cast<void**>(&m_snd));
    _Acquire("WLD", reinterpret_cast<void**>(&m_wld));
    _Acquire("ENV", reinterpret_cast<void**>(&m_env));
    _Acquire("CTL", reinterpret_cast<void**>(&m_ctl));
    _Acquire("MSN", reinterpret_cast<void**>(&m_msn));
    m_pilotFliesPlayer = _OptionForceAIPilot();
    m_bulletTypes.Read(m_roundFile.c_str());
    m_bulletTypes.ResolveIds(BULLET_CLASS_ID, objGetGroupId("BulletGroup"), m_pts, m_snd);
    m_tracers.Start(m_gfx, m_roundFile.c_str());
    m_rounds.clear();
    m_playerObject = -1;
    m_running = true;
    m_frameOpen = false;
    m_soundsDue = false;
    for (int id : m_libraryOrder) m_classes[id].factory->BeginMission();
}

bool HostObjectManager::_OptionForceAIPilot() {
    OptionsInterface* opt = nullptr;
    _Acquire("OPT", reinterpret_cast<void**>(&opt));
    if (!opt) return false;
    IniFileClass* options = nullptr;
    opt->optLendOptions(&options);
    bool force = options && options->GetBool("MiscOptions", "ForceAIPilot", 0) != 0;
    opt->optReturnOptions(&options);
    _Release("OPT", reinterpret_cast<void**>(&opt));
    return force;
}

void HostObjectManager::objExitObjectSystem() {
    if (!m_running) return;
    while (!m_objects.empty()) _DestroyEntry(m_objects.begin()->first);
    for (auto it = m_libraryOrder.rbegin(); it != m_libraryOrder.rend(); ++it) m_classes[*it].factory->EndMission();
    m_running = false;
    m_frameOpen = false;
    m_soundsDue = false;
    m_controlsDelivered = false;
    m_eventControls.clear();
    m_inputOnSinceDelivery = false;
    m_playerObject = -1;
    m_tracers.Stop();
    _Release("MSN", reinterpret_cast<void**>(&m_msn));
    _Release("CTL", reinterpret_cast<void**>(&m_ctl));
    _Release("ENV", reinterpret_cast<void**>(&m_env));
    _Release("WLD", reinterpret_cast<void**>(&m_wld));
    _Release("SND", reinterpret_cast<void**>(&m_snd));
    _Release("PTS", reinterpret_cast<void**>(&m_pts));
    _Release("GFX", reinterpret_cast<void**>(&m_gfx));
}

int HostObjectManager::objGetGroupId(const char* groupName) {
    if (!groupName || !*groupName) return -1;
    std::string upper = _Upper(groupName);
    auto found = m_groupIds.find(upper);
    if (found != m_groupIds.end()) return found->second;
    int id = _HashedId(upper);
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (const auto& [name, existing] : m_groupIds)
            if (existing == id) taken = true;
        if (!taken) break;
    }
    m_groupIds[upper] = id;
    return id;
}

int HostObjectManager::objGetClassId(const char* className) { return _ClassIdOf(className, false); }

void HostObjectManager::objGetObjectTypeList(int classId, ObjectTypeListInterface** out) {
    if (!out) return;
    *out = nullptr;
    auto found = m_classes.find(classId);
    if (found == m_classes.end()) return;
    if (found->second.kind == BULLET_CLASS) {
        *out = reinterpret_cast<ObjectTypeListInterface*>(static_cast<BulletTypeListInterface*>(&m_bulletTypes));
    } else if (found->second.factory) {
        found->second.factory->GetTypeList(out);
    }
}

int HostObjectManager::objGetObjectFlag(const char* flagName) {
    return _Fixed(FLAG_BITS, std::size(FLAG_BITS), _Upper(flagName));
}

int HostObjectManager::objCreateObject(int classId, int groupId, void* createData) {
    auto found = m_classes.find(classId);
    if (found == m_classes.end() || !m_running) return -1;
    GameObjectInterface* object = nullptr;
    FormationObject* formation = nullptr;
    switch (found->second.kind) {
    case LIBRARY_CLASS:
        object = found->second.factory->CreateObject(static_cast<ObjectCreateRecord*>(createData));
        break;
    case DEBRIS_CLASS:
        if (createData) {
            DebrisObject* debris = new DebrisObject(*static_cast<const DebrisCreateRecord*>(createData), m_gfx, m_wld, _Gravity());
            debris->SetSurroundings(this, m_pts, m_snd);
            object = debris;
        }
        break;
    case FORMATION_CLASS:
        if (!createData) return -1;
        if (classId == AIRCRAFT_FORMATION_CLASS)
            formation = new AircraftFormation(static_cast<AircraftMission*>(createData), this, m_msn, m_pilotFliesPlayer);
        else
            formation = new GroundFormation(static_cast<GroundMission*>(createData), this, m_msn);
        object = formation;
        break;
    case BULLET_CLASS:
        if (createData) {
            const BulletCreateRecord& round = *static_cast<const BulletCreateRecord*>(createData);
            m_rounds.push_back(round);
            void* entry = nullptr;
            object = new BulletObject(round, m_bulletTypes.GetBulletType(round.bulletType, &entry), this, _Gravity());
        }
        break;
    case SHELL_CLASS:
        if (createData) object = new ShellObject(*static_cast<const ShellCreateRecord*>(createData), m_wld, _Gravity());
        break;
    case COUNTERMEASURE_CLASS:
        if (createData) object = new CounterMeasureObject(*static_cast<const CounterMeasureCreateRecord*>(createData));
        break;
    case WRECK_CLASS:
        if (createData) object = new WreckObject(*static_cast<const WreckCreateRecord*>(createData), m_gfx);
        break;
    default: return -1;
    }
    if (!object) return -1;
    int id = m_nextId++;
    object->SetId(id);
    ObjectEntry& entry = m_objects[id] = {object, classId, groupId, false};
    m_entryById.Set(id, &entry);
    m_groupMembers[groupId].push_back(id);
    _File(id, entry);
    ++m_madeByClass[classId];
    // Members are made once the formation has its id: they keep their leader by id.
    if (formation) formation->CreateMembers();
    return id;
}

int HostObjectManager::objAuxOperation(int, int) { return 0; }

std::map<std::string, int> HostObjectManager::ObjectsMadeByClass() const {
    std::map<std::string, int> made;
    for (const auto& [classId, count] : m_madeByClass) {
        auto found = m_classes.find(classId);
        made[found == m_classes.end() ? "class " + std::to_string(classId) : found->second.name] += count;
    }
    return made;
}

std::vector<int> HostObjectManager::LiveObjectsOfClass(std::string_view className) const {
    std::vector<int> live;
    LiveObjectsOfClass(className, live);
    return live;
}

void HostObjectManager::LiveObjectsOfClass(std::string_view className, std::vector<int>& live) const {
    live.clear();
    // Objects of one class mostly follow each other: the class last looked up is asked again.
    int lastClass = 0;
    bool lastMatches = false, looked = false;
    for (const auto& [id, entry] : m_objects) {
        if (entry.deleted || !entry.object) continue;
        if (!looked || entry.classId != lastClass) {
            auto found = m_classes.find(entry.classId);
            lastClass = entry.classId;
            lastMatches = found != m_classes.end() && found->second.name == className;
            looked = true;
        }
        if (lastMatches) live.push_back(id);
    }
}

float HostObjectManager::_Gravity() { return m_env ? m_env->envGetGravity() : 9.81f; }

GameObjectInterface* HostObjectManager::FirstObjectOnSegment(const double from[3], const double to[3], int shooterId,
                                                             double hit[3]) {
    GameObjectInterface* nearest = nullptr;
    double nearestSquared = 0.0;
    for (const auto& [id, entry] : m_objects) {
        if (entry.deleted || id == shooterId || !entry.object->IsActive()) continue;
        auto objectClass = m_classes.find(entry.classId);
        if (objectClass == m_classes.end() || objectClass->second.kind != LIBRARY_CLASS) continue;
        auto* collision = ObjectInterfaceOf<ObjectCollisionInterface>(entry.object, OBJIF_COLLISION);
        double point[3] = {to[0], to[1], to[2]};
        if (!collision || !collision->IntersectSegment(from, to, point)) continue;
        double d[3] = {point[0] - from[0], point[1] - from[1], point[2] - from[2]};
        double squared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (nearest && squared >= nearestSquared) continue;
        nearest = entry.object;
        nearestSquared = squared;
        std::memcpy(hit, point, 3 * sizeof(double));
    }
    return nearest;
}

TargetID HostObjectManager::PlacedTargetOnSegment(const double from[3], const double to[3], double hit[3]) {
    if (!m_msn) return NO_TARGET;
    std::memcpy(hit, to, 3 * sizeof(double));
    return m_msn->msnIntersectTargets(from, to, hit);
}

void HostObjectManager::HitPlacedTarget(TargetID target, float energy, int shooterId, int weapon) {
    if (m_msn) m_msn->msnDamageTarget(target, energy, shooterId, weapon);
}

void HostObjectManager::LogGunHit(uint32_t type, int shooterId, int32_t struck, int weapon, const double at[3]) {
    if (!m_msn) return;
    auto shooter = m_objects.find(shooterId);
    if (shooter != m_objects.end() && (shooter->second.object->GetFlags() & objGetObjectFlag("REMOTEOBJECT"))) return;
    MissionEvent event{};
    event.type = type;
    event.count = 1;
    event.actor = shooterId;
    event.second = struck;
    event.weapon = weapon;
    event.position[0] = at[0];
    event.position[1] = at[1];
    m_msn->msnAddEvent(&event);
}

double HostObjectManager::SurfaceHeight(double x, double y) { return m_wld ? m_wld->wldGetSurfaceHeight(x, y) : 0.0; }

void HostObjectManager::objDeleteObject(int id) {
    ObjectEntry* entry = _Entry(id);
    if (!entry) return;
    entry->object->SetActive(0);
    entry->deleted = true;
}

GameObjectInterface* HostObjectManager::objGetObject(int id) {
    ObjectEntry* entry = _Entry(id);
    return entry ? entry->object : nullptr;
}

void HostObjectManager::objSetPlayerObject(int id) {
    if (id == m_playerObject) return;
    int previous = m_playerObject;
    m_playerObject = id;
    // The flight only names its player's object; the unit itself must learn that the person now
    // holds its controls (and the one left behind that its own pilot flies it again).
    PlayerControlInterface* control = nullptr;
    objQueryObjectInterface(previous, OBJIF_PLAYER_CONTROL, reinterpret_cast<void**>(&control));
    if (control) control->SetPlayerControl(0);
    control = nullptr;
    objQueryObjectInterface(id, OBJIF_PLAYER_CONTROL, reinterpret_cast<void**>(&control));
    if (control) control->SetPlayerControl(1);
    if (control && onPlayerTakenOver) onPlayerTakenOver(id);
}

void HostObjectManager::objQueryObjectInterface(int id, ObjectInterfaceId iid, void** out) {
    if (!out) return;
    *out = nullptr;
    GameObjectInterface* object = objGetObject(id);
    if (object) object->QueryObjectInterface(iid, out);
}

bool HostObjectManager::_Passes(GameObjectInterface* object, int groupId, const ObjectSearchFilter* filter) {
    if (!object->IsActive()) return false;
    if (!filter) return true;
    if (filter->groupId && filter->groupId != groupId) return false;
    if (filter->flagMask && !(object->GetFlags() & filter->flagMask)) return false;
    if (filter->shape == 1 || filter->shape == 2) {
        auto* motion = ObjectInterfaceOf<ObjectMotionInterface>(object, OBJIF_MOTION);
        if (!motion) return false;
        double position[3];
        motion->GetPosition(position);
        double d[3] = {position[0] - filter->position[0], position[1] - filter->position[1], position[2] - filter->position[2]};
        double distanceSquared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        // A shape of no range has no bound: a sphere then walks nearest first, a cone reaches as far
        // as the world goes (the target-in-view pick names only its angle).
        if (filter->range > 0.0 && distanceSquared > filter->range * filter->range) return false;
        if (filter->shape == 2) {
            double distance = std::sqrt(distanceSquared);
            // The cone's apex itself counts as inside.
            if (distance > 0.0) {
                double along = (d[0] * filter->direction[0] + d[1] * filter->direction[1] + d[2] * filter->direction[2]) / distance;
                if (along < filter->cosineHalfAngle) return false;
            }
        }
    }
    return true;
}

// A sphere of no range asks for the objects nearest its centre first (a "nearest target" command).
bool HostObjectManager::_IsNearestFirst(const ObjectSearchFilter* filter) {
    return filter && filter->shape == 1 && !(filter->range > 0.0);
}

int HostObjectManager::objFindObject(int startId, int direction, ObjectSearchFilter* filter) {
    ObjectSearchFilter unbounded;
    if (m_callbackSpheresIgnored && filter && filter->callback && filter->shape == 1 && filter->range > 0.0) {
        unbounded = *filter;
        unbounded.shape = 0;
        filter = &unbounded;
    }
    // Ids taken before the walk: a callback may create or delete objects.
    LentIds lent(*this);
    std::vector<int>& ids = lent.ids;
    if (_IsNearestFirst(filter) || !_Candidates(filter, ids)) _Ids(false, ids);
    if (_IsNearestFirst(filter)) return _FindNearestFirst(ids, startId, direction, filter);
    if (direction < 0) std::reverse(ids.begin(), ids.end());
    bool fromFirst = startId == -1 || startId == 0;
    for (int id : ids) {
        if (!fromFirst && (direction < 0 ? id >= startId : id <= startId)) continue;
        ObjectEntry* entry = _Entry(id);
        if (!entry || entry->deleted) continue;
        GameObjectInterface* object = entry->object;
        if (!_Passes(object, entry->groupId, filter)) continue;
        if (filter && filter->callback && !filter->callback(object, id)) continue;
        return id;
    }
    return -1;
}

// Searches by place go through cells of the ground plane instead of every object. An object is
// filed by its position when it is made, at the start of every update walk, after its own update
// and after the update during which it was made (a launcher places its new missile then). Within
// the walk an object can otherwise only have been moved by another's update (a store carried on
// its pylon), by no more than kMovedByOthers, so the search's square is widened by that much.
// Outside the walk (the mission, the network, the views, a time skip) any object may have been
// put anywhere since it was filed, so those searches walk every object as before.
namespace {
constexpr double kMovedByOthers = 2000.0;
// Beyond this many cells a search walks its group or every object instead.
constexpr int64_t kMostCells = 64;
}  // namespace

void HostObjectManager::_File(int id, ObjectEntry& entry) {
    int64_t cell = kNotFiled;
    if (auto* motion = ObjectInterfaceOf<ObjectMotionInterface>(entry.object, OBJIF_MOTION)) {
        double position[3];
        motion->GetPosition(position);
        double column = std::floor(position[0] / kCellSide), row = std::floor(position[1] / kCellSide);
        // A position that is not a number passes every sphere's test, so it is looked at by every
        // search; so is one too far out to have a cell.
        if (std::fabs(column) < 1e9 && std::fabs(row) < 1e9)
            cell = static_cast<int64_t>(column) * 2000000000LL + static_cast<int64_t>(row);
        else
            cell = kEverywhere;
    }
    if (cell == entry.cell) return;
    _Unfile(id, entry);
    entry.cell = cell;
    if (cell != kNotFiled) m_cells[cell].push_back(id);
}

void HostObjectManager::_Unfile(int id, ObjectEntry& entry) {
    if (entry.cell == kNotFiled) return;
    auto cell = m_cells.find(entry.cell);
    if (cell != m_cells.end()) {
        std::vector<int>& ids = cell->second;
        auto at = std::find(ids.begin(), ids.end(), id);
        if (at != ids.end()) {
            *at = ids.back();
            ids.pop_back();
        }
        if (ids.empty()) m_cells.erase(cell);
    }
    entry.cell = kNotFiled;
}

void HostObjectManager::_FileAll() {
    m_entryById.ForEach([this](int id, ObjectEntry* entry) {
        if (!entry->deleted) _File(id, *entry);
    });
}

void HostObjectManager::_Ids(bool skipDeleted, std::vector<int>& ids) const {
    ids.clear();
    ids.reserve(m_objects.size());
    m_entryById.ForEach([&](int id, ObjectEntry* entry) {
        if (!skipDeleted || !entry->deleted) ids.push_back(id);
    });
}

HostObjectManager::LentIds::LentIds(HostObjectManager& owner)
    : ids(owner.m_idListsLent < owner.m_idLists.size()
              ? *owner.m_idLists[owner.m_idListsLent]
              : *owner.m_idLists.emplace_back(std::make_unique<std::vector<int>>())),
      m_owner(owner) {
    ++m_owner.m_idListsLent;
    ids.clear();
}

bool HostObjectManager::_Candidates(const ObjectSearchFilter* filter, std::vector<int>& ids) {
    if (!filter) return false;
    const std::vector<int>* group = nullptr;
    if (filter->groupId) {
        auto members = m_groupMembers.find(filter->groupId);
        if (members == m_groupMembers.end()) return true;  // no object of the group: nothing to look at
        group = &members->second;
    }
    bool byPlace = m_walking && (filter->shape == 1 || filter->shape == 2) && filter->range > 0.0 &&
                   std::isfinite(filter->range) && std::isfinite(filter->position[0]) && std::isfinite(filter->position[1]);
    int64_t first[2] = {0, 0}, last[2] = {0, 0};
    if (byPlace) {
        double reach = filter->range + kMovedByOthers;
        for (int axis = 0; axis < 2; ++axis) {
            double low = std::floor((filter->position[axis] - reach) / kCellSide);
            double high = std::floor((filter->position[axis] + reach) / kCellSide);
            if (!(std::fabs(low) < 1e9 && std::fabs(high) < 1e9)) byPlace = false;
            first[axis] = static_cast<int64_t>(low);
            last[axis] = static_cast<int64_t>(high);
        }
        if (byPlace && (last[0] - first[0] + 1) * (last[1] - first[1] + 1) > kMostCells) byPlace = false;
    }
    if (!byPlace) {
        if (!group) return false;
        ids = *group;
        return true;
    }
    auto take = [&](int64_t key) {
        auto cell = m_cells.find(key);
        if (cell == m_cells.end()) return;
        for (int id : cell->second) {
            if (!group) {
                ids.push_back(id);
                continue;
            }
            ObjectEntry* entry = _Entry(id);
            if (entry && entry->groupId == filter->groupId) ids.push_back(id);
        }
    };
    for (int64_t column = first[0]; column <= last[0]; ++column)
        for (int64_t row = first[1]; row <= last[1]; ++row) take(column * 2000000000LL + row);
    take(kEverywhere);
    std::sort(ids.begin(), ids.end());
    return true;
}

// The walk in order of distance from the sphere's centre (ties by id): direction 0 from the nearest
// whatever the start, 1 outward and -1 inward from the start object.
int HostObjectManager::_FindNearestFirst(const std::vector<int>& ids, int startId, int direction, ObjectSearchFilter* filter) {
    std::vector<std::pair<double, int>> byDistance;
    for (int id : ids) {
        ObjectEntry* entry = _Entry(id);
        if (!entry || entry->deleted) continue;
        auto* motion = ObjectInterfaceOf<ObjectMotionInterface>(entry->object, OBJIF_MOTION);
        if (!motion) continue;
        double position[3];
        motion->GetPosition(position);
        double d[3] = {position[0] - filter->position[0], position[1] - filter->position[1], position[2] - filter->position[2]};
        byDistance.push_back({d[0] * d[0] + d[1] * d[1] + d[2] * d[2], id});
    }
    std::sort(byDistance.begin(), byDistance.end());
    if (direction < 0) std::reverse(byDistance.begin(), byDistance.end());
    size_t first = 0;
    if (direction != 0 && startId != -1 && startId != 0)
        for (size_t i = 0; i < byDistance.size(); ++i)
            if (byDistance[i].second == startId) first = i + 1;
    for (size_t i = first; i < byDistance.size(); ++i) {
        int id = byDistance[i].second;
        ObjectEntry* entry = _Entry(id);
        if (!entry || entry->deleted) continue;
        GameObjectInterface* object = entry->object;
        if (!_Passes(object, entry->groupId, filter)) continue;
        if (filter->callback && !filter->callback(object, id)) continue;
        return id;
    }
    return -1;
}

int HostObjectManager::objGetInputEventId(const char* controlName) {
    int id = m_ctl && controlName ? m_ctl->ctlGetControlId(controlName) : -1;
    if (id >= 0) m_eventControls[id].name = controlName;
    return id;
}

int HostObjectManager::objGetInputStateId(const char* controlName) {
    return m_ctl && controlName ? m_ctl->ctlGetControlId(controlName) : -1;
}

void HostObjectManager::_BeginFrame() {
    if (m_frameOpen) return;
    m_frameOpen = true;
    for (int id : m_libraryOrder) m_classes[id].factory->BeginFrame();
}

void HostObjectManager::objUpdateObjects(float dt) {
    if (!m_running) return;
    _BeginFrame();
    // Commands wait while the flight is paused; a frame of several steps takes them once.
    if (dt > 0.0f && !m_controlsDelivered) {
        m_controlsDelivered = true;
        _DeliverControlEvents();
    }
    LentIds lent(*this);
    const std::vector<int>& ids = lent.ids;
    _Ids(false, lent.ids);
    _FileAll();
    m_walking = true;
    for (int id : ids) {
        ObjectEntry* entry = _Entry(id);
        if (!entry) continue;
        GameObjectInterface* object = entry->object;
        int madeBefore = m_nextId;
        if (!entry->deleted) object->Update(dt);
        if (m_nextId != madeBefore)
            m_entryById.ForEachFrom(madeBefore, [this](int made, ObjectEntry* entry) {
                if (!entry->deleted) _File(made, *entry);
            });
        entry = _Entry(id);
        if (!entry) continue;
        if (entry->deleted || object->IsInactive()) _DestroyEntry(id);
        else _File(id, *entry);
        if (m_updateObserver) m_updateObserver(id);
    }
    m_walking = false;
}

void HostObjectManager::objRenderObjects(float seconds) {
    if (!m_running) return;
    _BeginFrame();
    // Models are placed in every pass, after the views have moved the camera and with the camera's
    // whole depth range: tested against the clip of the frame before (the cockpit's last pass is
    // ten metres deep), everything farther would be culled unseen. A mirror pass places them for
    // the mirror's camera, so its picture needs its own placement.
    LentIds lent(*this);
    _Ids(true, lent.ids);
    m_tracers.BeginPass(m_gfx ? m_gfx->gfxGetCamera() : nullptr);
    for (int id : lent.ids) {
        ObjectEntry* entry = _Entry(id);
        if (!entry || entry->deleted) continue;
        entry->object->UpdateVisuals(seconds);
        // The host's rounds have no model: a tracer is drawn as its streak.
        if (entry->classId == BULLET_CLASS_ID && entry->object->IsActive()) {
            auto* round = static_cast<BulletObject*>(entry->object);
            if (round->Record().tracer) {
                double position[3];
                float velocity[3];
                round->GetPosition(position);
                round->GetVelocity(velocity);
                m_tracers.Add(position, velocity, round->Age());
            }
        }
    }
    m_tracers.Draw();
    m_soundsDue = true;
}

void HostObjectManager::objFinishRender() {
    if (!m_running) return;
    _KeepSounds();
}

// Sounds are kept once a frame, whatever the number of passes: a sound loop's request is spent by
// the first keeping, so a second one in the same frame would stop every loop a first one (a
// mirror pass) had just started. They follow the main pass, as the loops are kept within hearing
// of the camera distance it measured.
void HostObjectManager::_KeepSounds() {
    if (!m_soundsDue) return;
    m_soundsDue = false;
    LentIds lent(*this);
    _Ids(true, lent.ids);
    for (int id : lent.ids) {
        ObjectEntry* entry = _Entry(id);
        if (entry && !entry->deleted) entry->object->UpdateSounds();
    }
}

void HostObjectManager::objEndFrame() {
    if (!m_running) return;
    _BeginFrame();
    _KeepSounds();
    for (int id : m_libraryOrder) m_classes[id].factory->EndFrame();
    m_frameOpen = false;
    m_controlsDelivered = false;
    if (m_endFrameObserver) m_endFrameObserver();
}

void HostObjectManager::_DeliverControlEvents() {
    if (!m_ctl) return;
    // A held key keeps its control on: only the frame it comes on is a press.
    std::vector<std::string> pressed;
    for (auto& [id, control] : m_eventControls) {
        bool on = m_ctl->ctlGetControlState(id) != 0;
        if (on && !control.wasOn) pressed.push_back(control.name);
        control.wasOn = on;
    }
    // While input is off (a time skip, after ejecting) the person's commands do not reach the
    // aircraft. A command posted just before input went off still does: the time skip posts the
    // autopilot's command and then turns input off, and so hands the aircraft to its pilot.
    bool accepted = m_inputEnabled || m_inputOnSinceDelivery;
    m_inputOnSinceDelivery = false;
    if (!accepted || m_playerObject == -1) return;
    for (const std::string& name : pressed) {
        void* player = nullptr;
        objQueryObjectInterface(m_playerObject, OBJIF_PLAYER_CONTROL, &player);
        if (!player) return;
        static_cast<PlayerControlInterface*>(player)->TriggerControl(name.c_str());
    }
}

void HostObjectManager::_DestroyEntry(int id) {
    auto found = m_objects.find(id);
    if (found == m_objects.end()) return;
    ObjectEntry entry = found->second;
    _Unfile(id, found->second);
    m_entryById.Set(id, nullptr);
    auto members = m_groupMembers.find(entry.groupId);
    if (members != m_groupMembers.end()) {
        std::vector<int>& group = members->second;
        // Ids only grow, so a group's list stays in the order of its ids.
        auto at = std::lower_bound(group.begin(), group.end(), id);
        if (at != group.end() && *at == id) group.erase(at);
        if (group.empty()) m_groupMembers.erase(members);
    }
    m_objects.erase(found);
    if (m_playerObject == id) m_playerObject = -1;
    auto objectClass = m_classes.find(entry.classId);
    if (objectClass != m_classes.end() && objectClass->second.kind == LIBRARY_CLASS) {
        objectClass->second.factory->DestroyObject(&entry.object);
    } else if (entry.object) {
        entry.object->Destroy();
    }
}
