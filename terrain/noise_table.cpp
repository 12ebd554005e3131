/*
 * Fills a table of 256 random values and reads it as smooth two-dimensional noise. The row picks a
 * permutation entry that shifts the columns, and the four values around the point are blended
 * along x, then y. Fill must run before Noise, as the table has no initial values.
 */
#include "terrain/noise_table.h"

#include <cmath>

#include "core/shell.h"
#include "interfaces/rnd.h"
#include "terrain/terrain_maths.h"

void NoiseTable::Fill() {
    RandomNumberInterface* random = ShellRandom();
    if (random) random->rndSetSeed(0);
    // The order of the two draws is part of the result: swapping them changes all the ground.
    for (int i = 0; i < 256; ++i) {
        permutation[i] = random ? static_cast<uint16_t>(random->rndGetInt(256) & 0xFF) : 0;
        values[i] = random ? 1.0f - random->rndGetFloat(2.0f) : 0.0f;
    }
}

float NoiseTable::Noise(double x, double y) const {
    // 64-bit cells keep far-away points defined; only the low eight bits index the table.
    double floorX = std::floor(x);
    double floorY = std::floor(y);
    // Written as negations so that NaN is caught too, before the casts to 64 bits.
    if (!(std::fabs(floorX) < 9.0e18) || !(std::fabs(floorY) < 9.0e18)) return values[0];
    int64_t xi = static_cast<int64_t>(floorX);
    int64_t yi = static_cast<int64_t>(floorY);
    float fx = static_cast<float>(x - static_cast<double>(xi));
    float fy = static_cast<float>(y - static_cast<double>(yi));
    int64_t a = permutation[yi & 0xFF] + xi;
    int64_t b = permutation[(yi + 1) & 0xFF] + xi;
    float lower = ClampedLerp(values[a & 0xFF], values[(a + 1) & 0xFF], fx);
    float upper = ClampedLerp(values[b & 0xFF], values[(b + 1) & 0xFF], fx);
    return ClampedLerp(lower, upper, fy);
}
