/*
 * Builds a stationary unit in a fixed order, then drives it once per frame. Creation runs the base
 * Init, then _InitFromType, which needs a valid type entry before it can make the model,
 * components, AI and the two systems, and last _FinishInit. Update passes each frame through
 * detection, AI, weapons, the remaining systems and damage, in that order. The systems record is
 * shared state: unitState and systemRecord both point at it, so a flag set through one is seen
 * through the other.
 */
#include "objects/surface/unit/ground_unit.h"

#include "interfaces/gfx.h"
#include "interfaces/graphics_objects.h"
#include "interfaces/member_records.h"
#include "interfaces/ter.h"
#include "interfaces/wld.h"
#include "objects/framework/object_factory.h"
#include "objects/framework/object_library.h"
#include "objects/surface/systems/ground_component.h"
#include "objects/surface/unit/surface_library.h"

GameObjectInterface* GroundRecordLeader(ObjectCreateRecord* record) {
    return record ? static_cast<GroundMemberRecord*>(record)->leader : nullptr;
}

GroundUnitClass::GroundUnitClass(ObjectCreateRecord* record) {
    if (record) Init(record);
}

GroundUnitClass::~GroundUnitClass() = default;

bool GroundUnitClass::QueryObjectInterface(ObjectInterfaceId iid, void** out) {
    if (iid == OBJIF_SELF) {
        if (out) *out = this;
        return true;
    }
    if (iid == OBJIF_TYPE) {
        if (out) *out = static_cast<ObjectFactoryInterface*>(g_CurrentFactory);
        return true;
    }
    return SurfaceUnitClass::QueryObjectInterface(iid, out);
}

void GroundUnitClass::Init(ObjectCreateRecord* record) {
    SurfaceUnitClass::Init(record);
    if (!_InitFromType(record, &ai, UNIT_SYSTEMS_STATIONARY)) return;
    _FinishInit();
}

bool GroundUnitClass::_InitFromType(ObjectCreateRecord* record, SurfaceUnitAIClass* unitAI, uint32_t initialFlags) {
    // The record is reset before its address is handed out. The pointers lead back into this
    // object, so it must stay at one address while they are in use.
    systems = UnitSystemRecord{};
    systems.detect = &detectSystem;
    systems.weapon = &weaponSystem;
    systems.flags = initialFlags;
    unitState.subclassRecord = &systems;
    systemRecord = &systems;

    typeData = nullptr;
    void* entry = nullptr;
    GroundTypeListInterface* list = g_SurfaceLibrary.groundTypeList;
    if (!record || !list || !list->GetTypeEntry(record->typeIndex, &entry) || !entry) return false;
    typeData = static_cast<GroundTypeRecord*>(entry);

    if (g_ObjectLibrary.gfx && typeData->modelId != -1) {
        unitState.model = g_ObjectLibrary.gfx->gfxCreateModel(typeData->modelId);
        if (unitState.model) unitState.model->EnableShadow(g_SurfaceLibrary.shadowDetail >= 2 ? 1 : 0);
    }
    // The height comes first because the surface orientation is then asked for at the corrected
    // position.
    if (g_ObjectLibrary.ter) body.position[2] = g_ObjectLibrary.ter->terGetGroundHeight(body.position[0], body.position[1]);
    if (g_ObjectLibrary.wld) {
        float orientation[9];
        g_ObjectLibrary.wld->wldGetSurfaceOrientation(body.position, record->heading, orientation);
        body.SetOrientation(orientation);
    }

    int count = typeData->componentCount;
    if (count > 0 && count < 65535 && components.Allocate(count)) components.fixed = 1;
    for (int i = 0; i < count; ++i) {
        GroundComponentData* data = &typeData->components[i];
        // Skipped entries make the unit's component array shorter than the type's, so positions in
        // the two need not agree.
        if (data->index == -1) continue;
        auto* component = new GroundComponentClass(data, &unitState);
        if (component && !AddComponent(component)) delete component;
    }

    AttachAI(unitAI, GroundRecordLeader(record));
    detectSystem.Init(&unitState, &typeData->detectSystem);
    weaponSystem.Init(&unitState, &typeData->weaponSystem, typeData->pitchNodeId, typeData->yawNodeId);
    return true;
}

void GroundUnitClass::_FinishInit() {
    InitSounds();
    Activate();
}

void GroundUnitClass::Update(float dt) {
    // The negated test also rejects a NaN dt, which dt <= 0 would let through.
    if (!unitState.model || !(dt > 0.0f)) return;
    unitState.dt = dt;
    detectSystem.Update();
    UpdateAI();
    weaponSystem.Update();
    UpdateSystems();
    UpdateDamage();
}

float GroundUnitClass::GetVisualSize() {
    float size = SurfaceUnitClass::GetVisualSize();
    // A gun that has fired makes the unit four times as visible: a size of 500 becomes 2000.
    return (systems.flags & UNIT_SYSTEMS_GUN_HAS_FIRED) ? size * 4.0f : size;
}
