// Strategic nodes: their links, their side and the hop search of the node graph.
#include "campaign/forces/strategic_node.h"

#include "campaign/engine/campaign_engine.h"
#include "campaign/units/campaign_unit.h"

namespace {
// Each hop search takes the next stamp, so a node marked by an earlier search never blocks a
// later one.
int s_nodeSearchCounter = 0;
}  // namespace

// The stamp starts at -1 because searches count from 0, so a new node does not look visited to the
// first one. Storage for the links is reserved here, but they stay empty until LinkNodes.
StrategicNodeClass::StrategicNodeClass(const StrategicNodeData* record)
    : data(record), occupant(nullptr), searchStamp(-1) {
    int connections = record ? record->connectionCount : 0;
    if (connections > 0) {
        links.Allocate(connections);
        links.fixed = 1;
    }
}

StrategicNodeClass::~StrategicNodeClass() { links.Free(); }

// Turns the record's area numbers into node pointers through the engine, reading at most 8
// entries. Each call appends, so a second call would double the links.
void StrategicNodeClass::LinkNodes() {
    if (!data || !g_CampaignEngine) return;
    int connections = data->connectionCount < 0 ? 0 : data->connectionCount > 8 ? 8 : data->connectionCount;
    for (int i = 0; i < connections; ++i) {
        StrategicNodeClass* other = g_CampaignEngine->FindNodeByArea(data->connectedAreas[i]);
        // An area without a node, or the node's own area, is skipped, so there can be fewer links
        // than the record's connection count.
        if (!other || other == this) continue;
        links.Add(other);
    }
}

int StrategicNodeClass::GetArea() const { return data ? data->area : -1; }

uint32_t StrategicNodeClass::GetAlignment() const {
    return g_CampaignEngine ? g_CampaignEngine->msnGetTargetAreaAlignment(GetArea()) : 0;
}

int StrategicNodeClass::GetConnectionCount() const { return data ? data->connectionCount : 0; }

StrategicNodeClass* StrategicNodeClass::GetLink(int index) const {
    return static_cast<StrategicNodeClass*>(links.Get(index));
}

void StrategicNodeClass::GetBasePoint(int index, Vector2D* out) const {
    if (data && index >= 0 && index < links.count && index < 8) {
        *out = data->basePoints[index];
    } else {
        out->x = 0.0;
        out->y = 0.0;
    }
}

void StrategicNodeClass::ValidateOccupant() {
    if (!occupant) return;
    if (!occupant->active || occupant->retired || occupant->baseArea != GetArea()) occupant = nullptr;
}

bool StrategicNodeClass::IsFrontier() const {
    if (!g_CampaignEngine) return false;
    uint32_t own = GetAlignment();
    for (int i = 0; i < links.count; ++i) {
        const StrategicNodeClass* other = GetLink(i);
        if (other && g_CampaignEngine->msnCompareAlignment(other->GetAlignment(), own) == ALIGNMENT_HOSTILE)
            return true;
    }
    return false;
}

int StrategicNodeClass::HopsTo(const StrategicNodeClass* target) {
    int stamp = s_nodeSearchCounter++;
    return _Search(this, this, target, stamp);
}

// Marks this node, then asks each unmarked neighbour for its own count and adds one. With links A
// to B to C, B finds C and returns 1, so A returns 2.
int StrategicNodeClass::_Search(const StrategicNodeClass* start, const StrategicNodeClass* from,
                                const StrategicNodeClass* target, int stamp) {
    searchStamp = stamp;
    int best = -1;
    for (int i = 0; i < links.count; ++i) {
        StrategicNodeClass* next = GetLink(i);
        // The start is passed over before the target test, so a node asked for the hops to itself
        // answers -1.
        if (!next || next->searchStamp == stamp || next == start || next == from) continue;
        if (next == target) return 1;
        int hops = next->_Search(start, this, target, stamp);
        // A dead end's -1 must stay out of the sum, or it would count as 0 hops and win.
        if (hops != -1 && (best == -1 || hops + 1 < best)) best = hops + 1;
    }
    return best;
}
