/*
 * Turns a binary star list into one batch of screen quads. Load reads the settings and class
 * colours before the star file, because each star copies its colour from the class table as it is
 * read. RefreshStar then keeps size and direction up to date, for all stars at once or for a
 * rolling share, and Draw only reads them. Size stands for visibility: it shrinks as the sun light
 * rises, and a star at or below minSize is not drawn.
 */
#include "environment/star_field.h"

#include <cstdio>
#include <cstring>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/paths.h"
#include "environment/celestial_frame.h"
#include "environment/sky_materials.h"
#include "environment/sky_state.h"
#include "interfaces/fmg.h"
#include "interfaces/rnd.h"

namespace {

const char STAR_CLASSES[STAR_CLASS_COUNT + 1] = "OBAFGKM";

float _LittleFloat(const unsigned char* bytes) {
    // Assembling the bits by hand gives the same result on any host byte order: bytes 00 00 80 3F
    // make 0x3F800000, which is 1.0.
    uint32_t bits = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                    static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

int StarField::ClassIndex(char spectralClass) {
    for (int i = 0; i < STAR_CLASS_COUNT; ++i)
        if (STAR_CLASSES[i] == spectralClass) return i;
    return 0;
}

void StarField::Reset() {
    // Load begins with Free, which tests the stars pointer, so this zeroing must come before the
    // first Load.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    ClearMaterialTextures(&material);
    cursor = -1;
}

void StarField::Load(IniFileClass* ini) {
    Free();
    LoadMaterialKey(&material, ini, "Stars", "StarMaterial");
    updateRate = ini->GetFloat("Stars", "UpdateRate", 60.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    sizeFactor = ini->GetFloat("Stars", "SizeFactor", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    sizeDeviation = ini->GetFloat("Stars", "SizeDeviation", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    minSize = ini->GetFloat("Stars", "MinSize", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    minHeight = ini->GetFloat("Stars", "MinHeight", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    if (minHeight > 0.0f) {
        inverseMinHeight = 1.0f / minHeight;
    } else {
        DebugTrace("Stars MinHeight %g of %s is not above 0: no fade toward the horizon", static_cast<double>(minHeight),
                   ini->GetName());
        inverseMinHeight = 0.0f;
    }
    textureCoordinate = ini->GetFloat("Stars", "TextureCoordinate", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    for (int i = 0; i < STAR_CLASS_COUNT; ++i) {
        char key[32];
        // The class letter leads the key, as in OClassColor for row 0.
        std::snprintf(key, sizeof key, "%cClassColor", STAR_CLASSES[i]);
        IniReadColor4(classColours[i], ini, "Stars", key);
    }
    char file[260] = "";
    ini->GetString("Stars", "StarDataFile", "", file, sizeof file, 0);
    if (file[0]) {
        // Joined to the current folder itself rather than to ".\": a name that climbs out of it
        // ("..\Environment\Stars.dat" from the flight's folder) keeps its leading "..".
        char folder[260], path[260];
        GetWorkingDirectory(folder, sizeof folder);
        CombinePath(folder, file, path, sizeof path);
        ReadStarFile(path);
    }
}

void StarField::Free() {
    if (stars) ShellDelete(stars);
    stars = nullptr;
    starCount = 0;
    starsPerSecond = 0.0f;
    cursor = -1;
}

bool StarField::ReadStarFile(const char* path) {
    // Freed before anything can fail, so a false return leaves an empty field rather than the old
    // stars.
    Free();
    FileManagerInterface* files = ShellFileManager();
    if (!files) return false;
    int size = GetFileSize(path);
    int handle = files->fmgOpenFile(path, 0);
    if (handle == -1) return false;
    unsigned char header[4];
    // Stays -1 when the header is short, which the check below refuses. That check divides instead
    // of multiplying, so a huge count cannot overflow: a 36-byte file holds at most (36 - 4) / 16
    // = 2 stars.
    int32_t count = -1;
    if (files->fmgReadFile(handle, header, 4) == 4)
        count = static_cast<int32_t>(static_cast<uint32_t>(header[0]) | static_cast<uint32_t>(header[1]) << 8 |
                                     static_cast<uint32_t>(header[2]) << 16 | static_cast<uint32_t>(header[3]) << 24);
    // The count must fit the bytes the file holds.
    if (count < 0 || size < 4 || count > (size - 4) / STAR_RECORD_SIZE) {
        DebugTrace("Star file %s: star count %d does not fit its %d bytes", path, count, size);
        files->fmgCloseFile(handle);
        return false;
    }
    // A count of zero is valid: nothing is allocated, stars stays null and the read succeeds.
    if (count > 0) {
        int bytes = static_cast<int>(sizeof(Star)) * count;
        stars = static_cast<Star*>(ShellNew(static_cast<size_t>(bytes)));
        if (!stars) {
            DebugTrace("Unable to allocate block memory of size %d!", bytes);
            files->fmgCloseFile(handle);
            return false;
        }
        std::memset(static_cast<void*>(stars), 0, static_cast<size_t>(bytes));
    }
    for (int i = 0; i < count; ++i) {
        unsigned char record[STAR_RECORD_SIZE];
        if (files->fmgReadFile(handle, record, STAR_RECORD_SIZE) != STAR_RECORD_SIZE) {
            DebugTrace("Star file %s: star %d of %d cannot be read", path, i + 1, count);
            files->fmgCloseFile(handle);
            Free();
            return false;
        }
        Star& star = stars[i];
        star.firstAngle = _LittleFloat(record);
        star.secondAngle = _LittleFloat(record + 4);
        star.magnitude = _LittleFloat(record + 8);
        // The match is case-sensitive, so a lower-case class letter gets row 0.
        std::memcpy(star.colour, classColours[ClassIndex(static_cast<char>(record[12]))], sizeof star.colour);
        // RefreshStar measures the angle to the sun before it updates the direction, so it needs
        // this first one.
        if (g_Sky.frame) g_Sky.frame->StarDirection(star.direction, star.firstAngle, star.secondAngle);
    }
    files->fmgCloseFile(handle);
    starCount = count;
    // updateRate is the number of seconds a full pass takes: 3000 stars at 60 give 50 a second. At
    // 0 or below, a pass takes one second.
    starsPerSecond = updateRate > 0.0f ? static_cast<float>(count) / updateRate : static_cast<float>(count);
    return true;
}

void StarField::RefreshStar(Star& star) {
    const LightingSet* c = g_Sky.current;
    float level = c ? c->sunLightLevel : 0.0f;
    if (g_Sky.twilight) {
        const float* s = g_Sky.sunDirection;
        float toSun = s[0] * star.direction[0] + s[1] * star.direction[1] + s[2] * star.direction[2];
        // In twilight, stars on the sun's side see a raised level: 0.1 with a cosine of 0.5
        // becomes 0.2.
        if (toSun > 0.0f) level = level + 2.0f * level * toSun;
    }
    // At level 0.2 a star of magnitude 2 gets (0.6 - 0.2) * 10 - 2 = 2 times sizeFactor. With a
    // positive factor, lower magnitudes come out larger and so appear earlier at dusk.
    star.size = ((0.6f - level) * 10.0f - star.magnitude) * sizeFactor;
    if (star.size > minSize) {
        if (g_Sky.frame) g_Sky.frame->StarDirection(star.direction, star.firstAngle, star.secondAngle);
        // The size falls linearly to zero at the horizon: with minHeight 0.2, a height of 0.05
        // leaves a quarter. Below the horizon it turns negative, and Draw drops the star as long
        // as minSize is not negative.
        if (inverseMinHeight > 0.0f && star.direction[2] < minHeight)
            star.size = star.direction[2] * inverseMinHeight * star.size;
    }
}

void StarField::RefreshAll() {
    for (int i = 0; i < starCount; ++i) RefreshStar(stars[i]);
}

void StarField::RefreshShare(float dt) {
    if (starCount < 1) return;
    float share = dt * starsPerSecond;
    // Clamped before the cast, so a long frame refreshes a star at most once and an outsized share
    // never reaches the int conversion.
    int count = share >= static_cast<float>(starCount) ? starCount : (share > 0.0f ? static_cast<int>(share) : 0);
    for (int i = 0; i < count; ++i) {
        // From -1 the first star refreshed is 0; after the last one the walk wraps to 0 again.
        cursor = cursor + 1 >= starCount || cursor < 0 ? 0 : cursor + 1;
        RefreshStar(stars[cursor]);
    }
}

void StarField::Draw() {
    RenderSystemInterface* gfx = g_Sky.graphics;
    CameraBaseClass* camera = g_Sky.camera;
    if (!gfx || !camera) return;
    RandomNumberInterface* random = ShellRandom();
    gfx->gfxSetPrimitives3D(0);
    gfx->gfxSetPrimitiveMaterial(&material);
    gfx->gfxBeginPrimitives(3);
    ColorVertex* quad = g_Sky.starQuad;
    const float tc = textureCoordinate;
    const float uv[4][2] = {{0.0f, 0.0f}, {0.0f, tc}, {tc, tc}, {tc, 0.0f}};
    for (int i = 0; i < starCount; ++i) {
        Star& star = stars[i];
        // Twinkle alters only the size used in this draw, not star.size; without a random source
        // the stars are steady.
        float twinkle = random ? random->rndGetFloat(sizeDeviation) : 0.0f;
        float s = (1.0f - twinkle) * star.size;
        if (s <= minSize) continue;
        float projected[3] = {0.0f, 0.0f, 0.0f};
        camera->ProjectRelative(projected, star.direction);
        if (!camera->IsOnScreen(projected)) continue;
        // Zoom comes after the minSize test, so zooming in enlarges stars but does not bring out
        // fainter ones.
        float b = camera->ApplyZoom(s);
        float x = projected[0], y = projected[2];
        const float corners[4][2] = {{x - b, y - b}, {x - b, y + b}, {x + b, y + b}, {x + b, y - b}};
        for (int v = 0; v < 4; ++v) {
            quad[v].x = corners[v][0];
            quad[v].y = 1.0f;
            quad[v].z = corners[v][1];
            quad[v].red = star.colour[0];
            quad[v].green = star.colour[1];
            quad[v].blue = star.colour[2];
            quad[v].alpha = star.colour[3];
            quad[v].u = uv[v][0];
            quad[v].v = uv[v][1];
        }
        gfx->gfxAddColorQuads(1, quad);
    }
    gfx->gfxEndPrimitives();
}
