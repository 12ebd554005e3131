// The in-flight map's ground: every tile inside the map camera's view as one flat screen quad of
// its texture, one primitive batch per texture.
#include <cmath>

#include "interfaces/gfx.h"
#include "terrain/terrain_drawing.h"
#include "terrain/terrain_manager.h"
#include "terrain/tile_transforms.h"

namespace {

// Turns a full angle in degrees into half of it in radians (pi / 360): 60 degrees gives 0.5236.
constexpr double kHalfDegreeInRadians = 0.008726646259971648;

// Held at 0 below but not held above: for a view past the far edge the first cell stays beyond the
// last one, and the caller sees an empty range. In a field 10 wide, cells 12 to 14 come out as 12
// to 9.
int _FirstCell(double coordinate, double inverseSize) {
    int cell = static_cast<int>(coordinate * inverseSize);
    return cell < 0 ? 0 : cell;
}

int _LastCell(double coordinate, double inverseSize, int count) {
    int cell = static_cast<int>(coordinate * inverseSize);
    return cell > count - 1 ? count - 1 : cell;
}

}  // namespace

void TerrainDrawing::RenderMapTiles() {
    TerrainManagerClass& t = m_terrain;
    auto* graphics = static_cast<RenderSystemInterface*>(t.m_graphics);
    CameraBaseClass* camera = graphics ? graphics->gfxGetCamera() : nullptr;
    const TileField& tiles = t.m_tileField;
    if (!camera || !tiles.tiles) return;
    camera->GetPosition(m_cameraPosition);
    const CameraRecord* record = camera->GetRecord();
    double k = std::tan(record->fieldOfView * kHalfDegreeInRadians);
    // Half the width and half the height of the view at the far distance. With 60 degrees, an
    // aspect of 1.5 and a far distance of 900, k is 0.577, ex about 520 and ey about 346.
    double ex = k * record->farDistance;
    double ey = (k / record->aspect) * record->farDistance;
    double x = m_cameraPosition[0], y = m_cameraPosition[1], z = m_cameraPosition[2];
    int firstColumn = _FirstCell(x - ex, tiles.inverseTileSize);
    int lastColumn = _LastCell(x + ex, tiles.inverseTileSize, tiles.width);
    int firstRow = _FirstCell(y - ey, tiles.inverseTileSize);
    int lastRow = _LastCell(y + ey, tiles.inverseTileSize, tiles.length);

    // A view wholly past an edge of the field.
    if (firstColumn > lastColumn || firstRow > lastRow) return;

    double ts = tiles.tileSize;
    float a[3], b[3], extent[3];
    // The screen size of one tile is measured once, between two points at the camera's height one
    // tile apart on both axes, and serves for every quad, so only one corner per tile is projected
    // below.
    double corner[3] = {x + ts, y + ts, z};
    camera->ProjectWorld(a, m_cameraPosition);
    camera->ProjectWorld(b, corner);
    for (int i = 0; i < 3; ++i) extent[i] = b[i] - a[i];

    TerrainTextureList& textures = t.m_textureList;
    for (int texture = 0; texture < textures.Count(); ++texture) {
        textures.cursor = texture;
        graphics->gfxSetPrimitiveMaterial(&textures.Get(texture)->material);
        graphics->gfxBeginPrimitives(3);
        graphics->gfxSetPrimitives3D(0);
        for (int column = firstColumn; column <= lastColumn; ++column) {
            for (int row = firstRow; row <= lastRow; ++row) {
                const TileRecord& tile = tiles.tiles[row * tiles.width + column];
                // A tile whose texture is not an index in the list matches no pass and is left
                // undrawn.
                if (tile.texture != texture) continue;
                double world[3] = {column * ts, row * ts, z};
                float s[3];
                camera->ProjectWorld(s, world);
                const float corners[4][2] = {
                    {s[0], s[2]}, {s[0] + extent[0], s[2]}, {s[0] + extent[0], s[2] + extent[2]}, {s[0], s[2] + extent[2]}};
                const float base[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                TexCoordOrientation orient = PickTexCoordOrientation(tile.orientation);
                ColorVertex quad[4];
                for (int v = 0; v < 4; ++v) {
                    float uv[2];
                    // The quad stays put and the texture turns: the orientation maps each unit
                    // corner to its texture coordinates.
                    orient(uv, base[v]);
                    quad[v] = ColorVertex{corners[v][0], 1.0f, corners[v][1], 1.0f, 1.0f, 1.0f, 1.0f, uv[0], uv[1]};
                }
                graphics->gfxAddColorQuads(1, quad);
            }
        }
        graphics->gfxEndPrimitives();
    }
}
