// OBJ: the object manager of a flight. It loads object-type libraries through DLL and drives their
// factories, serves the host's own classes, owns every object and names it by an id (from 1).
//
// Names of groups, classes and flags are matched ignoring case and give the same id for the same
// name in every process: the names the system uses have fixed ids (the flags fixed bits); any
// other group or class name gets 1000 + its FNV-1a hash (upper-cased) modulo 1000000, moved up
// past ids already taken in the rare case of a clash; an unknown flag name has no bit (0).
#pragma once
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/components/object_id_table.h"
#include "host/objects/bullet_types.h"
#include "host/objects/flying_objects.h"
#include "host/objects/tracer_streaks.h"
#include "interfaces/host_objects.h"
#include "interfaces/obj.h"

class ComponentRegistryInterface;
class HostModuleLoader;
class ObjectFactoryInterface;
class RenderSystemInterface;
class ParticleEngineInterface;
class SoundInterface;
class ControlMapInterface;
class WorldInterface;
class EnvironmentInterface;
class MissionControlInterface;

class HostObjectManager final : public ObjectManagerInterface, private RoundWorld {
public:
    // The round file of the "BulletObject" class, relative to the data root.
    static constexpr const char* DEFAULT_ROUND_FILE = "HostObjects\\Rounds.ini";

    HostObjectManager(ComponentRegistryInterface* registry, HostModuleLoader* modules);
    ~HostObjectManager();

    // Loads an object-type library by bare name and serves it under className (by default its
    // module name; a test library may stand in for a real class, "TestLandfix" as "Landfix"). A
    // module already loaded is served under the further class name too, sharing its factory.
    // The class id, -1 when it fails.
    int LoadObjectLibrary(const char* name, const char* className = nullptr);
    // Ends the object system when it runs and unloads every library, newest first.
    void UnloadObjectLibraries();
    void SetRoundFile(const std::string& file) { m_roundFile = file; }

    // Inspection for tests and the demo.
    int ObjectCount() const { return static_cast<int>(m_objects.size()); }
    bool IsSystemRunning() const { return m_running; }
    int GroupOf(int id) const;
    int ClassOf(int id) const;
    const std::vector<BulletCreateRecord>& RoundsCreated() const { return m_rounds; }
    // How many objects each class has made since the object system started, by class name.
    std::map<std::string, int> ObjectsMadeByClass() const;
    // The live objects of a class, in the order they were made (ids ascending).
    std::vector<int> LiveObjectsOfClass(std::string_view className) const;
    // The same into a list the caller keeps, for a caller that asks at every frame.
    void LiveObjectsOfClass(std::string_view className, std::vector<int>& live) const;
    HostBulletTypeList& BulletTypes() { return m_bulletTypes; }
    // Called when a person has taken over the player's object (after its SetPlayerControl(1)), so
    // the host's controls can start from where the object holds them.
    std::function<void(int id)> onPlayerTakenOver;
    // The tracer streaks the last pass drew.
    int TracersDrawn() const { return m_tracers.StreaksInPass(); }

    void objInitObjectSystem() override;
    void objExitObjectSystem() override;
    int objGetGroupId(const char* groupName) override;
    int objGetClassId(const char* className) override;
    void objGetObjectTypeList(int classId, ObjectTypeListInterface** out) override;
    int objGetObjectFlag(const char* flagName) override;
    int objCreateObject(int classId, int groupId, void* createData) override;
    int objAuxOperation(int a, int b) override;
    void objDeleteObject(int id) override;
    GameObjectInterface* objGetObject(int id) override;
    void objQueryObjectInterface(int id, ObjectInterfaceId iid, void** out) override;
    int objFindObject(int startId, int direction, ObjectSearchFilter* filter) override;
    int objGetPlayerObject() override { return m_playerObject; }
    // The object the person flies: it takes player control, and the one it replaces gives it back.
    void objSetPlayerObject(int id) override;
    int objGetInputEventId(const char* controlName) override;
    int objGetInputStateId(const char* controlName) override;
    void objSetInputEnabled(int enabled) override {
        if (m_inputEnabled) m_inputOnSinceDelivery = true;
        m_inputEnabled = enabled;
    }
    void objUpdateObjects(float dt) override;
    // Every object places its model for the pass's camera (UpdateVisuals with the frame's
    // seconds); a frame may have several passes (the rear-view mirrors draw before the main one).
    void objRenderObjects(float seconds) override;
    // Ends the main pass: every object keeps its sounds (UpdateSounds), once a frame, measured from
    // the main pass's camera.
    void objFinishRender() override;
    // Keeps the sounds of a frame whose passes ended without objFinishRender, then closes it.
    void objEndFrame() override;

    int InputEnabled() const { return m_inputEnabled; }
    // Called at the end of every frame the object system runs (after the factories' EndFrame), so
    // simhost can watch a flight it does not drive; empty for none.
    void SetEndFrameObserver(std::function<void()> observer) { m_endFrameObserver = std::move(observer); }
    // Called within objUpdateObjects after each object's update with its id, as an object's own
    // update would search (tests); empty for none.
    void SetUpdateObserver(std::function<void(int)> observer) { m_updateObserver = std::move(observer); }
    // Tests: a search with a callback ignores a sphere of some range and looks at every object, as
    // such searches did before they named the sphere their callback measures anyway; what a flight
    // does must not change.
    void SetCallbackSpheresIgnored(bool ignored) { m_callbackSpheresIgnored = ignored; }

    // The rounds' world: the objects (not the host's own) and, through MSN, the placed targets.
    GameObjectInterface* FirstObjectOnSegment(const double from[3], const double to[3], int shooterId, double hit[3]) override;
    TargetID PlacedTargetOnSegment(const double from[3], const double to[3], double hit[3]) override;
    void HitPlacedTarget(TargetID target, float energy, int shooterId, int weapon) override;
    // Only rounds of this machine's shooters are logged: a replica's rounds are logged (and told
    // to the peers) by the machine that owns it.
    void LogGunHit(uint32_t type, int shooterId, int32_t struck, int weapon, const double at[3]) override;
    double SurfaceHeight(double x, double y) override;

private:
    enum HostClassKind { LIBRARY_CLASS, FORMATION_CLASS, BULLET_CLASS, SHELL_CLASS, DEBRIS_CLASS, COUNTERMEASURE_CLASS, WRECK_CLASS, OTHER_HOST_CLASS };
    struct ObjectClass {
        std::string name;
        HostClassKind kind;
        ObjectFactoryInterface* factory;
        std::string module;  // library classes: the module serving the class
    };
    struct ObjectEntry {
        GameObjectInterface* object;
        int classId;
        int groupId;
        bool deleted;
        int64_t cell = kNotFiled;  // where the search index files the object (see _File)
    };
    // Cells of the search index: squares of the ground plane, keyed by column and row.
    static constexpr double kCellSide = 32000.0;
    static constexpr int64_t kNotFiled = INT64_MIN;     // no position: no search by place finds it
    static constexpr int64_t kEverywhere = INT64_MAX;   // a position off every cell (NaN, far away)
    void _File(int id, ObjectEntry& entry);
    void _Unfile(int id, ObjectEntry& entry);
    void _FileAll();
    // The ids a search must look at, ascending: a superset of those that pass the filter's group
    // and place; false when only the walk over every object will do.
    bool _Candidates(const ObjectSearchFilter* filter, std::vector<int>& ids);

    ComponentRegistryInterface* m_registry;
    bool m_pilotFliesPlayer = false;
    HostModuleLoader* m_modules;
    std::map<int, ObjectClass> m_classes;
    std::map<int, int> m_madeByClass;
    std::vector<int> m_libraryOrder;  // class ids of the loaded libraries, oldest first
    std::map<std::string, int> m_groupIds;
    std::map<int, ObjectEntry> m_objects;
    // The search index: the ids of each group, oldest first, and of each cell (and those filed
    // everywhere), in no order. See _File for when an object is filed.
    std::unordered_map<int, std::vector<int>> m_groupMembers;
    std::unordered_map<int64_t, std::vector<int>> m_cells;
    // Each entry of m_objects by id (the map's nodes stay where they are until erased): a lookup
    // by id costs the same however many objects there are, and the walks over every object go
    // through it in the map's order.
    ObjectIdTable<ObjectEntry> m_entryById;
    ObjectEntry* _Entry(int id) const { return m_entryById.Find(id); }
    // The ids of every entry, ascending; with skipDeleted, of those not deleted.
    void _Ids(bool skipDeleted, std::vector<int>& ids) const;
    // A list for the ids a walk takes before it starts, lent from lists kept for reuse rather than
    // made for every search of every frame. A walk may call back into code that walks again, so
    // each depth has a list of its own.
    class LentIds {
    public:
        explicit LentIds(HostObjectManager& owner);
        ~LentIds() { --m_owner.m_idListsLent; }
        LentIds(const LentIds&) = delete;
        LentIds& operator=(const LentIds&) = delete;
        std::vector<int>& ids;

    private:
        HostObjectManager& m_owner;
    };
    std::vector<std::unique_ptr<std::vector<int>>> m_idLists;
    size_t m_idListsLent = 0;
    std::function<void(int)> m_updateObserver;
    bool m_callbackSpheresIgnored = false;
    bool m_walking = false;  // objUpdateObjects is updating the objects one by one
    int m_nextId = 1;
    int m_playerObject = -1;
    int m_inputEnabled = 0;
    bool m_running = false;
    bool m_frameOpen = false;
    // The single-event controls handed out by objGetInputEventId, by CTL id: a press reaches the
    // player's object as TriggerControl(name), once per press.
    struct EventControl {
        std::string name;
        bool wasOn = false;
    };
    std::map<int, EventControl> m_eventControls;
    bool m_controlsDelivered = false;  // this frame's presses went to the player's object
    bool m_soundsDue = false;          // a pass placed the models and no one has kept the sounds since
    // Input was on at some moment since the presses last went to the player's object.
    bool m_inputOnSinceDelivery = false;
    std::string m_roundFile = DEFAULT_ROUND_FILE;
    HostBulletTypeList m_bulletTypes;
    std::vector<BulletCreateRecord> m_rounds;
    TracerStreaks m_tracers;
    std::function<void()> m_endFrameObserver;

    // Held while the object system runs.
    RenderSystemInterface* m_gfx = nullptr;
    ParticleEngineInterface* m_pts = nullptr;
    SoundInterface* m_snd = nullptr;
    WorldInterface* m_wld = nullptr;
    EnvironmentInterface* m_env = nullptr;
    ControlMapInterface* m_ctl = nullptr;
    MissionControlInterface* m_msn = nullptr;  // optional: waypoint events and hits on placed targets

    int _ClassIdOf(const char* name, bool create);
    void _DestroyEntry(int id);
    void _BeginFrame();
    void _KeepSounds();
    void _DeliverControlEvents();
    float _Gravity();
    bool _Passes(GameObjectInterface* object, int groupId, const ObjectSearchFilter* filter);
    static bool _IsNearestFirst(const ObjectSearchFilter* filter);
    int _FindNearestFirst(const std::vector<int>& ids, int startId, int direction, ObjectSearchFilter* filter);
    void _Acquire(const char* code, void** variable);
    // The ForceAIPilot option: the player's own pilot flies his aircraft for the whole flight.
    bool _OptionForceAIPilot();
    void _Release(const char* code, void** variable);
};
