/*
 * Builds height fields, tile fields and tile objects in memory and turns them into the byte
 * layouts written to disk. The Make functions sample a caller's function or generate simple
 * meshes. The Encode functions serialize the results field by field through a byte writer, and the
 * Write functions pass those bytes to one common file routine. Encoding is separate from writing,
 * so the bytes can be had without touching a file.
 */
#include "tools/terrain/terrain_formats.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace terrain_tools {

namespace {

// Appends values low byte first by shifting, so the output depends neither on the host's byte
// order nor on struct padding.
class ByteWriter {
public:
    std::vector<uint8_t> bytes;
    void U16(uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
    // The low half goes first, which keeps all eight bytes in little-endian order.
    void F64(double v) {
        uint64_t bits = std::bit_cast<uint64_t>(v);
        U32(static_cast<uint32_t>(bits));
        U32(static_cast<uint32_t>(bits >> 32));
    }
    void Bytes(const uint8_t* data, size_t count) { bytes.insert(bytes.end(), data, data + count); }
};

// Rounds to whole metres and clamps to the 16-bit range: -3 gives 0, 45.5 gives 46, 70000 gives
// 65535. The negated test also sends NaN to 0, which a plain "metres <= 0" would let through to
// the rounding.
uint16_t _ToSample(double metres) {
    if (!(metres > 0.0)) return 0;
    if (metres >= 65535.0) return 65535;
    return static_cast<uint16_t>(std::lround(metres));
}

// Writes one variable-length record. The vertex and index counts come before the arrays, since a
// reader needs them to find where the later fields start.
void _WriteTileObject(ByteWriter& out, const TileObject& object) {
    out.U32(object.chance);
    out.U32(static_cast<uint32_t>(object.vertices.size()));
    out.U32(static_cast<uint32_t>(object.indices.size()));
    // A count of 0 means not set and is derived from the index list: 30 indices give 10 triangles.
    out.U32(object.primitiveCount ? object.primitiveCount : static_cast<uint32_t>(object.indices.size() / 3));
    for (const TileObjectVertex& v : object.vertices) {
        for (float f : {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v}) out.F32(f);
    }
    for (uint16_t index : object.indices) out.U16(index);
    // The size and bytes of the extra block follow only when this flag is 1, so an empty block
    // that is present still writes a size of 0.
    out.U32(object.hasExtra ? 1 : 0);
    if (object.hasExtra) {
        out.U32(static_cast<uint32_t>(object.extra.size()));
        out.Bytes(object.extra.data(), object.extra.size());
    }
    for (uint32_t word : object.unusedWords) out.U32(word);
    out.F32(object.anchorX);
    out.F32(object.anchorY);
    for (uint32_t half : object.unusedHalves) out.U32(half);
}

// Takes the normal from the cross product of two edges, so the vertex order decides which way the
// face points. The corners are copied for each triangle instead of shared, which gives every face
// its own flat normal.
void _AddTriangle(TileObject& object, TileObjectVertex a, TileObjectVertex b, TileObjectVertex c) {
    float e1[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    float e2[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A triangle without area keeps a zero normal instead of dividing by zero.
    if (length > 0.0f)
        for (float& component : n) component /= length;
    for (TileObjectVertex* v : {&a, &b, &c}) {
        v->nx = n[0];
        v->ny = n[1];
        v->nz = n[2];
        object.indices.push_back(static_cast<uint16_t>(object.vertices.size()));
        object.vertices.push_back(*v);
    }
}

}  // namespace

HeightFieldData MakeHeightField(uint32_t width, uint32_t length, double spacing, const HeightFunction& height) {
    HeightFieldData field;
    field.width = width;
    field.length = length;
    field.spacing = spacing;
    field.samples.resize(size_t(width) * length);
    // Samples lie on the grid points starting at 0, so with 800 columns at 125 m the last one is
    // at 99875, not 100000.
    for (uint32_t r = 0; r < length; ++r)
        for (uint32_t c = 0; c < width; ++c) field.At(c, r) = _ToSample(height(c * spacing, r * spacing));
    return field;
}

TileFieldData MakeTileField(uint32_t width, uint32_t length, double tileSide, const TileFunction& tile) {
    TileFieldData field;
    field.width = width;
    field.length = length;
    field.tileSide = tileSide;
    field.tiles.resize(size_t(width) * length);
    // Unlike the height function, the tile function receives column and row indices, not metres.
    for (uint32_t r = 0; r < length; ++r)
        for (uint32_t c = 0; c < width; ++c) field.At(c, r) = tile(c, r);
    return field;
}

TileRecord MakeTile(uint16_t texture, uint16_t kind, uint16_t orientation) {
    TileRecord tile;
    // Clears what the parameters don't set, such as the edge flags and unused bytes, because the
    // encoder writes those too.
    std::memset(&tile, 0, sizeof tile);
    tile.texture = texture;
    tile.kind = kind;
    tile.orientation = orientation;
    return tile;
}

std::vector<uint8_t> EncodeHeightField(const HeightFieldData& field) {
    ByteWriter out;
    out.U32(field.width);
    out.U32(field.length);
    out.F64(field.spacing);
    for (uint16_t sample : field.samples) out.U16(sample);
    return out.bytes;
}

std::vector<uint8_t> EncodeTileField(const TileFieldData& field) {
    ByteWriter out;
    out.U32(field.width);
    out.U32(field.length);
    out.F64(field.tileSide);
    for (const TileRecord& tile : field.tiles) {
        out.U16(tile.texture);
        // Orientation goes before kind here, the reverse of the parameter order in MakeTile.
        out.U16(tile.orientation);
        out.U16(tile.kind);
        out.U16(tile.edgeFlags);
        out.Bytes(tile.unused, sizeof tile.unused);
    }
    return out.bytes;
}

std::vector<uint8_t> EncodeTileObjects(const TileObjectFile& objects) {
    ByteWriter out;
    // Both counts come first, then the solid objects, then the alpha ones; the order of the two
    // loops must match the counts.
    out.U32(static_cast<uint32_t>(objects.solid.size()));
    out.U32(static_cast<uint32_t>(objects.alpha.size()));
    for (const TileObject& object : objects.solid) _WriteTileObject(out, object);
    for (const TileObject& object : objects.alpha) _WriteTileObject(out, object);
    return out.bytes;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close comes first in the expression so that it also runs after a short write. Its result
    // matters because buffered data may fail to reach the disk only then.
    return std::fclose(file) == 0 && written;
}

bool WriteHeightField(const std::string& path, const HeightFieldData& field) {
    return WriteBytes(path, EncodeHeightField(field));
}

bool WriteTileField(const std::string& path, const TileFieldData& field) {
    return WriteBytes(path, EncodeTileField(field));
}

bool WriteTileObjects(const std::string& path, const TileObjectFile& objects) {
    return WriteBytes(path, EncodeTileObjects(objects));
}

// Makes an upright box centred on x, y with its foot at height 0 and no floor face. Its 10
// triangles carry 30 vertices, placed in the same coordinates as the anchor rather than relative
// to it.
TileObject MakeBoxObject(float x, float y, float width, float depth, float height, uint32_t chance) {
    TileObject box;
    box.chance = chance;
    box.anchorX = x;
    box.anchorY = y;
    float x0 = x - width / 2, x1 = x + width / 2, y0 = y - depth / 2, y1 = y + depth / 2;
    auto at = [](float px, float py, float pz, float u, float v) { return TileObjectVertex{px, py, pz, 0, 0, 0, u, v}; };
    // Four walls and a roof, each face two triangles wound counterclockwise seen from outside.
    const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    // The corners run counterclockwise seen from above. Side 0 goes from (x0, y0) to (x1, y0) and
    // then up, so its normal points toward negative y, away from the box. Reversing the corners
    // would turn the walls inward.
    for (int side = 0; side < 4; ++side) {
        const float* a = corners[side];
        const float* b = corners[(side + 1) % 4];
        _AddTriangle(box, at(a[0], a[1], 0, 0, 1), at(b[0], b[1], 0, 1, 1), at(b[0], b[1], height, 1, 0));
        _AddTriangle(box, at(a[0], a[1], 0, 0, 1), at(b[0], b[1], height, 1, 0), at(a[0], a[1], height, 0, 0));
    }
    _AddTriangle(box, at(x0, y0, height, 0, 1), at(x1, y0, height, 1, 1), at(x1, y1, height, 1, 0));
    _AddTriangle(box, at(x0, y0, height, 0, 1), at(x1, y1, height, 1, 0), at(x0, y1, height, 0, 0));
    box.primitiveCount = static_cast<uint32_t>(box.indices.size() / 3);
    return box;
}

// Makes a four-sided pyramid without a base, its tip above x, y. The radius is half the side of
// the square foot: 3 gives a 6 by 6 foot.
TileObject MakeTreeObject(float x, float y, float radius, float height, uint32_t chance) {
    TileObject tree;
    tree.chance = chance;
    tree.anchorX = x;
    tree.anchorY = y;
    auto at = [](float px, float py, float pz, float u, float v) { return TileObjectVertex{px, py, pz, 0, 0, 0, u, v}; };
    const float corners[4][2] = {{x - radius, y - radius}, {x + radius, y - radius}, {x + radius, y + radius}, {x - radius, y + radius}};
    for (int side = 0; side < 4; ++side) {
        const float* a = corners[side];
        const float* b = corners[(side + 1) % 4];
        // The tip takes the middle of the texture's top edge, so each side shows a triangle cut
        // from the whole picture.
        _AddTriangle(tree, at(a[0], a[1], 0, 0, 1), at(b[0], b[1], 0, 1, 1), at(x, y, height, 0.5f, 0));
    }
    tree.primitiveCount = static_cast<uint32_t>(tree.indices.size() / 3);
    return tree;
}

}  // namespace terrain_tools
