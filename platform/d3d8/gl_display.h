// The process's one EGL display (Mesa's surfaceless platform) and the contexts made on it.
#pragma once
#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "platform/d3d8/direct3d.h"

namespace d3d8 {

struct OpenGlDisplay {
    EGLDisplay display;
    EGLConfig config;
    AdapterLimits limits;
    // The front-face winding (GL_CW or GL_CCW) that, under the clip control the devices use,
    // means "clockwise as seen on the screen".
    unsigned int clockwiseOnScreen;
};

// The display, initialised on first use and kept for the life of the process (terminating it
// would unload the driver before its last allocations are freed); null when there is no usable
// driver (the reason is written once to standard error).
const OpenGlDisplay* SharedOpenGlDisplay();

bool OpenGlAdapterLimits(AdapterLimits* limits);

// A 4.5 compatibility-profile context with a pbuffer of the size, made current. False when the
// driver refuses either.
bool CreateOpenGlContext(unsigned int width, unsigned int height, EGLContext* context, EGLSurface* pbuffer);
// A context with a 16 x 16 pbuffer, made current: the one the display was probed with while it
// is unused, else a new one.
bool TakeOpenGlContext(EGLContext* context, EGLSurface* pbuffer);

// Makes the context (with its pbuffer) current on this thread. Every context switch of the layer
// goes through here, so the layer knows which context is current without asking EGL, whose own
// query costs a system call; a draw or an upload that finds its context current costs nothing.
bool MakeOpenGlContextCurrent(EGLContext context, EGLSurface pbuffer);
// Leaves no context current on this thread.
void ReleaseCurrentOpenGlContext();

}  // namespace d3d8
