// The OpenGL backend: each device draws with its own 4.5 compatibility context on the shared
// surfaceless EGL display, rows in Direct3D's order (top first) and Direct3D's depth range.
#pragma once
#include <memory>

#include "platform/d3d8/backend.h"

namespace d3d8 {

// Null when the display or a context cannot be had.
std::unique_ptr<DeviceBackend> CreateOpenGlBackend();

}  // namespace d3d8
