/*
 * Loads a whole grey map into memory and turns it into 16-bit levels. The signature picks binary
 * or text form, then one cursor moves through the header numbers and on into the levels, with the
 * same number reader serving the header and the text form. The image is filled in as soon as the
 * header passes, so after a later failure it holds partial data.
 */
#include "tools/terrain/grey_image.h"

#include <cctype>
#include <fstream>
#include <iterator>

namespace terrain_tools {

namespace {

// Reads the next decimal number of the header, skipping white space and # comments.
bool _Number(const std::string& data, size_t& at, uint32_t* value) {
    while (at < data.size()) {
        // Stops on the newline, which the white-space branch then consumes; a comment may be
        // followed by further blanks or comments.
        if (data[at] == '#') {
            while (at < data.size() && data[at] != '\n') ++at;
        } else if (std::isspace(static_cast<unsigned char>(data[at]))) {
            ++at;
        } else {
            break;
        }
    }
    if (at >= data.size() || !std::isdigit(static_cast<unsigned char>(data[at]))) return false;
    uint64_t number = 0;
    while (at < data.size() && std::isdigit(static_cast<unsigned char>(data[at]))) {
        number = number * 10 + static_cast<uint64_t>(data[at++] - '0');
        // Checked after each digit, so the 64-bit total stays far from wrapping however long the
        // digit run is.
        if (number > 0xFFFFFFFFu) return false;
    }
    *value = static_cast<uint32_t>(number);
    return true;
}

}  // namespace

bool ReadGreyImage(const std::string& path, GreyImage* image, std::string* reason) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *reason = "cannot open " + path;
        return false;
    }
    std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (data.size() < 2 || data[0] != 'P' || (data[1] != '5' && data[1] != '2')) {
        *reason = path + " is not a grey map (P2 or P5)";
        return false;
    }
    bool binary = data[1] == '5';
    size_t at = 2;
    uint32_t width, height, maximum;
    if (!_Number(data, at, &width) || !_Number(data, at, &height) || !_Number(data, at, &maximum) || width == 0 ||
        height == 0 || width > 32767 || height > 32767 || maximum == 0 || maximum > 65535) {
        *reason = path + " has a bad grey map header";
        return false;
    }
    image->width = static_cast<int>(width);
    image->height = static_cast<int>(height);
    image->maximum = maximum;
    image->levels.assign(size_t(width) * height, 0);
    if (binary) {
        // The number reader stops on the first non-digit. Skip exactly one byte: a first level of
        // 10 or 32 would look like white space too.
        ++at;  // the single white-space byte after the header
        size_t bytesPerLevel = maximum > 255 ? 2 : 1;
        if (data.size() < at + image->levels.size() * bytesPerLevel) {
            *reason = path + " is shorter than its header says";
            return false;
        }
        for (size_t i = 0; i < image->levels.size(); ++i) {
            const auto* p = reinterpret_cast<const unsigned char*>(&data[at + i * bytesPerLevel]);
            // Two-byte levels come high byte first: bytes 1 and 44 give 300.
            image->levels[i] = bytesPerLevel == 2 ? static_cast<uint16_t>(p[0] << 8 | p[1]) : p[0];
        }
    } else {
        for (uint16_t& level : image->levels) {
            uint32_t value;
            if (!_Number(data, at, &value) || value > maximum) {
                *reason = path + " has a bad or missing level";
                return false;
            }
            level = static_cast<uint16_t>(value);
        }
    }
    return true;
}

}  // namespace terrain_tools
