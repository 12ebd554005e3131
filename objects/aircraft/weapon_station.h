// One hard point of the aircraft: it takes the store the mission's loadout put on its station
// index, creates the store objects (a store, the stores of a rack, the stores of an internal bay,
// a pod with its rockets) through the host's object service, hangs them on the airframe, and for
// pods and drop tanks makes the system the store carries (a gun, a jammer, a dispenser, a tank).
// Carried stores add mass and drag; the selected station opens its doors, releases its top store
// with the airframe's position, velocity and orientation and hands the selection on; it also
// jettisons and drops everything when disabled.
#pragma once
#include <cstdint>

#include "interfaces/aircraft_types.h"
#include "interfaces/pts.h"
#include "objects/framework/object_system.h"

struct Loadout;
struct WeaponRecord;
struct FixedGunData;
class GameObjectInterface;
class AircraftClass;

constexpr int MAXIMUM_STATION_STORES = 32;

// A moving or rotating pylon carries its stores and carrier along: where each sits in the frame
// of the pylon's node, taken while the pylon is at rest. Slot MAXIMUM_STATION_STORES is the
// carrier's.
struct PylonAnimator {
    int node;
    int rotating;
    int recorded;
    float offsets[MAXIMUM_STATION_STORES + 1][3];
    float orientations[MAXIMUM_STATION_STORES + 1][9];
};

class WeaponStationClass : public ObjectSystemClass {
public:
    WeaponStationClass(WeaponStationData* stationData, UnitState* state);
    ~WeaponStationClass() override;

    void Update() override;
    void UpdateState() override;
    void UpdateVisuals() override;
    bool InUpdateList() override { return true; }
    bool InStateList() override { return true; }
    bool InVisualList() override;
    bool InSoundList() override { return pylon != nullptr; }
    // The pylon step: the stores follow the pylon's node.
    void UpdateSounds() override;
    int Disable(int explode, int notify) override;
    void Remove() override;

    // The tank index and capacity of a drop tank while loaded; -1 and 0 otherwise.
    virtual int GetStoreIntValue();
    virtual float GetStoreFloatValue();
    // A gun pod's group while loaded, else -1; its full name, else null.
    virtual int GetStoreGroup();
    virtual const char* GetStoreName();
    virtual int GetStationIndex() { return station ? station->stationIndex : -1; }
    // The first (flares) or second (chaff) count of a carried dispenser, else 0.
    virtual int GetDecoyCount(int first);
    virtual void ReleaseAll(int withDebris);

    // What every step reads comes first, so a station's step touches as few cache lines as
    // possible; the store list and the launch effect's place follow.
    WeaponStationData* station;
    const WeaponRecord* store = nullptr;    // the store released (a pod's rocket, a rack's store)
    const WeaponRecord* carrier = nullptr;  // pod, rack or tank; null for a bare store
    ObjectSystemClass* carried = nullptr;
    PylonAnimator* pylon = nullptr;
    int storeCount = 0;                     // the top store last
    float doorPosition = 0.0f;              // 0 closed .. 2 open
    uint32_t categoryBit = 0;
    float launchEffectTime = 0.0f;
    int launchEffectType = -1;
    int32_t targetValid = 0;
    int32_t targetId = -1;
    float seekerTimer = 0.0f;
    float halfDiameter = 0.0f;
    int16_t coversPresent = 0;              // a rocket pod's tube covers, hidden at its first launch
    Loadout* loadout = nullptr;
    SystemData* carriedData = nullptr;
    GameObjectInterface* carrierObject = nullptr;
    ParticleHandle launchEffect = PARTICLE_HANDLE_NONE;
    float launchEffectPosition[3] = {0.0f, 0.0f, 0.0f};
    GameObjectInterface* stores[MAXIMUM_STATION_STORES] = {};

private:
    AircraftClass* _Aircraft();
    int16_t& _State();
    // Creates a store object of the type at the offset from the attachment point; null when it
    // cannot be made.
    GameObjectInterface* _CreateStore(int typeIndex, const float offset[3], const float angles[3], bool shown, float diameter);
    // Where a store of the type at the offset from the attachment point hangs: its launch offset
    // and its orientation in the aircraft's axes (rows right, forward, up); false when the
    // orientation is the aircraft's own.
    bool _StationPlacement(const WeaponRecord* type, const float offset[3], const float angles[3], float diameter,
                           float launchOffset[3], float orientation[9]);
    // Creates a store object at the launch offset, turned by the orientation when one is given.
    GameObjectInterface* _MakeStore(int typeIndex, const WeaponRecord* type, const float launchOffset[3],
                                    const float* orientation, bool shown);
    void _HangRack(int rackType, const WeaponRecord* rack, int count);
    void _MakeCarriedGun(const WeaponRecord* pod);
    void _MakeCarriedSystemPod(const WeaponRecord* pod);
    void _MakeCarriedTank(const WeaponRecord* tank);
    bool _Ready();
    // Whether a release may happen now; leaves the guided store's target in targetId.
    bool _TargetStep();
    void _InfraredSeeker();
    bool _InsideEnvelope(int id);
    bool _TargetDistance(int id, float* distance);
    // Whether the store about to leave keeps targetId.
    bool _HandOverTarget();
    GameObjectInterface* _TopStore();
    int _StoreTypeIndex();
    void _Release();
    // A networked aircraft's guided missile is launched by the mission runtime from this request.
    void _RequestNetworkLaunch(GameObjectInterface* top, const double position[3], const float velocity[3],
                               const float orientation[9]);
    void _AdvanceSelection();
    // Drops a store or the carrier of the type; with debris its wreckage flies off when the unit
    // was drawn this frame.
    void _Detach(GameObjectInterface* object, const WeaponRecord* type, bool withDebris);
    // The player's aircraft low over the ground loses an outer station's stores that touch it.
    void _GroundStrike();
    void _Empty();
    // A bare store that needs a launch rail hangs on the station's rail.
    bool _OnRail(const WeaponRecord* type);
    void _HidePodCovers();
    void _MakePylonAnimator();
    void _FreePylonAnimator();
    GameObjectInterface* _PylonObject(int slot);
};

// Mass and drag area above this are added at the station.
constexpr float STATION_LOAD_EPSILON = 1.1920929e-7f;
