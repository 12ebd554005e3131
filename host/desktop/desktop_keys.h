// The desktop's keys in the host's own key table (DirectInput key codes, as control maps and
// scripts name them) and its modifier keys as input-event modifier bits.
#pragma once
#include <SDL2/SDL.h>

// 0 for a key the table has no code for.
int DesktopKeyCode(SDL_Scancode scancode);
// INPUT_MODIFIER_* bits of the Shift, Ctrl and Alt keys held.
int DesktopKeyModifiers(Uint16 modifiers);
