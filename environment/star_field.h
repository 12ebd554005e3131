// The star field: stars from the binary star data file that grow from the dusk, fade toward the
// horizon and twinkle.
//
// Star data file, little-endian: star count (i32), then 16 bytes a star: first angle, second
// angle (f32 degrees), magnitude (f32) and the spectral class (4 characters; the first counts).
#pragma once
#include <cstdint>

#include "interfaces/material.h"

class IniFileClass;

constexpr int STAR_RECORD_SIZE = 16;
constexpr int STAR_CLASS_COUNT = 7;

struct Star {
    float size;
    float magnitude;
    float firstAngle;
    float secondAngle;
    float direction[3];
    float colour[4];
};

class StarField {
public:
    MaterialRecord material;
    int32_t cursor;
    float starsPerSecond;
    Star* stars;
    int32_t starCount;
    float updateRate;
    float sizeFactor;
    float sizeDeviation;
    float minSize;
    float minHeight;
    float inverseMinHeight;  // 0: no fade toward the horizon
    float textureCoordinate;
    float classColours[STAR_CLASS_COUNT][4];  // O, B, A, F, G, K, M

    void Reset();
    void Load(IniFileClass* ini);
    void Free();
    // Reads the star file; false (and no stars) when it cannot be read whole.
    bool ReadStarFile(const char* path);
    void RefreshAll();
    // The round-robin share of the stars for dt seconds.
    void RefreshShare(float dt);
    void RefreshStar(Star& star);
    void Draw();
    // Class colour index of a spectral class character (O for any unknown one).
    static int ClassIndex(char spectralClass);
};
