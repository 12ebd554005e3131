#pragma once

// The fall of a free store let go from a moving aircraft: it leaves with the aircraft's velocity,
// its climb or sink included, and its own drag slows it all the way down. A bomb's run is reckoned
// with it: a fall taken as level and without drag carries the bomb a long way past where it goes.
struct StoreFall {
    float time = 0.0f;                  // seconds from release to the ground
    float travel[2] = {0.0f, 0.0f};     // horizontal way covered meanwhile, world x and y
};

// height: above the ground where the store strikes; velocity: the store's at release (world,
// z up); dragAreaPerMass: its free-flight drag area over its mass (0: no drag); the air density
// at the release height and at the ground (the density between is taken as linear in height).
StoreFall ReckonStoreFall(float height, const float velocity[3], float dragAreaPerMass, float densityAtRelease,
                          float densityAtGround, float gravity);
