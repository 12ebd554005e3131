// SDL is opened when a desktop window, joystick or sound is first asked for, not when simhost
// starts: a headless run (the demo, every test run) never loads it nor the fifty libraries it
// brings with it (window systems, audio servers, codecs), whose loading and relocation were a
// sizeable part of every start.
#pragma once
#include <SDL2/SDL.h>

struct DesktopSdl {
    decltype(&::SDL_GetError) GetError;
    decltype(&::SDL_SetHint) SetHint;
    decltype(&::SDL_WasInit) WasInit;
    decltype(&::SDL_InitSubSystem) InitSubSystem;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem;
    decltype(&::SDL_GetCurrentVideoDriver) GetCurrentVideoDriver;
    decltype(&::SDL_PollEvent) PollEvent;
    decltype(&::SDL_GetModState) GetModState;
    decltype(&::SDL_CreateWindow) CreateWindow;
    decltype(&::SDL_DestroyWindow) DestroyWindow;
    decltype(&::SDL_GetWindowID) GetWindowID;
    decltype(&::SDL_SetWindowPosition) SetWindowPosition;
    decltype(&::SDL_SetWindowSize) SetWindowSize;
    decltype(&::SDL_SetWindowFullscreen) SetWindowFullscreen;
    decltype(&::SDL_NumJoysticks) NumJoysticks;
    decltype(&::SDL_JoystickOpen) JoystickOpen;
    decltype(&::SDL_JoystickClose) JoystickClose;
    decltype(&::SDL_JoystickName) JoystickName;
    decltype(&::SDL_JoystickInstanceID) JoystickInstanceID;
    decltype(&::SDL_JoystickGetDeviceInstanceID) JoystickGetDeviceInstanceID;
    decltype(&::SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&::SDL_CloseAudioDevice) CloseAudioDevice;
    decltype(&::SDL_PauseAudioDevice) PauseAudioDevice;
    decltype(&::SDL_LockAudioDevice) LockAudioDevice;
    decltype(&::SDL_UnlockAudioDevice) UnlockAudioDevice;
    decltype(&::SDL_RWFromFile) RWFromFile;
    decltype(&::SDL_LoadWAV_RW) LoadWAV_RW;
    decltype(&::SDL_FreeWAV) FreeWAV;
    decltype(&::SDL_BuildAudioCVT) BuildAudioCVT;
    decltype(&::SDL_ConvertAudio) ConvertAudio;
    decltype(&::SDL_GetWindowSurface) GetWindowSurface;
    decltype(&::SDL_CreateRGBSurfaceWithFormatFrom) CreateRGBSurfaceWithFormatFrom;
    decltype(&::SDL_SetSurfaceBlendMode) SetSurfaceBlendMode;
    decltype(&::SDL_UpperBlit) UpperBlit;
    decltype(&::SDL_UpperBlitScaled) UpperBlitScaled;
    decltype(&::SDL_FreeSurface) FreeSurface;
    decltype(&::SDL_UpdateWindowSurface) UpdateWindowSurface;

    // SDL_LoadWAV is a macro over these two.
    SDL_AudioSpec* LoadWAV(const char* file, SDL_AudioSpec* format, Uint8** data, Uint32* bytes) const {
        return LoadWAV_RW(RWFromFile(file, "rb"), 1, format, data, bytes);
    }
};

// The SDL library's functions, loaded on the first call; null (every later call too) when the
// library or one of the functions is missing, which callers treat as SDL failing to start.
const DesktopSdl* OpenDesktopSdl();
// Why OpenDesktopSdl gave null, for the --verbose messages.
const char* DesktopSdlError();

// While it lives, what the libraries beneath SDL print on the error stream (the sound library's
// page of device errors, a desktop bus's complaints) goes nowhere, unless quiet is false (--verbose
// shows it all). simhost's own one line of what failed follows when it is gone.
class QuietLibraryErrors {
public:
    explicit QuietLibraryErrors(bool quiet);
    ~QuietLibraryErrors();
    QuietLibraryErrors(const QuietLibraryErrors&) = delete;
    QuietLibraryErrors& operator=(const QuietLibraryErrors&) = delete;

private:
    int m_saved = -1;
};
