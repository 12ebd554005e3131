// The autonomous searches of the seekers: the infrared seeker over the aircraft and the
// anti-radiation seeker over the fixed ground objects, from a seeker position along a look
// direction. Also used before launch, with the store still on its station as the seeker.
#pragma once
#include "interfaces/weapon_types.h"

struct SeekerSearchResult {
    int targetId;  // -1 when no candidate qualified
    float score;
    int chance;    // acquisition chance, percent
};

// The best aircraft for the infrared seeker of the record.
SeekerSearchResult InfraredSearch(const MissileWeaponRecord* record, const double position[3], const float look[3]);
// Whether the infrared seeker of the record, looking along forward, would take that aircraft.
bool InfraredCanAcquire(const MissileWeaponRecord* record, const double position[3], const float forward[3], int targetId);
// The strongest radar emitter among the fixed ground objects for the anti-radiation seeker.
SeekerSearchResult RadiationSearch(const MissileWeaponRecord* record, const double position[3], const float look[3]);
