#include "objects/aircraft/ai/store_fall.h"

#include <cmath>

namespace {

// Steps of the fall: fine enough that halving them moves a 20 s fall's strike by well under a metre.
constexpr double FALL_STEP = 0.02;
// A store still falling after this long is taken to strike where it then is (a release far above
// any height the runs use; the reckoning stays bounded).
constexpr double LONGEST_FALL = 120.0;

}  // namespace

StoreFall ReckonStoreFall(float height, const float velocity[3], float dragAreaPerMass, float densityAtRelease,
                          float densityAtGround, float gravity) {
    StoreFall fall;
    if (!(height > 0.0f)) return fall;
    const double g = gravity > 0.0f ? gravity : 9.80665;
    const double k = dragAreaPerMass > 0.0f ? 0.5 * dragAreaPerMass : 0.0;
    double x = 0.0, y = 0.0, z = height;
    double vx = velocity[0], vy = velocity[1], vz = velocity[2];
    double t = 0.0;
    while (t < LONGEST_FALL) {
        const double share = z / height;  // 1 at release, 0 at the ground
        const double rho = densityAtGround + (densityAtRelease - densityAtGround) * share;
        const double speed = std::sqrt(vx * vx + vy * vy + vz * vz);
        const double drag = k * rho * speed;  // deceleration per unit of velocity
        // Midpoint step: the velocity half a step on carries the position.
        const double hx = vx - 0.5 * FALL_STEP * drag * vx, hy = vy - 0.5 * FALL_STEP * drag * vy,
                     hz = vz - 0.5 * FALL_STEP * (drag * vz + g);
        const double nz = z + FALL_STEP * hz;
        if (nz <= 0.0) {
            // The ground is met within this step: the part of it that reaches the ground.
            const double part = hz < 0.0 ? z / -hz : FALL_STEP;
            x += part * hx;
            y += part * hy;
            t += part;
            break;
        }
        x += FALL_STEP * hx;
        y += FALL_STEP * hy;
        z = nz;
        vx -= FALL_STEP * drag * hx;
        vy -= FALL_STEP * drag * hy;
        vz -= FALL_STEP * (drag * hz + g);
        t += FALL_STEP;
    }
    fall.time = static_cast<float>(t);
    fall.travel[0] = static_cast<float>(x);
    fall.travel[1] = static_cast<float>(y);
    return fall;
}
