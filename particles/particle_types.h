// The particle types read from the particle data files: emitter types with the description of
// the particles they emit, effect types with their timed elements, and the value tables that give
// a quantity over the life of a particle or an emitter.
#pragma once
#include <cstdint>

struct MaterialRecord;

// The words of the data files' name tables; each value is the word's position in its table.
enum TableType : int16_t { CONSTANT = 0, LINEAR, TABLE };
enum UpdateType : int16_t { NON_MOVING = 0, RANDOM_MOVING, SIMPLE_POINT, SIMPLE_ROTATING };
enum RenderType : int16_t {
    LINE = 0,
    STREAK,
    SPRITE,
    VERTICAL_SPRITE,
    HORIZONTAL_SPRITE,
    CONNECTED_LINE,
    CONNECTED_SPRITE,
    CONNECTED_HORIZONTAL_SPRITE,
    ANIMATED_SPRITE,
};
enum EmissionType : int16_t {
    HOLD_PARTICLE_EMITTER = 0,
    SINGLE_PARTICLE_EMITTER,
    POINT_EMITTER,
    RADIAL_EMITTER,
    ORIENTED_EMITTER,
};
enum ElementType : int32_t { PLACE_EMITTER = 0, HOLD_EMITTER, SCATTER_EMITTERS };

constexpr int VALUE_TABLE_SAMPLES = 256;

// A quantity over the age fraction 0..1: a scalar uses component 0 of each sample, a vector
// components 0..2 (with each sample's length beside it), a colour all four (RGBA).
struct ValueTable {
    int32_t constant;  // 1: the one value is sample 0
    float samples[VALUE_TABLE_SAMPLES][4];
    float lengths[VALUE_TABLE_SAMPLES];
    float deviation;
};

struct ParticleType {
    int16_t updateType;         // UpdateType
    int16_t renderType;         // RenderType
    int16_t randomOrientation;  // flag
    int16_t animationFrameCount;
    float animationScale;       // the side of one animation cell in texture units
    float* animationFrames;     // animationFrameCount pairs (u, v) of cell starts; own allocation
    float lifeTime;             // seconds, at least 0.01
    float lifeTimeDeviation;
    ValueTable color;
    ValueTable size;
    float tailFade[4];          // RGBA factors of a line's tail
    float weight;               // sinking speed, m/s
    float randomness;           // metres of jitter per step
    float dragFactor;
    float inheritence;          // share of the emission velocity kept
    float windFactor;
    MaterialRecord* material;   // in the engine's material list
};

// Sub-light axes.
enum : int16_t { SUB_LIGHT_NONE = 0, SUB_LIGHT_X = 1, SUB_LIGHT_Y = 2, SUB_LIGHT_Z = 4 };

struct EmitterType {
    char* name;                  // own copy; null: the type cannot be found by name
    int16_t emissionType;        // EmissionType
    int16_t updateType;          // UpdateType of the emitter's own motion
    ParticleType particle;
    float emissionRate;          // seconds between two emissions, at least 0.001
    float lifeTime;              // seconds; 0 = lives while its owner refreshes it
    float lifeTimeDeviation;
    float weight;                // an acceleration on emitters, m/s^2
    float randomness;
    float dragFactor;
    float inheritence;
    float baseSizeDeviation;
    int16_t positiveZOnly;
    int16_t zeroVelocityZ;
    int16_t hasLightSource;
    int16_t subLightAxis;        // SUB_LIGHT_*
    float lightColor[3];
    float lightRange;            // metres
    float lightSourceOffset[3];
    float subLightSourceDistance;
    ValueTable emissionVelocity;
    double emissionVolume[3];    // half extents, metres
    ValueTable radialVelocity;
    float positionHeightOffset;  // metres added to z of every emission
    float visibleDistanceSquared;
    int16_t particleCount;       // ring entries of the batch this type cycles through
    uint8_t vertexKind;          // 7 line vertices, 4 coloured vertices
};

constexpr int MAX_EFFECT_ELEMENTS = 16;

struct EffectElement {
    int32_t elementType;         // ElementType
    float startTime;             // seconds after the effect's start
    float startTimeDeviation;
    float ejectTime;             // seconds; 0 or below: held while the effect is refreshed
    float ejectTimeDeviation;
    const EmitterType* emitterType;
    int32_t scatterCount;
    double scatterVolume[3];
    float scatterVelocity[3];
    float scatterVelocityBias[3];
};

struct EffectType {
    char* name;
    float visibleDistanceSquared;  // the largest of its elements' emitter types
    int32_t elementCount;          // 1..16
    EffectElement elements[MAX_EFFECT_ELEMENTS];
};
