#include "platform/d3d8/window_presenter.h"

#include <SDL2/SDL.h>

namespace d3d8 {
namespace {
// SDL numbers its windows from 1 in the order they open; a desktop run opens one or two.
constexpr Uint32 kWindowIdsSearched = 64;
}  // namespace

bool IsDesktopWindow(void* window) {
    if (!window || SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    // Compared by address, never dereferenced: a headless host's handle is an opaque byte.
    for (Uint32 id = 1; id <= kWindowIdsSearched; ++id)
        if (SDL_GetWindowFromID(id) == static_cast<SDL_Window*>(window))
            return true;
    return false;
}

void ShowFrameInWindow(void* window, const uint32_t* argb, unsigned int width, unsigned int height) {
    if (!argb || width == 0 || height == 0 || !IsDesktopWindow(window))
        return;
    SDL_Window* desktopWindow = static_cast<SDL_Window*>(window);
    SDL_Surface* target = SDL_GetWindowSurface(desktopWindow);
    if (!target)
        return;
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), static_cast<int>(width),
                                                            static_cast<int>(height), 32, static_cast<int>(width) * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
    if (!frame)
        return;
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    if (target->w == static_cast<int>(width) && target->h == static_cast<int>(height))
        SDL_BlitSurface(frame, nullptr, target, nullptr);
    else
        SDL_BlitScaled(frame, nullptr, target, nullptr);
    SDL_FreeSurface(frame);
    SDL_UpdateWindowSurface(desktopWindow);
}

}  // namespace d3d8
