// Nations: the general nation list named by the mission-control configuration and the nations of
// the selected terrain's theater, each with its side, formations per unit class, training
// standard, music and speech files, name lists (pilot names, ranks, callsigns) and medals.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "core/shell.h"

class IniFileClass;
class NameListClass;
struct MissionResult;
struct MemberResult;
struct PilotRecord;

// Unit classes of a nation's formation choices.
enum NationFormationClass {
    NATION_FORMATION_FIGHTER = 0,
    NATION_FORMATION_ATTACK = 1,
    NATION_FORMATION_BOMBER = 2,
    NATION_FORMATION_TRANSPORT = 3,
    NATION_FORMATION_TANK = 4,
    NATION_FORMATION_MOBILE_AIR_DEFENCE = 5,
    NATION_FORMATION_CLASSES = 6,
};

// One medal and what earns it.
struct MedalEntry {
    SHELL_ALLOCATED
    int32_t numMissions;
    int32_t numMissionsSuccess;
    int32_t missionScore;
    int32_t missionKills;
    int32_t missionRating;
    int32_t pilotStatus;
    int32_t serviceScore;
    int32_t canBeCombined;
    int32_t canBeMultiple;
    char* name;         // key into the nation's medal text table
    char* displayText;  // filled on the first award
    char* citation;
    char* awardImage;
};

// Valid when all-zero (kept in zero-filled blocks).
class NationClass {
public:
    int32_t nationId;
    int32_t playerFlyable;
    int32_t mercenary;
    char* name;
    char* displayName;
    char* pilotNameList;
    char* rankList;
    char* callsignList;
    char* campaignStartMusic;
    char* campaignWinMusic;
    char* campaignLoseMusic;
    char* debriefSuccessMusic;
    char* debriefFailMusic;
    char* debriefKilledMusic;
    char* speechFile;
    char* speechTextFile;
    char* medalTextFile;
    uint32_t alignment;
    int32_t formations[NATION_FORMATION_CLASSES];
    int32_t pilotTrainingStandard;  // 0 EXCELLENT, 1 NORMAL, 2 POOR, 3 INVALID
    int32_t genderRatio;            // percent chance that a new pilot is female
    PointerArrayClass medals;       // MedalEntry*
    NameListClass* pilotNames;      // loaded on first use
    NameListClass* rankNames;
    NameListClass* callsigns;
    int32_t callsignSetCount;

    ~NationClass() { Free(); }
    void Free();
    // Reads a Nation%03d section; the nation list passes its section number as the id.
    void Read(IniFileClass* ini, const char* section, int forcedId);

    void GetName(char* buf, int size) const;
    // 0, or -1 when the rank list cannot be loaded (buf untouched); buf untouched for a rank
    // outside the list.
    int GetRankFullName(int rank, char* buf, int size);
    int GetRankShortName(int rank, char* buf, int size);
    // A random first name (female when non-zero) and a last name that differs from it; the last
    // name is empty when no different one turns up. 0, or -1 when the list cannot be loaded.
    int GetRandomName(int female, char* firstName, char* lastName, int size);
    void LoadCallsignSets();
    // A random callsign of set (0 .. sets - 1), else of DefaultCallsign; its index or -1.
    int GetCallsign(int set, char* buf, int size);
    // The callsign of a number in set (DefaultCallsign when the set is out of range): what
    // GetCallsign drew on another machine. Nothing written without a callsign list.
    void GetCallsignByNumber(int set, int number, char* buf, int size);
    // (index, -1) for DefaultCallsign, (index, set) for a callsign set; (0, -1) when none.
    void FindCallsign(const char* name, int* index, int* set);
    int GetTACCCallsign(char* buf, int size);
    int GetFACCallsign(char* buf, int size);
    int GetGroundCallsign(char* buf, int size);
    // Decides the medals of the mission into result (mask and the last medal's texts).
    void AwardMedals(MissionResult* result, const MemberResult* member, const PilotRecord* pilot);
    // The display text of the lowest medal in mask (filled once from the medal text table).
    void LoadMedalTexts(uint32_t medalMask, char* buf, int size);

private:
    NameListClass* _Load(NameListClass** list, const char* file);
    void _ReadMedals(const char* file);
};

class NationTableClass {
public:
    BlockMemoryClass<NationClass> nations;         // of the nation list; id = position + 1
    BlockMemoryClass<NationClass> theaterNations;  // of the selected terrain
    char* genericNationName;
    char* theaterName;
    PointerArrayClass locations;                   // owned strings

    NationTableClass() : genericNationName(nullptr), theaterName(nullptr) {}
    ~NationTableClass() { Free(); }
    NationTableClass(const NationTableClass&) = delete;
    NationTableClass& operator=(const NationTableClass&) = delete;

    // Replaces the nation list when the file has at least one nation.
    void LoadNationList(const char* file);
    // Reads the selected terrain's nations and theater; nothing when no terrain is selected.
    void Load();
    void Free();

    // -1 when none or the name is empty.
    int FindNationId(const char* name);
    NationClass* FindNation(const char* name);
    NationClass* GetNation(int id);
    void GetNationName(int id, char* buf, int size);
    const char* GetNationDisplayName(int id);
    int IsPlayerFlyable(int id);
    int IsMercenary(int id);
    void GetTheaterName(char* buf, int size);
    void GetLocationName(int index, char* buf, int size);
    bool IsGenericNationName(const char* name);
    int GetNationCount() const { return nations.count; }

private:
    static bool _ReadSet(BlockMemoryClass<NationClass>* set, IniFileClass* ini, bool forceIds);
};
