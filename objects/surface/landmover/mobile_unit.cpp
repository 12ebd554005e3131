/*
 * Runs one frame of a driving unit: sensing, AI, weapons and systems come first, then movement,
 * then damage. Init publishes movementController as systems.movement, and Step acts on the speed
 * and heading left there. The sound, visibility and interval methods read the stationary flag that
 * Step sets or clears.
 */
#include "objects/surface/landmover/mobile_unit.h"

#include "interfaces/wld.h"
#include "objects/framework/object_library.h"

MobileUnitClass::MobileUnitClass(ObjectCreateRecord* record) : GroundUnitClass(nullptr) {
    if (record) Init(record);
}

MobileUnitClass::~MobileUnitClass() = default;

void MobileUnitClass::Init(ObjectCreateRecord* record) {
    SurfaceUnitClass::Init(record);
    if (!_InitFromType(record, &mobileAI, 0)) return;
    systems.movement = &movementController;
    movementController.Init(&unitState, &typeData->movementSystem);
    _FinishInit();
}

void MobileUnitClass::Update(float dt) {
    if (!unitState.model || !(dt > 0.0f)) return;
    unitState.dt = dt;
    detectSystem.Update();
    UpdateAI();
    weaponSystem.Update();
    UpdateSystems();
    WorldInterface* wld = g_ObjectLibrary.wld;
    // A replica never runs Step; its cell is refreshed every frame, while an owned unit's is
    // refreshed only after a real move.
    if (_IsReplica()) {
        if (wld) wld->wldMoveObject(this, body.position, &worldCell);
    } else if (movementController.Step()) {
        if (wld) wld->wldMoveObject(this, body.position, &worldCell);
    }
    UpdateDamage();
}

void MobileUnitClass::UpdateSoundLoops() {
    if (!(systems.flags & UNIT_SYSTEMS_STATIONARY)) unitState.sounds[1].request = 4;
    UnitClass::UpdateSoundLoops();
}

float MobileUnitClass::GetVisualSize() {
    float size = SurfaceUnitClass::GetVisualSize();
    // Tested first, so a halted vehicle that has fired counts four times, not once.
    if (systems.flags & UNIT_SYSTEMS_GUN_HAS_FIRED) return size * 4.0f;
    return (systems.flags & UNIT_SYSTEMS_STATIONARY) ? size : size * 2.0f;
}

float MobileUnitClass::GetUpdateInterval() { return (systems.flags & UNIT_SYSTEMS_STATIONARY) ? 10.0f : 5.0f; }
