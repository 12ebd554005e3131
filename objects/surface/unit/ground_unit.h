// The fixed ground unit: air-defence sites, radars, buildings with weapons, parked vehicles. It
// stands where the mission puts it (on the terrain), never moves, and runs its detect system, AI
// and weapon system every frame.
#pragma once
#include "objects/surface/unit/surface_unit.h"
#include "objects/surface/unit/surface_unit_ai.h"

class GroundUnitClass : public SurfaceUnitClass {
public:
    // Runs Init at once when record is not null.
    explicit GroundUnitClass(ObjectCreateRecord* record);
    ~GroundUnitClass() override;

    // OBJIF_SELF: the unit; OBJIF_TYPE: the library's current factory.
    bool QueryObjectInterface(ObjectInterfaceId id, void** out) override;
    void Init(ObjectCreateRecord* record) override;
    void Update(float dt) override;
    float GetVisualSize() override;

    SurfaceUnitAIClass ai;
    UnitSystemRecord systems = {};

protected:
    // The steps of Init shared with the vehicles: systems record (stationary as given), type,
    // model, height, orientation, components, AI, detect and weapon systems. False when the type
    // is unknown (the unit stays inactive and Init must stop).
    bool _InitFromType(ObjectCreateRecord* record, SurfaceUnitAIClass* unitAI, uint32_t initialFlags);
    // Sounds and activation, the last steps of Init.
    void _FinishInit();
};

// The leader a ground create record names (null for none or for a short record).
GameObjectInterface* GroundRecordLeader(ObjectCreateRecord* record);
