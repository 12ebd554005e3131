// Pilots: the skill object every member of a flight carries (drawn at random for computer-flown
// flights) and the roster pilots that fly the player's own flight, each with a persistent record
// of name, nation, rank and service figures.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "core/shell.h"
#include "interfaces/pilot_skill.h"

class NationClass;
class NationTableClass;
struct AircraftMission;

// The persistent part of a roster pilot (224 bytes in campaign saves, fields at these offsets).
struct PilotRosterRecord {
    int16_t rank;          // index into the nation's rank list
    int16_t female;
    int16_t missions;
    int16_t flightHours;
    int16_t airKills;
    int16_t groundKills;
    int16_t status;        // 0 available; the campaign stores the last mission's outcome
    int16_t reserved14;
    int16_t fatigue;       // 0 to 100
    uint8_t reserved18[14];
    char nationName[64];
    char lastName[64];
    char firstName[64];
};
constexpr int PILOT_ROSTER_RECORD_SIZE = 224;
static_assert(sizeof(PilotRosterRecord) == PILOT_ROSTER_RECORD_SIZE, "roster records are saved whole");

// The record's bytes in a save (little-endian) and back.
void PutPilotRosterRecord(const PilotRosterRecord& record, uint8_t out[PILOT_ROSTER_RECORD_SIZE]);
void GetPilotRosterRecord(const uint8_t in[PILOT_ROSTER_RECORD_SIZE], PilotRosterRecord* record);

class PilotSkillClass : public PilotSkillInterface {
public:
    SHELL_ALLOCATED
    int16_t skillLevel;   // 0 to 4, 4 the best
    int16_t skillPoints;  // 0 to 99 after a draw
    uint16_t auxValue;
    uint16_t auxBase;

    PilotSkillClass() : skillLevel(0), skillPoints(0), auxValue(0), auxBase(0) {}
    virtual ~PilotSkillClass() {}

    void DeleteSkill() override { delete this; }
    void SetSkillAtRandom(int standard, int role) override;
    int IsRosterPilot() override { return 0; }
    short SetAuxValue(unsigned short value) override;
    short SetAuxBase(unsigned short value) override;
    int GetAuxBase() override { return auxBase; }
    float GetSkillSpread() override;
    int GetSkillLevel() override { return skillLevel; }
    float GetSkillScale() override;
    float GetSkillFraction() override;
    float GetSkillRange() override;
    int AdjustSkill(int direction) override;
};

class MissionPilotClass final : public PilotSkillClass {
public:
    PilotRosterRecord record;
    NationClass* nation;
    int32_t memberIndex;  // place in the player's flight for this mission; -1 not flying

    MissionPilotClass();
    // A pilot read back from a save: level 4, 100 points, nation by the record's nation name.
    MissionPilotClass(const PilotRosterRecord& saved, NationTableClass* nations);

    // Also draws the service figures of a new pilot; role is the pilot's rank here.
    void SetSkillAtRandom(int standard, int role) override;
    int IsRosterPilot() override { return 1; }
    float GetSkillScale() override { return 1.0f; }
    float GetSkillFraction() override { return 1.0f; }
    float GetSkillRange() override { return 1.0f; }

    void GetRankAndFullName(char* buf, int size);
    void SetNation(NationClass* newNation);
};

class PilotRosterClass {
public:
    PointerArrayClass pilots;  // MissionPilotClass*, owned

    ~PilotRosterClass() { Clear(); }
    void Clear();
    // Replaces the roster by count new pilots of the nation (null: no names, no nation).
    void CreatePilots(NationClass* nation, int count);
    // Replaces the roster by copies of the source's pilots (not flying).
    void Rebuild(const PilotRosterClass* source);
    void GetPilot(int index, MissionPilotClass** out);
    // out unchanged when no pilot flies at memberIndex.
    void FindPilot(int memberIndex, MissionPilotClass** out);
    void GetPilotRankName(int memberIndex, char* buf, int size);
    // Chooses the roster pilots for the places of the player's flight; may reduce its Size to
    // the pilots available. size1 and size2: the formation's sizes at levels 1 and 2.
    void AssignToPlayerFlight(AircraftMission* flight, int playerMember, int size1, int size2);
    int GetCount() const { return pilots.count; }

    // The roster block of a campaign save: the count, then each record. 1 when every byte moved;
    // 0 on a short read or write, a negative count or records missing (Load then leaves the
    // roster empty).
    int Save(int fileHandle);
    int Load(int fileHandle, NationTableClass* nations);
};
