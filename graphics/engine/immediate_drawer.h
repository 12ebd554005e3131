// The immediate drawer: a batch of coloured or line vertices with 16-bit indices drawn when it
// ends or is full, single-shot lines, rectangles and textured rectangles, and the five built-in
// materials they draw with. Everything draws only inside a scene.
#pragma once
#include "interfaces/gfx.h"
#include "interfaces/material.h"

enum BuiltInMaterial {
    BUILT_IN_UNTEXTURED,
    BUILT_IN_UNTEXTURED_BLENDED,
    BUILT_IN_TEXTURED,
    BUILT_IN_TEXTURED_BLENDED,
    BUILT_IN_TEXTURED_VERTEX_ALPHA,
    BUILT_IN_MATERIAL_COUNT,
};

// Allocates the buffers of the DeviceConfig in force and prepares the built-in materials.
void StartImmediateDrawer();
void StopImmediateDrawer();
// For tests: the built-in material of a kind and the material in force for the batch.
MaterialRecord* GetBuiltInMaterial(int kind);
MaterialRecord* GetBatchMaterial();
// For tests: the colour vertices of the last draw and the batch's vertex and index counts.
const ColorVertex* GetImmediateColourVertices();
int GetBatchVertexCount();
int GetBatchIndexCount();
