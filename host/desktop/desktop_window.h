// The desktop window of simhost --window: an SDL window that APP stands for and the graphics
// device presents into. Its messages, pumped by appProcessMessages, become the host's input:
// keys and mouse into INP (and keys into CTL's key bindings), joysticks and game controllers into
// CTL's joystick bindings; closing it ends the run, losing focus makes the application inactive.
// Nothing here runs in a headless host.
#pragma once
#include <deque>
#include <vector>

#include <SDL2/SDL.h>

#include "host/components/application.h"

class Host;
struct DesktopSdl;

// SDL's video drivers that open windows nobody can see (its fallbacks where no display is).
bool IsInvisibleVideoDriver(const char* driver);

class HostDesktopWindow final : public ApplicationWindow {
public:
    // A mouse button goes to INP's mouse handler as a button record (0 left, 1 right, 2 middle);
    // a move as one axis record for each axis it changed (0 x, 1 y, 2 the wheel).
    // A joystick axis at its end reads as this control value.
    static constexpr float kJoystickAxisRange = 1000.0f;

    explicit HostDesktopWindow(bool verbose);
    ~HostDesktopWindow() override;
    HostDesktopWindow(const HostDesktopWindow&) = delete;
    HostDesktopWindow& operator=(const HostDesktopWindow&) = delete;

    // Opens the window (full screen when asked); false, with a --verbose message, when no window
    // can be opened: the host then stays headless.
    bool Open(int width, int height, bool fullScreen);
    // Starts the joystick devices without a window (input alone); false when SDL cannot.
    bool OpenInputDevices();
    // APP works through this window, and its input goes to the host's INP and CTL.
    void Attach(Host& host);
    // APP is headless again.
    void Detach();
    // The host this window was attached to is gone (its APP with it): nothing is left to detach.
    void HostEnded() { m_host = nullptr; }

    // Handles the waiting events in order. A mouse button that follows a move in the same pump
    // waits for the next one: the menus find what lies under the pointer once a frame, and a
    // press handled in the frame the pointer arrived would go to what lay under it before.
    bool PumpMessages() override;
    void* Handle() override { return m_window; }
    void PlaceFullScreen(int x, int y, int width, int height) override;
    void RestoreWindow() override;
    void ShowPicture(const uint32_t* argb, int width, int height) override;

    SDL_Window* Window() const { return m_window; }
    // One event, as PumpMessages handles each; false when it closes the window.
    bool HandleEvent(const SDL_Event& event);

private:
    bool m_verbose;
    const DesktopSdl* m_sdl = nullptr;  // set once SDL is loaded
    bool m_videoStarted = false;
    bool m_inputStarted = false;
    SDL_Window* m_window = nullptr;
    Host* m_host = nullptr;
    std::vector<SDL_Joystick*> m_joysticks;
    int m_mouseAxes[3] = {0, 0, 0};
    int m_windowedWidth = 0;
    int m_windowedHeight = 0;
    // The menus' picture last shown and the window surface it was stretched over: the mouse is
    // placed on the picture, in the menus' own pixels.
    int m_pictureWidth = 0, m_pictureHeight = 0;
    int m_surfaceWidth = 0, m_surfaceHeight = 0;
    std::deque<SDL_Event> m_waiting;  // polled, not yet handled (a button after a move)

    bool _LoadSdl();
    void _OpenJoystick(int deviceIndex);
    void _CloseJoystick(SDL_JoystickID instance);
    void _Key(const SDL_KeyboardEvent& key, bool down);
    void _MouseButton(const SDL_MouseButtonEvent& button, bool down);
    void _MouseMotion(const SDL_MouseMotionEvent& motion);
    // A window position in the pixels of the picture shown (the menus' own, when stretched).
    void _PicturePosition(int* x, int* y) const;
};
