#include "platform/d3d8/window_presenter.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

#include <SDL2/SDL.h>

namespace d3d8 {
namespace {
// SDL numbers its windows from 1 in the order they open; a desktop run opens one or two.
constexpr Uint32 kWindowIdsSearched = 64;

// The layer never loads SDL itself: a window can only be SDL's when the host has loaded SDL to
// open it, so a headless process (which never loads it) pays nothing for the window support.
struct WindowSdl {
    decltype(&::SDL_WasInit) WasInit;
    decltype(&::SDL_GetWindowFromID) GetWindowFromID;
    decltype(&::SDL_GetWindowSurface) GetWindowSurface;
    decltype(&::SDL_CreateRGBSurfaceWithFormatFrom) CreateRGBSurfaceWithFormatFrom;
    decltype(&::SDL_SetSurfaceBlendMode) SetSurfaceBlendMode;
    decltype(&::SDL_UpperBlit) UpperBlit;
    decltype(&::SDL_UpperBlitScaled) UpperBlitScaled;
    decltype(&::SDL_FreeSurface) FreeSurface;
    decltype(&::SDL_UpdateWindowSurface) UpdateWindowSurface;
};

template <class Function> bool _BindWindowSdl(void* library, Function* function, const char* name) {
    *function = reinterpret_cast<Function>(dlsym(library, name));
    return *function != nullptr;
}

constexpr const char* kSdlLibraryName = "libSDL2-2.0.so.0";

// Looks through the loaded objects' paths without touching the file system, as a frame
// presented by a headless process asks on every present.
int _NoteSdlObject(dl_phdr_info* info, size_t, void* found) {
    const char* name = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
    name = name ? name + 1 : info->dlpi_name;
    if (name && std::strncmp(name, "libSDL2-2.0.so", 14) == 0)
        *static_cast<bool*>(found) = true;
    return 0;
}

bool _SdlIsLoaded() {
    bool found = false;
    dl_iterate_phdr(_NoteSdlObject, &found);
    return found;
}

bool _BindAll(WindowSdl* sdl) {
    void* library = dlopen(kSdlLibraryName, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!library)
        return false;
    // The host never unloads SDL once it has opened a window with it, so the functions stay
    // valid after the reference taken here is dropped.
    bool bound = _BindWindowSdl(library, &sdl->WasInit, "SDL_WasInit") &&
                 _BindWindowSdl(library, &sdl->GetWindowFromID, "SDL_GetWindowFromID") &&
                 _BindWindowSdl(library, &sdl->GetWindowSurface, "SDL_GetWindowSurface") &&
                 _BindWindowSdl(library, &sdl->CreateRGBSurfaceWithFormatFrom, "SDL_CreateRGBSurfaceWithFormatFrom") &&
                 _BindWindowSdl(library, &sdl->SetSurfaceBlendMode, "SDL_SetSurfaceBlendMode") &&
                 _BindWindowSdl(library, &sdl->UpperBlit, "SDL_UpperBlit") &&
                 _BindWindowSdl(library, &sdl->UpperBlitScaled, "SDL_UpperBlitScaled") &&
                 _BindWindowSdl(library, &sdl->FreeSurface, "SDL_FreeSurface") &&
                 _BindWindowSdl(library, &sdl->UpdateWindowSurface, "SDL_UpdateWindowSurface");
    dlclose(library);
    return bound;
}

// SDL's functions once the host has loaded it; null before.
const WindowSdl* _FindWindowSdl() {
    static WindowSdl sdl;
    static bool bound = false;
    if (!bound && _SdlIsLoaded())
        bound = _BindAll(&sdl);
    return bound ? &sdl : nullptr;
}

bool _IsWindowOf(const WindowSdl& sdl, void* window) {
    if (sdl.WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    // Compared by address, never dereferenced: a headless host's handle is an opaque byte.
    for (Uint32 id = 1; id <= kWindowIdsSearched; ++id)
        if (sdl.GetWindowFromID(id) == static_cast<SDL_Window*>(window))
            return true;
    return false;
}
}  // namespace

bool IsDesktopWindow(void* window) {
    const WindowSdl* sdl = window ? _FindWindowSdl() : nullptr;
    return sdl && _IsWindowOf(*sdl, window);
}

void ShowFrameInWindow(void* window, const uint32_t* argb, unsigned int width, unsigned int height) {
    const WindowSdl* found = argb && width > 0 && height > 0 && window ? _FindWindowSdl() : nullptr;
    if (!found || !_IsWindowOf(*found, window))
        return;
    const WindowSdl& sdl = *found;
    SDL_Window* desktopWindow = static_cast<SDL_Window*>(window);
    SDL_Surface* target = sdl.GetWindowSurface(desktopWindow);
    if (!target)
        return;
    SDL_Surface* frame = sdl.CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), static_cast<int>(width),
                                                            static_cast<int>(height), 32, static_cast<int>(width) * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
    if (!frame)
        return;
    sdl.SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    if (target->w == static_cast<int>(width) && target->h == static_cast<int>(height))
        sdl.UpperBlit(frame, nullptr, target, nullptr);
    else
        sdl.UpperBlitScaled(frame, nullptr, target, nullptr);
    sdl.FreeSurface(frame);
    sdl.UpdateWindowSurface(desktopWindow);
}

}  // namespace d3d8
