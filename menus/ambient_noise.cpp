/*
 * Plays one randomly chosen sound, waits, and plays another, driven by the time passed to Update.
 * ReadSettings must run first: it draws the first wait, loads the sounds and notes a music path,
 * which the next Update hands to the menu manager. Channel is the shared state: -1 means nothing
 * was started, any other value is a sound to poll or stop.
 */
#include "menus/ambient_noise.h"

#include <cstdio>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/paths.h"
#include "interfaces/snd.h"
#include "menus/menu_manager.h"

namespace {

int SecondsToMs(float seconds) { return static_cast<int>(seconds * 1000.0f); }

}  // namespace

AmbientNoiseClass::~AmbientNoiseClass() {
    SoundInterface* sound = MenuSound();
    // The channel is stopped before the id array goes, so no sound outlives the item that started
    // it.
    if (sound && Channel != -1) sound->sndStopSound(&Channel);
    Channel = -1;
    FreeBlockMemory(Sounds);
    Sounds = nullptr;
}

AmbientNoiseClass* AmbientNoiseClass::DeleteObject(int freeMemory) {
    MenuItemClass::DeleteObject(freeMemory);
    return this;
}

bool AmbientNoiseClass::QueryInterface(MenuItemInterfaceId id, void** out) {
    // Each cast yields the address of the requested base, which can differ between bases; an
    // unknown id leaves the answer null.
    void* answer = nullptr;
    if (id == MENUIF_ITEM) answer = static_cast<MenuItemInterface*>(this);
    if (id == MENUIF_AMBIENTNOISE) answer = static_cast<AmbientNoiseInterface*>(this);
    return AnswerInterface(answer, out);
}

void AmbientNoiseClass::ReadSettings(const char* section, IniFileClass* ini) {
    SoundInterface* sound = MenuSound();
    if (sound) {
        RepeatInterval = SecondsToMs(ini->GetFloat(section, "RepeatInterval", 0.0f));
        Randomness = SecondsToMs(ini->GetFloat(section, "Randomness", 0.0f));
        int start = SecondsToMs(ini->GetFloat(section, "StartTime", 0.0f));
        // A StartTime of 5 and a Randomness of 2 give 5000 ms plus a random part drawn from 2000.
        NextTime = start + MenuRandomInt(Randomness);
        char loop[260] = {};
        ini->GetString(section, "BackgroundLoop", "", loop, sizeof loop, 0);
        if (loop[0]) {
            char folder[260] = {};
            GetWorkingDirectory(folder, sizeof folder);
            CombinePath(folder, loop, BackgroundLoop, sizeof BackgroundLoop);
            LoopPending = 1;
        }
        char key[32];
        for (;;) {
            // Numbering starts at 001 and stops at the first gap: with 001, 002 and 004 present,
            // two sounds are loaded.
            std::snprintf(key, sizeof key, "SoundName[%03d]", SoundCount + 1);
            if (!ini->KeyExists(section, key)) break;
            ++SoundCount;
        }
        if (SoundCount > 0) {
            Sounds = static_cast<int*>(AllocBlockMemory(SoundCount * static_cast<int>(sizeof(int))));
            // A zero count keeps the loop below and Update away from the null array.
            if (!Sounds) SoundCount = 0;
        }
        for (int i = 0; i < SoundCount; ++i) {
            char name[260] = {};
            std::snprintf(key, sizeof key, "SoundName[%03d]", i + 1);
            ini->GetString(section, key, "", name, sizeof name, 0);
            Sounds[i] = -1;
            sound->sndLoadSound(&Sounds[i], name);
        }
    }
    _ReadActiveEnabled(ini, section);
}

void AmbientNoiseClass::Update(int elapsedMs) {
    Changed = 0;
    SoundInterface* sound = MenuSound();
    if (!sound) return;
    if (LoopPending) {
        if (g_MenuManager) g_MenuManager->mnuSetBackgroundMusic(BackgroundLoop);
        LoopPending = 0;
    }
    if (Active && Enabled) {
        if (Channel != -1) {
            // The pause runs from the end of the sound, not from its start.
            if (sound->sndIsPlaying(Channel)) return;
            Elapsed = 0;
            NextTime = MenuRandomInt(Randomness) + RepeatInterval;
            Channel = -1;
        }
        Elapsed += elapsedMs;
        if (Elapsed > NextTime) {
            Elapsed = 0;
            if (SoundCount > 0) {
                // The clamp keeps the index inside Sounds whatever the random draw returns.
                LastSound = ClampInt(MenuRandomInt(SoundCount), 0, SoundCount - 1);
                sound->sndPlaySound(&Channel, Sounds[LastSound], 0);
            }
        }
    } else if (Channel != -1) {
        // NextTime is not redrawn here, so after reactivation the wait that led to this sound
        // applies again.
        sound->sndStopSound(&Channel);
        Channel = -1;
    }
}
