/*
 * Holds what the menu items share: their flags and states, their help and info labels, the plain
 * text button, and the readers that turn ini keys into labels and animations. States such as
 * MouseOver and MouseDown are requests for one frame. The menu sets them, the item's Update turns
 * them into colours and label visibility, and then clears them. Loading relies on the globals
 * g_MenuOriginX, g_MenuOriginY and g_MenuTextFile, which MenuClass sets around the creation of its
 * items.
 */
#include "menus/menu_item.h"

#include <cstdio>
#include <cstring>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/strings.h"
#include "interfaces/dsp.h"
#include "interfaces/inp.h"
#include "interfaces/input_event.h"
#include "interfaces/rnd.h"
#include "interfaces/snd.h"
#include "interfaces/txt.h"
#include "menus/menu_manager.h"

namespace {

// An animation's frame count and rate are small numbers; far larger ones only overflow the
// arithmetic that steps through the frames.
constexpr int kMostFrames = 65536;

}  // namespace

// These three answer null while there is no manager, so callers have to test the result.
DisplayInterface* MenuDisplay() { return g_MenuManager ? g_MenuManager->display : nullptr; }
InputInterface* MenuInput() { return g_MenuManager ? g_MenuManager->input : nullptr; }
SoundInterface* MenuSound() { return g_MenuManager ? g_MenuManager->sound : nullptr; }

// Answers 0 when there is no random generator.
int MenuRandomInt(int count) { return ShellRandom() ? ShellRandom()->rndGetInt(count) : 0; }

// The last step of a QueryInterface: a null answer is written out too, so the caller's pointer
// doesn't keep an old value.
bool AnswerInterface(void* answer, void** out) {
    if (out) *out = answer;
    return answer != nullptr;
}

// Null afterwards even if there was no display to release it, so a second call does nothing.
// Surfaces, images and texts each have their own release call and can't share one helper.
void ReleaseSurface(DisplayObject** object) {
    if (*object && MenuDisplay()) MenuDisplay()->dspReleaseSurface(object);
    *object = nullptr;
}

void ReleaseImage(DisplayObject** object) {
    if (*object && MenuDisplay()) MenuDisplay()->dspReleaseImage(object);
    *object = nullptr;
}

// Skips the call when the object is already in the wanted state.
void ShowObject(DisplayObject* object, bool shown) {
    if (object && object->IsVisible() != shown) object->SetVisible(shown);
}

// Turns a position within the menu into one on the screen. It adds to the present position, so it
// must run once per object.
void OffsetByMenuOrigin(DisplayObject* object) {
    if (!object) return;
    int x = 0, y = 0;
    object->GetPosition(&x, &y);
    object->SetPosition(x + g_MenuOriginX, y + g_MenuOriginY);
}

// True for the press and the release alike; IsPressed tells them apart.
bool IsLeftButton(const InputEventRecord* event) {
    return event && event->kind == INPUT_EVENT_MOUSE_BUTTON && event->keyCode == 0;
}

bool IsPressed(const InputEventRecord* event) { return event && (event->flags & INPUT_STATE_MASK) != 0; }

// Meaningful while a menu is loading: MenuClass::_Load sets it to the menu's position and then
// restores the old value.
int g_MenuOriginX = 0;
int g_MenuOriginY = 0;
char g_MenuTextFile[260] = {};

// Changed stays set until the next Update clears it.
void MenuItemClass::SetActive(bool active) {
    Active = active;
    Changed = 1;
}

void MenuItemClass::SetEnabled(bool enabled) {
    Enabled = enabled;
    Changed = 1;
}

// Keeps the flag for RestoreEnabled. The two calls must alternate: a second suspend would save the
// 0 written by the first.
void MenuItemClass::SuspendEnabled() {
    SavedEnabled = Enabled;
    Enabled = 0;
    Changed = 1;
}

void MenuItemClass::RestoreEnabled() {
    Enabled = SavedEnabled;
    Changed = 1;
}

void MenuItemClass::Update(int) { Changed = 0; }

// Bit 0 of freeMemory asks for the memory to be freed as well; without it just the destructor runs
// and the storage stays with the caller. The returned address must not be used as an object
// afterwards.
MenuItemInterface* MenuItemClass::DeleteObject(int freeMemory) {
    if (freeMemory & 1)
        delete this;
    else
        this->~MenuItemClass();
    return this;
}

void MenuItemClass::_ReadActiveEnabled(IniFileClass* ini, const char* section) {
    Active = ini->GetBool(section, "Active", 1) != 0;
    Enabled = ini->GetBool(section, "Enabled", 1) != 0;
    // Gives RestoreEnabled the configured value even if nothing was suspended before.
    SavedEnabled = Enabled;
    Changed = 1;
}

static void ReleaseLabel(DisplayObject** label) {
    if (*label && g_MenuManager && g_MenuManager->display) g_MenuManager->display->dspReleaseText(label);
    *label = nullptr;
}

// The help and info descriptions own copies of their text, which are freed here. The disabled text
// has no kept description, so its label is all there is to release.
InteractiveItemClass::~InteractiveItemClass() {
    ReleaseLabel(&HelpLabel);
    ReleaseLabel(&InfoLabel);
    ReleaseLabel(&DisabledInfoLabel);
    StrFree(const_cast<char**>(&HelpDesc.Text));
    StrFree(const_cast<char**>(&InfoDesc.Text));
}

// Positions stay relative to the menu, which is how MenuClass passes the mouse. fallbackSection
// serves just for the selection sound.
void InteractiveItemClass::ReadInteractiveKeys(IniFileClass* ini, const char* section, const char* fallbackSection) {
    if (ini->SectionExists(section)) {
        IniIntPair position = IniReadIntPair(ini, section, "Position");
        Left = position.first;
        Top = position.second;
        // Stored as edges, not sizes: a left of 10 and a width of 80 give a right edge of 90.
        Right = Left + ini->GetInt(section, "Width", 0, 0, INI_LARGEST_SCREEN_COORDINATE);
        Bottom = Top + ini->GetInt(section, "Height", 0, 0, INI_LARGEST_SCREEN_COORDINATE);
    }
    // The descriptions keep their own copy of the text, so the labels can be made again.
    HelpLabel = ReadTextSetting(ini, section, "Help", &HelpDesc);
    // ReadTextSetting leaves Text pointing at a buffer that its next call overwrites, so the copy
    // has to be made before the info text is read.
    if (HelpDesc.Text) HelpDesc.Text = StrDuplicate(HelpDesc.Text);
    InfoLabel = ReadTextSetting(ini, section, "Info", &InfoDesc);
    if (InfoDesc.Text) InfoDesc.Text = StrDuplicate(InfoDesc.Text);
    DisabledInfoLabel = ReadTextSetting(ini, section, "DisabledInfo", nullptr);
    // Help and info labels appear only when the menu asks for them.
    if (HelpLabel) HelpLabel->SetVisible(false);
    if (InfoLabel) InfoLabel->SetVisible(false);
    if (DisabledInfoLabel) DisabledInfoLabel->SetVisible(false);
    SoundInterface* sound = g_MenuManager ? g_MenuManager->sound : nullptr;
    if (sound) {
        char name[260] = {};
        // The item's own key wins even when its value is empty, which lets an item stay silent
        // although its fallback section names a sound.
        if (ini->KeyExists(section, "SelectionSound"))
            ini->GetString(section, "SelectionSound", "", name, sizeof name, 0);
        else if (!StrIsEmpty(fallbackSection))
            ini->GetString(fallbackSection, "SelectionSound", "", name, sizeof name, 0);
        if (name[0]) sound->sndLoadSound(&SelectionSound, name);
    }
    StickySelection = ini->GetBool(section, "StickySelection", 0) != 0;
}

void InteractiveItemClass::ClearStates() {
    MouseOver = MouseDown = Selected = ShowHelp = ShowInfo = ShowDisabledInfo = 0;
}

// An item that can't be used loses its states except the wish to show its disabled text, and keeps
// that just while it is active.
void InteractiveItemClass::ClearStatesOfInertItem(bool active) {
    int disabledInfo = active ? ShowDisabledInfo : 0;
    ClearStates();
    ShowDisabledInfo = disabledInfo;
}

void InteractiveItemClass::ShowHelpLabel(bool active) {
    bool shown = active && ShowHelp;
    if (HelpLabel) {
        HelpLabel->SetVisible(shown);
        // A help text lies over the items made after its own: it goes on top while it is shown.
        if (shown) HelpLabel->BringToFront();
        // Tells the manager that a help text is on screen; nothing here resets the flag.
        if (shown && g_MenuManager) g_MenuManager->helpTextShown = 1;
    }
}

void InteractiveItemClass::ShowInfoLabels(bool active) {
    if (InfoLabel) {
        bool shown = active && ShowInfo;
        InfoLabel->SetVisible(shown);
        if (shown) InfoLabel->BringToFront();
        if (shown && g_MenuManager) g_MenuManager->infoTextShown = 1;
    }
    // Asked for apart from the info label, since MenuClass sets ShowDisabledInfo for a disabled
    // item and ShowInfo for an enabled one.
    if (DisabledInfoLabel) {
        bool shown = active && ShowDisabledInfo;
        DisabledInfoLabel->SetVisible(shown);
        if (shown) DisabledInfoLabel->BringToFront();
        if (shown && g_MenuManager) g_MenuManager->infoTextShown = 1;
    }
}

void InteractiveItemClass::PlaySelectionSound() {
    SoundInterface* sound = g_MenuManager ? g_MenuManager->sound : nullptr;
    // SelectionSound is negative when no sound was loaded. The channel is not kept, so the sound
    // can't be stopped from here.
    if (sound && SelectionSound >= 0) {
        int channel = -1;
        sound->sndPlaySound(&channel, SelectionSound, 0);
    }
}

// Removes the old label and text first, so an empty text simply takes the label away. The new
// label starts hidden, as after loading. text must not point at desc->Text, which is freed before
// text is copied.
void InteractiveItemClass::_ReplaceLabel(DisplayObject** label, DisplayTextDesc* desc, const char* text) {
    ReleaseLabel(label);
    StrFree(const_cast<char**>(&desc->Text));
    if (StrIsEmpty(text) || !desc->FontName[0] || !g_MenuManager || !g_MenuManager->display) return;
    desc->Text = StrDuplicate(text);
    *label = g_MenuManager->display->dspCreateText(desc);
    if (*label) (*label)->SetVisible(false);
}

void InteractiveItemClass::SetHelpText(const char* text) { _ReplaceLabel(&HelpLabel, &HelpDesc, text); }
void InteractiveItemClass::SetInfoText(const char* text) { _ReplaceLabel(&InfoLabel, &InfoDesc, text); }

DestinationMenuClass::~DestinationMenuClass() { StrFree(&DestinationMenu); }

ButtonItemClass::~ButtonItemClass() { ReleaseLabel(&Label); }

ButtonItemClass* ButtonItemClass::DeleteObject(int freeMemory) {
    MenuItemClass::DeleteObject(freeMemory);
    return this;
}

// Draws the states gathered since the last call and then clears them, so a highlight lasts as long
// as the menu keeps asking for it.
void ButtonItemClass::Update(int) {
    if (!(Active && Enabled)) ClearStatesOfInertItem(Active != 0);
    if (Label) {
        Label->SetVisible(Active != 0);
        if (Active) {
            // The first match wins: disabled beats selected, then pressed, then hovered. A
            // selected button under the mouse therefore keeps SelectedColor.
            uint32_t color = !Enabled ? DisabledColor
                             : Selected ? SelectedColor
                             : MouseDown ? MouseDownColor
                             : MouseOver ? MouseOverColor
                                         : NormalColor;
            Label->SetColor(color);
        }
    }
    ShowHelpLabel(Active != 0);
    ShowInfoLabels(Active != 0);
    // Has to come last, after the colour and the labels have used the states.
    ClearStates();
    Changed = 0;
}

// The section named by ButtonSetting supplies the state colours and the fallback sound. Without a
// label the method stops early and the colours are not read.
void ButtonItemClass::ReadButtonSetting(IniFileClass* ini, const char* section) {
    ini->GetString(section, "ButtonSetting", "", ButtonSetting, sizeof ButtonSetting, 0);
    ReadInteractiveKeys(ini, section, ButtonSetting);
    DisplayTextDesc desc{};
    Label = ReadTextSetting(ini, section, nullptr, &desc);
    if (!Label) return;
    // The normal colour comes from the label's own text style. If the button section is missing,
    // all states share it and the button doesn't change its look.
    NormalColor = Label->GetColor();
    if (ButtonSetting[0] && ini->SectionExists(ButtonSetting)) {
        SelectedColor = IniReadColor(ini, ButtonSetting, "SelectedColor");
        MouseOverColor = IniReadColor(ini, ButtonSetting, "MouseOverColor");
        MouseDownColor = IniReadColor(ini, ButtonSetting, "MouseDownColor");
        DisabledColor = IniReadColor(ini, ButtonSetting, "DisabledColor");
    } else {
        SelectedColor = MouseOverColor = MouseDownColor = DisabledColor = NormalColor;
    }
    int x = 0, y = 0;
    Label->GetPosition(&x, &y);
    Label->SetPosition(x + g_MenuOriginX, y + g_MenuOriginY);
}

// Looks in the menu's own text file first and then asks the manager, so a menu can replace a
// common text. An empty text counts as not found. Given a usable buffer, the text in it is empty
// at the start, so a failed call with no id leaves an empty string.
bool FindMenuText(const char* id, char* buffer, int size) {
    if (!buffer || size < 1) return false;
    buffer[0] = 0;
    if (StrIsEmpty(id) || !g_MenuManager) return false;
    TextTableInterface* texts = g_MenuManager->texts;
    if (texts && g_MenuTextFile[0] && texts->txtCopyText(g_MenuTextFile, id, buffer, size) && buffer[0]) return true;
    // Clears what the first lookup may have left behind before the second one runs.
    buffer[0] = 0;
    return g_MenuManager->mnuGetText(id, buffer, size) && buffer[0];
}

// The prefix chooses the keys: "Help" reads HelpTextSetting, HelpTextStringID and
// HelpTextPosition, while null reads TextSetting and so on. Without a style name it returns null
// and leaves desc untouched.
DisplayObject* ReadTextSetting(IniFileClass* ini, const char* section, const char* prefix, DisplayTextDesc* desc) {
    char key[64];
    const char* p = prefix ? prefix : "";
    char style[260] = {};
    std::snprintf(key, sizeof key, "%sTextSetting", p);
    ini->GetString(section, key, "", style, sizeof style, 0);
    if (!style[0]) return nullptr;
    DisplayTextDesc local{};
    if (!desc) desc = &local;
    if (!g_MenuManager || !g_MenuManager->display) return nullptr;
    g_MenuManager->display->dspReadTextStyle(desc, ini, style);
    char id[32] = {};
    std::snprintf(key, sizeof key, "%sTextStringID", p);
    ini->GetString(section, key, "", id, sizeof id, 0);
    // Shared by all calls, so desc->Text is good until the next call; a caller that keeps it must
    // copy it first.
    static char s_text[260];
    FindMenuText(id, s_text, sizeof s_text);
    desc->Text = s_text;
    std::snprintf(key, sizeof key, "%sTextPosition", p);
    // The style's position stands unless the section gives one of its own.
    if (ini->KeyExists(section, key)) {
        IniIntPair position = IniReadIntPair(ini, section, key);
        desc->X = position.first;
        desc->Y = position.second;
    }
    DisplayObject* label = nullptr;
    // With no text the result is null, but desc still holds the style, so SetHelpText or
    // SetInfoText can make a label later.
    if (s_text[0] && desc->FontName[0]) label = g_MenuManager->display->dspCreateText(desc);
    // The caller keeps the description; a text it wants to keep it copies itself.
    if (!s_text[0]) desc->Text = nullptr;
    return label;
}

// Null when the name is empty, the section is missing or there is no display, so a menu without
// MouseAnimation simply has no cursor.
DisplayObject* ReadAnimationSetting(IniFileClass* ini, const char* section) {
    if (StrIsEmpty(section) || !ini->SectionExists(section) || !g_MenuManager || !g_MenuManager->display) return nullptr;
    DisplayAnimationDesc desc{};
    ini->GetString(section, "AnimationFilename", "", desc.AnimationFilename, sizeof desc.AnimationFilename, 0);
    desc.LoopingAnimation = ini->GetBool(section, "LoopingAnimation", 0);
    desc.TicksPerFrame = ini->GetInt(section, "TicksPerFrame", 0, 0, kMostFrames);
    desc.NumFrames = ini->GetInt(section, "NumFrames", 0, 0, kMostFrames);
    desc.TransparentBackground = ini->GetBool(section, "TransparentBackground", 0);
    IniIntPair position = IniReadIntPair(ini, section, "Position");
    desc.X = position.first;
    desc.Y = position.second;
    return g_MenuManager->display->dspCreateAnimation(&desc);
}
