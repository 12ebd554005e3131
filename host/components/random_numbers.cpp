#include "host/components/random_numbers.h"

#include <cmath>

// PCG32 (XSH RR, 64-bit state, fixed stream): small, fast, and defined to the bit, so a seed
// gives the same values on every machine. The README spells out every step.
namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ull;
constexpr uint64_t kIncrement = 1442695040888963407ull;
}  // namespace

HostRandomNumbers::HostRandomNumbers() { rndSetSeed(0); }

void HostRandomNumbers::rndSetSeed(unsigned int seed) {
    m_state = 0;
    NextValue();
    m_state += seed;
    NextValue();
}

uint32_t HostRandomNumbers::NextValue() {
    uint64_t old = m_state;
    m_state = old * kMultiplier + kIncrement;
    uint32_t shifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
    uint32_t rotation = static_cast<uint32_t>(old >> 59);
    return (shifted >> rotation) | (shifted << ((32 - rotation) & 31));
}

float HostRandomNumbers::rndGetFloat(float range) {
    if (!m_script.empty()) {
        float value = static_cast<float>(m_script.front());
        m_script.pop_front();
        return value;
    }
    // 24 bits: every fraction k / 2^24 is exact in a float.
    float fraction = static_cast<float>(NextValue() >> 8) * (1.0f / 16777216.0f);
    float value = fraction * range;
    // Rounding of the product must not reach the excluded end of the range.
    if (range != 0.0f && std::fabs(value) >= std::fabs(range)) value = std::nextafter(range, 0.0f);
    return value;
}

int HostRandomNumbers::rndGetInt(int count) {
    if (!m_script.empty()) {
        double value = m_script.front();
        m_script.pop_front();
        if (count <= 1 || !(value > 0.0)) return 0;
        return value >= count - 1 ? count - 1 : static_cast<int>(value);
    }
    uint32_t value = NextValue();
    if (count <= 1) return 0;
    return static_cast<int>((static_cast<uint64_t>(value) * static_cast<uint64_t>(count)) >> 32);
}
