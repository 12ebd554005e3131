// The component of a surface unit and the unit system factory; see surface_systems.h.
#pragma once
#include "objects/surface/systems/surface_systems.h"

// The system of a system record for a unit; null for kinds without a system.
inline ObjectSystemClass* CreateUnitSystem(SystemData* data, UnitState* state) { return CreateSurfaceSystem(data, state); }
