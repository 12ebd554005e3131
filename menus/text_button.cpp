/*
 * Builds a clickable text label with a hit rectangle that comes either from the label plus some
 * spacing or from a background centred on it. ReadSettings does this work once from the ini
 * section, with the look taken from the section named by ButtonSetting. The background is an image
 * or a styled surface, and it is released through the menu manager's display on destruction.
 */
#include "menus/text_button.h"

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/strings.h"
#include "interfaces/dsp.h"
#include "menus/menu_manager.h"

TextButtonClass::~TextButtonClass() {
    if (Background && g_MenuManager && g_MenuManager->display) g_MenuManager->display->dspReleaseImage(&Background);
}

TextButtonClass* TextButtonClass::DeleteObject(int freeMemory) {
    MenuItemClass::DeleteObject(freeMemory);
    return this;
}

// Each cast selects a different base of this object, so the address handed out can differ by
// interface. An unknown id yields null and false, and out may be null when only the answer
// matters.
bool TextButtonClass::QueryInterface(MenuItemInterfaceId id, void** out) {
    void* answer = nullptr;
    switch (id) {
    case MENUIF_ITEM: answer = static_cast<MenuItemInterface*>(this); break;
    case MENUIF_INTERACTIVE: answer = static_cast<InteractiveItemInterface*>(this); break;
    case MENUIF_DESTINATION_MENU: answer = static_cast<DestinationMenuInterface*>(this); break;
    case MENUIF_TEXTBUTTON: answer = static_cast<TextButtonInterface*>(this); break;
    default: break;
    }
    if (out) *out = answer;
    return answer != nullptr;
}

void TextButtonClass::BringToFront() {
    if (Background) Background->BringToFront();
    if (Label) Label->BringToFront();
}

void TextButtonClass::ReadSettings(const char* section, IniFileClass* ini) {
    DestinationMenu = IniReadStringCopy(ini, section, "DestinationMenu", 0);
    ReadButtonSetting(ini, section);
    if (Label) {
        DisplayRect rect{};
        Label->GetRect(&rect);
        // The label reports screen coordinates, while the item's rectangle is relative to the menu
        // origin.
        Left = rect.left - g_MenuOriginX;
        Top = rect.top - g_MenuOriginY;
        Right = rect.right - g_MenuOriginX;
        Bottom = rect.bottom - g_MenuOriginY;
        bool hasBackground = ButtonSetting[0] && ini->GetBool(ButtonSetting, "HasBackground", 0);
        // With no background the spacing widens the clickable area on each side, by 1 unless set;
        // a negative value shrinks it.
        if (!hasBackground) {
            int spacing = ButtonSetting[0] ? ini->GetInt(ButtonSetting, "Spacing", 1, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE) : 1;
            Left -= spacing;
            Top -= spacing;
            Right += spacing;
            Bottom += spacing;
        } else {
            DisplayInterface* display = g_MenuManager->display;
            // The background is centred on the label: a label from 100 to 160 has its centre at
            // 130, so a width of 100 gives 80 to 180.
            int cx = (Left + Right) / 2;
            int cy = (Top + Bottom) / 2;
            int w = 0, h = 0;
            bool surface = false;
            if (ini->KeyExists(ButtonSetting, "BackgroundImage")) {
                char file[260] = {};
                ini->GetString(ButtonSetting, "BackgroundImage", "", file, sizeof file, 0);
                Background = display->dspLoadImage(file);
                if (Background) Background->GetSize(&w, &h);
            } else {
                w = ini->GetInt(ButtonSetting, "Width", 0, 0, INI_LARGEST_SCREEN_COORDINATE);
                h = ini->GetInt(ButtonSetting, "Height", 0, 0, INI_LARGEST_SCREEN_COORDINATE);
                Background = display->dspCreateSurface(w, h);
                surface = true;
            }
            // A background that cannot be made leaves the label's own rectangle.
            if (Background) {
                Left = cx - w / 2;
                Top = cy - h / 2;
                Right = Left + w;
                Bottom = Top + h;
                Background->SetPosition(g_MenuOriginX + Left, g_MenuOriginY + Top);
                // An image brings its own look and size; only a created surface takes the style.
                if (surface) {
                    DisplaySurfaceStyle style{};
                    display->dspReadSurfaceStyle(&style, ini, ButtonSetting);
                    Background->ApplyStyle(&style);
                }
                Background->SetVisible(true);
            }
        }
        // The background was created after the label, so the label is raised again to stay on top
        // of it.
        Label->BringToFront();
    }
    _ReadActiveEnabled(ini, section);
}

void TextButtonClass::SetPosition(int x, int y) {
    if (!Label) return;
    Label->SetPosition(x, y);
    // Read back after the move, since the width and height come from the label itself.
    DisplayRect rect{};
    Label->GetRect(&rect);
    Left = rect.left;
    Top = rect.top;
    Right = rect.right;
    Bottom = rect.bottom;
}
