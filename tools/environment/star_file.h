// Writer of the star data file and the demo sky: star lists from text or from a seeded generator,
// and the small textures the demo environment file names.
//
// Star data file, little-endian: star count (i32), then 16 bytes a star: first angle and second
// angle (f32, degrees), magnitude (f32), spectral class (4 characters, the first counts).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace environment_tools {

struct StarEntry {
    float firstAngle;
    float secondAngle;
    float magnitude;
    char spectralClass[4];
};

std::vector<uint8_t> EncodeStarFile(const std::vector<StarEntry>& stars);
// One star a line: "first second magnitude class"; blank lines and lines from ';' or '#' are
// skipped. False (with the line number in error) for a line that does not read.
bool ParseStarList(const std::string& text, std::vector<StarEntry>* out, std::string* error);
// count stars spread over the sphere, magnitudes -1.5..6 (about 2.5 times as many with each
// magnitude fainter), classes O..M weighted as the eye sees them; the same seed gives the same
// field on every machine.
std::vector<StarEntry> GenerateStarField(int count, uint32_t seed);

// An uncompressed 32-bit TGA; rgba holds width x height x 4 bytes, rows from the top.
std::vector<uint8_t> EncodeTarga(int width, int height, const std::vector<uint8_t>& rgba);

// Writes the demo sky's star file and every texture the demo environment file names into folder
// (which must exist). False when a file could not be written.
bool WriteDemoSky(const std::string& folder);

}  // namespace environment_tools
