// The seven vertex layouts meshes are built of, and what a colour of four floats becomes on the
// device.
#pragma once
#include <cstdint>

// Bytes of one vertex of a VertexType; 12 (a bare position) for any other value.
int VertexTypeSize(int vertexType);

// A colour channel as a device colour byte: the channel times 255, truncated toward zero, low 8
// bits (a channel outside 0..1 is not clamped: 1.5 gives 126).
uint32_t ColourChannelByte(float channel);
// Alpha in the top byte, then red, green, blue.
uint32_t DeviceColour(float red, float green, float blue, float alpha);
// The same with alpha 255.
uint32_t OpaqueDeviceColour(const float rgb[3]);
