// RND: the one random generator shared by all libraries. A fixed, documented sequence: the same
// seed gives the same values on every machine (network games rely on it).
#pragma once

class RandomNumberInterface {
public:
    // Restarts the sequence; a scripted queue (tests) is left alone.
    virtual void rndSetSeed(unsigned int seed) = 0;
    virtual void unusedSlot1() {}
    // From 0 up to (not including) range; a negative range gives a value between range and 0.
    virtual float rndGetFloat(float range) = 0;
    // From 0 to count - 1; 0 when count <= 1.
    virtual int rndGetInt(int count) = 0;
};
