/*
 * Looks up the byte size of a vertex layout and packs float colours into 32-bit device colours,
 * one byte per channel.
 */
#include "graphics/device/vertex_formats.h"

int VertexTypeSize(int vertexType) {
    switch (vertexType) {
    case 1: return 32;
    case 2: return 40;
    case 3: return 88;
    case 4: return 36;
    case 5: return 44;
    case 6: return 92;
    case 7: return 28;
    default: return 12;
    }
}

uint32_t ColourChannelByte(float channel) {
    float scaled = channel * 255.0f;
    // Beyond the range of an int the truncation has no meaning; such a channel gives 0.
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f)) return 0;
    // The cast goes through int because turning a float of -1 or less straight into an unsigned
    // value is undefined. A channel of -0.5 scales to -127.5, truncates to -127 and leaves 129.
    return static_cast<uint32_t>(static_cast<int>(scaled)) & 0xFFu;
}

uint32_t DeviceColour(float red, float green, float blue, float alpha) {
    return ColourChannelByte(alpha) << 24 | ColourChannelByte(red) << 16 | ColourChannelByte(green) << 8 |
           ColourChannelByte(blue);
}

uint32_t OpaqueDeviceColour(const float rgb[3]) {
    return 0xFF000000u | ColourChannelByte(rgb[0]) << 16 | ColourChannelByte(rgb[1]) << 8 | ColourChannelByte(rgb[2]);
}
