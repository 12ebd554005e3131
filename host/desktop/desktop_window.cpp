/*
 * Connects an SDL window, mouse, keyboard and joysticks to a Host. Open starts video and creates
 * the window, then OpenInputDevices starts joystick support, which can also be used without a
 * window. After Attach, PumpMessages collects SDL's events in m_waiting and passes them to
 * HandleEvent, which turns them into calls on the host's Input, Controls and Application. In the
 * other direction ShowPicture copies finished frames to the window and records the sizes that
 * _PicturePosition uses to map mouse positions back to picture pixels.
 */
#include "host/desktop/desktop_window.h"

#include <strings.h>

#include <cstdio>

#include "host/desktop/desktop_keys.h"
#include "host/desktop/desktop_sdl.h"
#include "host/host.h"

// The comparison ignores case. The driver must not be null; Open tests for that first.
bool IsInvisibleVideoDriver(const char* driver) {
    // "evdev" is the dummy driver reading keyboards straight from the kernel: it shows nothing either.
    for (const char* invisible : {"offscreen", "dummy", "evdev"})
        if (strcasecmp(driver, invisible) == 0) return true;
    return false;
}

HostDesktopWindow::HostDesktopWindow(bool verbose) : m_verbose(verbose) {}

// The order matters: the application must drop its pointer to this window first, and joysticks and
// window must be closed before the subsystems they belong to are shut down.
HostDesktopWindow::~HostDesktopWindow() {
    Detach();
    for (SDL_Joystick* joystick : m_joysticks) m_sdl->JoystickClose(joystick);
    m_joysticks.clear();
    if (m_window) m_sdl->DestroyWindow(m_window);
    // The two flags record which subsystems this object started, so each start is matched by one
    // quit.
    if (m_videoStarted) m_sdl->QuitSubSystem(SDL_INIT_VIDEO);
    if (m_inputStarted) m_sdl->QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

bool HostDesktopWindow::Open(int width, int height, bool fullScreen) {
    if (m_window) return true;
    // Frames arrive as pixels from the surfaceless context; the window shows them through the
    // window system's own image calls, never a second GL context beside ours.
    // The player asked for a window: that he gets none is said whether or not --verbose is on.
    if (!_LoadSdl()) {
        std::fprintf(stderr, "simhost: --window: no display to open a window on (%s); running headless\n",
                     DesktopSdlError());
        return false;
    }
    // SDL consults this hint when it creates the window surface, so it has to be set before
    // ShowPicture first asks for one.
    m_sdl->SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int started = 0;
    {
        QuietLibraryErrors quiet(!m_verbose);
        started = m_sdl->InitSubSystem(SDL_INIT_VIDEO);
    }
    if (started != 0) {
        std::fprintf(stderr, "simhost: --window: no display to open a window on (%s); running headless\n",
                     m_sdl->GetError());
        return false;
    }
    // Without a display SDL falls back on drivers that show nothing: a window there would be a
    // flight nobody sees and menus nobody can click.
    const char* driver = m_sdl->GetCurrentVideoDriver();
    if (!driver || IsInvisibleVideoDriver(driver)) {
        std::fprintf(stderr,
                     "simhost: --window: no display to open a window on (SDL's %s driver shows nothing); running "
                     "headless\n",
                     driver ? driver : "unnamed");
        // m_videoStarted is not set yet, so the destructor would not shut video down; it is undone
        // here.
        m_sdl->QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    m_videoStarted = true;
    // The desktop variant of full screen keeps the display's current mode, so the surface can
    // differ in size from the picture and ShowPicture then scales.
    Uint32 flags = fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    m_window = m_sdl->CreateWindow("simhost", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!m_window) {
        std::fprintf(stderr, "simhost: --window: the window cannot be opened (%s); running headless\n",
                     m_sdl->GetError());
        m_sdl->QuitSubSystem(SDL_INIT_VIDEO);
        m_videoStarted = false;
        return false;
    }
    // Kept for RestoreWindow; PlaceFullScreen changes the window's size but not these.
    m_windowedWidth = width;
    m_windowedHeight = height;
    // The result is ignored on purpose: a window without joystick support still counts as opened.
    OpenInputDevices();
    return true;
}

// May be called repeatedly. After a failure m_inputStarted stays false, so a later call can try
// again.
bool HostDesktopWindow::OpenInputDevices() {
    if (m_inputStarted) return true;
    if (!_LoadSdl()) {
        if (m_verbose) std::fprintf(stderr, "simhost: no joystick support (%s)\n", DesktopSdlError());
        return false;
    }
    int started = 0;
    {
        QuietLibraryErrors quiet(!m_verbose);
        started = m_sdl->InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    }
    if (started != 0) {
        if (m_verbose) std::fprintf(stderr, "simhost: no joystick support (%s)\n", m_sdl->GetError());
        return false;
    }
    m_inputStarted = true;
    // Devices present now; later ones announce themselves with a device-added event.
    for (int index = 0; index < m_sdl->NumJoysticks(); ++index) _OpenJoystick(index);
    return true;
}

// Keeps a plain pointer without owning the host, so Detach or the destructor must run while the
// host still exists.
void HostDesktopWindow::Attach(Host& host) {
    m_host = &host;
    host.Application().SetWindow(this);
}

void HostDesktopWindow::Detach() {
    // Another window may have been set in the meantime; that one is left in place.
    if (m_host && m_host->Application().Window() == this) m_host->Application().SetWindow(nullptr);
    m_host = nullptr;
}

// Returns false once a quit or close event was handled, though the events queued behind it are
// still processed.
bool HostDesktopWindow::PumpMessages() {
    bool open = true;
    if (!_LoadSdl()) return open;
    SDL_Event event;
    while (m_sdl->PollEvent(&event)) m_waiting.push_back(event);
    bool moved = false;
    while (!m_waiting.empty()) {
        const SDL_Event& next = m_waiting.front();
        const bool button = next.type == SDL_MOUSEBUTTONDOWN || next.type == SDL_MOUSEBUTTONUP;
        // A button event that follows a motion waits for the next call, so the host gets a turn at
        // the new position before the click. With motion, key, press and release queued, this call
        // handles the motion and the key, the next one the press and the release.
        if (moved && button) break;
        if (next.type == SDL_MOUSEMOTION) moved = true;
        if (!HandleEvent(next)) open = false;
        // Removed only after handling, because next refers to the element inside the queue.
        m_waiting.pop_front();
    }
    return open;
}

// Gives false only when the program is asked to end; events it does not know are ignored and give
// true.
bool HostDesktopWindow::HandleEvent(const SDL_Event& event) {
    if (!_LoadSdl()) return true;
    switch (event.type) {
    case SDL_QUIT: return false;
    case SDL_WINDOWEVENT:
        // Events of other windows are skipped. With no window of its own the object accepts them
        // all.
        if (m_window && event.window.windowID != m_sdl->GetWindowID(m_window)) break;
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) return false;
        if (m_host && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) m_host->Application().SetActive(false);
        if (m_host && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) m_host->Application().SetActive(true);
        break;
    case SDL_KEYDOWN: _Key(event.key, true); break;
    case SDL_KEYUP: _Key(event.key, false); break;
    case SDL_MOUSEBUTTONDOWN: _MouseButton(event.button, true); break;
    case SDL_MOUSEBUTTONUP: _MouseButton(event.button, false); break;
    case SDL_MOUSEMOTION: _MouseMotion(event.motion); break;
    case SDL_MOUSEWHEEL:
        // SDL reports wheel steps, while the host is given a running total: steps of 1, 1 and -1
        // leave the axis at 1 if it began at 0. The total grows even while no host is attached.
        m_mouseAxes[2] += event.wheel.y;
        if (m_host) {
            m_host->Input().SetMouseAxis(2, m_mouseAxes[2]);
            int modifiers = DesktopKeyModifiers(static_cast<Uint16>(m_sdl->GetModState()));
            m_host->Input().InjectEvent(InputEventRecord{INPUT_EVENT_MOUSE_AXIS, 0, 2, modifiers});
        }
        break;
    // The same field means different things: a device index when added, an instance id when
    // removed.
    case SDL_JOYDEVICEADDED: _OpenJoystick(event.jdevice.which); break;
    case SDL_JOYDEVICEREMOVED: _CloseJoystick(event.jdevice.which); break;
    // The stick's own id is not passed on, so all open joysticks drive the same axes and buttons.
    // A raw value of 32767 becomes kJoystickAxisRange, 16384 about half of it.
    case SDL_JOYAXISMOTION:
        if (m_host)
            m_host->Controls().SetJoystickAxis(event.jaxis.axis,
                                               static_cast<float>(event.jaxis.value) / 32767.0f * kJoystickAxisRange);
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (m_host) m_host->Controls().SetJoystickButton(event.jbutton.button, event.type == SDL_JOYBUTTONDOWN);
        break;
    default: break;
    }
    return true;
}

void HostDesktopWindow::PlaceFullScreen(int x, int y, int width, int height) {
    if (!m_window) return;
    m_sdl->SetWindowPosition(m_window, x, y);
    m_sdl->SetWindowSize(m_window, width, height);
}

// Full screen is left first, then the size given to Open is applied, since PlaceFullScreen may
// have changed it.
void HostDesktopWindow::RestoreWindow() {
    if (!m_window) return;
    m_sdl->SetWindowFullscreen(m_window, 0);
    m_sdl->SetWindowSize(m_window, m_windowedWidth, m_windowedHeight);
}

// Device indices shift as sticks come and go, so the lasting instance id decides whether a stick
// is already open. SDL also announces the sticks present at start, which OpenInputDevices has
// opened already; without the check they would be listed twice.
void HostDesktopWindow::_OpenJoystick(int deviceIndex) {
    SDL_JoystickID instance = m_sdl->JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_Joystick* joystick : m_joysticks)
        if (m_sdl->JoystickInstanceID(joystick) == instance) return;
    if (SDL_Joystick* joystick = m_sdl->JoystickOpen(deviceIndex)) {
        m_joysticks.push_back(joystick);
        if (m_verbose) std::fprintf(stderr, "simhost: joystick %s\n", m_sdl->JoystickName(joystick));
    }
}

// An id that is not in the list, such as that of a stick that could not be opened, is ignored.
void HostDesktopWindow::_CloseJoystick(SDL_JoystickID instance) {
    for (size_t i = 0; i < m_joysticks.size(); ++i)
        if (m_sdl->JoystickInstanceID(m_joysticks[i]) == instance) {
            m_sdl->JoystickClose(m_joysticks[i]);
            m_joysticks.erase(m_joysticks.begin() + static_cast<long>(i));
            return;
        }
}

void HostDesktopWindow::_Key(const SDL_KeyboardEvent& key, bool down) {
    // Held keys repeat in the desktop; a control sees one press and holds until the key is up.
    if (!m_host || key.repeat) return;
    int code = DesktopKeyCode(key.keysym.scancode);
    if (code == 0) return;
    int modifiers = DesktopKeyModifiers(key.keysym.mod);
    // The lowest bit of the last field tells press from release, and the modifier bits are
    // combined with it.
    m_host->Input().InjectEvent(InputEventRecord{INPUT_EVENT_KEY, 0, code, (down ? 1 : 0) | modifiers});
    m_host->Controls().SetKeyDown(code, modifiers, down);
}

void HostDesktopWindow::_MouseButton(const SDL_MouseButtonEvent& button, bool down) {
    if (!m_host) return;
    // The host's numbering is left 0, right 1, middle 2, which differs from SDL's, where middle
    // comes before right. Further buttons are ignored.
    int index = button.button == SDL_BUTTON_LEFT ? 0 : button.button == SDL_BUTTON_RIGHT ? 1
                                                   : button.button == SDL_BUTTON_MIDDLE ? 2
                                                                                       : -1;
    if (index < 0) return;
    m_host->Input().SetMouseButton(index, down);
    int modifiers = DesktopKeyModifiers(static_cast<Uint16>(m_sdl->GetModState()));
    int x = button.x, y = button.y;
    // The button state and the position are set before the event is injected, so the host's state
    // already matches the event when it is queued.
    _PicturePosition(&x, &y);
    m_host->Input().SetMousePosition(x, y);
    m_host->Input().InjectEvent(InputEventRecord{INPUT_EVENT_MOUSE_BUTTON, 0, index, (down ? 1 : 0) | modifiers});
}

// The axes add up relative movement in unscaled units, while the position is absolute and mapped
// to the picture.
void HostDesktopWindow::_MouseMotion(const SDL_MouseMotionEvent& motion) {
    if (!m_host) return;
    m_mouseAxes[0] += motion.xrel;
    m_mouseAxes[1] += motion.yrel;
    m_host->Input().SetMouseAxis(0, m_mouseAxes[0]);
    m_host->Input().SetMouseAxis(1, m_mouseAxes[1]);
    int x = motion.x, y = motion.y;
    _PicturePosition(&x, &y);
    m_host->Input().SetMousePosition(x, y);
    int modifiers = DesktopKeyModifiers(static_cast<Uint16>(m_sdl->GetModState()));
    // One event per axis that really moved: a purely horizontal motion injects axis 0 only.
    if (motion.xrel != 0) m_host->Input().InjectEvent(InputEventRecord{INPUT_EVENT_MOUSE_AXIS, 0, 0, modifiers});
    if (motion.yrel != 0) m_host->Input().InjectEvent(InputEventRecord{INPUT_EVENT_MOUSE_AXIS, 0, 1, modifiers});
}

// Scales a window position to the picture last shown: with a 640-wide picture on a 1280-wide
// surface, x 1000 becomes 500. The product is formed in 64 bits so it cannot overflow an int.
// Until a picture is shown, positions pass through unchanged.
void HostDesktopWindow::_PicturePosition(int* x, int* y) const {
    if (m_pictureWidth > 0 && m_surfaceWidth > 0 && m_surfaceHeight > 0) {
        *x = static_cast<int>(static_cast<long long>(*x) * m_pictureWidth / m_surfaceWidth);
        *y = static_cast<int>(static_cast<long long>(*y) * m_pictureHeight / m_surfaceHeight);
    }
}

bool HostDesktopWindow::_LoadSdl() {
    if (!m_sdl) m_sdl = OpenDesktopSdl();
    return m_sdl != nullptr;
}

// Expects rows of width pixels, 4 bytes each, with no padding between them.
void HostDesktopWindow::ShowPicture(const uint32_t* argb, int width, int height) {
    // A null picture clears the recorded size, so mouse positions are in window pixels again; the
    // window's contents are left as they are.
    if (!argb) m_pictureWidth = m_pictureHeight = 0;
    if (!m_window || !m_sdl || !argb || width < 1 || height < 1) return;
    // Fetched for each frame because a resize invalidates the old surface. It belongs to the
    // window and must not be freed here.
    SDL_Surface* target = m_sdl->GetWindowSurface(m_window);
    if (!target) return;
    // The surface only refers to the caller's pixels without copying them, so they must stay valid
    // until FreeSurface below, which leaves them alone.
    SDL_Surface* picture = m_sdl->CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32,
                                                                 width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!picture) return;
    // A format with alpha blends by default; without this, pixels with low alpha would let the
    // previous frame show through.
    m_sdl->SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    m_pictureWidth = width;
    m_pictureHeight = height;
    m_surfaceWidth = target->w;
    m_surfaceHeight = target->h;
    if (target->w == width && target->h == height)
        m_sdl->UpperBlit(picture, nullptr, target, nullptr);
    else
        m_sdl->UpperBlitScaled(picture, nullptr, target, nullptr);
    m_sdl->FreeSurface(picture);
    // The blit only changes memory; this call brings the frame to the screen.
    m_sdl->UpdateWindowSurface(m_window);
}
