/*
 * Loads the names of a weapon group's impact effects from its INI section, then turns them into
 * particle and sound ids in a separate step that can be repeated, since the names are kept.
 */
#include "objects/missile/warhead_effects.h"

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/strings.h"
#include "objects/framework/object_library.h"

namespace {

// Indexed by WarheadEffectName, so the order must match that enum.
const char* const KEYS[WARHEAD_EFFECT_NAMES] = {
    "GroundHitEffectName", "GroundHitSoundName", "WaterHitEffectName", "WaterHitSoundName",
    "ObjectHitEffectName", "ObjectHitSoundName", "ArmorHitEffectName", "ArmorHitSoundName",
    "AirBurstEffectName",  "AirBurstSoundName",  "CraterModelName",
};

}  // namespace

WarheadEffectClass::WarheadEffectClass(IniFileClass* ini, const char* section) {
    name = StrDuplicate(section);
    for (int i = 0; i < WARHEAD_EFFECT_NAMES; ++i) {
        ids[i] = -1;
        if (ini) names[i] = IniReadStringCopy(ini, section, KEYS[i], 0);
    }
    craterType = ini ? ini->GetInt(section, "CraterType", 0) : 0;
}

WarheadEffectClass::~WarheadEffectClass() {
    StrFree(&name);
    for (char*& text : names) StrFree(&text);
}

void WarheadEffectClass::Bind() {
    auto text = [this](int i) { return names[i] ? names[i] : ""; };
    // Relies on the enum alternating effect and sound: even indices are looked up as effects, odd
    // ones as sounds.
    for (int i = 0; i < CRATER_MODEL; ++i)
        ids[i] = (i % 2 == 0) ? LibraryEffectId(text(i)) : LibrarySoundId(text(i));
    // Must follow the loop, as it borrows the object-hit ids bound there.
    if (ids[AIR_BURST_EFFECT] == -1) ids[AIR_BURST_EFFECT] = ids[OBJECT_HIT_EFFECT];
    if (ids[AIR_BURST_SOUND] == -1) ids[AIR_BURST_SOUND] = ids[OBJECT_HIT_SOUND];
    ids[CRATER_MODEL] = -1;
}
