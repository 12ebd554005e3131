/*
 * Sets up and drives a menu manager for the menu tests without the real display component. SetUp
 * builds a temporary data folder, a host and a fake display, then registers the display, the code
 * log and the manager with that host. Tests write their INI, text and hot-spot files under the
 * root, start a run, and advance it one step at a time with mouse input fed to the host. TearDown
 * stops a run still going and takes everything down in a fixed order.
 */
#include "tests/menus/menu_fixture.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "core/folders.h"
#include "platform/win32/libraries.h"
#include "tests/support/fake_registration.h"

const char* const kMenuStyles =
    "[Plain]\nFontName=Liberation Sans\nFontSize=20\nTextColor=200,200,200\n\n";

// The tuple ("FocusChanged", 1, 0) becomes the line "FocusChanged 1 0".
std::vector<std::string> RecordingMenuCodeLog::Lines(bool withUpdates) const {
    std::vector<std::string> out;
    for (const auto& [event, object, value] : events) {
        if (!withUpdates && event == "Update") continue;
        out.push_back(event + " " + std::to_string(object) + " " + std::to_string(value));
    }
    return out;
}

void MenuTest::SetUp() {
    folder = std::make_unique<TemporaryFolder>();
    ASSERT_FALSE(folder->Path().empty());
    root = folder->Path();
    // The stream in WriteFile creates no folders, so text/ has to exist first.
    std::filesystem::create_directories(root + "/text");
    WriteFile("text/MenuText.str",
              "MAIN_TITLE = Main Menu\nSTART = Start\nOPTIONS = Options\nBACK = Back\nQUIT = Quit\n");
    // DSP is left out of the host's own components so that the fake display can take its place.
    host = std::make_unique<Host>(TestHostSettingsWithout({"DSP"}));
    display = std::make_unique<FakeDisplay>();
    // Full-screen backgrounds and a small cursor, so the mouse may go anywhere on the screen.
    for (const char* background : {"main.bmp", "options.bmp", "deep.bmp", "second.bmp", "fallback.bmp"})
        display->imageSizes[background] = {640, 480};
    display->imageSizes["arrow.bmp"] = {16, 16};
    ASSERT_TRUE(display->Register(*host));
    ASSERT_TRUE(host->Register("MCL", static_cast<MenuCodeLogInterface*>(&codeLog)));
    ASSERT_TRUE(host->Register("MNU", static_cast<MenuManagerInterface*>(&manager)));
    win32::SetLibraryFolder(ENGINE_BINARY_DIR "/lib");
    manager.Init();
}

// The manager exits while the host and its components still exist, and the host goes before the
// display registered with it.
void MenuTest::TearDown() {
    if (running) StopRun();
    manager.Exit();
    host.reset();
    display.reset();
    folder.reset();
}

void MenuTest::WriteFile(const std::string& relative, const std::string& text) const {
    std::ofstream out(root + "/" + relative, std::ios::binary);
    out << text;
}

// The start-up keys land inside [Panelworks], so they must come before any section header.
void MenuTest::WriteMenus(const std::string& startupKeys, const std::string& sections) const {
    WriteFile("Menus.ini", "[Panelworks]\nTextFilename=MenuText.str\n" + startupKeys + "\n" + kMenuStyles + sections);
}

void MenuTest::WriteHotSpots(const std::string& relative, int width, int height,
                             const std::vector<unsigned char>& topDown) const {
    // BMP rows are padded to a multiple of four bytes: width 2 gives 4, width 5 gives 8.
    int stride = (width + 3) / 4 * 4;
    // Pixels start at 1078: 14 bytes of file header, 40 of info header and 256 palette entries of
    // 4 bytes. Fields not set below stay zero.
    std::string bytes(1078 + stride * height, '\0');
    // Writes the low byte first, as BMP requires: 1078 is 0x436, stored as 36 04 00 00.
    auto put32 = [&bytes](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<uint32_t>(bytes.size()));
    put32(10, 1078);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = 8;
    // A positive height means the bottom row is stored first. For a 2 x 2 image of 3, 4, 5, 6, the
    // values 5, 6 go to offset 1078 and 3, 4 to 1082. topDown must hold width * height values.
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            bytes[1078 + (height - 1 - row) * stride + column] = static_cast<char>(topDown[row * width + column]);
    WriteFile(relative, bytes);
}

bool MenuTest::StartRun(const char* startMenu) {
    GetWorkingDirectory(manager.baseFolder, sizeof manager.baseFolder);
    running = manager.Start("Menus", startMenu);
    // After a failed start running stays false, so TearDown does not stop a run that never began.
    if (running) {
        host->Fader().fadSetFadeTime(0.0f);
        manager.inputEnabled = 1;
    }
    return running;
}

void MenuTest::StopRun() {
    manager.Stop();
    running = false;
}

int MenuTest::StepAt(int x, int y) {
    if (x >= 0) host->Input().SetMousePosition(x, y);
    return manager.Step();
}

// The first step lets the menu see the mouse in place before the press. Press and release each set
// both the queued event and the button state.
void MenuTest::ClickAt(int x, int y) {
    host->Input().SetMousePosition(x, y);
    manager.Step();
    host->Input().InjectEvent({INPUT_EVENT_MOUSE_BUTTON, 0, 0, 1});
    host->Input().SetMouseButton(0, true);
    manager.Step();
    host->Input().InjectEvent({INPUT_EVENT_MOUSE_BUTTON, 0, 0, 0});
    host->Input().SetMouseButton(0, false);
    manager.Step();
}
