#include "tools/particles/particle_textures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace particle_tools {
namespace {

using Shade = std::function<void(float x, float y, float rgba[4])>;

uint8_t _Byte(float value) {
    float clamped = std::min(1.0f, std::max(0.0f, value));
    return static_cast<uint8_t>(std::lround(clamped * 255.0f));
}

// A repeatable roughness in 0..1 from integer coordinates (no generator state).
float _Grain(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// x and y run over -1..1 across the image, centred on each pixel.
RgbaImage _Draw(int width, int height, const Shade& shade) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 4);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            float rgba[4] = {0, 0, 0, 0};
            shade((column + 0.5f) / width * 2.0f - 1.0f, (row + 0.5f) / height * 2.0f - 1.0f, rgba);
            uint8_t* pixel = &image.pixels[(static_cast<size_t>(row) * width + column) * 4];
            for (int c = 0; c < 4; ++c) pixel[c] = _Byte(rgba[c]);
        }
    return image;
}

RgbaImage _Puff() {
    return _Draw(64, 64, [](float x, float y, float rgba[4]) {
        float r2 = x * x + y * y;
        float edge = r2 < 1.0f ? (1.0f - r2) * (1.0f - r2) : 0.0f;
        float grain = 0.75f + 0.25f * _Grain(static_cast<int>((x + 1) * 16), static_cast<int>((y + 1) * 16), 1);
        rgba[0] = rgba[1] = rgba[2] = 0.85f + 0.15f * grain;
        rgba[3] = edge * grain;
    });
}

// Four flame cells in a 2 x 2 sheet, left to right, top to bottom; the tongue narrows upward
// and sways a little from cell to cell.
RgbaImage _FlameSheet() {
    return _Draw(128, 128, [](float x, float y, float rgba[4]) {
        int cell = (x < 0 ? 0 : 1) + (y < 0 ? 0 : 2);
        float cx = (x < 0 ? x + 0.5f : x - 0.5f) * 2.0f;  // -1..1 within the cell
        float cy = (y < 0 ? y + 0.5f : y - 0.5f) * 2.0f;  // -1 top .. 1 bottom
        float height = (cy + 1.0f) / 2.0f;                  // 0 at the tip, 1 at the base
        float sway = 0.15f * std::sin(3.0f * (1.0f - height) + 1.6f * static_cast<float>(cell));
        float width = 0.2f + 0.6f * height;
        float across = std::fabs(cx - sway * (1.0f - height)) / width;
        float body = across < 1.0f ? (1.0f - across * across) : 0.0f;
        // Nothing at the cell's edges, base included: a sprite turned or filtered shows no border.
        float fade = std::min(1.0f, height * 3.0f) * std::min(1.0f, (1.0f - height) * 3.0f);
        float core = body * body;
        rgba[0] = 1.0f;
        rgba[1] = 0.45f + 0.5f * core;
        rgba[2] = 0.1f + 0.6f * core * core;
        rgba[3] = body * fade;
    });
}

RgbaImage _Glow() {
    return _Draw(32, 32, [](float x, float y, float rgba[4]) {
        float r2 = x * x + y * y;
        rgba[0] = 1.0f;
        rgba[1] = 0.95f;
        rgba[2] = 0.8f;
        rgba[3] = std::exp(-6.0f * r2) * (r2 < 1.0f ? 1.0f : 0.0f);
    });
}

// A thin streak, brightest at its head (the bottom), for falling rain.
RgbaImage _Streak() {
    return _Draw(16, 64, [](float x, float y, float rgba[4]) {
        float across = std::max(0.0f, 1.0f - x * x * 4.0f);
        rgba[0] = 0.8f;
        rgba[1] = 0.85f;
        rgba[2] = 0.95f;
        rgba[3] = across * (y + 1.0f) / 2.0f * 0.7f;
    });
}

RgbaImage _Chunk() {
    return _Draw(32, 32, [](float x, float y, float rgba[4]) {
        float angle = std::atan2(y, x);
        float radius = 0.7f + 0.2f * std::sin(3.0f * angle) + 0.1f * std::cos(5.0f * angle + 1.0f);
        float r = std::sqrt(x * x + y * y);
        float shade = 0.2f + 0.15f * _Grain(static_cast<int>((x + 1) * 8), static_cast<int>((y + 1) * 8), 2);
        rgba[0] = shade;
        rgba[1] = shade * 0.9f;
        rgba[2] = shade * 0.8f;
        rgba[3] = r < radius ? 1.0f : 0.0f;
    });
}

void _Put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace

std::vector<uint8_t> EncodeTga(const RgbaImage& image) {
    std::vector<uint8_t> out;
    out.push_back(0);  // no image id
    out.push_back(0);  // no colour map
    out.push_back(2);  // uncompressed true colour
    for (int i = 0; i < 5; ++i) out.push_back(0);  // colour map fields (none)
    _Put16(out, 0);  // x origin
    _Put16(out, 0);  // y origin
    _Put16(out, static_cast<uint16_t>(image.width));
    _Put16(out, static_cast<uint16_t>(image.height));
    out.push_back(32);         // bits per pixel
    out.push_back(0x20 | 8);   // top-left origin, 8 alpha bits
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        out.push_back(image.pixels[i + 2]);
        out.push_back(image.pixels[i + 1]);
        out.push_back(image.pixels[i]);
        out.push_back(image.pixels[i + 3]);
    }
    return out;
}

std::vector<NamedTexture> DemoParticleTextures() {
    return {
        {"ParticlePuff.tga", _Puff()},     {"ParticleFlame.tga", _FlameSheet()}, {"ParticleGlow.tga", _Glow()},
        {"ParticleStreak.tga", _Streak()}, {"ParticleChunk.tga", _Chunk()},
    };
}

}  // namespace particle_tools
