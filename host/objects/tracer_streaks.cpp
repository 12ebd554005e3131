/*
 * Builds camera-facing quads for moving rounds in one fixed-size dynamic mesh and submits them as
 * a single batch. Start loads the material and writes what stays the same for each quad: texture
 * coordinates, colours and indices. Each pass then runs BeginPass, Add for each round and Draw;
 * Add writes only corner positions and raises m_count, from which Draw sets the mesh's counts.
 * Until a Start succeeds, m_record is null and Add and Draw return at once.
 */
#include "host/objects/tracer_streaks.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/ini_file.h"
#include "interfaces/graphics_objects.h"

namespace {

constexpr const char* kMaterialSection = "Tracer";

float _Length(const float v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

}  // namespace

// Stopping first releases the mesh of an earlier Start, and leaves the streaks off if any step
// below fails. m_gfx is set only once the mesh is usable, so the failure path destroys the mesh
// through gfx itself.
void TracerStreaks::Start(RenderSystemInterface* gfx, const char* roundFile) {
    Stop();
    if (!gfx || !roundFile || !*roundFile) return;
    IniFileClass* ini = new IniFileClass(roundFile, 0, 0, 0);
    if (!ini) return;
    std::memset(&m_material, 0, sizeof m_material);
    bool loaded = ini->SectionExists(kMaterialSection) && gfx->gfxLoadMaterial(&m_material, ini, kMaterialSection);
    delete ini;
    if (!loaded) return;
    gfx->gfxCompileMaterial(&m_material);
    m_mesh = gfx->gfxCreateDynamicMesh(4 * kMaxStreaks, 6 * kMaxStreaks, VERTEX_COLOURED);
    m_record = m_mesh ? m_mesh->GetRecord() : nullptr;
    if (!m_record || !m_record->mesh.vertices || !m_record->mesh.indices) {
        if (m_mesh) gfx->gfxDestroyDynamicMesh(&m_mesh);
        m_mesh = nullptr;
        m_record = nullptr;
        return;
    }
    m_gfx = gfx;
    // The mesh keeps a pointer into this object, so the object must stay in place while the mesh
    // exists.
    m_record->mesh.material = &m_material;
    auto* vertices = static_cast<ColorVertex*>(m_record->mesh.vertices);
    // The texture's u runs along the streak, v across it; the corners never change.
    static const float kCorners[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    for (int k = 0; k < kMaxStreaks; ++k) {
        for (int corner = 0; corner < 4; ++corner) {
            ColorVertex& vertex = vertices[4 * k + corner];
            vertex.u = kCorners[corner][0];
            vertex.v = kCorners[corner][1];
            vertex.red = kColour[0];
            vertex.green = kColour[1];
            vertex.blue = kColour[2];
            vertex.alpha = kColour[3];
        }
        // Two triangles share corners 0 and 2: quad 1 gets 4, 5, 6 and 4, 6, 7. The highest index,
        // 4 * 511 + 3 = 2047, fits 16 bits.
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i) m_record->mesh.indices[6 * k + i] = static_cast<uint16_t>(4 * k + order[i]);
    }
}

void TracerStreaks::Stop() {
    if (m_gfx && m_mesh) m_gfx->gfxDestroyDynamicMesh(&m_mesh);
    m_mesh = nullptr;
    m_record = nullptr;
    m_gfx = nullptr;
    m_camera = nullptr;
    m_count = 0;
}

// Must come before the first Add of a pass: without a camera Add drops the round.
void TracerStreaks::BeginPass(CameraBaseClass* camera) {
    m_camera = camera;
    m_count = 0;
}

void TracerStreaks::Add(const double position[3], const float velocity[3], float age) {
    if (!m_record || !m_camera || m_count >= kMaxStreaks) return;
    float speed = _Length(velocity);
    // The negated comparison also refuses a NaN speed, which a plain "speed <= 1" would let
    // through.
    if (!(speed > 1.0f) || !std::isfinite(speed)) return;
    float seconds = age < kStreakSeconds ? age : kStreakSeconds;
    float head[3], along[3];
    m_camera->ToCameraRelative(head, position);
    for (int i = 0; i < 3; ++i) along[i] = velocity[i] * seconds;
    float distance = _Length(head);
    if (!(distance > 0.01f)) return;
    float ray[3] = {head[0] / distance, head[1] / distance, head[2] / distance};
    // The streak as the camera sees it: its path across the line of sight. Seen end on, a round
    // flying away from the camera (or toward it) would be no line at all: it is drawn at least as
    // long as it is wide, a round spot.
    float across = along[0] * ray[0] + along[1] * ray[1] + along[2] * ray[2];
    float path[3] = {along[0] - across * ray[0], along[1] - across * ray[1], along[2] - across * ray[2]};
    float width = kNearWidth + kWidthPerMetre * distance;
    float length = _Length(path);
    // With no path across the sight line the cross product below would be zero and the round
    // dropped, so another direction stands in.
    if (!(length > 1e-4f)) {
        float orientation[9];
        m_camera->GetOrientation(orientation);
        for (int i = 0; i < 3; ++i) path[i] = orientation[6 + i];  // the camera's up
        length = 1.0f;
    }
    float drawn = length > width ? length : width;
    float side[3] = {path[1] * ray[2] - path[2] * ray[1], path[2] * ray[0] - path[0] * ray[2],
                     path[0] * ray[1] - path[1] * ray[0]};
    float sideLength = _Length(side);
    if (!(sideLength > 1e-6f)) return;
    float tail[3];
    for (int i = 0; i < 3; ++i) {
        // Scales the path to the drawn length: at 100 m the width is 0.4 + 0.7 = 1.1, so a path of
        // 0.55 is doubled, while one of 40 keeps its length.
        tail[i] = head[i] - path[i] * (drawn / length);
        side[i] *= 0.5f * width / sideLength;
    }
    auto* vertices = static_cast<ColorVertex*>(m_record->mesh.vertices);
    ColorVertex* quad = vertices + 4 * m_count;
    // This order must match the corners set in Start: 0 and 1 are the tail (u = 0), 2 and 3 the
    // head (u = 1).
    const float* ends[4] = {tail, tail, head, head};
    const float signs[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
    for (int corner = 0; corner < 4; ++corner) {
        quad[corner].x = ends[corner][0] + signs[corner] * side[0];
        quad[corner].y = ends[corner][1] + signs[corner] * side[1];
        quad[corner].z = ends[corner][2] + signs[corner] * side[2];
    }
    ++m_count;
}

void TracerStreaks::Draw() {
    if (!m_mesh || !m_record || m_count == 0) return;
    // Limits the mesh to the quads filled in this pass: 3 streaks give 12 vertices, 18 indices and
    // 6 triangles.
    m_record->mesh.vertexCount = static_cast<uint16_t>(4 * m_count);
    m_record->mesh.indexCount = static_cast<uint16_t>(6 * m_count);
    m_record->mesh.primitiveCount = static_cast<uint16_t>(2 * m_count);
    m_mesh->UpdateSphere();
    m_mesh->Submit();
}
