// RND: one fixed generator for every library, so a seed gives the same sequence on every machine
// (network games rely on it). The algorithm is in the README; a scripted queue of results serves
// tests and is used before the sequence.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>

#include "interfaces/rnd.h"

class HostRandomNumbers final : public RandomNumberInterface {
public:
    HostRandomNumbers();

    void rndSetSeed(unsigned int seed) override;
    float rndGetFloat(float range) override;
    int rndGetInt(int count) override;

    // Results handed out before the sequence, one per call of either kind: rndGetFloat returns
    // the value as a float, rndGetInt as an int clamped to 0 .. count - 1.
    void Script(std::initializer_list<double> values) { m_script.insert(m_script.end(), values); }
    size_t ScriptedLeft() const { return m_script.size(); }
    // The next 32 bits of the sequence.
    uint32_t NextValue();

private:
    uint64_t m_state = 0;
    std::deque<double> m_script;
};
