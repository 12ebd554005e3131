/*
 * Presents a whole MenuClass to the enclosing menu as if it were a single item. ReadSettings
 * creates the embedded menu, which this object owns and deletes, and state changes go to the
 * item's base class first and then on to that menu. While Menu is null the forwarding is skipped,
 * so these methods can also be called before ReadSettings.
 */
#include "menus/sub_menu.h"

#include "core/ini_file.h"

SubMenuClass::~SubMenuClass() { delete Menu; }

SubMenuClass* SubMenuClass::DeleteObject(int freeMemory) {
    MenuItemClass::DeleteObject(freeMemory);
    return this;
}

bool SubMenuClass::QueryInterface(MenuItemInterfaceId id, void** out) {
    void* answer = nullptr;
    if (id == MENUIF_ITEM) answer = static_cast<MenuItemInterface*>(this);
    if (id == MENUIF_INTERACTIVE) answer = static_cast<InteractiveItemInterface*>(this);
    if (id == MENUIF_SUBMENU) answer = static_cast<SubMenuInterface*>(this);
    return AnswerInterface(answer, out);
}

void SubMenuClass::ReadSettings(const char* section, IniFileClass* ini) {
    Menu = new MenuClass(section, ini, true);
    if (!Menu) {
        DebugTrace("Unable to allocate memory for sub menu %s!", section);
        return;
    }
    // Menu must exist by now, because both overrides pass the flag on to it as well as to the
    // item.
    SetActive(ini->GetBool(section, "Active", 1) != 0);
    SetEnabled(ini->GetBool(section, "Enabled", 1) != 0);
    SavedEnabled = Enabled;
}

void SubMenuClass::SetActive(bool active) {
    MenuItemClass::SetActive(active);
    if (Menu) Menu->SetActive(active);
}

void SubMenuClass::SetEnabled(bool enabled) {
    MenuItemClass::SetEnabled(enabled);
    if (Menu) Menu->SetEnabled(enabled);
}

void SubMenuClass::SuspendEnabled() {
    MenuItemClass::SuspendEnabled();
    if (Menu) Menu->Deactivate();
}

void SubMenuClass::RestoreEnabled() {
    MenuItemClass::RestoreEnabled();
    if (Menu) Menu->Reactivate();
}

void SubMenuClass::Update(int elapsedMs) {
    if (Menu) Menu->Update(elapsedMs);
    Changed = 0;
}

void SubMenuClass::SetSelectedNumber(int number) {
    if (Menu) Menu->SetSelectedNumber(number);
}

// Nulls the caller's pointer when no item has the number, so a failed lookup leaves no stale value
// behind.
bool SubMenuClass::QueryItemInterface(int number, MenuItemInterfaceId id, void** out) {
    MenuItemInterface* item = Menu ? Menu->GetItemByNumber(number) : nullptr;
    if (!item) {
        if (out) *out = nullptr;
        return false;
    }
    return item->QueryInterface(id, out);
}
