/*
 * Shows one state picture over the normal one and turns a press and release into a message for the
 * menu code. ReadSettings loads the animations and settles the clickable rectangle. Update then
 * reads the Selected, MouseDown and MouseOver flags to choose the picture, follows the press
 * through EventPending, and hands over to ButtonItemClass::Update last.
 */
#include "menus/hot_spot.h"

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "interfaces/mnu.h"
#include "menus/menu_manager.h"

// The item owns the five animations that ReadSettings loaded, so they are released with it.
HotSpotItemClass::~HotSpotItemClass() {
    ReleaseSurface(&NormalAnimation);
    ReleaseSurface(&MouseOverAnimation);
    ReleaseSurface(&MouseDownAnimation);
    ReleaseSurface(&SelectedAnimation);
    ReleaseSurface(&DisabledAnimation);
}

HotSpotItemClass* HotSpotItemClass::DeleteObject(int freeMemory) {
    MenuItemClass::DeleteObject(freeMemory);
    return this;
}

// Each base of the class can sit at its own address, so the pointer is cast to the exact interface
// asked for before it becomes a void pointer. An id not listed leaves the answer null.
bool HotSpotItemClass::QueryInterface(MenuItemInterfaceId id, void** out) {
    void* answer = nullptr;
    switch (id) {
    case MENUIF_ITEM: answer = static_cast<MenuItemInterface*>(this); break;
    case MENUIF_INTERACTIVE: answer = static_cast<InteractiveItemInterface*>(this); break;
    case MENUIF_DESTINATION_MENU: answer = static_cast<DestinationMenuInterface*>(this); break;
    case MENUIF_HOTSPOT: answer = static_cast<HotSpotInterface*>(this); break;
    default: break;
    }
    return AnswerInterface(answer, out);
}

void HotSpotItemClass::ReadSettings(const char* section, IniFileClass* ini) {
    ReadButtonSetting(ini, section);
    DestinationMenu = IniReadStringCopy(ini, section, "DestinationMenu", 0);
    struct {
        const char* key;
        DisplayObject** animation;
    } const animations[] = {{"NormalAnimation", &NormalAnimation},
                            {"MouseOverAnimation", &MouseOverAnimation},
                            {"MouseDownAnimation", &MouseDownAnimation},
                            {"SelectedAnimation", &SelectedAnimation},
                            {"DisabledAnimation", &DisabledAnimation}};
    // Position is optional. Without the key the animations keep the place ReadAnimationSetting
    // gave them.
    bool placed = ini->KeyExists(section, "Position");
    IniIntPair position = IniReadIntPair(ini, section, "Position");
    for (const auto& entry : animations) {
        char name[260] = {};
        ini->GetString(section, entry.key, "", name, sizeof name, 0);
        *entry.animation = ReadAnimationSetting(ini, name);
        if (*entry.animation && placed)
            (*entry.animation)->SetPosition(g_MenuOriginX + position.first, g_MenuOriginY + position.second);
    }
    UseHotSpotImage = ini->GetBool(section, "UseHotSpotImage", 0) != 0;
    GenerateEventMessage = ini->GetBool(section, "GenerateEventMessage", 0) != 0;
    // An item with no usable rectangle takes the area of the first animation that loaded, in table
    // order. GetRect is in screen coordinates, so the menu origin is subtracted: left 300 with
    // origin 100 gives Left 200. Items found through the hot-spot image need no rectangle.
    if (!UseHotSpotImage && (Right <= Left || Bottom <= Top)) {
        for (const auto& entry : animations) {
            if (!*entry.animation) continue;
            DisplayRect rect{};
            (*entry.animation)->GetRect(&rect);
            Left = rect.left - g_MenuOriginX;
            Top = rect.top - g_MenuOriginY;
            Right = rect.right - g_MenuOriginX;
            Bottom = rect.bottom - g_MenuOriginY;
            break;
        }
    }
    if (Label) Label->BringToFront();
    _ReadActiveEnabled(ini, section);
}

void HotSpotItemClass::Update(int elapsedMs) {
    if (!(Active && Enabled)) ClearStatesOfInertItem(Active != 0);
    ShowObject(NormalAnimation, Active != 0);
    // A missing picture falls back to that of the next weaker state: a selected item without
    // SelectedAnimation uses MouseDownAnimation, then MouseOverAnimation. If none exists, chosen
    // stays null and the normal picture stands alone.
    DisplayObject* chosen = nullptr;
    if (Selected)
        chosen = SelectedAnimation ? SelectedAnimation : MouseDownAnimation ? MouseDownAnimation : MouseOverAnimation;
    else if (MouseDown)
        chosen = MouseDownAnimation ? MouseDownAnimation : MouseOverAnimation;
    else if (MouseOver)
        chosen = MouseOverAnimation;
    // Pointers are compared, not states, so a picture used as a fallback is not hidden just before
    // it is shown.
    for (DisplayObject* state : {SelectedAnimation, MouseDownAnimation, MouseOverAnimation})
        if (state != chosen) ShowObject(state, false);
    ShowObject(chosen, true);
    ShowObject(DisabledAnimation, Active && !Enabled);
    // EventPending carries the press from one update to the next, and the first update with
    // neither flag set settles it. An item numbered -1 has no number to report and is skipped.
    if (GenerateEventMessage && ItemNumber != -1) {
        if (Selected || MouseDown) {
            EventPending = 1;
        } else if (EventPending) {
            // A press released over the item tells the menu code once; released elsewhere, nothing.
            // An item found through the hot-spot image knows the mouse is over it only from the
            // menu's mouse-over state.
            bool over = UseHotSpotImage ? MouseOver != 0 : IsMouseInside();
            if (Active && Enabled && over && g_MenuManager)
                g_MenuManager->mnuPostMessage(MNU_MSG_TO_MENU_CODE, ItemNumber);
            // Cleared whether or not a message went out, so one press posts at most one. A press
            // that ends on an item switched off in the meantime is dropped here.
            EventPending = 0;
        }
    }
    ButtonItemClass::Update(elapsedMs);
}
