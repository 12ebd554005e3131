/*
 * Runs the single targets of an area: whether they exist in a given year, how they are shown, how
 * they take damage and how they are drawn and hit. Activate settles the year and detection, then
 * Place shows the target either as a ground object made by mission control or as a model of its
 * own. Hits and blasts add to damage, where 100 means destroyed, and UpdateDamageModel swaps the
 * model to suit. x and y are offsets from the area centre, while height is absolute. g_TargetWorld
 * carries the state shared between targets, such as the effect placement and the current radar.
 */
#include "mission/world/target.h"

#include <cmath>
#include <cstring>

#include "core/chance.h"
#include "core/collision_mesh.h"
#include "core/shell.h"
#include "interfaces/game_object.h"
#include "interfaces/gfx.h"
#include "interfaces/graphics_objects.h"
#include "interfaces/ground_types.h"
#include "interfaces/material.h"
#include "interfaces/member_records.h"
#include "interfaces/obj.h"
#include "interfaces/rnd.h"
#include "interfaces/ter.h"
#include "mission/runtime/mission_control.h"
#include "mission/world/mission_globals.h"
#include "mission/world/target_world.h"
#include "core/angles.h"

TargetWorldState g_TargetWorld;

// Rotation about the vertical axis, row by row: heading 0 gives the identity, and half pi gives
// the rows (0, -1, 0), (1, 0, 0), (0, 0, 1).
void HeadingOrientation(float heading, float out[9]) {
    float s = std::sin(heading), c = std::cos(heading);
    const float m[9] = {c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(out, m, sizeof m);
}

namespace {

float _TargetRandom(float range) {
    RandomNumberInterface* random = ShellRandom();
    return random ? random->rndGetFloat(range) : 0.0f;
}

// Ground unit roles that air-defence targets are shown by.
constexpr int ROLE_MOBILE_AAA = 6;
constexpr int ROLE_STATIC_AAA = 7;
constexpr int ROLE_STATIC_SAM = 9;
constexpr int ROLE_EW_RADAR = 10;
constexpr int ROLE_SAM_RADAR = 11;
// Command code (SendCommand) that hands a launcher the radar it fires for.
constexpr int COMMAND_LINK_RADAR = 2;

}  // namespace

// Drops the model and object pointers without releasing them, so it is meant for a target that
// holds neither.
void TargetClass::Init(TargetType* targetType, float x, float y, float newHeading) {
    active = 0;
    detectionState = 0;
    type = targetType;
    offsetX = x;
    offsetY = y;
    heading = newHeading;
    activeYear = inactiveYear = 0;
    model = nullptr;
    object = nullptr;
    objectId = -1;
    active = 1;
}

// The identified result overrides the first roll, so a target can start identified even when the
// detection roll failed.
void TargetClass::_RollDetection() {
    detectionState = 0;
    if (!active) return;
    if (PercentChance(type->startDetectChance)) detectionState = 1;
    // The second roll is made whatever the first gave.
    if (PercentChance(type->startIdentifiedChance)) detectionState = 2;
}

int TargetClass::Activate(int year) {
    damage = 0;
    objectId = -1;
    object = nullptr;
    objectTypeName = nullptr;
    // The first year counts and inactiveYear does not: 1965 to 1970 means active through 1969. An
    // inactiveYear of 0 sets no end. The type's own first year applies as well.
    active = (type && year >= type->activeYear && year >= activeYear && (inactiveYear == 0 || year < inactiveYear))
                 ? 1 : 0;
    if (!active) {
        detectionState = 0;
        return 0;
    }
    _RollDetection();
    return active;
}

int TargetClass::ActivateIfDue(int year) {
    // A target already active keeps its damage and its detection result; the rest of the method is
    // for one that may be joining now.
    if (active) return active;
    active = (type && year >= activeYear && year >= type->activeYear) ? 1 : 0;
    if (active) _RollDetection();
    else detectionState = 0;
    damage = 0;
    return active;
}

// Turns the offset about the area centre, clockwise for a positive angle: a quarter turn takes (1,
// 0) to (0, -1). The heading takes the same angle, so the target keeps its attitude within the
// area.
void TargetClass::Rotate(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    float x = offsetX, y = offsetY;
    offsetX = x * c + y * s;
    offsetY = -x * s + y * c;
    heading += angle;
}

// Sets the new instance up in full before the old one is destroyed; when creation fails the target
// keeps the model it had.
void TargetClass::_AttachModel(int modelType) {
    RenderSystemInterface* gfx = g_Mission.gfx;
    if (!gfx || modelType < 0) return;
    ModelClass* instance = gfx->gfxCreateModel(modelType);
    if (!instance) return;
    instance->EnableShadow(g_TargetWorld.shadows);
    float orientation[9];
    HeadingOrientation(heading, orientation);
    instance->SetOrientation(orientation);
    int nodes = instance->GetNodeCount();
    for (int node = 0; node < nodes; ++node) {
        MaterialRecord* material = instance->GetNodeMaterial(node);
        if (!material) continue;
        material->zBufferOffset = type->zBufferOffset;
        // Flat objects do not write depth and are drawn in order.
        if (type->flatObject) {
            material->flags &= ~static_cast<uint32_t>(MATERIAL_DEPTH_BUFFER_WRITE);
            material->flags |= MATERIAL_RENDERED_IN_ORDER;
        }
    }
    if (model) gfx->gfxDestroyModel(&model);
    model = instance;
}

// Resets the display state without releasing it, then tries a ground object and falls back on a
// model. Damage is kept, so a target damaged earlier comes back with the matching model. Radars
// have to be placed before the launchers that use them.
void TargetClass::Place(const AreaContext& area) {
    model = nullptr;
    modelState = 0;
    objectId = -1;
    object = nullptr;
    objectTypeName = nullptr;
    effectHandle = -1;
    // A random start keeps animated targets of one type from moving in step.
    animationPhase = _TargetRandom(1.0f);
    if (!type) return;

    double x = area.centre[0] + offsetX, y = area.centre[1] + offsetY;
    if (type->kind == BRIDGE && g_TargetWorld.bridgeHeightValid) height = g_TargetWorld.bridgeHeight;
    else height = g_Mission.ter ? static_cast<float>(g_Mission.ter->terGetGroundHeight(x, y)) : 0.0f;

    uint32_t flags = g_Mission.flags.ground | area.alignment;
    int groundType = -1;
    // The type's own ground object comes first, unless the area reserves objects for assigned
    // targets. Otherwise air defence kinds ask mission control for a unit of the area's side, and
    // other kinds stay at -1 and become models.
    if (type->usesGroundObject && type->groundObjectType != -1 && !(area.onlyAssignedGetObjects && !assigned)) {
        groundType = type->groundObjectType;
    } else if (g_Mission.groundTypes && g_Mission.control) {
        MissionControlClass* control = g_Mission.control;
        switch (type->kind) {
        case AAA: {
            groundType = control->ChooseGroundUnitTypeForSide(ROLE_STATIC_AAA, area.alignment, 0);
            // A mobile gun replaces the static one a quarter of the time, or whenever no static
            // type was found; if there is no mobile type either, the static choice stands.
            if (groundType == -1 || PercentChance(25)) {
                int mobile = control->ChooseGroundUnitTypeForSide(ROLE_MOBILE_AAA, area.alignment, 0);
                if (mobile != -1) groundType = mobile;
            }
            break;
        }
        case SAM_LAUNCHER: groundType = control->ChooseGroundUnitTypeForSide(ROLE_STATIC_SAM, area.alignment, 0); break;
        case SAM_RADAR: groundType = control->ChooseGroundUnitTypeForSide(ROLE_SAM_RADAR, area.alignment, 0); break;
        case EW_RADAR: groundType = control->ChooseGroundUnitTypeForSide(ROLE_EW_RADAR, area.alignment, 0); break;
        default: break;
        }
        if (IsAirDefenseKind(type->kind)) flags |= g_Mission.flags.targetable;
    }

    // A destroyed target is not recreated as an object; it goes on to the model path, which can
    // show wreckage.
    if (groundType != -1 && !area.noGroundObjects && !IsDestroyed() && _CreateGroundObject(groundType, x, y, flags))
        return;

    // A target shown as a model ends the current radar group, so later launchers are not linked
    // across it.
    g_TargetWorld.currentRadar = nullptr;
    _PlaceModel(area.box);
}

// Compares the stored pointer with what OBJ now holds under the id, without dereferencing it. An
// object that is gone, or whose id has passed to another, therefore gives null.
GameObjectInterface* TargetClass::ConfirmedObject() const {
    if (!object || objectId == -1 || !g_Mission.obj) return nullptr;
    return g_Mission.obj->objGetObject(objectId) == object ? object : nullptr;
}

void TargetClass::SetHeading(float newHeading) {
    heading = newHeading;
    float orientation[9];
    HeadingOrientation(heading, orientation);
    ObjectMotionInterface* motion = nullptr;
    if (object) {
        if (GameObjectInterface* ground = ConfirmedObject();
            ground && ground->QueryObjectInterface(OBJIF_MOTION, reinterpret_cast<void**>(&motion)) && motion)
            motion->SetOrientation(orientation);
    } else if (model) {
        model->SetOrientation(orientation);
    }
}

void TargetClass::Move(float x, float y, const double centre[2], BoundingBox* areaBox) {
    // The box is kept in placed coordinates, so the old offset is taken out before the new one is
    // added. Height is part of it because the ground differs between the two points.
    box.Translate({-offsetX, -offsetY, -height});
    offsetX = x;
    offsetY = y;
    double worldX = centre[0] + x, worldY = centre[1] + y;
    height = g_Mission.ter ? static_cast<float>(g_Mission.ter->terGetGroundHeight(worldX, worldY)) : 0.0f;
    if (!type) return;
    box.Translate({offsetX, offsetY, height});
    if (areaBox) areaBox->Extend(box);
    ObjectMotionInterface* motion = nullptr;
    // Just the ground object is told of the move; a model needs nothing, since Draw works out its
    // position from the offsets.
    GameObjectInterface* ground = ConfirmedObject();
    if (ground && ground->QueryObjectInterface(OBJIF_MOTION, reinterpret_cast<void**>(&motion)) && motion) {
        const double position[3] = {worldX, worldY, static_cast<double>(height)};
        motion->SetPosition(position);
    }
}

bool TargetClass::_CreateGroundObject(int groundType, double x, double y, uint32_t flags) {
    GroundMemberRecord record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    record.position[0] = x;
    record.position[1] = y;
    record.position[2] = 0.0;
    record.heading = heading;
    // Objects of targets not assigned to the mission start asleep.
    record.flags = static_cast<int>(flags | (assigned ? 0u : g_Mission.flags.asleep));
    record.typeIndex = groundType;
    record.reserved174 = 0xFFFF;
    record.leader = nullptr;
    int id = g_Mission.control ? g_Mission.control->msnCreateObject(g_Mission.ids.landfixClass,
                                                                    g_Mission.ids.landfixGroup, &record)
                               : -1;
    GameObjectInterface* created = (id != -1 && g_Mission.obj) ? g_Mission.obj->objGetObject(id) : nullptr;
    if (!created) return false;
    // Links launchers to radars by placing order: a radar becomes the current one, the launchers
    // after it are handed that radar, and an object of another kind ends the group. A launcher
    // with no current radar is created unlinked.
    if (type->kind == SAM_RADAR) {
        g_TargetWorld.currentRadar = created;
    } else if (type->kind == SAM_LAUNCHER) {
        ObjectCommandInterface* command = nullptr;
        if (g_TargetWorld.currentRadar &&
            created->QueryObjectInterface(OBJIF_COMMAND, reinterpret_cast<void**>(&command)) && command)
            command->SendCommand(COMMAND_LINK_RADAR, -1, g_TargetWorld.currentRadar);
    } else {
        g_TargetWorld.currentRadar = nullptr;
    }
    objectId = id;
    object = created;
    objectTypeName = g_Mission.groundTypes ? g_Mission.groundTypes->GetTypeFullName(groundType) : nullptr;
    return true;
}

// Picks the model from the damage: 0 intact, 1 to 99 damaged, 100 destroyed. Without a damaged
// model the intact one serves; without a destroyed model nothing is shown.
void TargetClass::_PlaceModel(BoundingBox* areaBox) {
    box.Clear();
    if (damage >= 100) {
        modelState = 2;
        if (type->destroyedModelType != -1) _AttachModel(type->destroyedModelType);
    } else if (damage > 0) {
        modelState = 1;
        _AttachModel(type->damagedModelType != -1 ? type->damagedModelType : type->modelType);
    } else {
        _AttachModel(type->modelType);
    }
    UpdateBox();
    if (areaBox) areaBox->Extend(box);
}

void TargetClass::UpdateBox() {
    if (!type || !model || !type->collidable) return;
    model->UpdateTransforms();
    float extent[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    model->GetBoundingBox(extent);
    // The model returns the maximum corner in the first three numbers and the minimum in the last
    // three.
    box.maximum = {extent[0], extent[1], extent[2]};
    box.minimum = {extent[3], extent[4], extent[5]};
    // A billboard is turned while drawing, so its box takes the wider extent on both horizontal
    // axes: x from -4 to 4 and y from -1 to 1 become -4 to 4 on both.
    if (type->billboard) {
        float high = box.maximum.x > box.maximum.y ? box.maximum.x : box.maximum.y;
        float low = box.minimum.x < box.minimum.y ? box.minimum.x : box.minimum.y;
        box.maximum.x = box.maximum.y = high;
        box.minimum.x = box.minimum.y = low;
    }
    box.Translate({offsetX, offsetY, height});
}

// True when this hit destroys the target. With energy 50, a draw of 30, armour value 10 and damage
// factor 0.02, the excess is 20 and the damage 40, so a third such hit destroys it. Armour type 2
// and above is immune here.
bool TargetClass::TakeHit(float energy) {
    if (!type || type->usesGroundObject || !type->collidable || type->armorType >= 2) return false;
    float excess = _TargetRandom(energy) - type->armorValue;
    if (excess <= 0.0f) return false;
    float d = excess * type->damageFactor * 100.0f;
    // Damage is stored as a whole number, and a hit worth 1 or less is ignored.
    if (d <= 1.0f) return false;
    float total = damage + d;
    if (total >= 100.0f) {
        Destroy();
        return true;
    }
    damage = static_cast<int16_t>(total);
    UpdateDamageModel();
    return false;
}

// Measures the distance from the blast to the target's box, tests the remaining energy against the
// armour, then draws the damage. point has to be relative to the area centre in x and y, with an
// absolute z, like the target's own position. True when this blast destroys the target.
bool TargetClass::TakeBlast(const float point[3], float strength, float radiusSquared, int damageClass) {
    if (!type || type->usesGroundObject || !type->collidable) return false;
    const BlastDamageRow& row = g_Mission.blastDamage[(damageClass >= 0 && damageClass < BLAST_DAMAGE_CLASSES) ? damageClass : 0];
    if (type->armorType > row.maximumArmorType) return false;

    // Distance past the box face on each axis; zero or less means the point lies within the box on
    // that axis. Horizontally the box is taken as centred on the offset, while vertically its full
    // height is allowed.
    float dx = std::fabs(point[0] - offsetX) - (box.maximum.x - box.minimum.x) / 2.0f;
    float dy = std::fabs(point[1] - offsetY) - (box.maximum.y - box.minimum.y) / 2.0f;
    float dz = std::fabs(point[2] - height) - (box.maximum.z - box.minimum.z);
    // Squared distance with a floor of 1, which stands for contact. The axes are added one at a
    // time so that distant targets drop out early.
    float d2 = dx > 1.0f ? dx * dx : 1.0f;
    if (d2 >= radiusSquared) return false;
    if (dy > 1.0f) d2 += dy * dy;
    if (d2 >= radiusSquared) return false;
    if (dz > 1.0f) d2 += dz * dz;
    if (d2 >= radiusSquared) return false;

    // For these two classes a radius grows with strength. Inside it the blast counts as contact;
    // outside, distance is measured from its edge, so 10 units with r at 4 leaves 6. The range
    // tests above still used the full distance.
    if (damageClass == 14 || damageClass == 15) {
        float r = strength * 2.3809524e-11f * 12.192f;
        if (r * r <= d2) {
            float reach = std::sqrt(d2) - r;
            d2 = reach * reach;
        } else {
            d2 = 1.0f;
        }
    }

    float e = strength * 0.02f;
    float f = 0.0f;
    bool outside = false;
    if (d2 > 1.0f) {
        // d2 is already a square, so energy falls with the fourth power of distance: strength
        // 50000 at 5 units gives 1000 / 625 = 1.6.
        if (!row.noFalloff) e = e / (d2 * d2);
        // Away from contact, such rows use their outside pair for whatever armour type the target
        // has. Row 1 has a multiplier of 0, which leaves no energy for the armour test.
        if (row.outside) {
            e *= row.outsideMultiplier;
            f = row.outsideFactor;
            outside = true;
        }
    }
    if (!outside) {
        if (type->armorType <= 0) {
            f = row.armor0Factor;
        } else if (type->armorType == 1) {
            f = row.armor1Factor;
            e *= row.armor1Multiplier;
        } else {
            f = row.heavyFactor;
            e *= row.heavyMultiplier;
        }
    }
    // Energy decides just whether the blast gets through; the damage below is computed from
    // strength and not from e.
    if (e <= type->armorValue) return false;

    float d = (_TargetRandom(1.0f) + 0.5f) * f * strength * type->damageFactor * 100.0f;
    // A blast that gets through the armour does at least one point.
    if (d < 1.0f) d = 1.0f;
    float total = damage + d;
    if (total >= 100.0f) {
        Destroy();
        return true;
    }
    damage = static_cast<int16_t>(total);
    UpdateDamageModel();
    return false;
}

// The handle is local, so an effect started here cannot be reached again through the target.
void TargetClass::_StartEffect(int effectType) {
    if (effectType < 0 || !g_Mission.pts) return;
    ParticleHandle handle = -1;
    g_Mission.pts->ptsStartEffect(&handle, effectType, &g_TargetWorld.placement, 0.0f);
}

// Expects the shared placement to hold the area's position and adds the offset to it. It is not
// put back, so the caller must set it again before using it for another target.
void TargetClass::Destroy() {
    damage = 100;
    g_TargetWorld.placement.position[0] += offsetX;
    g_TargetWorld.placement.position[1] += offsetY;
    g_TargetWorld.placement.position[2] = height;
    if (type && type->secondaryEffectType >= 0 && PercentChance(type->secondaryChance))
        _StartEffect(type->secondaryEffectType);
    if (type && type->destroyedEffectType >= 0) _StartEffect(type->destroyedEffectType);
    UpdateDamageModel();
}

// modelState records the stage already shown, so repeated damage within a stage does no work.
// Runway kinds keep their model whatever the damage.
void TargetClass::UpdateDamageModel() {
    if (!type || damage == 0 || IsRunwayKind(type->kind)) return;
    RenderSystemInterface* gfx = g_Mission.gfx;
    if (damage < 100) {
        if (modelState == 1) return;
        modelState = 1;
        if (type->damagedModelType != -1 && gfx) {
            // The old instance goes only when its replacement exists.
            ModelClass* old = model;
            // Cleared so that _AttachModel does not destroy the old instance, and so that a
            // non-null model afterwards proves the new one was made.
            model = nullptr;
            _AttachModel(type->damagedModelType);
            if (model) {
                if (old) gfx->gfxDestroyModel(&old);
                UpdateBox();
            } else {
                model = old;
            }
        }
        return;
    }
    if (modelState == 2) return;
    modelState = 2;
    if (model && gfx) gfx->gfxDestroyModel(&model);
    model = nullptr;
    if (type->destroyedModelType != -1) _AttachModel(type->destroyedModelType);
}

// areaX and areaY must already be relative to the camera, because the camera position is
// subtracted here for z alone.
void TargetClass::Draw(float areaX, float areaY, float frameTime) {
    if (!type || type->usesGroundObject || !model) return;
    float x = areaX + offsetX, y = areaY + offsetY;
    float z = static_cast<float>(height - g_TargetWorld.cameraPosition[2]);
    float range = type->maxVisibleDistance;
    if (x * x + y * y + z * z >= range * range) return;
    if (type->billboard) model->SetOrientation(g_TargetWorld.billboardOrientation);
    else if (type->kind == WINDSOCK) model->SetOrientation(g_TargetWorld.windsockOrientation);
    const float position[3] = {x, y, z};
    model->SubmitAtPosition(position);
    // Damaged targets are still drawn, but their animation and running effect are no longer
    // advanced.
    if (damage != 0) return;
    if (type->animationSequence >= 0) {
        animationPhase += frameTime * type->animationRate;
        animationPhase = WrapPhase(animationPhase, true);
        model->SetAnimationTime(type->animationSequence, animationPhase);
    }
    if (type->effectType >= 0 && g_Mission.pts) {
        // The placement is shared, so it is saved here and restored after the call; otherwise the
        // offsets of successive targets would add up.
        ParticlePlacement saved = g_TargetWorld.placement;
        float orientation[9];
        model->GetOrientation(orientation);
        Matrix3 m;
        std::memcpy(m.m, orientation, sizeof orientation);
        Vector3 turned;
        // Turns the effect's offset with the model, so that it stays at the same spot on the
        // target at any heading.
        Matrix3::TransformTransposed(&turned, m, type->effectOffset);
        g_TargetWorld.placement.position[0] += offsetX + turned.x;
        g_TargetWorld.placement.position[1] += offsetY + turned.y;
        g_TargetWorld.placement.position[2] = height + turned.z;
        g_Mission.pts->ptsStartEffect(&effectHandle, type->effectType, &g_TargetWorld.placement, 0.0f);
        g_TargetWorld.placement = saved;
    }
}

// The box test rejects most work before the mesh is consulted; without a mesh or a model the box
// alone decides. Both ends are in area coordinates with absolute z.
bool TargetClass::TouchesSegment(const float a[3], const float b[3]) {
    if (!type || type->usesGroundObject || !type->collidable) return false;
    Vector3 pa{a[0], a[1], a[2]}, pb{b[0], b[1], b[2]};
    if (!SegmentIntersectsBox(box, pa, pb)) return false;
    if (!type->collisionMesh || !model) return true;
    Matrix3 m;
    model->GetOrientation(m.m);
    // The mesh is tested about the target's own origin, so the offset and height come out of both
    // ends first.
    Vector3 ra{a[0] - offsetX, a[1] - offsetY, a[2] - height}, rb{b[0] - offsetX, b[1] - offsetY, b[2] - height};
    return type->collisionMesh->HitSegmentTransformed(&m, ra, rb);
}

// Like TouchesSegment, but also finds where the segment strikes, by mesh when there is one and by
// box otherwise. hit is left alone when the result is false.
bool TargetClass::IntersectSegment(const float a[3], const float b[3], double hit[3]) {
    if (!type || type->usesGroundObject || !type->collidable) return false;
    Vector3 pa{a[0], a[1], a[2]}, pb{b[0], b[1], b[2]};
    float t = 1.0f;
    if (type->collisionMesh && model) {
        if (!SegmentIntersectsBox(box, pa, pb)) return false;
        Matrix3 m;
        model->GetOrientation(m.m);
        Vector3 ra{a[0] - offsetX, a[1] - offsetY, a[2] - height}, rb{b[0] - offsetX, b[1] - offsetY, b[2] - height};
        if (!type->collisionMesh->HitSegmentTransformedFraction(&m, ra, rb, &t)) return false;
    } else if (!SegmentHitBox(box, pa, pb, &t)) {
        return false;
    }
    // t counts back from b: 1 is the point a and 0 is b. The result is added to hit, so the caller
    // must pass in the origin of the area's coordinates, or zeros for a relative point.
    hit[0] += b[0] + (a[0] - b[0]) * t;
    hit[1] += b[1] + (a[1] - b[1]) * t;
    hit[2] += b[2] + (a[2] - b[2]) * t;
    return true;
}
