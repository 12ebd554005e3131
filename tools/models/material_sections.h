// Material sections of an INI file turned into the 896-byte material records of a .LOD file,
// with the keys and defaults the engine reads them with.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int MATERIAL_RECORD_BYTES = 896;

// The record of the section, little-endian; false with a message when the file or section is
// missing or the stage count is outside 0 to 8.
bool EncodeMaterialSection(const std::string& iniFile, const std::string& section, std::vector<uint8_t>* out,
                           std::string* error);
