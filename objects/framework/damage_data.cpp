/*
 * Reads damage, armour and fire settings from INI sections and supplies the armour and shrapnel
 * calculations made when something is hit. ReadGameObjectData has to run first, because its
 * volumeStructurePoint scales the structure points of the components and systems read later, and
 * it also loads the effect settings behind the shrapnel counts. Components are read by name and
 * get their detach nodes bound once a model type is known. Systems without extents of their own
 * take them from their model node. FreeComponentData and FreeGameObjectData release what the
 * reading allocated.
 */
#include "objects/framework/damage_data.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/chance.h"
#include "core/strings.h"
#include "interfaces/rnd.h"
#include "objects/framework/debris.h"
#include "objects/framework/model_calls.h"
#include "objects/framework/object_effects.h"
#include "objects/framework/object_maths.h"

// While this is zeroed, before reading or after freeing, the structure points computed from it
// come out as 0.
GameObjectData g_GameObjectData;

namespace {

// A word's position is the index of its side in the armor arrays, and the word is also part of the
// key, as in Armor[FRONT].Thickness. Reordering the table would move thicknesses to other sides.
const char* const SIDE_WORDS[ARMOR_SIDES] = {"FRONT", "RIGHT", "LEFT", "REAR", "TOP", "BOTTOM"};
// The position is the stored rating, so DISABLED gives 3. ReadComponentData passes the length as a
// plain 6, which has to follow any change here.
const char* const DAMAGE_WORDS[] = {"NONE", "LIGHT", "HEAVY", "DISABLED", "DESTROYED", "REMOVED"};

struct ArmorMaterial {
    const char* name;
    float factor;
};
// The first entry doubles as the fallback: an empty or unlisted material name counts as ALUMINUM,
// factor 16.
const ArmorMaterial MATERIALS[] = {{"ALUMINUM", 16.0f}, {"STEEL", 64.0f}, {"TITANIUM", 50.0f},
                                   {"GLASS", 4.0f},     {"FIBERGLASS", 3.0f}, {"WOOD", 2.0f}};

// Index of the key's word in the table ignoring case, -1 when missing, empty or unlisted.
int _ReadWord(IniFileClass* ini, const char* section, const char* key, const char* const* words, int count) {
    char text[64];
    ini->GetString(section, key, "", text, sizeof text, 0);
    if (!*text) return -1;
    for (int i = 0; i < count; ++i)
        if (StrEqual(text, words[i], 0)) return i;
    return -1;
}

float _MaterialFactor(const char* name) {
    for (const ArmorMaterial& material : MATERIALS)
        if (StrEqual(name, material.name, 0)) return material.factor;
    return MATERIALS[0].factor;
}

// Extents, centre, radius and structure points from MaxExtentPosition and MinExtentPosition.
Vector3 _ReadExtents(IniFileClass* ini, const char* section, BoundingBox* box, Vector3* centre, float* radius,
                     float* points, float structuralFactor, const Vector3* origin) {
    Vector3 a = {0.0f, 0.0f, 0.0f}, b = {0.0f, 0.0f, 0.0f};
    IniReadFloat3(&a, ini, section, "MaxExtentPosition");
    IniReadFloat3(&b, ini, section, "MinExtentPosition");
    // The two corners are sorted axis by axis, so the INI may give them in either order and the
    // size never turns negative.
    box->maximum = {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
    box->minimum = {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    *centre = {(box->maximum.x + box->minimum.x) / 2.0f, (box->maximum.y + box->minimum.y) / 2.0f,
               (box->maximum.z + box->minimum.z) / 2.0f};
    // With an origin, box and centre become relative to it. Size, radius and points are
    // unaffected, since a shift keeps the differences.
    if (origin) {
        Vector3 shift = {-origin->x, -origin->y, -origin->z};
        box->Translate(shift);
        Vector3::Add(centre, *centre, shift);
    }
    // The radius is half the box's diagonal and the points grow with its volume. A box of 3 by 4
    // by 12 has a radius of 6.5 and a volume of 144; with a structural factor of 1 and a
    // volumeStructurePoint of 2 that makes 288 points.
    Vector3 size;
    Vector3::Subtract(&size, box->maximum, box->minimum);
    *radius = 0.5f * VectorLength(size);
    *points = size.x * size.y * size.z * structuralFactor * g_GameObjectData.volumeStructurePoint;
    return size;
}

}  // namespace

ComponentData::ComponentData() {
    reservedId = -1;
    std::memset(parentComponentName, 0, sizeof parentComponentName);
    std::memset(modelNodeName, 0, sizeof modelNodeName);
    parentIndex = -1;
    modelNode = -1;
    centre = {0.0f, 0.0f, 0.0f};
    std::memset(nodeOrientation, 0, sizeof nodeOrientation);
    // Elements 0, 4 and 8 are the diagonal, so the orientation starts as the identity.
    nodeOrientation[0] = nodeOrientation[4] = nodeOrientation[8] = 1.0f;
    mass = 0.0f;
    effectSize = 1.0f;
    detachWhenDestroyed = 0;
    dummyComponent = 0;
    box.Clear();
    radius = 0.0f;
    structuralFactor = 1.0f;
    structurePoints = 0.0f;
    for (float& side : armor) side = 0.0f;
    damageRating = 0;
    fireDamageChance = 40;
    // Kept as a reciprocal, matching the default burn time of 15 that ReadComponentData uses.
    inverseBurnTime = 1.0f / 15.0f;
}

// With a null ini everything stays zero except the fire check time of 4, and the effects and
// debris readers are still called with that null.
void ReadGameObjectData(IniFileClass* ini) {
    GameObjectData& data = g_GameObjectData;
    std::memset(&data, 0, sizeof data);
    data.fire.fireCheckTime = 4.0f;
    if (ini) {
        data.minSystemHitChance = ini->GetInt("GameObjectData", "MinSystemHitChance", 0);
        data.volumeStructurePoint = ini->GetFloat("GameObjectData", "VolumeStructurePoint", 0.0f);
        data.elasticity = ini->GetFloat("GameObjectData", "Elasticity", 0.0f);
        data.fire.fireCheckTime = ini->GetFloat("ObjectFire", "FireCheckTime", 4.0f);
        data.fire.apRoundFireChance = ini->GetInt("ObjectFire", "APRoundFireChance", 0);
        data.fire.heRoundFireChance = ini->GetInt("ObjectFire", "HERoundFireChance", 0);
        data.fire.heRoundExplosionChance = ini->GetInt("ObjectFire", "HERoundExplosionChance", 0);
        data.fire.explosionChance = ini->GetInt("ObjectFire", "ExplosionChance", 0);
        data.fire.suppressionChance = ini->GetInt("ObjectFire", "SuppressionChance", 0);
        data.fire.progressionChance = ini->GetInt("ObjectFire", "ProgressionChance", 0);
    }
    ReadObjectEffects(ini);
    for (int kind = 0; kind < DEBRIS_KINDS; ++kind) ReadDebrisType(ini, kind);
}

void FreeGameObjectData() {
    FreeObjectEffects();
    std::memset(&g_GameObjectData, 0, sizeof g_GameObjectData);
}

// Fills the component from its section and returns the size of its box. Parent and model node are
// kept as names, with their indices at -1 until they are resolved.
Vector3 ReadComponentData(IniFileClass* ini, const char* section, ComponentData* data, const Vector3* origin) {
    ini->GetString(section, "ParentComponentName", "", data->parentComponentName, sizeof data->parentComponentName, 0);
    ini->GetString(section, "ModelNodeName", "", data->modelNodeName, sizeof data->modelNodeName, 0);
    data->parentIndex = -1;
    data->modelNode = -1;
    data->structuralFactor = ini->GetFloat(section, "StructuralFactor", 1.0f);
    // The structural factor alone gives each side a base armour, 100 for a factor of 1.
    // ReadArmorValues can only raise it, so thin plating never weakens a component.
    for (float& side : data->armor) side = data->structuralFactor * 100.0f;
    if (ini->GetBool(section, "HasArmor", 0)) ReadArmorValues(ini, section, data->armor);
    int rating = _ReadWord(ini, section, "DamageRating", DAMAGE_WORDS, 6);
    data->damageRating = static_cast<short>(rating < 0 ? 0 : rating);
    data->fireDamageChance = static_cast<short>(ini->GetInt(section, "FireDamageChance", 40));
    float burnTime = ini->GetFloat(section, "FireDamageBurnTime", 15.0f);
    // A burn time of 0 is stored as an inverse of 0, which avoids the division.
    data->inverseBurnTime = burnTime != 0.0f ? 1.0f / burnTime : 0.0f;
    data->dummyComponent = static_cast<short>(ini->GetBool(section, "DummyComponent", 0) != 0);
    data->detachWhenDestroyed = static_cast<short>(ini->GetBool(section, "DetachWhenDestroyed", 0) != 0);
    data->effectSize = ini->GetFloat(section, "EffectSize", 1.0f);
    // Has to follow the reading of structuralFactor, which goes into the structure points.
    Vector3 size = _ReadExtents(ini, section, &data->box, &data->centre, &data->radius, &data->structurePoints,
                                data->structuralFactor, origin);

    data->detachNodes.Free();
    // Keys count from DetachNode[001] and the first gap ends the list: with 001, 002 and 004
    // present, 004 is not read.
    for (int number = 1;; ++number) {
        char key[32];
        std::snprintf(key, sizeof key, "DetachNode[%03d]", number);
        if (!ini->KeyExists(section, key)) break;
        char name[64];
        ini->GetString(section, key, "", name, sizeof name, 0);
        DetachNode* node = static_cast<DetachNode*>(AllocBlockMemory(sizeof(DetachNode)));
        if (!node) break;
        node->name = StrDuplicate(name);
        node->node = -1;
        // A node the list did not take would be lost, so its name and memory are released here.
        if (!data->detachNodes.Add(node)) {
            StrFree(&node->name);
            FreeBlockMemory(node);
            break;
        }
    }
    return size;
}

// Armour is thickness squared times the material's factor: 10 of STEEL gives 6400, 10 of ALUMINUM
// 1600. The caller must fill the array beforehand, because a side is replaced only by a greater
// value.
void ReadArmorValues(IniFileClass* ini, const char* section, float armor[ARMOR_SIDES]) {
    char material[64];
    ini->GetString(section, "ArmorMaterial", "", material, sizeof material, 0);
    float defaultFactor = _MaterialFactor(material);
    for (int side = 0; side < ARMOR_SIDES; ++side) {
        char key[64];
        std::snprintf(key, sizeof key, "Armor[%s].Thickness", SIDE_WORDS[side]);
        float thickness = ini->GetFloat(section, key, 0.0f);
        std::snprintf(key, sizeof key, "Armor[%s].Material", SIDE_WORDS[side]);
        float factor = defaultFactor;
        // A side's own material overrides the section's. If its word is unlisted, the side falls
        // back to ALUMINUM, not to ArmorMaterial.
        if (ini->KeyExists(section, key)) {
            ini->GetString(section, key, "", material, sizeof material, 0);
            factor = _MaterialFactor(material);
        }
        float value = thickness * thickness * factor;
        if (value > armor[side]) armor[side] = value;
    }
}

// Systems start from zero armour, without the base value components get. extentsKnown and
// structuralFactor must already be set; when the extents are not known, BindSystemExtents can take
// them from the model.
void ReadArmorData(IniFileClass* ini, const char* section, SystemData* data, const Vector3* origin) {
    for (float& side : data->armor) side = 0.0f;
    data->hasArmor = static_cast<short>(ini->GetBool(section, "HasArmor", 0) != 0);
    if (data->hasArmor) ReadArmorValues(ini, section, data->armor);
    if (data->extentsKnown)
        _ReadExtents(ini, section, &data->box, &data->centre, &data->radius, &data->structurePoints,
                     data->structuralFactor, origin);
}

// Resolves the detach node names against a model type. Without one, the nodes keep their -1.
void BindComponentNodes(ComponentData* data, int modelType) {
    if (modelType == -1) return;
    for (int i = 0; i < data->detachNodes.count; ++i) {
        DetachNode* node = static_cast<DetachNode*>(data->detachNodes.Get(i));
        if (node) node->node = FindModelNode(modelType, node->name);
    }
}

// Extents already known win over the model's. When the node's box cannot be had, the data stays
// unchanged and extentsKnown stays unset, so a later call can try again.
void BindSystemExtents(SystemData* data, ModelClass* model, int node, const Vector3* origin) {
    if (data->extentsKnown || !model || node == -1) return;
    BoundingBox box;
    float nodePosition[3];
    if (!GetModelNodeBox(model, node, &box, nodePosition)) return;
    data->box = box;
    if (origin) {
        Vector3 shift = {-origin->x, -origin->y, -origin->z};
        data->box.Translate(shift);
    }
    // Taken after the shift, so the centre is relative to the origin like the box.
    data->centre = {(data->box.maximum.x + data->box.minimum.x) / 2.0f, (data->box.maximum.y + data->box.minimum.y) / 2.0f,
                    (data->box.maximum.z + data->box.minimum.z) / 2.0f};
    Vector3 size;
    Vector3::Subtract(&size, data->box.maximum, data->box.minimum);
    data->radius = 0.5f * VectorLength(size);
    data->structurePoints = size.x * size.y * size.z * data->structuralFactor * g_GameObjectData.volumeStructurePoint;
    data->extentsKnown = 1;
}

// The list holds only pointers to the nodes, so each name and node is released before the list
// itself.
void FreeComponentData(ComponentData* data) {
    for (int i = 0; i < data->detachNodes.count; ++i) {
        DetachNode* node = static_cast<DetachNode*>(data->detachNodes.Get(i));
        if (!node) continue;
        StrFree(&node->name);
        FreeBlockMemory(node);
    }
    data->detachNodes.Free();
}

// Gives 0 to 4 in the order of the words, so RARE is 2. A missing or unlisted word counts as
// NOT_AVAILABLE.
int ReadAvailability(IniFileClass* ini, const char* section, const char* key) {
    static const char* const WORDS[] = {"NOT_AVAILABLE", "VERY_RARE", "RARE", "COMMON", "VERY_COMMON"};
    int index = _ReadWord(ini, section, key, WORDS, 5);
    return index < 0 ? 0 : index;
}

// A missing or unlisted word gives 0, the X axis.
int ReadAxis(IniFileClass* ini, const char* section, const char* key) {
    static const char* const WORDS[] = {"X-Axis", "Y-Axis", "Z-Axis"};
    int index = _ReadWord(ini, section, key, WORDS, 3);
    return index < 0 ? 0 : index;
}

// Squares are compared, so the direction needs no normalising. Top or bottom wins within 45
// degrees of the vertical: (1, 2, 3) gives 9 against 5 and hits TOP, while (3, 1, -1) gives 1
// against 10 and hits RIGHT. Equal x and y go to front or rear, and a zero vector ends at BOTTOM.
ArmorSide GetArmorSide(const Vector3& d) {
    float x2 = d.x * d.x, y2 = d.y * d.y, z2 = d.z * d.z;
    if (z2 >= x2 + y2) return d.z > 0.0f ? ArmorSide::TOP : ArmorSide::BOTTOM;
    if (x2 > y2) return d.x > 0.0f ? ArmorSide::RIGHT : ArmorSide::LEFT;
    return d.y > 0.0f ? ArmorSide::FRONT : ArmorSide::REAR;
}

// Without a random number service the result is 0.
float RandomFloat(float range) {
    RandomNumberInterface* random = ShellRandom();
    return random ? random->rndGetFloat(range) : 0.0f;
}

// One hit in a hundred meets no armour at all. Otherwise a random share of up to the same amount
// is added, so 100 counts as 100 to 200.
float EffectiveArmor(float armor) {
    if (PercentChance(1)) return 0.0f;
    return armor + RandomFloat(armor);
}

// Each axis gets its own draw within plus or minus fraction times magnitude: 0.1 of 50 moves it by
// up to 5. A fraction of 0 or less, or above 1, returns the base unchanged.
Vector3* JitterVector(Vector3* out, const Vector3& base, float magnitude, float fraction) {
    if (fraction > 0.0f && fraction <= 1.0f) {
        float spread = fraction * magnitude;
        Vector3 result = {base.x + spread * (RandomFloat(2.0f) - 1.0f), base.y + spread * (RandomFloat(2.0f) - 1.0f),
                          base.z + spread * (RandomFloat(2.0f) - 1.0f)};
        *out = result;
    } else {
        *out = base;
    }
    return out;
}

int DamageShrapnelCount(float damage) {
    // A blast's strength comes from a peer's message as it is: the count is held before it is
    // made an int, so NaN gives none and a huge damage the most.
    float scaled = damage * g_ObjectEffects.damageShrapnelFactor;
    int most = g_ObjectEffects.maxDamageShrapnelCount;
    if (!(scaled > -1.0f)) return 0;
    if (scaled >= static_cast<float>(most)) return most;
    // The fraction is cut and one added, so a scaled damage of 2.7 gives 3 and even 0 gives 1, as
    // long as the maximum allows it.
    int n = static_cast<int>(scaled);
    return n + 1 < most ? n + 1 : most;
}

int RollComponentShrapnel() {
    // The cast cuts the fraction: with a count of 5, a draw of 3.9 gives 3 pieces and one below 1
    // gives none.
    return static_cast<int>(RandomFloat(static_cast<float>(g_ObjectEffects.componentShrapnelCount)));
}
