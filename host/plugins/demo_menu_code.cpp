// The host's demo menu-code library: one code object per InitMenuCode, the newest released at
// ExitMenuCode. Each object reports the menus' calls to the "MCL" log when one is registered. A
// MenuMessage of 1000 + n makes its next Update post MNU_MSG_GOTO_ITEM_MENU for item n. A click
// (left button released over the item it went down on) on an item with a destination menu posts
// the navigation: "@BACK" goes back, "@EXIT n" ends the run with n (reported as an "Exit"), any
// other name is entered, unless the session ("SES") loads the menu's mode first: then the menus end
// to go on, and come back at that menu. Escape goes back as the menu's "@BACK" item does.
// At its first Update it fills the menu's empty list fields from the menus' text table and sets
// each slider to the low end of its track (a slider no code has set stands at the menu's left edge).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/plugins/menu_code_log.h"
#include "host/plugins/menu_session.h"
#include "interfaces/input_event.h"
#include "interfaces/library_exports.h"
#include "interfaces/menu_code.h"
#include "interfaces/mnu.h"
#include "interfaces/registry.h"

namespace {

constexpr int kGotoMessageBase = 1000;
constexpr int kEscapeKey = 0x01;
constexpr int kMaxObjects = 64;

ComponentRegistryInterface* g_registry = nullptr;
int g_handedOut = 0;

class DemoMenuCode final : public MenuCodeInterface {
public:
    int number = 0;
    int pendingGoto = 0;
    MenuCodeLogInterface* log = nullptr;
    MenuManagerInterface* menus = nullptr;
    MenuSessionInterface* session = nullptr;
    bool updated = false;

    void _Record(const char* event, int value) {
        if (log) log->Record(event, number, value);
    }
    void Update() override {
        if (!updated) {
            _Record("Update", 0);
            _FillLists();
            _PlaceSliders();
        }
        updated = true;
        if (pendingGoto && menus) {
            _Record("PostGoto", pendingGoto);
            menus->mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, pendingGoto);
        }
        pendingGoto = 0;
    }
    void FocusChanged(int hasFocus) override { _Record("FocusChanged", hasFocus); }
    void MenuMessage(int parameter) override {
        _Record("MenuMessage", parameter);
        if (parameter > kGotoMessageBase) pendingGoto = parameter - kGotoMessageBase;
    }
    int InputEvent(const InputEventRecord* event) override {
        _Record("InputEvent", event ? event->kind : 0);
        if (event && menus && event->kind == 3 && event->keyCode == 0 && (event->flags & 0x0F) == 0) _Click();
        if (event && menus && event->kind == INPUT_EVENT_KEY && event->keyCode == kEscapeKey &&
            (event->flags & INPUT_STATE_MASK))
            _Escape();
        return 1;
    }
    // Escape does what the menu's way back does: the first item leading "@BACK" (none: nothing, so
    // Escape never quits the main menu).
    void _Escape() {
        for (int item = 1; item <= 255; ++item) {
            void* part = nullptr;
            if (!menus->mnuQueryItemInterface(item, MENUIF_DESTINATION_MENU, &part) || !part) continue;
            const char* destination = static_cast<DestinationMenuInterface*>(part)->GetDestinationMenu();
            if (!destination || std::strcmp(destination, "@BACK") != 0) continue;
            menus->mnuPostMessage(MNU_MSG_BACK, 0);
            _Record("Escape", item);
            return;
        }
    }
    // Empty list fields of the menu get the texts DEMO_LIST_1, DEMO_LIST_2 ... of the menus' table.
    void _FillLists() {
        if (!menus) return;
        for (int item = 1; item <= 255; ++item) {
            void* part = nullptr;
            if (!menus->mnuQueryItemInterface(item, MENUIF_LIST, &part) || !part) continue;
            auto* list = static_cast<ListFieldInterface*>(part);
            if (list->GetCount() > 0) continue;
            for (int entry = 1; entry <= 64; ++entry) {
                char key[32];
                std::snprintf(key, sizeof key, "DEMO_LIST_%d", entry);
                const char* text = menus->mnuRequestText(key);
                if (!text) break;
                list->AddString(text);
            }
        }
    }
    void _PlaceSliders() {
        if (!menus) return;
        for (int item = 1; item <= 255; ++item) {
            void* part = nullptr;
            if (!menus->mnuQueryItemInterface(item, MENUIF_SLIDER, &part) || !part) continue;
            // The knob of a new slider answers its lowest value or less; set to it, it moves onto the track.
            auto* slider = static_cast<SliderInterface*>(part);
            slider->SetValue(slider->GetValue());
        }
    }
    void _Click() {
        int item = menus->mnuGetFocusPosition();
        void* part = nullptr;
        if (item < 1 || !menus->mnuQueryItemInterface(item, MENUIF_DESTINATION_MENU, &part) || !part) return;
        const char* destination = static_cast<DestinationMenuInterface*>(part)->GetDestinationMenu();
        if (!destination) return;
        if (std::strcmp(destination, "@BACK") == 0) {
            menus->mnuPostMessage(MNU_MSG_BACK, 0);
        } else if (std::strncmp(destination, "@EXIT", 5) == 0) {
            // "@EXIT 2" quits the menus (mnuRunMenus answers 1); "@EXIT 1" ends them to go on.
            _Record("Exit", std::atoi(destination + 5));
            menus->mnuPostMessage(MNU_MSG_EXIT, std::atoi(destination + 5));
        } else if (session && session->NeedsMode(destination)) {
            _Record("ModeNeeded", item);
            menus->mnuPostMessage(MNU_MSG_EXIT, 1);
        } else {
            menus->mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, item);
        }
        _Record("Click", item);
    }
    MenuCodeInterface* DeleteObject(int) override { return this; }
    int InitMenuCode() override {
        if (g_registry) {
            AcquireComponentAs(g_registry, "MCL", &log);
            AcquireComponentAs(g_registry, "MNU", &menus);
            AcquireComponentAs(g_registry, "SES", &session);
        }
        _Record("InitMenuCode", 0);
        return 1;
    }
    void ExitMenuCode() override {
        _Record("ExitMenuCode", 0);
        if (g_registry) {
            ReleaseComponentAs(g_registry, "SES", &session);
            ReleaseComponentAs(g_registry, "MNU", &menus);
            ReleaseComponentAs(g_registry, "MCL", &log);
        }
    }
};

DemoMenuCode g_objects[kMaxObjects];
int g_live = 0;

}  // namespace

ENGINE_EXPORT void InitMenuCode(ComponentRegistryInterface* registry, MenuCodeInterface** out) {
    if (!out) return;
    *out = nullptr;
    if (g_live >= kMaxObjects) return;
    g_registry = registry;
    DemoMenuCode& object = g_objects[g_live++];
    object = DemoMenuCode();
    object.number = ++g_handedOut;
    object.InitMenuCode();
    *out = &object;
}

ENGINE_EXPORT void ExitMenuCode() {
    if (g_live < 1) return;
    g_objects[--g_live].ExitMenuCode();
}
