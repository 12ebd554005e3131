/*
 * Keeps a value as the knob's pixel position KnobX and converts it only when asked. ReadSettings
 * loads the images and derives MinX and MaxX, the limits of the knob's left edge; SetNumStops
 * divides that stretch, so it must come after them, and SetValue needs both. Setting a value and
 * dragging both pass through SnapTo, which puts the knob on a stop. Update picks the one knob
 * image to show, follows the mouse, moves the surfaces and clears the mouse flags.
 */
#include "menus/slider.h"

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "interfaces/dsp.h"
#include "interfaces/inp.h"
#include "interfaces/mnu.h"
#include "menus/menu_manager.h"

SliderClass::~SliderClass() {
    ReleaseImage(&KnobNormal);
    ReleaseSurface(&KnobDisabled);
    ReleaseSurface(&KnobOver);
    ReleaseSurface(&KnobDown);
    ReleaseSurface(&BackgroundSurface);
    ReleaseSurface(&FillSurface);
}

SliderClass* SliderClass::DeleteObject(int freeMemory) {
    MenuItemClass::DeleteObject(freeMemory);
    return this;
}

bool SliderClass::QueryInterface(MenuItemInterfaceId id, void** out) {
    void* answer = nullptr;
    if (id == MENUIF_ITEM) answer = static_cast<MenuItemInterface*>(this);
    if (id == MENUIF_INTERACTIVE) answer = static_cast<InteractiveItemInterface*>(this);
    if (id == MENUIF_SLIDER) answer = static_cast<SliderInterface*>(this);
    return AnswerInterface(answer, out);
}

// Returns a surface the caller owns, or null when the key, the file or the display is lacking. The
// loaded image is only a source to copy from and is released even if no surface could be made.
DisplayObject* SliderClass::_CopyOfFile(IniFileClass* ini, const char* style, const char* key, int width,
                                        int height) {
    DisplayInterface* display = MenuDisplay();
    char file[260] = {};
    ini->GetString(style, key, "", file, sizeof file, 0);
    if (!display || !file[0] || !FileExists(file, 0)) return nullptr;
    DisplayObject* loaded = display->dspLoadImage(file);
    if (!loaded) return nullptr;
    DisplayObject* surface = display->dspCreateSurface(width, height);
    if (surface) surface->CopyFrom(loaded);
    display->dspReleaseImage(&loaded);
    return surface;
}

void SliderClass::ReadSettings(const char* section, IniFileClass* ini) {
    DisplayInterface* display = MenuDisplay();
    char style[260] = {};
    ini->GetString(section, "SliderSetting", "", style, sizeof style, 0);
    ReadInteractiveKeys(ini, section, style);
    // These need Top and Bottom as they are before both are set to the knob's height below.
    BackgroundSurface = _CopyOfFile(ini, style, "BackgroundImage", Right - Left, Bottom - Top);
    FillSurface = _CopyOfFile(ini, style, "FillImage", Right - Left, Bottom - Top);
    for (DisplayObject* surface : {BackgroundSurface, FillSurface})
        if (surface) surface->SetPosition(g_MenuOriginX + Left, g_MenuOriginY + Top);
    char file[260] = {};
    ini->GetString(style, "KnobNormal", "", file, sizeof file, 0);
    KnobNormal = display && file[0] ? display->dspLoadImage(file) : nullptr;
    // Without this image there is no knob size to derive the track from, so reading ends and
    // limits, stops and range keep their defaults.
    if (!KnobNormal) {
        DebugTrace("Unable to create image surface %s!", section);
        return;
    }
    int w = 0, h = 0;
    KnobNormal->GetSize(&w, &h);
    struct {
        const char* key;
        DisplayObject** knob;
        const char* failure;
    } const looks[] = {{"KnobDisabled", &KnobDisabled, "Unable to create disabled surface %s!"},
                       {"KnobOver", &KnobOver, "Unable to create over surface %s!"},
                       {"KnobDown", &KnobDown, "Unable to create down surface %s!"}};
    // These looks are optional: a missing file is skipped and Update falls back to another. All
    // get the size of KnobNormal, so one HalfKnob and one position serve them all.
    for (const auto& look : looks) {
        ini->GetString(style, look.key, "", file, sizeof file, 0);
        if (!file[0] || !FileExists(file, 0)) continue;
        DisplayObject* loaded = display->dspLoadImage(file);
        if (!loaded) continue;
        *look.knob = display->dspCreateSurface(w, h);
        if (*look.knob) (*look.knob)->CopyFrom(loaded);
        display->dspReleaseImage(&loaded);
        if (!*look.knob) {
            DebugTrace(look.failure, section);
            return;
        }
    }
    GenerateEventMessage = ini->GetBool(section, "GenerateEventMessage", 0) != 0;
    HalfKnob = w / 2;
    // The knob's centre is to run from Left to Right. With Left 100, Right 300 and a knob 20 wide,
    // its left edge runs from 90 to 290.
    MinX = Left - HalfKnob;
    MaxX = Right - HalfKnob;
    int cy = (Top + Bottom) / 2;
    Top = cy - h / 2;
    Bottom = Top + h;
    OriginX = g_MenuOriginX;
    KnobY = Top + g_MenuOriginY;
    int stops = ini->GetInt(style, "NumStops", 11, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    SetNumStops(stops);
    SetRange(ini->GetInt(section, "MinValue", 0, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE), ini->GetInt(section, "MaxValue", stops - 1, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE));
    _ReadActiveEnabled(ini, section);
}

void SliderClass::SetRange(int minimum, int maximum) {
    MinValue = minimum;
    MaxValue = maximum;
}

int SliderClass::SetNumStops(int count) {
    // A single stop would divide by zero, so for counts below 2 StopWidth stays as it was.
    // Otherwise the number of gaps is returned: 11 stops on 200 pixels lie 20 apart and give 10.
    if (count < 2) return count;
    StopWidth = static_cast<float>(MaxX - MinX) / static_cast<float>(count - 1);
    Changed = 1;
    return count - 1;
}

int SliderClass::GetValue() {
    // An empty track or range has one value.
    if (MaxX == MinX) return MinValue;
    double share = static_cast<double>(KnobX - MinX) / static_cast<double>(MaxX - MinX);
    return MinValue + static_cast<int>(share * static_cast<double>(MaxValue - MinValue));
}

void SliderClass::SetValue(int value) {
    int target = MinX;
    if (MaxValue != MinValue) {
        double share = static_cast<double>(value - MinValue) / static_cast<double>(MaxValue - MinValue);
        target = static_cast<int>(share * static_cast<double>(MaxX - MinX)) + MinX;
    }
    SnapTo(target);
    Changed = 1;
}

void SliderClass::SnapTo(int target) {
    // Without a positive width the loop below could run forever.
    if (!(StopWidth > 0.0f)) return;
    for (int i = 0;; ++i) {
        // Working each stop out from i keeps rounding from adding up. From MinX 90 with stops 20
        // apart, a target of 195 goes to 210.
        int stop = MinX + static_cast<int>(static_cast<float>(i) * StopWidth);
        // Past the last stop the knob rests on it.
        if (stop >= target || stop >= MaxX) {
            KnobX = stop > MaxX ? MaxX : stop;
            return;
        }
    }
}

int SliderClass::InputEvent(const InputEventRecord*) {
    if (!Selected) return 0;
    InputInterface* input = MenuInput();
    return input && input->inpIsMouseButtonDown(0) ? 1 : 0;
}

void SliderClass::Update(int) {
    if (!(Active && Enabled)) ClearStatesOfInertItem(Active != 0);
    ShowObject(BackgroundSurface, Active != 0);
    ShowObject(FillSurface, Active != 0);
    DisplayObject* look = nullptr;
    if (Active) {
        if (!Enabled && KnobDisabled)
            look = KnobDisabled;
        else if ((Selected || MouseDown) && KnobDown)
            look = KnobDown;
        else if ((Selected || MouseDown || MouseOver) && KnobOver)
            look = KnobOver;
        else
            look = KnobNormal;
        if (look == KnobDown || look == KnobOver) ShowInfo = 1;
    }
    for (DisplayObject* knob : {KnobNormal, KnobDisabled, KnobOver, KnobDown}) ShowObject(knob, knob && knob == look);
    if (Active) {
        bool wasSelected = Selected != 0;
        InputInterface* input = MenuInput();
        bool down = input && input->inpIsMouseButtonDown(0);
        // Selected was saved above because a drag lasts while the button is down, even after the
        // mouse has left the knob; MouseDown only starts it.
        Selected = 0;
        if (MouseDown || wasSelected) {
            Selected = down;
            Changed = 1;
            int target = MouseX - HalfKnob;
            target = target < MinX ? MinX : (target > MaxX ? MaxX : target);
            SnapTo(target);
            // The message goes out once, in the update that finds the button let go.
            if (wasSelected && !down && GenerateEventMessage && ItemNumber != -1 && g_MenuManager)
                g_MenuManager->mnuPostMessage(MNU_MSG_TO_MENU_CODE, ItemNumber);
        }
        if (Changed || Selected) {
            for (DisplayObject* knob : {KnobNormal, KnobDisabled, KnobOver, KnobDown})
                if (knob) knob->SetPosition(OriginX + KnobX, KnobY);
            if (FillSurface) {
                // The fill reaches the knob's centre: KnobX 210 with MinX 90 shows 120 pixels.
                int shown = KnobX - MinX;
                int width = Right - Left;
                shown = shown < 0 ? 0 : (shown > width ? width : shown);
                DisplayRect part{0, 0, shown, Bottom - Top};
                FillSurface->SetSourceRect(&part);
            }
            Changed = 0;
        }
    }
    ShowHelpLabel(Active != 0);
    ShowInfoLabels(Active != 0);
    // These flags last for one update and must be set again before the next.
    MouseOver = MouseDown = ShowHelp = ShowInfo = ShowDisabledInfo = 0;
}
