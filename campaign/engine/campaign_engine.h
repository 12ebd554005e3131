// The campaign engine: one static object that is at once the campaign engine the host's menus
// drive through CPE and the campaign's mission control (MSN) that the flights see. It keeps the
// selected campaign's definition, the running campaign's date, forces, strategic nodes and turn
// state, and builds each mission of the player's unit.
#pragma once

#include <string>

#include "campaign/campaign_data.h"
#include "core/calendar.h"
#include "core/containers.h"
#include "interfaces/campaign_records.h"
#include "interfaces/cpe.h"
#include "mission/runtime/pilot_mission_control.h"

class IniFileClass;
class CampaignForceClass;
class StrategicNodeClass;
class CampaignUnitClass;
class CampaignAirUnitClass;
class CampaignGroundUnitClass;
class CampaignCarrierUnitClass;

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
    int cmpGetFrontLine(double* points, int max) override;
    int cmpGetUnitReports(CampaignUnitReport* out, int max) override;

    // The life of the library's object: the framework's, the campaign's screens and the globals.
    int Init() override;
    int Exit() override;
    // The flight folded into the pilot's file as every mode does; a file that could not be
    // written is also noted in the campaign's status, which the base and the host show.
    int msnUpdatePilotRecord() override;

    // Campaign files. LoadCampaignData selects the campaign and reads its data file into the
    // definition; FreeCampaignData frees the record arrays and resets the turn.
    void LoadCampaignData(const char* campaignName);
    void FreeCampaignData();
    // The career-unit section of the setup's service and unit (formatted with -1 when no section
    // names the unit; still true). size: of sectionOut.
    bool FindServiceUnitSection(char* sectionOut, int size);
    void ReadServiceUnitScreens();
    // The 0-based force and unit of a nation's career unit; false (both -1) when the nation or the
    // unit is not found.
    bool GetServiceUnitIds(int nationId, const char* unitName, int* forceIndex, int* unitIndex);

    // The turn.
    void StartCampaign();
    void ResumeCampaign();
    void ResetTurnState();
    void BuildStrategicNodes();
    void BuildForces();
    void BeginTurn();
    void StoreCampaignOptions();
    // Adds what could not be saved to the status the menus and the host show the player.
    void NoteSaveFailure(const std::string& text);
    // The text file (looked up in the campaign's folder, then the campaign root) with its #
    // codes filled in, into the status text.
    void FormatCampaignText(const char* file, const CalendarDate* date);
    // Moves the campaign's time of day to an hour the aircraft type can fly at.
    void AdjustStartHour(int aircraftType);
    // The per-airfield unit counts and the per-area alignment cache of one turn step.
    void BuildTurnCaches();
    void FreeTurnCaches();

    // The front line.
    void CaptureArea(int area);
    void ApplyFrontLine();
    // False when the campaign's rates cannot carry its date to until (the campaign cannot start).
    bool RunOpeningDays(const CalendarDate* until);
    // Percent chance that an opening-run attack takes its target area (streak: hostile captures
    // count up, the player's side's down).
    static int OpeningCaptureChance(bool tasked, bool defendersBase, bool hostile, int streak);

    // Flight balance and stores.
    void BalanceCampaignOpposition();
    void SetupFlightStores(AircraftMission* flight, int isPlayerMission, CampaignAirUnitClass* unit);
    void BuyFlightStores(AircraftMission* flight);
    void SettlePlayerStores();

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
    PilotRosterClass campaignRoster;  // the pilots of the player's unit
    int* airfieldUnitCounts;   // while a turn step needs them
    int* areaAlignmentCache;   // while a turn step needs them
    int areaCacheCount;
    PointerArrayClass forces;  // CampaignForceClass*, index = force index
    PointerArrayClass nodes;   // StrategicNodeClass*
    CampaignForceClass* initiativeForce;
    CampaignResult result;     // its status member is the CampaignStatus handed out
    ListClass<Vector2D> workingFrontLine;
    AreaStateArrays* areaState;
    char careerScreens[CAMPAIGN_SCREEN_TEXTS][CAMPAIGN_TEXT];

    // Services for units, forces and tasking
    // Force indices out of range answer 0, null or -1 as noted.
    int GetForceCount();
    CampaignForceClass* GetForce(int index);
    // 1 when no ground unit of the force is moving to the area.
    int IsAreaFreeForForce(int force, int area);
    // -1 out of range.
    int GetForceAircraftType(int force, int role);
    int GetForceAirUnitCount(int force);
    CampaignAirUnitClass* GetForceAirUnit(int force, int index);
    int GetForceGroundUnitCount(int force);
    CampaignGroundUnitClass* GetForceGroundUnit(int force, int index);
    StrategicNodeClass* FindNodeByArea(int area);
    AirfieldClass* GetAreaAirfield(int area);
    // km from the force's base area.
    int GetForceBaseDistance(int force, int area);
    // The turn's cached alignment of an area (0 outside the cache) and its relation to alignment.
    uint32_t GetAreaAlignment(int area);
    int GetAreaRelation(int area, uint32_t alignment);
    // Weighted airfield choices for a squadron of alignment; -1 when nothing qualifies. away 1
    // chooses farther from the front than fromArea, 0 nearer to it.
    int ChooseBaseArea(uint32_t alignment, int minBaseSize, int fromArea, int away);
    int ChooseAnyBaseArea(uint32_t alignment, int minBaseSize);
    CalendarDate* GetCampaignDate(CalendarDate* out);
    // The first force whose side is the player unit's; null none.
    CampaignForceClass* _FindPlayerForce();
    // The first force hostile to alignment; null none.
    CampaignForceClass* _FindHostileForce(uint32_t alignment);

    // Tasking of one mission generation.
    // The ground groups of the initiative force's attack on the chosen area; 1 with a defender.
    int _TaskGroundAttack(CampaignForceClass* force);
    bool _ChooseOffensiveTarget(CampaignForceClass* force, int secondary);
    bool _ChooseFrontierTarget(CampaignForceClass* force, int relation);
    bool _ChooseReconTarget(CampaignForceClass* force);
    bool _ChoosePlayerTargetArea(int missionType, int strict);
    // What the player's mission of the type aims at, creating what it needs first; -1 none.
    int _PreparePlayerMission(int missionType);
    // The CAS, sweeps, patrols and FAC flights around a ground attack; the force's CAS index or -1.
    int _TaskGroundAttackSupport(CampaignForceClass* force);
    // 1 once the strike exists.
    int _TaskStrikePackage(CampaignForceClass* force, int full);
    void _TaskPlayerMissionOfTurn();
    void _TaskBackgroundMissions();
    // A flight the force is to fly, offered to the player's squadron first; mission index or -1.
    int _OfferAirMission(CampaignForceClass* force, int missionType, int objective, int size, int preference);
    // The player's flight size for a mission type.
    int _PlayerFlightSize(int missionType);

    // Mission builders; each returns the new mission's index or -1.
    int _TaskPlayerMission(uint16_t missionType, uint32_t objective, uint16_t size, int checkChance,
                           int16_t nationPreference);
    int _TaskAirMission(CampaignForceClass* force, uint16_t missionType, uint32_t objective, uint16_t size,
                        int16_t nationPreference);
    void _AdjustFlightSize(AircraftMission* mission);
    void _TaskTransportMission(CampaignForceClass* force, int aircraftType);
    void _TaskFACMission(CampaignForceClass* force, int aircraftType);
    int _ChooseRandomFlightType(CampaignForceClass* force, int missionType);
    void _TaskCarrierMission(CampaignCarrierUnitClass* carrier, int playerCarrier);
    // End of services

private:
    void _FreeCampaignList();
    void _FreeRecordArrays();
    void _FreeForcesAndNodes();
    void _FindPlayerUnit();
    void _EmptyWorkingFrontLine();
    // The campaign root folder (the host's campaign folder).
    void _GetCampaignRoot(char* buffer, int size);
    // The file of the pilot folder a save name gives, with "SAV" added when it has no extension;
    // false when that does not fit in size.
    bool _SaveFileName(const char* name, char* out, int size);
    int _WriteSave(int file);
    bool _ReadSave(int file);
    void _EmptyDisplayedFrontLine();
};

// The library's engine and its setup record, set from Init to Exit (null otherwise).
extern CampaignEngineClass* g_CampaignEngine;
extern CampaignSetup* g_CampaignSetup;
