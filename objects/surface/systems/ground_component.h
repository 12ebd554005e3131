// A component of a surface unit: the framework component with the surface systems built by the
// unit system factory. (Placeholder declarations: the systems' own implementation replaces this
// file.)
#pragma once
#include "objects/framework/object_component.h"
#include "objects/surface/unit/ground_type_data.h"

class GroundComponentClass : public ObjectComponentClass {
public:
    GroundComponentClass(GroundComponentData* data, UnitState* state);
};

// The system of a system record for a unit; null for kinds without a system.
ObjectSystemClass* CreateUnitSystem(SystemData* data, UnitState* state);
