// WLD: the host's world of a flight: a grid of sectors that places objects, the surface below a
// point (terrain, and the decks of registered surface objects), line of sight, collisions and
// blasts. Positions are world metres, x and y horizontal, z up.
#pragma once

class GameObjectInterface;

// A blast handed to wldApplyBlast (64 bytes); zeroed by the caller.
struct WorldBlastRecord {
    double position[3];  // world metres
    float blastEnergy;   // the blast value
    float blastReach;
    unsigned int reserved32;
    float delay;         // seconds before the blast goes off
    int weaponId;
    int shooterId;       // object id, -1 none
    int reserved48;      // -1
    int effectId;        // an effect to play at the blast, -1 none
    int soundId;         // a sound to play at the blast, -1 none
    int warheadType;
};

// What wldFindCollision found.
struct CollisionResult {
    int kind;            // 1 an object, 2 a mission target, 3 the ground, 4 another surface
    int id;              // object id (kind 1) or TargetID (kind 2), else -1
    double hitPoint[3];  // world metres
};

class WorldInterface {
public:
    // World limits: objects are kept border metres inside the terrain's edges and between
    // minHeight above the surface and maxHeight.
    virtual void wldSetWorldBounds(float border, float maxHeight, float minHeight) = 0;
    // The sector grid: sector size in metres (values below 1 take the host's default) and the
    // number of objects a sector holds before the grid grows it.
    virtual void wldInitWorld(int sectorWidth, int sectorHeight, int sectorMaxObject) = 0;
    // Forgets every placement and surface object.
    virtual void wldExitWorld() = 0;
    // Places (or moves) the object at the position; *cell is the object's handle, -1 when not
    // yet placed, kept by the object for the next move and for wldRemoveObject.
    virtual void wldMoveObject(GameObjectInterface* object, const double* position, int* cell) = 0;
    // Takes the object off the grid; *cell becomes -1.
    virtual void wldRemoveObject(GameObjectInterface* object, int* cell) = 0;
    // Right after objUpdateObjects.
    virtual void wldUpdateWorld(float dt) = 0;
    virtual void unusedSlot6() {}
    // Moves the three doubles inside the world bounds.
    virtual void wldClampPosition(double* position) = 0;
    virtual void unusedSlot8() {}
    // As wldClampPosition, for a camera.
    virtual void wldClampViewPosition(double* position) = 0;
    // A default camera position (three doubles) over the middle of the world.
    virtual void wldGetDefaultViewPosition(double* position) = 0;
    // The orientation (rows right, forward, up, world axes) of a body resting on the surface at
    // the position with that heading.
    virtual void wldGetSurfaceOrientation(const double position[3], float heading, float out[9]) = 0;
    virtual void unusedSlot12() {}
    // Whether the move from previousPosition to position hits something other than the owner;
    // fills *result; non-zero on a hit.
    virtual int wldFindCollision(const double* position, const double* previousPosition, CollisionResult* result, int ownerId) = 0;
    virtual void unusedSlot14() {}
    // Non-zero when nothing blocks the line between the two points.
    virtual int wldHasLineOfSight(const double* from, const double* to, int flag) = 0;
    // A blast in the world.
    virtual void wldApplyBlast(const WorldBlastRecord* blast) = 0;
    // Height of the surface below the point, decks of surface objects included.
    virtual double wldGetSurfaceHeight(double x, double y) = 0;
    // The surface normal below the point, world axes, pointing up (not necessarily unit length).
    virtual void wldGetSurfaceNormal(double x, double y, float out[3]) = 0;
    // A ship with a flight deck registers at its Init and leaves at its Shutdown.
    virtual void wldAddSurfaceObject(GameObjectInterface* object) = 0;
    virtual void wldRemoveSurfaceObject(GameObjectInterface* object) = 0;
    // Non-zero when the point lies over a registered surface object's deck; remembers it.
    virtual int wldIsOverSurfaceObject(double x, double y) = 0;
    // The object the last wldIsOverSurfaceObject found, or null.
    virtual void wldGetSurfaceObject(GameObjectInterface** out) = 0;
    // Subtracted from altitudes in ground checks (the terrain's base height).
    virtual float wldGetBaseHeight() = 0;
};
