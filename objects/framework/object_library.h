// What every object of one object-type library shares for a flight: the components its objects
// call, the ids and flag masks asked from OBJ, gravity, the shared particle placement and the
// camera of the frame. Bound by AcquireObjectComponents at BeginMission, released in reverse by
// ReleaseObjectComponents at EndMission.
#pragma once
#include "interfaces/pts.h"

class RenderSystemInterface;
class ParticleEngineInterface;
class SoundInterface;
class ObjectManagerInterface;
class WorldInterface;
class EnvironmentInterface;
class TerrainInterface;
class MissionControlInterface;
class MessageSystemInterface;
class NetworkInterface;
class ViewManagerInterface;
class ObjectTypeListInterface;
class BulletTypeListInterface;
class CameraBaseClass;
class LightClass;

// The ObjectFlag masks, asked by name once per flight.
struct ObjectFlagMasks {
    int air, ground, missile, detected, identified, awake, asleep, lead, formation, netObject, remoteObject,
        targetable, playerLaunched, playerTarget, playerObject, notRendered;
};

struct ObjectLibraryState {
    RenderSystemInterface* gfx;
    ParticleEngineInterface* pts;
    SoundInterface* snd;
    ObjectManagerInterface* obj;
    WorldInterface* wld;
    EnvironmentInterface* env;
    TerrainInterface* ter;
    MissionControlInterface* msn;
    MessageSystemInterface* msg;
    NetworkInterface* net;
    // Bound by libraries whose player units use views (not by AcquireObjectComponents).
    ViewManagerInterface* vmg;

    int bulletClassId;
    BulletTypeListInterface* bulletTypeList;
    int missileClassId;
    ObjectTypeListInterface* missileTypeList;

    // The placement effects copy (velocity and angles written by the units' damage step), a
    // second one, and the weapons' two scratch records.
    ParticlePlacement placement;
    ParticlePlacement placement2;
    unsigned char weaponScratch[2][64];
    float sharedScale;

    int aircraftGroup, landfixGroup, missileGroup, shellClass, shellGroup;
    ObjectFlagMasks flags;
    float gravity;
    float gravityVector[3];
    LightClass* light;

    // The frame's camera (BeginFrame), which units measure their camera distance from.
    CameraBaseClass* camera;
    float contrailAltitude;
    float lightLevel;
    float inverseLightLevel;  // 1 - 0.5 L

    // The library's player controls (names matched ignoring case) and the view shown when the
    // player's unit is removed; set by the library.
    const char* const* controlNames;
    int controlCount;
    int deathViewIndex;
};

extern ObjectLibraryState g_ObjectLibrary;

// The shared first step of every unit library's BeginMission.
void AcquireObjectComponents();
// Its reverse, the last step of EndMission.
void ReleaseObjectComponents();
// The shared part of BeginFrame: the camera, the contrail altitude and the light level.
void BeginObjectFrame();
// The particle effect type and the sound of a data file's name; -1 for an empty name or while
// the component is missing.
int LibraryEffectId(const char* name);
int LibrarySoundId(const char* name);
