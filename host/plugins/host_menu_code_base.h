// What the host's menu-code libraries with navigation share: the code object's calls (a click on
// an item with a destination menu navigates, Escape is a click on item 1, each call goes to the
// "MCL" log), the components each kind of menu lists, its text table and its notice item; and the
// library's exports, which hand out one object per menu that names the library.
// Navigation: "@BACK" goes back, "@EXIT n" ends the menus with n, "@FLY" ends them with 1 for the
// flight, any other name is entered with the message the kind of menu gives. A menu message of
// 1000 + n is a click on item n (the session clicks again what a change of mode interrupted).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/ini_file.h"
#include "core/shell.h"
#include "host/plugins/menu_code_log.h"
#include "interfaces/input_event.h"
#include "interfaces/menu_code.h"
#include "interfaces/menu_items.h"
#include "interfaces/mnu.h"
#include "interfaces/registry.h"
#include "interfaces/txt.h"

namespace host_menus {

// Items every menu of these libraries shares.
constexpr int kItemBack = 1;
constexpr int kItemGoOn = 2;
constexpr int kItemNotice = 3;
constexpr int kEscapeKey = 0x01;
constexpr int kClickMessageBase = 1000;

class HostMenuCodeBase : public MenuCodeInterface {
public:
    virtual ~HostMenuCodeBase() = default;
    int number = 0;
    // The host's registry, given before InitMenuCode.
    ComponentRegistryInterface* registry = nullptr;

    void Update() override {
        if (m_started) return;
        m_started = true;
        _Record("Update", 0);
        _FirstUpdate();
    }
    void FocusChanged(int hasFocus) override { _Record("FocusChanged", hasFocus); }
    void MenuMessage(int parameter) override {
        _Record("MenuMessage", parameter);
        if (parameter > kClickMessageBase) {
            _Click(parameter - kClickMessageBase);
            return;
        }
        _ItemChanged(parameter);
    }
    int InputEvent(const InputEventRecord* event) override {
        if (event && m_menus && event->kind == INPUT_EVENT_MOUSE_BUTTON && event->keyCode == 0 &&
            (event->flags & INPUT_STATE_MASK) == 0)
            _Click(m_menus->mnuGetFocusPosition());
        // Escape is the way back, item 1 (an edit field or an open list takes it first).
        if (event && m_menus && event->kind == INPUT_EVENT_KEY && event->keyCode == kEscapeKey &&
            (event->flags & INPUT_STATE_MASK))
            _Click(kItemBack);
        return 1;
    }
    MenuCodeInterface* DeleteObject(int) override { return this; }
    int InitMenuCode() override {
        if (registry)
            for (const Component& component : _Components()) registry->AcquireComponent(component.code, component.slot);
        if (m_texts) m_texts->txtLoadTextFile(m_textFile);
        _Record("InitMenuCode", 0);
        return 1;
    }
    void ExitMenuCode() override {
        _Record("ExitMenuCode", 0);
        if (m_texts) m_texts->txtUnloadTextFile(m_textFile);
        if (!registry) return;
        std::vector<Component> components = _Components();
        for (auto at = components.rbegin(); at != components.rend(); ++at) registry->ReleaseComponent(at->code, at->slot);
    }

protected:
    // textFile: the menus' text table; itemMenuMessage: how an item's destination menu is entered.
    HostMenuCodeBase(const char* textFile, int itemMenuMessage)
        : m_textFile(textFile), m_itemMenuMessage(itemMenuMessage) {}

    // A component the object holds: its code and the pointer it is acquired into.
    struct Component {
        const char* code;
        void** slot;
    };
    template <class T> static Component _Slot(const char* code, T** slot) {
        return {code, reinterpret_cast<void**>(slot)};
    }
    // The components of the kind of menu, in the order they are acquired (released the other way);
    // the log, the menus and the texts among them.
    virtual std::vector<Component> _Components() = 0;

    // The first update; by default the menu's own start.
    virtual void _FirstUpdate() { _Start(); }
    virtual void _Start() {}
    // An item reported a change.
    virtual void _ItemChanged(int) {}
    // The menu is left by a button other than the way back: what it keeps is stored first.
    virtual void _Leaving() {}
    // The go-on item (2); true when it was handled here and the menu stays.
    virtual bool _GoOn() { return false; }
    // A click on an item with a destination, before the navigation: true when it was handled here
    // and the menu stays.
    virtual bool _Handle(int item) { return item == kItemGoOn && _GoOn(); }

    void _Record(const char* event, int value) {
        if (m_log) m_log->Record(event, number, value);
    }
    // A text of the menus' table; null when it has none.
    const char* _FindText(const char* key) { return m_texts ? m_texts->txtGetText(m_textFile, key) : nullptr; }
    const char* _Text(const char* key) {
        const char* text = _FindText(key);
        return text ? text : key;
    }
    template <class T> T* _Item(int item, MenuItemInterfaceId id) {
        void* part = nullptr;
        if (!m_menus || !m_menus->mnuQueryItemInterface(item, id, &part)) return nullptr;
        return static_cast<T*>(part);
    }
    // The name of the menu: its own file's name without the folder and the extension (the menus
    // of these libraries live in files named after them); empty when it has none.
    std::string _MenuName() {
        IniFileClass* own = m_menus ? m_menus->mnuGetMenuIni(1) : nullptr;
        const char* path = own ? own->GetName() : nullptr;
        if (!path) return "";
        std::string name = path;
        size_t slash = name.find_last_of("\\/");
        if (slash != std::string::npos) name.erase(0, slash + 1);
        size_t dot = name.rfind('.');
        if (dot != std::string::npos) name.erase(dot);
        return name;
    }
    void _Notice(const std::string& text) {
        // A label made for a text item that had none stays hidden until it is shown.
        if (auto* notice = _Item<StaticTextInterface>(kItemNotice, MENUIF_TEXT)) {
            notice->SetText(text.c_str());
            notice->SetActive(!text.empty());
        }
        _Record("Notice", static_cast<int>(text.size()));
    }

    MenuCodeLogInterface* m_log = nullptr;
    MenuManagerInterface* m_menus = nullptr;
    TextTableInterface* m_texts = nullptr;

private:
    void _Click(int item) {
        const char* destination = nullptr;
        if (auto* part = _Item<DestinationMenuInterface>(item, MENUIF_DESTINATION_MENU))
            destination = part->GetDestinationMenu();
        if (item < 1 || !destination) return;
        _Record("Click", item);
        if (_Handle(item)) return;
        // The way back keeps nothing of what was changed.
        if (item != kItemBack) _Leaving();
        if (std::strcmp(destination, "@BACK") == 0) {
            m_menus->mnuPostMessage(MNU_MSG_BACK, 0);
        } else if (std::strncmp(destination, "@EXIT", 5) == 0) {
            int result = std::atoi(destination + 5);
            _Record("Exit", result);
            m_menus->mnuPostMessage(MNU_MSG_EXIT, result);
        } else if (std::strcmp(destination, "@FLY") == 0) {
            // The menus end to go on: the host flies the mission.
            _Record("Fly", 0);
            m_menus->mnuPostMessage(MNU_MSG_EXIT, 1);
        } else {
            m_menus->mnuPostMessage(m_itemMenuMessage, item);
        }
    }

    const char* m_textFile;
    int m_itemMenuMessage;
    bool m_started = false;
};

// A library's objects: one per menu that names the library; a menu comes back over the same one
// only after it was left, so a few suffice. The library binds its shell under an owner code of its
// own while any object lives.
template <class MenuCode, int kMaxObjects = 8> class HostMenuCodeLibrary {
public:
    constexpr explicit HostMenuCodeLibrary(const char* ownerCode) : m_ownerCode(ownerCode) {}

    void Init(ComponentRegistryInterface* registry, MenuCodeInterface** out) {
        if (!out) return;
        *out = nullptr;
        if (m_live >= kMaxObjects || !registry) return;
        if (m_live == 0) InitApplicationShell(m_ownerCode, registry);
        auto* object = new MenuCode;
        object->number = ++m_handedOut;
        object->registry = registry;
        object->InitMenuCode();
        m_objects[m_live++] = object;
        *out = object;
    }
    void Exit() {
        if (m_live < 1) return;
        MenuCode* object = m_objects[--m_live];
        m_objects[m_live] = nullptr;
        object->ExitMenuCode();
        delete object;
        if (m_live == 0) ExitApplicationShell(m_ownerCode);
    }

private:
    const char* m_ownerCode;
    MenuCode* m_objects[kMaxObjects] = {};
    int m_live = 0;
    int m_handedOut = 0;
};

}  // namespace host_menus
