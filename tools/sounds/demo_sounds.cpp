/*
 * Builds short sounds from sine tones, filtered noise and envelopes, and returns them paired with
 * file names. Each recipe fills a buffer of doubles at RATE, one sample per step, and hands it to
 * _Render, which scales it to a chosen peak and converts it to 16 bits. The weights inside a
 * recipe therefore set only the balance between its parts, not the loudness. Noise sources and
 * filters carry state from sample to sample but live inside one recipe, so changing one sound
 * leaves the others as they were.
 */
#include "tools/sounds/demo_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sound_tools {

namespace {

constexpr uint32_t RATE = 11025;  // the host's default output rate
constexpr double TWO_PI = 6.283185307179586;

// A small fixed noise source, so the files come out the same wherever they are made.
class Noise {
public:
    // The shifts in Next turn a zero state into zero again, so a zero seed would give a constant;
    // 1 takes its place.
    explicit Noise(uint32_t seed) : m_state(seed ? seed : 1) {}
    // -1 .. 1.
    double Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        // The state runs from 1 to 4294967295, which this maps to just above -1 up to 1.
        return static_cast<double>(m_state) / 2147483647.5 - 1.0;
    }

private:
    uint32_t m_state;
};

// One-pole low-pass: keeps what changes slower than the cut-off.
class LowPass {
public:
    // The share of the gap to the input closed per sample: about 0.40 for a cut-off of 900 Hz,
    // about 0.007 for 12 Hz.
    explicit LowPass(double cutoff) : m_alpha(1.0 - std::exp(-TWO_PI * cutoff / RATE)) {}
    double Step(double x) {
        m_value += m_alpha * (x - m_value);
        return m_value;
    }

private:
    double m_alpha;
    double m_value = 0.0;
};

WaveData _Render(double peak, const std::vector<double>& signal) {
    WaveData wave;
    wave.sampleRate = RATE;
    // The tiny floor keeps an all-zero signal from dividing by zero; it comes out silent.
    double largest = 1e-9;
    for (double v : signal) largest = std::max(largest, std::fabs(v));
    wave.samples.reserve(signal.size());
    // The loudest sample lands on peak x 32767, so 0.6 gives 19660; a peak above 1 would not fit
    // int16_t.
    for (double v : signal) wave.samples.push_back(static_cast<int16_t>(std::lround(v / largest * peak * 32767.0)));
    return wave;
}

// Fractions of a sample are dropped: 0.45 s gives 4961 samples, not 4961.25.
size_t _Count(double seconds) { return static_cast<size_t>(seconds * RATE); }

// Whole cycles of each tone in the loop's length, so a looped engine never clicks.
double _LoopFrequency(double wanted, double seconds) { return std::round(wanted * seconds) / seconds; }

WaveData _JetEngine() {
    const double seconds = 1.0;
    Noise noise(11);
    LowPass roar(900.0);
    std::vector<double> s(_Count(seconds));
    double fan = _LoopFrequency(190.0, seconds), whine = _LoopFrequency(2300.0, seconds);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / RATE;
        // Twice a whole number of cycles is whole too, so the fan's overtone needs no rounding of
        // its own.
        s[i] = 0.6 * roar.Step(noise.Next()) * 3.0 + 0.25 * std::sin(TWO_PI * fan * t) + 0.1 * std::sin(TWO_PI * 2 * fan * t) +
               0.06 * std::sin(TWO_PI * whine * t);
    }
    return _Render(0.6, s);
}

WaveData _PropEngine() {
    const double seconds = 1.0;
    Noise noise(23);
    LowPass body(400.0);
    std::vector<double> s(_Count(seconds));
    double firing = _LoopFrequency(45.0, seconds);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / RATE;
        // The phase runs from 0 to 1 in each firing, 245 samples at 45 Hz, and the pulse has faded
        // to about 0.0001 when it jumps back.
        double phase = std::fmod(firing * t, 1.0);
        double pulse = std::exp(-phase * 9.0);  // each cylinder's bang, fading before the next
        s[i] = body.Step(pulse * (0.7 + 0.3 * noise.Next())) + 0.15 * std::sin(TWO_PI * 2 * firing * t);
    }
    return _Render(0.6, s);
}

WaveData _Afterburner() {
    const double seconds = 1.0;
    Noise noise(37);
    LowPass rumble(250.0), hiss(3000.0);
    std::vector<double> s(_Count(seconds));
    for (size_t i = 0; i < s.size(); ++i) {
        double n = noise.Next();
        // Both filters take the same draw, so rumble and hiss are two bands of one noise.
        s[i] = 3.0 * rumble.Step(n) + 0.3 * hiss.Step(n);
    }
    return _Render(0.7, s);
}

WaveData _DamagedEngine() {
    const double seconds = 1.0;
    Noise noise(41), gaps(43);
    LowPass roar(700.0), stutter(12.0);
    std::vector<double> s(_Count(seconds));
    double fan = _LoopFrequency(150.0, seconds);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / RATE;
        // The slow noise becomes a level between 0 and 1: 0 gives 0.5, and 0.05 gives about 0.69.
        // It has its own source, so the dropouts do not follow the roar.
        double level = 0.5 + 0.5 * std::tanh(8.0 * stutter.Step(gaps.Next()));
        s[i] = level * (2.0 * roar.Step(noise.Next()) + 0.3 * std::sin(TWO_PI * fan * t));
    }
    return _Render(0.6, s);
}

WaveData _Wind() {
    const double seconds = 2.0;
    Noise noise(53);
    LowPass low(1200.0), lower(300.0);
    std::vector<double> s(_Count(seconds));
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / RATE;
        double band = low.Step(noise.Next()) - lower.Step(noise.Next()) * 0.5;
        s[i] = band * (0.75 + 0.25 * std::sin(TWO_PI * 0.5 * t));  // one slow gust over the loop
    }
    return _Render(0.5, s);
}

WaveData _Breathing() {
    const double seconds = 2.0;
    Noise noise(61);
    LowPass breath(1500.0);
    std::vector<double> s(_Count(seconds));
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / RATE;
        // In for 0.7 s, out for 0.8 s, a pause.
        double envelope = t < 0.7 ? std::sin(3.14159265 * t / 0.7) : t < 1.5 ? 0.7 * std::sin(3.14159265 * (t - 0.7) / 0.8) : 0.0;
        s[i] = envelope * breath.Step(noise.Next());
    }
    return _Render(0.4, s);
}

WaveData _StallWarning() {
    const double seconds = 0.5;
    std::vector<double> s(_Count(seconds));
    double tone = _LoopFrequency(420.0, seconds);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / RATE;
        // The tone makes 105 whole cycles in 0.25 s, so the second beep also starts where the sine
        // crosses zero.
        double on = std::fmod(t, 0.25) < 0.18 ? 1.0 : 0.0;  // four beeps a second
        s[i] = on * (std::sin(TWO_PI * tone * t) + 0.3 * std::sin(TWO_PI * 3 * tone * t));
    }
    return _Render(0.5, s);
}

WaveData _Actuator() {
    const double seconds = 1.0;
    Noise noise(71);
    LowPass hiss(2500.0);
    std::vector<double> s(_Count(seconds));
    double motor = _LoopFrequency(620.0, seconds);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / RATE;
        s[i] = 0.6 * std::sin(TWO_PI * motor * t) + 0.2 * std::sin(TWO_PI * 2 * motor * t) + 0.3 * hiss.Step(noise.Next());
    }
    return _Render(0.4, s);
}

WaveData _Touchdown() {
    const double seconds = 0.45;
    Noise noise(83);
    LowPass squeal(2500.0);
    std::vector<double> s(_Count(seconds));
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / RATE;
        // Both parts die away within the buffer, the thump much faster than the tyre, so these
        // tones skip _LoopFrequency.
        double thump = std::exp(-t * 18.0) * std::sin(TWO_PI * 55.0 * t);
        double tyre = std::exp(-t * 7.0) * (squeal.Step(noise.Next()) + 0.4 * std::sin(TWO_PI * 1400.0 * t));
        s[i] = thump + 0.5 * tyre;
    }
    return _Render(0.8, s);
}

}  // namespace

std::vector<DemoSound> MakeDemoSounds() {
    return {
        {"JetEngine.wav", _JetEngine()},     {"PropEngine.wav", _PropEngine()},
        {"Afterburner.wav", _Afterburner()}, {"DamagedEngine.wav", _DamagedEngine()},
        {"Wind.wav", _Wind()},               {"Breathing.wav", _Breathing()},
        {"StallWarning.wav", _StallWarning()}, {"Actuator.wav", _Actuator()},
        {"Touchdown.wav", _Touchdown()},
    };
}

}  // namespace sound_tools
