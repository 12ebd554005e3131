/*
 * Shows a decorative animation from time to time by switching its visibility, and a second one
 * while the item is disabled. ReadSettings loads both and draws the first wait; Update then
 * compares Elapsed with NextStart while hidden and with StopTime while shown. WasPlaying carries
 * the visibility from one Update to the next, which is how the end of a play is noticed.
 */
#include "menus/animation.h"

#include "core/ini_file.h"
#include "core/ini_values.h"

AnimationItemClass::~AnimationItemClass() {
    ReleaseSurface(&Animation);
    ReleaseSurface(&DisabledAnimation);
}

AnimationItemClass* AnimationItemClass::DeleteObject(int freeMemory) {
    MenuItemClass::DeleteObject(freeMemory);
    return this;
}

bool AnimationItemClass::QueryInterface(MenuItemInterfaceId id, void** out) {
    void* answer = nullptr;
    if (id == MENUIF_ITEM) answer = static_cast<MenuItemInterface*>(this);
    if (id == MENUIF_ANIMATION) answer = static_cast<AnimationInterface*>(this);
    return AnswerInterface(answer, out);
}

void AnimationItemClass::SetPosition(int x, int y) {
    // Moves the normal animation alone; DisabledAnimation keeps the place it got in ReadSettings.
    if (Animation) Animation->SetPosition(x, y);
}

void AnimationItemClass::SetFrame(int frame) {
    if (Animation) Animation->SetFrame(frame);
}

void AnimationItemClass::ReadSettings(const char* section, IniFileClass* ini) {
    // The times are taken as written, without conversion, and are compared with the milliseconds
    // summed in Update.
    StartTime = ini->GetInt(section, "StartTime", 0, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    StopTime = ini->GetInt(section, "StopTime", -1, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    RepeatInterval = ini->GetInt(section, "RepeatInterval", 0, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    Randomness = ini->GetInt(section, "Randomness", 0, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    NextStart = StartTime + MenuRandomInt(Randomness);
    char name[260] = {};
    ini->GetString(section, "Animation", "", name, sizeof name, 0);
    Animation = ReadAnimationSetting(ini, name);
    ini->GetString(section, "DisabledAnimation", "", name, sizeof name, 0);
    DisabledAnimation = ReadAnimationSetting(ini, name);
    // Animations are read in menu coordinates; a pop-up's items sit at its origin.
    OffsetByMenuOrigin(Animation);
    OffsetByMenuOrigin(DisabledAnimation);
    _ReadActiveEnabled(ini, section);
}

void AnimationItemClass::Update(int elapsedMs) {
    bool playing = Animation && Animation->IsVisible();
    if (Enabled) {
        Elapsed += elapsedMs;
        if (playing) {
            // Elapsed was zeroed at the start, so StopTime measures the play itself: with 3000 and
            // steps of 100 ms it is hidden at 3100. With -1 even an inactive item plays to its
            // end.
            if (StopTime != -1 && (!Active || Elapsed > StopTime)) Animation->SetVisible(false);
        } else {
            if (WasPlaying) {
                // Just ended: the pause is counted from the end of the play.
                Elapsed = 0;
                NextStart = RepeatInterval + MenuRandomInt(Randomness);
            }
            if (Active && Elapsed > NextStart && Animation) {
                Animation->SetVisible(true);
                Elapsed = 0;
            }
        }
        // Stores the state sampled on entry, so a start or cut-off made above is seen by the next
        // Update.
        WasPlaying = playing;
    } else if (playing) {
        // WasPlaying stays set here, so once enabled again the item counts a full new pause.
        Animation->SetVisible(false);
    }
    ShowObject(DisabledAnimation, !Enabled);
    Changed = 0;
}
