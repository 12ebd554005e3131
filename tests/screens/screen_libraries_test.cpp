// The screens as the menus reach them: the single-mission library loaded into the host creates
// its five screens, and each of the host's menu-code libraries hands out its screen from MSN,
// brings it up and takes it down again.
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "interfaces/library_exports.h"
#include "interfaces/menu_code.h"
#include "mission/runtime/mission_control.h"
#include "platform/win32/libraries.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/fake_obj.h"

class ScreenLibrariesTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        StartHost(TestHostSettingsWithout({"OBJ", "TER", "SND", "MNU", "DSP", "INP"}));
        ASSERT_TRUE(obj.Register(*host));
        ASSERT_TRUE(ter.Register(*host));
        ASSERT_TRUE(mnu.Register(*host));
        ASSERT_TRUE(dsp.Register(*host));
        ASSERT_TRUE(inp.Register(*host));
        ASSERT_NE(host->Modules().dllLoadModule("Solosortie"), 0);
        loaded = true;
        mode = static_cast<MissionControlClass*>(static_cast<MissionControlInterface*>(host->Registry().Find("MSN")));
        ASSERT_NE(mode, nullptr);
        win32::SetLibraryFolder(ENGINE_BINARY_DIR "/lib");
    }
    void TearDown() override {
        if (loaded) host->Modules().dllUnloadModule("Solosortie");
        MissionTest::TearDown();
    }
    FakeObjectManager obj;
    FakeTerrain ter;
    FakeMenuManager mnu;
    FakeDisplay dsp;
    FakeInput inp;
    bool loaded = false;
    MissionControlClass* mode = nullptr;
};

TEST_F(ScreenLibrariesTest, EachMenuCodeLibraryBringsUpTheModesScreenAndTakesItDown) {
    struct Case {
        const char* library;
        MissionScreen screen;
    };
    const Case cases[] = {
        {"DebriefMenuCode", MISSION_SCREEN_DEBRIEFING}, {"BriefingMenuCode", MISSION_SCREEN_BRIEFING},
        {"RosterMenuCode", MISSION_SCREEN_ROSTER},      {"PlanningMapMenuCode", MISSION_SCREEN_PLANNING_MAP},
        {"LoadoutMenuCode", MISSION_SCREEN_LOADOUT},
    };
    for (const Case& c : cases) {
        void* library = win32::LoadLibrary(c.library);
        ASSERT_NE(library, nullptr) << c.library;
        auto init = reinterpret_cast<InitMenuCodeFunction>(win32::GetProcAddress(library, "InitMenuCode"));
        auto exit = reinterpret_cast<ExitMenuCodeFunction>(win32::GetProcAddress(library, "ExitMenuCode"));
        ASSERT_TRUE(init && exit) << c.library;
        MenuCodeInterface* code = nullptr;
        init(&host->Registry(), &code);
        ASSERT_NE(code, nullptr) << c.library;
        EXPECT_EQ(code, mode->screens[c.screen]) << c.library;
        EXPECT_EQ(dsp.Live("text").size(), 2u) << c.library;  // the footer is up
        code->Update();
        const InputEventRecord escape{INPUT_EVENT_KEY, 0, 1, 1};
        code->InputEvent(&escape);  // item 1 has no destination in this menu: nothing happens
        exit();
        EXPECT_TRUE(dsp.Live("text").empty()) << c.library;
        win32::FreeLibrary(library);
    }
}

// The briefing menu's buttons through the single-mission library's briefing: back keeps the menu
// history, accept returns, fly ends the menus, and the further buttons (on to the roster, the map
// and the loadout) lead to their menus as on every mission screen.
TEST_F(ScreenLibrariesTest, TheBriefingsButtonsLeadOnToEachDestination) {
    std::vector<std::unique_ptr<FakeMenuItem>> buttons;
    for (int number = 1; number <= 7; ++number) {
        if (number == 4) continue;  // the briefing's text
        buttons.push_back(std::make_unique<FakeMenuItem>(std::set<MenuItemInterfaceId>{MENUIF_DESTINATION_MENU}));
        buttons.back()->number = number;
        mnu.items[number] = buttons.back().get();
    }
    void* library = win32::LoadLibrary("BriefingMenuCode");
    ASSERT_NE(library, nullptr);
    auto init = reinterpret_cast<InitMenuCodeFunction>(win32::GetProcAddress(library, "InitMenuCode"));
    auto exit = reinterpret_cast<ExitMenuCodeFunction>(win32::GetProcAddress(library, "ExitMenuCode"));
    ASSERT_TRUE(init && exit);
    MenuCodeInterface* code = nullptr;
    init(&host->Registry(), &code);
    ASSERT_NE(code, nullptr);
    const struct {
        int item;
        std::pair<int, int> message;
    } clicks[] = {
        {1, {MNU_MSG_GOTO_ITEM_MENU, 1}}, {2, {MNU_MSG_GOTO_REMEMBERED, 0}}, {3, {MNU_MSG_EXIT, 1}},
        {5, {MNU_MSG_JUMP_ITEM_MENU, 5}}, {6, {MNU_MSG_JUMP_ITEM_MENU, 6}}, {7, {MNU_MSG_JUMP_ITEM_MENU, 7}},
    };
    for (const auto& click : clicks) {
        mnu.messages.clear();
        mnu.focusPosition = click.item;
        const InputEventRecord release{INPUT_EVENT_MOUSE_BUTTON, 0, 0, 0};
        code->InputEvent(&release);
        EXPECT_EQ(mnu.messages, (std::vector<std::pair<int, int>>{click.message})) << "item " << click.item;
    }
    // The text itself leads nowhere.
    mnu.messages.clear();
    mnu.focusPosition = 4;
    const InputEventRecord release{INPUT_EVENT_MOUSE_BUTTON, 0, 0, 0};
    EXPECT_EQ(code->InputEvent(&release), 0);
    EXPECT_TRUE(mnu.messages.empty());
    exit();
    win32::FreeLibrary(library);
    mnu.items.clear();
}
