/*
 * Looks up the shared generator afresh for each draw, so a missing one costs a draw its randomness
 * but not its result.
 */
#include "particles/particle_random.h"

#include "core/shell.h"
#include "interfaces/rnd.h"

float DrawTwo() {
    RandomNumberInterface* random = ShellRandom();
    return random ? random->rndGetFloat(2.0f) : 1.0f;
}

int DrawInteger(int count) {
    RandomNumberInterface* random = ShellRandom();
    return random ? random->rndGetInt(count) : 0;
}

// With value 10 and deviation 0.2, a draw of 0.5 gives 10 x (0.2 x -0.5 + 1) = 9.
float WithDeviation(float value, float deviation) {
    if (deviation > 0.0f && deviation <= 1.0f) return value * (deviation * (DrawTwo() - 1.0f) + 1.0f);
    return value;
}
