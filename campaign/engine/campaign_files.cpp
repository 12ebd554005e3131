// The campaign's files: the folder scan that lists the campaigns, the main INI of the selected
// campaign with its services and career units, and the data INI read into the definition's
// record arrays.
#include <cstdio>
#include <cstring>

#include "campaign/engine/campaign_engine.h"
#include "core/folders.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/paths.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/ground_types.h"
#include "interfaces/mmg.h"
#include "interfaces/obj.h"
#include "interfaces/weapon_types.h"
#include "mission/world/mission_globals.h"
#include "mission/world/mission_placement.h"
#include "mission/world/target_type.h"

namespace {

// Bounds of the campaign data's numbers: far above any war's, and low enough that the turn's sums
// and products of them stay within an int (a supply rate times a rating, counts times a price).
constexpr int kMostUnits = 1000;       // aircraft, pilots or vehicles of one unit; a force's index
// The same figure with a minus sign is the lower limit where negative values are allowed, as for
// morale, supply, experience and intelligence. Counts and stocks use 0 as their lower limit
// instead.
constexpr int kMostAmount = 1000000;   // supply, morale, stocks of a weapon, missions of a war
constexpr int kMostRate = 10000;       // supply and mission rates
constexpr int kMostDays = 36500;       // times and deviations in days
// Used on both sides of zero, so a mercenary unit may start in debt by as much as it may start in
// credit.
constexpr float kMostFunds = 1e9f;     // a mercenary unit's funds


// Matches the key's word against two tables that run in parallel, so an entry added to one needs
// its partner at the same index in the other and a new loop bound. NEVER and NONE both give
// SELECTION_NEVER. A missing key or an unknown word falls through to SELECTION_ANY, so a misspelt
// rule acts as no restriction.
SelectionRule CampaignFilesSelectionRule(IniFileClass* ini, const char* section, const char* key) {
    static const char* const names[] = {"ANY", "PRIMARY", "FIXED", "NEVER", "NONE"};
    static const SelectionRule rules[] = {SELECTION_ANY, SELECTION_PRIMARY, SELECTION_FIXED, SELECTION_NEVER,
                                          SELECTION_NEVER};
    char word[32] = "";
    ini->GetString(section, key, "", word, sizeof word, 0);
    StrTrim(word);
    for (int i = 0; i < 5; ++i)
        if (StrEqual(word, names[i], 0)) return rules[i];
    return SELECTION_ANY;
}

// A comma-separated list of target kind names as a bit mask; the word ANY alone gives every bit.
uint32_t CampaignFilesKindMask(IniFileClass* ini, const char* section, const char* key) {
    char text[CAMPAIGN_TEXT] = "";
    ini->GetString(section, key, "", text, sizeof text, 0);
    char whole[CAMPAIGN_TEXT];
    // The test for ANY works on a copy because StrTrim edits its argument in place, and the list
    // in text is still to be split.
    StrCopy(whole, text, sizeof whole);
    if (StrEqual(StrTrim(whole), "ANY", 0)) return 0xFFFFFFFFu;
    uint32_t mask = 0;
    char* part = text;
    // Cuts the list in place: each comma becomes a terminator, the piece before it is trimmed and
    // compared with the kind names, and part moves on past the comma or becomes null after the
    // last piece. Kinds at index 0 and 3 give 1 | 8 = 9. A word that matches no kind adds no bit,
    // and naming a kind twice changes nothing.
    while (part) {
        char* comma = std::strchr(part, ',');
        if (comma) *comma = '\0';
        StrTrim(part);
        // The kind's index is its bit number, so TARGET_KINDS may not exceed 32 and the order of
        // TARGET_KIND_NAMES fixes what each bit means.
        for (int kind = 0; kind < TARGET_KINDS; ++kind)
            if (StrEqual(part, TARGET_KIND_NAMES[kind], 0)) mask |= 1u << kind;
        part = comma ? comma + 1 : nullptr;
    }
    return mask;
}

// A date key, or the Year key beside it when there is none (a single number is a year).
CalendarDate CampaignFilesDateOrYear(IniFileClass* ini, const char* section, const char* stem) {
    // The stem carries its own dot: "Rebase[01]." looks for "Rebase[01].Date" first and for
    // "Rebase[01].Year" if that key does not exist. When both are present the Date key wins.
    char key[64];
    std::snprintf(key, sizeof key, "%sDate", stem);
    // A starting value of year 0, 1 January, the same one the unit reader puts in its unused date
    // slots.
    CalendarDate date(0, 1, 1);
    if (!ini->KeyExists(section, key)) std::snprintf(key, sizeof key, "%sYear", stem);
    IniReadDate(&date, ini, section, key);
    return date;
}

// Turns an area name into its index in the target database, or -1 when the key is missing or
// empty. The database must already hold the campaign's map, which is why LoadCampaignData loads it
// before it reads the records.
int CampaignFilesArea(MissionControlClass* control, IniFileClass* ini, const char* section, const char* key) {
    char name[CAMPAIGN_TEXT] = "";
    ini->GetString(section, key, "", name, sizeof name, 0);
    if (StrIsEmpty(name)) return -1;
    return control->targetDatabase.FindTargetArea(name);
}

// Gives the index of the named type, or -1 when the name is empty or the aircraft list is not
// there. It has the signature CampaignFilesReadUpgrades expects, so squadrons pass it as their
// findType.
int CampaignFilesAircraftType(IniFileClass* ini, const char* section, const char* key) {
    char name[CAMPAIGN_TEXT] = "";
    ini->GetString(section, key, "", name, sizeof name, 0);
    return g_Mission.aircraftTypes && !StrIsEmpty(name) ? g_Mission.aircraftTypes->FindType(name) : -1;
}

// The same lookup in the ground type list. Carriers use it too for their CarrierType, and ground
// units pass it as findType for their upgrades.
int CampaignFilesGroundType(IniFileClass* ini, const char* section, const char* key) {
    char name[CAMPAIGN_TEXT] = "";
    ini->GetString(section, key, "", name, sizeof name, 0);
    return g_Mission.groundTypes && !StrIsEmpty(name) ? g_Mission.groundTypes->FindType(name) : -1;
}

// The upgrades of a FIXED unit (at most 8): each Upgrade[NN]. stem's Type by the unit's type
// list, its Date (or Year) and, for squadrons, its Texture.
void CampaignFilesReadUpgrades(IniFileClass* ini, const char* section, UnitData* unit,
                               int (*findType)(IniFileClass*, const char*, const char*),
                               char (*textures)[CAMPAIGN_TEXT]) {
    int upgrades = ini->CountKeys(section, "Upgrade[%02d].Type");
    // The unit record has eight upgrade slots, so further keys in the file are ignored.
    if (upgrades > 8) upgrades = 8;
    for (int n = 0; n < upgrades; ++n) {
        char stem[32];
        // Slots count from 0 and the file's keys from 1: slot 0 is read from "Upgrade[01].Type",
        // slot 7 from "Upgrade[08].Type".
        std::snprintf(stem, sizeof stem, "Upgrade[%02d].", n + 1);
        char key[48];
        std::snprintf(key, sizeof key, "%sType", stem);
        unit->upgradeTypes[n] = findType(ini, section, key);
        unit->upgradeDates[n] = CampaignFilesDateOrYear(ini, section, stem);
        // Ground units have no textures and pass null here.
        if (textures) {
            std::snprintf(key, sizeof key, "%sTexture", stem);
            ini->GetString(section, key, "", textures[n], CAMPAIGN_TEXT, 0);
        }
    }
}

// The alignment word is resolved to an object flag by the OBJ interface. An empty word, no
// interface or a flag that is not positive all give 0, so the result can be used as a bit mask
// without a further test for errors.
uint32_t CampaignFilesAlignment(IniFileClass* ini, const char* section) {
    char word[64] = "";
    ini->GetString(section, "Alignment", "", word, sizeof word, 0);
    if (StrIsEmpty(word) || !g_Mission.obj) return 0;
    int flag = g_Mission.obj->objGetObjectFlag(word);
    return flag > 0 ? static_cast<uint32_t>(flag) : 0;
}

}  // namespace

// Leaves an empty string when the host's MMG interface is not set, so a caller can tell a missing
// root from a real one. A null or zero-sized buffer is left alone.
void CampaignEngineClass::_GetCampaignRoot(char* buffer, int size) {
    if (!buffer || size < 1) return;
    buffer[0] = '\0';
    if (g_Mission.mmg) g_Mission.mmg->mmgGetCampaignFolder(buffer, size);
}

// The list stores bare pointers, so the three strings of an entry must be freed before its block,
// and the blocks before the array that leads to them. Calling it on an empty list does no harm,
// and cmpLoadCampaignList does so on its first run.
void CampaignEngineClass::_FreeCampaignList() {
    for (int i = 0; i < campaignList.count; ++i) {
        auto* entry = static_cast<CampaignListEntry*>(campaignList.Get(i));
        if (!entry) continue;
        StrFree(&entry->name);
        StrFree(&entry->folder);
        StrFree(&entry->file);
        FreeBlockMemory(entry);
    }
    campaignList.Free();
}

// Rebuilds the list from the disk each time it is called and returns how many campaigns were
// added. The working folder is changed on the way, so each PushFolder is paired with a PopFolder
// that is reached on every path. No root folder, or one without subfolders, gives 0 and an empty
// list.
int CampaignEngineClass::cmpLoadCampaignList() {
    _FreeCampaignList();
    PushFolder();
    char root[CAMPAIGN_TEXT];
    _GetCampaignRoot(root, sizeof root);
    int found = 0;
    if (!StrIsEmpty(root) && ChangeFolder(root)) {
        int subfolders = CountSubfolders();
        campaignList.fixed = 0;
        // A subfolder gives at most one entry, so the number of subfolders is enough room for the
        // whole list.
        if (subfolders > 0) campaignList.Allocate(subfolders);
        StringBufferClass names;
        if (subfolders > 0 && names.Allocate(subfolders * CAMPAIGN_TEXT)) {
            ListSubfolders(&names);
            for (names.Rewind(); names.HasMore(); names.Next()) {
                const char* name = names.GetCurrent();
                // The subfolder names are relative to the root, so the root must be current again
                // before the next one is entered. This inner pair sees to that.
                PushFolder();
                if (ChangeFolder(name)) {
                    char file[CAMPAIGN_TEXT];
                    // A campaign's main file has to bear its folder's name: the folder "Alpha" is
                    // listed if it holds "Alpha.INI". Other INI files in it are not looked at.
                    ReplaceExtension(name, "INI", file, sizeof file);
                    if (FileExists(file, 0)) {
                        IniFileClass ini(file, 0, 0, 61440);
                        char campaignName[CAMPAIGN_TEXT] = "";
                        ini.GetString("CampaignData", "CampaignName", "", campaignName, sizeof campaignName, 0);
                        // Skipped, but said: the campaign it holds cannot be chosen by its name.
                        if (StrIsEmpty(campaignName))
                            DebugTrace("Campaign file %s of the campaign folder %s is not listed: %s!", file, name,
                                       ini.WhatIsLacking("it has no CampaignName in [CampaignData]"));
                        // An empty campaign name leaves block null, and so takes the same way out
                        // as a failed allocation.
                        void* block = StrIsEmpty(campaignName) ? nullptr : AllocBlockMemory(sizeof(CampaignListEntry));
                        if (block) {
                            auto* entry = static_cast<CampaignListEntry*>(block);
                            entry->name = StrDuplicate(campaignName);
                            // The folder is stored in upper case, and cmpSelectCampaign later
                            // copies it to selectedFolder in that form.
                            entry->folder = StrUpper(StrDuplicate(name));
                            entry->file = StrDuplicate(file);
                            // The list owns an entry once Add succeeds. If it fails, nothing else
                            // points to the entry, so it has to be freed here, strings first.
                            if (campaignList.Add(entry)) {
                                ++found;
                            } else {
                                StrFree(&entry->name);
                                StrFree(&entry->folder);
                                StrFree(&entry->file);
                                FreeBlockMemory(entry);
                            }
                        }
                    }
                }
                PopFolder();
            }
        }
    }
    PopFolder();
    return found;
}

void CampaignEngineClass::cmpGetCampaignNames(StringBufferClass* out) {
    if (!out) return;
    for (int i = 0; i < campaignList.count; ++i) {
        auto* entry = static_cast<CampaignListEntry*>(campaignList.Get(i));
        if (entry) out->Append(entry->name);
    }
}

// Finds the campaign by its display name and opens its main INI. The return value is 1 on every
// path, so whether a campaign was found shows in mainIni, which stays null when there was no match
// or its folder could not be entered.
int CampaignEngineClass::cmpSelectCampaign(const char* name) {
    // Choosing the current campaign again keeps the open INI and does not search the list, so
    // LoadCampaignData can call this method each time at little cost.
    if (!StrIsEmpty(name) && !StrIsEmpty(selectedName) && StrEqual(name, selectedName, 0)) return 1;
    delete mainIni;
    // Set to null at once because the steps below may not create a new one, and the service and
    // unit queries test this pointer before they read.
    mainIni = nullptr;
    selectedFolder[0] = '\0';
    // A menu that loads a save may come here before it ever listed the campaigns.
    if (campaignList.count == 0) cmpLoadCampaignList();
    CampaignListEntry* match = nullptr;
    for (int i = 0; i < campaignList.count; ++i) {
        auto* entry = static_cast<CampaignListEntry*>(campaignList.Get(i));
        // The loop runs on after a hit, so when two folders hold campaigns of the same name the
        // later one in the list is used.
        if (entry && !StrIsEmpty(name) && StrEqual(entry->name, name, 0)) match = entry;
    }
    PushFolder();
    char root[CAMPAIGN_TEXT];
    _GetCampaignRoot(root, sizeof root);
    if (match && ChangeFolder(root) && ChangeFolder(match->folder)) {
        // The entry holds a bare file name without a path, so the INI is created while its folder
        // is current, before PopFolder.
        mainIni = new IniFileClass(match->file, 0, 0, 61440);
        StrCopy(selectedFolder, match->folder, sizeof selectedFolder);
    }
    PopFolder();
    StrCopy(selectedName, name ? name : "", sizeof selectedName);
    return 1;
}

// Counts the Service001, Service002 and following keys of the selected campaign, or gives 0 when
// none is selected.
int CampaignEngineClass::cmpGetServiceCount() {
    return mainIni ? mainIni->CountKeys("CampaignData", "Service%03d") : 0;
}

int CampaignEngineClass::cmpGetServiceNames(StringBufferClass* out) {
    if (!mainIni) return 0;
    int count = mainIni->CountKeys("CampaignData", "Service%03d");
    if (count < 1) return count;
    int status = 0;
    for (int n = 1; n <= count; ++n) {
        char key[32];
        std::snprintf(key, sizeof key, "Service%03d", n);
        char value[CAMPAIGN_TEXT] = "";
        mainIni->GetString("CampaignData", key, "", value, sizeof value, 0);
        if (StrIsEmpty(value)) {
            status = 1;
            continue;
        }
        // The file's value is just a key for the lookup: what goes out is the nation's own name. A
        // value that is empty or names no known nation is skipped, so out can hold fewer names
        // than cmpGetServiceCount reports.
        NationClass* nation = nations.FindNation(value);
        if (!nation) {
            status = 0;
            continue;
        }
        char nationName[CAMPAIGN_TEXT] = "";
        nation->GetName(nationName, sizeof nationName);
        status = out && out->Append(nationName) ? 1 : 0;
    }
    return status;
}

namespace {

// A career unit's section is the nation's name and the unit's number. The name is data: it is
// copied as it is, never read as a format.
void _UnitSectionName(char* out, int size, const char* nationName, int number) {
    // Number 3 of a nation called Alpha gives "AlphaUnit003". A null name is taken as empty, which
    // leaves just "Unit003".
    std::snprintf(out, static_cast<size_t>(size), "%sUnit%03d", nationName ? nationName : "", number);
}

// Probes the sections from number 1 up and stops at the first that is missing, so the numbers must
// have no gap: with 001, 002 and 004 in the file the count is 2. A null INI gives 0, and callers
// rely on this to skip their loops when no campaign is selected.
int _CountUnitSections(IniFileClass* ini, const char* nationName) {
    if (!ini) return 0;
    int count = 0;
    char section[CAMPAIGN_TEXT + 16];
    for (;;) {
        _UnitSectionName(section, sizeof section, nationName, count + 1);
        if (!ini->SectionExists(section)) return count;
        ++count;
    }
}

}  // namespace

int CampaignEngineClass::cmpGetUnitCount(int nationId) {
    NationClass* nation = nations.GetNation(nationId);
    if (!mainIni || !nation) return 0;
    char nationName[CAMPAIGN_TEXT] = "";
    nation->GetName(nationName, sizeof nationName);
    return _CountUnitSections(mainIni, nationName);
}

// Appends the names in the order of their section numbers. A section without a UnitName adds
// nothing to out, though cmpGetUnitCount still counts it.
int CampaignEngineClass::cmpGetUnitNames(int nationId, StringBufferClass* out) {
    NationClass* nation = nations.GetNation(nationId);
    if (!mainIni || !nation) return 0;
    char nationName[CAMPAIGN_TEXT] = "";
    nation->GetName(nationName, sizeof nationName);
    int count = _CountUnitSections(mainIni, nationName);
    if (count < 1) return count;
    int status = 0;
    for (int n = 1; n <= count; ++n) {
        char section[CAMPAIGN_TEXT + 16];
        _UnitSectionName(section, sizeof section, nationName, n);
        char name[CAMPAIGN_TEXT] = "";
        mainIni->GetString(section, "UnitName", "", name, sizeof name, 0);
        if (StrIsEmpty(name))
            status = 1;
        else
            status = out && out->Append(name) ? 1 : 0;
    }
    return status;
}

// An unknown nation gives -1, while no selected campaign or a missing StartDate gives 0. The date
// is read as one plain integer here, not through IniReadDate as in the data file.
int CampaignEngineClass::cmpGetUnitStartDate(int nationId, int unitNumber) {
    NationClass* nation = nations.GetNation(nationId);
    if (!nation) return -1;
    if (!mainIni) return 0;
    char section[CAMPAIGN_TEXT + 16];
    // GetName is told of CAMPAIGN_TEXT bytes out of CAMPAIGN_TEXT + 16, which keeps room for the
    // "Unit" suffix appended below.
    nation->GetName(section, CAMPAIGN_TEXT);
    char number[16];
    std::snprintf(number, sizeof number, "Unit%03d", unitNumber);
    StrAppend(section, number, sizeof section);
    return mainIni->GetInt(section, "StartDate", 0, 0, 99991231);
}

// Gives the description's path from the campaign root, built from selectedFolder and the section's
// DescFile. The buffer is not touched when the nation is unknown, so the caller should set it
// beforehand.
void CampaignEngineClass::cmpGetUnitDescFile(int nationId, int unitNumber, char* buffer, int size) {
    NationClass* nation = nations.GetNation(nationId);
    if (!nation || !buffer || size < 1) return;
    char section[CAMPAIGN_TEXT + 16];
    nation->GetName(section, CAMPAIGN_TEXT);
    char number[16];
    std::snprintf(number, sizeof number, "Unit%03d", unitNumber);
    StrAppend(section, number, sizeof section);
    char descFile[CAMPAIGN_TEXT] = "";
    if (mainIni) mainIni->GetString(section, "DescFile", "", descFile, sizeof descFile, 0);
    CombinePath(selectedFolder, descFile, buffer, size);
}

bool CampaignEngineClass::FindServiceUnitSection(char* sectionOut, int size) {
    if (!sectionOut || size < 1) return false;
    char serviceName[CAMPAIGN_TEXT];
    StrCopy(serviceName, setup.serviceName, sizeof serviceName);
    // With no main INI this count is 0, so the loop that reads through mainIni is not entered.
    int count = _CountUnitSections(mainIni, serviceName);
    for (int n = 1; n <= count; ++n) {
        char section[CAMPAIGN_TEXT + 16];
        _UnitSectionName(section, sizeof section, serviceName, n);
        char name[CAMPAIGN_TEXT] = "";
        mainIni->GetString(section, "UnitName", "", name, sizeof name, 0);
        if (StrEqual(name, setup.careerUnitName, 0)) {
            StrCopy(sectionOut, section, size);
            return true;
        }
    }
    char section[CAMPAIGN_TEXT + 16];
    // Printed with %03d, -1 comes out as "-01", so the name ends in "Unit-01". The numbering
    // starts at 1 and cannot produce that, so a caller that reads from the section finds its
    // defaults unless the file really has one so named.
    _UnitSectionName(section, sizeof section, serviceName, -1);
    StrCopy(sectionOut, section, size);
    return true;
}

// The result of the search needs no test: it is false just for a null or empty buffer, and section
// is neither. If the career unit is not found, the texts are looked up under the "Unit-01" name.
void CampaignEngineClass::ReadServiceUnitScreens() {
    char section[CAMPAIGN_TEXT + 16];
    FindServiceUnitSection(section, sizeof section);
    for (int i = 0; i < CAMPAIGN_SCREEN_TEXTS; ++i) {
        // Cleared first, so that no text of the previous campaign stays when there is no main INI.
        careerScreens[i][0] = '\0';
        if (mainIni) mainIni->GetString(section, kCampaignScreenKeys[i], "", careerScreens[i], CAMPAIGN_TEXT, 0);
    }
}

bool CampaignEngineClass::GetServiceUnitIds(int nationId, const char* unitName, int* forceIndex, int* unitIndex) {
    // Both outputs are set before the first return, so they hold -1 on every failure. Either
    // pointer may be null when the caller needs just the other.
    if (forceIndex) *forceIndex = -1;
    if (unitIndex) *unitIndex = -1;
    NationClass* nation = nations.GetNation(nationId);
    if (!nation || !mainIni) return false;
    char nationName[CAMPAIGN_TEXT] = "";
    nation->GetName(nationName, sizeof nationName);
    int count = _CountUnitSections(mainIni, nationName);
    for (int n = 1; n <= count; ++n) {
        char section[CAMPAIGN_TEXT + 16];
        _UnitSectionName(section, sizeof section, nationName, n);
        char name[CAMPAIGN_TEXT] = "";
        mainIni->GetString(section, "UnitName", "", name, sizeof name, 0);
        if (!StrEqual(name, unitName, 0)) continue;
        // The file counts forces and units from 1, the engine from 0: ForceID 2 becomes index 1. A
        // missing key reads as 0 and becomes -1, and the method still returns true then, because
        // the unit itself was found.
        if (forceIndex) *forceIndex = mainIni->GetInt(section, "ForceID", 0, 0, kMostUnits) - 1;
        if (unitIndex) *unitIndex = mainIni->GetInt(section, "UnitID", 0, 0, kMostUnits) - 1;
        return true;
    }
    return false;
}

void CampaignEngineClass::_FreeRecordArrays() {
    // Each force record owns an inner array of air offensives. It is reached through forces.data,
    // so these must go before the forces array is destroyed.
    for (int i = 0; i < definition.forces.count; ++i) definition.forces.data[i].airOffensives.Destroy();
    definition.forces.Destroy();
    definition.airUnits.Destroy();
    definition.groundUnits.Destroy();
    definition.carrierUnits.Destroy();
    definition.strategicNodes.Destroy();
}

void CampaignEngineClass::FreeCampaignData() {
    ResetTurnState();
    _FreeRecordArrays();
}

namespace {

// Fills one force from its section. Names are turned into indices and flags while reading, so the
// record holds no text of the file.
void CampaignFilesReadForce(MissionControlClass* control, IniFileClass* ini, const char* section, ForceData* force) {
    force->alignment = CampaignFilesAlignment(ini, section);
    char nation[CAMPAIGN_TEXT] = "";
    ini->GetString(section, "Nation", "", nation, sizeof nation, 0);
    force->nation = control->msnGetNationId(nation);
    force->baseArea = CampaignFilesArea(control, ini, section, "BaseArea");
    // The Primary keys alone set the number of offensives. A missing Secondary key leaves that
    // mask without a bit from the file.
    int offensives = ini->CountKeys(section, "AirOffensive[%03d].Primary");
    if (offensives > 0 && force->airOffensives.Allocate(offensives)) {
        for (int n = 0; n < offensives; ++n) {
            char key[64];
            std::snprintf(key, sizeof key, "AirOffensive[%03d].Primary", n + 1);
            force->airOffensives.data[n].primary = CampaignFilesKindMask(ini, section, key);
            std::snprintf(key, sizeof key, "AirOffensive[%03d].Secondary", n + 1);
            force->airOffensives.data[n].secondary = CampaignFilesKindMask(ini, section, key);
        }
    }
    // Stored one lower than written, so the file's day 1 is 0 and a missing key gives -1.
    // StartInterdiction follows the same rule.
    force->startGroundOffensive = ini->GetInt(section, "StartGroundOffensive", 0, 0, kMostDays) - 1;
    force->startInterdiction = ini->GetInt(section, "StartInterdiction", 0, 0, kMostDays) - 1;
    force->morale = ini->GetInt(section, "Morale", 0, -kMostAmount, kMostAmount);
    force->supply = ini->GetInt(section, "Supply", 0, -kMostAmount, kMostAmount);
    force->normalSupplyRate = ini->GetInt(section, "NormalSupplyRate", 0, -kMostRate, kMostRate);
    force->offensiveSupplyRate = ini->GetInt(section, "OffensiveSupplyRate", 0, -kMostRate, kMostRate);
    force->defensiveSupplyRate = ini->GetInt(section, "DefensiveSupplyRate", 0, -kMostRate, kMostRate);
    force->supplyForOffensive = ini->GetInt(section, "SupplyForOffensive", 0, -kMostAmount, kMostAmount);
    force->aircraftReplacementTime = ini->GetInt(section, "AircraftReplacementTime", 0, 0, kMostDays);
    force->aircraftReplacement = ini->GetInt(section, "AircraftReplacement", 0, 0, kMostUnits);
    force->groundUnitReplacementTime = ini->GetInt(section, "GroundUnitReplacementTime", 0, 0, kMostDays);
    force->groundUnitReplacement = ini->GetInt(section, "GroundUnitReplacement", 0, 0, kMostUnits);
    force->weaponResupplyTime = ini->GetInt(section, "WeaponResupplyTime", 0, 0, kMostDays);
    force->randomTransportType = CampaignFilesSelectionRule(ini, section, "RandomTransportType");
    force->randomFACType = CampaignFilesSelectionRule(ini, section, "RandomFACType");
    // The one number of a force whose default is not 0: without the key the level is 2.
    force->startAirDefenseLevel = ini->GetInt(section, "StartAirDefenseLevel", 2, 0, kMostUnits);
}

// Reads what squadrons, ground units and carriers share. Their own readers call it first, because
// it also empties the upgrade slots they fill afterwards and sets the name and upgrade rule they
// test.
void CampaignFilesReadUnit(MissionControlClass* control, IniFileClass* ini, const char* section, UnitData* unit) {
    ini->GetString(section, "UnitName", "", unit->unitName, sizeof unit->unitName, 0);
    // A missing ForceID gives 0 - 1 = -1, which becomes 0xFFFF in the unsigned field. Force 1 is
    // stored as 0, matching its place in the definition's forces array.
    unit->forceIndex = static_cast<uint16_t>(ini->GetInt(section, "ForceID", 0) - 1);
    char nation[CAMPAIGN_TEXT] = "";
    ini->GetString(section, "Nation", "", nation, sizeof nation, 0);
    int nationId = control->msnGetNationId(nation);
    // The field is unsigned, so an unknown nation is stored as 0xFFFF. Code that reads it has to
    // compare with that value and not with a negative one.
    unit->nation = nationId < 0 ? 0xFFFF : static_cast<uint16_t>(nationId);
    unit->baseArea = CampaignFilesArea(control, ini, section, "BaseArea");
    unit->randomChance = static_cast<uint16_t>(ini->GetInt(section, "RandomChance", 100));
    unit->startDate = CalendarDate(0, 1, 1);
    IniReadDate(&unit->startDate, ini, section, "StartDate");
    unit->startDateDeviation = static_cast<int16_t>(ini->GetInt(section, "StartDateDeviation", 0));
    unit->retireDate = CalendarDate(0, 1, 1);
    if (ini->KeyExists(section, "RetireDate")) {
        IniReadDate(&unit->retireDate, ini, section, "RetireDate");
        // The flag says that the unit has a usable retire date, one later than its start date, and
        // not that it has already left the war. A retire date on or before the start date does not
        // set it.
        unit->retired = unit->retireDate.IsAfter(unit->startDate) ? 1 : 0;
    }
    unit->experience = ini->GetInt(section, "Experience", 0, -kMostAmount, kMostAmount);
    unit->morale = ini->GetInt(section, "Morale", 0, -kMostAmount, kMostAmount);
    unit->supply = ini->GetInt(section, "Supply", 0, -kMostAmount, kMostAmount);
    unit->intelligence = ini->GetInt(section, "Intelligence", 0, -kMostAmount, kMostAmount);
    unit->upgradeType = CampaignFilesSelectionRule(ini, section, "UpgradeType");
    // All slots are filled, used or not, so a type of -1 marks a free one. Upgrades are read
    // later, and just for units whose rule is SELECTION_FIXED.
    for (int i = 0; i < 8; ++i) {
        unit->upgradeDates[i] = CalendarDate(0, 1, 1);
        unit->upgradeTypes[i] = -1;
    }
    for (int i = 0; i < 16; ++i) {
        unit->rebaseDates[i] = CalendarDate(0, 1, 1);
        unit->rebaseAreas[i] = -1;
    }
    int rebases = ini->CountKeys(section, "Rebase[%02d].BaseArea");
    // Matches the sixteen rebase slots emptied above. Later entries in the file are ignored.
    if (rebases > 16) rebases = 16;
    for (int n = 0; n < rebases; ++n) {
        char stem[32];
        std::snprintf(stem, sizeof stem, "Rebase[%02d].", n + 1);
        unit->rebaseDates[n] = CampaignFilesDateOrYear(ini, section, stem);
        char key[48];
        std::snprintf(key, sizeof key, "%sBaseArea", stem);
        unit->rebaseAreas[n] = CampaignFilesArea(control, ini, section, key);
    }
}

// Reads a squadron on top of the common unit fields. The type lists of g_Mission should be set up
// by now, since without them the aircraft type becomes -1 and every supply entry is dropped.
void CampaignFilesReadAirUnit(MissionControlClass* control, IniFileClass* ini, const char* section,
                              AirUnitData* air) {
    CampaignFilesReadUnit(control, ini, section, &air->unit);
    air->aircraftType = CampaignFilesAircraftType(ini, section, "AircraftType");
    char squadron[CAMPAIGN_TEXT] = "";
    ini->GetString(section, "Squadron", "", squadron, sizeof squadron, 0);
    air->squadron = StrIsEmpty(squadron) ? -1 : control->squadronList.FindSquadron(squadron);
    // UnitName takes precedence, and the squadron list's display name stands in when the file
    // gives none.
    if (StrIsEmpty(air->unit.unitName) && air->squadron > 0) {
        const char* name = control->squadronList.GetDisplayName(air->squadron);
        StrCopy(air->unit.unitName, name ? name : "", sizeof air->unit.unitName);
    }
    ini->GetString(section, "DefaultTexture", "", air->defaultTexture, sizeof air->defaultTexture, 0);
    air->unit.maxCount = ini->GetInt(section, "MaxAircraft", 0, 0, kMostUnits);
    // The maximum is the default for the start, so it has to be read first: MaxAircraft 16 with no
    // StartAircraft starts the unit at 16. Pilots work the same way.
    air->unit.startCount = ini->GetInt(section, "StartAircraft", air->unit.maxCount, 0, kMostUnits);
    air->maxPilots = ini->GetInt(section, "MaxPilots", 0, 0, kMostUnits);
    air->startPilots = ini->GetInt(section, "StartPilots", air->maxPilots, 0, kMostUnits);
    for (int type = 0; type < CAMPAIGN_MISSION_TYPES; ++type) {
        char key[64];
        // The key has the mission type's name in brackets, so MISSION_TYPE_NAMES must stay in the
        // order of MissionType. Without a key, sweeps, CAP and strikes get 100 and the other types
        // 0.
        std::snprintf(key, sizeof key, "%s[%s]", "MissionChance", MISSION_TYPE_NAMES[type]);
        int fallback = (type == static_cast<int>(MissionType::SWEEP) || type == static_cast<int>(MissionType::CAP) ||
                        type == static_cast<int>(MissionType::STRIKE))
                           ? 100
                           : 0;
        air->missionChance[type] = static_cast<uint16_t>(ini->GetInt(section, key, fallback));
    }
    if (air->unit.upgradeType == SELECTION_FIXED)
        CampaignFilesReadUpgrades(ini, section, &air->unit, CampaignFilesAircraftType, air->upgradeTextures);
    // Every slot is emptied first, so the ones the file does not fill read as weapon type -1 with
    // quantity 0.
    for (UnitSupplyPair& pair : air->supplies) {
        pair.weaponType = -1;
        pair.quantity = 0;
    }
    int supplies = ini->CountKeys(section, "Supply[%03d].WeaponType");
    if (supplies > UNIT_SUPPLY_SLOTS) supplies = UNIT_SUPPLY_SLOTS;
    // Counts filled slots apart from the file's entries, so skipped ones leave no hole: if the
    // second of three names an unknown weapon, the first and third go to slots 0 and 1. It cannot
    // pass n, so the limit on supplies covers it too.
    int next = 0;
    for (int n = 0; n < supplies; ++n) {
        char key[48];
        std::snprintf(key, sizeof key, "Supply[%03d].WeaponType", n + 1);
        char weapon[CAMPAIGN_TEXT] = "";
        ini->GetString(section, key, "", weapon, sizeof weapon, 0);
        int type = g_Mission.weaponTypes && !StrIsEmpty(weapon) ? g_Mission.weaponTypes->FindType(weapon) : -1;
        if (type < 0) continue;
        std::snprintf(key, sizeof key, "Supply[%03d].Quantity", n + 1);
        int quantity = ini->GetInt(section, key, 0, 0, kMostAmount);
        if (quantity <= 0) continue;
        air->supplies[next].weaponType = type;
        air->supplies[next].quantity = quantity;
        ++next;
    }
    air->mercenaryUnit = static_cast<uint16_t>(ini->GetBool(section, "MercenaryUnit", 0) != 0);
    air->playerOnly = static_cast<uint16_t>(ini->GetBool(section, "PlayerOnly", 0) != 0);
    air->baseMoveChance = static_cast<uint16_t>(ini->GetInt(section, "BaseMoveChance", 100));
    air->carrierBased = static_cast<uint16_t>(ini->GetBool(section, "CarrierBased", 0) != 0);
    // -1 marks a land-based squadron. A carrier-based one without a CarrierNumber gets 0.
    air->carrierNumber = air->carrierBased ? ini->GetInt(section, "CarrierNumber", 0, 0, kMostUnits) : -1;
    // StartingFunds is ignored unless the unit is a mercenary one.
    air->startingFunds =
        air->mercenaryUnit ? ini->GetFloat(section, "StartingFunds", 0.0f, -kMostFunds, kMostFunds) : 0.0f;
    air->startNumber = ini->GetInt(section, "StartNumber", -1, -1, kMostAmount);
    // The file gives a rate and the record keeps its inverse: a rate of 2 becomes an interval of
    // 0.5, and 0.25 becomes 4.
    float rate = ini->GetFloat(section, "MissionRate", 1.0f, -kMostRate, kMostRate);
    // A rate of 0 or less would make the interval infinite or negative; such a squadron flies at
    // the normal rate.
    air->missionInterval = rate > 0.0f ? 1.0f / rate : 1.0f;
}

// Adds the vehicle type and counts to the common fields. MaxObjects is read before StartObjects
// because it is the latter's default, as with a squadron's aircraft.
void CampaignFilesReadGroundUnit(MissionControlClass* control, IniFileClass* ini, const char* section,
                                 GroundUnitData* unit) {
    CampaignFilesReadUnit(control, ini, section, &unit->unit);
    unit->groundType = CampaignFilesGroundType(ini, section, "LandfixType");
    unit->unit.maxCount = ini->GetInt(section, "MaxObjects", 0, 0, kMostUnits);
    unit->unit.startCount = ini->GetInt(section, "StartObjects", unit->unit.maxCount, 0, kMostUnits);
    if (unit->unit.upgradeType == SELECTION_FIXED)
        CampaignFilesReadUpgrades(ini, section, &unit->unit, CampaignFilesGroundType, nullptr);
}

void CampaignFilesReadCarrierUnit(MissionControlClass* control, IniFileClass* ini, const char* section,
                                  CarrierUnitData* carrier) {
    CampaignFilesReadUnit(control, ini, section, &carrier->unit);
    carrier->carrierType = CampaignFilesGroundType(ini, section, "CarrierType");
    carrier->carrierNumber = ini->GetInt(section, "CarrierNumber", 0, 0, kMostUnits);
    carrier->numSquadron = static_cast<uint16_t>(ini->GetInt(section, "NumSquadron", 0));
    char size[32] = "";
    ini->GetString(section, "BaseSize", "", size, sizeof size, 0);
    StrTrim(size);
    // Every word other than MEDIUM and LARGE gives 0, and so does a missing key.
    carrier->baseSize = StrEqual(size, "MEDIUM", 0) ? 1 : StrEqual(size, "LARGE", 0) ? 2 : 0;
    int tours = ini->CountKeys(section, "Tour[%02d].StartDate");
    if (tours < 0) tours = 0;
    if (tours > 8) tours = 8;
    // The tour arrays are written just up to this count, so readers should stop there and not look
    // for an empty date.
    carrier->tourCount = tours;
    for (int n = 0; n < tours; ++n) {
        char key[48];
        std::snprintf(key, sizeof key, "Tour[%02d].StartDate", n + 1);
        IniReadDate(&carrier->tourStartDates[n], ini, section, key);
        std::snprintf(key, sizeof key, "Tour[%02d].RetireDate", n + 1);
        IniReadDate(&carrier->tourRetireDates[n], ini, section, key);
    }
}

void CampaignFilesReadNode(MissionControlClass* control, IniFileClass* ini, const char* section,
                           StrategicNodeData* node) {
    node->area = CampaignFilesArea(control, ini, section, "Area");
    // Unused links hold -1. A link whose area name is empty gets -1 as well, so connectionCount
    // alone does not prove that an entry leads anywhere.
    for (int32_t& area : node->connectedAreas) area = -1;
    int connections = ini->CountKeys(section, "ConnectTo[%03d].Target");
    if (connections < 0) connections = 0;
    if (connections > 8) connections = 8;
    node->connectionCount = connections;
    for (int n = 0; n < connections; ++n) {
        char key[48];
        std::snprintf(key, sizeof key, "ConnectTo[%03d].Target", n + 1);
        // Target area and base point share the index n, so the point at n belongs to the link at
        // n.
        node->connectedAreas[n] = CampaignFilesArea(control, ini, section, key);
        std::snprintf(key, sizeof key, "ConnectTo[%03d].BasePoint", n + 1);
        double point[2] = {0.0, 0.0};
        IniReadDouble2(point, ini, section, key);
        node->basePoints[n].x = point[0];
        node->basePoints[n].y = point[1];
    }
}

// Counts the numbered sections of a kind and fills a fresh array with its reader.
template <typename Record, typename Reader>
void CampaignFilesReadKind(MissionControlClass* control, IniFileClass* ini, const char* format,
                           BlockMemoryClass<Record>* records, Reader reader) {
    // The format serves both for counting and for building names, so it must hold exactly one
    // integer conversion, such as "Force%03d".
    int count = ini->CountSections(format);
    records->Destroy();
    // The old records are gone by now, so a failed allocation leaves the kind empty and not with
    // those of the previous campaign.
    if (!records->Allocate(count)) return;
    for (int n = 0; n < count; ++n) {
        char section[48];
        // Record n comes from section n + 1, which puts Force001 at index 0. The indices that
        // units and the initiative setting store as number minus 1 rely on this.
        std::snprintf(section, sizeof section, format, n + 1);
        reader(control, ini, section, &records->data[n]);
    }
}

}  // namespace

// Replaces the whole definition in a fixed order: reset the turn, free the old records, select the
// campaign, load its map's targets and the nations, then read the data file. If that file is not
// named or its folder cannot be entered, the record arrays stay empty.
void CampaignEngineClass::LoadCampaignData(const char* campaignName) {
    ResetTurnState();
    _FreeRecordArrays();
    cmpSelectCampaign(campaignName);
    char dataFile[CAMPAIGN_TEXT] = "";
    // Cleared before the main INI is read, so without one the definition names no campaign and the
    // target database is asked to load an empty map name.
    definition.campaignName[0] = definition.campaignMap[0] = definition.dataFile[0] = '\0';
    if (mainIni) {
        mainIni->GetString("CampaignData", "DataFile", "", dataFile, sizeof dataFile, 0);
        mainIni->GetString("CampaignData", "CampaignName", "", definition.campaignName, CAMPAIGN_TEXT, 0);
        mainIni->GetString("CampaignData", "CampaignMap", "", definition.campaignMap, CAMPAIGN_TEXT, 0);
        StrCopy(definition.dataFile, dataFile, sizeof definition.dataFile);
    }
    // Has to come before the records are read, because the readers look up base areas, rebase
    // areas and node links by name in this database and keep just the resulting index.
    targetDatabase.Load(definition.campaignMap);
    nations.Load();

    // cmpSelectCampaign has put the working folder back, so the campaign's folder is entered a
    // second time to reach the data file.
    PushFolder();
    char root[CAMPAIGN_TEXT];
    _GetCampaignRoot(root, sizeof root);
    IniFileClass* ini = nullptr;
    if (!StrIsEmpty(dataFile) && ChangeFolder(root) && ChangeFolder(selectedFolder))
        ini = new IniFileClass(dataFile, 0, 0, 61440);
    if (ini) {
        const char* data = "CampaignData";
        definition.startDate = CalendarDate(0, 1, 1);
        IniReadDate(&definition.startDate, ini, data, "StartDate");
        definition.startDateDeviation = ini->GetInt(data, "StartDateDeviation", 0, -kMostDays, kMostDays);
        // Forces are numbered from 1 in the file, so 1 becomes index 0, and 0 or a missing key
        // becomes -1, no force.
        definition.forceWithInitiative = ini->GetInt(data, "ForceWithInitiative", 0, 0, kMostUnits) - 1;
        definition.maxMissions = ini->GetInt(data, "MaxMissions", 0, 0, kMostAmount);
        definition.normalMissionRate = ini->GetFloat(data, "NormalMissionRate", 0.0f, -kMostRate, kMostRate);
        definition.normalMissionRateDeviation = ini->GetFloat(data, "NormalMissionRateDeviation", 0.0f, -kMostRate, kMostRate);
        definition.offensiveMissionRate = ini->GetFloat(data, "OffensiveMissionRate", 0.0f, -kMostRate, kMostRate);
        definition.offensiveMissionRateDeviation =
            ini->GetFloat(data, "OffensiveMissionRateDeviation", 0.0f, -kMostRate, kMostRate);
        for (int i = 0; i < CAMPAIGN_SCREEN_TEXTS; ++i)
            ini->GetString(data, kCampaignScreenKeys[i], "", definition.screens[i], CAMPAIGN_TEXT, 0);
        // The engine passes itself as the mission control, since it derives from it, and the
        // readers reach the target database, the squadron list and the nation lookup through that
        // pointer.
        CampaignFilesReadKind(this, ini, "Force%03d", &definition.forces, CampaignFilesReadForce);
        CampaignFilesReadKind(this, ini, "AirUnit%03d", &definition.airUnits, CampaignFilesReadAirUnit);
        CampaignFilesReadKind(this, ini, "GroundUnit%03d", &definition.groundUnits, CampaignFilesReadGroundUnit);
        CampaignFilesReadKind(this, ini, "CarrierUnit%03d", &definition.carrierUnits, CampaignFilesReadCarrierUnit);
        CampaignFilesReadKind(this, ini, "StrategicNode%03d", &definition.strategicNodes, CampaignFilesReadNode);
    }
    PopFolder();
    // The readers copied everything they need into the definition, so the data INI does not
    // outlive the load, unlike mainIni, which stays open for the menus. Deleting null is allowed,
    // so the case without a file needs no test.
    delete ini;
}
