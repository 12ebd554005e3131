// WAV files of 16-bit mono PCM: the form every sound of the demo data takes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sound_tools {

struct WaveData {
    uint32_t sampleRate = 11025;
    std::vector<int16_t> samples;  // mono
};

// The whole file: the RIFF header, the "fmt " chunk (PCM, one channel, 16 bits) and the "data"
// chunk, every field little-endian.
std::vector<uint8_t> EncodeWave(const WaveData& wave);
// Reads what EncodeWave writes (16-bit mono PCM); false for anything else or a short file.
bool DecodeWave(const std::vector<uint8_t>& bytes, WaveData* out);
bool WriteWaveFile(const std::string& path, const WaveData& wave);

}  // namespace sound_tools
