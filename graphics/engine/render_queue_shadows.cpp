// Stencil shadow volumes: each caster's silhouette as seen from the frame's first directional
// light, extruded away from the light by the caster's cast distance.
#include <cstring>

#include "graphics/device/rasterizer_base.h"
#include "graphics/engine/render_engine.h"
#include "graphics/engine/render_queue.h"
#include "graphics/models/dynamic_mesh.h"

namespace {

constexpr int kShadowVertexStride = 32;  // shadow meshes: position first

// The position of vertex i of the shadow mesh carried into the camera-relative frame.
void _CasterPoint(const ShadowCaster& caster, int i, float out[3]) {
    float p[3];
    // Only the first 12 bytes of a vertex are read; vertex 3 starts at byte 96.
    std::memcpy(p, static_cast<const unsigned char*>(caster.shadowMesh->vertices) + static_cast<size_t>(i) * kShadowVertexStride,
                sizeof p);
    const float* m = caster.orientation;
    for (int k = 0; k < 3; ++k) out[k] = p[0] * m[k] + p[1] * m[3 + k] + p[2] * m[6 + k] + caster.position[k];
}

}  // namespace

// Finds the outline by collecting the edges of all faces on one side of the light and cancelling
// those that two of them share. ApplyLights must have run, as the first directional light is used.
// The mesh, position and orientation are kept by pointer until DrawShadows.
void MeshRenderClass::AddShadowCaster(const MeshRecord* shadowMesh, const float* position, const float* orientation,
                                      int shadowType, float castDistance) {
    if (!shadowsUsable || directionalLights.count < 1 || casterCount >= CASTER_LIMIT) return;
    if (!shadowMesh || !shadowMesh->vertices || !shadowMesh->indices || !shadowMesh->faceNormals || !position ||
        !orientation)
        return;
    const float* d = static_cast<const LightRecord*>(directionalLights.data[0])->direction;
    const float* m = orientation;
    float light[3];
    // Brings the light into the mesh's own axes once, so that the face normals can be used as
    // stored.
    for (int k = 0; k < 3; ++k) light[k] = m[3 * k] * d[0] + m[3 * k + 1] * d[1] + m[3 * k + 2] * d[2];

    int triangles = shadowMesh->primitiveCount;
    // Never reads past the indices: 100 of them give at most 33 triangles.
    if (triangles > shadowMesh->indexCount / 3) triangles = shadowMesh->indexCount / 3;
    // Three edges a triangle is the most that can be collected, so the room suffices unless
    // edgeLimit is lower; edges that find no room are left out.
    int room = 3 * triangles < edgeLimit ? 3 * triangles : edgeLimit;
    uint16_t* edgeList = _RoomForEdges(room);
    if (!edgeList) return;
    ShadowCaster& caster = casters[casterCount];
    caster.edges = edgeList;
    caster.edgeRoom = room;
    int edges = 0;
    for (int t = 0; t < triangles; ++t) {
        const float* normal = shadowMesh->faceNormals + 3 * t;
        // Keeps the faces whose normal does not point against the light's direction; an edge-on
        // face, with product 0, is kept too.
        if (normal[0] * light[0] + normal[1] * light[1] + normal[2] * light[2] < 0.0f) continue;
        const uint16_t* corner = shadowMesh->indices + 3 * t;
        // Triangles 0 1 2 and 0 2 3 show the cancelling: the first adds 01, 12 and 20, the second
        // removes 20 through its 02 and adds 23 and 30, which leaves the four sides of the square.
        const uint16_t pairs[3][2] = {{corner[0], corner[1]}, {corner[1], corner[2]}, {corner[2], corner[0]}};
        for (const auto& pair : pairs) {
            // An edge shared by two lit faces is inside the lit side: it cancels out.
            int found = -1;
            for (int e = 0; e < edges && found < 0; ++e) {
                uint16_t a = caster.edges[2 * e], b = caster.edges[2 * e + 1];
                // Neighbouring triangles usually run along their common edge in opposite
                // directions, so both orders match.
                if ((a == pair[0] && b == pair[1]) || (a == pair[1] && b == pair[0])) found = e;
            }
            if (found >= 0) {
                // The last edge fills the hole, as their order does not matter: removing edge 1 of
                // 5 moves edge 4 there and leaves 4.
                --edges;
                caster.edges[2 * found] = caster.edges[2 * edges];
                caster.edges[2 * found + 1] = caster.edges[2 * edges + 1];
            } else if (edges < room) {
                caster.edges[2 * edges] = pair[0];
                caster.edges[2 * edges + 1] = pair[1];
                ++edges;
            }
        }
    }
    // Without an outline casterCount stays as it was, so the next caster takes over this slot and
    // its room.
    if (edges < 1) return;
    // The field has 16 bits; a larger count would turn negative and the caster would not be drawn.
    caster.edgeCount = static_cast<int16_t>(edges > 32767 ? 32767 : edges);
    caster.shadowMesh = shadowMesh;
    caster.shadowType = static_cast<uint16_t>(shadowType);
    caster.castDistance = castDistance;
    caster.position = position;
    caster.orientation = orientation;
    ++casterCount;
}

void MeshRenderClass::DrawShadows() {
    if (!shadowsUsable) return;
    RasterizerBaseClass* device = g_RenderEngine.rasterizer;
    // The casters are dropped even when nothing can be drawn, so that they do not linger into the
    // next frame.
    if (casterCount < 1 || !device || directionalLights.count < 1) {
        casterCount = 0;
        return;
    }
    static const float kIdentityPosition[3] = {0.0f, 0.0f, 0.0f};
    static const float kIdentityOrientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    device->BeginShadowVolumes();
    // _CasterPoint already delivers camera-relative points, so the device must not move them
    // again.
    device->SetWorldTransform(kIdentityPosition, kIdentityOrientation);
    const float* d = static_cast<const LightRecord*>(directionalLights.data[0])->direction;
    MeshRecord& volume = shadowVolume->GetRecord()->mesh;
    auto* out = static_cast<float*>(volume.vertices);
    // One edge writes up to 6 vertices after the check: with a maximum of 1000 the limit is 994,
    // and an edge begun at 993 ends at 999.
    int limit = g_RenderEngine.deviceConfig.maxVertexCount - 6;
    for (int c = 0; c < casterCount; ++c) {
        const ShadowCaster& caster = casters[c];
        float extrusion[3] = {d[0] * caster.castDistance, d[1] * caster.castDistance, d[2] * caster.castDistance};
        float apex[3];
        for (int k = 0; k < 3; ++k) apex[k] = caster.position[k] + extrusion[k];
        int written = 0;
        for (int e = 0; e < caster.edgeCount && written < limit; ++e) {
            int a = caster.edges[2 * e], b = caster.edges[2 * e + 1];
            if (a >= caster.shadowMesh->vertexCount || b >= caster.shadowMesh->vertexCount) continue;
            float pa[3], pb[3];
            _CasterPoint(caster, a, pa);
            _CasterPoint(caster, b, pb);
            auto put = [&](const float p[3]) {
                std::memcpy(out + 3 * written, p, 3 * sizeof(float));
                ++written;
            };
            // Type 0 closes to a point, the mesh's origin moved along the light, with one triangle
            // an edge. Other types extrude each edge into a quad of two triangles, so 10 edges
            // give 30 or 60 vertices.
            if (caster.shadowType == 0) {
                put(pa);
                put(pb);
                put(apex);
            } else {
                float ea[3], eb[3];
                for (int k = 0; k < 3; ++k) {
                    ea[k] = pa[k] + extrusion[k];
                    eb[k] = pb[k] + extrusion[k];
                }
                put(pa);
                put(pb);
                put(ea);
                put(ea);
                put(pb);
                put(eb);
            }
        }
        // Each caster is handed over before the next one overwrites the shared vertices.
        if (written > 0) device->AddShadowVolume(out, written);
    }
    device->EndShadowVolumes();
    // Also makes the edge block free again from its start, since _RoomForEdges measures from the
    // last caster.
    casterCount = 0;
}
