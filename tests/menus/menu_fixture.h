// A menu manager of this process on a fresh host whose DSP is the recording display, in a
// temporary folder of its own: tests write the start-up file ("Menus.ini"), the text table
// ("text/MenuText.str") and other files there, then start a run and step it.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "host/host.h"
#include "host/plugins/menu_code_log.h"
#include "menus/menu.h"
#include "menus/menu_manager.h"
#include "tests/support/fake_dsp.h"
#include "tests/support/temporary_folder.h"

// The calls the demo menu-code library reported.
class RecordingMenuCodeLog final : public MenuCodeLogInterface {
public:
    std::vector<std::tuple<std::string, int, int>> events;
    void Record(const char* event, int object, int value) override { events.emplace_back(event, object, value); }
    // "Event object value" lines, in order; Update lines left out unless asked for.
    std::vector<std::string> Lines(bool withUpdates = false) const;
};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void WriteFile(const std::string& relative, const std::string& text) const;
    // Menus.ini from the start-up keys (after [Panelworks]) and the further sections.
    void WriteMenus(const std::string& startupKeys, const std::string& sections) const;
    // An 8-bit BMP of width x height whose rows (top first) hold the given values.
    void WriteHotSpots(const std::string& relative, int width, int height, const std::vector<unsigned char>& topDown) const;
    // Start of a run on Menus.ini (mnuRunMenus without its loop); false when it failed.
    bool StartRun(const char* startMenu = "");
    void StopRun();
    // One step of the run; the mouse first moves to (x, y) when x is not negative.
    int StepAt(int x = -1, int y = -1);
    // A left button press and release at (x, y), each followed by a step.
    void ClickAt(int x, int y);
    MenuClass* Current() const { return manager.currentMenu; }
    template <class T> T* Item(int number, MenuItemInterfaceId id) {
        void* out = nullptr;
        manager.mnuQueryItemInterface(number, id, &out);
        return static_cast<T*>(out);
    }

    MenuManagerClass manager;
    std::unique_ptr<TemporaryFolder> folder;  // the data root, the current folder while the test runs
    std::string root;
    std::unique_ptr<Host> host;
    std::unique_ptr<FakeDisplay> display;
    RecordingMenuCodeLog codeLog;
    bool running = false;
};

// The standard text style and the label texts of the test menus.
extern const char* const kMenuStyles;
