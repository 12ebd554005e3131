// The campaign engine: one static object that is at once the campaign engine the host's menus
// drive through CPE and the campaign's mission control (MSN) that the flights see. It keeps the
// selected campaign's definition, the running campaign's date, forces, strategic nodes and turn
// state, and builds each mission of the player's unit.
#pragma once

#include "campaign/campaign_data.h"
#include "core/calendar.h"
#include "core/containers.h"
#include "interfaces/campaign_records.h"
#include "interfaces/cpe.h"
#include "mission/runtime/pilot_mission_control.h"

class IniFileClass;
class CampaignForceClass;
class StrategicNodeClass;
class CampaignAirUnitClass;

class CampaignEngineClass : public CampaignEngineInterface, public PilotMissionControlClass {
public:
    CampaignEngineClass();
    ~CampaignEngineClass() override;

    // CPE
    int cmpLoadCampaignList() override;
    void cmpGetCampaignNames(StringBufferClass* out) override;
    int cmpSelectCampaign(const char* name) override;
    int cmpGetServiceCount() override;
    int cmpGetServiceNames(StringBufferClass* out) override;
    int cmpGetUnitCount(int nationId) override;
    int cmpGetUnitNames(int nationId, StringBufferClass* out) override;
    int cmpGetUnitStartDate(int nationId, int unitNumber) override;
    void cmpGetUnitDescFile(int nationId, int unitNumber, char* buffer, int size) override;
    void cmpStartNewCamapign(const CampaignSetup* setup) override;
    void cmpSetSaveName(const char* name) override;
    void cmpLoadCampaign(const char* fileName) override;
    void cmpSaveCampaign(const char* fileName) override;
    void cmpReadSaveHeader(const char* fileName, CampaignSetup* out) override;
    void cmpCreateNextMission() override;
    CampaignResult** cmpGetCampaignResult(CampaignResult** out) override;
    void cmpUpdateCampaign() override;
    CampaignStatus** cmpGetCampaignStatus(CampaignStatus** out) override;

    // The life of the library's object: the framework's, the campaign's screens and the globals.
    int Init() override;
    int Exit() override;

    // Fields (public: the units, forces, tasking and screens of this library read them).
    PointerArrayClass campaignList;  // CampaignListEntry*, owned
    IniFileClass* mainIni;           // of the selected campaign, owned; null none
    CampaignDefinition definition;
    char selectedName[CAMPAIGN_TEXT];
    char saveName[CAMPAIGN_TEXT];
    char selectedFolder[CAMPAIGN_TEXT];
    CampaignSetup setup;
    int missionCount;
    CalendarDate campaignDate;
    TimeOfDay timeOfDay;
    // Turn state
    int dayStart;
    int weatherState;
    int focusArea;
    int chosenTargetArea;
    uint32_t chosenMissionMask;
    int playerUnitMissionType;
    int escortAssigned;
    float storesCost;
    CampaignAirUnitClass* playerUnit;
    PilotRosterClass roster;
    int* airfieldUnitCounts;   // while a turn step needs them
    int* areaAlignmentCache;   // while a turn step needs them
    PointerArrayClass forces;  // CampaignForceClass*, index = force index
    PointerArrayClass nodes;   // StrategicNodeClass*
    CampaignForceClass* initiativeForce;
    CampaignResult result;     // its status member is the CampaignStatus handed out
    ListClass<Vector2D> workingFrontLine;
    AreaStateArrays* areaState;
    char careerScreens[CAMPAIGN_SCREEN_TEXTS][CAMPAIGN_TEXT];
};

// The library's engine and its setup record, set from Init to Exit (null otherwise).
extern CampaignEngineClass* g_CampaignEngine;
extern CampaignSetup* g_CampaignSetup;

extern CampaignEngineClass g_CampaignEngineObject;
