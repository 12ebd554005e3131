/*
 * Turns 16-bit mono samples into the bytes of a WAV file and back. EncodeWave builds the whole
 * file in memory from small helpers that append little-endian numbers and four-letter tags, and
 * WriteWaveFile puts those bytes on disk. DecodeWave reads the same layout at fixed offsets: a
 * 44-byte header with the samples straight after it. The two must change together, since a field
 * moved or added in the encoder would make the decoder refuse the file.
 */
#include "tools/sounds/wave_files.h"

#include <cstring>
#include <fstream>

namespace sound_tools {

namespace {

// The low byte goes first whatever the byte order of the machine: 0x1234 is stored as 34 12. Bits
// above the sixteenth are dropped.
void _Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// The low half goes first, then the high half, so a rate of 11025 (0x2B11) becomes 11 2B 00 00.
void _Put32(std::vector<uint8_t>& out, uint32_t value) {
    _Put16(out, value & 0xFFFF);
    _Put16(out, value >> 16);
}

// Exactly four characters are stored and the literal's closing zero is left out, so a shorter name
// needs its padding space, as in "fmt ".
void _PutTag(std::vector<uint8_t>& out, const char tag[4]) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// Does no range check of its own: the caller must know that at + 1 lies inside the vector.
// DecodeWave sees to this by testing the size first.
uint32_t _Get16(const std::vector<uint8_t>& in, size_t at) { return in[at] | (in[at + 1] << 8); }

uint32_t _Get32(const std::vector<uint8_t>& in, size_t at) { return _Get16(in, at) | (_Get16(in, at + 2) << 16); }

// The length is tested before the address of in[at] is taken, so a tag that would run past the end
// counts as not found.
bool _TagAt(const std::vector<uint8_t>& in, size_t at, const char tag[4]) {
    return at + 4 <= in.size() && std::memcmp(&in[at], tag, 4) == 0;
}

}  // namespace

// Three samples, for example, give 6 data bytes, a RIFF size of 42 and a file of 50 bytes. With no
// samples the result is a header of 44 bytes with a data size of 0, which DecodeWave accepts.
std::vector<uint8_t> EncodeWave(const WaveData& wave) {
    const uint32_t dataBytes = static_cast<uint32_t>(wave.samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    _PutTag(out, "RIFF");
    // The RIFF size leaves out the tag and the size field themselves, 8 bytes, so the 44-byte
    // header counts as 36 here.
    _Put32(out, 36 + dataBytes);
    _PutTag(out, "WAVE");
    _PutTag(out, "fmt ");
    // The length of the format block: the six fields that follow take 2 + 2 + 4 + 4 + 2 + 2 bytes.
    _Put32(out, 16);
    _Put16(out, 1);  // PCM
    _Put16(out, 1);  // mono
    _Put32(out, wave.sampleRate);
    _Put32(out, wave.sampleRate * 2);  // bytes per second
    _Put16(out, 2);                    // bytes per sample frame
    _Put16(out, 16);
    _PutTag(out, "data");
    _Put32(out, dataBytes);
    // The cast to unsigned keeps the bit pattern of a negative sample: -2 becomes 0xFFFE and is
    // stored as FE FF.
    for (int16_t sample : wave.samples) _Put16(out, static_cast<uint16_t>(sample));
    return out;
}

// Expects each chunk at the offset where EncodeWave puts it, so a WAV file with another chunk
// ahead of its data is refused even if its sound is 16-bit mono. The output is left untouched
// until all the checks have passed.
bool DecodeWave(const std::vector<uint8_t>& bytes, WaveData* out) {
    // The size test has to come first: the header fields read below all lie within the first 44
    // bytes, and _Get16 and _Get32 rely on that.
    if (bytes.size() < 44 || !_TagAt(bytes, 0, "RIFF") || !_TagAt(bytes, 8, "WAVE") || !_TagAt(bytes, 12, "fmt ")) return false;
    if (_Get32(bytes, 16) != 16 || _Get16(bytes, 20) != 1 || _Get16(bytes, 22) != 1 || _Get16(bytes, 34) != 16) return false;
    if (!_TagAt(bytes, 36, "data")) return false;
    uint32_t dataBytes = _Get32(bytes, 40);
    // An odd count cannot be whole 16-bit samples. The subtraction cannot wrap, because at least
    // 44 bytes are known to be there; bytes beyond the stated data size are ignored.
    if (dataBytes % 2 != 0 || dataBytes > bytes.size() - 44) return false;
    out->sampleRate = _Get32(bytes, 24);
    out->samples.resize(dataBytes / 2);
    // The step through uint16_t restores the sign: the bytes FE FF read as 0xFFFE and become -2
    // again.
    for (size_t i = 0; i < out->samples.size(); ++i)
        out->samples[i] = static_cast<int16_t>(static_cast<uint16_t>(_Get16(bytes, 44 + 2 * i)));
    return true;
}

bool WriteWaveFile(const std::string& path, const WaveData& wave) {
    std::vector<uint8_t> bytes = EncodeWave(wave);
    // Binary mode keeps sample bytes that happen to equal a newline from being translated on
    // systems that do so, and an existing file is emptied first.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace sound_tools
