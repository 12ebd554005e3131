// A place on the campaign map that a ground unit holds. Nodes lead to one another (one way each;
// the data names every pair from both sides) and form the graph over which ground units advance,
// retreat and swap places.
#pragma once
#include <cstdint>

#include "campaign/campaign_data.h"
#include "core/containers.h"
#include "core/geometry.h"
#include "core/shell.h"

class CampaignGroundUnitClass;

class StrategicNodeClass {
public:
    SHELL_ALLOCATED

    explicit StrategicNodeClass(const StrategicNodeData* data);
    ~StrategicNodeClass();
    StrategicNodeClass(const StrategicNodeClass&) = delete;
    StrategicNodeClass& operator=(const StrategicNodeClass&) = delete;

    // Links to the nodes of the record's connected areas (once, after every node exists).
    void LinkNodes();
    int GetArea() const;
    uint32_t GetAlignment() const;
    int GetConnectionCount() const;
    int GetLinkCount() const { return links.count; }
    StrategicNodeClass* GetLink(int index) const;
    // The record's base point of a link; (0, 0) past the links.
    void GetBasePoint(int index, Vector2D* out) const;
    // Drops an occupant that no longer serves or no longer holds the node's area.
    void ValidateOccupant();
    // A linked node is hostile to this one.
    bool IsFrontier() const;
    // Hops along the links to target (depth first, each node entered once); -1 unreachable.
    int HopsTo(const StrategicNodeClass* target);

    const StrategicNodeData* data;
    CampaignGroundUnitClass* occupant;  // not owned; null none
    int32_t searchStamp;
    PointerArrayClass links;  // StrategicNodeClass*, not owned

private:
    int _Search(const StrategicNodeClass* start, const StrategicNodeClass* from, const StrategicNodeClass* target,
                int stamp);
};
