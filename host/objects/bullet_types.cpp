/*
 * Loads gun round types from an INI file into a table that is searched by name and then read by
 * index. Read fills the numeric fields and keeps effect and sound names as text; ResolveIds later
 * turns that text into ids, so it has to run again after a Read. Until then the four id fields of
 * an entry hold -1.
 */
#include "host/objects/bullet_types.h"

#include <cstdio>
#include <cstring>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/strings.h"
#include "interfaces/pts.h"
#include "interfaces/snd.h"

void HostBulletTypeList::Read(const char* roundFile) {
    m_entries.clear();
    m_roundFile = roundFile ? roundFile : "";
    if (!roundFile || !*roundFile) return;
    IniFileClass* ini = new IniFileClass(roundFile, 0, 0, 0);
    if (!ini) return;
    // The first gap in the numbering ends the list: with Round001, Round002 and Round004 present,
    // two types are loaded. Round number n lands at index n - 1.
    for (int number = 1;; ++number) {
        char section[32];
        std::snprintf(section, sizeof section, "Round%03d", number);
        if (!ini->SectionExists(section)) break;
        RoundType type;
        // Zeroes the plain entry alone, because RoundType also holds std::string members that a
        // memset over the whole struct would corrupt.
        std::memset(&type.entry, 0, sizeof type.entry);
        BulletTypeEntry& entry = type.entry;
        ini->GetString(section, "Name", "", entry.fullName, sizeof entry.fullName, 0);
        entry.firingInterval = ini->GetFloat(section, "FiringInterval", 0.1f);
        entry.muzzleSpeed = ini->GetFloat(section, "MuzzleSpeed", 0.0f);
        entry.mass = ini->GetFloat(section, "Mass", 0.0f);
        entry.soundLooped = ini->GetBool(section, "SoundLooped", 0);
        entry.lightFlag = ini->GetBool(section, "Light", 0);
        // When no colour is read, all three channels become 1, which gives white light.
        if (!IniReadColor3(entry.lightColor, ini, section, "LightColor")) entry.lightColor[0] = entry.lightColor[1] = entry.lightColor[2] = 1.0f;
        entry.lightRange = ini->GetFloat(section, "LightRange", 0.0f);
        entry.flashTime = ini->GetFloat(section, "FlashTime", 0.0f);
        entry.ejectedShellValue = ini->GetInt(section, "EjectedShell", 0);
        entry.classId = entry.groupId = -1;
        entry.flashEffect = entry.firingSound = -1;
        char name[64];
        ini->GetString(section, "FlashEffect", "", name, sizeof name, 0);
        type.flashEffect = name;
        ini->GetString(section, "FiringSound", "", name, sizeof name, 0);
        type.firingSound = name;
        m_entries.push_back(type);
    }
    delete ini;
}

void HostBulletTypeList::ResolveIds(int classId, int groupId, ParticleEngineInterface* pts, SoundInterface* snd) {
    m_classId = classId;
    m_groupId = groupId;
    for (RoundType& type : m_entries) {
        type.entry.classId = classId;
        type.entry.groupId = groupId;
        // The name stays stored whatever the outcome, so a pass without engines gives -1 and a
        // later pass with them can still find the id.
        type.entry.flashEffect = pts && !type.flashEffect.empty() ? pts->ptsFindEffectType(type.flashEffect.c_str()) : -1;
        type.entry.firingSound = snd && !type.firingSound.empty() ? snd->sndGetSoundId(type.firingSound.c_str()) : -1;
    }
}

// The first match wins when two sections share a name. The -1 for an unknown name can go straight
// into GetBulletType, which answers it with null.
int HostBulletTypeList::FindBulletType(const char* name) {
    if (!name || !*name) return -1;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (StrEqual(m_entries[i].entry.fullName, name, 0)) return static_cast<int>(i);
    return -1;
}

// The pointer refers into m_entries, so it lasts until the next Read or ReloadBulletTypes clears
// the list.
BulletTypeEntry* HostBulletTypeList::GetBulletType(int index, void** entry) {
    BulletTypeEntry* found = index >= 0 && index < Count() ? &m_entries[index].entry : nullptr;
    if (entry) *entry = found;
    return found;
}

void HostBulletTypeList::ReloadBulletTypes() {
    // Read assigns m_roundFile while still using its argument, so it gets a copy rather than a
    // pointer into that same string.
    const std::string file = m_roundFile;
    Read(file.c_str());
    ResolveIds(m_classId, m_groupId, nullptr, nullptr);
}
