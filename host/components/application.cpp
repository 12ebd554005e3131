/*
 * Answers the engine's questions about the running process: its folder, its handles, and whether
 * it is active, windowed or closing. Once a desktop window has been set, message pumping,
 * full-screen placement and restoring also go through that window. Without one, the full-screen
 * calls just add to a log and the other answers come from stored flags. The window is held by
 * plain pointer, so it must outlive its use here or be replaced with null first.
 */
#include "host/components/application.h"

#include "platform/win32/paths.h"

namespace {
// The identity of this engine's network games: fixed, so every host running it agrees.
constexpr unsigned char kApplicationGuid[16] = {0x5F, 0x1C, 0x2A, 0x6E, 0x93, 0x47, 0x4B, 0x0D,
                                                0xA1, 0x58, 0x3C, 0x7E, 0x20, 0xD4, 0x96, 0x11};
}  // namespace

HostApplication::HostApplication() : m_folder(win32::CurrentFolderWindowsStyle()) {}

int HostApplication::appProcessMessages() {
    // Closing latches: after the window has reported itself closed, or a close was requested,
    // later calls keep returning 0 and the window is no longer looked at for the answer.
    if (m_desktopWindow && !m_desktopWindow->PumpMessages()) m_closing = true;
    return m_closing ? 0 : 1;
}
int HostApplication::appIsActive() { return m_active ? 1 : 0; }
const char* HostApplication::appGetApplicationFolder() { return m_folder.c_str(); }
int HostApplication::appIsWindowed() { return m_windowed ? 1 : 0; }
void HostApplication::appFullScreenPrepare() { m_fullScreenCalls.emplace_back("prepare"); }

void HostApplication::appFullScreenPlaceWindow(int x, int y, int width, int height) {
    m_fullScreenCalls.push_back("place " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) +
                                " " + std::to_string(height));
    if (m_desktopWindow) m_desktopWindow->PlaceFullScreen(x, y, width, height);
}

void HostApplication::appFullScreenRestore() {
    m_fullScreenCalls.emplace_back("restore");
    if (m_desktopWindow) m_desktopWindow->RestoreWindow();
}
void HostApplication::appFullScreenNotify(int state) { m_fullScreenCalls.push_back("notify " + std::to_string(state)); }
void* HostApplication::appGetWindowHandle() {
    void* handle = m_desktopWindow ? m_desktopWindow->Handle() : nullptr;
    return handle ? handle : &m_window;
}
void* HostApplication::appGetInstanceHandle() { return &m_instance; }
const unsigned char* HostApplication::appGetApplicationGuid() { return kApplicationGuid; }
