// WLD: the world of a flight. A grid of sectors over the terrain (grown by the border) places
// objects; surface queries answer from TER when it was registered at wldInitWorld (it is held until
// wldExitWorld, as is MSN when a mode registered it), else from flat ground at height 0, with the
// decks of registered surface objects on top; a blast damages the placed objects within its reach
// and the mission's placed targets of the target area it falls in, at once or after its delay
// (counted by wldUpdateWorld), shows its effect and plays its sound (through PTS and SND) where it
// goes off, and is kept for inspection.
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <vector>

#include "interfaces/wld.h"

class ComponentRegistryInterface;
class TerrainInterface;
class MissionControlInterface;

class HostWorld final : public WorldInterface {
public:
    explicit HostWorld(ComponentRegistryInterface* registry) : m_registry(registry) {}
    ~HostWorld();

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
    float wldGetBaseHeight() override { return 0.0f; }

    // Inspection for tests and the demo.
    const std::vector<WorldBlastRecord>& Blasts() const { return m_blasts; }
    // Told of each blast as it goes off (after its delay), before it does damage; empty: nobody.
    std::function<void(const WorldBlastRecord&)> onSetOff;
    // The objects placed in a cell.
    std::vector<GameObjectInterface*> ObjectsIn(int cell) const;
    // The cell a position falls into.
    int CellOf(const double* position) const;
    // World extent: minimum and maximum x and y.
    void GetExtent(double out[4]) const;

    static constexpr double DEFAULT_SECTOR_SIZE = 2000.0;
    // Half the side of the world square when there is no terrain.
    static constexpr double FLAT_WORLD_HALF_SIZE = 50000.0;

private:
    ComponentRegistryInterface* m_registry;
    MissionControlInterface* m_mission = nullptr;  // held from wldInitWorld; none: blasts reach no placed target
    double m_sectorWidth = DEFAULT_SECTOR_SIZE;
    double m_sectorHeight = DEFAULT_SECTOR_SIZE;
    int m_sectorMaxObject = 0;
    float m_border = 0.0f;
    float m_maxHeight = 1.0e9f;
    float m_minHeight = 0.0f;
    std::map<int, std::vector<GameObjectInterface*>> m_cells;
    std::vector<GameObjectInterface*> m_surfaceObjects;
    GameObjectInterface* m_foundSurfaceObject = nullptr;
    std::vector<WorldBlastRecord> m_blasts;
    std::vector<WorldBlastRecord> m_pendingBlasts;
    // Bounds of the inspection list and of the blasts waiting for their delay.
    static constexpr size_t kBlastsKept = 4096;

    TerrainInterface* m_terrain = nullptr;

    double _TerrainHeight(double x, double y) const;
    void _SetOff(const WorldBlastRecord& blast);
    GameObjectInterface* _PlacedObject(int id) const;
    void _ShowBlast(const WorldBlastRecord& blast);
    static bool _WithinReach(GameObjectInterface* object, const WorldBlastRecord& blast);
    void _BlastPlacedTargets(const WorldBlastRecord& blast, float reachSquared);
    // Cells across and along an extent of GetExtent's.
    int _Columns(const double extent[4]) const;
    int _Rows(const double extent[4]) const;
    void _Unplace(GameObjectInterface* object, int cell);
    // The deck height of the surface object over (x, y), or false.
    bool _DeckHeight(GameObjectInterface* object, double x, double y, double* height) const;
};
