// The device's lights: the frame's directional lights form the base set, and each mesh adds its
// own nearest point and spot lights above them.
#include <cstring>

#include "graphics/device/rasterizer.h"
#include "interfaces/graphics_objects.h"

namespace {

// Pi / 180, since Direct3D takes cone angles in radians: 60 degrees becomes about 1.047.
constexpr float kDegreesToRadians = 0.017453292f;

// Translates an engine light into Direct3D's structure. Clearing it first leaves the fields a type
// does not use at zero, and a type that is neither directional nor point is treated as a spot
// light.
D3DLIGHT8 _DeviceLight(const LightRecord& record) {
    D3DLIGHT8 light;
    std::memset(&light, 0, sizeof light);
    switch (record.type) {
    case LIGHT_DIRECTIONAL:
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Direction = {record.direction[0], record.direction[1], record.direction[2]};
        break;
    case LIGHT_POINT:
        light.Type = D3DLIGHT_POINT;
        light.Position = {record.position[0], record.position[1], record.position[2]};
        light.Range = record.range;
        light.Attenuation0 = 1.0f;
        // Brightness falls as 1 / (1 + 6 * (d / range)^2), given that reciprocalRange is 1 /
        // range: 0.4 at half the range and 1/7 at the range itself, beyond which the device stops
        // the light.
        light.Attenuation2 = 6.0f * record.reciprocalRange * record.reciprocalRange;
        break;
    default:
        light.Type = D3DLIGHT_SPOT;
        light.Position = {record.position[0], record.position[1], record.position[2]};
        light.Direction = {record.direction[0], record.direction[1], record.direction[2]};
        light.Range = record.range;
        light.Falloff = 1.0f;
        light.Attenuation0 = 1.0f;
        light.Theta = record.innerConeAngle * kDegreesToRadians;
        light.Phi = record.outerConeAngle * kDegreesToRadians;
        break;
    }
    light.Diffuse = {record.colour[0], record.colour[1], record.colour[2], 0.0f};
    if (record.specular)
        light.Specular = {record.specularColour[0], record.specularColour[1], record.specularColour[2], 0.0f};
    return light;
}

}  // namespace

// Goes through the device's whole light limit and not just the counted lights, so the result does
// not depend on the counts being right.
int RasterizerClass::DisableLights() {
    if (!active) return 0;
    for (int i = 0; i < capabilities.activeLightLimit; ++i) device->LightEnable(static_cast<DWORD>(i), FALSE);
    baseLightCount = 0;
    enabledLightCount = 0;
    return 1;
}

// Drops the lights the last mesh added and keeps the base set: with 2 base lights and 5 enabled,
// indexes 2, 3 and 4 are switched off.
int RasterizerClass::TrimLights() {
    if (!active) return 0;
    for (int i = baseLightCount; i < enabledLightCount; ++i) device->LightEnable(static_cast<DWORD>(i), FALSE);
    enabledLightCount = baseLightCount;
    return 1;
}

// List positions become device indexes, and the count becomes the floor above which AddLights
// works. Nothing is switched off here, so lights left from an earlier set have to be disabled
// beforehand.
int RasterizerClass::SetLights(PointerArrayClass* lights) {
    if (!active || !lights) return 0;
    baseLightCount = lights->count;
    for (int i = 0; i < lights->count; ++i) {
        auto* record = static_cast<const LightRecord*>(lights->data[i]);
        if (!record) continue;
        D3DLIGHT8 light = _DeviceLight(*record);
        device->SetLight(static_cast<DWORD>(i), &light);
        device->LightEnable(static_cast<DWORD>(i), TRUE);
    }
    enabledLightCount = baseLightCount;
    return 1;
}

int RasterizerClass::AddLights(PointerArrayClass* lights) {
    if (!active || !lights) return 0;
    int index = baseLightCount;
    // Lights are taken in list order until the device limit is reached, so the caller should put
    // the most important first. Null entries use up no index here.
    for (int i = 0; i < lights->count && index < capabilities.activeLightLimit; ++i) {
        auto* record = static_cast<const LightRecord*>(lights->data[i]);
        if (!record) continue;
        D3DLIGHT8 light = _DeviceLight(*record);
        device->SetLight(static_cast<DWORD>(index), &light);
        device->LightEnable(static_cast<DWORD>(index), TRUE);
        ++index;
    }
    // Switches off what a previous mesh left above this one's lights. With 2 base lights, 6
    // enabled before and 1 added now, index stops at 3 and lights 3 to 5 go off.
    for (int i = index; i < enabledLightCount; ++i) device->LightEnable(static_cast<DWORD>(i), FALSE);
    enabledLightCount = index;
    return 1;
}
