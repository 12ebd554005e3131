// A component: a structural part of a unit (a Component%03d section of its type data) that can be
// hit, burn, break off and leave debris, carrying the unit's systems.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "core/shell.h"
#include "objects/framework/damage_data.h"

struct UnitState;
class ObjectSystemClass;

// Makes the system of a type record for a unit; null skips the entry.
typedef ObjectSystemClass* (*SystemFactoryFunction)(SystemData* data, UnitState* state);

class ObjectComponentClass {
public:
    SHELL_ALLOCATED

    ObjectComponentClass(ComponentData* componentData, UnitState* state, SystemFactoryFunction makeSystem);
    virtual ~ObjectComponentClass();
    ObjectComponentClass(const ObjectComponentClass&) = delete;
    ObjectComponentClass& operator=(const ObjectComponentClass&) = delete;

    virtual bool IsActive() { return active != 0; }
    // Keeps its place in the unit's list and numbers its systems.
    virtual void SetIndex(int value);
    virtual bool IsRoot();
    // Root, or its parent is still live.
    virtual bool IsAttached();
    // Per-frame systems, then the component's mass into the unit's.
    virtual void UpdateSystems();
    virtual void UpdateState();
    virtual void UpdateVisuals();
    virtual void UpdateSounds();
    virtual void Destroy(int explode, int notify);
    virtual void RemoveSystems();
    virtual float GetEffectSize();
    virtual void AddBounds(BoundingBox* box);
    virtual bool ContainsPoint(const Vector3& p);
    // Fraction of the segment from b to a where it enters the box.
    virtual bool IntersectSegment(const Vector3& a, const Vector3& b, float* fraction);
    virtual bool SegmentTouches(const Vector3& a, const Vector3& b);
    virtual bool LineHits(const Vector3& a, const Vector3& b);
    // Energy left after the round.
    virtual float ApplyHit(const Vector3& from, Vector3 to, ArmorSide side, float energy);
    virtual void ApplyBlast(const Vector3& point, float strength, float rangeSquared);
    virtual void ApplyDamage(const Vector3& point, float amount);
    virtual void ShowDamage();
    virtual int GetSystemCount() { return systems.count; }
    // Null out of range.
    virtual ObjectSystemClass* GetSystem(int position);
    virtual void DisableSystems(int explode);
    virtual void Detach();
    virtual void ThrowNodeDebris();
    virtual void UpdateDamageState();

    // The walks a frame makes over the systems.
    enum Walk { UPDATE_WALK, STATE_WALK, VISUAL_WALK, SOUND_WALK, WALK_COUNT };

    int reserved = 0;
    int active = 1;
    int index = -1;
    float structurePoints = 0.0f;
    int damageMarker = 0;
    int damageShown = 0;
    ComponentData* data;
    UnitState* owner;
    Vector3 centre;
    // The systems of each walk, one block with the walks in turn (the pointers of `systems`): a
    // frame's update and state walks read one short stretch of memory beside the component.
    ObjectSystemClass** walkSystems = nullptr;
    uint16_t walkCounts[WALK_COUNT] = {0, 0, 0, 0};
    double worldCentre[3];
    PointerArrayClass systems;  // owned

protected:
    bool _IsOwningCopy() const;
    bool _IsReplica() const;

private:
    ObjectSystemClass** _Walk(Walk walk) const {
        ObjectSystemClass** first = walkSystems;
        for (int i = 0; i < walk; ++i) first += walkCounts[i];
        return first;
    }
};
