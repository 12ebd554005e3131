// The impact effects of a group of weapons: one section of "Dartbody.ini" named by the records'
// EffectClassName, with the particle effects and sounds of a ground, water, object, armour and
// air-burst detonation and the crater it leaves. Built when the data loads; the ids are bound at
// every mission start.
#pragma once
#include "core/shell.h"

class IniFileClass;

enum WarheadEffectName : int {
    GROUND_HIT_EFFECT, GROUND_HIT_SOUND, WATER_HIT_EFFECT, WATER_HIT_SOUND, OBJECT_HIT_EFFECT, OBJECT_HIT_SOUND,
    ARMOR_HIT_EFFECT, ARMOR_HIT_SOUND, AIR_BURST_EFFECT, AIR_BURST_SOUND, CRATER_MODEL, WARHEAD_EFFECT_NAMES
};

class WarheadEffectClass {
public:
    SHELL_ALLOCATED

    // Reads the section; a missing section leaves every name empty and the crater type 0.
    WarheadEffectClass(IniFileClass* ini, const char* section);
    ~WarheadEffectClass();
    WarheadEffectClass(const WarheadEffectClass&) = delete;
    WarheadEffectClass& operator=(const WarheadEffectClass&) = delete;

    // Effect and sound ids for the flight (PTS and SND may be absent: ids -1). The crater model is
    // kept by name and never bound.
    void Bind();

    char* name = nullptr;
    char* names[WARHEAD_EFFECT_NAMES] = {};
    int ids[WARHEAD_EFFECT_NAMES];
    int craterType = 0;
};
