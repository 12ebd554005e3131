// Each emitter's particles become one dynamic mesh, rebuilt every frame in camera-relative
// coordinates; an emitter type with a light source also submits the engine's shared light.
#include <cmath>
#include <cstring>

#include "interfaces/gfx.h"
#include "interfaces/material.h"
#include "particles/emitter.h"
#include "particles/particle_engine.h"
#include "particles/value_table.h"

namespace {

// The floor under which a pair has no usable direction, a sub-light no distance and a light no
// strength worth submitting.
constexpr float kSmallest = 1.1920929e-7f;  // 2^-23

// A quad's texture corners for each turn of the texture.
const float kSpriteCorners[4][4][2] = {
    {{0, 1}, {0, 0}, {1, 0}, {1, 1}},
    {{1, 1}, {0, 1}, {0, 0}, {1, 0}},
    {{1, 0}, {1, 1}, {0, 1}, {0, 0}},
    {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
};

float _FastLength(float a, float b) {
    float x = std::fabs(a), y = std::fabs(b);
    float longer = x > y ? x : y, shorter = x > y ? y : x;
    return shorter >= kSmallest ? 0.96f * longer + 0.4f * shorter : longer;
}

// (a, b) divided by its fast length; left as it is when too short to have a direction.
void _Normalise2(float& a, float& b) {
    float length = _FastLength(a, b);
    if (length > kSmallest) {
        a /= length;
        b /= length;
    }
}

// What one frame's builders share: the mesh being filled and the engine's frame state.
class BatchBuilder {
public:
    // The mesh is dereferenced here, so the emitter must already have one; Render tests that
    // first. Room is counted as one quad, four vertices and six indices, for each batch entry
    // whatever the render type.
    BatchBuilder(ParticleEngineClass& engine, Emitter& emitter, CameraBaseClass* camera)
        : m_engine(engine), m_emitter(emitter), m_camera(camera), m_type(*emitter.type) {
        DynamicMeshRecord* record = emitter.batch.mesh->GetRecord();
        m_mesh = &record->mesh;
        m_vertexLimit = 4 * emitter.batch.capacity;
        m_indexLimit = 6 * emitter.batch.capacity;
    }

    void Build() {
        // The connected sprite is the one shape built without indices: its triangles come from
        // consecutive vertices. The other builders all write an index list, so its kind has to
        // differ from theirs.
        m_mesh->primitiveKind = m_type.particle.renderType == CONNECTED_SPRITE ? 4 : 3;
        m_mesh->vertexType = m_type.vertexKind;
        // The mesh outlives the frame and the builders append at these counts, so they must return
        // to zero before anything is added.
        m_mesh->vertexCount = m_mesh->indexCount = m_mesh->primitiveCount = 0;
        switch (m_type.particle.renderType) {
        case CONNECTED_LINE: _ConnectedLine(); break;
        case CONNECTED_SPRITE: _ConnectedSprite(); break;
        case CONNECTED_HORIZONTAL_SPRITE: _Ribbon(); break;
        default:
            // Unconnected particles don't depend on their neighbours, so storage order will do
            // here; the three chain builders need age order and walk the ring through
            // _NewestFirst.
            for (int i = 0; i < m_emitter.batch.usedCount; ++i) {
                const Particle& particle = m_emitter.batch.particles[i];
                if (particle.flags & PARTICLE_ALIVE) _Single(particle);
            }
            break;
        }
    }

private:
    ParticleEngineClass& m_engine;
    Emitter& m_emitter;
    CameraBaseClass* m_camera;
    const EmitterType& m_type;
    MeshRecord* m_mesh = nullptr;
    int m_vertexLimit = 0;
    int m_indexLimit = 0;

    // Both accessors view the same buffer. Lines, streaks and connected lines write LineVertex and
    // the remaining types ColorVertex, so the type's vertexKind has to agree with its renderType.
    LineVertex* _Lines() { return static_cast<LineVertex*>(m_mesh->vertices); }
    ColorVertex* _Colors() { return static_cast<ColorVertex*>(m_mesh->vertices); }
    // Asked before anything is written, so a primitive that lacks room is left out whole and the
    // counts stay consistent.
    bool _Fits(int vertices, int indices) const {
        return m_mesh->vertexCount + vertices <= m_vertexLimit && m_mesh->indexCount + indices <= m_indexLimit;
    }

    // The subtraction is done in double and narrowed afterwards. At 16,000,000.25 with the camera
    // at 16,000,000 this yields 0.25; converted to float first, the fraction would already be
    // lost.
    void _Relative(const double world[3], float out[3]) const {
        for (int c = 0; c < 3; ++c) out[c] = static_cast<float>(world[c] - m_engine.cameraPosition[c]);
    }
    // The light level dims red, green and blue only for materials that ask for it; alpha is left
    // alone, so dark surroundings don't make particles more transparent.
    void _Color(float age, float out[4]) const {
        EvaluateColor(m_type.particle.color, age, out);
        const MaterialRecord* material = m_type.particle.material;
        if (material && (material->flags & MATERIAL_USE_LIGHT_LEVEL))
            for (int c = 0; c < 3; ++c) out[c] *= m_engine.lightLevel;
    }
    float _Size(const Particle& particle) const {
        return EvaluateScalar(m_type.particle.size, particle.ageFraction) * particle.sizeFactor;
    }
    // Two bits of the particle's flags hold its turn, 0 to 3, which stays within the rows of
    // kSpriteCorners.
    int _Turn(const Particle& particle) const {
        return m_type.particle.randomOrientation ? static_cast<int>((particle.flags >> PARTICLE_ORIENTATION_SHIFT) & 3) : 0;
    }

    void _AddLine(const float head[3], const float headColor[4], const float tail[3], const float tailColor[4]) {
        if (!_Fits(2, 2)) return;
        uint16_t n = m_mesh->vertexCount;
        LineVertex* v = _Lines() + n;
        v[0] = {head[0], head[1], head[2], headColor[0], headColor[1], headColor[2], headColor[3]};
        v[1] = {tail[0], tail[1], tail[2], tailColor[0], tailColor[1], tailColor[2], tailColor[3]};
        uint16_t* index = m_mesh->indices + m_mesh->indexCount;
        index[0] = n;
        index[1] = static_cast<uint16_t>(n + 1);
        m_mesh->vertexCount = static_cast<uint16_t>(n + 2);
        m_mesh->indexCount = static_cast<uint16_t>(m_mesh->indexCount + 2);
        m_mesh->primitiveCount = static_cast<uint16_t>(m_mesh->primitiveCount + 1);
    }

    // The corners must run round the outline, because the two triangles share the diagonal from
    // corner 0 to corner 2. A second quad, starting at vertex 4, gets indices 4 5 6 and 4 6 7.
    void _AddQuad(const float corners[4][3], const float uv[4][2], const float color[4]) {
        if (!_Fits(4, 6)) return;
        uint16_t n = m_mesh->vertexCount;
        ColorVertex* v = _Colors() + n;
        for (int k = 0; k < 4; ++k)
            v[k] = {corners[k][0], corners[k][1], corners[k][2], color[0], color[1], color[2], color[3], uv[k][0], uv[k][1]};
        uint16_t* index = m_mesh->indices + m_mesh->indexCount;
        const int pattern[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; ++k) index[k] = static_cast<uint16_t>(n + pattern[k]);
        m_mesh->vertexCount = static_cast<uint16_t>(n + 4);
        m_mesh->indexCount = static_cast<uint16_t>(m_mesh->indexCount + 6);
        m_mesh->primitiveCount = static_cast<uint16_t>(m_mesh->primitiveCount + 2);
    }

    void _Single(const Particle& particle) {
        float p[3], color[4];
        _Relative(particle.position, p);
        _Color(particle.ageFraction, color);
        float s = _Size(particle);
        // The camera's orientation is stored as three row vectors; the first serves as right and
        // the third as up.
        const float* right = m_engine.cameraOrientation;
        const float* up = m_engine.cameraOrientation + 6;
        const float* v = particle.velocity;
        int o = _Turn(particle);
        float corners[4][3];
        switch (m_type.particle.renderType) {
        case LINE:
        case STREAK: {
            float tail[3], tailColor[4];
            // The size acts as a time here: size 0.1 at velocity 30 puts the tail 3 behind the
            // head. A streak uses the velocity relative to the camera, so a particle moving along
            // with the camera shrinks to a point.
            for (int c = 0; c < 3; ++c)
                tail[c] = m_type.particle.renderType == LINE ? p[c] - s * v[c] : p[c] + s * (m_engine.cameraVelocity[c] - v[c]);
            for (int c = 0; c < 4; ++c) tailColor[c] = color[c] * m_type.particle.tailFade[c];
            _AddLine(p, color, tail, tailColor);
            break;
        }
        case VERTICAL_SPRITE: {
            // The width runs level, along right plus up with z dropped. For a level camera, right
            // (1, 0, 0) supplies it; rolled a quarter turn, right is vertical and up takes over.
            // If the two nearly cancel, the sprite is left with almost no width.
            float w[3] = {right[0] + up[0], right[1] + up[1], 0.0f};
            float length = std::sqrt(w[0] * w[0] + w[1] * w[1]);
            if (length > kSmallest) {
                w[0] /= length;
                w[1] /= length;
            }
            w[0] *= s;
            w[1] *= s;
            // Turns 2 and 3 swap left and right, which mirrors the picture; it is not laid on its
            // side, since the texture corners stay those of turn 0.
            float side = o >= 2 ? -1.0f : 1.0f;
            for (int c = 0; c < 3; ++c) {
                // The particle's position is the middle of the foot, not the centre: the sprite is
                // 2s wide and rises 2s above it.
                float lift = c == 2 ? 2.0f * s : 0.0f;
                corners[0][c] = p[c] + side * w[c];
                corners[1][c] = p[c] + side * w[c] + lift;
                corners[2][c] = p[c] - side * w[c] + lift;
                corners[3][c] = p[c] - side * w[c];
            }
            _AddQuad(corners, kSpriteCorners[0], color);
            break;
        }
        case HORIZONTAL_SPRITE: {
            // The square lies flat at the particle's own height with sides of 2s, so the camera's
            // orientation has no part in it.
            static const float kOffsets[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
            float uv[4][2];
            for (int k = 0; k < 4; ++k) {
                int corner = (o + k) % 4;
                corners[k][0] = p[0] + kOffsets[corner][0] * s;
                corners[k][1] = p[1] + kOffsets[corner][1] * s;
                corners[k][2] = p[2];
                uv[k][0] = kSpriteCorners[0][corner][0];
                uv[k][1] = kSpriteCorners[0][corner][1];
            }
            _AddQuad(corners, uv, color);
            break;
        }
        default: {  // SPRITE, ANIMATED_SPRITE
            // The corners lie s to either side along the camera's right and up, which keeps the
            // sprite facing the viewer; the size is thus half its side.
            for (int c = 0; c < 3; ++c) {
                corners[0][c] = p[c] - s * right[c] - s * up[c];
                corners[1][c] = p[c] - s * right[c] + s * up[c];
                corners[2][c] = p[c] + s * right[c] + s * up[c];
                corners[3][c] = p[c] + s * right[c] - s * up[c];
            }
            float uv[4][2];
            std::memcpy(uv, kSpriteCorners[o], sizeof uv);
            if (m_type.particle.renderType == ANIMATED_SPRITE) {
                int frames = m_type.particle.animationFrameCount;
                // With 8 frames, age 0.5 shows frame 4. Age 1.0 would give 8, one past the last,
                // so the result is held to 7.
                float at = static_cast<float>(frames) * particle.ageFraction;
                int frame = at > 0.0f ? static_cast<int>(at) : 0;
                if (frame > frames - 1) frame = frames - 1;
                const float* cell = m_type.particle.animationFrames + 2 * frame;
                float scale = m_type.particle.animationScale;
                // The corners are already turned, so the turn stays inside the cell. With scale
                // 0.25 and a cell starting at (0.5, 0.25), corner (1, 1) becomes (0.75, 0.5).
                for (auto& corner : uv) {
                    corner[0] = cell[0] + corner[0] * scale;
                    corner[1] = cell[1] + corner[1] * scale;
                }
            }
            _AddQuad(corners, uv, color);
            break;
        }
        }
    }

    // Alive particles newest first: from the entry last written backward round the ring.
    template <class Visit> void _NewestFirst(Visit visit) {
        const ParticleBatch& batch = m_emitter.batch;
        int used = batch.usedCount;
        for (int k = 0; k < used; ++k) {
            // The added used and second remainder keep the index from going negative. With cursor
            // 2 and 5 entries used the order is 1, 0, 4, 3, 2. An empty ring skips the loop, so
            // there is no division by zero.
            int index = ((batch.cursor - 1 - k) % used + used) % used;
            const Particle& particle = batch.particles[index];
            if (!(particle.flags & PARTICLE_ALIVE)) continue;
            // A visitor returns false when its mesh is full; stopping there drops the oldest
            // particles and keeps the chain unbroken from the emitter.
            if (!visit(particle)) return;
        }
    }

    // Runs from the emitter through the particles from newest to oldest. Every segment writes both
    // of its ends, so n particles take 2n vertices.
    void _ConnectedLine() {
        float previous[3], previousColor[4];
        _Relative(m_emitter.placement.position, previous);
        bool first = true;
        _NewestFirst([&](const Particle& particle) {
            float p[3], color[4];
            _Relative(particle.position, p);
            _Color(particle.ageFraction, color);
            // The emitter's end has no colour of its own, so the first segment takes the newest
            // particle's colour at both ends.
            if (first) std::memcpy(previousColor, color, sizeof color);
            first = false;
            _AddLine(previous, previousColor, p, color);
            std::memcpy(previous, p, sizeof p);
            std::memcpy(previousColor, color, sizeof color);
            return true;
        });
    }

    ColorVertex _Vertex(const float p[3], const float offset[3], float sign, const float color[4], float u, float v) const {
        return {p[0] + sign * offset[0], p[1] + sign * offset[1], p[2] + sign * offset[2], color[0], color[1], color[2], color[3], u, v};
    }

    // The fold factor: 0 where the chain turns back on itself or folds within its width.
    static float _Fold(bool inFront, float stepSquared, const float step[2], const float n[2], const float previousN[2],
                       float s) {
        // The normals' product must exceed 0.707, a bend of less than about 45 degrees. A step no
        // longer than the half width s can still pass if it moves little sideways: step (2, 0.5)
        // after normal (0, -1) passes at s = 3 (0.89 against 0.53) and fails at s = 5 (against
        // 1.47). The negated comparisons also send NaN to 0, and the length test protects the
        // division.
        float turn = n[0] * previousN[0] + n[1] * previousN[1];
        if (!inFront || !(stepSquared > 1.0f) || !(turn > 0.707f)) return 0.0f;
        float across = step[0] * previousN[0] + step[1] * previousN[1];
        bool wide = stepSquared > s * s || turn * turn > s * s * across * across / stepSquared;
        return wide ? 1.0f : 0.0f;
    }

    // Builds a band facing the camera: every particle adds a minus and a plus vertex, and the next
    // one bends that pair to suit both segments. Directions come from projected positions, so
    // without a camera the steps are zero and the band has no width.
    void _ConnectedSprite() {
        const float* right = m_engine.cameraOrientation;
        const float* up = m_engine.cameraOrientation + 6;
        float e[3], screen[3] = {0, 0, 0};
        _Relative(m_emitter.placement.position, e);
        if (m_camera) m_camera->ProjectRelative(screen, e);
        float previousPoint[3], previousN[2] = {0, 0};
        std::memcpy(previousPoint, e, sizeof e);
        float previousS = 0.0f;
        float startColor[4];
        _Color(0.0f, startColor);
        int count = 0;
        float u = 1.0f;
        _NewestFirst([&](const Particle& particle) {
            if (!_Fits(2, 0)) return false;
            float p[3], color[4], projected[3] = {0, 0, 0};
            _Relative(particle.position, p);
            _Color(particle.ageFraction, color);
            float s = _Size(particle);
            if (m_camera) m_camera->ProjectRelative(projected, p);
            float step[2] = {projected[0] - screen[0], projected[2] - screen[2]};
            // The direction across the band, as amounts of camera right and up. It is square to
            // the step when the projected third coordinate grows downward.
            float n[2] = {-step[1], -step[0]};
            _Normalise2(n[0], n[1]);
            float r[3];
            for (int c = 0; c < 3; ++c) r[c] = s * (n[0] * right[c] + n[1] * up[c]);
            ColorVertex* v = _Colors();
            uint16_t at = m_mesh->vertexCount;
            if (count == 0) {
                // The chain starts at the emitter with the first particle's width.
                if (!_Fits(4, 0)) return false;
                v[at] = _Vertex(e, r, -1.0f, startColor, 0.0f, 0.0f);
                v[at + 1] = _Vertex(e, r, 1.0f, startColor, 0.0f, 1.0f);
                at = static_cast<uint16_t>(at + 2);
            } else {
                // The earlier pair was set square to its own segment only; moving it halfway to
                // the new normal joins the two without a gap. With width 2, offset (2, 0) and new
                // normal (0, 1), it ends at (1, 1). The previous width is used because these
                // vertices belong to the previous particle.
                float shared[3];
                for (int c = 0; c < 3; ++c) shared[c] = previousS * (n[0] * right[c] + n[1] * up[c]);
                for (int side = 0; side < 2; ++side) {
                    float sign = side ? 1.0f : -1.0f;
                    ColorVertex& previous = v[at - 2 + side];
                    // Indexing from x needs x, y and z to remain consecutive floats in
                    // ColorVertex.
                    float* position = &previous.x;
                    for (int c = 0; c < 3; ++c) {
                        float own = position[c] - previousPoint[c];
                        position[c] = previousPoint[c] + 0.5f * (own + sign * shared[c]);
                    }
                }
                float stepSquared = step[0] * step[0] + step[1] * step[1];
                float fold = _Fold(projected[1] > 0.0f, stepSquared, step, n, previousN, s);
                // Both ends of the folded segment lose their alpha, so it vanishes instead of
                // showing as a twisted triangle. The factors multiply, so a good segment
                // afterwards doesn't bring a hidden point back.
                v[at - 2].alpha *= fold;
                v[at - 1].alpha *= fold;
                color[3] *= fold;
            }
            v[at] = _Vertex(p, r, -1.0f, color, u, 0.0f);
            v[at + 1] = _Vertex(p, r, 1.0f, color, u, 1.0f);
            // Neighbouring segments share their vertices, so u swings between 1 and 0 and the
            // texture is mirrored from one segment to the next instead of jumping.
            u = 1.0f - u;
            m_mesh->vertexCount = static_cast<uint16_t>(at + 2);
            std::memcpy(screen, projected, sizeof screen);
            std::memcpy(previousPoint, p, sizeof p);
            previousN[0] = n[0];
            previousN[1] = n[1];
            previousS = s;
            ++count;
            return true;
        });
        if (count == 0) return;
        ColorVertex* v = _Colors();
        // The oldest pair is made transparent so that the band fades out rather than ending in a
        // hard edge.
        v[m_mesh->vertexCount - 1].alpha = v[m_mesh->vertexCount - 2].alpha = 0.0f;
        // Each vertex after the first two completes a triangle: three particles give 8 vertices
        // and 6 triangles.
        m_mesh->primitiveCount = static_cast<uint16_t>(m_mesh->vertexCount - 2);
    }

    // Makes no room test of its own; _Ribbon has already reserved the indices for all the
    // triangles of a point.
    void _AddTriangle(int a, int b, int c) {
        uint16_t* index = m_mesh->indices + m_mesh->indexCount;
        index[0] = static_cast<uint16_t>(a);
        index[1] = static_cast<uint16_t>(b);
        index[2] = static_cast<uint16_t>(c);
        m_mesh->indexCount = static_cast<uint16_t>(m_mesh->indexCount + 3);
        m_mesh->primitiveCount = static_cast<uint16_t>(m_mesh->primitiveCount + 1);
    }

    // A flat ribbon: each point adds its centre, plus and minus vertices.
    void _Ribbon() {
        float e[3];
        _Relative(m_emitter.placement.position, e);
        float previousPoint[3], previousN[2] = {0, 0};
        std::memcpy(previousPoint, e, sizeof e);
        float previousS = 0.0f;
        int count = 0;
        _NewestFirst([&](const Particle& particle) {
            // The first point needs 5 vertices and 6 indices, later ones 3 and 12, so the indices
            // run out first. A batch of 10 entries has 60 of them, enough for five points (6 + 4 x
            // 12 = 54); older ones are left out.
            if (count == 0 ? !_Fits(5, 6) : !_Fits(3, 12)) return false;
            float p[3], color[4];
            _Relative(particle.position, p);
            _Color(particle.ageFraction, color);
            float s = _Size(particle);
            // Directions are taken in the world's x and y, unlike the connected sprite's screen
            // steps. The width therefore stays level while the centre line follows the particles'
            // heights.
            float step[2] = {p[0] - previousPoint[0], p[1] - previousPoint[1]};
            float n[2] = {step[1], -step[0]};
            _Normalise2(n[0], n[1]);
            float r[3] = {s * n[0], s * n[1], 0.0f};
            ColorVertex* v = _Colors();
            int at = m_mesh->vertexCount;
            if (count == 0) {
                float startColor[4];
                _Color(0.0f, startColor);
                const float none[3] = {0, 0, 0};
                // The ribbon starts as a point: two vertices at the emitter, apart only in their
                // texture coordinate, one for each half.
                v[at] = _Vertex(e, none, 0.0f, startColor, 0.0f, 1.0f);
                v[at + 1] = _Vertex(e, none, 0.0f, startColor, 0.0f, 0.0f);
                v[at + 2] = _Vertex(p, r, 0.0f, color, 1.0f, 0.5f);
                v[at + 3] = _Vertex(p, r, 1.0f, color, 1.0f, 1.0f);
                v[at + 4] = _Vertex(p, r, -1.0f, color, 1.0f, 0.0f);
                _AddTriangle(at, at + 2, at + 3);
                _AddTriangle(at + 1, at + 4, at + 2);
                m_mesh->vertexCount = static_cast<uint16_t>(at + 5);
            } else {
                // Relies on every point leaving its vertices in the order centre, plus, minus; the
                // first point keeps to it after its two extra ones.
                int centre = at - 3, plus = at - 2, minus = at - 1;
                float shared[3] = {previousS * n[0], previousS * n[1], 0.0f};
                for (int side = 0; side < 2; ++side) {
                    float sign = side ? -1.0f : 1.0f;
                    float* position = &v[side ? minus : plus].x;
                    for (int c = 0; c < 3; ++c) {
                        float own = position[c] - previousPoint[c];
                        position[c] = previousPoint[c] + 0.5f * (own + sign * shared[c]);
                    }
                }
                float stepSquared = step[0] * step[0] + step[1] * step[1];
                // Nothing is projected here, so the in-front test is passed as true, and the least
                // step of 1 counts in world units. Only the edges take the fold factor; the centre
                // line keeps its alpha.
                float fold = _Fold(true, stepSquared, step, n, previousN, s);
                v[plus].alpha *= fold;
                v[minus].alpha *= fold;
                v[at] = _Vertex(p, r, 0.0f, color, 1.0f, 0.5f);
                v[at + 1] = _Vertex(p, r, 1.0f, color, 1.0f, 1.0f);
                v[at + 2] = _Vertex(p, r, -1.0f, color, 1.0f, 0.0f);
                v[at + 1].alpha *= fold;
                v[at + 2].alpha *= fold;
                // Two triangles fill each half of the segment, all four starting from the previous
                // centre, so the halves meet along the centre line.
                _AddTriangle(centre, at + 1, plus);
                _AddTriangle(centre, at, at + 1);
                _AddTriangle(centre, at + 2, at);
                _AddTriangle(centre, minus, at + 2);
                m_mesh->vertexCount = static_cast<uint16_t>(at + 3);
            }
            std::memcpy(previousPoint, p, sizeof p);
            previousN[0] = n[0];
            previousN[1] = n[1];
            previousS = s;
            ++count;
            return true;
        });
        if (count == 0) return;
        ColorVertex* v = _Colors();
        // These are the last point's plus and minus vertices; its centre stays visible, so the end
        // fades towards the edges.
        v[m_mesh->vertexCount - 1].alpha = v[m_mesh->vertexCount - 2].alpha = 0.0f;
    }
};

}  // namespace

// Rebuilds and submits the mesh when there is something to draw. The light is handled outside that
// test, so an emitter with no live particles can still shine.
void Emitter::Render(ParticleEngineClass& engine, CameraBaseClass* camera) {
    DynamicMeshClass* mesh = batch.mesh;
    if (batch.liveCount > 0 && mesh && batch.capacity > 0) {
        BatchBuilder(engine, *this, camera).Build();
        DynamicMeshRecord* record = mesh->GetRecord();
        // Live particles may still yield no primitive, for instance when a chain's first point
        // doesn't fit; an empty mesh is not submitted.
        if (record->mesh.primitiveCount > 0) {
            record->mesh.material = type->particle.material;
            mesh->UpdateSphere();
            mesh->Submit();
        }
    }
    _SubmitLight(engine);
}

void Emitter::_SubmitLight(ParticleEngineClass& engine) {
    if (!type->hasLightSource || !(type->lightRange > 0.0f) || !engine.light) return;
    // Full light level halves the emitter's light and darkness leaves it whole, while age fades it
    // linearly: level 0.5 at age 0.25 gives 0.75 x 0.75 = 0.5625.
    float k = (1.0f - engine.lightLevel * 0.5f) * (1.0f - ageFraction);
    if (!(k > kSmallest)) return;
    LightRecord* record = engine.light->GetRecord();
    // The record belongs to the one light all emitters share, so range, colour and position are
    // set anew before it is submitted.
    record->range = type->lightRange;
    k *= placement.scale;
    // Only an oriented emitter turns its light offset and sub-light axis; for the others the
    // identity leaves both along the world axes.
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (type->emissionType == ORIENTED_EMITTER) PlacementRotation(placement, m);
    float position[3];
    const float* offset = type->lightSourceOffset;
    for (int c = 0; c < 3; ++c)
        position[c] = static_cast<float>(placement.position[c] - engine.cameraPosition[c]) + offset[0] * m[c] +
                      offset[1] * m[3 + c] + offset[2] * m[6 + c];
    // The axis constants are 1, 2 and 4, so they are mapped to matrix rows 0, 1 and 2; any other
    // value means a single light.
    int row = type->subLightAxis == SUB_LIGHT_X ? 0 : type->subLightAxis == SUB_LIGHT_Y ? 1 : type->subLightAxis == SUB_LIGHT_Z ? 2 : -1;
    float distance = type->subLightSourceDistance;
    if (row < 0 || !(distance > kSmallest)) {
        for (int c = 0; c < 3; ++c) record->colour[c] = type->lightColor[c] * k;
        std::memcpy(record->position, position, sizeof position);
        engine.light->Submit();
        return;
    }
    const float* axis = m + 3 * row;
    for (int c = 0; c < 3; ++c) {
        // Two lights at half strength replace the single one, so the total stays the same.
        record->colour[c] = type->lightColor[c] * k * 0.5f;
        record->position[c] = position[c] + axis[c] * distance;
    }
    engine.light->Submit();
    // Steps back from the first light's place across the centre: with the centre at 10 and
    // distance 3 the lights stand at 13 and 7. The colour is kept from the first submit.
    for (int c = 0; c < 3; ++c) record->position[c] -= axis[c] * 2.0f * distance;
    engine.light->Submit();
}
