// The factories of the item types, by the words of an item section's MenuItemType.
#include <cstddef>

#include "core/shell.h"
#include "core/strings.h"
#include "menus/ambient_noise.h"
#include "menus/animation.h"
#include "menus/edit_field.h"
#include "menus/hot_spot.h"
#include "menus/image_item.h"
#include "menus/list_field.h"
#include "menus/menu_item.h"
#include "menus/slider.h"
#include "menus/static_text.h"
#include "menus/sub_menu.h"
#include "menus/text_area.h"
#include "menus/text_button.h"
#include "menus/text_list.h"

namespace {

// The position of a word is its type number: it is compared with the MENU_ITEM_ constants and
// picks the message in kNoMemory. All three must keep the same order. "SLIDER", for example,
// stands at 10, as does the slider message.
const char* const kItemTypeWords[] = {"HOTSPOT", "ANIMATION", "TEXT",  "EDIT",         "LIST",   "SUBMENU",
                                      "TEXTBUTTON", "TEXTAREA", "IMAGE", "AMBIENTNOISE", "SLIDER", "TEXTLIST"};

// Allocation failures, in the order of the types.
const char* const kNoMemory[] = {"Unable to allocate memory for hotspot %s!",
                                 "Unable to allocate memory for animation %s!",
                                 "Unable to allocate memory for static text %s!",
                                 "Unable to allocate memory for edit field %s!",
                                 "Unable to allocate memory for list field %s!",
                                 "Unable to allocate memory for sub menu %s!",
                                 "Unable to allocate memory for text button %s!",
                                 "Unable to allocate memory for text area %s!",
                                 "Unable to allocate memory for image %s!",
                                 "Unable to allocate memory for ambient noise %s!",
                                 "Unable to allocate memory for slider %s!",
                                 "Unable to allocate memory for text list %s!"};

// Builds any item class that has ReadSettings and QueryInterface with these arguments; the
// compiler checks this for each type used below. The type number serves just to choose the failure
// message. No reference to the new item is kept here.
template <class Item> MenuItemInterface* Create(IniFileClass* ini, const char* section, int type) {
    Item* item = new Item;
    if (!item) {
        DebugTrace(kNoMemory[type], section);
        return nullptr;
    }
    // The settings are read before the item is handed out, so the caller receives one that is
    // already configured.
    item->ReadSettings(section, ini);
    // The void pointer must be cast back to the same type that QueryInterface put in, here
    // MenuItemInterface. It starts as null, so an item that does not fill it in yields null.
    void* answer = nullptr;
    item->QueryInterface(MENUIF_ITEM, &answer);
    return static_cast<MenuItemInterface*>(answer);
}

}  // namespace

// A null result has two meanings, told apart by typeKnown: false says the word is not in the
// table, true says the type was recognized but no item came of it.
MenuItemInterface* CreateMenuItem(IniFileClass* ini, const char* section, const char* type, bool* typeKnown) {
    *typeKnown = false;
    int found = -1;
    // Case is ignored, so "Slider" finds 10. A null or empty type is not compared and ends as
    // unknown.
    for (size_t i = 0; i < sizeof kItemTypeWords / sizeof kItemTypeWords[0]; ++i)
        if (!StrIsEmpty(type) && StrCompareNoCase(type, kItemTypeWords[i]) == 0) {
            found = static_cast<int>(i);
            break;
        }
    if (found < 0) {
        DebugTrace("...unknown menu item type %s in %s!", type ? type : "", section);
        return nullptr;
    }
    *typeKnown = true;
    // With the constants in word order, just 11, TEXTLIST, reaches the default. A new word added
    // without its own case would be built as a text list.
    switch (found) {
    case MENU_ITEM_HOTSPOT: return Create<HotSpotItemClass>(ini, section, found);
    case MENU_ITEM_ANIMATION: return Create<AnimationItemClass>(ini, section, found);
    case MENU_ITEM_TEXT: return Create<StaticTextClass>(ini, section, found);
    case MENU_ITEM_EDIT: return Create<EditFieldClass>(ini, section, found);
    case MENU_ITEM_LIST: return Create<ListFieldClass>(ini, section, found);
    case MENU_ITEM_SUBMENU: return Create<SubMenuClass>(ini, section, found);
    case MENU_ITEM_TEXTBUTTON: return Create<TextButtonClass>(ini, section, found);
    case MENU_ITEM_TEXTAREA: return Create<TextAreaClass>(ini, section, found);
    case MENU_ITEM_IMAGE: return Create<ImageItemClass>(ini, section, found);
    case MENU_ITEM_AMBIENTNOISE: return Create<AmbientNoiseClass>(ini, section, found);
    case MENU_ITEM_SLIDER: return Create<SliderClass>(ini, section, found);
    default: return Create<TextListClass>(ini, section, found);
    }
}
