// The factories of the item types, by the words of an item section's MenuItemType.
#include <cstddef>

#include "core/shell.h"
#include "core/strings.h"
#include "menus/menu_item.h"
#include "menus/static_text.h"
#include "menus/text_button.h"

namespace {

const char* const kItemTypeWords[] = {"HOTSPOT", "ANIMATION", "TEXT",  "EDIT",         "LIST",   "SUBMENU",
                                      "TEXTBUTTON", "TEXTAREA", "IMAGE", "AMBIENTNOISE", "SLIDER", "TEXTLIST"};

MenuItemInterface* CreateTextButton(IniFileClass* ini, const char* section) {
    TextButtonClass* button = new TextButtonClass;
    if (!button) {
        DebugTrace("Unable to allocate memory for text button %s!", section);
        return nullptr;
    }
    button->ReadSettings(section, ini);
    void* item = nullptr;
    button->QueryInterface(MENUIF_ITEM, &item);
    return static_cast<MenuItemInterface*>(item);
}

MenuItemInterface* CreateStaticText(IniFileClass* ini, const char* section) {
    StaticTextClass* text = new StaticTextClass;
    if (!text) {
        DebugTrace("Unable to allocate memory for static text %s!", section);
        return nullptr;
    }
    text->ReadSettings(section, ini);
    void* item = nullptr;
    text->QueryInterface(MENUIF_ITEM, &item);
    return static_cast<MenuItemInterface*>(item);
}

}  // namespace

MenuItemInterface* CreateMenuItem(IniFileClass* ini, const char* section, const char* type, bool* typeKnown) {
    *typeKnown = false;
    int found = -1;
    for (size_t i = 0; i < sizeof kItemTypeWords / sizeof kItemTypeWords[0]; ++i)
        if (!StrIsEmpty(type) && StrCompareNoCase(type, kItemTypeWords[i]) == 0) {
            found = static_cast<int>(i);
            break;
        }
    switch (found) {
    case MENU_ITEM_TEXT: *typeKnown = true; return CreateStaticText(ini, section);
    case MENU_ITEM_TEXTBUTTON: *typeKnown = true; return CreateTextButton(ini, section);
    default:
        // The other types have no factory in this library yet: they read as unknown.
        DebugTrace("...unknown menu item type %s in %s!", type ? type : "", section);
        return nullptr;
    }
}
