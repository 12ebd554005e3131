// Value noise on a fixed table: the noise detail of tiles and the generated terrains come from it.
// The table is filled from the shared generator with seed 0, so every run gets the same ground.
#pragma once
#include <cstdint>

struct NoiseTable {
    uint16_t permutation[256];
    float values[256];  // each in (-1, 1]

    // Reseeds the host's generator with 0 and draws the table; zeros when RND is not bound.
    void Fill();
    // Bilinear value noise: table values at integer points, linear in between.
    float Noise(double x, double y) const;
};
