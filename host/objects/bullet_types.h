// The round types of the host's "BulletObject" class, read from the round file (an INI document,
// one section "Round%03d" per type, numbered from 1 until the first missing one):
//   Name            the bullet name guns look up (GunTypeName), matched ignoring case
//   FiringInterval  seconds between rounds            MuzzleSpeed  m/s       Mass  kg
//   FlashEffect     particle effect type name of the muzzle flash (resolved through PTS)
//   FiringSound     sound name (resolved through SND)  SoundLooped  0 or 1
//   Light           0 or 1                             LightColor   r,g,b (0 to 1)
//   LightRange      metres                             FlashTime    seconds
//   EjectedShell    the value handed to the shell object of each round
// Every round type is created in the class "BulletObject" and the group "BulletGroup".
#pragma once
#include <string>
#include <vector>

#include "interfaces/host_objects.h"

class ParticleEngineInterface;
class SoundInterface;

class HostBulletTypeList final : public BulletTypeListInterface {
public:
    // Reads the round file (a data path, '\' separated, resolved by FMG); the list is empty when the
    // file cannot be read. The effect and sound names are kept for ResolveIds.
    void Read(const char* roundFile);
    // Class and group ids, and effect and sound ids when PTS and SND are there (-1 without).
    void ResolveIds(int classId, int groupId, ParticleEngineInterface* pts, SoundInterface* snd);
    int Count() const { return static_cast<int>(m_entries.size()); }

    int FindBulletType(const char* name) override;
    BulletTypeEntry* GetBulletType(int index, void** entry) override;
    // The last round file read, with the last class and group ids; effects and sounds resolve
    // again when the next flight's object system starts (PTS and SND are not held between flights).
    void ReloadBulletTypes() override;

private:
    std::string m_roundFile;
    int m_classId = -1, m_groupId = -1;
    struct RoundType {
        BulletTypeEntry entry;
        std::string flashEffect;
        std::string firingSound;
    };
    std::vector<RoundType> m_entries;
};
