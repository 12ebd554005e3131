/*
 * Reads nations from numbered sections of ini files, keeps them in a general set and a theater
 * set, and answers queries by id or name. NationTableClass fills both sets through _ReadSet, which
 * has each NationClass read its own section along with its medals. Name lists are loaded only when
 * a name, rank or callsign is first asked for, and are then kept until the nation is freed. After
 * a mission AwardMedals compares the result and the pilot's earlier totals with each medal's
 * thresholds. Positions matter throughout: they give general nations their ids and medals their
 * mask bits.
 */
#include "mission/world/nation_table.h"

#include <cstdio>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/paths.h"
#include "core/strings.h"
#include "interfaces/mission_records.h"
#include "interfaces/mmg.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "interfaces/ter.h"
#include "interfaces/txt.h"
#include "mission/runtime/mission_control.h"
#include "mission/world/mission_globals.h"
#include "mission/world/name_list.h"
#include "mission/world/pilot_record.h"

namespace {

// In the order of NationFormationClass. Read builds its keys from these words, so changing a
// spelling changes which key is read.
const char* const FORMATION_CLASS_WORDS[NATION_FORMATION_CLASSES] = {"Fighter", "Attack", "Bomber",
                                                                     "Transport", "Tank", "MovileAD"};
// The position of a word is the value stored in pilotTrainingStandard.
const char* const TRAINING_STANDARD_WORDS[] = {"EXCELLENT", "NORMAL", "POOR", "INVALID"};

void _FreeText(char** text) { StrFree(text); }

int _TrainingStandard(const char* word) {
    for (int i = 0; i < 4; ++i)
        if (StrEqual(word, TRAINING_STANDARD_WORDS[i], 0)) return i;
    // An unknown word counts as NORMAL, the same as a missing key.
    return 1;
}

void _CopyOut(char* buf, int size, const char* text) {
    if (!buf || size < 1) return;
    StrCopy(buf, text, size);
}

}  // namespace

// Frees what the nation owns and leaves plain numbers such as nationId as they are. A new text
// field has to be added here as well as to the key table in Read.
void NationClass::Free() {
    char** texts[] = {&name, &displayName, &pilotNameList, &rankList, &callsignList, &campaignStartMusic,
                      &campaignWinMusic, &campaignLoseMusic, &debriefSuccessMusic, &debriefFailMusic,
                      &debriefKilledMusic, &speechFile, &speechTextFile, &medalTextFile};
    for (char** text : texts) _FreeText(text);
    for (int i = 0; i < medals.count; ++i) {
        auto* medal = static_cast<MedalEntry*>(medals.Get(i));
        _FreeText(&medal->name);
        _FreeText(&medal->displayText);
        _FreeText(&medal->citation);
        _FreeText(&medal->awardImage);
        delete medal;
    }
    // The array holds only pointers, so the medals and their texts had to be released first.
    medals.Free();
    delete pilotNames;
    delete rankNames;
    delete callsigns;
    // With the pointers cleared, _Load reads the lists again on the next use instead of returning
    // a deleted one, and a second call deletes nothing.
    pilotNames = rankNames = callsigns = nullptr;
    callsignSetCount = 0;
}

// Expects a zeroed nation: the text pointers are overwritten without being freed, and medals are
// added to those already in the array. _ReadSet meets this by allocating a new set first.
void NationClass::Read(IniFileClass* ini, const char* section, int forcedId) {
    nationId = ini->GetInt(section, "NationID", -1);
    // A forced id wins over the file's NationID; 0 keeps the file's value, or -1 when it has none.
    if (forcedId > 0) nationId = forcedId;
    playerFlyable = ini->GetBool(section, "PlayerFlyable", 0);
    mercenary = ini->GetBool(section, "Mercenary", 0);
    struct {
        const char* key;
        char** text;
    } texts[] = {{"Name", &name},
                 {"DisplayName", &displayName},
                 {"PilotNameList", &pilotNameList},
                 {"RankList", &rankList},
                 {"CallsignList", &callsignList},
                 {"CampaignStartMusic", &campaignStartMusic},
                 {"CampaignWinMusic", &campaignWinMusic},
                 {"CampaignLoseMusic", &campaignLoseMusic},
                 {"DebriefSuccessMusic", &debriefSuccessMusic},
                 {"DebriefFailMusic", &debriefFailMusic},
                 {"DebriefKilledMusic", &debriefKilledMusic},
                 {"SpeechFile", &speechFile},
                 {"SpeechTextFile", &speechTextFile},
                 {"MedalTextFile", &medalTextFile}};
    // Each copy belongs to the nation from here on and is released in Free.
    for (auto& text : texts) *text.text = IniReadStringCopy(ini, section, text.key, 0);
    char word[260];
    ini->GetString(section, "Alignment", "", word, sizeof word, 0);
    // Side and formation words are turned into numbers now, not on use, so the obj and control
    // interfaces must be in place before nations are read. Without them the side is 0 and each
    // formation -1.
    alignment = g_Mission.obj ? static_cast<uint32_t>(g_Mission.obj->objGetObjectFlag(word)) : 0;
    for (int i = 0; i < NATION_FORMATION_CLASSES; ++i) {
        char key[64];
        // Gives keys such as "Formation.Fighter".
        std::snprintf(key, sizeof key, "%s.%s", "Formation", FORMATION_CLASS_WORDS[i]);
        ini->GetString(section, key, "", word, sizeof word, 0);
        formations[i] = g_Mission.control ? g_Mission.control->msnFindFormation(word) : -1;
    }
    ini->GetString(section, "PilotTrainingStandard", "NORMAL", word, sizeof word, 0);
    pilotTrainingStandard = _TrainingStandard(word);
    genderRatio = ini->GetInt(section, "GenderRatio", 0);
    ini->GetString(section, "Medals", "", word, sizeof word, 0);
    if (!StrIsEmpty(word) && FileExists(word, 0)) _ReadMedals(word);
}

// A medal's position in the array is its bit in the medal masks: Medal001 is bit 0, Medal002 bit
// 1. Reordering the sections in the file therefore changes what the bits stored in pilot records
// mean.
void NationClass::_ReadMedals(const char* file) {
    IniFileClass* ini = new IniFileClass(file, 0, 0, 61440);
    if (!ini) return;
    int count = ini->CountSections("Medal%03d");
    for (int k = 1; k <= count; ++k) {
        char section[32];
        std::snprintf(section, sizeof section, "Medal%03d", k);
        MedalEntry* medal = new MedalEntry;
        if (!medal) break;
        medal->numMissions = ini->GetInt(section, "NumMissions", 0);
        medal->numMissionsSuccess = ini->GetInt(section, "NumMissionsSuccess", 0);
        medal->missionScore = ini->GetInt(section, "MissionScore", 0);
        medal->missionKills = ini->GetInt(section, "MissionKills", 0);
        medal->missionRating = ini->GetInt(section, "MissionRating", 0);
        medal->pilotStatus = ini->GetInt(section, "PilotStatus", 0);
        medal->serviceScore = ini->GetInt(section, "ServiceScore", 0);
        medal->canBeCombined = ini->GetBool(section, "CanBeCombined", 0);
        medal->canBeMultiple = ini->GetBool(section, "CanBeMultiple", 0);
        medal->name = IniReadStringCopy(ini, section, "Name", 0);
        // Null marks the text as not yet looked up; LoadMedalTexts tests for it.
        medal->displayText = nullptr;
        medal->citation = IniReadStringCopy(ini, section, "Citation", 0);
        medal->awardImage = IniReadStringCopy(ini, section, "AwardImage", 0);
        // A medal the array did not take has no other owner, so it is released here. Reading then
        // stops, because going on would move later medals to the wrong bits.
        if (!medals.Add(medal)) {
            _FreeText(&medal->name);
            _FreeText(&medal->citation);
            _FreeText(&medal->awardImage);
            delete medal;
            break;
        }
    }
    delete ini;
}

void NationClass::GetName(char* buf, int size) const { _CopyOut(buf, size, name); }

// Returns the cached list or loads it from the data folder. A file that cannot be read still
// yields a list, only an empty one, so it is not tried again until Free. Null comes back only when
// the allocation fails.
NameListClass* NationClass::_Load(NameListClass** list, const char* file) {
    if (*list) return *list;
    // The list's constructor reads from the current folder, so that is switched for the load and
    // restored afterwards.
    PushFolder();
    char folder[260] = "";
    if (g_Mission.mmg) g_Mission.mmg->mmgGetDataFolder(folder, sizeof folder);
    ChangeFolder(folder);
    *list = new NameListClass(file ? file : "");
    PopFolder();
    return *list;
}

// The rank is the entry's position in the section, counted from 0. Full and short names share one
// cached list, so both sections must name the ranks in the same order.
int NationClass::GetRankFullName(int rank, char* buf, int size) {
    NameListClass* list = _Load(&rankNames, rankList);
    if (!list) return -1;
    list->GetEntry(rank, "FullName", buf, size);
    return 0;
}

int NationClass::GetRankShortName(int rank, char* buf, int size) {
    NameListClass* list = _Load(&rankNames, rankList);
    if (!list) return -1;
    list->GetEntry(rank, "ShortName", buf, size);
    return 0;
}

int NationClass::GetRandomName(int female, char* firstName, char* lastName, int size) {
    NameListClass* list = _Load(&pilotNames, pilotNameList);
    if (!list) return -1;
    // The result is not checked: without such a section firstName keeps what the caller put there,
    // and the loop below compares against it. It should hold a valid string beforehand.
    list->GetRandomEntry(female ? "FemaleFirstNames" : "MaleFirstNames", firstName, size);
    // A list whose last names all equal the first name would redraw for ever: after a few draws
    // the pilot goes without a last name.
    constexpr int MAXIMUM_DRAWS = 16;
    // Drawn into a local buffer, so lastName changes only when a draw is accepted.
    char candidate[260];
    for (int draw = 0; draw < MAXIMUM_DRAWS; ++draw) {
        candidate[0] = 0;
        // A section without entries will not gain any by drawing again.
        if (list->GetRandomEntry("LastNames", candidate, sizeof candidate) < 0) break;
        if (!StrEqual(candidate, firstName, 0)) {
            StrCopy(lastName, candidate, size);
            return 0;
        }
    }
    // Reached when the section has no names or when all 16 draws equalled the first name.
    if (lastName && size > 0) lastName[0] = 0;
    return 0;
}

void NationClass::LoadCallsignSets() {
    NameListClass* list = _Load(&callsigns, callsignList);
    // Counts CallsignSet001 and up to the first gap, so three sections make sets 0 to 2 valid.
    callsignSetCount = list ? list->CountNumberedSections("CallsignSet%03d") : 0;
}

int NationClass::GetCallsign(int set, char* buf, int size) {
    LoadCallsignSets();
    if (!callsigns) return -1;
    // Sets count from 0 but sections from 1: set 0 is CallsignSet001. Anything out of range, such
    // as -1, draws from DefaultCallsign.
    if (set >= 0 && set < callsignSetCount) {
        char section[32];
        std::snprintf(section, sizeof section, "CallsignSet%03d", set + 1);
        return callsigns->GetRandomEntry(section, buf, size);
    }
    return callsigns->GetRandomEntry("DefaultCallsign", buf, size);
}

void NationClass::GetCallsignByNumber(int set, int number, char* buf, int size) {
    LoadCallsignSets();
    if (!callsigns) return;
    // The section is chosen by the same rule as in GetCallsign, so an index returned there leads
    // to the same callsign here. The two must be changed together.
    char section[32] = "DefaultCallsign";
    if (set >= 0 && set < callsignSetCount) std::snprintf(section, sizeof section, "CallsignSet%03d", set + 1);
    callsigns->GetEntry(number, section, buf, size);
}

void NationClass::FindCallsign(const char* callsign, int* index, int* set) {
    int foundIndex = 0, foundSet = -1;
    LoadCallsignSets();
    if (callsigns) {
        // The default section is searched first, so a callsign that is also in a numbered set is
        // reported with set -1.
        int entry = callsigns->FindEntry("DefaultCallsign", callsign);
        if (entry >= 0) {
            foundIndex = entry;
        } else {
            for (int s = 0; s < callsignSetCount; ++s) {
                char section[32];
                std::snprintf(section, sizeof section, "CallsignSet%03d", s + 1);
                entry = callsigns->FindEntry(section, callsign);
                if (entry >= 0) {
                    foundIndex = entry;
                    foundSet = s;
                    break;
                }
            }
        }
    }
    // A callsign found nowhere gives the same pair as the first default one, so callers cannot
    // tell the two apart.
    if (index) *index = foundIndex;
    if (set) *set = foundSet;
}

// This method and the two after it use fixed section names and need no set count, so they go
// straight to _Load. They share the cached list with the numbered sets.
int NationClass::GetTACCCallsign(char* buf, int size) {
    NameListClass* list = _Load(&callsigns, callsignList);
    return list ? list->GetRandomEntry("TACCCallsign", buf, size) : -1;
}

int NationClass::GetFACCallsign(char* buf, int size) {
    NameListClass* list = _Load(&callsigns, callsignList);
    return list ? list->GetRandomEntry("FACCallsign", buf, size) : -1;
}

int NationClass::GetGroundCallsign(char* buf, int size) {
    NameListClass* list = _Load(&callsigns, callsignList);
    return list ? list->GetRandomEntry("GroundCallsign", buf, size) : -1;
}

void NationClass::AwardMedals(MissionResult* result, const MemberResult* member, const PilotRecord* pilot) {
    if (!result || !member) return;
    // The mission being judged counts as the first, and the pilot's totals are added to it below.
    // The record must not include this mission yet, or it would count twice.
    int missions = 1;
    int successes = result->resultCode >= 2 ? 1 : 0;
    int serviceScore = result->score;
    const PilotNationStatistics* entry = nullptr;
    if (pilot) {
        // Only service for this nation counts, matched by name; slots without a name are skipped.
        // A pilot with no matching slot is judged on this mission alone.
        for (const PilotNationStatistics& statistics : pilot->nations) {
            if (!StrIsEmpty(statistics.nationName) && StrEqual(statistics.nationName, name, 0)) {
                entry = &statistics;
                break;
            }
        }
    }
    if (entry) {
        missions += entry->missions;
        successes += entry->successfulMissions;
        serviceScore += entry->score;
    }
    // Cleared before the loop, so a mission that earns nothing does not keep an earlier award.
    result->medalMask = 0;
    result->medalText = result->medalImage = result->medalCitation = nullptr;
    int kills = member->airKills + member->groundKills + member->targetKills;
    // The mask has 32 bits, so medals past the first 32 in the file are not considered.
    for (int k = 0; k < medals.count && k < 32; ++k) {
        auto* medal = static_cast<MedalEntry*>(medals.Get(k));
        uint32_t bit = 1u << k;
        // Only medals already won in this loop block a medal that cannot be combined. If medal 0
        // is such a one and medal 1 can be combined, both may be won, giving mask 3; with the
        // roles swapped medal 1 is passed over.
        if (result->medalMask && !medal->canBeCombined) continue;
        // Every threshold is a minimum and all must be met. With numMissions 10, a pilot with 9
        // earlier missions qualifies on this one.
        if (serviceScore < medal->serviceScore || missions < medal->numMissions ||
            successes < medal->numMissionsSuccess || result->score < medal->missionScore ||
            result->resultCode < medal->missionRating || kills < medal->missionKills ||
            member->outcome < medal->pilotStatus)
            continue;
        // Earlier awards are known only from the pilot's record, so without an entry nothing
        // counts as a repeat.
        if (entry && !medal->canBeMultiple && (entry->medalBits & bit)) continue;
        result->medalMask |= bit;
        // Passes the single bit, not the whole mask, because the lowest medal in the mask may be
        // an earlier one. It must run before displayText is read below.
        LoadMedalTexts(bit, nullptr, 0);
        // A later medal replaces the texts of an earlier one: mask 5 ends with those of medal 2.
        result->medalText = medal->displayText;
        result->medalImage = medal->awardImage;
        result->medalCitation = medal->citation;
    }
}

void NationClass::LoadMedalTexts(uint32_t medalMask, char* buf, int size) {
    // Finds the lowest set bit: mask 6 gives 1, and mask 0 runs on to 32, which is refused below.
    int k = 0;
    while (k < 32 && !(medalMask & (1u << k))) ++k;
    auto* medal = static_cast<MedalEntry*>(medals.Get(k));
    if (k >= 32 || !medal) return;
    PushFolder();
    SetTerrainDataFolder();
    TextTableInterface* texts = g_Mission.txt;
    if (texts && medalTextFile) texts->txtLoadTextFile(medalTextFile);
    if (!medal->displayText) {
        const char* text = texts && medalTextFile && medal->name ? texts->txtGetText(medalTextFile, medal->name) : nullptr;
        // Duplicated because the text file is unloaded below while the medal keeps its text until
        // Free. Without a table entry the medal's key serves as its text.
        medal->displayText = StrDuplicate(text ? text : medal->name);
    }
    if (buf) _CopyOut(buf, size, medal->displayText);
    if (texts && medalTextFile) texts->txtUnloadTextFile(medalTextFile);
    PopFolder();
}

// -- the table --------------------------------------------------------------------------------

bool NationTableClass::_ReadSet(BlockMemoryClass<NationClass>* set, IniFileClass* ini, bool forceIds) {
    int count = ini->CountSections("Nation%03d");
    // Checked before Destroy, so a file without nations leaves the present set alone.
    if (count < 1) return false;
    set->Destroy();
    // True says that the file has nations, not that they were stored: after a failed allocation
    // the old set is gone and the caller still reads the rest of the file.
    if (!set->Allocate(count)) return true;
    for (int n = 1; n <= count; ++n) {
        char section[32];
        std::snprintf(section, sizeof section, "Nation%03d", n);
        (*set)[n - 1].Read(ini, section, forceIds ? n : 0);
    }
    return true;
}

void NationTableClass::LoadNationList(const char* file) {
    if (StrIsEmpty(file)) return;
    IniFileClass* ini = new IniFileClass(file, 0, 0, 61440);
    if (!ini) return;
    // Tested before the generic name is freed, so a file without nations changes neither the name
    // nor the list. After a reload, nation pointers handed out earlier are no longer valid.
    if (ini->CountSections("Nation%03d") > 0) {
        StrFree(&genericNationName);
        genericNationName = IniReadStringCopy(ini, "NationData", "GenericNationName", 0);
        _ReadSet(&nations, ini, true);
    }
    delete ini;
}

void NationTableClass::Load() {
    TerrainDesc* terrain = nullptr;
    if (!g_Mission.ter || !g_Mission.ter->terGetSelectedTerrain(&terrain) || !terrain) return;
    if (StrIsEmpty(terrain->nationsFile)) return;
    char path[260];
    // The terrain names its nations file relative to its own folder.
    CombinePath(terrain->folder, terrain->nationsFile, path, sizeof path);
    IniFileClass* ini = new IniFileClass(path, 0, 0, 61440);
    if (!ini) return;
    if (_ReadSet(&theaterNations, ini, false)) {
        StrFree(&theaterName);
        theaterName = IniReadStringCopy(ini, "Theater", "TheaterName", 0);
        // The strings are owned but the array stores bare pointers, so each is freed before the
        // array forgets it.
        for (int i = 0; i < locations.count; ++i) {
            char* location = static_cast<char*>(locations.Get(i));
            StrFree(&location);
        }
        locations.Free();
        int count = ini->CountKeys("Theater", "Location%03d");
        for (int n = 1; n <= count; ++n) {
            char key[32];
            std::snprintf(key, sizeof key, "Location%03d", n);
            char* location = IniReadStringCopy(ini, "Theater", key, 0);
            // A string the array did not take would have no owner.
            if (!locations.Add(location)) StrFree(&location);
        }
    }
    delete ini;
}

void NationTableClass::Free() {
    nations.Destroy();
    theaterNations.Destroy();
    StrFree(&genericNationName);
    StrFree(&theaterName);
    for (int i = 0; i < locations.count; ++i) {
        char* location = static_cast<char*>(locations.Get(i));
        StrFree(&location);
    }
    locations.Free();
}

// The general list is searched first, so it wins when a theater nation has the same name.
NationClass* NationTableClass::FindNation(const char* name) {
    if (StrIsEmpty(name)) return nullptr;
    for (int i = 0; i < nations.count; ++i)
        if (StrEqual(nations[i].name, name, 0)) return &nations[i];
    for (int i = 0; i < theaterNations.count; ++i)
        if (StrEqual(theaterNations[i].name, name, 0)) return &theaterNations[i];
    return nullptr;
}

int NationTableClass::FindNationId(const char* name) {
    NationClass* nation = FindNation(name);
    // A theater nation without a NationID also has -1; FindNation tells that case from an unknown
    // name.
    return nation ? nation->nationId : -1;
}

NationClass* NationTableClass::GetNation(int id) {
    // Works because LoadNationList forces ids to position + 1. With 40 general nations, id 5 is
    // position 4 and id 41 is looked for in the theater; a theater nation whose own id is 40 or
    // less is hidden by the general one.
    if (id >= 1 && id <= nations.count) return &nations[id - 1];
    for (int i = 0; i < theaterNations.count; ++i)
        if (theaterNations[i].nationId == id) return &theaterNations[i];
    return nullptr;
}

void NationTableClass::GetNationName(int id, char* buf, int size) {
    if (!buf || size < 1) return;
    // Emptied first, so an unknown id gives an empty string, unlike the rank lookups, which leave
    // the buffer alone.
    buf[0] = 0;
    NationClass* nation = GetNation(id);
    if (nation) nation->GetName(buf, size);
}

const char* NationTableClass::GetNationDisplayName(int id) {
    NationClass* nation = GetNation(id);
    // The text still belongs to the nation: callers must not free it or keep it past a reload.
    return nation ? nation->displayName : nullptr;
}

int NationTableClass::IsPlayerFlyable(int id) {
    NationClass* nation = GetNation(id);
    return nation ? nation->playerFlyable : 0;
}

int NationTableClass::IsMercenary(int id) {
    NationClass* nation = GetNation(id);
    return nation ? nation->mercenary : 0;
}

void NationTableClass::GetTheaterName(char* buf, int size) {
    if (!buf || size < 1) return;
    buf[0] = 0;
    if (theaterName) StrCopy(buf, theaterName, size);
}

void NationTableClass::GetLocationName(int index, char* buf, int size) {
    if (!buf || size < 1) return;
    buf[0] = 0;
    // Index 0 is Location001. An index past the end relies on Get returning null.
    const char* location = static_cast<const char*>(locations.Get(index));
    if (location) StrCopy(buf, location, size);
}

bool NationTableClass::IsGenericNationName(const char* name) {
    // An empty name is never generic, whatever the list holds.
    return !StrIsEmpty(name) && StrEqual(genericNationName, name, 0);
}
