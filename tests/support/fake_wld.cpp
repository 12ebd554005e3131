/*
 * Logs each call under its own name before doing anything else, so calls with null pointers are
 * recorded too. Methods that fill a caller's buffer then write fixed values of a flat, level
 * world, skipping null pointers. Those that return a number ask answers under the name they
 * logged, and the second argument there is the default. Nothing here ties one call to another:
 * adding a surface object, for instance, does not change what the surface queries answer.
 */
#include "tests/support/fake_wld.h"

#include <cmath>

void FakeWorld::wldSetWorldBounds(float border, float maxHeight, float minHeight) {
    log.Record("wldSetWorldBounds", border, maxHeight, minHeight);
}

void FakeWorld::wldInitWorld(int sectorWidth, int sectorHeight, int sectorMaxObject) {
    log.Record("wldInitWorld", sectorWidth, sectorHeight, sectorMaxObject);
}

void FakeWorld::wldExitWorld() { log.Record("wldExitWorld"); }

void FakeWorld::wldMoveObject(GameObjectInterface* object, const double* position, int* cell) {
    log.Record("wldMoveObject", object, position, cell);
    if (cell) *cell = 0;
}

void FakeWorld::wldRemoveObject(GameObjectInterface* object, int* cell) {
    log.Record("wldRemoveObject", object, cell);
    if (cell) *cell = -1;
}

void FakeWorld::wldUpdateWorld(float dt) { log.Record("wldUpdateWorld", dt); }

// The position is only logged and stays as it was, so a test sees the caller's own coordinates.
void FakeWorld::wldClampPosition(double* position) { log.Record("wldClampPosition", position); }

void FakeWorld::wldClampViewPosition(double* position) { log.Record("wldClampViewPosition", position); }

void FakeWorld::wldGetDefaultViewPosition(double* position) {
    log.Record("wldGetDefaultViewPosition", position);
    if (position) position[0] = position[1] = position[2] = 0.0;
}

void FakeWorld::wldGetSurfaceOrientation(const double position[3], float heading, float out[9]) {
    log.Record("wldGetSurfaceOrientation", position, heading, out);
    if (!out) return;
    float s = std::sin(heading), c = std::cos(heading);
    // A pure turn about the vertical axis, written row by row. Heading 0 gives the identity; a
    // quarter turn (s = 1, c = 0) gives the rows 0 -1 0, 1 0 0 and 0 0 1.
    const float level[9] = {c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 9; ++i) out[i] = level[i];
}

int FakeWorld::wldFindCollision(const double* position, const double* previousPosition, CollisionResult* result, int ownerId) {
    log.Record("wldFindCollision", position, previousPosition, result, ownerId);
    // Only the return value can be set; result is logged but never filled, so a test that answers
    // a hit must not count on its contents.
    return answers.Next<int>("wldFindCollision", 0);
}

int FakeWorld::wldHasLineOfSight(const double* from, const double* to, int flag) {
    log.Record("wldHasLineOfSight", from, to, flag);
    // A rule set by the test wins, and answers is then not asked at all. The rule sees the two end
    // points but not flag.
    if (sight) return sight(from, to);
    return answers.Next<int>("wldHasLineOfSight", 1);
}

void FakeWorld::wldApplyBlast(const WorldBlastRecord* blast) {
    log.Record("wldApplyBlast", blast);
    // Copied by value, so a test can read the blast after the caller's record is gone.
    if (blast) blasts.push_back(*blast);
}

double FakeWorld::wldGetSurfaceHeight(double x, double y) {
    log.Record("wldGetSurfaceHeight", x, y);
    return answers.Next<double>("wldGetSurfaceHeight", 0.0);
}

void FakeWorld::wldGetSurfaceNormal(double x, double y, float out[3]) {
    log.Record("wldGetSurfaceNormal", x, y, out);
    if (out) {
        out[0] = out[1] = 0.0f;
        out[2] = 1.0f;
    }
}

void FakeWorld::wldAddSurfaceObject(GameObjectInterface* object) { log.Record("wldAddSurfaceObject", object); }

void FakeWorld::wldRemoveSurfaceObject(GameObjectInterface* object) { log.Record("wldRemoveSurfaceObject", object); }

int FakeWorld::wldIsOverSurfaceObject(double x, double y) {
    log.Record("wldIsOverSurfaceObject", x, y);
    return answers.Next<int>("wldIsOverSurfaceObject", 0);
}

void FakeWorld::wldGetSurfaceObject(GameObjectInterface** out) {
    log.Record("wldGetSurfaceObject", out);
    // Hands out whatever the test put in surfaceObject, null by default, whatever
    // wldIsOverSurfaceObject answers.
    if (out) *out = surfaceObject;
}

float FakeWorld::wldGetBaseHeight() {
    log.Record("wldGetBaseHeight");
    return answers.Next<float>("wldGetBaseHeight", 0.0f);
}
