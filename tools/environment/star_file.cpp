#include "tools/environment/star_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

namespace environment_tools {

namespace {

void _Put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void _PutFloat(std::vector<uint8_t>& out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    _Put32(out, bits);
}

// A small documented generator (xorshift32), so the demo field is the same everywhere.
struct SeededSequence {
    uint32_t state;
    explicit SeededSequence(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
};

bool _WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

using Shader = std::function<void(float u, float v, float rgba[4])>;

std::vector<uint8_t> _Image(int width, int height, const Shader& shade) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float colour[4] = {0, 0, 0, 0};
            shade((x + 0.5f) / width, (y + 0.5f) / height, colour);
            for (int c = 0; c < 4; ++c) {
                float value = colour[c] < 0.0f ? 0.0f : (colour[c] > 1.0f ? 1.0f : colour[c]);
                rgba[(static_cast<size_t>(y) * width + x) * 4 + c] = static_cast<uint8_t>(std::lround(value * 255.0f));
            }
        }
    return rgba;
}

// A soft round spot: alpha falls from the centre to the rim.
Shader _Spot(float red, float green, float blue, float sharpness) {
    return [=](float u, float v, float rgba[4]) {
        float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2.0f;
        float a = d >= 1.0f ? 0.0f : std::pow(1.0f - d, sharpness);
        rgba[0] = red;
        rgba[1] = green;
        rgba[2] = blue;
        rgba[3] = a;
    };
}

// Soft cloud banks: a few sine waves over the horizontal, denser toward the bottom.
Shader _CloudBand(int weather, int sector) {
    float cover = 0.15f + 0.18f * static_cast<float>(weather);
    return [=](float u, float v, float rgba[4]) {
        float wave = 0.5f + 0.25f * std::sin((u + 0.13f * sector) * 6.2831855f * 3.0f) +
                     0.15f * std::sin((u * 7.0f + 0.31f * sector) * 6.2831855f);
        float height = 1.0f - v;
        float a = height < wave * cover ? 1.0f - height / (wave * cover + 1e-3f) : 0.0f;
        rgba[0] = rgba[1] = rgba[2] = 1.0f;
        rgba[3] = a * 0.9f;
    };
}

}  // namespace

std::vector<uint8_t> EncodeStarFile(const std::vector<StarEntry>& stars) {
    std::vector<uint8_t> out;
    _Put32(out, static_cast<uint32_t>(stars.size()));
    for (const StarEntry& star : stars) {
        _PutFloat(out, star.firstAngle);
        _PutFloat(out, star.secondAngle);
        _PutFloat(out, star.magnitude);
        for (char c : star.spectralClass) out.push_back(static_cast<uint8_t>(c));
    }
    return out;
}

bool ParseStarList(const std::string& text, std::vector<StarEntry>* out, std::string* error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == ';' || line[start] == '#') continue;
        StarEntry star{};
        char spectral[8] = "";
        if (std::sscanf(line.c_str() + start, "%f %f %f %7s", &star.firstAngle, &star.secondAngle, &star.magnitude, spectral) != 4) {
            if (error) *error = "line " + std::to_string(number) + " is not \"first second magnitude class\"";
            return false;
        }
        // The class is a fixed four-byte field, not a terminated string: a longer class is cut.
        std::memcpy(star.spectralClass, spectral, std::min(std::strlen(spectral), sizeof star.spectralClass));
        out->push_back(star);
    }
    return true;
}

std::vector<StarEntry> GenerateStarField(int count, uint32_t seed) {
    // The share of each spectral class among stars the eye sees (in per mille): mostly the hot
    // white ones, which are bright from far away, and the many orange giants.
    static const struct {
        char spectralClass;
        uint32_t perMille;
    } classes[] = {{'O', 5}, {'B', 175}, {'A', 220}, {'F', 150}, {'G', 130}, {'K', 270}, {'M', 50}};
    // Each step of a magnitude fainter holds about 2.5 times as many stars (10 to the power 0.4):
    // a handful of bright ones, most at the edge of sight. The magnitude is drawn by inverting the
    // share of stars brighter than it.
    const double brightest = -1.5, faintest = 6.0;
    const double low = std::pow(10.0, 0.4 * brightest), high = std::pow(10.0, 0.4 * faintest);
    SeededSequence random(seed);
    std::vector<StarEntry> stars;
    for (int i = 0; i < count; ++i) {
        StarEntry star{};
        star.firstAngle = random.Unit() * 360.0f;
        // Uniform over the sphere: the sine of the second angle is uniform.
        star.secondAngle = std::asin(2.0f * random.Unit() - 1.0f) * 57.29578f;
        double u = random.Unit();
        star.magnitude = static_cast<float>(std::log10(low + u * (high - low)) / 0.4);
        uint32_t pick = random.Next() % 1000;
        for (const auto& entry : classes) {
            star.spectralClass[0] = entry.spectralClass;
            if (pick < entry.perMille) break;
            pick -= entry.perMille;
        }
        stars.push_back(star);
    }
    return stars;
}

std::vector<uint8_t> EncodeTarga(int width, int height, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out(18, 0);
    out[2] = 2;  // uncompressed true colour
    out[12] = static_cast<uint8_t>(width);
    out[13] = static_cast<uint8_t>(width >> 8);
    out[14] = static_cast<uint8_t>(height);
    out[15] = static_cast<uint8_t>(height >> 8);
    out[16] = 32;
    out[17] = 0x28;  // 8 alpha bits, rows from the top
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        out.push_back(rgba[i + 2]);
        out.push_back(rgba[i + 1]);
        out.push_back(rgba[i]);
        out.push_back(rgba[i + 3]);
    }
    return out;
}

// Enough that a clear night shows a few dozen stars in any view.
constexpr int kDemoStarCount = 2400;

bool WriteDemoSky(const std::string& folder) {
    bool ok = true;
    auto write = [&](const std::string& name, int width, int height, const Shader& shade) {
        ok = _WriteFile(folder + "/" + name, EncodeTarga(width, height, _Image(width, height, shade))) && ok;
    };
    ok = _WriteFile(folder + "/Stars.dat", EncodeStarFile(GenerateStarField(kDemoStarCount, 20240611u))) && ok;
    // A star fills most of its small square: a bright core with a soft rim.
    write("Star.tga", 16, 16, _Spot(1.0f, 1.0f, 1.0f, 0.5f));
    write("SunDay.tga", 32, 32, _Spot(1.0f, 0.98f, 0.9f, 0.6f));
    write("SunFlare.tga", 32, 32, _Spot(1.0f, 0.95f, 0.8f, 2.5f));
    write("TwilightFlare.tga", 32, 32, _Spot(1.0f, 0.6f, 0.3f, 2.0f));
    write("LensRing.tga", 32, 32, [](float u, float v, float rgba[4]) {
        float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2.0f;
        rgba[0] = rgba[1] = rgba[2] = 1.0f;
        rgba[3] = std::fabs(d - 0.8f) < 0.1f ? 1.0f - std::fabs(d - 0.8f) * 10.0f : 0.0f;
    });
    write("LensDot.tga", 16, 16, _Spot(1.0f, 1.0f, 1.0f, 1.0f));
    for (int k = 1; k <= 8; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, "SunTwilight%d.tga", k);
        float warm = static_cast<float>(k) / 8.0f;
        write(name, 32, 32, _Spot(1.0f, 0.75f - 0.35f * warm, 0.45f - 0.3f * warm, 0.6f));
    }
    // Moon phases 2..28 of 29: the lit part is the disc less an offset disc.
    for (int k = 2; k <= 28; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, "Moon%02d.tga", k);
        float phase = static_cast<float>(k) / 29.0f;
        float shadow = phase <= 0.5f ? 1.0f - 4.0f * phase : -1.0f + 4.0f * (phase - 0.5f);
        write(name, 32, 32, [=](float u, float v, float rgba[4]) {
            float x = (u - 0.5f) * 2.0f, y = (v - 0.5f) * 2.0f;
            bool disc = x * x + y * y < 1.0f;
            float edge = std::sqrt(std::fmax(0.0f, 1.0f - y * y));
            bool lit = phase <= 0.5f ? x > shadow * edge : x < -shadow * edge;
            rgba[0] = rgba[1] = 0.95f;
            rgba[2] = 0.88f;
            rgba[3] = disc && lit ? 1.0f : 0.0f;
        });
    }
    for (int weather = 1; weather <= 5; ++weather)
        for (int sector = 1; sector <= 8; ++sector) {
            char name[64];
            std::snprintf(name, sizeof name, "HorizonCloud%d_%d.tga", weather, sector);
            write(name, 64, 16, _CloudBand(weather - 1, sector));
        }
    for (int weather = 4; weather <= 5; ++weather) {
        char name[64];
        float grey = weather == 4 ? 0.85f : 0.6f;
        std::snprintf(name, sizeof name, "DeckTop%d.tga", weather);
        write(name, 64, 64, [=](float u, float v, float rgba[4]) {
            float n = 0.08f * std::sin(u * 25.1f) * std::sin(v * 18.8f);
            rgba[0] = rgba[1] = rgba[2] = 0.95f + n;
            rgba[3] = 1.0f;
        });
        std::snprintf(name, sizeof name, "DeckBottom%d.tga", weather);
        write(name, 64, 64, [=](float u, float v, float rgba[4]) {
            float n = 0.06f * std::sin(u * 31.4f) * std::sin(v * 25.1f);
            rgba[0] = rgba[1] = grey + n;
            rgba[2] = grey + 0.03f + n;
            rgba[3] = 1.0f;
        });
    }
    // Reflection maps: groups clear, cloudy, under a deck; four bands of daylight, each map as
    // bright as the scene it mirrors (the last one a night sky at the night's ambient level); four
    // reflection levels. A reflective material's stage lays its map over the lit paint by the map's
    // alpha, so that alpha is how much the surface mirrors: the middle of the level's band of
    // reflectivity (a paint of reflectivity 0.15 mirrors an eighth of its surroundings).
    const float kBandLight[4] = {1.0f, 0.7f, 0.4f, 0.05f};
    for (int group = 0; group < 3; ++group)
        for (int light = 0; light < 4; ++light)
            for (int level = 0; level < 4; ++level) {
                char name[64];
                std::snprintf(name, sizeof name, "Reflect%d_%d_%d.tga", group, light, level);
                float bright = kBandLight[light] * (group == 2 ? 0.6f : 1.0f);
                float blue = group == 0 ? 0.9f : 0.7f;
                float mirrored = (static_cast<float>(level) + 0.5f) / 4.0f;
                write(name, 32, 32, [=](float, float v, float rgba[4]) {
                    float sky = 1.0f - v;
                    rgba[0] = bright * (0.45f + 0.3f * sky * (1.0f - blue));
                    rgba[1] = bright * (0.55f + 0.2f * sky);
                    rgba[2] = bright * (0.6f + 0.35f * sky * blue);
                    rgba[3] = mirrored;
                });
            }
    return ok;
}

}  // namespace environment_tools
