// Recording WLD: a flat world whose surface height and base height are configurable answers
// ("wldGetSurfaceHeight", "wldGetBaseHeight", default 0), whose normal points straight up, and
// which keeps a copy of every blast. Placing an object gives it cell 0. Line of sight answers
// "wldHasLineOfSight" (default 1), or the rule `sight` when a test gives one.
#pragma once
#include <functional>
#include <vector>

#include "interfaces/wld.h"
#include "tests/support/fake_registration.h"

class FakeWorld final : public WorldInterface {
public:
    CallLog log;
    CallAnswers answers;
    std::vector<WorldBlastRecord> blasts;
    GameObjectInterface* surfaceObject = nullptr;
    std::function<int(const double* from, const double* to)> sight;

    bool Register(Host& host) { return RegisterFakeAs<WorldInterface>(host, "WLD", this); }

    void wldSetWorldBounds(float border, float maxHeight, float minHeight) override;
    void wldInitWorld(int sectorWidth, int sectorHeight, int sectorMaxObject) override;
    void wldExitWorld() override;
    void wldMoveObject(GameObjectInterface* object, const double* position, int* cell) override;
    void wldRemoveObject(GameObjectInterface* object, int* cell) override;
    void wldUpdateWorld(float dt) override;
    void wldClampPosition(double* position) override;
    void wldClampViewPosition(double* position) override;
    void wldGetDefaultViewPosition(double* position) override;
    void wldGetSurfaceOrientation(const double position[3], float heading, float out[9]) override;
    int wldFindCollision(const double* position, const double* previousPosition, CollisionResult* result, int ownerId) override;
    int wldHasLineOfSight(const double* from, const double* to, int flag) override;
    void wldApplyBlast(const WorldBlastRecord* blast) override;
    double wldGetSurfaceHeight(double x, double y) override;
    void wldGetSurfaceNormal(double x, double y, float out[3]) override;
    void wldAddSurfaceObject(GameObjectInterface* object) override;
    void wldRemoveSurfaceObject(GameObjectInterface* object) override;
    int wldIsOverSurfaceObject(double x, double y) override;
    void wldGetSurfaceObject(GameObjectInterface** out) override;
    float wldGetBaseHeight() override;
};
