// The unit systems of a surface type's components and the component that holds them. The system
// factory makes one system per system record of a component; each system asks for the per-frame
// lists it needs (state step, visual step, system step), which the framework's component runs
// only while the system is operational.
#pragma once
#include "interfaces/pts.h"
#include "objects/framework/object_component.h"
#include "objects/framework/object_system.h"
#include "objects/surface/unit/ground_type_data.h"

// The system of a record's kind, constructed with (record, the unit's state); null for kinds
// without a system (FUEL_TANK, AMMO, TRACK, WHEEL, SEARCH_LIGHT, unknown) and on a failed
// allocation.
ObjectSystemClass* CreateSurfaceSystem(SystemData* data, UnitState* state);

// A damageable part of a surface unit with its systems. It never sends the component-loss
// message, and a destroyed one leaves the unit burning.
class GroundComponentClass : public ObjectComponentClass {
public:
    GroundComponentClass(ComponentData* componentData, UnitState* state)
        : ObjectComponentClass(componentData, state, CreateSurfaceSystem) {}

    void Destroy(int explode, int notify) override;
    float GetStructurePoints() const { return data ? data->structurePoints : 0.0f; }
};

// The search antenna: turns its yaw node at the record's scan rate while the model is drawn. It
// detects nothing itself (the detect system does).
class RadarSystemClass : public ObjectSystemClass {
public:
    RadarSystemClass(SystemData* systemData, UnitState* state);
    void UpdateVisuals() override;
    bool InVisualList() override { return true; }

    const RadarSystemData* record;
    float sweepPhase;  // turns, 0 to 1
};

// The engine: keeps the exhaust emitter alive and the engine sound playing.
class EngineSystemClass : public ObjectSystemClass {
public:
    EngineSystemClass(SystemData* systemData, UnitState* state);
    void UpdateState() override;
    void UpdateVisuals() override;
    bool InStateList() override { return true; }
    bool InVisualList() override { return true; }

    const EngineSystemData* record;
    ParticleHandle exhaustHandle = PARTICLE_HANDLE_NONE;
    int exhaustType = -1;
};

// A surface unit's systems of one kind over its live components, in component and system order.
// components is the unit's component list (ObjectComponentClass*).
class PointerArrayClass;
ObjectSystemClass* FindSurfaceSystem(const PointerArrayClass& components, int kind, int skip = 0);
