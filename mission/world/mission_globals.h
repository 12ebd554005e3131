// What all code of one library's mission framework reads: the components mission control holds,
// the object class, group and flag ids asked by name when it initialises, the alignment masks,
// the type lists of the object libraries and the shared choice list. One set per library (each
// mode library carries its own copy of the framework); set by Init, read everywhere else.
#pragma once
#include <cstdint>

#include "mission/world/weighted_choice_list.h"

class ObjectManagerInterface;
class TerrainInterface;
class FolderManagerInterface;
class TextTableInterface;
class SoundInterface;
class MessageSystemInterface;
class RenderSystemInterface;
class ParticleEngineInterface;
class SpeechInterface;
class EnvironmentInterface;
class OptionsInterface;
class ViewManagerInterface;
class ControlMapInterface;
class IniFileClass;
class AircraftTypeListInterface;
class GroundTypeListInterface;
class WeaponTypeListInterface;
class BulletTypeListInterface;
class MissionControlClass;
class SquadronList;

// Class and group ids of the objects mission control creates or recognises.
struct MissionObjectIds {
    int aircraftClass;
    int aircraftGroup;
    int landfixClass;
    int landmoverClass;
    int seahullClass;
    int landfixGroup;
    int aircraftFormationClass;
    int aircraftFormationGroup;
    int groundFormationClass;
    int groundFormationGroup;
    int missileClass;
    int missileGroup;
};

// Object flag bits, each asked by its name.
struct MissionObjectFlags {
    uint32_t air;
    uint32_t ground;
    uint32_t missile;
    uint32_t detected;
    uint32_t identified;
    uint32_t awake;
    uint32_t asleep;
    uint32_t lead;
    uint32_t formation;
    uint32_t netObject;
    uint32_t remoteObject;
    uint32_t targetable;
    uint32_t playerLaunched;
    uint32_t playerTarget;
    uint32_t playerObject;
    uint32_t notRendered;
};

// The sides: one flag bit each, and their OR. All 0 until Init.
struct MissionAlignmentMasks {
    uint32_t friendly;
    uint32_t enemy;
    uint32_t neutral;
    uint32_t all;
};

// One row of the blast damage table (by damage class).
struct BlastDamageRow {
    float runwayFactor;
    float armor0Factor;
    float armor1Factor;
    float armor1Multiplier;
    float heavyFactor;
    float heavyMultiplier;
    int32_t outside;
    float outsideFactor;
    float outsideMultiplier;
    int32_t maximumArmorType;
    int32_t noFalloff;
};
constexpr int BLAST_DAMAGE_CLASSES = 16;

struct MissionFramework {
    // Held from Init to Exit.
    ObjectManagerInterface* obj;
    TerrainInterface* ter;
    FolderManagerInterface* mmg;
    TextTableInterface* txt;
    SoundInterface* snd;
    // Held from mission start to mission stop.
    MessageSystemInterface* msg;
    RenderSystemInterface* gfx;
    ParticleEngineInterface* pts;
    SpeechInterface* spc;
    EnvironmentInterface* env;
    OptionsInterface* opt;
    ViewManagerInterface* vmg;
    ControlMapInterface* ctl;
    IniFileClass* options;  // lent by OPT during a mission

    // The object libraries' type lists (null when the library is not loaded).
    AircraftTypeListInterface* aircraftTypes;
    GroundTypeListInterface* groundTypes;
    WeaponTypeListInterface* weaponTypes;
    BulletTypeListInterface* bulletTypes;

    MissionObjectIds ids;
    MissionObjectFlags flags;
    MissionAlignmentMasks alignment;
    BlastDamageRow blastDamage[BLAST_DAMAGE_CLASSES];

    // For code without a mission control at hand.
    MissionControlClass* control;
    SquadronList* squadrons;

    double playerPosition[3];
};

extern MissionFramework g_Mission;
// Every random choice of the generators and of target placement goes through it, one caller at
// a time: its content is valid only until the next chooser clears it.
extern WeightedChoiceListClass g_ChoiceList;
