/*
 * Turns one named section of an INI file into a fixed-size binary material record. The section is
 * first read into a map with lower-case keys, then looked up through typed getters that supply
 * defaults, and each value is appended to the output bytes at once. No offsets are kept anywhere:
 * the order of the append calls in EncodeMaterialSection is the record layout, so moving or adding
 * a call shifts what follows it.
 */
#include "tools/models/material_sections.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

namespace {

// Changes just A to Z, so the result does not depend on the locale and other bytes pass through as
// they are.
std::string _Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Carriage returns count as blanks here, so files with Windows line ends give the same keys and
// values. Text that is all blanks gives an empty string.
std::string _Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

using Section = std::map<std::string, std::string>;

// Sections of the same name are merged, and a key met again replaces its earlier value. The result
// tells whether the header was seen, so a section without keys still counts as found.
bool _ReadSection(const std::string& file, const std::string& name, Section* out) {
    std::ifstream in(file);
    if (!in) return false;
    std::string line, current;
    bool found = false;
    while (std::getline(in, line)) {
        line = _Trim(line);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            // The name starts at position 1, so its length is close - 1: in "[abc]" the bracket is
            // at 4 and the length is 3. Without a closing bracket the rest of the line is the
            // name.
            current = _Lower(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            if (current == _Lower(name)) found = true;
            continue;
        }
        if (current != _Lower(name)) continue;
        size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        (*out)[_Lower(_Trim(line.substr(0, equals)))] = _Trim(line.substr(equals + 1));
    }
    return found;
}

// Appends little-endian fields to a vector it does not own, which has to outlive it.
struct RecordBytes {
    std::vector<uint8_t>* bytes;
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes->push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Keeps the low 16 bits, so -2 is stored as FE FF.
    void I16(int v) {
        bytes->push_back(static_cast<uint8_t>(v & 0xFF));
        bytes->push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    void F32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, sizeof v);
        U32(v);
    }
    // Writes exactly size bytes. The last one is zero whatever the text, so a 64-byte field holds
    // at most 63 characters and longer text is cut.
    void Text(const std::string& text, size_t size) {
        for (size_t i = 0; i < size; ++i) bytes->push_back(i < text.size() && i + 1 < size ? static_cast<uint8_t>(text[i]) : 0);
    }
};

// Keys and bits are paired by position in the two arrays, so an entry added to one needs its
// partner at the same place in the other.
const char* const kMaterialFlagKeys[] = {"LightEnabled", "SpecularEnabled", "EmissiveEnabled", "FogEnabled",
                                         "DepthBufferCheck", "DepthBufferWrite", "RenderedInOrder", "UseLightLevel",
                                         "AlphaTestEnabled"};
const uint32_t kMaterialFlagBits[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100};
const char* const kStageFlagKeys[] = {"FilterEnabled", "MipMap", "TileU", "TileV", "MirrorU", "MirrorV",
                                      "ReflectionMapping", "SpecularMapping"};
const uint32_t kStageFlagBits[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x10000, 0x20000};
// Third array in step with the stage keys: MipMap is the one flag that is on when its key is
// absent.
const int kStageFlagDefaults[] = {0, 1, 0, 0, 0, 0, 0, 0};
// In this list and the two after it, the position of a name is the number written to the record,
// so entries must not be reordered.
const char* const kCullNames[] = {"NO_CULL", "COUNTERCLOCKWISE", "CLOCKWISE"};
const char* const kBlendNames[] = {"ZERO", "ONE", "ADD", "MODULATE", "MODULATE_AND_ADD_SRC", "MODULATE_AND_ADD_DST",
                                   "MODULATE_MUL_2", "MODULATE_INV_SRC", "MODULATE_INV_DST", "BLEND_SRC_ALPHA",
                                   "BLEND_DST_ALPHA", "BLEND_INV_SRC_ALPHA", "BLEND_INV_DST_ALPHA",
                                   "BLEND_SRC_ALPHA_ADD_DST", "BLEND_INV_SRC_ALPHA_ADD_SRC"};
const char* const kStageOpNames[] = {"NO_OP", "TEXTURE", "DIFFUSE", "SPECULAR", "TEXTURE_ADD_CURRENT",
                                     "TEXTURE_ADD_DIFFUSE", "TEXTURE_ADD_SPECULAR", "TEXTURE_MODULATE_CURRENT",
                                     "TEXTURE_MODULATE_DIFFUSE", "TEXTURE_MODULATE_SPECULAR",
                                     "TEXTURE_BLEND_TEXTURE_ALPHA", "TEXTURE_BLEND_CURRENT_ALPHA", "BUMPMAP",
                                     "TRANSPARENCY"};

// Holds a reference to the map, which must outlive it. Lookups lower the key because _ReadSection
// stored the keys that way.
struct SectionValues {
    const Section& keys;
    std::string Text(const std::string& key) const {
        auto found = keys.find(_Lower(key));
        return found == keys.end() ? "" : found->second;
    }
    bool Has(const std::string& key) const { return keys.count(_Lower(key)) != 0; }
    // The fallback is for an absent key. A key with an empty value, or with a word that is neither
    // true, false nor a number, reads as 0.
    int Bool(const std::string& key, int fallback) const {
        if (!Has(key)) return fallback;
        std::string v = _Lower(Text(key));
        if (v == "true") return 1;
        if (v == "false") return 0;
        return std::atoi(v.c_str()) != 0;
    }
    // A key that is present but holds no number gives 0, not the fallback.
    float Float(const std::string& key, float fallback) const { return Has(key) ? std::strtof(Text(key).c_str(), nullptr) : fallback; }
    int Int(const std::string& key, int fallback) const { return Has(key) ? std::atoi(Text(key).c_str()) : fallback; }
    // N comes from the array itself, so the search follows the length of the list. A missing key
    // or an unknown name gives 0, the first entry.
    template <size_t N> int Named(const std::string& key, const char* const (&names)[N]) const {
        std::string v = _Lower(Text(key));
        for (size_t i = 0; i < N; ++i)
            if (v == _Lower(names[i])) return static_cast<int>(i);
        return 0;
    }
    // Components are clamped to 0..1 and those not given stay 0: "0.5, 2" becomes 0.5, 1, 0. Text
    // that is not a number leaves p where it was, and the loop still ends after three rounds.
    void Colour(const std::string& key, float out[3]) const {
        out[0] = out[1] = out[2] = 0.0f;
        std::string v = Text(key);
        const char* p = v.c_str();
        for (int i = 0; i < 3 && *p; ++i) {
            char* end = nullptr;
            float f = std::strtof(p, &end);
            out[i] = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
            p = end;
            while (*p == ',' || *p == ' ') ++p;
        }
    }
};

}  // namespace

bool EncodeMaterialSection(const std::string& iniFile, const std::string& section, std::vector<uint8_t>* out,
                           std::string* error) {
    Section keys;
    if (!_ReadSection(iniFile, section, &keys)) {
        if (error) *error = "no material section " + section + " in " + iniFile;
        return false;
    }
    SectionValues v{keys};
    int stages = v.Int("NumTextureStages", 0);
    if (stages < 0 || stages > 8) {
        if (error) *error = "material " + section + " has " + std::to_string(stages) + " texture stages";
        return false;
    }
    uint32_t flags = 0;
    for (size_t i = 0; i < sizeof kMaterialFlagBits / sizeof kMaterialFlagBits[0]; ++i)
        if (v.Bool(kMaterialFlagKeys[i], 0)) flags |= kMaterialFlagBits[i];
    int priority = v.Int("PriorityLevel", 0);
    // Priorities 0 and below, 1 and 2 set one bit each. From 3 upward, the bit of priority 2 is
    // set together with 0x100000.
    flags |= priority <= 0 ? 0x10000u : priority == 1 ? 0x20000u : priority == 2 ? 0x40000u : 0x140000u;

    // Both error returns come before this, so a missing section or a bad stage count leaves the
    // caller's bytes untouched.
    out->clear();
    RecordBytes r{out};
    r.U32(flags);
    for (const char* key : {"AmbientColor", "DiffuseColor", "SpecularColor", "EmissiveColor"}) {
        float colour[3];
        v.Colour(key, colour);
        for (float c : colour) r.F32(c);
    }
    r.F32(v.Float("SpecularLevel", 1.0f));
    r.F32(v.Float("SpecularPower", 0.0f));
    r.F32(v.Float("Reflectivity", 0.0f));
    r.F32(v.Float("Transparency", 0.0f));
    r.I16(v.Int("ZBufferOffset", 0));
    r.I16(v.Named("CullMode", kCullNames));
    r.I16(v.Named("BlendOp", kBlendNames));
    r.I16(stages);
    // All eight slots are written whatever the stage count, because the fields behind them sit at
    // fixed places.
    for (int s = 0; s < 8; ++s) {
        char prefix[32];
        // Keys count stages from one with two digits, so s = 0 reads
        // "TextureStage[01].TextureName".
        std::snprintf(prefix, sizeof prefix, "TextureStage[%02d].", s + 1);
        std::string p = prefix;
        bool used = s < stages;
        r.Text(used ? v.Text(p + "TextureName") : "", 64);
        r.U32(0xFFFFFFFFu);
        uint32_t stageFlags = 0;
        // Testing used here keeps the MipMap default out of unused slots, whose flags stay 0. A
        // used slot without any keys gets 0x2.
        for (size_t i = 0; used && i < sizeof kStageFlagBits / sizeof kStageFlagBits[0]; ++i)
            if (v.Bool(p + kStageFlagKeys[i], kStageFlagDefaults[i])) stageFlags |= kStageFlagBits[i];
        r.U32(stageFlags);
        r.I16(used ? v.Named(p + "StageColorOp", kStageOpNames) : 0);
        r.I16(used ? v.Named(p + "StageAlphaOp", kStageOpNames) : 0);
    }
    // Stage groups are laid out by the engine when it registers the material.
    while (out->size() < 892) out->push_back(0);
    // The fields take 4 + 48 + 16 + 8 = 76 bytes and the eight stages 8 x 76 = 608, which makes
    // 684. The loop above adds 208 zeros to reach 892, and these four bytes complete 896.
    r.U32(0xFFFFFFFFu);
    // Fails if added fields push the record past its fixed size, since the padding loop can fill
    // but not shorten.
    return out->size() == MATERIAL_RECORD_BYTES;
}
