// A system: a working part of a component (control surface, engine, tank, gun ...) that can be
// hit and disabled. Classes of systems derive from ObjectSystemClass; those with a moving model
// node from MovingSystemClass.
#pragma once
#include "core/shell.h"
#include "objects/framework/damage_data.h"

struct UnitState;

class ObjectSystemClass {
public:
    SHELL_ALLOCATED

    ObjectSystemClass(SystemData* systemData, UnitState* state);
    virtual ~ObjectSystemClass() = default;
    ObjectSystemClass(const ObjectSystemClass&) = delete;
    ObjectSystemClass& operator=(const ObjectSystemClass&) = delete;

    // The data's system type, -1 without data.
    virtual int GetTypeValue();
    virtual bool IsOperational() { return operational != 0; }
    virtual void SetIndex(int system, int component);
    // Per-frame work of systems in the update list.
    virtual void Update() {}
    virtual void UpdateState() {}
    virtual void UpdateVisuals() {}
    virtual void UpdateSounds() {}
    virtual bool InUpdateList() { return false; }
    virtual bool InStateList() { return false; }
    virtual bool InVisualList() { return false; }
    virtual bool InSoundList() { return false; }
    // Raises the unit's damage state to at least HEAVY and stops the system; the previous
    // operational flag.
    virtual int Disable(int explode, int notify);
    virtual void Remove() {}
    virtual bool LineHits(const Vector3& a, const Vector3& b);
    // Energy left after the round (0: the system stopped it).
    virtual float ApplyHit(ArmorSide side, float energy);
    virtual void ApplyBlast(const Vector3& point, float strength, float rangeSquared);
    // Called on a quarter of the hits.
    virtual void OnHitEffect() {}
    // Called before blast damage.
    virtual void OnBlastEffect() {}
    virtual bool IsHittable() { return true; }

    int operational = 1;
    int systemIndex = -1;
    int componentIndex = -1;
    float structurePoints = 0.0f;
    SystemData* data;
    UnitState* owner;
    Vector3 centre;
};

class MovingSystemClass : public ObjectSystemClass {
public:
    MovingSystemClass(SystemData* systemData, UnitState* state) : ObjectSystemClass(systemData, state) {}

    // Also throws the node off (drawn units) or hides it, and tells the replicas.
    int Disable(int explode, int notify) override;
    float ApplyHit(ArmorSide side, float energy) override;
    void ApplyBlast(const Vector3& point, float strength, float rangeSquared) override;
    // The node's damaged look while operational.
    virtual void ShowDamage();

    int modelNode = -1;
};
