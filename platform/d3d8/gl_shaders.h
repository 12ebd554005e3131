// The fixed-function pipeline as generated GLSL: a key of everything that changes the code, and
// the vertex and fragment shaders for a key.
#pragma once
#include <cstdint>
#include <string>

#include "platform/d3d8/device_state.h"

namespace d3d8 {

// Every field is a byte, so a key compares and hashes as plain memory.
struct ShaderKey {
    uint8_t pretransformed;  // XYZRHW: pixels in, no lighting, no fog
    uint8_t hasNormal;
    uint8_t hasDiffuse;
    uint8_t hasSpecular;
    uint8_t texCoordSets;
    uint8_t lighting;
    uint8_t lightTypes[kActiveLightLimit];  // D3DLIGHTTYPE per light slot, 0 unused
    uint8_t localViewer;
    uint8_t normalizeNormals;
    uint8_t specular;       // SPECULARENABLE: computed by lighting and added after the stages
    uint8_t diffuseSource;  // 0 material, 1 vertex diffuse, 2 vertex specular
    uint8_t specularSource;
    uint8_t ambientSource;
    uint8_t emissiveSource;
    uint8_t fog;  // 0 none, 1 per vertex, 2 per pixel
    uint8_t rangeFog;
    uint8_t flatShading;
    uint8_t specularUsed;   // the interpolated specular colour is read (added or an argument)
    uint8_t alphaFunction;  // D3DCMPFUNC, 0 without alpha test
    uint8_t stageCount;
    struct Stage {
        uint8_t colorOp, colorArg1, colorArg2;
        uint8_t alphaOp, alphaArg1, alphaArg2;
        uint8_t texCoordSet;
        uint8_t cameraSpaceNormal;
        uint8_t transformCount;
        uint8_t projected;
        uint8_t textured;
    } stages[kStageCount];
};

// The key of a draw: the vertex format and the states that change the generated code. Which
// light slot holds which device light is returned in lightIndices (for the uniforms).
ShaderKey BuildShaderKey(const DeviceState& state, const bool textured[kStageCount],
                         int lightIndices[kActiveLightLimit]);

uint64_t HashShaderKey(const ShaderKey& key);

std::string VertexShaderText(const ShaderKey& key);
std::string FragmentShaderText(const ShaderKey& key);

}  // namespace d3d8
