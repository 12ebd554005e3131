// The campaign engine's object, its life and the operations not yet built (they answer as a
// campaign without data would).
#include "campaign/engine/campaign_engine.h"

#include <cstring>

#include "core/ini_file.h"

CampaignEngineClass* g_CampaignEngine = nullptr;
CampaignSetup* g_CampaignSetup = nullptr;

CampaignEngineClass::CampaignEngineClass()
    : mainIni(nullptr), definition(), missionCount(0), dayStart(0), weatherState(0), focusArea(-1),
      chosenTargetArea(-1), chosenMissionMask(0), playerUnitMissionType(-1), escortAssigned(0), storesCost(0.0f),
      playerUnit(nullptr), airfieldUnitCounts(nullptr), areaAlignmentCache(nullptr), initiativeForce(nullptr),
      result(), areaState(nullptr) {
    selectedName[0] = saveName[0] = selectedFolder[0] = '\0';
    std::memset(&setup, 0, sizeof setup);
    std::memset(careerScreens, 0, sizeof careerScreens);
}

CampaignEngineClass::~CampaignEngineClass() = default;

int CampaignEngineClass::Init() {
    int answer = PilotMissionControlClass::Init();
    g_CampaignEngine = this;
    g_CampaignSetup = &setup;
    return answer;
}

int CampaignEngineClass::Exit() {
    int answer = PilotMissionControlClass::Exit();
    g_CampaignEngine = nullptr;
    g_CampaignSetup = nullptr;
    return answer;
}

int CampaignEngineClass::cmpLoadCampaignList() { return 0; }
void CampaignEngineClass::cmpGetCampaignNames(StringBufferClass*) {}
int CampaignEngineClass::cmpSelectCampaign(const char*) { return 1; }
int CampaignEngineClass::cmpGetServiceCount() { return 0; }
int CampaignEngineClass::cmpGetServiceNames(StringBufferClass*) { return 0; }
int CampaignEngineClass::cmpGetUnitCount(int) { return 0; }
int CampaignEngineClass::cmpGetUnitNames(int, StringBufferClass*) { return 0; }
int CampaignEngineClass::cmpGetUnitStartDate(int, int) { return -1; }
void CampaignEngineClass::cmpGetUnitDescFile(int, int, char*, int) {}
void CampaignEngineClass::cmpStartNewCamapign(const CampaignSetup*) {}
void CampaignEngineClass::cmpSetSaveName(const char*) {}
void CampaignEngineClass::cmpLoadCampaign(const char*) {}
void CampaignEngineClass::cmpSaveCampaign(const char*) {}
void CampaignEngineClass::cmpReadSaveHeader(const char*, CampaignSetup*) {}
void CampaignEngineClass::cmpCreateNextMission() {}
CampaignResult** CampaignEngineClass::cmpGetCampaignResult(CampaignResult** out) {
    if (out) *out = &result;
    return out;
}
void CampaignEngineClass::cmpUpdateCampaign() {}
CampaignStatus** CampaignEngineClass::cmpGetCampaignStatus(CampaignStatus** out) {
    if (out) *out = &result.status;
    return out;
}
