/*
 * Brings up one EGL display per process and hands out OpenGL contexts on it. The first call to
 * SharedOpenGlDisplay runs the whole set-up: display, API, configuration, then a probe context
 * whose limits are read and stored. That context is parked as a spare, which the first
 * TakeOpenGlContext call receives; later calls create their own. Display, configuration and spare
 * live in one static state, while the record of the current context is kept per thread. Making a
 * context current or releasing it updates that record together with EGL.
 */
#include "platform/d3d8/gl_display.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>

namespace d3d8 {
namespace {

struct DisplayState {
    // Set by the first attempt, whether or not it succeeds, so a failed set-up is not repeated and
    // its message is not printed again.
    bool tried = false;
    // True from eglInitialize onwards, and cleared by _Terminate; it decides whether callers get
    // the display or null.
    bool usable = false;
    OpenGlDisplay display{};
    // The context the limits were asked of, kept for the first device: making a context sets
    // up the whole software pipeline again, a good part of a start-up's driver time.
    EGLContext spareContext = EGL_NO_CONTEXT;
    EGLSurface sparePbuffer = EGL_NO_SURFACE;
};

// The context this thread made current through the layer (EGL keeps one per thread as well).
thread_local EGLContext t_currentContext = EGL_NO_CONTEXT;

DisplayState& _State() {
    static DisplayState state;
    return state;
}

// Undoes a set-up that failed after eglInitialize. The context is released first because EGL puts
// off destroying one that is still current.
void _Terminate() {
    DisplayState& state = _State();
    if (!state.usable)
        return;
    ReleaseCurrentOpenGlContext();
    eglTerminate(state.display.display);
    eglReleaseThread();
    state.usable = false;
}

// Returns false in every case, so a failing step can report and leave in one statement.
bool _Fail(const char* what) {
    std::fprintf(stderr, "d3d8: no OpenGL display: %s (EGL error 0x%04X). Is Mesa's EGL driver installed?\n", what,
                 static_cast<unsigned>(eglGetError()));
    return false;
}

// The pbuffer only makes a context current: every surface the devices draw, the front buffer
// included, is an object of the context's own.
EGLSurface _CreatePbuffer(unsigned int width, unsigned int height) {
    DisplayState& state = _State();
    const EGLint attributes[] = {EGL_WIDTH, static_cast<EGLint>(width), EGL_HEIGHT, static_cast<EGLint>(height),
                                 EGL_NONE};
    return eglCreatePbufferSurface(state.display.display, state.display.config, attributes);
}

const EGLint kContextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     4,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     5,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                     EGL_NONE};

bool _Initialise(DisplayState& state) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        return _Fail("eglGetPlatformDisplayEXT is missing");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        return _Fail("no surfaceless display");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor))
        return _Fail("eglInitialize failed");
    state.display.display = display;
    // Set before the remaining steps because _Terminate does nothing while it is false; a later
    // failure clears it again.
    state.usable = true;
    // EGL creates contexts for the bound API, which is OpenGL ES by default, so this has to come
    // before the probe context.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        _Terminate();
        return _Fail("no desktop OpenGL");
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_DEPTH_SIZE,
                                       24,
                                       EGL_STENCIL_SIZE,
                                       8,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT,
                                       EGL_NONE};
    EGLint count = 0;
    // eglChooseConfig succeeds even when nothing matches, hence the test of the count. The sizes
    // asked for are minimums.
    if (!eglChooseConfig(display, configAttributes, &state.display.config, 1, &count) || count < 1) {
        _Terminate();
        return _Fail("no RGBA8 configuration with depth 24 and stencil 8");
    }
    EGLContext context;
    EGLSurface pbuffer;
    if (!CreateOpenGlContext(16, 16, &context, &pbuffer)) {
        _Terminate();
        return _Fail("no OpenGL 4.5 compatibility context");
    }
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    GLfloat anisotropy = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &anisotropy);
    // A driver that does not know the anisotropy query raises an error; the limit then stays at 1,
    // meaning no anisotropic filtering.
    if (glGetError() != GL_NO_ERROR)
        anisotropy = 1.0f;
    // Capped at 16384: a driver reporting 32768 yields 16384, one reporting 8192 keeps 8192.
    state.display.limits.maxTextureSize = static_cast<UINT>(size > 16384 ? 16384 : size);
    state.display.limits.maxAnisotropy = static_cast<UINT>(anisotropy < 1.0f ? 1.0f : anisotropy);
    // GL decides a triangle's facing from its winding as the primitive has it in clip space,
    // whatever origin glClipControl sets, so under the devices' upper-left origin a triangle
    // clockwise on the screen is clockwise for glFrontFace: no probe draw (and no shader compiled
    // for it) is needed to find that out.
    state.display.clockwiseOnScreen = GL_CW;
    // A context can be current on only one thread at a time, so the spare is let go here and
    // whichever thread takes it can bind it.
    ReleaseCurrentOpenGlContext();
    state.spareContext = context;
    state.sparePbuffer = pbuffer;
    return true;
}

}  // namespace

const OpenGlDisplay* SharedOpenGlDisplay() {
    DisplayState& state = _State();
    if (!state.tried) {
        // The result of the set-up is read from the usable flag below, not from the return value.
        state.tried = true;
        _Initialise(state);
    }
    return state.usable ? &state.display : nullptr;
}

// On failure the caller's limits are left untouched.
bool OpenGlAdapterLimits(AdapterLimits* limits) {
    const OpenGlDisplay* display = SharedOpenGlDisplay();
    if (!display)
        return false;
    *limits = display->limits;
    return true;
}

// On success the caller holds both handles, and this layer keeps no copy of them beyond the record
// of the current context.
bool TakeOpenGlContext(EGLContext* context, EGLSurface* pbuffer) {
    DisplayState& state = _State();
    if (state.spareContext == EGL_NO_CONTEXT)
        return CreateOpenGlContext(16, 16, context, pbuffer);
    *context = state.spareContext;
    *pbuffer = state.sparePbuffer;
    // Cleared before the handles are tried, so the spare is given out at most once.
    state.spareContext = EGL_NO_CONTEXT;
    state.sparePbuffer = EGL_NO_SURFACE;
    if (MakeOpenGlContextCurrent(*context, *pbuffer))
        return true;
    // A spare that cannot be made current is destroyed and a new context takes its place,
    // overwriting both outputs.
    eglDestroySurface(state.display.display, *pbuffer);
    eglDestroyContext(state.display.display, *context);
    return CreateOpenGlContext(16, 16, context, pbuffer);
}

// Reads the shared state directly, since it also runs during set-up; the display and configuration
// must already be stored. The outputs are meaningful only when it returns true, as the failure
// paths destroy what they made.
bool CreateOpenGlContext(unsigned int width, unsigned int height, EGLContext* context, EGLSurface* pbuffer) {
    DisplayState& state = _State();
    EGLDisplay display = state.display.display;
    *context = eglCreateContext(display, state.display.config, EGL_NO_CONTEXT, kContextAttributes);
    if (*context == EGL_NO_CONTEXT)
        return false;
    *pbuffer = _CreatePbuffer(width, height);
    if (*pbuffer == EGL_NO_SURFACE || !MakeOpenGlContextCurrent(*context, *pbuffer)) {
        if (*pbuffer != EGL_NO_SURFACE)
            eglDestroySurface(display, *pbuffer);
        eglDestroyContext(display, *context);
        return false;
    }
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Accepts 4.5, 4.6 and any higher major version; 4.4 and 3.3 are turned down.
    if (major < 4 || (major == 4 && minor < 5)) {
        // Released before destruction so the thread's record does not keep a dead handle, which a
        // later context with the same value would match.
        ReleaseCurrentOpenGlContext();
        eglDestroySurface(display, *pbuffer);
        eglDestroyContext(display, *context);
        return false;
    }
    return true;
}

bool MakeOpenGlContextCurrent(EGLContext context, EGLSurface pbuffer) {
    // Only the context is compared, so a context must always come with its own pbuffer.
    // EGL_NO_CONTEXT is excluded because it is also the record's initial value.
    if (context == t_currentContext && context != EGL_NO_CONTEXT)
        return true;
    if (!eglMakeCurrent(_State().display.display, pbuffer, pbuffer, context))
        return false;
    // Recorded only once EGL has accepted the switch; after a failure the record still names the
    // former context.
    t_currentContext = context;
    return true;
}

void ReleaseCurrentOpenGlContext() {
    eglMakeCurrent(_State().display.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    t_currentContext = EGL_NO_CONTEXT;
}

}  // namespace d3d8
