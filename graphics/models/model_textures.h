// Paint schemes, markings and damage: texture-set variants of a master, decals (an extra texture
// stage projected along one axis, numbered at instance creation) and the damaged and destroyed
// overlays of a node.
#pragma once
#include <cstdint>

class EngineModelClass;
class ModelNodeClass;
struct MaterialRecord;

enum OverlayKind { OVERLAY_DAMAGED = 0, OVERLAY_DESTROYED = 1 };

struct DecalRecord {
    uint16_t level;     // which of the four instance numbers applies, 0 to 3
    uint16_t facing;    // 0..5 RIGHT, LEFT, FRONT, BACK, TOP, BOTTOM; + 6 mirrored
    uint16_t maxLevel;  // last level of detail that carries it
    char textureName[64];
    float position[2];  // model-space metres along the projection's two axes
    float rotation;     // radians
    float inverseScale; // texture repeats per metre
};

// The material of nodes whose index lies outside the model's table.
MaterialRecord* DefaultModelMaterial();

// Fills an empty model as set s of the master; false when the master's INI has no such set.
bool ApplyTextureSet(EngineModelClass* variant, EngineModelClass* master, int set);
// Decal%03d sections of a Decals.ini applied to the model's nodes.
void ReadDecals(EngineModelClass* model, const char* decalsFile);
void ApplyDecal(ModelNodeClass* node, const DecalRecord& decal);
// The numbered decal textures of the node's decal stages (current folder: the data folder).
void ApplyDecalNumbers(ModelNodeClass* node, const int16_t numbers[4]);
// The overlay of that kind from the node's texture with the postfix; nothing when it exists or
// the texture is missing.
void BuildOverlay(ModelNodeClass* node, const char* postfix, int kind);
// The model's postfix of that kind, in the model folder.
void LoadNodeOverlay(EngineModelClass* model, ModelNodeClass* node, int kind);
