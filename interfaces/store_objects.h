// The interfaces of the store objects of the missile library (bombs, missiles, rockets, pods, tanks
// and racks, created from a WeaponCreateRecord): how the carrying aircraft or unit hangs a store on
// its station and releases it, and how targets and their countermeasures act on a guided store.
#pragma once

#include "interfaces/game_object.h"

class ModelClass;

// OBJIF_MISSILE_LAUNCH: the carriage of a store. While attached the store hangs at the launch
// offset and orientation relative to its launcher (drawn there, not simulated); released, it flies
// by itself.
class MissileLaunchInterface {
public:
    virtual bool QueryObjectInterface(ObjectInterfaceId id, void** out) = 0;
    // Non-zero while the store hangs on its launcher.
    virtual int IsAttached() = 0;
    // Non-zero only stores the flag; 0 releases the store (it takes its launcher's id and the
    // launch marks of the player or a replica).
    virtual void SetAttached(int attached) = 0;
    // The carrying or launching object, null for none.
    virtual void SetLauncher(GameObjectInterface* launcher) = 0;
    // The launcher's object id, -1 without launcher.
    virtual int GetLauncherId() = 0;
    // Non-zero (the default): an attached store follows its launcher.
    virtual int GetRideAlong() = 0;
    virtual void SetRideAlong(int rideAlong) = 0;
    // Carriage position relative to the launcher, launcher axes, metres.
    virtual void SetLaunchOffset(const float offset[3]) = 0;
    // Carriage orientation relative to the launcher; returns 1 when it is the identity (within
    // 1.1920929e-7 per element), else 0.
    virtual int SetLaunchOrientation(const float orientation[9]) = 0;
    virtual void GetLaunchOffset(float out[3]) = 0;
    virtual void GetLaunchOrientation(float out[9]) = 0;
    // Writes the store's model into *out (null when it has none) and returns it.
    virtual ModelClass* GetModel(ModelClass** out) = 0;
    // Hands the store a model of modelType that the carrier made; the store owns it from then on.
    virtual void SetModel(int modelType, ModelClass* model) = 0;
    // 0 keeps the store from being drawn (it still follows its launcher); non-zero (the default)
    // draws it. A launcher that shows no missile on its rail hides it until the launch.
    virtual void SetVisible(int visible) = 0;
};

// OBJIF_MISSILE_GUIDANCE: the target of a guided store. The interface has no query slot.
class MissileGuidanceInterface {
public:
    // Assigns a target: an object id, a mission TargetID (bit 30 set), or -1 for none.
    virtual void SetTarget(int targetId) = 0;
    // The current target, -1 when none.
    virtual int GetTargetId() = 0;
    // A deceptive jamming attempt of the target's jammer (kind: noise or deceptive, not used):
    // a radar-guided store may lose its target.
    virtual void ApplyJamming(int jammerKind, float strength) = 0;
    // A decoy (kind 0 flare, 1 chaff) just ejected as object decoyId: a store of the matching
    // seeker may lose its target and follow the decoy.
    virtual void ApplyDecoy(int kind, int decoyId) = 0;
};
