// Campaign saves: the setup record at the head, then the turn state, the roster, the forces with
// their units, the world's state and the front line. The campaign's static data is not stored: a
// load reads the campaign's files again and lays the saved state over them, so a save can only be
// read against the campaign data that wrote it.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "campaign/engine/campaign_engine.h"
#include "campaign/forces/campaign_force.h"
#include "campaign/units/campaign_unit.h"
#include "campaign/units/unit_file.h"
#include "core/folders.h"
#include "core/paths.h"
#include "core/strings.h"
#include "interfaces/fmg.h"
#include "interfaces/mmg.h"
#include "interfaces/wire_format.h"
#include "mission/world/mission_globals.h"
#include "platform/win32/paths.h"

namespace {

// No theater line has anywhere near this many points; a count beyond it is damage.
constexpr int SAVE_MAXIMUM_FRONT_LINE_POINTS = 65535;
constexpr double kFarthestFrontLineMetres = 10000000.0;
constexpr int SAVE_TEXT = 260;

bool CampaignSaveWriteDouble(int file, double value) {
    uint8_t bytes[8];
    WirePutF64(bytes, value);
    FileManagerInterface* files = ShellFileManager();
    return files && files->fmgWriteFile(file, bytes, 8) == 8;
}

bool CampaignSaveReadDouble(int file, double* value) {
    uint8_t bytes[8];
    FileManagerInterface* files = ShellFileManager();
    if (!files || files->fmgReadFile(file, bytes, 8) != 8) return false;
    *value = WireGetF64(bytes);
    return true;
}

// True when every byte was written.
bool CampaignSaveWriteSetup(int file, const CampaignSetup& setup) {
    bool whole = true;
    for (const char* text : {setup.menuText, setup.campaignName, setup.serviceName, setup.careerUnitName,
                             setup.aircraftTypeName})
        whole = UnitFileWriteText(file, text, SAVE_TEXT) && whole;
    const int32_t words[] = {setup.difficulty,       setup.pace, setup.startStrengthMode, setup.weaponSupplyMode,
                             setup.year,             setup.month, setup.day,              setup.missionCount};
    for (int32_t word : words) whole = UnitFileWriteInt(file, word) && whole;
    return whole;
}

// True when the whole record was read; a short file fills what it holds.
bool CampaignSaveReadSetup(int file, CampaignSetup* setup) {
    bool whole = true;
    for (char* text : {setup->menuText, setup->campaignName, setup->serviceName, setup->careerUnitName,
                       setup->aircraftTypeName})
        whole = UnitFileReadText(file, text, SAVE_TEXT, SAVE_TEXT) && whole;
    int32_t* words[] = {&setup->difficulty, &setup->pace,  &setup->startStrengthMode, &setup->weaponSupplyMode,
                        &setup->year,       &setup->month, &setup->day,               &setup->missionCount};
    for (int32_t* word : words) whole = UnitFileReadInt(file, word) && whole;
    return whole;
}

// Numbers no save of a running campaign holds: the file is damaged.
bool CampaignSaveSetupBelievable(const CampaignSetup& setup) {
    return setup.year >= 1 && setup.year <= 9999 && setup.month >= 1 && setup.month <= 12 && setup.day >= 1 &&
           setup.day <= 31 && setup.missionCount >= 0 && setup.missionCount <= SAVE_MOST_AMOUNT && setup.difficulty >= 0 && setup.difficulty <= 2 &&
           setup.pace >= 0 && setup.pace <= 2 && setup.startStrengthMode >= 0 && setup.startStrengthMode <= 2 &&
           setup.weaponSupplyMode >= 0 && setup.weaponSupplyMode <= 2;
}

// The save's last field has been read: nothing may follow it.
bool CampaignSaveAtEnd(int file) {
    uint8_t extra;
    FileManagerInterface* files = ShellFileManager();
    return files && files->fmgReadFile(file, &extra, 1) == 0;
}

// The pilot folder made current; the caller pops the folder. False when the pilot folder cannot
// be entered: a save is never read from or written into whatever folder happens to be current.
bool CampaignSaveEnterPilotFolder() {
    PushFolder();
    char pilots[SAVE_TEXT] = "";
    if (g_Mission.mmg) g_Mission.mmg->mmgGetPilotFolder(pilots, sizeof pilots);
    return StrIsEmpty(pilots) || ChangeFolder(pilots);
}

// Opens a save of the pilot folder for reading (the folder restored); -1 when it cannot.
int CampaignSaveOpen(FileManagerInterface* files, const char* name) {
    int file = CampaignSaveEnterPilotFolder() ? files->fmgOpenFile(name, 0) : -1;
    PopFolder();
    return file;
}

}  // namespace

// False when the name with its extension does not fit: cut short, it would name another file,
// perhaps another campaign's save.
bool CampaignEngineClass::_SaveFileName(const char* name, char* out, int size) {
    char longer[2 * SAVE_TEXT];
    CopyWithDefaultExtension(name ? name : "", "SAV", longer, sizeof longer);
    if (static_cast<int>(std::strlen(longer)) >= size) {
        DebugTrace("CampaignEngine ...the save name %s is too long", longer);
        return false;
    }
    StrCopy(out, longer, size);
    return true;
}

// The save goes to a new temporary file beside the old one, which it then replaces in one rename,
// and only once every byte of it was written: a crash or a full disk while saving leaves the last
// turn's save as it was, never half of one.
void CampaignEngineClass::cmpSaveCampaign(const char* fileName) {
    FileManagerInterface* files = ShellFileManager();
    if (!files || StrIsEmpty(fileName)) return;
    char name[SAVE_TEXT];
    if (!_SaveFileName(fileName, name, sizeof name)) return;
    bool saved = false;
    if (CampaignSaveEnterPilotFolder()) {
        std::string target = win32::ResolvePath(name);
        std::string temporary = target + ".XXXXXX";
        int descriptor = mkstemp(temporary.data());
        if (descriptor != -1) {
            fchmod(descriptor, 0644);
            close(descriptor);
            int file = files->fmgCreateFile(temporary.c_str());
            if (file != -1) {
                saved = _WriteSave(file) != 0;
                files->fmgCloseFile(file);
            }
            saved = saved && std::rename(temporary.c_str(), target.c_str()) == 0;
            if (!saved) unlink(temporary.c_str());
        }
    }
    PopFolder();
    if (!saved) {
        DebugTrace("CampaignEngine::cmpSaveCampaign ...the save %s could not be written; the old one is kept", name);
        NoteSaveFailure(std::string("Campaign save ") + name + " could not be written; the save stored before is kept");
    }
}

int CampaignEngineClass::msnUpdatePilotRecord() {
    int folded = PilotMissionControlClass::msnUpdatePilotRecord();
    if (saveFailure[0]) NoteSaveFailure(saveFailure);
    return folded;
}

void CampaignEngineClass::NoteSaveFailure(const std::string& text) {
    char* failure = result.status.saveFailure;
    const size_t size = sizeof result.status.saveFailure;
    const size_t length = strnlen(failure, size);
    std::snprintf(failure + length, size - length, "%s%s", length ? "; " : "", text.c_str());
}

// 1 when every byte of the save was written.
int CampaignEngineClass::_WriteSave(int file) {
    setup.aircraftTypeName[0] = '\0';
    if (playerUnit && g_Mission.aircraftTypes) {
        const char* type = g_Mission.aircraftTypes->GetTypeName(playerUnit->GetUnitType());
        StrCopy(setup.aircraftTypeName, type ? type : "", sizeof setup.aircraftTypeName);
    }
    setup.year = campaignDate.year;
    setup.month = campaignDate.month;
    setup.day = campaignDate.day;
    setup.missionCount = missionCount;

    bool whole = CampaignSaveWriteSetup(file, setup);
    for (int32_t word : {timeOfDay.hour, timeOfDay.minute, timeOfDay.second, timeOfDay.dayCarry, dayStart, weatherState})
        whole = UnitFileWriteInt(file, word) && whole;
    whole = campaignRoster.Save(file) && whole;
    for (int i = 0; i < forces.count; ++i) whole = static_cast<CampaignForceClass*>(forces.Get(i))->Save(file) && whole;
    if (areaState) {
        whole = areaState->Save(file) && whole;
    } else {
        whole = UnitFileWriteInt(file, 0) && UnitFileWriteInt(file, 0) && whole;
    }
    int points = targetDatabase.displayedFrontLine ? targetDatabase.displayedCount : 0;
    whole = UnitFileWriteInt(file, points) && whole;
    for (int i = 0; i < points; ++i) {
        bool pointWritten = CampaignSaveWriteDouble(file, targetDatabase.displayedFrontLine[2 * i]);
        if (pointWritten) pointWritten = CampaignSaveWriteDouble(file, targetDatabase.displayedFrontLine[2 * i + 1]);
        whole = pointWritten && whole;
    }
    for (int32_t word : {targetDatabase.displayedStartShow, targetDatabase.displayedEndShow, playerUnitMissionType})
        whole = UnitFileWriteInt(file, word) && whole;
    for (int text = CST_BASE_SCREEN; text <= CST_END_STALL_TEXT; ++text)
        whole = UnitFileWriteText(file, careerScreens[text], SAVE_TEXT) && whole;
    return whole ? 1 : 0;
}

// A save is taken whole or not at all. One cut short, damaged, or written against other campaign
// data would otherwise run on with forces, units and a roster partly read and partly left as the
// campaign data built them: such a save fails as one that cannot be opened does, with the turn
// state reset and no campaign running (its status names no campaign folder), and the automatic
// save name is left alone so no later turn writes over the file.
void CampaignEngineClass::cmpLoadCampaign(const char* fileName) {
    ResetTurnState();
    FileManagerInterface* files = ShellFileManager();
    if (!files || StrIsEmpty(fileName)) return;
    char name[SAVE_TEXT];
    if (!_SaveFileName(fileName, name, sizeof name)) return;
    int file = CampaignSaveOpen(files, name);
    if (file == -1) return;
    CampaignSetup keptSetup = setup;
    CalendarDate keptDate = campaignDate;
    int keptMissionCount = missionCount;
    bool whole = _ReadSave(file) && CampaignSaveAtEnd(file);
    files->fmgCloseFile(file);
    if (!whole) {
        DebugTrace("CampaignEngine::cmpLoadCampaign ...the save %s is cut short or damaged, or of other campaign "
                   "data; not loaded",
                   name);
        FreeCampaignData();
        campaignRoster.Clear();
        _EmptyDisplayedFrontLine();
        setup = keptSetup;
        campaignDate = keptDate;
        missionCount = keptMissionCount;
        return;
    }
    StrCopy(saveName, name, sizeof saveName);
    ResumeCampaign();
}

void CampaignEngineClass::_EmptyDisplayedFrontLine() {
    FreeBlockMemory(targetDatabase.displayedFrontLine);
    targetDatabase.displayedFrontLine = nullptr;
    targetDatabase.displayedCount = 0;
}

// Reads the save field by field; false at the first field that is not whole or not believable.
bool CampaignEngineClass::_ReadSave(int file) {
    if (!CampaignSaveReadSetup(file, &setup) || !CampaignSaveSetupBelievable(setup)) return false;
    campaignDate = CalendarDate(setup.year, setup.month, setup.day);
    missionCount = setup.missionCount;
    CalendarDate saved = campaignDate;
    LoadCampaignData(setup.campaignName);
    // A save of a campaign that is no longer in the campaigns folder has nothing to lie over.
    if (StrIsEmpty(selectedFolder)) return false;
    campaignDate = saved;
    // The world takes the campaign's year before the saved state is laid over it.
    targetDatabase.SetYear(campaignDate.year);
    // A turn's carry is a day or two, its start a flag, its weather a weather type plus one.
    for (int32_t* word : {&timeOfDay.hour, &timeOfDay.minute, &timeOfDay.second, &timeOfDay.dayCarry, &dayStart,
                          &weatherState})
        if (!UnitFileReadIntWithin(file, word, -SAVE_MOST_INDEX, SAVE_MOST_INDEX)) return false;
    if (timeOfDay.hour < 0 || timeOfDay.hour > 23 || timeOfDay.minute < 0 || timeOfDay.minute > 59 ||
        timeOfDay.second < 0 || timeOfDay.second > 59)
        return false;
    BuildStrategicNodes();
    BuildForces();
    if (!campaignRoster.Load(file, &nations)) return false;
    for (int i = 0; i < forces.count; ++i)
        if (!static_cast<CampaignForceClass*>(forces.Get(i))->Load(file)) return false;

    delete areaState;
    areaState = new AreaStateArrays;
    if (!areaState || !areaState->Load(file)) return false;

    _EmptyDisplayedFrontLine();
    int32_t points = 0;
    if (!UnitFileReadInt(file, &points) || points < 0 || points > SAVE_MAXIMUM_FRONT_LINE_POINTS) return false;
    if (points > 0) {
        auto* line = static_cast<double*>(AllocBlockMemory(points * 2 * static_cast<int>(sizeof(double))));
        if (!line) return false;
        targetDatabase.displayedFrontLine = line;
        for (int read = 0; read < points; ++read) {
            if (!CampaignSaveReadDouble(file, &line[2 * read]) || !CampaignSaveReadDouble(file, &line[2 * read + 1]))
                return false;
            // A point of the line a turn drew lies on the map: a number, and within 10,000 km.
            for (int axis = 0; axis < 2; ++axis)
                if (!(std::fabs(line[2 * read + axis]) <= kFarthestFrontLineMetres)) return false;
            targetDatabase.displayedCount = read + 1;
        }
    }
    if (!UnitFileReadIntWithin(file, &targetDatabase.displayedStartShow, -SAVE_MOST_INDEX, SAVE_MOST_INDEX) ||
        !UnitFileReadIntWithin(file, &targetDatabase.displayedEndShow, -SAVE_MOST_INDEX, SAVE_MOST_INDEX) ||
        !UnitFileReadIntWithin(file, &playerUnitMissionType, -SAVE_MOST_INDEX, SAVE_MOST_INDEX))
        return false;
    for (int text = CST_BASE_SCREEN; text <= CST_END_STALL_TEXT; ++text)
        if (!UnitFileReadText(file, careerScreens[text], CAMPAIGN_TEXT, SAVE_TEXT)) return false;
    return true;
}

void CampaignEngineClass::cmpReadSaveHeader(const char* fileName, CampaignSetup* out) {
    FileManagerInterface* files = ShellFileManager();
    if (!files || !out || StrIsEmpty(fileName)) return;
    char name[SAVE_TEXT];
    if (!_SaveFileName(fileName, name, sizeof name)) return;
    int file = CampaignSaveOpen(files, name);
    if (file == -1) return;
    // The head is read aside, so one cut short or damaged leaves the caller's record as it was.
    CampaignSetup head = *out;
    if (CampaignSaveReadSetup(file, &head) && CampaignSaveSetupBelievable(head)) *out = head;
    else DebugTrace("CampaignEngine::cmpReadSaveHeader ...the save %s is cut short or damaged", name);
    files->fmgCloseFile(file);
}
