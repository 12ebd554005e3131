/*
 * Loads the seat models and gunsight textures of a cockpit, and turns the node names in its data
 * into indices that the per-frame instrument code can use directly. While loading, it also points
 * the materials of scopes, mirrors and the moving map at textures from elsewhere. The modelsLoaded
 * flag makes loading happen once until UnloadCockpitModels resets it. The remaining functions are
 * the arithmetic for needle tables, rolling digit drums and clock hands; they keep no state
 * between calls.
 */
#include "objects/aircraft/cockpit_models.h"

#include <cstdio>

#include "core/folders.h"
#include "core/numbers.h"
#include "core/paths.h"
#include "interfaces/avn.h"
#include "interfaces/material.h"
#include "interfaces/ter.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/cockpit_instruments.h"
#include "interfaces/gfx.h"
#include "interfaces/graphics_objects.h"
#include "objects/aircraft/cockpit_data.h"
#include "objects/aircraft/message_text.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_maths.h"

// One render target shared by the mirrors of the cockpit: the first mirror bound creates it and
// later ones reuse its handle.
CockpitMirror g_CockpitMirror;

namespace {

constexpr float MINUTE_FRACTION = 0.0166667f;
constexpr int ANALOG_COUNTER_WHEELS = 4;
constexpr int ALTIMETER_COUNTERS = 3;
// A material compiled into the device's state blocks binds the texture object it was compiled
// with. The mirror's render target and the avionics' screens are drawn anew every frame, and a
// screen the device cannot render into is a plain texture whose object is replaced at every
// unlock: such materials set their states at every use instead.
constexpr uint32_t MATERIAL_NEVER_COMPILE = 0x80000000u;
// The map lies flat over the glass: no emissive, fog or depth test.
constexpr uint32_t MAP_CLEARED_FLAGS = 0x3c;

// A range test, so the three type numbers have to stay consecutive.
bool _IsAltimeterWithCounters(int type) {
    return type >= INSTRUMENT_PRESSURE_ALTIMETER_1 && type <= INSTRUMENT_PRESSURE_ALTIMETER_3;
}

// A counter node's name from the instrument's format with the wheel number; the format takes one
// integer conversion only.
int _CounterNode(RenderSystemInterface* gfx, int modelType, const CockpitInstrument& instrument, int wheel) {
    // Wheel numbers passed in start at 1, while the node array they fill starts at 0 or 1
    // depending on the caller.
    char name[64];
    FormatOneValue(name, sizeof name, instrument.counterNodeFormat, 'd', nullptr, wheel);
    return gfx->gfxFindModelNode(modelType, name);
}

// Displays and layers that take their picture from elsewhere: the avionics' scopes, the HUD glass,
// the reflection and mirror layers the options allow, the terrain's map.
void _BindSpecialInstrument(RenderSystemInterface* gfx, int modelType, CockpitInstrument* instrument) {
    int node = instrument->nodes[0];
    if (node == -1) return;
    ModelClass* master = gfx->gfxGetModelType(modelType);
    MaterialRecord* material = master ? master->GetNodeMaterial(node) : nullptr;
    AvionicsInterface* avn = g_AircraftLibrary.avn;
    switch (instrument->type) {
    case INSTRUMENT_RADAR_SCOPE:
    case INSTRUMENT_RWR:
        // Without avionics or a material the scope keeps the texture it was loaded with.
        if (!avn || !material) return;
        material->flags &= ~MATERIAL_LIGHT_ENABLED;
        material->flags |= MATERIAL_NEVER_COMPILE;
        // Released before the handle is overwritten, since nothing else here remembers the old
        // texture.
        if (material->stages[0].textureId != -1) gfx->gfxReleaseTexture(material->stages[0].textureId);
        material->stages[0].textureId = instrument->type == INSTRUMENT_RADAR_SCOPE ? avn->avnGetRadarTexture() : avn->avnGetRwrTexture();
        return;
    case INSTRUMENT_HUD:
        // This is a toggle: BLEND_ONE becomes BLEND_ADD and other values become BLEND_ONE. Binding
        // the same material twice could undo it, so it depends on loading running once.
        if (material) material->blendOp = material->blendOp == BLEND_ONE ? BLEND_ADD : BLEND_ONE;
        return;
    case INSTRUMENT_REFLECTION:
        if (master) master->ShowNode(node, g_AircraftLibrary.options.cockpitReflection ? 1 : 0);
        return;
    case INSTRUMENT_MIRROR:
        // With mirrors switched off the material is left as loaded and no render target is created
        // for it.
        if (!g_AircraftLibrary.options.cockpitMirrors || !material) return;
        if (g_CockpitMirror.texture == -1) g_CockpitMirror.texture = gfx->gfxCreateRenderTargetTexture(256, 256, 24);
        material->flags |= MATERIAL_NEVER_COMPILE;
        material->stages[0].textureId = g_CockpitMirror.texture;
        return;
    case INSTRUMENT_MOVING_MAP: {
        TerrainDesc* terrain = nullptr;
        if (g_ObjectLibrary.ter) g_ObjectLibrary.ter->terGetSelectedTerrain(&terrain);
        if (!terrain || !material) return;
        char name[260], path[260];
        FormatOneValue(name, sizeof name, terrain->mapFilenameFormat ? terrain->mapFilenameFormat : "", 'd', nullptr, 1);
        CombinePath(terrain->folder ? terrain->folder : "", name, path, sizeof path);
        material->stages[0].textureId = gfx->gfxLoadTexture(path, 1, 0);
        material->flags &= ~MAP_CLEARED_FLAGS;
        // Switching the movement type is what makes UpdateSeatInstruments slide the texture. If
        // the terrain or material is missing, the earlier returns leave the original movement in
        // place.
        instrument->movementType = MOVEMENT_MOVING_MAP;
        // Stored as reciprocals so that each frame needs just a multiplication to turn a world
        // position into a fraction of the map. A zero size gives 0, which holds the map still
        // along that axis.
        instrument->typeValues[0] = terrain->mapWidth != 0.0f ? 1.0f / terrain->mapWidth : 0.0f;
        instrument->typeValues[1] = terrain->mapHeight != 0.0f ? 1.0f / terrain->mapHeight : 0.0f;
        return;
    }
    default: return;
    }
}

void _LoadTexture(RenderSystemInterface* gfx, const char* name, int* handle) {
    // A handle other than -1 is already loaded and is kept; an empty or null name leaves it at -1.
    if (*handle == -1 && name && *name) *handle = gfx->gfxLoadTexture(name, 1, 1);
}

}  // namespace

// Does nothing if the cockpit is already loaded, which protects the resolved nodes and changed
// materials from a second pass.
void LoadCockpitModels(AircraftCockpitData* cockpit, const char* folder) {
    RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
    if (!cockpit || cockpit->modelsLoaded) return;
    // Done before the loads below, so the model and texture names are looked up with this folder
    // current.
    if (folder && *folder) ChangeFolder(folder);
    // Cleared first so that the inUse flag set at the end reflects mirrors bound during this load.
    g_CockpitMirror.texture = -1;
    for (int s = 0; gfx && s < cockpit->seats.count; ++s) {
        CockpitSeat* seat = cockpit->GetSeat(s);
        if (!seat || !*seat->modelName) continue;
        seat->modelType = gfx->gfxLoadModelType(seat->modelName, nullptr, 0);
        // Node lookups need a valid model type, so a seat whose model failed to load is skipped
        // with its instruments.
        if (seat->modelType == -1) continue;
        for (int i = 0; i < seat->instruments.count; ++i) {
            CockpitInstrument* instrument = seat->instruments.Get(i);
            if (!instrument || instrument->type == -1) continue;
            // These wheels occupy nodes 0 to 3 and have no main node, so the name lookup below
            // would overwrite the first wheel.
            if (instrument->movementType == MOVEMENT_ANALOG_COUNTER) {
                for (int wheel = 0; wheel < ANALOG_COUNTER_WHEELS; ++wheel)
                    instrument->nodes[wheel] = _CounterNode(gfx, seat->modelType, *instrument, wheel + 1);
                continue;
            }
            // An animation keeps the nodes[0] it already has, which ApplyInstrumentValue hands to
            // SetAnimationTime.
            if (instrument->movementType != MOVEMENT_ANIMATION)
                instrument->nodes[0] = gfx->gfxFindModelNode(seat->modelType, instrument->nodeName);
            if (_IsAltimeterWithCounters(instrument->type))
                for (int counter = 0; counter < ALTIMETER_COUNTERS; ++counter)
                    instrument->nodes[counter + 1] = _CounterNode(gfx, seat->modelType, *instrument, counter + 1);
            // Comes after the lookup because the binding finds its material through nodes[0].
            _BindSpecialInstrument(gfx, seat->modelType, instrument);
        }
    }
    for (int s = 0; gfx && s < cockpit->gunsights.count; ++s) {
        CockpitGunsight* gunsight = cockpit->GetGunsight(s);
        if (!gunsight) continue;
        _LoadTexture(gfx, gunsight->reticleName, &gunsight->textures[0]);
        _LoadTexture(gfx, gunsight->computedReticleName, &gunsight->textures[1]);
        _LoadTexture(gfx, gunsight->rangeBarName, &gunsight->textures[2]);
        _LoadTexture(gfx, gunsight->rollTabsName, &gunsight->textures[3]);
    }
    g_CockpitMirror.inUse = g_CockpitMirror.texture != -1;
    cockpit->modelsLoaded = 1;
}

// Handles are reset to -1 as they are released, so a repeated call releases nothing twice and a
// later load starts afresh.
void UnloadCockpitModels(AircraftCockpitData* cockpit) {
    RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
    if (!cockpit) return;
    for (int s = 0; s < cockpit->seats.count; ++s) {
        CockpitSeat* seat = cockpit->GetSeat(s);
        if (!seat) continue;
        if (gfx && seat->modelType != -1) gfx->gfxReleaseModelType(seat->modelType);
        seat->modelType = -1;
    }
    for (int s = 0; s < cockpit->gunsights.count; ++s) {
        CockpitGunsight* gunsight = cockpit->GetGunsight(s);
        if (!gunsight) continue;
        // Taken by reference so that the reset reaches the stored handle; _LoadTexture would
        // otherwise refuse to load it again.
        for (int& texture : gunsight->textures) {
            if (gfx && texture != -1) gfx->gfxReleaseTexture(texture);
            texture = -1;
        }
    }
    cockpit->modelsLoaded = 0;
}

// Interpolates linearly between table entries, whose values are expected to rise, and holds the
// end positions outside them. With values 0, 100, 200 and positions 0, 1, 3, an input of 150 gives
// 1 + 0.5 * 2 = 2. With no table the input passes through.
float LookupInstrumentTable(const CockpitInstrument* instrument, float x) {
    int count = instrument ? instrument->setCount : 0;
    if (count <= 0) return x;
    if (count > MAXIMUM_INSTRUMENT_SETS) count = MAXIMUM_INSTRUMENT_SETS;
    const float* values = instrument->setValues;
    const float* positions = instrument->setPositions;
    // A single entry works as a switch: 0 up to and including its value, its position above it.
    if (count == 1) return x <= values[0] ? 0.0f : positions[0];
    if (x <= values[0]) return positions[0];
    if (x >= values[count - 1]) return positions[count - 1];
    for (int i = 1; i < count; ++i) {
        if (x > values[i]) continue;
        float span = values[i] - values[i - 1];
        // Two entries with the same value would divide by zero, so the later position is taken as
        // a step.
        if (!(span > 0.0f)) return positions[i];
        return positions[i - 1] + (x - values[i - 1]) / span * (positions[i] - positions[i - 1]);
    }
    return positions[count - 1];
}

// A cockpit file's scale or an instrument's reading may be any number: the whole steps are
// counted in 64 bits from saturated ints, so no value overflows them.
float DrumRemainder(float v, float s) {
    // The drum repeats after ten digits of size s: 1234.5 with s of 10 has a step of 100 and
    // leaves 34.5, fraction included. An s below 1 truncates to 0 and returns v whole.
    const long long step = 10LL * TruncateToInt(s);
    if (step == 0) return v;
    return v - static_cast<float>((TruncateToInt(v) / step) * step);
}

// Turns one digit drum and returns its position as a fraction of a turn, a tenth per digit, which
// the caller passes to the next higher wheel as lower.
float CounterStep(ModelClass* model, int node, float v, float s, float lower) {
    // Returning 0 rather than a negative number means the next wheel sees a wheel below it that
    // carries nothing.
    if (node == -1 || !(s > 0.0f)) return 0.0f;
    float w = DrumRemainder(v, s);
    float turns = w / s;
    float shown = static_cast<float>(TruncateToInt(turns)) * 0.1f;
    // A negative lower marks the lowest wheel, which rolls by its own fraction instead.
    if (lower < 0.0f) lower = turns - static_cast<float>(TruncateToInt(turns));
    // The wheel stands on its digit until the one below enters its last tenth of a turn, then
    // moves along with it. For 1239.95 the ones wheel is at 0.95, so the tens wheel goes from 0.3
    // to 0.35, halfway between 3 and 4.
    float result = lower > 0.9f ? shown + (lower - 0.9f) : shown;
    if (model) {
        float orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        // Reset first so that the rotation is absolute and does not build up over frames. Without
        // a model the position is still computed and returned.
        model->SetNodeOrientation(node, orientation);
        model->RotateNodeX(node, result * -FULL_TURN);
    }
    return result;
}

// Works from the ones wheel upwards, because each wheel's carry needs the result of the one below.
// Four wheels show four digits, so 12345 reads 2345. Both arrays must hold four entries.
void DriveAnalogCounter(ModelClass* model, const int nodes[4], float value, float results[4]) {
    float lower = -1.0f;
    float scale = 1.0f;
    for (int wheel = 0; wheel < ANALOG_COUNTER_WHEELS; ++wheel, scale *= 10.0f) {
        results[wheel] = CounterStep(model, nodes[wheel], value, scale, lower);
        lower = results[wheel];
    }
}

// Hours above 12 fold onto the dial and the minutes move the hand between marks: 15:30 gives about
// 3.5. Hours 0 and 12 stay 0 and 12, so a table has to place both.
float ClockHourValue(int hour, int minute) {
    int face = hour > 12 ? hour - 12 : hour;
    return static_cast<float>(face) + static_cast<float>(minute) * MINUTE_FRACTION;
}

// Seconds make the hand creep instead of jump: 10 minutes 30 seconds gives about 10.5.
float ClockMinuteValue(int minute, int second) {
    return static_cast<float>(minute) + static_cast<float>(second) * MINUTE_FRACTION;
}
