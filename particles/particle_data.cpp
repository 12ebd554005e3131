// Loading the particle data: the limits of the main file, then the emitter and effect types of
// every file of the additional folder and of the main file, thinned by the detail level.
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/paths.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/app.h"
#include "interfaces/gfx.h"
#include "interfaces/material.h"
#include "particles/particle_engine.h"
#include "particles/value_table.h"
#include "platform/win32/paths.h"

namespace {

constexpr int kIniSpareText = 61440;
// 10922 x 6 = 65532 indices still fit below 65536, while one more particle would need 65538.
constexpr int kMostParticlesPerEmitter = 10922;  // 6 indices a particle within a 16-bit index count
// The highest int16_t value, because the limits are stored in that type. It also caps animation
// frames and scatter counts.
constexpr int kMostInstances = 32767;
// Every emitter slot holds a full batch: both limits at their highest would ask for gigabytes, so
// the slots are cut to what this many particles fill (sixteen times the demo's 64 x 256).
constexpr int kMostParticles = 262144;

// In each of these tables the position of a name is the value that gets stored, so the order must
// match the enumerators and a new name needs its matching place. The first entry doubles as the
// default for a missing or unknown name.
const char* const kUpdateTypeNames[] = {"NON_MOVING", "RANDOM_MOVING", "SIMPLE_POINT", "SIMPLE_ROTATING"};
const char* const kRenderTypeNames[] = {
    "LINE", "STREAK", "SPRITE", "VERTICAL_SPRITE", "HORIZONTAL_SPRITE", "CONNECTED_LINE", "CONNECTED_SPRITE",
    "CONNECTED_HORIZONTAL_SPRITE", "ANIMATED_SPRITE",
};
const char* const kEmissionTypeNames[] = {
    "HOLD_PARTICLE_EMITTER", "SINGLE_PARTICLE_EMITTER", "POINT_EMITTER", "RADIAL_EMITTER", "ORIENTED_EMITTER",
};
const char* const kElementTypeNames[] = {"PLACE_EMITTER", "HOLD_EMITTER", "SCATTER_EMITTERS"};

// How a detail level thins the data: counts as fractions (rounded up), distances and spans as factors.
struct DetailScaling {
    int particles[2], emitters[2], effects[2], scatter[2];
    float visibleDistance, span;
};

// Levels below 0 count as 0, and levels above 1 load the data unthinned.
DetailScaling _Scaling(int detailLevel) {
    if (detailLevel <= 0) return {{1, 2}, {9, 10}, {3, 4}, {1, 2}, 0.75f, 0.75f};
    if (detailLevel == 1) return {{3, 4}, {1, 1}, {1, 1}, {3, 4}, 0.9f, 0.9f};
    return {{1, 1}, {1, 1}, {1, 1}, {1, 1}, 1.0f, 1.0f};
}

// value x fraction rounded up to a whole number.
int _ScaleCount(int value, const int fraction[2]) {
    // The product is formed in 64 bits so that a huge value from the file cannot overflow before
    // it is cut back to int. Rounding up keeps a positive count from becoming 0: 1 at 1/2 gives (1
    // + 1) / 2 = 1, and 25 at 3/4 gives (75 + 3) / 4 = 19. For negative values plain division
    // already rounds up, as it drops the fraction towards zero.
    long long scaled = static_cast<long long>(value) * fraction[0];
    long long whole = scaled >= 0 ? (scaled + fraction[1] - 1) / fraction[1] : scaled / fraction[1];
    return whole > INT_MAX ? INT_MAX : (whole < INT_MIN ? INT_MIN : static_cast<int>(whole));
}

// Moves an out-of-range limit to the nearer bound and traces it, so a bad value never stops the
// load. The bounds passed in must themselves fit int16_t, or the final cast would change the
// result.
int16_t _ClampLimit(IniFileClass* ini, const char* key, int value, int lowest, int highest) {
    if (value < lowest || value > highest) {
        DebugTrace("Sparkfield %s %d of %s outside %d..%d!", key, value, ini->GetName(), lowest, highest);
        value = value < lowest ? lowest : highest;
    }
    return static_cast<int16_t>(value);
}

// Turns a name from the file into its index in the table. A missing key reads as the empty string,
// matches no name and gives 0, just as a misspelt one does, without a trace.
template <size_t N> int16_t _ReadNamed(IniFileClass* ini, const char* section, const char* key, const char* const (&names)[N]) {
    char value[64];
    ini->GetString(section, key, "", value, sizeof value, 0);
    for (size_t i = 0; i < N; ++i)
        if (StrEqual(value, names[i], 0)) return static_cast<int16_t>(i);
    return 0;
}

// Returns a zeroed block, or null for a size of zero, a size beyond int or a failed allocation.
// The size is 64 bits wide so that count x element size is checked before it is narrowed. Callers
// rely on the zeros: fresh slots are inactive, and their pointers are null until they are filled.
void* _Allocate(long long size) {
    void* block = size > 0 && size <= INT_MAX ? AllocBlockMemory(static_cast<int>(size)) : nullptr;
    if (!block) {
        DebugTrace("Unable to allocate block memory of size %d!", size > INT_MAX ? INT_MAX : static_cast<int>(size));
        return nullptr;
    }
    std::memset(block, 0, static_cast<size_t>(size));
    return block;
}

bool _IsIniFile(const std::string& name) {
    // The last dot decides, so "smoke.ini.bak" is not taken for an ini file.
    size_t dot = name.rfind('.');
    return dot != std::string::npos && StrEqual(name.c_str() + dot, ".INI", 0);
}

bool _IsConnected(int16_t renderType) {
    return renderType == CONNECTED_LINE || renderType == CONNECTED_SPRITE || renderType == CONNECTED_HORIZONTAL_SPRITE;
}

using FileName = char[260];

}  // namespace

// Replaces all loaded data. The order of the steps matters: limits first, since they cap each
// type's particle count, then emitter types, then effect types, which look emitters up by name,
// and finally the slots, whose size follows from the loaded types. Returns 0 when the file is not
// found. A table that cannot be allocated is left empty and the load goes on.
int ParticleEngineClass::ptsLoadSparkfieldData(const char* file, int detailLevel) {
    // The old data goes before the new file is even looked for, so a failed load leaves the engine
    // empty and not with its former types.
    ptsReleaseParticleData();
    char fileName[260];
    CopyWithDefaultExtension(file, "INI", fileName, sizeof fileName);
    if (StrIsEmpty(file) || !FileExists(fileName, 0)) {
        DebugTrace("...Sparkfield %s not found!", file ? file : "");
        return 0;
    }
    IniFileClass* ini = new IniFileClass(file, 0, 0, kIniSpareText);
    if (!ini) return 0;
    _ReadLimits(ini, detailLevel);

    FileName* additionalFiles = nullptr;
    int additionalEmitters = 0, additionalEffects = 0;
    // The sections of the additional files are counted in advance because each type table is
    // allocated once and does not grow.
    int additionalCount = _ListAdditionalFiles(ini, &additionalFiles, &additionalEmitters, &additionalEffects);

    // Types of the additional files come first, so they are found before the main file's.
    for (int pass = 0; pass < 2; ++pass) {
        // Emitter types of all files are loaded before the first effect type, so an effect in an
        // additional file can use an emitter of the main file.
        bool effects = pass == 1;
        // This counts sections, not usable types. A section that is rejected while loading just
        // leaves a zeroed entry unused at the end of the table.
        int total = ini->CountSections(effects ? "EffectType%03d" : "EmitterType%03d") +
                    (effects ? additionalEffects : additionalEmitters);
        if (effects) {
            effectTypes = total > 0 ? static_cast<EffectType*>(_Allocate(static_cast<long long>(total) * sizeof(EffectType))) : nullptr;
            effectTypeCount = 0;
            if (!effectTypes) continue;
        } else {
            emitterTypes = total > 0 ? static_cast<EmitterType*>(_Allocate(static_cast<long long>(total) * sizeof(EmitterType))) : nullptr;
            // Each emitter type adds at most one material, so one pointer per emitter section is
            // enough room and _LoadMaterial can append without a check.
            materials = total > 0 ? static_cast<MaterialRecord**>(_Allocate(static_cast<long long>(total) * sizeof(MaterialRecord*))) : nullptr;
            emitterTypeCount = 0;
            if (!emitterTypes || !materials) continue;
        }
        for (int i = 0; i < additionalCount; ++i) {
            IniFileClass* additional = new IniFileClass(additionalFiles[i], 0, 0, kIniSpareText);
            if (!additional) continue;
            _LoadTypesOf(additional, detailLevel, effects);
            delete additional;
        }
        _LoadTypesOf(ini, detailLevel, effects);
    }
    FreeBlockMemory(additionalFiles);

    int fields = ini->CountSections("FieldType%03d");
    fieldTypeNames = fields > 0 ? static_cast<char**>(_Allocate(static_cast<long long>(fields) * sizeof(char*))) : nullptr;
    fieldTypeCount = fieldTypeNames ? fields : 0;
    delete ini;
    // Only now is batchSize final: it has grown to the largest particle count among the loaded
    // emitter types.
    _AllocateSlots();
    return 1;
}

// Scales first and clamps afterwards, so the bounds hold for the thinned numbers. With the
// defaults at level 0, 256 particles become 128 and 64 emitters become 58, which is 57.6 rounded
// up. MaxFields is not thinned.
void ParticleEngineClass::_ReadLimits(IniFileClass* ini, int detailLevel) {
    DetailScaling scaling = _Scaling(detailLevel);
    int particles = _ScaleCount(ini->GetInt("Sparkfield", "MaxParticlesPerEmitter", 256), scaling.particles);
    int emitterLimit = _ScaleCount(ini->GetInt("Sparkfield", "MaxEmitters", 64), scaling.emitters);
    int effectLimit = _ScaleCount(ini->GetInt("Sparkfield", "MaxEffects", 0), scaling.effects);
    maxParticlesPerEmitter = _ClampLimit(ini, "MaxParticlesPerEmitter", particles, 1, kMostParticlesPerEmitter);
    maxEmitters = _ClampLimit(ini, "MaxEmitters", emitterLimit, 0, kMostInstances);
    maxEffects = _ClampLimit(ini, "MaxEffects", effectLimit, 0, kMostInstances);
    maxFields = _ClampLimit(ini, "MaxFields", ini->GetInt("Sparkfield", "MaxFields", 0), 0, kMostInstances);
}

// Returns the number of paths written to names and adds the type sections of those files to the
// two counters. The caller owns the names block and frees it. Without a folder name, or when the
// folder cannot be entered, it returns 0 and leaves the outputs as they were.
int ParticleEngineClass::_ListAdditionalFiles(IniFileClass* ini, FileName** names, int* emitterSections,
                                              int* effectSections) {
    char folder[260], path[260];
    ini->GetString("Sparkfield", "AdditionalEffectsFolder", "Effects", folder, sizeof folder, 0);
    if (StrIsEmpty(folder)) return 0;
    const char* base = ShellApplication() ? ShellApplication()->appGetApplicationFolder() : "";
    CombinePath(base, folder, path, sizeof path);
    if (!TryChangeFolder(path)) return 0;
    // The listing and the files opened below use names relative to the current folder. Nothing may
    // return between here and PopFolder, or the rest of the program would keep running in the
    // effects folder.
    PushFolder();
    ChangeFolder(path);
    int count = 0;
    std::vector<std::string> listing = win32::ListFolder(".", win32::ListKind::Files);
    // The listing is walked twice with the same test: once to size the block, once to fill it. The
    // two tests must stay alike, or the second walk could write past the end.
    for (const std::string& entry : listing) count += _IsIniFile(entry);
    *names = count > 0 ? static_cast<FileName*>(_Allocate(static_cast<long long>(count) * sizeof(FileName))) : nullptr;
    int listed = 0;
    if (*names) {
        for (const std::string& entry : listing) {
            if (!_IsIniFile(entry)) continue;
            char title[260];
            GetFileTitle(entry.c_str(), title, sizeof title);
            // The full path is kept because the load opens these files again after the folder has
            // been restored.
            CombinePath(path, title, (*names)[listed], sizeof(FileName));
            IniFileClass* additional = new IniFileClass(title, 0, 0, kIniSpareText);
            if (additional) {
                *emitterSections += additional->CountSections("EmitterType%03d");
                *effectSections += additional->CountSections("EffectType%03d");
                delete additional;
            }
            ++listed;
        }
    }
    PopFolder();
    return listed;
}

// Reads the sections numbered from 001 upwards and stops at the first gap: with 001, 002 and 004
// present, 004 is not read. The count moves on only when a type loads, so a rejected entry is used
// again by the next section. This works because both loaders clear their entry first and leave no
// owned memory in it when they return false.
void ParticleEngineClass::_LoadTypesOf(IniFileClass* ini, int detailLevel, bool effects) {
    char section[32];
    for (int n = 1;; ++n) {
        std::snprintf(section, sizeof section, effects ? "EffectType%03d" : "EmitterType%03d", n);
        if (!ini->SectionExists(section)) break;
        if (effects) {
            if (_LoadEffectType(&effectTypes[effectTypeCount], ini, section, detailLevel)) ++effectTypeCount;
        } else {
            if (_LoadEmitterType(&emitterTypes[emitterTypeCount], ini, section, detailLevel)) ++emitterTypeCount;
        }
    }
}

// Returns a material owned by the materials table, or null. Several emitter types may hold the
// same pointer, so a caller must not free it.
MaterialRecord* ParticleEngineClass::_LoadMaterial(IniFileClass* ini, const char* section) {
    // The zeroed block matters for the comparison below: bytes the loader does not write, such as
    // padding, are then equal in two equal materials.
    auto* material = static_cast<MaterialRecord*>(_Allocate(sizeof(MaterialRecord)));
    if (!material) return nullptr;
    if (!gfx || !gfx->gfxLoadMaterial(material, ini, section)) {
        FreeBlockMemory(material);
        return nullptr;
    }
    // Equal materials share one compiled record; the device handle is the compiler's, not the file's.
    for (int i = 0; i < materialCount; ++i)
        if (std::memcmp(materials[i], material, offsetof(MaterialRecord, deviceId)) == 0) {
            // The fresh copy has not been compiled yet, so freeing its block is enough.
            FreeBlockMemory(material);
            return materials[i];
        }
    // Compiling waits until the search has found no equal, so each distinct material is compiled
    // once.
    gfx->gfxCompileMaterial(material);
    materials[materialCount++] = material;
    return material;
}

// Fills one emitter type and raises batchSize to its particle count. Every return of false comes
// before the type owns a name or a frame table, so the caller may overwrite the entry without
// freeing anything.
bool ParticleEngineClass::_LoadEmitterType(EmitterType* type, IniFileClass* ini, const char* section, int detailLevel) {
    std::memset(type, 0, sizeof *type);
    // The type is left out when it asks for a higher detail level than the current one. Effects
    // that name it then fail to find it and drop that element.
    if (ini->GetInt(section, "EffectLevel", 0) > detailLevel) return false;
    ParticleType& particle = type->particle;
    particle.updateType = _ReadNamed(ini, section, "ParticleUpdateType", kUpdateTypeNames);
    particle.renderType = _ReadNamed(ini, section, "ParticleRenderType", kRenderTypeNames);
    particle.randomOrientation = static_cast<int16_t>(ini->GetBool(section, "ParticleRandomOrientation", 1) != 0);
    particle.animationFrameCount = 1;
    particle.animationScale = 1.0f;
    if (particle.renderType == ANIMATED_SPRITE) {
        // Fewer than one frame would make the sprite read the frame before the table.
        int frames = ini->GetInt(section, "ParticleNumAnimationFrame", 1);
        particle.animationFrameCount = static_cast<int16_t>(frames < 1 ? 1 : (frames > kMostInstances ? kMostInstances : frames));
        particle.animationScale = ini->GetFloat(section, "ParticleAnimationScale", 1.0f);
    }
    float particleLife = ini->GetFloat(section, "ParticleLifeTime", 0.0f);
    // The floor also covers a missing key, which reads as 0, and keeps the lifetime above zero.
    particle.lifeTime = particleLife < 0.01f ? 0.01f : particleLife;
    particle.lifeTimeDeviation = ini->GetFloat(section, "ParticleLifeTimeDeviation", 0.0f);
    particle.weight = ini->GetFloat(section, "ParticleWeight", 0.0f);
    particle.randomness = ini->GetFloat(section, "ParticleRandomness", 0.0f);
    particle.dragFactor = ini->GetFloat(section, "ParticleDragFactor", 0.0f);
    particle.inheritence = ini->GetFloat(section, "ParticleInheritence", 1.0f);
    particle.windFactor = ini->GetFloat(section, "ParticleWindFactor", 0.0f);
    ReadValueTable(&particle.color, VALUE_COLOR, ini, section, "ParticleColor");
    ReadValueTable(&particle.size, VALUE_SCALAR, ini, section, "ParticleSize");
    IniReadColor4(particle.tailFade, ini, section, "ParticleTailFade");

    char materialSection[260];
    ini->GetString(section, "TextureMaterial", "", materialSection, sizeof materialSection, 0);
    // The material section is looked up in the same file as the emitter, so an additional file has
    // to bring its own materials.
    particle.material = _LoadMaterial(ini, materialSection);
    if (!particle.material) {
        DebugTrace("Emitter %s of %s: material %s cannot be made!", section, ini->GetName(), materialSection);
        return false;
    }
    if (particle.renderType == ANIMATED_SPRITE) {
        // Two floats per frame: the left and the top texture coordinate of its cell.
        particle.animationFrames = static_cast<float*>(_Allocate(2LL * particle.animationFrameCount * sizeof(float)));
        if (!particle.animationFrames) return false;
        // Walks the cells from left to right and then row by row. With a scale of 0.25, frames 0
        // to 3 start at u = 0, 0.25, 0.5 and 0.75 in row 0, and frame 4 starts at u = 0 in row
        // 0.25.
        float u = 0.0f, row = 0.0f;
        for (int i = 0; i < particle.animationFrameCount; ++i) {
            particle.animationFrames[2 * i] = u;
            particle.animationFrames[2 * i + 1] = row;
            u += particle.animationScale;
            if (u >= 1.0f) {
                u = 0.0f;
                row += particle.animationScale;
            }
        }
    }

    // The copied name belongs to the type and is freed by _FreeEmitterType. It is read only after
    // the last return of false, so a rejected type leaves no string behind.
    type->name = IniReadStringCopy(ini, section, "Name", 0);
    type->emissionType = _ReadNamed(ini, section, "EmissionType", kEmissionTypeNames);
    type->updateType = _ReadNamed(ini, section, "UpdateType", kUpdateTypeNames);
    type->lifeTime = ini->GetFloat(section, "LifeTime", 0.0f);
    type->lifeTimeDeviation = ini->GetFloat(section, "LifeTimeDeviation", 0.0f);
    float visible = ini->GetFloat(section, "MaxVisibleDistance", 0.0f);
    type->weight = ini->GetFloat(section, "Weight", 0.0f);
    type->randomness = ini->GetFloat(section, "Randomness", 0.0f);
    type->dragFactor = ini->GetFloat(section, "DragFactor", 0.0f);
    type->inheritence = ini->GetFloat(section, "Inheritence", 1.0f);
    type->baseSizeDeviation = ini->GetFloat(section, "BaseSizeDeviation", 0.0f);
    type->positionHeightOffset = ini->GetFloat(section, "PositionHeightOffset", 0.0f);
    type->positiveZOnly = static_cast<int16_t>(ini->GetBool(section, "PositiveZOnly", 0) != 0);
    type->zeroVelocityZ = static_cast<int16_t>(ini->GetBool(section, "ZeroVelocityZ", 0) != 0);
    type->hasLightSource = static_cast<int16_t>(ini->GetBool(section, "HasLightSource", 0) != 0);
    // Without a light the colour, range, offset and axis keep the zeros set at the top.
    if (type->hasLightSource) {
        IniReadColor3(type->lightColor, ini, section, "LightColor");
        type->lightRange = ini->GetFloat(section, "LightRange", 0.0f);
        Vector3 offset{};
        IniReadFloat3(&offset, ini, section, "LightSrcOffset");
        type->lightSourceOffset[0] = offset.x;
        type->lightSourceOffset[1] = offset.y;
        type->lightSourceOffset[2] = offset.z;
        // At most one axis is taken. If the file sets several, X goes before Y and Y before Z.
        if (ini->GetBool(section, "SubLightSourceX", 0)) type->subLightAxis = SUB_LIGHT_X;
        else if (ini->GetBool(section, "SubLightSourceY", 0)) type->subLightAxis = SUB_LIGHT_Y;
        else if (ini->GetBool(section, "SubLightSourceZ", 0)) type->subLightAxis = SUB_LIGHT_Z;
        if (type->subLightAxis != SUB_LIGHT_NONE) type->subLightSourceDistance = ini->GetFloat(section, "SubLightSrcDist", 0.0f);
    }
    float rate = ini->GetFloat(section, "EmissionRate", 0.0f);
    // The value is used as the seconds between two emissions, not as emissions per second: the
    // particle count below divides a lifetime by it. The floor keeps that division away from zero,
    // and a smaller number means a denser emitter.
    type->emissionRate = rate < 0.001f ? 0.001f : rate;
    Vector3D volume{};
    IniReadDouble3(&volume, ini, section, "EmissionVolume");
    type->emissionVolume[0] = volume.x;
    type->emissionVolume[1] = volume.y;
    type->emissionVolume[2] = volume.z;
    ReadValueTable(&type->emissionVelocity, VALUE_VECTOR, ini, section, "EmissionVelocity");
    ReadValueTable(&type->radialVelocity, VALUE_SCALAR, ini, section, "RadialVelocity");

    // Estimates for how long particles pile up. For connected types this is the longer of the
    // particle's and the emitter's life. For the others it is the particle's life, shortened when
    // the emitter itself ends sooner, since it cannot emit beyond that. An emitter lifetime of 0
    // means no limit and shortens nothing.
    float life = particle.lifeTime;
    if (_IsConnected(particle.renderType)) {
        if (type->lifeTime > life) life = type->lifeTime;
    } else if (type->lifeTime > 0.0f && type->lifeTime < life) {
        life = type->lifeTime;
    }
    // A quarter is added as reserve, plus one particle. A life of 2 s with an emission every 0.25
    // s gives 2 x 1.25 / 0.25 + 1 = 11.
    float count = life * 1.25f / type->emissionRate + 1.0f;
    // The comparison is made in float before the cast, because a long life with a short interval
    // can exceed int16_t.
    type->particleCount = count < maxParticlesPerEmitter ? static_cast<int16_t>(count) : maxParticlesPerEmitter;
    // Any slot may run any type, so all slots get room for the most demanding one.
    if (type->particleCount > batchSize) batchSize = type->particleCount;
    // The detail factor acts on the squared distance. A distance of 100 at level 0 gives 10000 x
    // 0.75 = 7500, which is a reach of about 86.6.
    type->visibleDistanceSquared = visible * visible * _Scaling(detailLevel).visibleDistance;
    type->vertexKind = particle.renderType == LINE || particle.renderType == STREAK || particle.renderType == CONNECTED_LINE
                           ? VERTEX_LINE
                           : VERTEX_COLOURED;
    return true;
}

// Builds an effect from those elements whose emitter type can be found, and rejects it when none
// is left. The emitter table must be complete by now and must not move afterwards, since the
// elements point into it.
bool ParticleEngineClass::_LoadEffectType(EffectType* type, IniFileClass* ini, const char* section, int detailLevel) {
    std::memset(type, 0, sizeof *type);
    DetailScaling scaling = _Scaling(detailLevel);
    int elements = ini->CountKeys(section, "Element[%02d].ElementType");
    if (elements > MAX_EFFECT_ELEMENTS) elements = MAX_EFFECT_ELEMENTS;
    // Read early because the trace below uses it. Until it is handed to the type at the end, this
    // function has to free it.
    char* name = IniReadStringCopy(ini, section, "Name", 0);
    char key[64], emitterName[260];
    // Each call overwrites the one shared buffer, so a returned key is valid only until the next
    // call. Number 1 and "StartTime" give "Element[01].StartTime".
    auto elementKey = [&](int n, const char* field) {
        std::snprintf(key, sizeof key, "Element[%02d].%s", n, field);
        return key;
    };
    for (int n = 1; n <= elements; ++n) {
        ini->GetString(section, elementKey(n, "ElementName"), "", emitterName, sizeof emitterName, 0);
        int found = ptsFindEmitterType(emitterName);
        if (found < 0) {
            DebugTrace("Effect %s, element %d, %s not found!", name ? name : section, n, emitterName);
            continue;
        }
        // Elements are packed: if Element[02] is dropped, Element[03] takes index 1. Code that
        // works with the loaded type cannot rely on the numbers in the file.
        EffectElement& element = type->elements[type->elementCount++];
        element.emitterType = &emitterTypes[found];
        element.elementType = _ReadNamed(ini, section, elementKey(n, "ElementType"), kElementTypeNames);
        element.startTime = ini->GetFloat(section, elementKey(n, "StartTime"), 0.0f);
        element.startTimeDeviation = ini->GetFloat(section, elementKey(n, "StartTimeDeviation"), 0.0f);
        // Measured on the same clock as the start time, so thinning shortens only the span between
        // them. A start at 2 and an eject at 6 become 2 + 4 x 0.75 = 5 at level 0.
        element.ejectTime = ini->GetFloat(section, elementKey(n, "EjectTime"), 0.0f);
        element.ejectTimeDeviation = ini->GetFloat(section, elementKey(n, "EjectTimeDeviation"), 0.0f);
        // No more emitters than slots could ever exist are scattered in one update.
        int scatter = ini->GetInt(section, elementKey(n, "ScatterCount"), 0);
        // Capped before scaling, so the stored count stays within the cap. A positive count stays
        // at least 1: 5 at level 0 becomes 3. Zero and negative counts are stored as 0.
        element.scatterCount = scatter > 0 ? _ScaleCount(scatter > kMostInstances ? kMostInstances : scatter, scaling.scatter) : 0;
        Vector3D volume{};
        IniReadDouble3(&volume, ini, section, elementKey(n, "ScatterVolume"));
        element.scatterVolume[0] = volume.x;
        element.scatterVolume[1] = volume.y;
        element.scatterVolume[2] = volume.z;
        Vector3 velocity{}, bias{};
        IniReadFloat3(&velocity, ini, section, elementKey(n, "ScatterVelocity"));
        IniReadFloat3(&bias, ini, section, elementKey(n, "ScatterVelocityBias"));
        element.scatterVelocity[0] = velocity.x;
        element.scatterVelocity[1] = velocity.y;
        element.scatterVelocity[2] = velocity.z;
        element.scatterVelocityBias[0] = bias.x;
        element.scatterVelocityBias[1] = bias.y;
        element.scatterVelocityBias[2] = bias.z;
        // Only a real eject time is thinned: an element without one keeps holding while refreshed.
        if (element.ejectTime > 0.0f)
            element.ejectTime = element.startTime + (element.ejectTime - element.startTime) * scaling.span;
        // The effect reaches as far as its farthest element. The nearer ones are tested again,
        // each against its own distance, when their emitters start.
        if (element.emitterType->visibleDistanceSquared > type->visibleDistanceSquared)
            type->visibleDistanceSquared = element.emitterType->visibleDistanceSquared;
    }
    if (type->elementCount == 0) {
        // The entry is cleared for the next section, so nothing else would free this name.
        StrFree(&name);
        return false;
    }
    type->name = name;
    return true;
}

// Creates the emitter and effect slots with all their buffers, so that starting an emitter later
// only has to claim a slot.
bool ParticleEngineClass::_AllocateSlots() {
    emitterSerial = effectSerial = 1;
    emitterSearchStart = effectSearchStart = 0;
    // Dividing the budget avoids a large product. Batches of 256 particles allow 1024 slots, and
    // the largest batch of 10922 still allows 24, so this cut never reaches zero.
    if (batchSize > 0 && maxEmitters > kMostParticles / batchSize) {
        DebugTrace("Sparkfield MaxEmitters %d of %d particles each exceed %d particles: %d emitters kept!", maxEmitters,
                   batchSize, kMostParticles, kMostParticles / batchSize);
        maxEmitters = static_cast<int16_t>(kMostParticles / batchSize);
    }
    emitters = maxEmitters > 0 ? static_cast<Emitter*>(_Allocate(static_cast<long long>(maxEmitters) * sizeof(Emitter))) : nullptr;
    if (!emitters) maxEmitters = 0;
    for (int slot = 0; slot < maxEmitters; ++slot) {
        ParticleBatch& batch = emitters[slot].batch;
        emitters[slot].handle = PARTICLE_HANDLE_NONE;
        // No emitter type was loaded, so there is nothing to size a batch by. The slot keeps null
        // buffers and a capacity of 0.
        if (batchSize < 1) continue;
        batch.particles = static_cast<Particle*>(_Allocate(static_cast<long long>(batchSize) * sizeof(Particle)));
        // Each particle is a quad of 4 vertices, drawn as two triangles with 6 indices.
        batch.mesh = gfx ? gfx->gfxCreateDynamicMesh(4 * batchSize, 6 * batchSize, VERTEX_COLOURED) : nullptr;
        if (!batch.particles || !batch.mesh) continue;
        DynamicMeshRecord* record = batch.mesh->GetRecord();
        record->mesh.flags = MESH_SPHERE_UNORIENTED | MESH_TEST_ON_SUBMIT;
        // All particles of a slot share the one mesh record of their batch.
        for (int i = 0; i < batchSize; ++i) batch.particles[i].mesh = record;
        // Set last, so a capacity above 0 means that both the particles and the mesh exist.
        batch.capacity = batchSize;
    }
    effects = maxEffects > 0 ? static_cast<Effect*>(_Allocate(static_cast<long long>(maxEffects) * sizeof(Effect))) : nullptr;
    if (!effects) maxEffects = 0;
    return emitters != nullptr;
}

// Frees only what the type owns alone. Its material may be shared and belongs to the materials
// table.
void ParticleEngineClass::_FreeEmitterType(EmitterType* type) {
    StrFree(&type->name);
    FreeBlockMemory(type->particle.animationFrames);
    type->particle.animationFrames = nullptr;
}

// Frees everything a load has made and resets pointers and counts, so it can run before a load as
// well as at exit. It needs gfx for the meshes and therefore has to come before GFX is released.
void ParticleEngineClass::ptsReleaseParticleData() {
    // maxEmitters is the number of slots that were allocated, so it must not be reset before this
    // loop has run.
    for (int slot = 0; emitters && slot < maxEmitters; ++slot) {
        ParticleBatch& batch = emitters[slot].batch;
        if (batch.mesh && gfx) gfx->gfxDestroyDynamicMesh(&batch.mesh);
        FreeBlockMemory(batch.particles);
    }
    FreeBlockMemory(emitters);
    emitters = nullptr;
    FreeBlockMemory(effects);
    effects = nullptr;
    for (int i = 0; i < emitterTypeCount; ++i) _FreeEmitterType(&emitterTypes[i]);
    FreeBlockMemory(emitterTypes);
    emitterTypes = nullptr;
    emitterTypeCount = 0;
    for (int i = 0; i < effectTypeCount; ++i) StrFree(&effectTypes[i].name);
    FreeBlockMemory(effectTypes);
    effectTypes = nullptr;
    effectTypeCount = 0;
    FreeBlockMemory(fieldTypeNames);
    fieldTypeNames = nullptr;
    fieldTypeCount = 0;
    // Each shared material is in the table once, so walking the table frees it once, however many
    // types pointed to it.
    for (int i = 0; i < materialCount; ++i) FreeBlockMemory(materials[i]);
    FreeBlockMemory(materials);
    materials = nullptr;
    materialCount = 0;
    // batchSize only ever grows during a load. Without this reset a smaller data set would inherit
    // the large batches of the one before.
    maxParticlesPerEmitter = maxEmitters = maxEffects = maxFields = batchSize = 0;
}
