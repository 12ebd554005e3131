/*
 * Shows one text through a label that the display makes from LabelDesc. ReadSettings fills the
 * description and makes the first label; SetText swaps it for a new one at the remembered place.
 * Whether the item is active is kept in the label alone, so without a label the item counts as
 * inactive and SetActive has no effect.
 */
#include "menus/static_text.h"

#include <cstring>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/strings.h"
#include "interfaces/dsp.h"
#include "menus/menu_manager.h"

StaticTextClass::~StaticTextClass() { _DropLabel(); }

StaticTextClass* StaticTextClass::DeleteObject(int freeMemory) {
    MenuItemClass::DeleteObject(freeMemory);
    return this;
}

void StaticTextClass::_DropLabel() {
    if (Label) {
        Label->SetVisible(false);
        if (g_MenuManager && g_MenuManager->display) g_MenuManager->display->dspReleaseText(&Label);
        Label = nullptr;
    }
    // Text is a copy this item owns, made with StrDuplicate, which is why the const is cast away;
    // font and position stay for the next label.
    StrFree(const_cast<char**>(&LabelDesc.Text));
}

bool StaticTextClass::QueryInterface(MenuItemInterfaceId id, void** out) {
    void* answer = nullptr;
    if (id == MENUIF_ITEM) answer = static_cast<MenuItemInterface*>(this);
    if (id == MENUIF_TEXT) answer = static_cast<StaticTextInterface*>(this);
    if (out) *out = answer;
    return answer != nullptr;
}

bool StaticTextClass::IsActive() { return Label && Label->IsVisible(); }

void StaticTextClass::SetActive(bool active) {
    if (Label) Label->SetVisible(active);
}

void StaticTextClass::BringToFront() {
    if (Label) Label->BringToFront();
}

void StaticTextClass::ReadSettings(const char* section, IniFileClass* ini) {
    OriginX = g_MenuOriginX;
    OriginY = g_MenuOriginY;
    char style[260] = {};
    ini->GetString(section, "TextSetting", "", style, sizeof style, 0);
    DisplayInterface* display = g_MenuManager ? g_MenuManager->display : nullptr;
    if (display && style[0]) display->dspReadTextStyle(&LabelDesc, ini, style);
    char id[32] = {};
    ini->GetString(section, "TextStringID", "", id, sizeof id, 0);
    char text[260] = {};
    if (FindMenuText(id, text, sizeof text)) LabelDesc.Text = StrDuplicate(text);
    // TextPosition must be read after the text style, so that it overrides X and Y.
    if (ini->KeyExists(section, "TextPosition")) {
        IniIntPair position = IniReadIntPair(ini, section, "TextPosition");
        LabelDesc.X = position.first;
        LabelDesc.Y = position.second;
    }
    if (display && !StrIsEmpty(LabelDesc.Text) && LabelDesc.FontName[0]) Label = display->dspCreateText(&LabelDesc);
    if (Label) {
        _PlaceLabel();
        Label->BringToFront();
    }
    // SetActive works on the label, so it must follow its making.
    SetActive(ini->GetBool(section, "Active", 1) != 0);
    SetEnabled(ini->GetBool(section, "Enabled", 1) != 0);
    SavedEnabled = Enabled;
}

void StaticTextClass::SetText(const char* text) {
    // Two empty texts count as different, so an empty text always drops the label.
    if (!StrIsEmpty(text) && LabelDesc.Text && std::strcmp(text, LabelDesc.Text) == 0) return;
    // Asked before the label is dropped, since nothing else remembers it; an item that had no
    // label gets its new one hidden.
    bool shown = IsActive();
    _DropLabel();
    DisplayInterface* display = g_MenuManager ? g_MenuManager->display : nullptr;
    if (StrIsEmpty(text) || !LabelDesc.FontName[0] || !display) return;
    LabelDesc.Text = StrDuplicate(text);
    Label = display->dspCreateText(&LabelDesc);
    if (!Label) return;
    // A text item read without its text has its place only now; placed at 0, 0 it showed in the
    // screen's corner whatever its TextPosition.
    if (LabelPlaced)
        Label->SetPosition(LabelX, LabelY);
    else
        _PlaceLabel();
    Label->SetVisible(shown);
}

void StaticTextClass::_PlaceLabel() {
    // The label is asked for its place and moved by the origin once: 40, 20 in a menu at 100, 50
    // becomes 140, 70. SetText reuses the sum, so the origin is not added again.
    Label->GetPosition(&LabelX, &LabelY);
    LabelX += OriginX;
    LabelY += OriginY;
    Label->SetPosition(LabelX, LabelY);
    LabelPlaced = true;
}
