// Campaign saves: the setup record at the head, then the turn state, the roster, the forces with
// their units, the world's state and the front line. The campaign's static data is not stored: a
// load reads the campaign's files again and lays the saved state over them, so a save can only be
// read against the campaign data that wrote it.
#include <sys/stat.h>
#include <unistd.h>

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

void CampaignSaveWriteSetup(int file, const CampaignSetup& setup) {
    UnitFileWriteText(file, setup.menuText, SAVE_TEXT);
    UnitFileWriteText(file, setup.campaignName, SAVE_TEXT);
    UnitFileWriteText(file, setup.serviceName, SAVE_TEXT);
    UnitFileWriteText(file, setup.careerUnitName, SAVE_TEXT);
    UnitFileWriteText(file, setup.aircraftTypeName, SAVE_TEXT);
    const int32_t words[] = {setup.difficulty,       setup.pace, setup.startStrengthMode, setup.weaponSupplyMode,
                             setup.year,             setup.month, setup.day,              setup.missionCount};
    for (int32_t word : words) UnitFileWriteInt(file, word);
}

void CampaignSaveReadSetup(int file, CampaignSetup* setup) {
    UnitFileReadText(file, setup->menuText, SAVE_TEXT, SAVE_TEXT);
    UnitFileReadText(file, setup->campaignName, SAVE_TEXT, SAVE_TEXT);
    UnitFileReadText(file, setup->serviceName, SAVE_TEXT, SAVE_TEXT);
    UnitFileReadText(file, setup->careerUnitName, SAVE_TEXT, SAVE_TEXT);
    UnitFileReadText(file, setup->aircraftTypeName, SAVE_TEXT, SAVE_TEXT);
    int32_t* words[] = {&setup->difficulty, &setup->pace,  &setup->startStrengthMode, &setup->weaponSupplyMode,
                        &setup->year,       &setup->month, &setup->day,               &setup->missionCount};
    for (int32_t* word : words) UnitFileReadInt(file, word);
}

// The pilot folder made current; the caller pops the folder.
void CampaignSaveEnterPilotFolder() {
    PushFolder();
    char pilots[SAVE_TEXT] = "";
    if (g_Mission.mmg) g_Mission.mmg->mmgGetPilotFolder(pilots, sizeof pilots);
    if (!StrIsEmpty(pilots)) ChangeFolder(pilots);
}

// Opens a save of the pilot folder for reading (the folder restored); -1 when it cannot.
int CampaignSaveOpen(FileManagerInterface* files, const char* name) {
    CampaignSaveEnterPilotFolder();
    int file = files->fmgOpenFile(name, 0);
    PopFolder();
    return file;
}

}  // namespace

void CampaignEngineClass::_SaveFileName(const char* name, char* out, int size) {
    CopyWithDefaultExtension(name ? name : "", "SAV", out, size);
}

// The save goes to a new temporary file beside the old one, which it then replaces in one rename:
// a crash while saving leaves the last turn's save as it was, never half of one.
void CampaignEngineClass::cmpSaveCampaign(const char* fileName) {
    FileManagerInterface* files = ShellFileManager();
    if (!files || StrIsEmpty(fileName)) return;
    char name[SAVE_TEXT];
    _SaveFileName(fileName, name, sizeof name);
    CampaignSaveEnterPilotFolder();
    std::string target = win32::ResolvePath(name);
    std::string temporary = target + ".XXXXXX";
    int descriptor = mkstemp(temporary.data());
    if (descriptor != -1) {
        fchmod(descriptor, 0644);
        close(descriptor);
        int file = files->fmgCreateFile(temporary.c_str());
        if (file != -1) {
            _WriteSave(file);
            files->fmgCloseFile(file);
        }
        if (file == -1 || std::rename(temporary.c_str(), target.c_str()) != 0) unlink(temporary.c_str());
    }
    PopFolder();
}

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

    CampaignSaveWriteSetup(file, setup);
    UnitFileWriteInt(file, timeOfDay.hour);
    UnitFileWriteInt(file, timeOfDay.minute);
    UnitFileWriteInt(file, timeOfDay.second);
    UnitFileWriteInt(file, timeOfDay.dayCarry);
    UnitFileWriteInt(file, dayStart);
    UnitFileWriteInt(file, weatherState);
    campaignRoster.Save(file);
    for (int i = 0; i < forces.count; ++i) static_cast<CampaignForceClass*>(forces.Get(i))->Save(file);
    if (areaState) {
        areaState->Save(file);
    } else {
        UnitFileWriteInt(file, 0);
        UnitFileWriteInt(file, 0);
    }
    int points = targetDatabase.displayedFrontLine ? targetDatabase.displayedCount : 0;
    UnitFileWriteInt(file, points);
    for (int i = 0; i < points; ++i)
        if (CampaignSaveWriteDouble(file, targetDatabase.displayedFrontLine[2 * i]))
            CampaignSaveWriteDouble(file, targetDatabase.displayedFrontLine[2 * i + 1]);
    UnitFileWriteInt(file, targetDatabase.displayedStartShow);
    UnitFileWriteInt(file, targetDatabase.displayedEndShow);
    UnitFileWriteInt(file, playerUnitMissionType);
    for (int text = CST_BASE_SCREEN; text <= CST_END_STALL_TEXT; ++text)
        UnitFileWriteText(file, careerScreens[text], SAVE_TEXT);
    return 1;
}

void CampaignEngineClass::cmpLoadCampaign(const char* fileName) {
    ResetTurnState();
    FileManagerInterface* files = ShellFileManager();
    if (!files || StrIsEmpty(fileName)) return;
    char name[SAVE_TEXT];
    _SaveFileName(fileName, name, sizeof name);
    int file = CampaignSaveOpen(files, name);
    if (file == -1) return;
    _ReadSave(file);
    files->fmgCloseFile(file);
    StrCopy(saveName, name, sizeof saveName);
    ResumeCampaign();
}

void CampaignEngineClass::_ReadSave(int file) {
    CampaignSaveReadSetup(file, &setup);
    campaignDate = CalendarDate(setup.year, setup.month, setup.day);
    missionCount = setup.missionCount;
    CalendarDate saved = campaignDate;
    LoadCampaignData(setup.campaignName);
    campaignDate = saved;
    // The world takes the campaign's year before the saved state is laid over it.
    targetDatabase.SetYear(campaignDate.year);
    UnitFileReadInt(file, &timeOfDay.hour);
    UnitFileReadInt(file, &timeOfDay.minute);
    UnitFileReadInt(file, &timeOfDay.second);
    UnitFileReadInt(file, &timeOfDay.dayCarry);
    UnitFileReadInt(file, &dayStart);
    UnitFileReadInt(file, &weatherState);
    BuildStrategicNodes();
    BuildForces();
    campaignRoster.Load(file, &nations);
    for (int i = 0; i < forces.count; ++i) static_cast<CampaignForceClass*>(forces.Get(i))->Load(file);

    delete areaState;
    areaState = new AreaStateArrays;
    if (areaState) areaState->Load(file);

    FreeBlockMemory(targetDatabase.displayedFrontLine);
    targetDatabase.displayedFrontLine = nullptr;
    targetDatabase.displayedCount = 0;
    int32_t points = 0;
    UnitFileReadInt(file, &points);
    if (points > 0 && points <= SAVE_MAXIMUM_FRONT_LINE_POINTS) {
        auto* line = static_cast<double*>(AllocBlockMemory(points * 2 * static_cast<int>(sizeof(double))));
        int read = 0;
        while (line && read < points) {
            double x = 0.0;
            double y = 0.0;
            if (!CampaignSaveReadDouble(file, &x) || !CampaignSaveReadDouble(file, &y)) break;
            line[2 * read] = x;
            line[2 * read + 1] = y;
            ++read;
        }
        if (line && read > 0) {
            targetDatabase.displayedFrontLine = line;
            targetDatabase.displayedCount = read;
        } else if (line) {
            FreeBlockMemory(line);
        }
    }
    UnitFileReadInt(file, &targetDatabase.displayedStartShow);
    UnitFileReadInt(file, &targetDatabase.displayedEndShow);
    UnitFileReadInt(file, &playerUnitMissionType);
    for (int text = CST_BASE_SCREEN; text <= CST_END_STALL_TEXT; ++text)
        UnitFileReadText(file, careerScreens[text], CAMPAIGN_TEXT, SAVE_TEXT);
}

void CampaignEngineClass::cmpReadSaveHeader(const char* fileName, CampaignSetup* out) {
    FileManagerInterface* files = ShellFileManager();
    if (!files || !out || StrIsEmpty(fileName)) return;
    char name[SAVE_TEXT];
    _SaveFileName(fileName, name, sizeof name);
    int file = CampaignSaveOpen(files, name);
    if (file == -1) return;
    CampaignSaveReadSetup(file, out);
    files->fmgCloseFile(file);
}
