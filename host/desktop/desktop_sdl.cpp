/*
 * Fills a table of SDL function pointers at run time with dlopen and dlsym, so callers reach SDL
 * through the table and not through linked symbols. The first OpenDesktopSdl call settles the
 * outcome for the whole process: a complete table, or null with the reason left in s_sdlError.
 * Separately, QuietLibraryErrors swaps file descriptor 2 for /dev/null between its constructor and
 * destructor, so a message meant to be seen has to be printed after the object's scope ends.
 */
#include "host/desktop/desktop_sdl.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <string>

namespace {

// SDL 2's stable library name (what the linker would have recorded).
constexpr const char* kSdlLibraryName = "libSDL2-2.0.so.0";

std::string s_sdlError;

// Function is deduced from the table member, so the cast gives each pointer the exact type SDL's
// header declares.
template <class Function> bool _BindSdl(void* library, Function* function, const char* name) {
    *function = reinterpret_cast<Function>(dlsym(library, name));
    // The first missing name is the one kept.
    if (!*function && s_sdlError.empty()) s_sdlError = std::string("the SDL library has no ") + name;
    return *function != nullptr;
}

// The && chain stops at the first function not found and leaves the later members null, so the
// table may be used only when *loaded is true.
DesktopSdl _LoadSdl(bool* loaded) {
    DesktopSdl sdl{};
    *loaded = false;
    // RTLD_NOW resolves the symbols here, so an unusable library fails at this call and not in the
    // middle of a flight; RTLD_LOCAL keeps its names out of later symbol lookups.
    void* library = dlopen(kSdlLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = dlerror();
        s_sdlError = error ? error : "the SDL library cannot be loaded";
        return sdl;
    }
    // The library stays loaded for the life of the process, as a linked one would.
    bool bound = _BindSdl(library, &sdl.GetError, "SDL_GetError") && _BindSdl(library, &sdl.SetHint, "SDL_SetHint") &&
                 _BindSdl(library, &sdl.WasInit, "SDL_WasInit") &&
                 _BindSdl(library, &sdl.InitSubSystem, "SDL_InitSubSystem") &&
                 _BindSdl(library, &sdl.QuitSubSystem, "SDL_QuitSubSystem") &&
                 _BindSdl(library, &sdl.GetCurrentVideoDriver, "SDL_GetCurrentVideoDriver") &&
                 _BindSdl(library, &sdl.PollEvent, "SDL_PollEvent") &&
                 _BindSdl(library, &sdl.GetModState, "SDL_GetModState") &&
                 _BindSdl(library, &sdl.CreateWindow, "SDL_CreateWindow") &&
                 _BindSdl(library, &sdl.DestroyWindow, "SDL_DestroyWindow") &&
                 _BindSdl(library, &sdl.GetWindowID, "SDL_GetWindowID") &&
                 _BindSdl(library, &sdl.SetWindowPosition, "SDL_SetWindowPosition") &&
                 _BindSdl(library, &sdl.SetWindowSize, "SDL_SetWindowSize") &&
                 _BindSdl(library, &sdl.SetWindowFullscreen, "SDL_SetWindowFullscreen") &&
                 _BindSdl(library, &sdl.NumJoysticks, "SDL_NumJoysticks") &&
                 _BindSdl(library, &sdl.JoystickOpen, "SDL_JoystickOpen") &&
                 _BindSdl(library, &sdl.JoystickClose, "SDL_JoystickClose") &&
                 _BindSdl(library, &sdl.JoystickName, "SDL_JoystickName") &&
                 _BindSdl(library, &sdl.JoystickInstanceID, "SDL_JoystickInstanceID") &&
                 _BindSdl(library, &sdl.JoystickGetDeviceInstanceID, "SDL_JoystickGetDeviceInstanceID") &&
                 _BindSdl(library, &sdl.OpenAudioDevice, "SDL_OpenAudioDevice") &&
                 _BindSdl(library, &sdl.CloseAudioDevice, "SDL_CloseAudioDevice") &&
                 _BindSdl(library, &sdl.PauseAudioDevice, "SDL_PauseAudioDevice") &&
                 _BindSdl(library, &sdl.LockAudioDevice, "SDL_LockAudioDevice") &&
                 _BindSdl(library, &sdl.UnlockAudioDevice, "SDL_UnlockAudioDevice") &&
                 _BindSdl(library, &sdl.RWFromFile, "SDL_RWFromFile") &&
                 _BindSdl(library, &sdl.LoadWAV_RW, "SDL_LoadWAV_RW") && _BindSdl(library, &sdl.FreeWAV, "SDL_FreeWAV") &&
                 _BindSdl(library, &sdl.BuildAudioCVT, "SDL_BuildAudioCVT") &&
                 _BindSdl(library, &sdl.ConvertAudio, "SDL_ConvertAudio") &&
                 _BindSdl(library, &sdl.GetWindowSurface, "SDL_GetWindowSurface") &&
                 _BindSdl(library, &sdl.CreateRGBSurfaceWithFormatFrom, "SDL_CreateRGBSurfaceWithFormatFrom") &&
                 _BindSdl(library, &sdl.SetSurfaceBlendMode, "SDL_SetSurfaceBlendMode") &&
                 _BindSdl(library, &sdl.UpperBlit, "SDL_UpperBlit") &&
                 _BindSdl(library, &sdl.UpperBlitScaled, "SDL_UpperBlitScaled") &&
                 _BindSdl(library, &sdl.FreeSurface, "SDL_FreeSurface") &&
                 _BindSdl(library, &sdl.UpdateWindowSurface, "SDL_UpdateWindowSurface");
    *loaded = bound;
    return sdl;
}

}  // namespace

const DesktopSdl* OpenDesktopSdl() {
    // Declared before the table because the table's initializer writes through its address. Both
    // are static, so a failed load is not tried again.
    static bool loaded = false;
    static const DesktopSdl sdl = _LoadSdl(&loaded);
    return loaded ? &sdl : nullptr;
}

const char* DesktopSdlError() { return s_sdlError.c_str(); }

// The redirection works on the descriptor and so covers the whole process, including C libraries
// that write to it directly. If any step fails, m_saved ends as -1 and the stream stays as it was.
QuietLibraryErrors::QuietLibraryErrors(bool quiet) {
    if (!quiet) return;
    // Text already buffered belongs to the real stream and must leave before the switch.
    std::fflush(stderr);
    int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere == -1) return;
    m_saved = dup(STDERR_FILENO);
    if (m_saved != -1 && dup2(nowhere, STDERR_FILENO) == -1) {
        close(m_saved);
        m_saved = -1;
    }
    // Descriptor 2 holds its own reference to /dev/null by now, so this one is no longer needed.
    close(nowhere);
}

QuietLibraryErrors::~QuietLibraryErrors() {
    if (m_saved == -1) return;
    // Flushed while still redirected; otherwise buffered library output would appear once the
    // stream is back.
    std::fflush(stderr);
    dup2(m_saved, STDERR_FILENO);
    close(m_saved);
}
