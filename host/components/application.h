// APP, headless: always active and windowed unless a test says otherwise, with a fixed identity
// so network games of two hosts recognise each other.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "interfaces/app.h"

// A desktop window APP stands for when the host runs with one (host/desktop/): it pumps the
// window's messages and carries out the full-screen operations. Headless, there is none.
class ApplicationWindow {
public:
    virtual ~ApplicationWindow() = default;
    // Handles pending messages; false once the window has been closed.
    virtual bool PumpMessages() = 0;
    // The window's handle, what the graphics device presents into.
    virtual void* Handle() = 0;
    virtual void PlaceFullScreen(int x, int y, int width, int height) = 0;
    virtual void RestoreWindow() = 0;
    // Shows a picture of 0xAARRGGBB pixels (top row first) filling the window: the menus' screen;
    // the mouse then moves in the picture's pixels. Null: no picture is shown any more.
    virtual void ShowPicture(const uint32_t* argb, int width, int height) { (void)argb, (void)width, (void)height; }
};

class HostApplication final : public ApplicationInterface {
public:
    // The application folder is the current folder when the host starts (the data root).
    HostApplication();

    int appProcessMessages() override;
    int appIsActive() override;
    const char* appGetApplicationFolder() override;
    int appIsWindowed() override;
    void appFullScreenPrepare() override;
    void appFullScreenPlaceWindow(int x, int y, int width, int height) override;
    void appFullScreenRestore() override;
    void appFullScreenNotify(int state) override;
    void* appGetWindowHandle() override;
    void* appGetInstanceHandle() override;
    const unsigned char* appGetApplicationGuid() override;

    // The next appProcessMessages reports that the application is closing.
    void RequestClose() { m_closing = true; }
    void SetActive(bool active) { m_active = active; }
    void SetWindowed(bool windowed) { m_windowed = windowed; }
    // The desktop window APP works through from now on (null: headless again); not owned.
    void SetWindow(ApplicationWindow* window) { m_desktopWindow = window; }
    ApplicationWindow* Window() const { return m_desktopWindow; }
    // Every full-screen call in order ("prepare", "place 0 0 640 480", "restore", "notify 0").
    const std::vector<std::string>& FullScreenCalls() const { return m_fullScreenCalls; }

private:
    std::string m_folder;
    bool m_closing = false;
    bool m_active = true;
    bool m_windowed = true;
    std::vector<std::string> m_fullScreenCalls;
    ApplicationWindow* m_desktopWindow = nullptr;
    // Opaque handles: distinct addresses that nothing dereferences.
    char m_window = 0;
    char m_instance = 0;
};
