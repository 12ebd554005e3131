// The campaign engine's object and its life: construction before the library starts, Init and
// Exit around the library's registration, the start and the resumption of a campaign, and the
// turn state every mission generation begins from.
#include "campaign/engine/campaign_engine.h"

#include <cstring>

#include "campaign/forces/campaign_force.h"
#include "campaign/forces/strategic_node.h"
#include "campaign/screens/campaign_debrief_screen.h"
#include "campaign/screens/campaign_loadout_screen.h"
#include "campaign/screens/campaign_planning_map_screen.h"
#include "campaign/units/campaign_unit.h"
#include "core/folders.h"
#include "core/ini_file.h"
#include "core/strings.h"
#include "interfaces/rnd.h"
#include "mission/runtime/pilot_file.h"
#include "mission/screens/mission_screens.h"
#include "mission/world/mission_globals.h"
#include "platform/win32/calendar.h"

// Turns the loaded campaign records into live forces, units and strategic nodes, and carries them
// from the start of a campaign into each turn. Init empties the state and publishes the engine
// through the two globals; cmpStartNewCamapign then resets, loads the records and hands over to
// StartCampaign, while ResumeCampaign works on forces that already exist. BeginTurn prepares them
// for the next mission. The engine owns the objects in forces and nodes, whereas playerUnit and
// initiativeForce only point into them and must be cleared whenever the forces are freed.
CampaignEngineClass* g_CampaignEngine = nullptr;
CampaignSetup* g_CampaignSetup = nullptr;

// The initialiser list leaves out setup, careerScreens and the three name buffers, so the body
// clears them. Areas and the mission type start at -1 because 0 is a usable index.
CampaignEngineClass::CampaignEngineClass()
    : mainIni(nullptr), definition(), missionCount(0), campaignDate(0, 1, 1), dayStart(0), weatherState(0),
      focusArea(-1), chosenTargetArea(-1), chosenMissionMask(0), playerUnitMissionType(-1), escortAssigned(0),
      storesCost(0.0f), playerUnit(nullptr), airfieldUnitCounts(nullptr), areaAlignmentCache(nullptr),
      areaCacheCount(0), initiativeForce(nullptr), result(), areaState(nullptr) {
    selectedName[0] = saveName[0] = selectedFolder[0] = '\0';
    std::memset(&setup, 0, sizeof setup);
    std::memset(careerScreens, 0, sizeof careerScreens);
    definition.startDate = CalendarDate(0, 1, 1);
    timeOfDay.Clear();
}

// Forces and nodes are deleted before the record arrays whose entries they were built from. Freed
// pointers are set to null on the way, so running this after Exit does not free anything twice.
CampaignEngineClass::~CampaignEngineClass() {
    _EmptyWorkingFrontLine();
    _FreeForcesAndNodes();
    FreeTurnCaches();
    delete areaState;
    areaState = nullptr;
    campaignRoster.Clear();
    _FreeRecordArrays();
    _FreeCampaignList();
    delete mainIni;
    mainIni = nullptr;
}

int CampaignEngineClass::Init() {
    int answer = PilotMissionControlClass::Init();
    // A screen is made only for an empty slot, so a second Init keeps the existing ones. The
    // campaign's own classes have to be in place before CreateMissionScreens fills the rest.
    if (!screens[MISSION_SCREEN_DEBRIEFING]) screens[MISSION_SCREEN_DEBRIEFING] = new CampaignDebriefScreenClass;
    if (!screens[MISSION_SCREEN_PLANNING_MAP]) screens[MISSION_SCREEN_PLANNING_MAP] = new CampaignPlanningMapScreenClass;
    if (!screens[MISSION_SCREEN_LOADOUT]) screens[MISSION_SCREEN_LOADOUT] = new CampaignLoadoutScreenClass;
    // The screens the campaign has no class of its own for are the framework's.
    CreateMissionScreens(screens, MISSION_SCREENS_ALL);
    selectedName[0] = selectedFolder[0] = '\0';
    _FreeRecordArrays();
    std::memset(definition.campaignName, 0, sizeof definition.campaignName);
    std::memset(definition.campaignMap, 0, sizeof definition.campaignMap);
    std::memset(definition.screens, 0, sizeof definition.screens);
    definition.startDate = CalendarDate(0, 1, 1);
    definition.startDateDeviation = definition.forceWithInitiative = definition.maxMissions = 0;
    definition.normalMissionRate = definition.normalMissionRateDeviation = 0.0f;
    definition.offensiveMissionRate = definition.offensiveMissionRateDeviation = 0.0f;
    _FreeCampaignList();
    _FreeForcesAndNodes();
    delete mainIni;
    mainIni = nullptr;
    playerUnit = nullptr;
    initiativeForce = nullptr;
    FreeTurnCaches();
    delete areaState;
    areaState = nullptr;
    // The globals are set after the old state has been emptied. g_CampaignSetup points at a
    // member, so it is valid only as long as this engine is.
    g_CampaignEngine = this;
    g_CampaignSetup = &setup;
    return answer;
}

int CampaignEngineClass::Exit() {
    ResetTurnState();
    FreeCampaignData();
    // Everything the campaign holds goes before the library's memory owner is freed.
    campaignRoster.Clear();
    _EmptyWorkingFrontLine();
    FreeTurnCaches();
    int answer = PilotMissionControlClass::Exit();
    delete mainIni;
    mainIni = nullptr;
    _FreeCampaignList();
    // The globals are cleared only if they still name this engine; if another one has run Init
    // since, its pointers stay.
    if (g_CampaignEngine == this) g_CampaignEngine = nullptr;
    if (g_CampaignSetup == &setup) g_CampaignSetup = nullptr;
    return answer;
}

void CampaignEngineClass::cmpSetSaveName(const char* name) { StrCopy(saveName, name ? name : "", sizeof saveName); }

// Hands out a pointer to the engine's own status, not a copy: later resets and starts change it
// under the caller, who must not free it.
CampaignStatus** CampaignEngineClass::cmpGetCampaignStatus(CampaignStatus** out) {
    if (out) *out = &result.status;
    return out;
}

// The line the turns bend and the saves keep: the target database's current one.
int CampaignEngineClass::cmpGetFrontLine(double* points, int max) {
    const double* line = targetDatabase.displayedFrontLine;
    int count = line ? targetDatabase.displayedCount : 0;
    // At most max points are written, two doubles each, but the full count is returned, so a
    // caller can pass null to learn the size. With 10 points and max 4, eight doubles are written
    // and the answer is 10.
    for (int i = 0; points && i < count && i < max; ++i) {
        points[2 * i] = line[2 * i];
        points[2 * i + 1] = line[2 * i + 1];
    }
    return count;
}

// Walks the forces in list order and, within each, squadrons, ground units and carriers. The
// answer is the number of units present, which may exceed max.
int CampaignEngineClass::cmpGetUnitReports(CampaignUnitReport* out, int max) {
    int count = 0;
    auto report = [&](const CampaignUnitClass* unit, int force, int nation, int kind) {
        if (!unit) return;
        // Counting goes on after the array is full: with max 2 and five units, two lines are
        // written and 5 is returned. A null unit is neither written nor counted.
        if (out && count < max) {
            CampaignUnitReport& line = out[count];
            std::memset(&line, 0, sizeof line);
            const UnitData* data = unit->GetData();
            StrCopy(line.name, data ? data->unitName : "", sizeof line.name);
            line.force = force;
            line.nationId = nation;
            line.kind = kind;
            line.active = unit->active;
            line.strength = unit->strength;
            line.losses = unit->losses;
            line.baseArea = unit->baseArea;
        }
        ++count;
    };
    for (int f = 0; f < GetForceCount(); ++f) {
        CampaignForceClass* force = GetForce(f);
        if (!force) continue;
        int nation = force->GetNation();
        for (int i = 0; i < force->GetAirUnitCount(); ++i) report(force->GetAirUnit(i), f, nation, UNIT_KIND_SQUADRON);
        for (int i = 0; i < force->GetGroundUnitCount(); ++i) report(force->GetGroundUnit(i), f, nation, UNIT_KIND_GROUND);
        for (int i = 0; i < force->GetCarrierUnitCount(); ++i)
            report(force->GetCarrierUnit(i), f, nation, UNIT_KIND_CARRIER);
    }
    return count;
}

// The old forces and nodes are dropped before LoadCampaignData replaces the records they came
// from. A null newSetup starts again with the setup already held.
void CampaignEngineClass::cmpStartNewCamapign(const CampaignSetup* newSetup) {
    DebugTrace("CampaignEngine::cmpStartNewCamapign");
    ResetTurnState();
    if (newSetup) std::memcpy(&setup, newSetup, sizeof setup);
    LoadCampaignData(setup.campaignName);
    StartCampaign();
}

void CampaignEngineClass::_EmptyWorkingFrontLine() {
    workingFrontLine.Rewind();
    // The list holds pointers, so the point and its list entry are released separately, the point
    // first.
    while (Vector2D* point = workingFrontLine.GetCurrent()) {
        ShellDelete(point);
        workingFrontLine.RemoveCurrent();
    }
    workingFrontLine.Rewind();
}

// The arrays hand back a general pointer, so each element is cast to its own class for the right
// destructor to run. The last two assignments matter because both pointers refer to objects inside
// the forces just deleted.
void CampaignEngineClass::_FreeForcesAndNodes() {
    for (int i = 0; i < nodes.count; ++i) delete static_cast<StrategicNodeClass*>(nodes.Get(i));
    nodes.Free();
    for (int i = 0; i < forces.count; ++i) delete static_cast<CampaignForceClass*>(forces.Get(i));
    forces.Free();
    playerUnit = nullptr;
    initiativeForce = nullptr;
}

// Drops the live state of a campaign but leaves the loaded records and the setup alone, so
// StartCampaign can build from them. Clearing the status also sets its campaign folder to null.
void CampaignEngineClass::ResetTurnState() {
    ClearMission();
    _FreeForcesAndNodes();
    delete areaState;
    areaState = nullptr;
    std::memset(&result.status, 0, sizeof result.status);
    static const CampaignScreenText cleared[] = {CST_BASE_SCREEN,     CST_END_WIN_SCREEN, CST_END_LOSE_SCREEN,
                                                 CST_END_STALL_SCREEN, CST_END_WIN_TEXT,  CST_END_LOSE_TEXT,
                                                 CST_END_STALL_TEXT};
    // An emptied entry is one that StartCampaign may fill from the campaign's own texts; a text
    // left from an earlier campaign would keep the new one out.
    for (CampaignScreenText text : cleared) careerScreens[text][0] = '\0';
}

void CampaignEngineClass::BuildStrategicNodes() {
    int count = definition.strategicNodes.count;
    if (count > 0) nodes.Allocate(count);
    for (int i = 0; i < count; ++i) {
        auto* node = new StrategicNodeClass(&definition.strategicNodes.data[i]);
        // The array takes ownership only when Add succeeds; a refused node is deleted here or it
        // would leak.
        if (node && !nodes.Add(node)) delete node;
    }
    // Linking is a second pass because a node may connect to an area whose node comes later in the
    // list.
    for (int i = 0; i < nodes.count; ++i) static_cast<StrategicNodeClass*>(nodes.Get(i))->LinkNodes();
}

// Creates the forces first and then hands each unit record to its force, since a unit can only be
// added to a force that is already in the array.
void CampaignEngineClass::BuildForces() {
    mission.header.startDate = campaignDate;
    int count = definition.forces.count;
    if (count > 0) forces.Allocate(count);
    for (int i = 0; i < count; ++i) {
        auto* force = new CampaignForceClass(&definition.forces.data[i]);
        if (!force) continue;
        if (!forces.Add(force)) {
            delete force;
            continue;
        }
        force->SetStartDate(&definition.startDate);
    }
    for (int i = 0; i < definition.airUnits.count; ++i) {
        AirUnitData* record = &definition.airUnits.data[i];
        // forceIndex is the file's ForceID less one, so ForceID 2 looks up index 1, the second
        // force. A unit whose lookup gives no force is left out; the ground and carrier loops do
        // the same.
        auto* force = static_cast<CampaignForceClass*>(forces.Get(record->unit.forceIndex));
        if (force) force->AddAirUnit(record);
    }
    for (int i = 0; i < definition.groundUnits.count; ++i) {
        GroundUnitData* record = &definition.groundUnits.data[i];
        auto* force = static_cast<CampaignForceClass*>(forces.Get(record->unit.forceIndex));
        if (force) force->AddGroundUnit(record);
    }
    for (int i = 0; i < definition.carrierUnits.count; ++i) {
        CarrierUnitData* record = &definition.carrierUnits.data[i];
        auto* force = static_cast<CampaignForceClass*>(forces.Get(record->unit.forceIndex));
        if (force) force->AddCarrierUnit(record);
    }
}

// Looks for the squadron named by the setup's service and career unit, and falls back to the first
// squadron of the first force. With no forces or squadrons playerUnit stays null, so callers must
// test it.
void CampaignEngineClass::_FindPlayerUnit() {
    playerUnit = nullptr;
    int nationId = nations.FindNationId(setup.serviceName);
    int forceIndex = -1;
    int unitIndex = -1;
    if (GetServiceUnitIds(nationId, setup.careerUnitName, &forceIndex, &unitIndex)) {
        auto* force = static_cast<CampaignForceClass*>(forces.Get(forceIndex));
        if (force) playerUnit = force->GetAirUnit(unitIndex);
        if (playerUnit) {
            playerUnit->isPlayerUnit = 1;
            return;
        }
    }
    auto* first = static_cast<CampaignForceClass*>(forces.Get(0));
    if (first) playerUnit = first->GetAirUnit(0);
}

// Builds two arrays for the current turn, squadrons per airfield and alignment per target area.
// Earlier ones are freed first, so a rebuild does not leak.
void CampaignEngineClass::BuildTurnCaches() {
    FreeTurnCaches();
    int airfields = targetDatabase.GetAirfieldCount();
    if (airfields > 0) {
        airfieldUnitCounts = static_cast<int*>(AllocBlockMemory(airfields * static_cast<int>(sizeof(int))));
        // The counts must start at zero because the same array is passed to each force in turn to
        // be added up.
        if (airfieldUnitCounts) std::memset(airfieldUnitCounts, 0, static_cast<size_t>(airfields) * sizeof(int));
    }
    if (airfieldUnitCounts)
        for (int i = 0; i < forces.count; ++i)
            static_cast<CampaignForceClass*>(forces.Get(i))->CountAirUnitsPerAirfield(airfieldUnitCounts);
    int areas = targetDatabase.GetTargetAreaCount();
    if (areas > 0) areaAlignmentCache = static_cast<int*>(AllocBlockMemory(areas * static_cast<int>(sizeof(int))));
    // The count stays 0 when the allocation fails, which keeps the loop below from writing through
    // a null pointer.
    areaCacheCount = areaAlignmentCache ? areas : 0;
    for (int i = 0; i < areaCacheCount; ++i)
        areaAlignmentCache[i] = static_cast<int>(targetDatabase.GetTargetAreaAlignment(i));
}

void CampaignEngineClass::FreeTurnCaches() {
    if (airfieldUnitCounts) FreeBlockMemory(airfieldUnitCounts);
    if (areaAlignmentCache) FreeBlockMemory(areaAlignmentCache);
    airfieldUnitCounts = nullptr;
    areaAlignmentCache = nullptr;
    areaCacheCount = 0;
}

// The order matters: nodes and forces must exist before the player's unit can be found, the unit
// before its pilots are created, and the opening days must succeed before the pilot's file is
// touched.
void CampaignEngineClass::StartCampaign() {
    RandomNumberInterface* random = ShellRandom();
    // Seeding from the clock lets two starts of the same campaign draw different random numbers.
    if (random) random->rndSetSeed(static_cast<unsigned int>(win32::CalendarSeconds()));
    campaignDate = definition.startDate;
    missionCount = 0;
    playerUnitMissionType = -1;
    targetDatabase.SetYear(campaignDate.year);

    BuildStrategicNodes();
    BuildForces();
    auto* leader = static_cast<CampaignForceClass*>(forces.Get(definition.forceWithInitiative));
    if (leader) leader->hasInitiative = 1;
    for (int i = 0; i < forces.count; ++i) {
        auto* force = static_cast<CampaignForceClass*>(forces.Get(i));
        targetDatabase.SetAirDefenseActivity(force->GetStartAirDefenseLevel(), force->GetAlignment(),
                                             campaignDate.year);
    }
    // MakeState receives the address of the pointer, so the previous object is deleted first.
    delete areaState;
    areaState = nullptr;
    targetDatabase.MakeState(&areaState);

    _FindPlayerUnit();
    // The nation of the chosen service is only the starting value; the unit's own nation replaces
    // it when there is one.
    playerNation = nations.FindNation(setup.serviceName);
    if (playerUnit) {
        NationClass* unitNation = nations.GetNation(playerUnit->GetNation());
        if (unitNation) playerNation = unitNation;
        // One pilot fewer than the unit's number is created: a unit with 16 pilots gets 15. The
        // campaign roster is rebuilt afterwards so that it sees them.
        roster.CreatePilots(playerNation, playerUnit->pilots - 1);
        playerUnit->SetStartStrengthMode(setup.startStrengthMode);
    }
    campaignRoster.Rebuild(&roster);

    if (playerUnit) {
        CalendarDate until;
        playerUnit->GetLatestStartDate(&until);
        // Refused data starts no campaign: the pilot's file is left alone and the status names
        // no campaign folder, as after a save that cannot be loaded.
        if (!RunOpeningDays(&until)) {
            result.status.campaignFolder = nullptr;
            result.status.nextScreen[0] = result.status.nextMovie[0] = '\0';
            return;
        }
    }
    // The cast drops the fraction, so a draw of 3.7 moves the date by 3 days. Without a random
    // number interface the date is not moved.
    int deviation = random ? static_cast<int>(random->rndGetFloat(static_cast<float>(definition.startDateDeviation)))
                           : 0;
    campaignDate.AddDays(deviation);

    if (playerUnit) playerUnit->Activate();
    dayStart = 1;
    weatherState = 0;
    // A campaign without the player's unit (its data empty or damaged) flies nothing: the pilot has
    // not started one.
    PilotRecord pilot;
    std::memset(&pilot, 0, sizeof pilot);
    if (playerUnit && LoadCurrentPilotRecord(&pilot)) {
        ++pilot.singlePlayer.campaignsStarted;
        std::string failure;
        SaveCurrentPilotRecord(&pilot, &failure);
        // A failed save is noted and the campaign still starts.
        if (!failure.empty()) NoteSaveFailure(failure);
    }

    ReadServiceUnitScreens();
    // The status points at the engine's own selectedFolder buffer, so a later change to that
    // buffer shows through it.
    result.status.campaignFolder = selectedFolder;
    if (playerUnit) FormatCampaignText(careerScreens[CST_START_TEXT], &campaignDate);
    // The start screen decides for the movie too, so both come from the same source. A career unit
    // with a screen but no movie gets an empty movie, not the campaign's.
    bool ownStart = !StrIsEmpty(careerScreens[CST_START_SCREEN]);
    StrCopy(result.status.nextMovie,
            ownStart ? careerScreens[CST_START_MOVIE] : definition.screens[CST_START_MOVIE],
            sizeof result.status.nextMovie);
    StrCopy(result.status.nextScreen,
            ownStart ? careerScreens[CST_START_SCREEN] : definition.screens[CST_START_SCREEN],
            sizeof result.status.nextScreen);
    // From the base screen on, each text falls back on its own: a career unit that names only a
    // winning screen still gets the campaign's losing one. The three start texts are outside the
    // loop.
    for (int text = CST_BASE_SCREEN; text <= CST_END_STALL_TEXT; ++text)
        if (StrIsEmpty(careerScreens[text])) StrCopy(careerScreens[text], definition.screens[text], CAMPAIGN_TEXT);
}

// Builds no forces and runs no opening days, so the forces must already be restored when it is
// called; otherwise _FindPlayerUnit finds nothing. The player goes to the base screen instead of
// the start screen.
void CampaignEngineClass::ResumeCampaign() {
    RandomNumberInterface* random = ShellRandom();
    if (random) random->rndSetSeed(static_cast<unsigned int>(win32::CalendarSeconds()));
    _FindPlayerUnit();
    playerNation = nations.FindNation(setup.serviceName);
    result.status.campaignFolder = selectedFolder;
    StrCopy(result.status.nextScreen, careerScreens[CST_BASE_SCREEN], sizeof result.status.nextScreen);
}

// Updates the forces' availability, clears their old tasking, settles who holds the initiative and
// then fills empty frontier nodes. The nodes come last because the assignment is told whether a
// force has the initiative.
void CampaignEngineClass::BeginTurn() {
    if (playerUnit) {
        NationClass* unitNation = nations.GetNation(playerUnit->GetNation());
        if (unitNation) playerNation = unitNation;
        playerAlignment = playerUnit->GetAlignment();
    }
    mission.header.startDate = campaignDate;
    focusArea = chosenTargetArea = -1;
    chosenMissionMask = 0;
    initiativeForce = nullptr;

    // The caches live only for this availability pass and are freed straight after it, so they do
    // not carry stale counts into later steps.
    BuildTurnCaches();
    for (int i = 0; i < forces.count; ++i)
        static_cast<CampaignForceClass*>(forces.Get(i))->UpdateAvailability(&campaignDate);
    FreeTurnCaches();

    for (int i = 0; i < forces.count; ++i) {
        auto* force = static_cast<CampaignForceClass*>(forces.Get(i));
        force->ClearTasking();
        force->ResetGroundAttacks();
        force->offensiveFailed = 1;
        force->AttachSquadronsToCarriers();
    }
    // The pointer was cleared above and is found again from the forces' own flags; the first
    // flagged force in list order wins.
    for (int i = 0; i < forces.count && !initiativeForce; ++i) {
        auto* force = static_cast<CampaignForceClass*>(forces.Get(i));
        if (force->hasInitiative) initiativeForce = force;
    }
    // Runs only when no force holds the initiative. The first one able to start an offensive takes
    // it, and its flag lets the loop above find it next turn.
    for (int i = 0; i < forces.count && !initiativeForce; ++i) {
        auto* force = static_cast<CampaignForceClass*>(forces.Get(i));
        if (force->CanStartOffensive()) {
            force->hasInitiative = 1;
            initiativeForce = force;
        }
    }
    for (int i = 0; i < nodes.count; ++i) {
        auto* node = static_cast<StrategicNodeClass*>(nodes.Get(i));
        node->ValidateOccupant();
        // The occupant is tested after ValidateOccupant, so a node that loses its occupant there
        // can be filled in this same turn. Nodes away from the frontier are passed over.
        if (!node->IsFrontier() || node->occupant) continue;
        for (int f = 0; f < forces.count; ++f) {
            auto* force = static_cast<CampaignForceClass*>(forces.Get(f));
            if (msnCompareAlignment(force->GetAlignment(), node->GetAlignment()) == ALIGNMENT_SAME_SIDE) {
                force->AssignGroundUnitToNode(node, initiativeForce != nullptr);
                // Only the first force on the node's side is asked, whether or not it has a unit
                // to send.
                break;
            }
        }
    }
}
