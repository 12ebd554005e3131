#include "tools/sounds/demo_speech.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace sound_tools {

namespace {

constexpr uint32_t SPEECH_RATE = 11025;
constexpr double SPEECH_TWO_PI = 6.283185307179586;

// The first two resonances of the mouth for a vowel, Hz.
struct Vowel {
    double first;
    double second;
};
constexpr Vowel VOWEL_A{730.0, 1090.0};
constexpr Vowel VOWEL_E{530.0, 1840.0};
constexpr Vowel VOWEL_I{270.0, 2290.0};
constexpr Vowel VOWEL_O{570.0, 840.0};
constexpr Vowel VOWEL_U{300.0, 870.0};

// A two-pole resonator: rings at its frequency with the given bandwidth.
class Resonator {
public:
    Resonator(double frequency, double bandwidth) { Tune(frequency, bandwidth); }
    void Tune(double frequency, double bandwidth) {
        double r = std::exp(-M_PI * bandwidth / SPEECH_RATE);
        m_a1 = 2.0 * r * std::cos(SPEECH_TWO_PI * frequency / SPEECH_RATE);
        m_a2 = -r * r;
        m_gain = 1.0 - r;
    }
    double Step(double x) {
        double y = m_gain * x + m_a1 * m_y1 + m_a2 * m_y2;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    double m_a1 = 0.0, m_a2 = 0.0, m_gain = 0.0;
    double m_y1 = 0.0, m_y2 = 0.0;
};

// Syllables spoken one after another, each a vowel of its length in seconds; the pitch falls a
// little over the word, as a spoken word's does, and each syllable swells and fades.
WaveData _Word(const std::vector<std::pair<Vowel, double>>& syllables, double pitch) {
    Resonator first(500.0, 80.0), second(1500.0, 120.0);
    std::vector<double> signal;
    double total = 0.0;
    for (const auto& syllable : syllables) total += syllable.second;
    double phase = 0.0, elapsed = 0.0;
    for (const auto& syllable : syllables) {
        first.Tune(syllable.first.first, 80.0);
        second.Tune(syllable.first.second, 120.0);
        size_t count = static_cast<size_t>(syllable.second * SPEECH_RATE);
        for (size_t i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / static_cast<double>(count);
            double f0 = pitch * (1.0 - 0.15 * (elapsed + syllable.second * t) / total);
            phase += f0 / SPEECH_RATE;
            // The glottis: a sharp pulse once a period.
            double pulse = 0.0;
            if (phase >= 1.0) {
                phase -= 1.0;
                pulse = 1.0;
            }
            double envelope = std::sin(M_PI * t);
            signal.push_back(envelope * (first.Step(pulse) + 0.6 * second.Step(pulse)));
        }
        elapsed += syllable.second;
    }
    // A short silence ends the word, so words spoken in a row stay apart.
    signal.resize(signal.size() + SPEECH_RATE / 20, 0.0);
    double largest = 1e-9;
    for (double v : signal) largest = std::max(largest, std::fabs(v));
    WaveData wave;
    wave.sampleRate = SPEECH_RATE;
    for (double v : signal) wave.samples.push_back(static_cast<int16_t>(std::lround(v / largest * 0.7 * 32767.0)));
    return wave;
}

}  // namespace

std::vector<DemoSound> MakeDemoSpeech() {
    return {
        {"Acknowledged.wav", _Word({{VOWEL_A, 0.14}, {VOWEL_O, 0.16}, {VOWEL_E, 0.2}}, 125.0)},
        {"Engaging.wav", _Word({{VOWEL_E, 0.12}, {VOWEL_A, 0.18}, {VOWEL_I, 0.16}}, 135.0)},
        {"Returning.wav", _Word({{VOWEL_I, 0.1}, {VOWEL_U, 0.2}, {VOWEL_I, 0.16}}, 120.0)},
    };
}

}  // namespace sound_tools
