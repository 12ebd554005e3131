/*
 * Draws the skill of pilots, keeps the roster of the player's own pilots and moves that roster to
 * and from a campaign save. A roster is made by CreatePilots, Load or Rebuild, which replace the
 * old one; AssignToPlayerFlight then gives chosen pilots a place in memberIndex, and FindPilot and
 * GetPilotRankName look them up by that place. The array owns its pilots and releases them through
 * DeleteSkill. The save holds the record but not the skill, so a loaded pilot gets fixed skill
 * values.
 */
#include "mission/world/pilot_skill.h"

#include <cstring>

#include "core/chance.h"
#include "core/strings.h"
#include "interfaces/fmg.h"
#include "interfaces/mission_records.h"
#include "interfaces/rnd.h"
#include "interfaces/txt.h"
#include "interfaces/wire_format.h"
#include "mission/world/mission_globals.h"
#include "mission/world/nation_table.h"

namespace {

// A random whole number below range (the host's generator, truncated).
int _Draw(int range) {
    // Without a generator each draw is 0, which the level table below turns into its best outcome,
    // as low numbers are the good ones there.
    RandomNumberInterface* random = ShellRandom();
    return random ? static_cast<int>(random->rndGetFloat(static_cast<float>(range))) : 0;
}

// r is a draw from 0 to 99 and the limits are cumulative. Standard 0 is the best: 5 percent level
// 4, 25 percent level 3, 50 percent level 2 and 20 percent level 1. Standard 2 cannot give level 4
// and ends at level 0 in 30 percent of the draws; other values use the default row.
int _LevelByStandard(int standard, int r) {
    switch (standard) {
    case 0: return r < 5 ? 4 : r < 30 ? 3 : r < 80 ? 2 : 1;
    case 2: return r < 10 ? 3 : r < 40 ? 2 : r < 70 ? 1 : 0;
    default: return r < 2 ? 4 : r < 10 ? 3 : r < 60 ? 2 : r < 90 ? 1 : 0;
    }
}

int _AtLeastZero(int value) { return value < 0 ? 0 : value; }

}  // namespace

void PutPilotRosterRecord(const PilotRosterRecord& record, uint8_t out[PILOT_ROSTER_RECORD_SIZE]) {
    std::memset(out, 0, PILOT_ROSTER_RECORD_SIZE);
    // The order here is the save layout and must match the pointer list in GetPilotRosterRecord.
    // The eighth word is written as 0 whatever reserved14 holds.
    const int16_t words[] = {record.rank, record.female, record.missions, record.flightHours, record.airKills,
                             record.groundKills, record.status, 0, record.fatigue};
    for (int i = 0; i < 9; ++i) WirePutU16(out + 2 * i, static_cast<uint16_t>(words[i]));
    WirePutText(out + 32, 64, record.nationName);
    WirePutText(out + 96, 64, record.lastName);
    WirePutText(out + 160, 64, record.firstName);
}

void GetPilotRosterRecord(const uint8_t in[PILOT_ROSTER_RECORD_SIZE], PilotRosterRecord* record) {
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    // Same order as the words written by PutPilotRosterRecord; a field moved in one list has to
    // move in the other, or old saves load with shifted figures.
    int16_t* words[] = {&record->rank, &record->female, &record->missions, &record->flightHours, &record->airKills,
                        &record->groundKills, &record->status, &record->reserved14, &record->fatigue};
    for (int i = 0; i < 9; ++i) *words[i] = static_cast<int16_t>(WireGetU16(in + 2 * i));
    // The saved word is read to keep the loop regular, then dropped.
    record->reserved14 = 0;
    WireGetText(in + 32, 64, record->nationName, 64);
    WireGetText(in + 96, 64, record->lastName, 64);
    WireGetText(in + 160, 64, record->firstName, 64);
}

// -- skill ------------------------------------------------------------------------------------

void PilotSkillClass::SetSkillAtRandom(int standard, int role) {
    int level = _LevelByStandard(standard, _Draw(100));
    // Role sets a floor under the drawn level: role 1 is at least level 2, role 2 and above at
    // least level 3.
    if (role == 1 && level < 2) level = 2;
    if (role >= 2 && level < 3) level = 3;
    skillLevel = static_cast<int16_t>(level);
    // Each level owns a band of twenty points, so level 3 gives 60 to 79 and level 4 gives 80 to
    // 99.
    skillPoints = static_cast<int16_t>(_Draw(20) + level * 20);
    // The upper bound grows with skill: 79 points halve to 39, the draw is 0 to 38, and both
    // values become 50 to 88.
    auxValue = auxBase = static_cast<uint16_t>(_Draw(skillPoints / 2) + 50);
}

short PilotSkillClass::SetAuxValue(unsigned short value) {
    auxValue = value;
    return static_cast<short>(value);
}

short PilotSkillClass::SetAuxBase(unsigned short value) {
    auxBase = value;
    return static_cast<short>(value);
}

// Falls as skill rises: 5.5 at 0 points, 0.5 at 100. The three figures below rise instead, the
// scale from 0.75 to 1.25 and the range from 6 to 10.
float PilotSkillClass::GetSkillSpread() { return static_cast<float>(100 - skillPoints) * 0.05f + 0.5f; }
float PilotSkillClass::GetSkillScale() { return static_cast<float>(skillPoints) * 0.005f + 0.75f; }
float PilotSkillClass::GetSkillFraction() { return static_cast<float>(skillPoints) * 0.01f; }
float PilotSkillClass::GetSkillRange() { return static_cast<float>(skillPoints) * 0.04f + 6.0f; }

// Direction 0 lowers and 2 raises by one level; other values, or a level already at its end,
// change nothing. Points move by a whole band, so level 2 with 47 points goes up to level 3 with
// 67 and keeps its position within the band.
int PilotSkillClass::AdjustSkill(int direction) {
    if (direction == 0 && skillLevel > 0) {
        --skillLevel;
        skillPoints = static_cast<int16_t>(skillPoints - 20);
    } else if (direction == 2 && skillLevel < 4) {
        ++skillLevel;
        skillPoints = static_cast<int16_t>(skillPoints + 20);
    }
    return skillLevel;
}

// -- roster pilots ----------------------------------------------------------------------------

MissionPilotClass::MissionPilotClass() : nation(nullptr), memberIndex(-1) {
    std::memset(static_cast<void*>(&record), 0, sizeof record);
}

MissionPilotClass::MissionPilotClass(const PilotRosterRecord& saved, NationTableClass* nations)
    : record(saved), nation(nullptr), memberIndex(-1) {
    // The saved record has no skill fields, so the values are fixed here and do not depend on what
    // the pilot had before the save.
    skillLevel = 4;
    skillPoints = 100;
    auxValue = auxBase = 100;
    if (nations) nation = nations->FindNation(record.nationName);
}

void MissionPilotClass::SetSkillAtRandom(int standard, int role) {
    // The base draw comes first because the service figures below are computed from skillLevel and
    // skillPoints.
    PilotSkillClass::SetSkillAtRandom(standard, role);
    int rank = role;
    record.fatigue = static_cast<int16_t>(_Draw(50));
    // For a pilot of level 0 or rank 0, one draw in fifty leaves the mission count as it was,
    // which is zero for a new pilot. The draw is not made for the others.
    bool skipMissions = (skillLevel == 0 || rank == 0) && _Draw(50) == 0;
    if (!skipMissions)
        record.missions = static_cast<int16_t>(_AtLeastZero((skillPoints / 5) * (standard + 1) + rank - _Draw(20)));
    if (skillLevel >= 3) {
        // Kills follow from the missions just drawn: 30 missions at 70 points give 21 less a draw
        // of 0 to 24 in the air, and 42 less a draw of 0 to 49 on the ground, with negatives
        // raised to zero.
        int airKills = _AtLeastZero(record.missions * skillPoints / 100 - _Draw(25));
        int groundKills = _AtLeastZero(record.missions * skillPoints / 50 - _Draw(50));
        if (skillLevel < 4 && airKills > 5) airKills = 4;
        record.airKills = static_cast<int16_t>(airKills);
        record.groundKills = static_cast<int16_t>(groundKills);
    }
}

// Builds the name in a local buffer first, then puts the nation's short rank name before it. A
// pilot without a nation gets the name alone, since the rank number has no meaning without the
// nation's rank list.
void MissionPilotClass::GetRankAndFullName(char* buf, int size) {
    if (!buf || size < 1) return;
    char fullName[260];
    if (g_Mission.txt) {
        fullName[0] = 0;
        g_Mission.txt->txtFormatFullName(record.lastName, record.firstName, fullName, sizeof fullName);
    } else {
        StrCopy(fullName, record.firstName, sizeof fullName);
        StrAppend(fullName, " ", sizeof fullName);
        StrAppend(fullName, record.lastName, sizeof fullName);
    }
    buf[0] = 0;
    if (nation) {
        nation->GetRankShortName(record.rank, buf, size);
        StrAppend(buf, " ", size);
    }
    StrAppend(buf, fullName, size);
}

void MissionPilotClass::SetNation(NationClass* newNation) {
    // A null nation clears the pointer but leaves the nation name in the record, which is what a
    // save stores.
    if (newNation) StrCopy(record.nationName, newNation->name, sizeof record.nationName);
    nation = newNation;
}

// -- the roster -------------------------------------------------------------------------------

void PilotRosterClass::Clear() {
    // The pilots go before the array does, as its entries are the owning pointers.
    for (int i = 0; i < pilots.count; ++i) static_cast<MissionPilotClass*>(pilots.Get(i))->DeleteSkill();
    pilots.Free();
}

void PilotRosterClass::CreatePilots(NationClass* nation, int count) {
    Clear();
    if (count < 1) return;
    int standard = nation ? nation->pilotTrainingStandard : 0;
    int femaleChance = nation ? nation->genderRatio : 50;
    // Successive halves of the roster size set the rank limits. For 16 pilots they are 8, 4, 2 and
    // 1: index 0 gets rank 4, index 1 rank 3, indexes 2 and 3 rank 2, 4 to 7 rank 1 and the rest
    // rank 0, with index 8 rank 1 or 0 by the draw below.
    int half = count / 2, quarter = half / 2, eighth = quarter / 2, sixteenth = eighth / 2;
    int a = half + _Draw(2);
    int b = quarter;
    // With fewer than four pilots the quarter is 0; half the time the limit is raised to 1, which
    // lets index 0 have a rank above 1.
    if (PercentChance(50) && quarter == 0) b = 1;
    for (int i = 0; i < count; ++i) {
        bool female = PercentChance(femaleChance);
        int rank = i >= a ? 0 : i >= b ? 1 : i >= eighth ? 2 : i >= sixteenth ? 3 : 4;
        MissionPilotClass* pilot = new MissionPilotClass;
        if (!pilot) continue;
        pilot->record.rank = static_cast<int16_t>(rank);
        pilot->record.female = female ? 1 : 0;
        pilot->SetSkillAtRandom(standard, rank);
        if (nation) {
            nation->GetRandomName(female, pilot->record.firstName, pilot->record.lastName,
                                  sizeof pilot->record.lastName);
            pilot->SetNation(nation);
        }
        // A pilot the array did not take has no owner yet and is released here.
        if (!pilots.Add(pilot)) pilot->DeleteSkill();
    }
}

void PilotRosterClass::Rebuild(const PilotRosterClass* source) {
    // Clear would delete the very pilots that are about to be copied.
    if (source == this) return;
    Clear();
    if (!source) return;
    for (int i = 0; i < source->pilots.count; ++i) {
        auto* original = static_cast<const MissionPilotClass*>(source->pilots.Get(i));
        MissionPilotClass* pilot = new MissionPilotClass;
        if (!pilot) continue;
        // memberIndex is left at the constructor's -1, so a copy holds no place in the flight.
        pilot->record = original->record;
        pilot->nation = original->nation;
        pilot->skillLevel = original->skillLevel;
        pilot->skillPoints = original->skillPoints;
        pilot->auxValue = original->auxValue;
        pilot->auxBase = original->auxBase;
        if (!pilots.Add(pilot)) pilot->DeleteSkill();
    }
}

void PilotRosterClass::GetPilot(int index, MissionPilotClass** out) {
    if (out) *out = static_cast<MissionPilotClass*>(pilots.Get(index));
}

void PilotRosterClass::FindPilot(int memberIndex, MissionPilotClass** out) {
    for (int i = 0; i < pilots.count; ++i) {
        auto* pilot = static_cast<MissionPilotClass*>(pilots.Get(i));
        if (pilot->memberIndex == memberIndex) {
            if (out) *out = pilot;
            return;
        }
    }
}

void PilotRosterClass::GetPilotRankName(int memberIndex, char* buf, int size) {
    // Has to start as null, because FindPilot leaves it unchanged when no pilot has that place.
    MissionPilotClass* pilot = nullptr;
    FindPilot(memberIndex, &pilot);
    if (!pilot || !buf || size < 1) return;
    buf[0] = 0;
    if (pilot->nation) {
        pilot->nation->GetRankShortName(pilot->record.rank, buf, size);
        StrAppend(buf, " ", size);
    }
    StrAppend(buf, pilot->record.lastName, size);
}

void PilotRosterClass::AssignToPlayerFlight(AircraftMission* flight, int playerMember, int size1, int size2) {
    if (!flight) return;
    // Both counts start at 1 for the player, who is not in the roster loop. With a flight of 4 and
    // two pilots of status 0, available is 3 and the flight shrinks to 3.
    int available = 1, rested = 1;
    for (int i = 0; i < pilots.count; ++i) {
        auto* pilot = static_cast<MissionPilotClass*>(pilots.Get(i));
        pilot->memberIndex = -1;
        if (pilot->record.status != 0) continue;
        ++available;
        if (pilot->record.fatigue < 50) ++rested;
    }
    if (available < flight->size) flight->size = static_cast<int16_t>(available);
    int size = flight->size;

    // Candidates by rank, higher first, then by fatigue, lower first.
    MissionPilotClass* candidates[256];
    int count = 0;
    for (int i = 0; i < pilots.count && count < 256; ++i) {
        auto* pilot = static_cast<MissionPilotClass*>(pilots.Get(i));
        if (pilot->record.status != 0) continue;
        // Tired pilots are passed over just when the rested ones and the player can fill the
        // flight by themselves.
        if (rested >= size && pilot->record.fatigue >= 50) continue;
        // Insertion into the sorted list: the search stops at the first candidate of lower rank,
        // or of equal rank and no less fatigue, and the rest move up one.
        int at = 0;
        while (at < count) {
            const PilotRosterRecord& other = candidates[at]->record;
            if (other.rank < pilot->record.rank) break;
            if (other.rank == pilot->record.rank && other.fatigue >= pilot->record.fatigue) break;
            ++at;
        }
        for (int j = count; j > at; --j) candidates[j] = candidates[j - 1];
        candidates[at] = pilot;
        ++count;
    }
    auto removeAt = [&](int index) {
        for (int j = index; j + 1 < count; ++j) candidates[j] = candidates[j + 1];
        --count;
    };
    // One place belongs to the player.
    int wanted = size - 1 < 0 ? 0 : size - 1;
    // Surplus candidates drop out by fatigue, from the highest rank down: fatigue 30 means a 60
    // percent chance. The index stands still after a removal because the next candidate has moved
    // into it.
    for (int i = 0; i < count && count > wanted;) {
        if (PercentChance(2 * candidates[i]->record.fatigue)) removeAt(i);
        else ++i;
    }
    // Whatever surplus is left goes at random, regardless of rank.
    while (count > wanted) {
        int index = _Draw(count);
        if (index >= count) index = count - 1;
        removeAt(index);
    }

    bool filled[32] = {};
    if (playerMember >= 0 && playerMember < 32) filled[playerMember] = true;
    int next = 0;
    // Gives the next best candidate to a place and ignores places that are taken or out of range,
    // so the passes below may name the same place twice.
    auto fill = [&](int place) {
        if (place < 0 || place >= size || place >= 32 || filled[place] || next >= count) return;
        filled[place] = true;
        candidates[next++]->memberIndex = place;
    };
    // The order of these passes puts the best candidates in leading places. With size 8, size1 4,
    // size2 2 and the player at 0, the places are filled in the order 4, 2, 6, 7, 5, 3, 1.
    if (playerMember != 0) fill(0);
    if (size1 > 0) {
        int leaders = (size + size1 - 1) / size1 - 1;
        for (int k = 1; k <= leaders; ++k) fill(k * size1);
    }
    if (size2 > 0)
        for (int place = 0; place < size; place += size2) fill(place);
    for (int place = size - 1; place >= 0; --place) fill(place);
}

int PilotRosterClass::Save(int fileHandle) {
    FileManagerInterface* files = ShellFileManager();
    if (!files) return 0;
    uint8_t count[4];
    WirePutU32(count, static_cast<uint32_t>(pilots.count));
    if (files->fmgWriteFile(fileHandle, count, 4) != 4) return 0;
    for (int i = 0; i < pilots.count; ++i) {
        uint8_t bytes[PILOT_ROSTER_RECORD_SIZE];
        PutPilotRosterRecord(static_cast<MissionPilotClass*>(pilots.Get(i))->record, bytes);
        if (files->fmgWriteFile(fileHandle, bytes, PILOT_ROSTER_RECORD_SIZE) != PILOT_ROSTER_RECORD_SIZE) return 0;
    }
    return 1;
}

int PilotRosterClass::Load(int fileHandle, NationTableClass* nations) {
    // Cleared before the first check, so that a failed load also leaves an empty roster.
    Clear();
    FileManagerInterface* files = ShellFileManager();
    if (!files) return 0;
    uint8_t countBytes[4];
    if (files->fmgReadFile(fileHandle, countBytes, 4) != 4) return 0;
    // Read as signed, so a count with its top bit set turns negative and is refused below.
    int count = static_cast<int32_t>(WireGetU32(countBytes));
    if (count < 0) return 0;
    // The roster grows with the records read, never ahead of them: the count is not trusted.
    for (int i = 0; i < count; ++i) {
        uint8_t bytes[PILOT_ROSTER_RECORD_SIZE];
        if (files->fmgReadFile(fileHandle, bytes, PILOT_ROSTER_RECORD_SIZE) != PILOT_ROSTER_RECORD_SIZE) {
            Clear();
            return 0;
        }
        PilotRosterRecord record;
        GetPilotRosterRecord(bytes, &record);
        MissionPilotClass* pilot = new MissionPilotClass(record, nations);
        if (!pilot) continue;
        if (!pilots.Add(pilot)) {
            pilot->DeleteSkill();
            Clear();
            return 0;
        }
    }
    return 1;
}
