/*
 * Draws shaded map pictures of a terrain, one per zoom level, and enters them in the terrain's
 * definition file. WritePlanningMaps checks its input, has _LoadTerrain read the definition,
 * texture list, height field and tile field into a Terrain, and then encodes and writes what
 * _DrawLevel returns for each size. The pixels are indices into the colours _Palette lays out, so
 * the two must agree on the index constants. SetMapKeys edits the definition last, after every
 * picture has been written.
 */
#include "tools/planning_map/planning_map_pictures.h"

#include "tools/terrain/bitmap_files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace planning_map_tools {

namespace {

// Largest field side read: far above any terrain, small enough that no size overflows.
constexpr uint32_t kMaxFieldSide = 16384;
// The error text in WritePlanningMaps spells this limit out as 8192, so the two have to change
// together.
constexpr int kMaxPictureSide = 8192;

// Heights at or below this are sea where the ground's texture holds water.
constexpr double kSeaLevel = 0.5;
// Relief is drawn steeper than it is, or hills of a few hundred metres vanish at map scale.
constexpr double kReliefExaggeration = 1.0;

// Palette: every ground tint in kShades brightnesses (shade kFlatShade is level ground), then the
// water and the coastline drawn around it.
constexpr int kShades = 32;
// Ground squarely facing the light is sqrt 2 times as lit as level ground, which gives shade 28; a
// flat shade of 20 therefore leaves room for the brightest slope below kShades.
constexpr int kFlatShade = 20;
struct Tint {
    double lowest;  // metres; the tint holds from here to the next one's
    uint8_t red, green, blue;
};
// Must stay in ascending order of height, because _DrawLevel walks up the list and stops at the
// first entry above the ground. The first entry is the starting point and its own limit is never
// compared.
constexpr std::array<Tint, 6> kGroundTints = {{
    {-1.0e9, 146, 184, 118},  // coastal lowland
    {60.0, 176, 198, 126},
    {150.0, 204, 204, 140},
    {250.0, 208, 182, 124},
    {350.0, 186, 152, 110},
    {500.0, 214, 206, 196},  // bare highland
}};
constexpr std::array<uint8_t, 3> kBeachTint = {224, 210, 164};
// Six tints of 32 shades take indices 0 to 191, the beach 192 to 223, water 224 and the coastline
// 225.
constexpr int kBeachFirstIndex = static_cast<int>(kGroundTints.size()) * kShades;
constexpr int kWaterIndex = kBeachFirstIndex + kShades;
constexpr int kCoastIndex = kWaterIndex + 1;
constexpr std::array<uint8_t, 3> kWaterColour = {104, 150, 196};
constexpr std::array<uint8_t, 3> kCoastColour = {44, 78, 120};
// Pixels are stored as single bytes. A seventh ground tint would move the water to 256 and stop
// the build here.
static_assert(kCoastIndex < 256, "the palette holds 256 colours");

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string _Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string _Trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Replaces whatever the vector held, which lets _LoadTerrain reuse one buffer for several files.
bool _ReadBytes(const std::filesystem::path& path, std::vector<uint8_t>* bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// The entry of folder whose name matches name without regard to case, an exact match first.
std::filesystem::path _FindFile(const std::filesystem::path& folder, const std::string& name) {
    std::filesystem::path exact = folder / name;
    if (std::filesystem::is_regular_file(exact)) return exact;
    std::error_code error;
    std::vector<std::filesystem::path> matches;
    // With the error code, a folder that cannot be opened yields an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file() && _Lower(entry.path().filename().string()) == _Lower(name)) matches.push_back(entry.path());
    // Directory order is unspecified, so sorting makes the choice repeatable when several names
    // differ only in case.
    std::sort(matches.begin(), matches.end());
    // With no match the exact path is returned although it does not exist; the caller's read then
    // fails and its message names the file that was expected.
    return matches.empty() ? exact : matches.front();
}

// Sections and keys of an INI text, names without regard to case; the first of a repeated key holds.
class IniKeys {
public:
    // Reads line by line: blank lines, lines starting with ";" and lines without "=" are skipped.
    // Keys before the first header go under the empty section name, and a header without "]" takes
    // the rest of its line as the name.
    explicit IniKeys(const std::string& text) {
        std::string section;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            std::string line = _Trim(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? text.size() : end + 1;
            if (line.empty() || line[0] == ';') continue;
            if (line[0] == '[') {
                size_t close = line.find(']');
                section = _Lower(_Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
                continue;
            }
            size_t equals = line.find('=');
            if (equals == std::string::npos) continue;
            // emplace does not overwrite, which is what makes the first of a repeated key win,
            // also when a section appears twice.
            m_keys[section].emplace(_Lower(_Trim(line.substr(0, equals))), _Trim(line.substr(equals + 1)));
        }
    }
    // A section is recorded only when its first key is stored, so a header with no keys under it
    // counts as absent.
    bool HasSection(const std::string& section) const { return m_keys.count(_Lower(section)) != 0; }
    std::string Text(const std::string& section, const std::string& key) const {
        auto found = m_keys.find(_Lower(section));
        if (found == m_keys.end()) return "";
        auto value = found->second.find(_Lower(key));
        return value == found->second.end() ? "" : value->second;
    }
    // Decimal numbers only; anything else reads as 0.
    double Number(const std::string& section, const std::string& key) const {
        std::string text = Text(section, key);
        // strtod alone would also accept hexadecimal, "inf" and "nan", and the character check
        // drops those. An overflow such as 1e999 passes the check, comes back infinite and is
        // turned into 0 below.
        if (text.find_first_not_of("+-.0123456789eE") != std::string::npos) return 0.0;
        double value = std::strtod(text.c_str(), nullptr);
        return std::isfinite(value) ? value : 0.0;
    }

private:
    std::map<std::string, std::map<std::string, std::string>> m_keys;
};

// A forward-moving reader over bytes it does not own: the vector must outlive it and stay
// unchanged while it is in use. The read methods do not check bounds, so Has must have confirmed
// the room beforehand.
class LittleEndian {
public:
    explicit LittleEndian(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    bool Has(uint64_t count) const { return m_at + count <= m_bytes.size(); }
    uint16_t U16() {
        uint16_t value = static_cast<uint16_t>(m_bytes[m_at] | (m_bytes[m_at + 1] << 8));
        m_at += 2;
        return value;
    }
    uint32_t U32() {
        uint32_t value = 0;
        // Starts from the highest byte so that each shift pushes it up: 10 27 00 00 reads as
        // 0x2710, which is 10000.
        for (int i = 3; i >= 0; --i) value = (value << 8) | m_bytes[m_at + i];
        m_at += 4;
        return value;
    }
    double F64() {
        uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | m_bytes[m_at + i];
        m_at += 8;
        double value;
        static_assert(sizeof value == sizeof bits);
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    void Skip(uint64_t count) { m_at += count; }

private:
    const std::vector<uint8_t>& m_bytes;
    uint64_t m_at = 0;
};

struct FieldHeader {
    uint32_t width = 0, length = 0;
    double spacing = 0.0;
};

// The 16-byte header both fields start with, and room for width x length records of recordSize.
bool _ReadFieldHeader(LittleEndian& in, uint64_t recordSize, FieldHeader* header) {
    if (!in.Has(16)) return false;
    header->width = in.U32();
    header->length = in.U32();
    header->spacing = in.F64();
    // On success the reader stands at the first record and all records are known to be present, so
    // callers read them without further checks. Sides of at least 1 also keep the "width - 1"
    // clamps in Terrain from wrapping round. Extra bytes after the records are accepted.
    return header->width >= 1 && header->length >= 1 && header->width <= kMaxFieldSide &&
           header->length <= kMaxFieldSide && std::isfinite(header->spacing) && header->spacing > 0.0 &&
           in.Has(uint64_t(header->width) * header->length * recordSize);
}

struct Terrain {
    FieldHeader heights;
    std::vector<uint16_t> samples;  // row-major, row 0 at y = 0
    FieldHeader tiles;
    std::vector<uint16_t> textures;  // the texture index of each tile
    std::vector<int> hasWater;       // HasWater of each texture of the data file
    double mapWidth = 0.0, mapHeight = 0.0;

    // Clamping matters at the far edges, where Height asks for one column and one row beyond the
    // last; the edge sample is repeated there.
    uint16_t Sample(int64_t column, int64_t row) const {
        column = std::clamp<int64_t>(column, 0, heights.width - 1);
        row = std::clamp<int64_t>(row, 0, heights.length - 1);
        return samples[size_t(row) * heights.width + size_t(column)];
    }
    // The height field between its samples, held at its edges.
    double Height(double x, double y) const {
        // Bilinear interpolation: with a spacing of 100, x = 250 gives fx = 2.5, so columns 2 and
        // 3 count half each. The two rows are blended the same way by ty.
        double fx = std::clamp(x / heights.spacing, 0.0, double(heights.width - 1));
        double fy = std::clamp(y / heights.spacing, 0.0, double(heights.length - 1));
        double cx = std::floor(fx), cy = std::floor(fy);
        double tx = fx - cx, ty = fy - cy;
        int64_t c = static_cast<int64_t>(cx), r = static_cast<int64_t>(cy);
        double bottom = Sample(c, r) * (1.0 - tx) + Sample(c + 1, r) * tx;
        double top = Sample(c, r + 1) * (1.0 - tx) + Sample(c + 1, r + 1) * tx;
        return bottom * (1.0 - ty) + top * ty;
    }
    // HasWater of the texture of the tile under (x, y); 0 for a texture the data file does not list.
    int WaterAt(double x, double y) const {
        // The clamp is needed for the map's own edge: _DrawLevel starts at y = mapHeight, which
        // can fall one row past the last tile.
        int64_t column = std::clamp<int64_t>(static_cast<int64_t>(std::floor(x / tiles.spacing)), 0, tiles.width - 1);
        int64_t row = std::clamp<int64_t>(static_cast<int64_t>(std::floor(y / tiles.spacing)), 0, tiles.length - 1);
        uint16_t texture = textures[size_t(row) * tiles.width + size_t(column)];
        return texture < hasWater.size() ? hasWater[texture] : 0;
    }
};

// Fills the terrain and hands back the raw definition text and its path, which the caller needs to
// update the keys. On failure it returns false with the reason set, and the terrain may be partly
// filled.
bool _LoadTerrain(const std::filesystem::path& folder, const std::string& name, Terrain* terrain, std::string* definition,
                  std::filesystem::path* definitionPath, std::string* reason) {
    std::vector<uint8_t> bytes;
    *definitionPath = _FindFile(folder, name + ".ini");
    if (!_ReadBytes(*definitionPath, &bytes)) {
        *reason = "cannot read " + definitionPath->string();
        return false;
    }
    definition->assign(bytes.begin(), bytes.end());
    IniKeys keys(*definition);
    terrain->mapWidth = keys.Number("Map", "Width");
    terrain->mapHeight = keys.Number("Map", "Height");
    // A missing or unreadable number comes back from IniKeys as 0, so it is refused here as well.
    if (!(terrain->mapWidth > 0.0) || !(terrain->mapHeight > 0.0)) {
        *reason = definitionPath->string() + ": [Map] Width and Height must be above 0";
        return false;
    }

    std::string dataName = keys.Text("Terrain", "DataFile");
    // Done before the path is split, because where "\" is not a separator a name such as "..\x"
    // would be a single element and slip past the ".." test.
    std::replace(dataName.begin(), dataName.end(), '\\', '/');
    // Without a data file hasWater stays empty, WaterAt returns 0 everywhere and the whole map is
    // drawn as land.
    if (!dataName.empty()) {
        // The data file is the terrain's own: a name inside its folder, never a path out of it.
        std::filesystem::path relative(dataName);
        // The root name is tested separately because on Windows "C:file" counts as relative while
        // still naming a drive.
        bool inside = relative.is_relative() && !relative.has_root_name();
        for (const auto& element : relative) inside = inside && element != "..";
        if (!inside || !relative.has_filename()) {
            *reason = definitionPath->string() + ": DataFile must name a file inside the terrain's folder";
            return false;
        }
        std::vector<uint8_t> dataBytes;
        std::filesystem::path dataPath = _FindFile(folder / relative.parent_path(), relative.filename().string());
        if (!_ReadBytes(dataPath, &dataBytes)) {
            *reason = "cannot read " + dataPath.string();
            return false;
        }
        IniKeys data(std::string(dataBytes.begin(), dataBytes.end()));
        for (int index = 1; index <= 65535; ++index) {
            std::string number = std::to_string(index);
            // Numbers are padded to three digits: 7 gives Texture007 and 1234 gives Texture1234.
            // Section N lands at index N - 1, the numbering the tiles use, and the first missing
            // section ends the list.
            std::string section = "Texture" + std::string(number.size() < 3 ? 3 - number.size() : 0, '0') + number;
            if (!data.HasSection(section)) break;
            terrain->hasWater.push_back(static_cast<int>(data.Number(section, "HasWater")));
        }
    }

    std::filesystem::path heightPath = _FindFile(folder, name + ".hfd");
    if (!_ReadBytes(heightPath, &bytes)) {
        *reason = "cannot read " + heightPath.string();
        return false;
    }
    LittleEndian heights(bytes);
    if (!_ReadFieldHeader(heights, 2, &terrain->heights)) {
        *reason = heightPath.string() + " is damaged: a bad size or fewer samples than it claims";
        return false;
    }
    terrain->samples.resize(size_t(terrain->heights.width) * terrain->heights.length);
    for (uint16_t& sample : terrain->samples) sample = heights.U16();

    std::filesystem::path tilePath = _FindFile(folder, name + ".tfd");
    // Refills the buffer the height reader refers to; that reader is finished, as all its samples
    // have been copied out.
    if (!_ReadBytes(tilePath, &bytes)) {
        *reason = "cannot read " + tilePath.string();
        return false;
    }
    LittleEndian tiles(bytes);
    if (!_ReadFieldHeader(tiles, 12, &terrain->tiles)) {
        *reason = tilePath.string() + " is damaged: a bad size or fewer tiles than it claims";
        return false;
    }
    terrain->textures.resize(size_t(terrain->tiles.width) * terrain->tiles.length);
    for (uint16_t& texture : terrain->textures) {
        texture = tiles.U16();
        // A tile record is 12 bytes, of which only the leading texture index is used. The skip
        // must bring the total to the record size passed to _ReadFieldHeader.
        tiles.Skip(10);
    }
    return true;
}

// 256 entries of four bytes in the order blue, green, red, zero. Indices past the coastline colour
// stay black.
std::array<uint8_t, 1024> _Palette() {
    std::array<uint8_t, 1024> palette{};
    auto put = [&palette](int index, double red, double green, double blue) {
        auto channel = [](double value) { return static_cast<uint8_t>(std::min(255.0, std::floor(value + 0.5))); };
        palette[size_t(index) * 4] = channel(blue);
        palette[size_t(index) * 4 + 1] = channel(green);
        palette[size_t(index) * 4 + 2] = channel(red);
    };
    for (int shade = 0; shade < kShades; ++shade) {
        // Level ground keeps its tint; slopes away from the light darken, slopes toward it brighten.
        double brightness = 0.3 + 0.7 * shade / kFlatShade;
        // Brightness runs from 0.3 at shade 0 through 1.0 at kFlatShade to 1.385 at shade 31. A
        // red of 214 would then reach 296, which is why each channel is capped at 255.
        for (size_t tint = 0; tint < kGroundTints.size(); ++tint) {
            const Tint& t = kGroundTints[tint];
            put(int(tint) * kShades + shade, t.red * brightness, t.green * brightness, t.blue * brightness);
        }
        put(kBeachFirstIndex + shade, kBeachTint[0] * brightness, kBeachTint[1] * brightness, kBeachTint[2] * brightness);
    }
    put(kWaterIndex, kWaterColour[0], kWaterColour[1], kWaterColour[2]);
    put(kCoastIndex, kCoastColour[0], kCoastColour[1], kCoastColour[2]);
    return palette;
}

// Light from the north-west, 45 degrees up: the shade of the ground at (x, y), kFlatShade when level.
int _Shade(const Terrain& terrain, double x, double y) {
    // Slopes are taken across one sample spacing on either side of the point. x grows to the east
    // and y to the north.
    double step = terrain.heights.spacing;
    double slopeX = (terrain.Height(x + step, y) - terrain.Height(x - step, y)) / (2.0 * step) * kReliefExaggeration;
    double slopeY = (terrain.Height(x, y + step) - terrain.Height(x, y - step)) / (2.0 * step) * kReliefExaggeration;
    // The unit normal (-slopeX, -slopeY, 1) / n against the light (-1, 1, sqrt 2) / 2, relative to level ground.
    double n = std::sqrt(slopeX * slopeX + slopeY * slopeY + 1.0);
    double sqrt2 = std::sqrt(2.0);
    // Ground rising eastward at slope 1 faces the light: 2.414 / 2 = 1.207, which gives shade 24.
    // The same slope falling eastward gives 0.207 and shade 4. Steeper ground turned away can go
    // negative and is held at 0.
    double lit = (slopeX - slopeY + sqrt2) / (sqrt2 * n);
    return static_cast<int>(std::clamp(std::floor(lit * kFlatShade + 0.5), 0.0, double(kShades - 1)));
}

// Palette indices, row 0 at the top (the map's north edge).
std::vector<uint8_t> _DrawLevel(const Terrain& terrain, MapLevelSize size) {
    std::vector<uint8_t> pixels(size_t(size.width) * size.height);
    // Kept apart from the pixels so that the second pass still recognises water after some of it
    // has been recoloured as coast.
    std::vector<uint8_t> water(pixels.size());
    for (int row = 0; row < size.height; ++row) {
        // The picture's rows run south while y runs north. With 400 rows over 8000 metres, row 0
        // samples y = 8000 and row 399 samples y = 20.
        double y = (size.height - row) * terrain.mapHeight / size.height;
        for (int column = 0; column < size.width; ++column) {
            double x = column * terrain.mapWidth / size.width;
            double height = terrain.Height(x, y);
            int hasWater = terrain.WaterAt(x, y);
            size_t at = size_t(row) * size.width + column;
            // A value of 2 is water at any height, while 1 is water only up to sea level; ground
            // above that with value 1 gets the beach tint below.
            if (hasWater == 2 || (hasWater == 1 && height <= kSeaLevel)) {
                water[at] = 1;
                pixels[at] = kWaterIndex;
                continue;
            }
            // A height equal to a limit already belongs to the higher tint. Level ground at 200 m
            // takes tint 2 and so index 2 * 32 + 20 = 84.
            int tint = 0;
            while (tint + 1 < int(kGroundTints.size()) && height >= kGroundTints[tint + 1].lowest) ++tint;
            int first = hasWater == 1 ? kBeachFirstIndex : tint * kShades;
            pixels[at] = static_cast<uint8_t>(first + _Shade(terrain, x, y));
        }
    }
    // The coastline: water next to land.
    for (int row = 0; row < size.height; ++row) {
        for (int column = 0; column < size.width; ++column) {
            size_t at = size_t(row) * size.width + column;
            if (!water[at]) continue;
            // Only the four direct neighbours count, and the picture's border is not a shore, so
            // water running off the map gets no outline there.
            bool shore = (column > 0 && !water[at - 1]) || (column + 1 < size.width && !water[at + 1]) ||
                         (row > 0 && !water[at - size.width]) || (row + 1 < size.height && !water[at + size.width]);
            if (shore) pixels[at] = kCoastIndex;
        }
    }
    return pixels;
}

// Written beside the target and renamed over it, so a failed write leaves the old file whole.
bool _WriteFile(const std::filesystem::path& path, const void* data, size_t size) {
    // The temporary file sits in the same folder so that the rename stays within one file system.
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    FILE* file = std::fopen(temporary.string().c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(data, 1, size, file) == size;
    // fclose comes first in the test so the file is closed on both outcomes, and its result counts
    // because buffered data may fail to reach the disk only at that point.
    if (std::fclose(file) != 0 || !written) {
        std::filesystem::remove(temporary);
        return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) std::filesystem::remove(temporary);
    return !error;
}

// Reads a header the same way as IniKeys, so both agree on where a section starts. The name is set
// only when the result is true.
bool _IsSectionLine(const std::string& line, std::string* name) {
    std::string text = _Trim(line);
    if (text.empty() || text[0] != '[') return false;
    size_t close = text.find(']');
    *name = _Lower(_Trim(text.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
    return true;
}

bool _IsKeyLine(const std::string& line, const std::string& key) {
    std::string text = _Trim(line);
    size_t equals = text.find('=');
    return !text.empty() && text[0] != ';' && equals != std::string::npos && _Lower(_Trim(text.substr(0, equals))) == _Lower(key);
}

}  // namespace

// The order sets the numbering: the first size becomes Map1, the second Map2.
const std::vector<MapLevelSize>& DemoMapLevels() {
    static const std::vector<MapLevelSize> levels = {{400, 400}, {600, 600}};
    return levels;
}

// For "Alps" this gives "AlpsMap%d.bmp". WritePlanningMaps builds the real file names itself and
// must keep to the same pattern, counting from 1.
std::string MapFilenameFormat(const std::string& terrainName) { return terrainName + "Map%d.bmp"; }

// Works on lines so that comments, other keys and their order survive. The keys go into the first
// [Map] section, which is added at the end if there is none.
std::string SetMapKeys(const std::string& definition, const std::string& filenameFormat, int zoomLevels) {
    // A single CRLF anywhere makes all lines end that way, so a text with mixed line ends comes
    // out uniform.
    const std::string newline = definition.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::vector<std::string> lines;  // without their line ends
    size_t at = 0;
    while (at < definition.size()) {
        size_t end = definition.find('\n', at);
        std::string line = definition.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = end == std::string::npos ? definition.size() : end + 1;
    }
    const std::pair<std::string, std::string> keys[] = {{"FilenameFormat", filenameFormat},
                                                        {"NumZoomLevels", std::to_string(zoomLevels)}};
    // The line count serves as "not found" until a header turns up.
    size_t header = lines.size();
    std::string name;
    for (size_t i = 0; i < lines.size(); ++i)
        if (_IsSectionLine(lines[i], &name) && name == "map") {
            header = i;
            break;
        }
    if (header == lines.size()) {
        if (!lines.empty() && !_Trim(lines.back()).empty()) lines.push_back("");
        lines.push_back("[Map]");
        header = lines.size() - 1;
    }
    size_t sectionEnd = header + 1;
    while (sectionEnd < lines.size() && !_IsSectionLine(lines[sectionEnd], &name)) ++sectionEnd;
    // New keys go directly below the header. Moving this on after each insertion keeps them in the
    // order of the array.
    size_t insertAt = header + 1;
    for (const auto& [key, value] : keys) {
        bool replaced = false;
        // Only the first occurrence is replaced, which is also the one IniKeys would read.
        for (size_t i = header + 1; i < sectionEnd && !replaced; ++i)
            if (_IsKeyLine(lines[i], key)) {
                lines[i] = key + "=" + value;
                replaced = true;
            }
        if (replaced) continue;
        lines.insert(lines.begin() + ptrdiff_t(insertAt), key + "=" + value);
        ++insertAt;
        // The section has grown by a line; without this its last line would be left out of the
        // search for the next key.
        ++sectionEnd;
    }
    std::string out;
    for (const std::string& line : lines) out += line + newline;
    return out;
}

bool WritePlanningMaps(const std::string& terrainFolder, const std::vector<MapLevelSize>& levels, std::string* reason) {
    std::filesystem::path folder = std::filesystem::path(terrainFolder).lexically_normal();
    // A path ending in a slash has an empty last element, so "terrains/Alps/" needs this step to
    // yield the name Alps.
    if (!folder.has_filename()) folder = folder.parent_path();
    const std::string name = folder.filename().string();
    if (name.empty() || !std::filesystem::is_directory(folder)) {
        *reason = terrainFolder + " is not a terrain folder";
        return false;
    }
    // The folder's name becomes part of a file-name pattern whose one field is the level.
    if (name.find('%') != std::string::npos) {
        *reason = "a terrain folder's name cannot hold %";
        return false;
    }
    // All sizes are checked before anything is loaded or written, so one bad level leaves the
    // folder untouched.
    for (const MapLevelSize& size : levels)
        if (size.width < 1 || size.height < 1 || size.width > kMaxPictureSide || size.height > kMaxPictureSide) {
            *reason = "a level's size must be 1 to 8192 pixels each way";
            return false;
        }
    Terrain terrain;
    std::string definition;
    std::filesystem::path definitionPath;
    if (!_LoadTerrain(folder, name, &terrain, &definition, &definitionPath, reason)) return false;

    const std::array<uint8_t, 1024> palette = _Palette();
    // If a later level fails, the pictures already written stay in place, but the definition has
    // not been changed yet.
    for (size_t level = 0; level < levels.size(); ++level) {
        const std::string file = name + "Map" + std::to_string(level + 1) + ".bmp";
        std::vector<uint8_t> bytes = terrain_tools::EncodePaletteBitmap(
            levels[level].width, levels[level].height, _DrawLevel(terrain, levels[level]), palette.data());
        if (!_WriteFile(folder / file, bytes.data(), bytes.size())) {
            *reason = "cannot write " + (folder / file).string();
            return false;
        }
    }
    std::string updated = SetMapKeys(definition, MapFilenameFormat(name), static_cast<int>(levels.size()));
    // When the keys already hold these values and the line ends are uniform, the text comes back
    // identical and the file is left alone.
    if (updated != definition && !_WriteFile(definitionPath, updated.data(), updated.size())) {
        *reason = "cannot write " + definitionPath.string();
        return false;
    }
    return true;
}

}  // namespace planning_map_tools
