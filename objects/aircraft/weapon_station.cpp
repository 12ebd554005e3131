/*
 * Hangs, carries and lets go of what is mounted at one aircraft station. The constructor reads the
 * aircraft's loadout record, creates store objects at carriage points and, for gun pods, system
 * pods and tanks, builds a working aircraft system that this class owns and updates. UpdateState
 * moves bay doors, handles jettison and releases one store at a time, while Update adds the
 * station's mass and drag. Loadout, selection, flight flags and per-station state live in the
 * aircraft and are shared with its other stations, so the order of changes in ReleaseAll and
 * _Release matters.
 */
#include "objects/aircraft/weapon_station.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/shell.h"
#include "interfaces/gfx.h"
#include "interfaces/graphics_objects.h"
#include "interfaces/ter.h"
#include "interfaces/member_records.h"
#include "interfaces/mission_records.h"
#include "interfaces/msn.h"
#include "interfaces/net.h"
#include "interfaces/obj.h"
#include "interfaces/store_objects.h"
#include "interfaces/weapon_types.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/control_bindings.h"
#include "objects/aircraft/countermeasures.h"
#include "objects/aircraft/fixed_gun.h"
#include "objects/aircraft/force_feedback.h"
#include "objects/aircraft/fuel_tank.h"
#include "objects/aircraft/store_entries.h"
#include "objects/aircraft/system_factory.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/debris.h"
#include "objects/framework/object_library.h"
#include "objects/framework/rigid_body.h"

namespace {

constexpr int RACK_POSITIONS = 6;
// Door travel runs from 0 to 2, not to 1. The doors are drawn fully open at 1, and the second unit
// is extra waiting time before _Ready reports true. With an open time of 3 seconds the doors look
// open after 3 seconds and stores may leave after 6.
constexpr float DOORS_OPEN = 2.0f;

// Rows right, forward, up of a store turned by pitch, heading and roll, in its carrier's axes.
void _StationMatrix(float out[9], float pitch, float heading, float roll) {
    // Angles are in radians. With all three at zero the rows come out as the identity: right
    // (1,0,0), forward (0,1,0), up (0,0,1).
    float sp = std::sin(pitch), cp = std::cos(pitch), sh = std::sin(heading), ch = std::cos(heading), sr = std::sin(roll),
          cr = std::cos(roll);
    // Positive heading swings forward towards the right, positive pitch raises the nose and
    // positive roll lowers the right side, as its third element is -sr * cp.
    float right[3] = {sr * sh * sp + cr * ch, sp * sr * ch - sh * cr, -sr * cp};
    float forward[3] = {sh * cp, ch * cp, sp};
    // Up is the cross product of right and forward, which keeps the three rows perpendicular and
    // right-handed without writing out a third set of terms.
    float up[3] = {right[1] * forward[2] - right[2] * forward[1], right[2] * forward[0] - right[0] * forward[2],
                   right[0] * forward[1] - right[1] * forward[0]};
    for (int i = 0; i < 3; ++i) {
        out[i] = right[i];
        out[3 + i] = forward[i];
        out[6 + i] = up[i];
    }
}

// v in the axes whose rows are m, expressed in the axes m is written in.
void _Turn(float out[3], const float m[9], const float v[3]) {
    // The result is built in a local array because callers may pass the same array as out and v,
    // as _StationPlacement does. Writing straight to out would spoil components that are still to
    // be read.
    float r[3];
    for (int i = 0; i < 3; ++i) r[i] = v[0] * m[i] + v[1] * m[3 + i] + v[2] * m[6 + i];
    std::memcpy(out, r, sizeof r);
}

// Rows of inner (in outer's axes) expressed in the axes outer is written in.
void _Compose(float out[9], const float inner[9], const float outer[9]) {
    float r[9];
    // Each row of inner is a direction vector, so turning the rows one by one by outer gives the
    // combined orientation.
    for (int i = 0; i < 3; ++i) _Turn(&r[3 * i], outer, &inner[3 * i]);
    std::memcpy(out, r, sizeof r);
}

// Queries an object for an interface and gives null both for a null object and for a refused
// query, so callers need a single test. T must be the type that belongs to iid, since the cast
// from void* checks nothing.
template <class T> T* _StationInterfaceOf(GameObjectInterface* object, ObjectInterfaceId iid) {
    void* found = nullptr;
    return object && object->QueryObjectInterface(iid, &found) ? static_cast<T*>(found) : nullptr;
}

// Looks up a weapon type by index. Null comes back when there is no type list, for a negative
// index such as the -1 that _Empty writes into a loadout, and when the list has no such entry.
const WeaponRecord* _WeaponEntry(int index) {
    ObjectTypeListInterface* list = g_ObjectLibrary.missileTypeList;
    void* entry = nullptr;
    if (!list || index < 0 || !list->GetTypeEntry(index, &entry)) return nullptr;
    return static_cast<const WeaponRecord*>(entry);
}

// Whether any station of the aircraft still has a drop tank hanging.
bool _CarriesDropTank(AircraftClass* aircraft) {
    for (int i = 0; i < aircraft->GetComponentCount(); ++i) {
        ObjectComponentClass* component = aircraft->GetComponent(i);
        for (int j = 0; component && j < component->GetSystemCount(); ++j) {
            ObjectSystemClass* system = component->GetSystem(j);
            // The type value is checked before the cast below, because a component can hold
            // systems of other classes.
            if (!system || system->GetTypeValue() != SYSTEM_WEAPON_STATION) continue;
            auto* station = static_cast<WeaponStationClass*>(system);
            // The test looks at carrier, not at the loadout. ReleaseAll must therefore clear its
            // own carrier before it asks, or the tank just dropped would still be counted.
            if (station->carrier && station->carrier->StoreKind == STORE_FUEL_TANK) return true;
        }
    }
    return false;
}

// Tells whether a mount needs an orientation of its own. When all angles are exactly zero, callers
// pass no orientation or keep the aircraft's.
bool _Angled(const float angles[3], float roll) {
    return angles[0] != 0.0f || angles[1] != 0.0f || angles[2] != 0.0f || roll != 0.0f;
}

}  // namespace

// Turns the loadout entry into hung stores. One group of kinds sets carrier (pods, tanks, racks)
// and may add tubes or a carried system; the rest hang plain stores. The quantity actually hung is
// then written back to the loadout.
WeaponStationClass::WeaponStationClass(WeaponStationData* stationData, UnitState* state)
    : ObjectSystemClass(stationData, state), station(stationData) {
    AircraftClass* aircraft = _Aircraft();
    // The index is checked before it is used on the aircraft's per-station arrays. A station that
    // fails here hangs nothing.
    if (!station || !aircraft || station->stationIndex < 0 || station->stationIndex >= AIRCRAFT_STATIONS) return;
    int index = station->stationIndex;
    loadout = &aircraft->loadout[index];
    _State() = 0;
    aircraft->stationStores[index] = nullptr;
    int count = loadout->quantity;
    const WeaponRecord* type = _WeaponEntry(loadout->weaponType);
    // Only quantities from 1 to 31 of a known type are accepted; 0, 32 or an unknown type clears
    // the loadout entry and leaves the station empty.
    if (!type || count < 1 || count > 31) {
        _Empty();
        return;
    }
    aircraft->stationStores[index] = type;
    store = type;
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    switch (type->StoreKind) {
    case STORE_POD: {
        // carrier is set before the store is created because _OnRail refuses once there is a
        // carrier, so the pod is not lowered by the launch rail's height.
        carrier = type;
        carrierObject = _CreateStore(loadout->weaponType, zero, station->attachmentAngles, true, type->Width);
        const PodWeaponRecord* pod = WeaponRecordAsPod(type);
        // From here on store means the weapon inside the tubes, while carrier is the pod itself.
        // Release, mass and drag depend on that split.
        store = pod ? pod->SubWeapon : nullptr;
        storeCount = 0;
        if (pod && store) {
            int tubes = pod->SubWeaponCount < MAXIMUM_STATION_STORES ? pod->SubWeaponCount : MAXIMUM_STATION_STORES;
            bool shown = g_AircraftLibrary.options.effectsDetail > 0 && (pod->StoreFlags & 0x80);
            // Tube stores are lowered by half the difference in width and then created with
            // diameter 0, so that _StationPlacement does not lower them again. A pod 0.4 wide with
            // stores 0.1 wide and a tube height of 0.05 gives 0.05 - 0.15 = -0.10.
            float lowered = (pod->Width - store->Width) * 0.5f;
            for (int i = 0; i < tubes; ++i) {
                float offset[3] = {pod->TubePositions[i][0], pod->TubePositions[i][1], pod->TubePositions[i][2] - lowered};
                // The slot is counted even if creation returned null, so later code has to test
                // stores[i] before using it.
                stores[storeCount++] = _CreateStore(pod->SubWeaponIndex, offset, station->attachmentAngles, shown, 0.0f);
            }
            launchEffectType = pod->LaunchEffect;
            // Covers count as present if at least one of the two nodes exists; -1 stands for no
            // node.
            coversPresent = static_cast<int16_t>(pod->PodNode1 != -1 || pod->PodNode2 != -1);
        }
        break;
    }
    case STORE_GUN_POD: {
        carrier = type;
        store = nullptr;
        // A gun pod points along the gun sight's line.
        float angles[3] = {aircraft->type ? aircraft->type->flightControl.gunBoresightAngle : 0.0f, station->attachmentAngles[1],
                           station->attachmentAngles[2]};
        carrierObject = _CreateStore(loadout->weaponType, zero, angles, true, type->Width);
        _MakeCarriedGun(type);
        break;
    }
    case STORE_SYSTEM_POD:
        carrier = type;
        store = nullptr;
        carrierObject = _CreateStore(loadout->weaponType, zero, station->attachmentAngles, true, type->Width);
        _MakeCarriedSystemPod(type);
        break;
    case STORE_FUEL_TANK:
        carrier = type;
        store = nullptr;
        carrierObject = _CreateStore(loadout->weaponType, zero, station->attachmentAngles, true, type->Width);
        _MakeCarriedTank(type);
        break;
    default: {
        const WeaponRecord* rack = _WeaponEntry(loadout->rackType);
        // A rack is used only for two or more stores and only if the rack type really is a rack.
        // Otherwise an internal station spreads its stores over its own positions, and any other
        // case hangs a single store whatever the quantity: four bombs on an external station
        // without a rack become one.
        if (count >= 2 && rack && rack->StoreKind == STORE_RACK) {
            _HangRack(loadout->rackType, rack, count);
        } else if (count >= 2 && station->stationType == STATION_INTERNAL) {
            int hung = count < station->numWeapons ? count : station->numWeapons;
            for (int i = 0; i < hung; ++i) {
                float offset[3];
                // storePositions are in aircraft axes, but _StationPlacement adds the attachment
                // point to every offset. Subtracting it here lets the two cancel when the mount
                // has no angles.
                for (int k = 0; k < 3; ++k) offset[k] = station->storePositions[i][k] - station->attachmentPosition[k];
                stores[storeCount++] = _CreateStore(loadout->weaponType, offset, station->attachmentAngles, false, type->Width);
            }
        } else {
            stores[storeCount++] = _CreateStore(loadout->weaponType, zero, station->attachmentAngles, true, type->Width);
        }
        break;
    }
    }
    // The loadout now tells what hangs, not what was asked for. Pods report their tube count, and
    // gun pods, system pods and tanks report 0 because they fill carrier and not stores.
    loadout->quantity = static_cast<uint16_t>(storeCount);
    halfDiameter = type->Width * 0.5f;
    if (owner->model && station->launchRailNode >= 0 && _OnRail(type)) owner->model->ShowNode(station->launchRailNode, 1);
    // State 1 marks a station as loaded. _Release later sets 2 while stores remain and 0 when they
    // are gone.
    _State() = 1;
    if (owner->model && station->modelNode >= 0) owner->model->ShowNode(station->modelNode, 1);
    // This comes after the stores are created, because the animator goes through the existing
    // objects to change how they follow the aircraft. An empty station gets no animator.
    if ((station->flags & STATION_MOVING_PYLON) && station->modelNode >= 0 && (storeCount > 0 || carrierObject)) _MakePylonAnimator();
    categoryBit = StationWeaponMask(type);
    aircraft->availableWeapons |= categoryBit;
}

WeaponStationClass::~WeaponStationClass() {
    _FreePylonAnimator();
    // The carried system was built from the carriedData block, so it is destroyed before the block
    // is freed. Store objects are not deleted here; ReleaseAll does that through the object
    // manager.
    delete carried;
    if (carriedData) FreeBlockMemory(carriedData);
}

AircraftClass* WeaponStationClass::_Aircraft() { return AircraftOf(owner); }

// Gives a reference to this station's entry in the aircraft's state array. Without an aircraft or
// a valid index it gives a static dummy that is reset to 0 on every call, so callers may read or
// write without a check and such writes have no effect.
int16_t& WeaponStationClass::_State() {
    static int16_t nowhere = 0;
    AircraftClass* aircraft = _Aircraft();
    if (!aircraft || !station || station->stationIndex < 0 || station->stationIndex >= AIRCRAFT_STATIONS) return nowhere = 0;
    return aircraft->loadoutState[station->stationIndex];
}

// Works out where a store's centre hangs and how it is turned, both in aircraft axes. Returns
// false if no angle applies, in which case orientation is the identity and callers can leave it
// out.
bool WeaponStationClass::_StationPlacement(const WeaponRecord* type, const float offset[3], const float angles[3],
                                           float diameter, float launchOffset[3], float orientation[9]) {
    // The store is lowered before it is turned, so it moves along its own tilted up axis. With
    // width 0.4, rail height 0.1 and no offset, local is (0, 0, -0.3). A missile roll of 90
    // degrees turns that into (-0.3, 0, 0), placing the missile to the left of its attachment
    // point.
    float local[3] = {offset[0], offset[1], offset[2] - diameter * 0.5f};
    if (_OnRail(type)) local[2] -= station->launchRailHeight;
    float roll = type->StoreKind == STORE_MISSILE ? station->missileRollAngle : 0.0f;
    bool angled = _Angled(angles, roll);
    _StationMatrix(orientation, angles[0], angles[1], angles[2] + roll);
    if (angled) _Turn(local, orientation, local);
    for (int i = 0; i < 3; ++i) launchOffset[i] = station->attachmentPosition[i] + local[i];
    return angled;
}

// Combines placement and creation for stores that hang straight from the station. Stores in an
// internal station start hidden whatever the caller asks for; _Ready shows them when the doors
// begin to open.
GameObjectInterface* WeaponStationClass::_CreateStore(int typeIndex, const float offset[3], const float angles[3], bool shown,
                                                      float diameter) {
    const WeaponRecord* type = _WeaponEntry(typeIndex);
    if (!type) return nullptr;
    float launchOffset[3], orientation[9];
    bool angled = _StationPlacement(type, offset, angles, diameter, launchOffset, orientation);
    return _MakeStore(typeIndex, type, launchOffset, angled ? orientation : nullptr,
                      shown && station->stationType != STATION_INTERNAL);
}

// Creates the object through the object manager and attaches it to the aircraft. launchOffset is
// in aircraft axes, and a null orientation means the store keeps the aircraft's own attitude. Null
// is returned if there is no object manager or the creation fails.
GameObjectInterface* WeaponStationClass::_MakeStore(int typeIndex, const WeaponRecord* type, const float launchOffset[3],
                                                    const float* orientation, bool shown) {
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    if (!obj || !type) return nullptr;
    WeaponCreateRecord record;
    std::memset(&record, 0, sizeof record);
    record.typeIndex = typeIndex;
    record.modelType = -1;
    // A drop tank on the right-hand side hangs as its mirror image, when the tank has one.
    const FuelTankWeaponRecord* tank = type->StoreKind == STORE_FUEL_TANK ? WeaponRecordAsFuelTank(type) : nullptr;
    if (tank && station->attachmentPosition[0] > 0.0f) record.modelType = tank->MirroredModelType;
    float at[3] = {launchOffset[0], launchOffset[1], launchOffset[2]};
    // The object is created at its carriage point in the world, so the body's position and
    // orientation must already be valid when stations are built.
    owner->body->BodyPointToWorld(record.position, at);
    int id = obj->objCreateObject(type->ClassId, type->GroupId, &record);
    GameObjectInterface* object = id == -1 ? nullptr : obj->objGetObject(id);
    MissileLaunchInterface* launch = _StationInterfaceOf<MissileLaunchInterface>(object, OBJIF_MISSILE_LAUNCH);
    // An object without the launch interface is handed back as it is: it is neither attached nor
    // given an offset, and its visibility is not changed.
    if (!launch) return object;
    launch->SetAttached(1);
    launch->SetLauncher(owner->self);
    launch->SetLaunchOffset(at);
    if (orientation) launch->SetLaunchOrientation(orientation);
    // The flag bit is supplied at run time. If it is 0 there is no way to hide a store, and the
    // flags stay as they were.
    int hidden = g_ObjectLibrary.flags.notRendered;
    if (hidden) object->SetFlags(shown ? object->GetFlags() & ~hidden : object->GetFlags() | hidden);
    return object;
}

// The rack hangs as a store of the station; each of its stores hangs at its position turned by
// the rack, in the rack's orientation followed by the position's own, lowered by half its
// diameter along its own up axis, and is shown.
void WeaponStationClass::_HangRack(int rackType, const WeaponRecord* rack, int count) {
    const RackWeaponRecord* positions = WeaponRecordAsRack(rack);
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    // Setting carrier first keeps _OnRail false for both the rack and its stores, so rail height
    // does not enter their placement.
    carrier = rack;
    carrierObject = _CreateStore(rackType, zero, station->attachmentAngles, true, rack->Width);
    if (!positions) return;
    float rackOffset[3], rackOrientation[9];
    // _CreateStore keeps its placement to itself, so the same calculation is repeated here with
    // the same inputs to get the rack's offset and axes for its stores.
    bool rackAngled = _StationPlacement(rack, zero, station->attachmentAngles, rack->Width, rackOffset, rackOrientation);
    const WeaponRecord* hungType = _WeaponEntry(loadout->weaponType);
    if (!hungType) return;
    float halfStore = hungType->Width * 0.5f;
    int wanted = count < RACK_POSITIONS ? count : RACK_POSITIONS;
    float stationX = station->attachmentPosition[0];
    // Skipped positions do not count towards wanted, so later positions can make up for them. If a
    // side limit leaves only three usable positions, a request for six hangs three and the
    // constructor lowers the quantity to match.
    for (int i = 0; i < RACK_POSITIONS && storeCount < wanted; ++i) {
        float position[3] = {positions->RackPositions[i][0], positions->RackPositions[i][1], positions->RackPositions[i][2]};
        float angles[3] = {positions->RackAngles[i][0], positions->RackAngles[i][1], positions->RackAngles[i][2]};
        // Stations right of the centreline use the position table mirrored: the sideways offset
        // and the roll change sign.
        if (stationX > 0.0f) {
            position[0] = -position[0];
            angles[2] = -angles[2];
        }
        if (stationX != 0.0f && position[0] != 0.0f) {
            // Same side means farther from the centreline than the station. For a station at x =
            // -2, a position at -0.3 is outside and one at +0.3 is inside. Positions or stations
            // at exactly 0 are not limited.
            bool sameSide = (position[0] > 0.0f) == (stationX > 0.0f);
            if ((station->flags & STATION_RACK_LIMIT_OUTSIDE_ONLY) && !sameSide) continue;
            if ((station->flags & STATION_RACK_LIMIT_INSIDE_ONLY) && sameSide) continue;
        }
        float own[9], orientation[9], turned[3], launchOffset[3];
        _StationMatrix(own, angles[0], angles[1], angles[2]);
        // The position's own turn is expressed in rack axes, so it is combined with the rack's
        // orientation to reach aircraft axes. The order of the two arguments cannot be swapped.
        _Compose(orientation, own, rackOrientation);
        _Turn(turned, rackOrientation, position);
        for (int k = 0; k < 3; ++k) launchOffset[k] = rackOffset[k] + turned[k] - halfStore * orientation[6 + k];
        bool angled = rackAngled || _Angled(angles, 0.0f);
        GameObjectInterface* hung = _MakeStore(loadout->weaponType, hungType, launchOffset, angled ? orientation : nullptr, true);
        // A failed creation takes no slot here, so the list has no gaps and the loop goes on to
        // the next position.
        if (hung) stores[storeCount++] = hung;
    }
}

// Describes the pod's gun as if it were a built-in gun of the aircraft and creates a fixed gun
// system from that description. Positions and directions from the pod record are turned into
// aircraft axes first.
void WeaponStationClass::_MakeCarriedGun(const WeaponRecord* pod) {
    const GunPodWeaponRecord* gunPod = WeaponRecordAsGunPod(pod);
    AircraftClass* aircraft = _Aircraft();
    if (!gunPod || !aircraft) return;
    FixedGunData* gun = static_cast<FixedGunData*>(AllocBlockMemory(sizeof(FixedGunData)));
    if (!gun) return;
    std::memset(gun, 0, sizeof *gun);
    gun->systemType = SYSTEM_FIXED_GUN;
    std::memcpy(gun->gunTypeName, gunPod->BulletTypeName, sizeof gun->gunTypeName);
    // The copy fills the whole field, so the last byte is forced to zero to keep the name
    // terminated even if the source used every byte.
    gun->gunTypeName[sizeof gun->gunTypeName - 1] = '\0';
    gun->bulletType = gunPod->BulletTypeIndex;
    gun->bullet = gunPod->BulletType;
    gun->maxAmmo = gunPod->MaxAmmo;
    gun->gunGroup = station->stationGroup + aircraft->gunGroupSelection + 1;
    gun->input = g_ControlBindings.FindByName("FIRE_PRIMARY_GUN");
    float orientation[9];
    _StationMatrix(orientation, station->attachmentAngles[0], station->attachmentAngles[1], station->attachmentAngles[2]);
    float muzzle[3], aim[3], light[3], eject[3], ejectVelocity[3];
    _Turn(muzzle, orientation, gunPod->MuzzlePosition);
    _Turn(aim, orientation, gunPod->AimDirection);
    _Turn(light, orientation, gunPod->LightPosition);
    _Turn(eject, orientation, gunPod->EjectPosition);
    _Turn(ejectVelocity, orientation, gunPod->EjectVelocity);
    const float* up = &orientation[6];
    for (int i = 0; i < 3; ++i) {
        // base is the pod's centre, half its width below the attachment point along the turned up
        // axis. Positions are added to it, while the aim direction and eject velocity are only
        // turned, since they have no origin.
        float base = station->attachmentPosition[i] - up[i] * gunPod->Width * 0.5f;
        gun->muzzlePosition[i] = base + muzzle[i];
        gun->lightPosition[i] = base + light[i];
        gun->ejectPosition[i] = base + eject[i];
        gun->aimDirection[i] = aim[i];
        gun->ejectVelocity[i] = ejectVelocity[i];
    }
    gun->ejectShells = gunPod->EjectShells ? 1 : 0;
    gun->gunPortAnimation = -1;
    gun->gunPortAnimationTime = 1.0f;
    // The block is remembered because this station must free it, after the system made from it has
    // been deleted.
    carriedData = gun;
    carried = CreateAircraftSystem(gun, owner);
    aircraft->flightFlags |= FLIGHT_GUNS_ABOARD;
    aircraft->availableWeapons |= AVAILABLE_GUNS;
}

void WeaponStationClass::_MakeCarriedSystemPod(const WeaponRecord* pod) {
    const SystemPodWeaponRecord* systemPod = WeaponRecordAsSystemPod(pod);
    if (!systemPod) return;
    // Pod types 0 and 1 become jammers, with 1 marked as deceptive, and type 2 becomes a chaff and
    // flare dispenser. Any other value creates no system, and the pod then only adds mass and
    // drag.
    if (systemPod->PodType == 0 || systemPod->PodType == 1) {
        JammerData* jammer = static_cast<JammerData*>(AllocBlockMemory(sizeof(JammerData)));
        if (!jammer) return;
        std::memset(jammer, 0, sizeof *jammer);
        jammer->systemType = SYSTEM_ECM_JAMMER;
        jammer->deceptive = static_cast<int16_t>(systemPod->PodType == 1);
        jammer->strength = systemPod->JammerStrength;
        carriedData = jammer;
    } else if (systemPod->PodType == 2) {
        DecoyDispenserData* dispenser = static_cast<DecoyDispenserData*>(AllocBlockMemory(sizeof(DecoyDispenserData)));
        if (!dispenser) return;
        std::memset(dispenser, 0, sizeof *dispenser);
        dispenser->systemType = SYSTEM_DECOY_DISPENSER;
        dispenser->numChaff = systemPod->NumChaff;
        dispenser->numFlare = systemPod->NumFlare;
        for (int i = 0; i < 3; ++i) {
            // The pod gives its eject point relative to the attachment point, so that point is
            // added to reach aircraft axes. The velocity is a direction and is copied unchanged.
            dispenser->ejectPosition[i] = station->attachmentPosition[i] + systemPod->EjectPosition[i];
            dispenser->ejectVelocity[i] = systemPod->EjectVelocity[i];
        }
        carriedData = dispenser;
    }
    if (carriedData) carried = CreateAircraftSystem(carriedData, owner);
}

void WeaponStationClass::_MakeCarriedTank(const WeaponRecord* tank) {
    const FuelTankWeaponRecord* record = WeaponRecordAsFuelTank(tank);
    AircraftClass* aircraft = _Aircraft();
    if (!record || !aircraft) return;
    FuelTankData* data = static_cast<FuelTankData*>(AllocBlockMemory(sizeof(FuelTankData)));
    if (!data) return;
    std::memset(data, 0, sizeof *data);
    data->systemType = SYSTEM_FUEL_TANK;
    data->maxFuelAmount = record->FuelCapacity;
    // The tank is numbered one past the highest the aircraft knows, for example 3 if that is 2, so
    // its index depends on the tanks already present when this station is built.
    data->tankIndex = static_cast<int16_t>(aircraft->highestTank + 1);
    data->feeds = 1;
    carriedData = data;
    carried = CreateAircraftSystem(data, owner);
    // The flag covers the whole aircraft. ReleaseAll clears it only once no station carries a tank
    // any longer.
    aircraft->flightFlags |= FLIGHT_DROP_TANKS;
}

// A store sits on the launch rail only if it hangs straight from an external station. The test on
// carrier makes the answer depend on when it is asked: carrier must be set before anything in a
// pod or on a rack is placed.
bool WeaponStationClass::_OnRail(const WeaponRecord* type) {
    return type && !carrier && (type->StoreFlags & STORE_ON_RAIL) && station->stationType == STATION_EXTERNAL;
}

void WeaponStationClass::_HidePodCovers() {
    const PodWeaponRecord* pod = WeaponRecordAsPod(carrier);
    MissileLaunchInterface* launch = _StationInterfaceOf<MissileLaunchInterface>(carrierObject, OBJIF_MISSILE_LAUNCH);
    ModelClass* model = nullptr;
    if (pod && launch && launch->GetModel(&model))
        for (int node : {pod->PodNode1, pod->PodNode2})
            if (node != -1) model->ShowNode(node, 0);
    // Cleared even if the model could not be reached, so the attempt is made once per loaded pod
    // and not at every release.
    coversPresent = 0;
}

void WeaponStationClass::_MakePylonAnimator() {
    pylon = static_cast<PylonAnimator*>(AllocBlockMemory(sizeof(PylonAnimator)));
    if (!pylon) return;
    std::memset(pylon, 0, sizeof *pylon);
    pylon->node = station->modelNode;
    // The mask is compared as a whole, so every bit of STATION_ROTATING_PYLON has to be set.
    pylon->rotating = (station->flags & STATION_ROTATING_PYLON) == STATION_ROTATING_PYLON;
    // The loop includes the slot equal to MAXIMUM_STATION_STORES, which _PylonObject maps to the
    // carrier. From now on UpdateSounds places these objects.
    for (int slot = 0; slot <= MAXIMUM_STATION_STORES; ++slot)
        if (MissileLaunchInterface* launch = _StationInterfaceOf<MissileLaunchInterface>(_PylonObject(slot), OBJIF_MISSILE_LAUNCH))
            launch->SetRideAlong(0);
}

void WeaponStationClass::_FreePylonAnimator() {
    if (pylon) FreeBlockMemory(pylon);
    pylon = nullptr;
}

// Gives one numbering to everything that moves with the pylon: the stores first, then the carrier
// in the extra last slot. Slots beyond storeCount give null, which shrinks the set as stores
// leave.
GameObjectInterface* WeaponStationClass::_PylonObject(int slot) {
    if (slot == MAXIMUM_STATION_STORES) return carrierObject;
    return slot < storeCount ? stores[slot] : nullptr;
}

// Makes the hung objects follow a moving pylon. The first pass records each object's place and
// attitude relative to the pylon node, and every pass puts them back relative to where the node is
// now. Without an animator or a model it does nothing.
void WeaponStationClass::UpdateSounds() {
    ModelClass* model = owner->model;
    if (!pylon || !model) return;
    double nodePosition[3];
    float node[9];
    model->GetNodeWorldPosition(pylon->node, nodePosition);
    model->GetNodeWorldOrientation(pylon->node, node);
    for (int slot = 0; slot <= MAXIMUM_STATION_STORES; ++slot) {
        GameObjectInterface* object = _PylonObject(slot);
        MissileLaunchInterface* launch = _StationInterfaceOf<MissileLaunchInterface>(object, OBJIF_MISSILE_LAUNCH);
        ObjectMotionInterface* motion = _StationInterfaceOf<ObjectMotionInterface>(object, OBJIF_MOTION);
        // Objects that are no longer attached fly on their own and must not be pulled back to the
        // pylon.
        if (!launch || !motion || !launch->IsAttached()) continue;
        float* offset = pylon->offsets[slot];
        float* orientation = pylon->orientations[slot];
        if (!pylon->recorded) {
            // The first pass finds the pylon at rest with every store at its carriage point.
            float carriage[3], turn[9];
            double world[3];
            launch->GetLaunchOffset(carriage);
            owner->body->BodyPointToWorld(world, carriage);
            // The subtraction is done in double precision and only the small difference becomes a
            // float, which keeps accuracy when world coordinates are large.
            float d[3] = {static_cast<float>(world[0] - nodePosition[0]), static_cast<float>(world[1] - nodePosition[1]),
                          static_cast<float>(world[2] - nodePosition[2])};
            // Dot products with the node's rows express the difference in node axes, the reverse
            // of what _Turn does. With a level node and a store 0.5 below it, offset is (0, 0,
            // -0.5).
            for (int i = 0; i < 3; ++i) offset[i] = d[0] * node[3 * i] + d[1] * node[3 * i + 1] + d[2] * node[3 * i + 2];
            launch->GetLaunchOrientation(turn);
            float worldTurn[9];
            _Compose(worldTurn, turn, owner->body->orientation);
            // Each row of the store's world orientation is projected on the node's rows in the
            // same way, so that _Compose with the node's current orientation gives the world
            // orientation back.
            for (int row = 0; row < 3; ++row)
                for (int i = 0; i < 3; ++i)
                    orientation[3 * row + i] = worldTurn[3 * row] * node[3 * i] + worldTurn[3 * row + 1] * node[3 * i + 1] +
                                               worldTurn[3 * row + 2] * node[3 * i + 2];
        }
        float moved[3];
        _Turn(moved, node, offset);
        double position[3] = {nodePosition[0] + moved[0], nodePosition[1] + moved[1], nodePosition[2] + moved[2]};
        motion->SetPosition(position);
        // On a pylon that does not rotate only the position follows the node, and the store's
        // attitude is left alone.
        if (pylon->rotating) {
            float turned[9];
            _Compose(turned, orientation, node);
            motion->SetOrientation(turned);
        }
    }
    // Set after the loop, so that every slot records its offsets in the same first pass.
    pylon->recorded = 1;
}

bool WeaponStationClass::InVisualList() {
    // A bay with a door animation needs UpdateVisuals to pass on the door position. Other stations
    // are listed only if their carried system wants it.
    if (station && station->stationType == STATION_INTERNAL && station->bombBayAnimation >= 0) return true;
    return carried && carried->InVisualList();
}

// Tears the load off when a player's external store touches the ground. The check is skipped
// unless the aircraft is flagged near the ground and the collision option is above 1.
void WeaponStationClass::_GroundStrike() {
    AircraftClass* aircraft = _Aircraft();
    TerrainInterface* ter = g_ObjectLibrary.ter;
    if (!aircraft || !aircraft->IsPlayerFlown() || !(aircraft->flightFlags & FLIGHT_NEAR_GROUND)) return;
    if (g_AircraftLibrary.options.collision <= 1 || station->stationType != STATION_EXTERNAL) return;
    bool pod = carrier && carrier->StoreKind == STORE_POD;
    GameObjectInterface* lowest = pod ? carrierObject : stores[0];
    MissileLaunchInterface* launch = _StationInterfaceOf<MissileLaunchInterface>(lowest, OBJIF_MISSILE_LAUNCH);
    if (!launch) return;
    float offset[3];
    launch->GetLaunchOffset(offset);
    double point[3];
    owner->body->BodyPointToWorld(point, offset);
    double ground = ter ? ter->terGetGroundHeight(point[0], point[1]) : 0.0;
    // The store's underside is compared with the terrain. With ground at 10.0, a centre at 10.15
    // and a half diameter of 0.2, the underside is at 9.95 and the load is lost. Without a terrain
    // interface the ground counts as height 0.
    if (ground > point[2] - halfDiameter) {
        owner->stateFlags |= UNIT_SURFACE;
        ReleaseAll(1);
    }
}

void WeaponStationClass::Update() {
    if (!station) return;
    // Runs before the sums below, so a load lost to the ground no longer adds mass or drag in this
    // update.
    _GroundStrike();
    // Four stores of mass 230 on a rack of 100 and a pylon of 60 give 920 + 100 + 60 = 1080. The
    // pylon keeps its share after the stores are gone.
    float mass = storeCount * (store ? store->Mass : 0.0f) + (carrier ? carrier->Mass : 0.0f);
    float drag = storeCount * (store ? store->CarriedDragArea : 0.0f) + (carrier ? carrier->CarriedDragArea : 0.0f);
    if (station->stationType == STATION_EXTERNAL && station->modelNode >= 0) {
        mass += station->pylonMass;
        drag += station->pylonDragArea;
    }
    if (mass > STATION_LOAD_EPSILON) AircraftClass::AddPointMass(owner, station->attachmentPosition, mass);
    if (drag > STATION_LOAD_EPSILON) AircraftClass::AddPointDrag(owner, station->attachmentPosition, drag);
    if (carried && carried->InUpdateList()) carried->Update();
}

// Tells whether a store can leave now and also moves the bay doors by one time step. Because of
// that second job UpdateState calls it once per update, whether or not the station is selected.
// Stations that are not internal are ready at once.
bool WeaponStationClass::_Ready() {
    AircraftClass* aircraft = _Aircraft();
    if (station->stationType != STATION_INTERNAL) return true;
    bool selected = aircraft->selectedStation == station->stationIndex;
    bool open;
    if (station->flags & STATION_AUTOMATIC_DOORS) {
        // Automatic doors follow the release request itself and close again as soon as it ends,
        // the station is deselected or the stores run out.
        open = storeCount > 0 && selected && (aircraft->flightFlags & FLIGHT_RELEASE);
    } else {
        if (!aircraft->IsPlayerFlown()) {
            // For aircraft not flown by the player the station works the shared door flag itself.
            // The doors stay open while a ripple is still running, so they do not close between
            // two of its stores.
            if (selected && (aircraft->flightFlags & FLIGHT_RELEASE)) aircraft->flightFlags |= FLIGHT_BAY_DOORS;
            else if (aircraft->ripplesLeft <= 0 && (!selected || storeCount == 0)) aircraft->flightFlags &= ~FLIGHT_BAY_DOORS;
        }
        open = (aircraft->flightFlags & FLIGHT_BAY_DOORS) != 0;
    }
    float dt = owner->dt;
    int hidden = g_ObjectLibrary.flags.notRendered;
    if (open) {
        // Stores become visible as the doors leave the fully closed position and are hidden again
        // below once the doors are shut. Stations with a pylon animator are left out of both
        // steps.
        if (doorPosition == 0.0f && hidden && !pylon)
            for (int i = 0; i < storeCount; ++i)
                if (stores[i]) stores[i]->SetFlags(stores[i]->GetFlags() & ~hidden);
        if (station->bombBayOpenTime > 0.0f) doorPosition += dt / station->bombBayOpenTime;
        if (doorPosition > DOORS_OPEN) doorPosition = DOORS_OPEN;
    } else {
        if (station->bombBayCloseTime > 0.0f) doorPosition -= dt / station->bombBayCloseTime;
        if (doorPosition <= 0.0f) {
            doorPosition = 0.0f;
            if (hidden && !pylon)
                for (int i = 0; i < storeCount; ++i)
                    if (stores[i]) stores[i]->SetFlags(stores[i]->GetFlags() | hidden);
        }
    }
    // As closing starts from 2, the station stops being ready with the first closing step, even
    // though the doors are still drawn open until the value falls below 1.
    return doorPosition >= DOORS_OPEN;
}

// Handles jettison first, then release by the selected station, then the pod's launch effect and
// the carried system. The aircraft's flight flags are both input and output here.
void WeaponStationClass::UpdateState() {
    AircraftClass* aircraft = _Aircraft();
    if (!station || !aircraft) return;
    bool ready = _Ready();
    bool jettisonAll = (aircraft->flightFlags & FLIGHT_JETTISON_ALL) != 0;
    if (carrier && carrier->StoreKind == STORE_FUEL_TANK) {
        if ((jettisonAll || (aircraft->flightFlags & FLIGHT_DROP_TANK_JETTISON)) && !(station->flags & STATION_NO_JETTISON_TANK))
            ReleaseAll(1);
    } else if (jettisonAll && (storeCount > 0 || carrierObject)) {
        // Air-to-air missiles stay: the pilot who clears his wings to fight keeps what he fights with.
        bool jettisonable = carrier || (store &&
                                        (store->StoreKind != STORE_MISSILE || !(StoreCategoryOf(store) & CATEGORY_AIR_TO_AIR)) &&
                                        store->StoreKind != STORE_GUN_POD);
        if (jettisonable) {
            if (ready) {
                ReleaseAll(1);
                return;
            }
            // A closed bay cannot drop its load, so the doors are asked to open and a later update
            // finishes the jettison if its flag is still raised.
            aircraft->flightFlags |= FLIGHT_BAY_DOORS;
        }
    }
    if (storeCount > 0) aircraft->availableWeapons |= categoryBit;
    // Only the selected station owns the release: another one clearing it would keep a selected
    // station later in the update order from ever releasing.
    if (aircraft->selectedStation == station->stationIndex) {
        if (ready) {
            bool wanted;
            if (aircraft->IsReplica()) {
                // A replica obeys the release flag received for it and clears it after reading, so
                // one flag gives one release. It skips the target check and the release timer.
                wanted = (aircraft->remoteRelease & REMOTE_RELEASE) != 0;
                aircraft->remoteRelease &= ~REMOTE_RELEASE;
            } else {
                targetValid = _TargetStep();
                // If the timer is still running or there is no valid target, the request is not
                // cleared here and can succeed in a later update.
                wanted = targetValid && (aircraft->flightFlags & FLIGHT_RELEASE) && !(aircraft->releaseTimer > 0.0f);
            }
            if (wanted) _Release();
        } else {
            // A request made while the doors are still moving is dropped, not stored, so it has to
            // be raised again until the station is ready.
            aircraft->flightFlags &= ~FLIGHT_RELEASE;
        }
    }
    if (launchEffectTime > 0.0f) {
        // While time remains the effect is placed again on every update, so it moves with the
        // aircraft. At the end the handle is forgotten and the next release starts a new effect.
        launchEffectTime -= owner->dt;
        if (launchEffectTime > 0.0f && g_ObjectLibrary.pts && launchEffectType != -1) {
            ParticlePlacement placement = g_ObjectLibrary.placement;
            owner->body->BodyPointToWorld(placement.position, launchEffectPosition);
            g_ObjectLibrary.pts->ptsStartEffect(&launchEffect, launchEffectType, &placement, 0.0f);
        } else {
            launchEffectTime = 0.0f;
            launchEffect = PARTICLE_HANDLE_NONE;
        }
    }
    if (carried && carried->InStateList() && carried->IsOperational()) carried->UpdateState();
}

// Lets the last store in the list go and updates loadout, state, timing and selection. The steps
// after the main block run even when there is no object to launch, so an empty slot still uses up
// the request.
void WeaponStationClass::_Release() {
    AircraftClass* aircraft = _Aircraft();
    RigidBodyClass* body = owner->body;
    GameObjectInterface* top = storeCount > 0 ? stores[storeCount - 1] : nullptr;
    if (top) {
        MissileLaunchInterface* launch = _StationInterfaceOf<MissileLaunchInterface>(top, OBJIF_MISSILE_LAUNCH);
        // The attachment point is the fallback for a store that cannot tell its own offset.
        float offset[3] = {station->attachmentPosition[0], station->attachmentPosition[1], station->attachmentPosition[2]};
        if (launch) launch->GetLaunchOffset(offset);
        double point[3];
        body->BodyPointToWorld(point, offset);
        float local[3] = {0.0f, 0.0f, 0.0f};
        if (store && (store->StoreFlags & STORE_EJECTED)) {
            std::memcpy(local, station->ejectVelocity, sizeof local);
            // The spread grows with the distance from the aircraft's axes: an offset of 3 and an
            // eject speed of 10 pass 3 * 10 * 0.001 = 0.03 to RandomFloat, while a store on the
            // centreline gets 0 sideways.
            local[0] += RandomFloat(offset[0] * station->ejectVelocity[1] * 0.001f);
            local[2] += RandomFloat(offset[2] * station->ejectVelocity[1] * 0.001f);
        }
        float velocity[3];
        body->BodyToWorld(velocity, local);
        // The aircraft's own velocity is added, so the store leaves at flight speed plus its
        // ejection speed.
        for (int i = 0; i < 3; ++i) velocity[i] += body->velocity[i];
        float orientation[9];
        std::memcpy(orientation, body->orientation, sizeof orientation);
        float roll = store && store->StoreKind == STORE_MISSILE ? station->missileRollAngle : 0.0f;
        float angles[3] = {station->attachmentAngles[0], station->attachmentAngles[1], station->attachmentAngles[2]};
        // Unguided rockets leave along the rocket sight's line.
        if (store && store->StoreKind == STORE_MISSILE && StoreGuidanceCode(store) == 0 && aircraft->type)
            angles[0] = aircraft->type->flightControl.rocketBoresightAngle;
        if (_Angled(angles, roll)) {
            float relative[9];
            _StationMatrix(relative, angles[0], angles[1], angles[2] + roll);
            _Compose(orientation, relative, body->orientation);
        }
        // Without a successful hand-over the target becomes -1, and the guidance is told so and
        // keeps no earlier target.
        if (!_HandOverTarget()) targetId = -1;
        if (MissileGuidanceInterface* guidance = _StationInterfaceOf<MissileGuidanceInterface>(top, OBJIF_MISSILE_GUIDANCE))
            guidance->SetTarget(targetId);
        bool guidedMissile = store && store->StoreKind == STORE_MISSILE && StoreGuidanceCode(store) != 0;
        // A guided missile on a replica is only taken out of play, and one on a networked aircraft
        // is replaced through a creation request. Everything else is set free as the same object
        // that was hanging.
        if (guidedMissile && aircraft->IsReplica()) {
            top->SetInactive(1);
        } else if (guidedMissile && (aircraft->GetFlags() & g_ObjectLibrary.flags.netObject)) {
            _RequestNetworkLaunch(top, point, velocity, orientation);
        } else {
            // Position, attitude and velocity are set before the store is detached, so it already
            // has them when it starts to move freely.
            if (ObjectMotionInterface* motion = _StationInterfaceOf<ObjectMotionInterface>(top, OBJIF_MOTION)) {
                motion->SetPosition(point);
                motion->SetOrientation(orientation);
                motion->SetVelocity(velocity);
            }
            if (launch) launch->SetAttached(0);
            int hidden = g_ObjectLibrary.flags.notRendered;
            if (hidden) top->SetFlags(top->GetFlags() & ~hidden);
        }
        MissionControlInterface* msn = g_ObjectLibrary.msn;
        // Replicas do not report, so they add no second event for a release. targetId must still
        // hold its value here, as it is reset further down.
        if (msn && !aircraft->IsReplica()) {
            MissionEvent event;
            std::memset(&event, 0, sizeof event);
            event.type = EVENT_WEAPON_RELEASED;
            event.count = 1;
            event.actor = aircraft->GetId();
            event.second = targetId;
            event.weapon = _StoreTypeIndex();
            event.reporterFlag = static_cast<uint16_t>(station->stationIndex);
            msn->msnAddEvent(&event);
        }
        if (carrier && carrier->StoreKind == STORE_POD) {
            if (coversPresent) _HidePodCovers();
            launchEffectTime = WeaponRecordAsPod(carrier) ? WeaponRecordAsPod(carrier)->LaunchEffectTime : 0.0f;
            std::memcpy(launchEffectPosition, offset, sizeof launchEffectPosition);
            // The effect point is moved back from the store's offset by half the pod's length: an
            // offset of 1.0 forward and a length of 3.0 give -0.5.
            launchEffectPosition[1] -= carrier->Length * 0.5f;
        }
        stores[storeCount - 1] = nullptr;
        targetId = -1;
        if (aircraft->IsPlayerFlown()) g_ForceFeedback.PlayWeaponRelease();
    }
    aircraft->flightFlags &= ~FLIGHT_RELEASE;
    // Lowered only after the slot was cleared, because storeCount - 1 is the index of the store
    // that left.
    if (storeCount > 0) --storeCount;
    if (loadout) loadout->quantity = static_cast<uint16_t>(storeCount);
    // This must be done before _AdvanceSelection, which looks for stations in state 2 and would
    // otherwise see this one's old state.
    _State() = storeCount < 1 ? 0 : 2;
    if (aircraft->ripplesLeft > 0 && store && (store->StoreFlags & STORE_RIPPLE_CAPABLE))
        aircraft->flightFlags |= FLIGHT_RIPPLE_CONTINUE;
    else
        aircraft->releaseTimer = StoreReleaseDelay(aircraft->selectedStore);
    if (aircraft->selectedStation == station->stationIndex) _AdvanceSelection();
}

// Asks the mission runtime to create the missile that flies, then retires the carried object.
// Position and velocity arrive in world axes.
void WeaponStationClass::_RequestNetworkLaunch(GameObjectInterface* top, const double position[3], const float velocity[3],
                                               const float orientation[9]) {
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    NetworkInterface* net = g_ObjectLibrary.net;
    int index = _StoreTypeIndex();
    const WeaponRecord* type = _WeaponEntry(index);
    if (msn && type) {
        WeaponCreateRecord request;
        std::memset(&request, 0, sizeof request);
        request.typeIndex = index;
        request.modelType = -1;
        std::memcpy(request.position, position, sizeof request.position);
        // A temporary body does the conversion: its orientation is set first, as both the angles
        // and the body-axis velocity are derived from it.
        RigidBodyClass launched;
        launched.SetOrientation(orientation);
        std::memcpy(request.angles, launched.angles, sizeof request.angles);
        launched.WorldToBody(request.bodyVelocity, velocity);
        request.launchPlayerId = net ? net->netGetLocalPlayerId() : 0;
        request.storeObjectId = top->GetId();
        std::snprintf(request.typeName, sizeof request.typeName, "%s", type->Name);
        msn->msnCreateObject(type->ClassId, type->GroupId, &request);
    }
    // The runtime's missile flies in its place: the carried one must not stay on the rail.
    if (MissileLaunchInterface* launch = _StationInterfaceOf<MissileLaunchInterface>(top, OBJIF_MISSILE_LAUNCH)) launch->SetLauncher(nullptr);
    top->SetInactive(1);
}

// Searches the stations in a ring from the one after this. With the last step the index comes back
// to this station, so it keeps the selection if it is the only one in state 2. If none qualifies,
// the selection is left unchanged.
void WeaponStationClass::_AdvanceSelection() {
    AircraftClass* aircraft = _Aircraft();
    int index = station->stationIndex;
    for (int step = 1; step <= AIRCRAFT_STATIONS; ++step) {
        int next = (index + step) % AIRCRAFT_STATIONS;
        if (aircraft->loadoutState[next] == 2) {
            aircraft->selectedStation = next;
            return;
        }
    }
}

// Takes a hung object out of the world for good, optionally leaving debris in its place. Debris
// needs a drawn aircraft and a type with a model of its own.
void WeaponStationClass::_Detach(GameObjectInterface* object, const WeaponRecord* type, bool withDebris) {
    if (!object) return;
    MissileLaunchInterface* launch = _StationInterfaceOf<MissileLaunchInterface>(object, OBJIF_MISSILE_LAUNCH);
    RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
    ModelClass* model = nullptr;
    if (withDebris && launch && launch->GetModel(&model) && (owner->stateFlags & UNIT_DRAWN) && gfx && type &&
        type->ModelType != -1) {
        // The store keeps and frees its own model: the wreckage gets one of its own in its attitude.
        ModelClass* wreck = gfx->gfxCreateModel(type->ModelType);
        if (wreck) {
            float orientation[9];
            model->GetOrientation(orientation);
            wreck->SetOrientation(orientation);
            float offset[3];
            launch->GetLaunchOffset(offset);
            SpawnDebris(SYSTEM_DEBRIS, wreck, owner, offset, 0);
        }
    }
    // The link to the aircraft is cut before the object is deactivated and handed to the object
    // manager for deletion.
    if (launch) launch->SetLauncher(nullptr);
    object->SetActive(0);
    if (g_ObjectLibrary.obj) g_ObjectLibrary.obj->objDeleteObject(object->GetId());
}

// Strips the station completely: the objects are deleted, not dropped as live weapons. It serves
// jettison, ground contact and the loss of the station, and after it the station is empty for good
// unless something loads it again.
void WeaponStationClass::ReleaseAll(int withDebris) {
    AircraftClass* aircraft = _Aircraft();
    // Noted now, because carrier is cleared before the drop tank flag is settled at the end.
    bool droppedTank = carrier && carrier->StoreKind == STORE_FUEL_TANK;
    _Detach(carrierObject, carrier, withDebris != 0);
    carrierObject = nullptr;
    int detail = g_AircraftLibrary.options.effectsDetail;
    // Limits the number of debris pieces from stores by detail level: with 19 stores, level 0
    // gives 1, level 1 gives 4 and higher levels give 19. The carrier's own debris is not counted.
    int wreckage = detail <= 0 ? 1 : detail == 1 ? 4 : storeCount;
    for (int i = 0; i < storeCount; ++i) {
        bool debris = withDebris && i < wreckage && !(store && (store->StoreFlags & STORE_NEVER_LIVE));
        _Detach(stores[i], store, debris);
        stores[i] = nullptr;
    }
    storeCount = 0;
    // The state must be 0 before the selection advances, otherwise this emptied station could be
    // picked again.
    _Empty();
    if (aircraft && station && aircraft->selectedStation == station->stationIndex) _AdvanceSelection();
    delete carried;
    carried = nullptr;
    if (carriedData) FreeBlockMemory(carriedData);
    carriedData = nullptr;
    carrier = nullptr;
    _FreePylonAnimator();
    // However the tank went (emptied by the start fuel, struck the ground, its station lost), the
    // aircraft carries drop tanks only while one still hangs somewhere.
    if (droppedTank && aircraft && !_CarriesDropTank(aircraft)) aircraft->flightFlags &= ~FLIGHT_DROP_TANKS;
}

// Marks the loadout entry as empty. The -1 indices make _WeaponEntry return null for it.
void WeaponStationClass::_Empty() {
    if (loadout) {
        loadout->weaponType = -1;
        loadout->rackType = -1;
        loadout->quantity = 0;
    }
    _State() = 0;
}

int WeaponStationClass::Disable(int explode, int notify) {
    if (!IsOperational()) return 0;
    // External stores leave debris however the station is lost, while stores in a bay do so only
    // if the station explodes.
    ReleaseAll(explode || station->stationType != STATION_INTERNAL);
    if (explode && owner->model && station->modelNode >= 0) {
        // The pylon model is detached as debris only at a detail level above 1 on a drawn
        // aircraft; otherwise its node is just hidden. This local name covers the animator member,
        // which ReleaseAll has already freed.
        ModelClass* pylon = g_AircraftLibrary.options.effectsDetail > 1 && (owner->stateFlags & UNIT_DRAWN)
                                ? owner->model->DetachNode(station->modelNode)
                                : nullptr;
        if (pylon)
            SpawnDebris(SYSTEM_DEBRIS, pylon, owner, station->attachmentPosition, 0);
        else
            owner->model->ShowNode(station->modelNode, 0);
    }
    launchEffectTime = 0.0f;
    launchEffect = PARTICLE_HANDLE_NONE;
    return ObjectSystemClass::Disable(explode, notify);
}

// Deactivates the hung objects and forgets them without deleting them. Unlike ReleaseAll it leaves
// the loadout and the station state as they were.
void WeaponStationClass::Remove() {
    for (int i = 0; i < storeCount; ++i)
        if (stores[i]) stores[i]->SetActive(0);
    if (carrierObject) carrierObject->SetActive(0);
    storeCount = 0;
    carrierObject = nullptr;
}

void WeaponStationClass::UpdateVisuals() {
    if (carried && carried->InVisualList()) carried->UpdateVisuals();
    int animation = station ? station->bombBayAnimation : -1;
    if (station && station->stationType == STATION_INTERNAL && animation >= 0 && animation < ANIMATION_CHANNELS) {
        owner->animationEnabled[animation] = 1;
        // Travel beyond 1 is the waiting time before release, so a door position of 1.6 is drawn
        // as 1.0 and one of 0.5 as 0.5.
        owner->animationValue[animation] = doorPosition > 1.0f ? 1.0f : doorPosition;
    }
}

int WeaponStationClass::GetStoreIntValue() {
    // The cast below relies on the carrier kind: with a fuel tank as carrier, the carried system
    // can only come from _MakeCarriedTank. -1 means there is no usable tank.
    if (!carrier || carrier->StoreKind != STORE_FUEL_TANK || !carried || _State() != 1) return -1;
    return static_cast<FuelTankClass*>(carried)->GetTankId();
}

float WeaponStationClass::GetStoreFloatValue() {
    if (!carrier || carrier->StoreKind != STORE_FUEL_TANK || !carried) return 0.0f;
    return static_cast<FuelTankClass*>(carried)->GetCapacity();
}

int WeaponStationClass::GetStoreGroup() {
    // Here any state other than 0 will do, unlike the tank query, which wants exactly 1.
    if (!carrier || carrier->StoreKind != STORE_GUN_POD || !carried || !_State()) return -1;
    return static_cast<FixedGunClass*>(carried)->GetGunGroup();
}

const char* WeaponStationClass::GetStoreName() {
    return carrier && carrier->StoreKind == STORE_GUN_POD && carried ? carrier->FullName : nullptr;
}

int WeaponStationClass::GetDecoyCount(int first) {
    // The type of the carried system is tested, not the carrier kind, because a system pod can
    // hold a jammer as well as a dispenser. A nonzero first asks for flares, zero for chaff.
    if (!carried || carried->GetTypeValue() != SYSTEM_DECOY_DISPENSER) return 0;
    DecoyDispenserClass* dispenser = static_cast<DecoyDispenserClass*>(carried);
    return first ? dispenser->flaresLeft : dispenser->chaffLeft;
}
