// The remembered menu names through the built menu library: Panelworks loaded into the host, its
// menus run by mnuRunMenus on the host's display, the navigation posted as menu code posts it.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host.h"
#include "interfaces/mnu.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/host_menu_steps.h"

namespace {

namespace fs = std::filesystem;

// Options and Main (a menu remembers itself unless it says otherwise) push their names when they
// are left; Deep does not. Each menu's item 1 leads on: Options -> Deep -> Main -> Options.
const char* const kRoundTripMenus =
    "[Panelworks]\nWidth=640\nHeight=480\nTextFilename=MenuText.str\nFadeTime=0\n\n"
    "[Plain]\nFontName=Liberation Sans\nFontSize=20\nTextColor=200,200,200\n\n"
    "[Main]\nBackgroundImage=main.bmp\nMenuItem001=ToOptions\n\n"
    "[ToOptions]\nMenuItemType=TEXTBUTTON\nTextSetting=Plain\nTextStringID=OPTIONS\nTextPosition=100,100\n"
    "DestinationMenu=Options\n\n"
    "[Options]\nBackgroundImage=options.bmp\nRememberMenu=TRUE\nMenuItem001=ToDeep\n\n"
    "[ToDeep]\nMenuItemType=TEXTBUTTON\nTextSetting=Plain\nTextStringID=START\nTextPosition=100,200\n"
    "DestinationMenu=Deep\n\n"
    "[Deep]\nBackgroundImage=deep.bmp\nRememberMenu=FALSE\nMenuItem001=ToMain\n\n"
    "[ToMain]\nMenuItemType=TEXTBUTTON\nTextSetting=Plain\nTextStringID=BACK\nTextPosition=100,300\n"
    "DestinationMenu=Main\n";

}  // namespace

// Options is left for Deep (its name is remembered), Deep for Main, and Main's item leads back
// to Options, which is still in the history: the menus return to it. The names stay as entering
// Options anew on top would leave them: Options's, then Main's pushed as Main was left. So
// MNU_MSG_GOTO_REMEMBERED rebuilds Main as the only menu, and once more Options, rather than
// ending the menus.
TEST(RememberedMenus, AMenuReachedAgainThroughTheHistoryKeepsItsRememberedName) {
    if (!HostLibrariesBuilt({"Panelworks"})) GTEST_SKIP() << "the menu library is not built";
    TemporaryFolder folder;
    folder.Write("Menus.ini", kRoundTripMenus);
    folder.Write("text/MenuText.str", "OPTIONS = Options\nSTART = Start\nBACK = Back\n");
    const fs::path picture = fs::path(ENGINE_SOURCE_DIR) / "data" / "Menus" / "SubMenu.bmp";
    for (const char* name : {"main.bmp", "options.bmp", "deep.bmp"}) fs::copy_file(picture, fs::path(folder.Path()) / name);
    std::vector<std::string> loaded;
    int result = -1;
    std::string shownAfterReturn, shownAfterFirst, shownAtTheEnd;
    size_t loadedAfterReturn = 0;
    {
        Host host(TestHostSettings());
        ASSERT_NE(host.Modules().dllLoadModule("Panelworks"), 0);
        auto* menus = static_cast<MenuManagerInterface*>(host.Registry().Find("MNU"));
        ASSERT_NE(menus, nullptr);
        host.Display().onBackground = [&](const char* file) { loaded.emplace_back(file ? file : ""); };
        auto shown = [&] {
            for (const auto& object : host.Display().Scene())
                if (object->kind == "background" && object->visible) return object->text;
            return std::string();
        };
        const std::map<int, std::function<void()>> steps = {
            {5, [&] { menus->mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 1); }},   // Options -> Deep
            {15, [&] { menus->mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 1); }},  // Deep -> Main
            {25, [&] { menus->mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 1); }},  // Main -> Options again
            {35, [&] {
                 shownAfterReturn = shown();
                 loadedAfterReturn = loaded.size();
                 menus->mnuPostMessage(MNU_MSG_GOTO_REMEMBERED, 0);
             }},
            {45, [&] {
                 shownAfterFirst = shown();
                 menus->mnuPostMessage(MNU_MSG_GOTO_REMEMBERED, 0);
             }},
            {55, [&] { shownAtTheEnd = shown(); }},
        };
        result = RunMenusInSteps(host, menus, "Menus", "Options", steps);
        host.Display().onBackground = nullptr;
        host.Modules().dllUnloadModule("Panelworks");
    }
    EXPECT_EQ(result, 1);  // the MNU_MSG_EXIT 2 that ends the steps
    EXPECT_EQ(shownAfterReturn, "options.bmp");
    ASSERT_GE(loaded.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(loaded.begin(), loaded.begin() + 3),
              (std::vector<std::string>{"options.bmp", "deep.bmp", "main.bmp"}));
    // The remembered menus are built again from their sections, newest name first, and the menus
    // go on showing the last.
    EXPECT_EQ(std::vector<std::string>(loaded.begin() + static_cast<long>(loadedAfterReturn), loaded.end()),
              (std::vector<std::string>{"main.bmp", "options.bmp"}));
    EXPECT_EQ(shownAfterFirst, "main.bmp");
    EXPECT_EQ(shownAtTheEnd, "options.bmp");
}
