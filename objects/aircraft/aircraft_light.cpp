/*
 * UpdateState reduces the aircraft's flight flags and this light's own flash timer to one of three
 * states, and UpdateVisuals draws from that state without changing it. Only LIGHT_LIT gives
 * output: the dark phase of a flash hides the node and adds no sprite, just as off does. Sprites
 * go into a batch that other code shares through g_AircraftLibrary, so _AddSprite appends at the
 * batch's current counts and leaves earlier vertices alone.
 */
#include "objects/aircraft/aircraft_light.h"

#include "interfaces/gfx.h"
#include "interfaces/graphics_objects.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/framework/object_library.h"
#include "objects/framework/rigid_body.h"

AircraftLightClass::AircraftLightClass(LightData* lightData, UnitState* owningState)
    : ObjectSystemClass(lightData, owningState), light(lightData) {}

void AircraftLightClass::UpdateState() {
    AircraftClass* aircraft = AircraftOf(owner);
    if (!aircraft || !light) return;
    uint32_t flags = aircraft->flightFlags;
    if (flags & FLIGHT_LIGHTS_FLASHING) {
        // Switching on starts in the lit phase, so the first flash shows at once.
        if (state == LIGHT_OFF) state = LIGHT_LIT;
        if (light->flags & LIGHT_CAN_FLASH) {
            flashTimer += owner->dt;
            // With a flashTime of 0.5 and steps of 0.2 the timer reads 0.2, 0.4, 0.6 and flips on
            // the third step; the extra 0.1 is dropped, so a phase lasts whole frames.
            if (flashTimer > light->flashTime) {
                flashTimer = 0.0f;
                state = state == LIGHT_LIT ? LIGHT_DARK_PHASE : LIGHT_LIT;
            }
        } else {
            state = LIGHT_LIT;
        }
    } else {
        state = (flags & FLIGHT_LIGHTS_STEADY) ? LIGHT_LIT : LIGHT_OFF;
    }
    // Tested last so that it overrides both the steady and the flashing result: a landing light
    // needs the gear down and no longer moving.
    if ((light->flags & LIGHT_LANDING) && state == LIGHT_LIT && (!(flags & FLIGHT_GEAR_DOWN) || (flags & FLIGHT_GEAR_MOVING)))
        state = LIGHT_OFF;
}

void AircraftLightClass::UpdateVisuals() {
    AircraftClass* aircraft = AircraftOf(owner);
    if (!aircraft || !light) return;
    // Must come before the return below, or a light that went dark would leave its node showing.
    if (owner->model && light->lightNode >= 0) owner->model->ShowNode(light->lightNode, state == LIGHT_LIT);
    if (state != LIGHT_LIT) return;
    float offset[3];
    owner->body->BodyToWorld(offset, light->position);
    float centre[3];
    for (int i = 0; i < 3; ++i) centre[i] = offset[i] + owner->cameraVector[i];
    _AddSprite(centre);

    const LightSpriteSettings& settings = g_AircraftConfiguration.light;
    LightClass* real = g_AircraftLibrary.spriteLight;
    float limit = settings.maxLightSrcDist;
    if (!real || !(owner->cameraDistanceSquared < limit * limit)) return;
    LightRecord* record = real->GetRecord();
    if (!record) return;
    // The real light may sit away from the sprite; the offset is added in body axes, before the
    // turn into world axes, so it follows the aircraft's attitude.
    float source[3] = {light->position[0] + light->lightSourceOffset[0], light->position[1] + light->lightSourceOffset[1],
                       light->position[2] + light->lightSourceOffset[2]};
    owner->body->BodyToWorld(record->position, source);
    for (int i = 0; i < 3; ++i) {
        record->position[i] += owner->cameraVector[i];
        record->colour[i] = light->color[i];
    }
    record->range = light->lightSourceRange;
    real->Submit();
}

void AircraftLightClass::_AddSprite(const float centre[3]) {
    DynamicMeshRecord* batch = g_AircraftLibrary.spriteBatch;
    CameraBaseClass* camera = g_ObjectLibrary.camera;
    const LightSpriteSettings& settings = g_AircraftConfiguration.light;
    if (!batch || !camera || !batch->mesh.vertices) return;
    MeshRecord& mesh = batch->mesh;
    // A full batch drops the sprite; the real light is still placed.
    if (!(mesh.vertexCount + 4 < settings.maxVertexCount) || !(mesh.indexCount + 6 < settings.maxIndexCount)) return;
    AircraftClass* aircraft = AircraftOf(owner);
    float size = 2.0f * (settings.lightDistFactor * aircraft->apparentSize + 1.0f);
    if (size < settings.minLightFactor) size = settings.minLightFactor;
    if (size > settings.maxLightFactor) size = settings.maxLightFactor;
    // Applied after the clamp, so the final size may fall below minLightFactor: a clamped 2.0 at
    // lightLevel 1 and brightness 1 gives 1.0.
    size *= (1.0f - g_ObjectLibrary.lightLevel * 0.5f) * light->brightness;
    float orientation[9];
    camera->GetOrientation(orientation);
    const float* right = &orientation[0];
    const float* up = &orientation[6];
    static const float SIGNS[4][2] = {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}};
    auto* vertices = static_cast<ColorVertex*>(mesh.vertices);
    for (int corner = 0; corner < 4; ++corner) {
        ColorVertex& vertex = vertices[mesh.vertexCount + corner];
        float p[3];
        for (int i = 0; i < 3; ++i) p[i] = centre[i] + size * (SIGNS[corner][0] * right[i] + SIGNS[corner][1] * up[i]);
        vertex.x = p[0];
        vertex.y = p[1];
        vertex.z = p[2];
        vertex.red = light->color[0];
        vertex.green = light->color[1];
        vertex.blue = light->color[2];
        vertex.alpha = 1.0f;
    }
    // A sprite is two triangles: 4 vertices, 6 indices, 2 primitives. No index values are written
    // here, only counted.
    mesh.vertexCount = static_cast<uint16_t>(mesh.vertexCount + 4);
    mesh.indexCount = static_cast<uint16_t>(mesh.indexCount + 6);
    mesh.primitiveCount = static_cast<uint16_t>(mesh.primitiveCount + 2);
}
