// The selected station's target for a guided store: the infrared seeker's search and lock with its
// tone, the radar's locked target, the AI's or the commanded target, each inside the launch
// envelope when the WeaponEffectiveness option asks for it; and whether the store keeps that
// target when it leaves.
#include <cmath>

#include "core/chance.h"
#include "interfaces/avn.h"
#include "interfaces/game_object.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "interfaces/weapon_types.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/aircraft_sounds.h"
#include "objects/aircraft/store_entries.h"
#include "objects/aircraft/store_targeting.h"
#include "objects/aircraft/weapon_station.h"
#include "objects/framework/object_library.h"
#include "objects/framework/rigid_body.h"

namespace {

constexpr int GUIDANCE_NONE = 0;
constexpr int GUIDANCE_ANTI_RADAR = 9;
constexpr int GUIDANCE_INFRARED = 10;
// Ids with this bit set name a placement that the mission control resolves, not an object of the
// object manager. The "no target" id -1 has every bit set, this one included, so -1 has to be
// ruled out before the bit is tested.
constexpr int PLACED_TARGET_BIT = 0x40000000;
constexpr int SEEKER_BASE_VOLUME = 50;

bool _IsRadarGuidance(int guidance) { return guidance >= 11 && guidance <= 13; }

WeaponTypeListInterface* _WeaponTypes() { return static_cast<WeaponTypeListInterface*>(g_ObjectLibrary.missileTypeList); }

}  // namespace

// Stores are taken from the end of the list: with a storeCount of 3 the top store is stores[2]. An
// empty station gives null.
GameObjectInterface* WeaponStationClass::_TopStore() { return storeCount > 0 ? stores[storeCount - 1] : nullptr; }

// For a pod the type that matters is the rocket inside it, because the loadout names only the pod
// itself. Racks and bare stores use the loadout's own type. -1 means there is no loadout or no pod
// record.
int WeaponStationClass::_StoreTypeIndex() {
    if (!loadout) return -1;
    if (carrier && carrier->StoreKind == STORE_POD) {
        const PodWeaponRecord* pod = WeaponRecordAsPod(carrier);
        return pod ? pod->SubWeaponIndex : -1;
    }
    return loadout->weaponType;
}

// Measured from the owner's body position, not from the station. On failure the output is left
// untouched, so callers set it beforehand.
bool WeaponStationClass::_TargetDistance(int id, float* distance) {
    double position[3];
    bool found = false;
    if (id != -1 && (id & PLACED_TARGET_BIT)) {
        MissionControlInterface* msn = g_ObjectLibrary.msn;
        found = msn && msn->msnGetTargetPlacement(id, position);
    } else if (ObjectManagerInterface* obj = g_ObjectLibrary.obj; obj && id != -1) {
        GameObjectInterface* object = obj->objGetObject(id);
        void* signature = nullptr;
        if (object && object->QueryObjectInterface(OBJIF_SIGNATURE, &signature) && signature) {
            static_cast<ObjectSignatureInterface*>(signature)->GetTargetPosition(position);
            found = true;
        }
    }
    if (!found) return false;
    const double* own = owner->body->position;
    // The differences are taken in double and only the result is narrowed, so positions far from
    // the world's origin don't lose the precision of the range.
    double dx = position[0] - own[0], dy = position[1] - own[1], dz = position[2] - own[2];
    *distance = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
    return true;
}

// A range that cannot be measured doesn't hold back the release: no target, or a target whose
// position is not found, counts as inside.
bool WeaponStationClass::_InsideEnvelope(int id) {
    float distance = 0.0f;
    if (id == -1 || !_TargetDistance(id, &distance)) return true;
    return InsideLaunchRange(store, distance);
}

// Runs each step for the player's infrared store. The tone is set on each call, but the chance
// roll for a new lock and the test that drops an old one happen only when a full second has built
// up.
void WeaponStationClass::_InfraredSeeker() {
    AircraftClass* aircraft = _Aircraft();
    WeaponTypeListInterface* types = _WeaponTypes();
    GameObjectInterface* seeker = _TopStore();
    int index = _StoreTypeIndex();
    seekerTimer += owner->dt;
    bool fullSecond = false;
    if (seekerTimer >= 1.0f) {
        // One second is subtracted instead of clearing the timer, so the remainder counts on: 0.98
        // plus a step of 0.05 leaves 0.03.
        seekerTimer -= 1.0f;
        fullSecond = true;
    }
    int volume = SEEKER_BASE_VOLUME;
    if (targetId == -1) {
        int assigned = aircraft->pilot.GetTargetId();
        // At effectiveness 0 the pilot's assigned target locks at once if the seeker can acquire
        // it, with no wait for the second and no roll.
        if (g_AircraftLibrary.options.weaponEffectiveness == 0 && assigned != -1 && types &&
            types->CanSeekerAcquire(seeker, index, assigned)) {
            targetId = assigned;
        } else {
            int candidate = -1, chance = 0;
            if (types && types->FindSeekerTarget(seeker, index, 0, &candidate, &chance)) {
                // The search tone grows with the chance of a lock, so a chance of 30 plays at 80
                // even in steps where no roll is made.
                volume = SEEKER_BASE_VOLUME + chance;
                if (fullSecond && PercentChance(chance)) targetId = candidate;
            }
        }
    } else if (fullSecond && !(types && types->CanSeekerAcquire(seeker, index, targetId))) {
        targetId = -1;
    }
    if (targetId != -1)
        g_IRGrowl.SetState(IRGrowlSound::LOCK, 100);
    else
        g_IRGrowl.SetState(IRGrowlSound::SEARCH, volume);
}

// Sets targetId afresh for the selected store and returns whether it may leave. A missing target
// alone doesn't forbid the release; only the envelope checks can return false.
bool WeaponStationClass::_TargetStep() {
    if (!store || (store->StoreKind != STORE_BOMB && store->StoreKind != STORE_MISSILE)) {
        // Clears a target left by an earlier guided store, so that a gun, tank or similar load
        // doesn't keep it.
        targetId = -1;
        return true;
    }
    AircraftClass* aircraft = _Aircraft();
    int guidance = StoreGuidanceCode(store);
    int effectiveness = g_AircraftLibrary.options.weaponEffectiveness;
    bool player = aircraft->IsPlayerFlown();
    int assigned = aircraft->pilot.GetTargetId();
    if (guidance == GUIDANCE_NONE || guidance == GUIDANCE_ANTI_RADAR) {
        targetId = -1;
        return true;
    }
    // Only the player goes through the seeker, which also drives the growl; other pilots take
    // their assigned target directly. Neither needs a lock to release.
    if (guidance == GUIDANCE_INFRARED) {
        if (player)
            _InfraredSeeker();
        else
            targetId = assigned;
        return true;
    }
    if (_IsRadarGuidance(guidance)) {
        if (player) {
            AvionicsInterface* avn = g_AircraftLibrary.avn;
            // The radar's target counts only in track mode. In other modes the store has no
            // target, unless effectiveness 0 lets the assigned one stand in below.
            targetId = avn && avn->avnGetRadarMode() == RADAR_TRACK ? avn->avnGetTargetId() : -1;
            if (targetId == -1 && effectiveness == 0) targetId = assigned;
            // Boresight skips the range check, as does an effectiveness of 0 or 1.
            if (effectiveness > 1 && !(avn && avn->avnIsBoresight())) return _InsideEnvelope(targetId);
            return true;
        }
        targetId = -1;
        if (assigned != -1 && g_ObjectLibrary.obj) {
            GameObjectInterface* object = g_ObjectLibrary.obj->objGetObject(assigned);
            // Without the player, radar guidance takes only air objects. An assigned ground target
            // leaves targetId at -1, and the store may still be released.
            if (object && (object->GetFlags() & g_ObjectLibrary.flags.air)) targetId = assigned;
        }
        return true;
    }
    // The remaining guidance codes prefer the pilot's target and fall back on the one commanded to
    // the owning object.
    targetId = assigned;
    if (targetId == -1) {
        void* command = nullptr;
        if (owner->self && owner->self->QueryObjectInterface(OBJIF_COMMAND, &command) && command)
            targetId = static_cast<ObjectCommandInterface*>(command)->GetTargetId();
    }
    if (effectiveness > 1 && store->StoreKind == STORE_MISSILE && (store->StoreFlags & STORE_RANGE_CHECKED))
        return _InsideEnvelope(targetId);
    return true;
}

// Relies on the targetId that _TargetStep left. This method only gathers the launch conditions;
// KeepsTarget makes the decision.
bool WeaponStationClass::_HandOverTarget() {
    if (!store || (store->StoreKind != STORE_BOMB && store->StoreKind != STORE_MISSILE)) return false;
    if (StoreGuidanceCode(store) == GUIDANCE_NONE || targetId == -1) return false;
    AircraftClass* aircraft = _Aircraft();
    const WarheadWeaponRecord* warhead = WeaponRecordAsWarhead(store);
    TargetHandOver release{};
    release.playerFlown = aircraft->IsPlayerFlown();
    release.weaponEffectiveness = g_AircraftLibrary.options.weaponEffectiveness;
    // A store without a warhead record is passed with a reliability and a load limit of 0.
    release.reliability = warhead ? warhead->guidance.LaunchReliability : 0.0f;
    release.loadFactor = aircraft->flight.loadFactor;
    release.maximumLaunchLoad = warhead ? warhead->guidance.LaunchLoadLimit : 0.0f;
    release.bomb = store->StoreKind == STORE_BOMB;
    release.distance = 0.0f;
    if (!_TargetDistance(targetId, &release.distance)) release.distance = 0.0f;
    // The cast is valid only for missile records, so the kind is tested first and bombs get a
    // minimum range of 0.
    release.minimumRange = store->StoreKind == STORE_MISSILE ? static_cast<const MissileWeaponRecord*>(store)->MinRange : 0.0f;
    release.launcherIsPlayerObject = (aircraft->GetFlags() & g_ObjectLibrary.flags.playerObject) != 0;
    release.skillLevel = aircraft->pilot.GetSkillLevel();
    return KeepsTarget(release);
}
