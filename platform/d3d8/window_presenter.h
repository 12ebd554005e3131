// Shows a presented frame in a desktop window. The devices always draw into the surfaceless
// context, so a windowed run draws exactly the pixels a headless one does; presenting into a
// window is a copy of the front buffer, made only when the handle is one of this process's
// SDL windows (the handle a headless host hands out is never touched).
#pragma once
#include <cstdint>

namespace d3d8 {

// argb: width x height pixels, top row first. Does nothing unless window is a live SDL window.
void ShowFrameInWindow(void* window, const uint32_t* argb, unsigned int width, unsigned int height);
// True when window is one of this process's SDL windows.
bool IsDesktopWindow(void* window);

}  // namespace d3d8
