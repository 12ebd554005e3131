// The campaign turn: the next mission of the player's unit, the evaluation of the flight just
// flown and the advance of the campaign clock with the forces' turn rules.
#include <cstring>

#include "campaign/engine/campaign_engine.h"
#include "campaign/forces/campaign_force.h"
#include "campaign/forces/strategic_node.h"
#include "campaign/units/campaign_unit.h"
#include "core/chance.h"
#include "core/folders.h"
#include "core/ini_file.h"
#include "core/paths.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/fmg.h"
#include "interfaces/mmg.h"
#include "interfaces/mnu.h"
#include "interfaces/opt.h"
#include "interfaces/registry.h"
#include "interfaces/rnd.h"
#include "interfaces/txt.h"
#include "mission/runtime/pilot_file.h"
#include "mission/world/loadout.h"
#include "mission/world/mission_globals.h"

namespace {

// Runs the campaign from one mission to the next. cmpCreateNextMission sets clock and weather,
// lets the forces task flights, then balances, places, times and arms them. After the flight
// cmpGetCampaignResult settles the ground battle and decides whether the campaign goes on, leaving
// its findings in result. cmpUpdateCampaign has to follow it, since it acts on that result: it
// either closes the campaign and removes its save, or credits pilots, moves the clock, updates the
// forces and saves. The clock, dayStart, weatherState and areaState carry the state from one turn
// to the next.
int CampaignTurnRandom(float range) {
    RandomNumberInterface* random = ShellRandom();
    return random ? static_cast<int>(random->rndGetFloat(range)) : 0;
}

CampaignForceClass* CampaignTurnForce(PointerArrayClass& forces, int index) {
    return static_cast<CampaignForceClass*>(forces.Get(index));
}

bool CampaignTurnIsType(const AircraftMission* flight, MissionType type) {
    return flight && flight->missionType == static_cast<uint16_t>(type);
}

}  // namespace

// The order of the steps matters: tasking needs the restored world state, balancing needs the
// tasked flights, entries and routes need the final sizes, and timing needs the player's route.
void CampaignEngineClass::cmpCreateNextMission() {
    DebugTrace("CampaignEngine::cmpCreateNextMission");
    ++missionCount;
    msnNewMission(nullptr);
    int unitType = playerUnit ? playerUnit->GetUnitType() : -1;
    playerAircraftType = unitType;
    mission.aircraftTypeIndex = unitType;
    mission.generated = 2;
    StrCopy(mission.header.missionMap, definition.campaignMap, sizeof mission.header.missionMap);

    // dayStart is set when the last turn skipped whole days, and then a new start time is
    // generated. Otherwise the running clock is kept and only moved to an hour that suits the
    // aircraft. Either way the header and timeOfDay leave this step equal.
    if (dayStart) {
        GenerateStartTime(&mission.header.startTime, unitType);
        timeOfDay = mission.header.startTime;
    } else {
        AdjustStartHour(unitType);
        mission.header.startTime = timeOfDay;
    }
    // The date is copied after AdjustStartHour, which can move it to the next day.
    mission.header.startDate = campaignDate;
    GenerateMissionWeather(unitType, weatherState);
    // The weather type is stored one higher, which keeps 0 free to mean that no weather is carried
    // over; cmpUpdateCampaign sets it to 0 for that.
    weatherState = mission.weather.weatherType + 1;

    targetDatabase.ClearTargetAssignments();
    targetDatabase.MarkAirfieldsChanged();
    // The targets get back the state kept from the last turn before any force picks one.
    targetDatabase.RestoreState(areaState);
    BeginTurn();
    activityLevels[0] = 2;
    activityLevels[1] = 2;
    escortAssigned = 0;

    if (initiativeForce) {
        if (initiativeForce->TryStartGroundOffensive()) {
            chosenTargetArea = initiativeForce->ChooseAttacker();
            if (chosenTargetArea != -1) {
                // The area becomes the focus only when both the attack and its support could be
                // tasked; otherwise the strikes below may still supply one.
                if (_TaskGroundAttack(initiativeForce) && _TaskGroundAttackSupport(initiativeForce) != -1)
                    focusArea = chosenTargetArea;
                if (timeOfDay.hour < 8) timeOfDay.hour = 8;
                if (timeOfDay.hour > 14) timeOfDay.hour = 14;
            }
        }
        // This first strike is tried when the turn has no focus yet or the player's unit is still
        // without a task. The second one below is always tried, but it sets the focus only if none
        // was set before.
        if (focusArea == -1 || (playerUnit && !playerUnit->tasked)) {
            if (_ChooseOffensiveTarget(initiativeForce, 0) && _TaskStrikePackage(initiativeForce, 1) &&
                focusArea == -1)
                focusArea = chosenTargetArea;
        }
        if (_ChooseOffensiveTarget(initiativeForce, 1) && _TaskStrikePackage(initiativeForce, 0) && focusArea == -1)
            focusArea = chosenTargetArea;
    }

    // This is the fallback for a player's unit that the offensive left untasked, and it also
    // applies when no force has the initiative.
    if (playerUnit && !playerUnit->tasked) _TaskPlayerMissionOfTurn();
    if (playerUnit) {
        AircraftMission* own = GetAircraftMission(playerUnit->missionIndex);
        // The player's own target area replaces the focus chosen by the offensive, so the
        // background missions gather where he flies.
        if (own) focusArea = own->targetArea;
    }
    if (focusArea != -1) {
        _TaskBackgroundMissions();
        targetDatabase.ClearTargetAreaValue(focusArea);
    }
    if (playerUnit && playerUnit->tasked) {
        mission.playerMission = playerUnit->missionIndex;
        CopySupplyList(&playerUnit->weapons);
    }

    mission.playerMember = 0;
    // Balancing changes flight sizes, so it runs before the loop below sets up the aircraft
    // entries of each flight.
    BalanceCampaignOpposition();
    ChooseCallsignSet();
    int flights = mission.aircraftMissions.count;
    for (int i = 0; i < flights; ++i) {
        AircraftMission* flight = GetAircraftMission(i);
        if (!flight) continue;
        PlaceGeneratedAircraftMission(flight);
        FindMissionBaseAreas(flight);
        AssignCallsign(flight);
        SetupAircraftEntries(flight);
        SetDefaultRatingForSuccess(flight);
    }

    for (int i = 0; i < flights; ++i) {
        AircraftMission* flight = GetAircraftMission(i);
        if (!flight) continue;
        // What objective refers to depends on the mission type: a target of the database for
        // STRIKE, a ground mission for CAS, ANTI_SHIP and FAC, and another flight for ESCORT. When
        // the lookup fails the flight keeps the objective it was placed with.
        if (CampaignTurnIsType(flight, MissionType::STRIKE)) {
            double x = 0.0;
            double y = 0.0;
            if (targetDatabase.GetTargetPosition(flight->objective, &x, &y)) MoveAircraftMissionObjective(i, x, y);
        } else if (CampaignTurnIsType(flight, MissionType::CAS) || CampaignTurnIsType(flight, MissionType::ANTI_SHIP) ||
                   CampaignTurnIsType(flight, MissionType::FAC)) {
            GroundMission* group = GetGroundMission(flight->objective);
            if (group) MoveAircraftMissionObjective(i, group->startPosition[0], group->startPosition[1]);
        } else if (CampaignTurnIsType(flight, MissionType::RECON)) {
            SetObjectiveWaypoint(i);
        }
    }
    // Flights that follow another flight are aligned in a pass of their own, after the objectives
    // of the flights they may follow have been moved.
    for (int i = 0; i < flights; ++i) {
        AircraftMission* flight = GetAircraftMission(i);
        if (CampaignTurnIsType(flight, MissionType::ESCORT)) SetupEscortMission(i);
        else if (CampaignTurnIsType(flight, MissionType::INTERCEPT)) AlignWithSupportedMission(i);
    }

    AircraftMission* player = GetAircraftMission(mission.playerMission);
    if (player) {
        // The player's route is timed first, because the other flights get their objective times
        // relative to his.
        TimeAircraftMissionRoute(mission.playerMission);
        float objectiveTime = GetAircraftMissionObjectiveTime(mission.playerMission);
        playerUnitMissionType = player->missionType;
        int ownPatrols = 0;
        // Patrols are spaced one arrival difference apart, counted separately for each side. The
        // player's side starts at his own time, while the others start at a random step, so they
        // do not always arrive with him.
        int otherPatrols = CampaignTurnRandom(2.0f);
        float escortDifference = waypointSettings.escortTimeDifference;
        float arrivalDifference = waypointSettings.arrivalTimeDifference;
        for (int i = 0; i < flights; ++i) {
            AircraftMission* flight = GetAircraftMission(i);
            if (!flight || i == mission.playerMission) continue;
            float time = objectiveTime;
            if (CampaignTurnIsType(player, MissionType::ESCORT) && player->objective == i) {
                // The flight the player escorts is due ahead of him by the escort difference; in
                // the same way, other escorts are set later than him by that amount.
                time = objectiveTime - escortDifference;
            } else {
                switch (static_cast<MissionType>(flight->missionType)) {
                case MissionType::SWEEP:
                    // A sweep usually goes in ahead by the arrival difference. It keeps the
                    // player's time when the draw truncates to 0 or when it is his own objective.
                    if (CampaignTurnRandom(50.0f) != 0 && player->objective != i) time = objectiveTime - arrivalDifference;
                    break;
                case MissionType::CAP:
                case MissionType::INTERCEPT: {
                    int& counter = flight->alignment == player->alignment ? ownPatrols : otherPatrols;
                    // With a difference of 120 seconds, the first three patrols of the player's
                    // side are due 0, 120 and 240 seconds after his time.
                    time = objectiveTime + static_cast<float>(counter) * arrivalDifference;
                    ++counter;
                    break;
                }
                case MissionType::ESCORT:
                    time = objectiveTime + escortDifference;
                    break;
                case MissionType::SEAD:
                case MissionType::FAC:
                case MissionType::TRANSPORT:
                    time = objectiveTime - arrivalDifference;
                    break;
                // The types not listed are due at the same time as the player.
                default:
                    break;
                }
            }
            SetAircraftMissionObjectiveTime(i, time);
        }
    }

    AlignGroundMissionsWithPlayer();
    SetupPlayerMission();
    g_Loadout.settings = &mission;
    for (int i = 0; i < flights; ++i) {
        AircraftMission* flight = GetAircraftMission(i);
        if (!flight) continue;
        // A flight that no force's squadron claims keeps a null squadron, and SetupFlightStores
        // then arms it from a built inventory unless a mercenary player flies it.
        CampaignAirUnitClass* squadron = nullptr;
        for (int f = 0; f < forces.count && !squadron; ++f)
            squadron = CampaignTurnForce(forces, f)->FindSquadronByMissionIndex(i);
        if (squadron) squadron->WriteAircraftEntries(flight);
        SetupFlightStores(flight, i == mission.playerMission, squadron);
    }

    if (player) {
        mission.header.missionType = player->missionType;
        if (CampaignTurnIsType(player, MissionType::STRIKE)) targetDatabase.MarkTargetAssigned(player->objective);
    }
    const char* typeName = g_Mission.aircraftTypes ? g_Mission.aircraftTypes->GetTypeName(playerAircraftType) : nullptr;
    StrCopy(mission.header.aircraftType, typeName ? typeName : "", sizeof mission.header.aircraftType);
    mission.missionNumber = MakeMissionNumber(&campaignDate);
    // The mission roster is rebuilt from the campaign's, and cmpUpdateCampaign later pairs the two
    // by index to credit the pilots.
    roster.Rebuild(&campaignRoster);
    SetupPlayerFlight();
    AssignSupportCallsigns();
    for (int i = 0; i < mission.aircraftMissions.count; ++i) BuildAircraftMissionRoute(i);
    StrCopy(mission.missionFile, playerUnit && playerUnit->GetData() ? playerUnit->GetData()->unitName : "",
            sizeof mission.missionFile);

    MenuManagerInterface* menus = nullptr;
    if (ShellRegistry()) AcquireComponentAs(ShellRegistry(), "MNU", &menus);
    if (menus) menus->mnuSetDefaultMenu("BaseScreen");
    msnSetNextMenuName("BaseScreen");
    if (menus) ReleaseComponentAs(ShellRegistry(), "MNU", &menus);
    // The campaign's data decides which units fly: a mission without the player's flight comes
    // from that file (its forces, units or rates), so it is the file to look at.
    if (!player)
        DebugTrace("CampaignEngine::cmpCreateNextMission ...no flight for the player's unit %s; the campaign's data "
                   "file %s gives it none (%d flights in all)",
                   playerUnit && playerUnit->GetData() ? playerUnit->GetData()->unitName : "(none)",
                   StrIsEmpty(definition.dataFile) ? "(none named)" : definition.dataFile, mission.aircraftMissions.count);
}

// First turns the player's performance into a rating, then uses it for the ground attack and for
// each force's losses and gains, and last picks the result code. Code 0 lets the campaign go on;
// any other value ends it, and the first reason found in the order below wins.
CampaignResult** CampaignEngineClass::cmpGetCampaignResult(CampaignResult** out) {
    DebugTrace("CampaignEngine::cmpGetCampaignResult");
    // The clearing stops short of status, which works only while status is the last member; it is
    // cleared on its own further down.
    std::memset(&result, 0, sizeof result - sizeof result.status);
    result.resultCode = 0;
    result.newBaseArea = result.newUnitType = result.capturedArea = result.failedAttackArea = -1;
    _EmptyWorkingFrontLine();

    MissionResult& outcome = mission.result;
    AircraftMission* player = GetAircraftMission(mission.playerMission);
    const MissionStatusEntry* playerEntry =
        player && outcome.statusEntries && player->statusEntry >= 0 && player->statusEntry < outcome.statusCount
            ? &outcome.statusEntries[player->statusEntry]
            : nullptr;
    int rating = (playerEntry ? playerEntry->rating : 0) + 50;
    // The mission's outcome limits the rating: an entry rating of 60 makes 110, which outcome 0
    // cuts to 75 and outcome 3 raises to 125. The difficulty is applied afterwards and may go past
    // these limits.
    switch (outcome.resultCode) {
    case 0: if (rating > 75) rating = 75; break;
    case 1: if (rating > 100) rating = 100; break;
    case 2: if (rating < 100) rating = 100; break;
    case 3: if (rating < 125) rating = 125; break;
    default: break;
    }
    if (setup.difficulty == 0) rating += 25;
    if (setup.difficulty == 2 && !(playerEntry && playerEntry->status == 1)) rating -= 10;

    BuildTurnCaches();
    CampaignGroundUnitClass* attacker = initiativeForce ? initiativeForce->GetAttacker() : nullptr;
    if (attacker) {
        int target = attacker->attackArea;
        uint32_t attackerAlignment = attacker->GetAlignment();
        result.attackerFriendly = msnCompareAlignment(attackerAlignment, playerAlignment) == ALIGNMENT_SAME_SIDE;
        // Ground missions follow the aircraft missions in the status entries: with 12 aircraft
        // missions, ground mission 3 is entry 15.
        int entryIndex = outcome.aircraftMissionCount + attacker->missionIndex;
        if (attacker->missionIndex >= 0 && outcome.statusEntries && entryIndex >= 0 && entryIndex < outcome.statusCount) {
            const MissionStatusEntry& ground = outcome.statusEntries[entryIndex];
            bool success;
            // A successful player decides the battle for his side. Failing that, the ground
            // mission's own status counts, and only an undecided one goes on to the defender test
            // and the dice.
            if (playerEntry && playerEntry->status == 1) {
                success = result.attackerFriendly != 0;
            } else if (ground.status != 0) {
                success = ground.status == 1;
            } else {
                CampaignForceClass* defender = nullptr;
                for (int f = 0; f < forces.count && !defender; ++f) {
                    CampaignForceClass* force = CampaignTurnForce(forces, f);
                    if (msnCompareAlignment(initiativeForce->GetAlignment(), force->GetAlignment()) == ALIGNMENT_HOSTILE)
                        defender = force;
                }
                // An area without a defending ground unit falls without a fight, and so does one
                // when no hostile force exists.
                if (!defender || !defender->FindGroundUnitAtArea(target)) {
                    success = true;
                } else {
                    bool hostile = msnCompareAlignment(attackerAlignment, playerAlignment) == ALIGNMENT_HOSTILE;
                    bool chance = PercentChance(rating);
                    // The rating is the chance of the player's side, so an attacker hostile to him
                    // succeeds when that roll fails.
                    success = hostile ? !chance : chance;
                }
            }
            if (success) {
                result.capturedArea = target;
                CaptureArea(target);
                attacker->SetPendingBaseArea(target);
            } else {
                result.failedAttackArea = target;
            }
            initiativeForce->offensiveFailed = success ? 0 : 1;
        }
    }
    for (int f = 0; f < forces.count; ++f) {
        CampaignForceClass* force = CampaignTurnForce(forces, f);
        bool hostile = msnCompareAlignment(force->GetAlignment(), playerAlignment) == ALIGNMENT_HOSTILE;
        // The rating is mirrored around 100 for forces hostile to the player: his 125 is their 75.
        force->ProcessMissionResult(&outcome, initiativeForce != nullptr, hostile ? 200 - rating : rating,
                                    airfieldUnitCounts);
    }
    FreeTurnCaches();

    // Taking a force's base area ends the campaign: with code 1 when that force is hostile to the
    // player, with code 2 otherwise.
    if (result.capturedArea != -1) {
        for (int f = 0; f < forces.count; ++f) {
            CampaignForceClass* force = CampaignTurnForce(forces, f);
            if (force->GetBaseArea() != result.capturedArea) continue;
            result.resultCode =
                msnCompareAlignment(force->GetAlignment(), playerAlignment) == ALIGNMENT_HOSTILE ? 1 : 2;
        }
    }
    if (result.resultCode == 0) {
        int member = mission.playerMember;
        int outcomeOfPlayer = player && member >= 0 && member < 32 ? outcome.members[member].outcome : 0;
        int limit = definition.maxMissions;
        // The pace changes the number of missions the opposite way to the days between them in
        // cmpUpdateCampaign: a maximum of 40 becomes 20 missions at pace 0, each gap doubled, and
        // 80 at pace 2, each gap halved.
        if (setup.pace == 0) limit /= 2;
        if (setup.pace == 2) limit *= 2;
        // Player outcomes 2, 3 and 4 become codes 7, 6 and 5. They go before the mission limit,
        // code 3, and a unit no longer operational, code 4.
        if (outcomeOfPlayer >= 2 && outcomeOfPlayer <= 4) result.resultCode = 9 - outcomeOfPlayer;
        else if (missionCount + 1 >= limit) result.resultCode = 3;
        else if (playerUnit && !playerUnit->operational) result.resultCode = 4;
    }

    std::memset(&result.status, 0, sizeof result.status);
    result.status.campaignFolder = selectedFolder;
    int code = result.resultCode;
    if (code != 0) {
        // The losing screen and text are the default, so they serve code 2 as well as codes 5 to
        // 7, where the player himself is out.
        int screen = CST_END_LOSE_SCREEN;
        int text = CST_END_LOSE_TEXT;
        if (code == 1) {
            screen = CST_END_WIN_SCREEN;
            text = CST_END_WIN_TEXT;
        } else if (code == 3 || code == 4) {
            screen = CST_END_STALL_SCREEN;
            text = CST_END_STALL_TEXT;
        }
        StrCopy(result.status.nextScreen, careerScreens[screen], sizeof result.status.nextScreen);
        CalendarDate date = campaignDate;
        // The days are added to a copy, so only the date in the text moves and the campaign clock
        // stays. A rate of 2.5 with a deviation of 1 adds 3 days.
        if (code >= 5) date.AddDays(static_cast<int>(definition.normalMissionRate + definition.normalMissionRateDeviation));
        if (playerUnit) FormatCampaignText(careerScreens[text], &date);
    } else if (code == 0) {
        if (playerUnit) {
            result.newUnitType = playerUnit->pendingType;
            result.newBaseArea = playerUnit->pendingBaseArea;
            if (playerUnit->IsMercenary()) {
                result.mercenary = 1;
                // A score of 120 pays 1200; with stores bought for 400 the net pay is 800.
                // fundsAfter is only worked out here, and cmpUpdateCampaign hands it to the unit.
                result.pay = outcome.score * 10;
                result.netPay = static_cast<int>(static_cast<float>(result.pay) - storesCost);
                result.fundsAfter = static_cast<int>(playerUnit->GetFunds() - storesCost + static_cast<float>(result.pay));
            }
        }
        StrCopy(result.status.nextScreen, careerScreens[CST_BASE_SCREEN], sizeof result.status.nextScreen);
    }
    if (out) *out = &result;
    return out;
}

// A campaign that has ended only has its victory recorded, its save removed and its options
// stored. A running one is settled first, then advanced, and is saved near the end so that the
// file holds the completed turn.
void CampaignEngineClass::cmpUpdateCampaign() {
    DebugTrace("CampaignEngine::cmpUpdateCampaign");
    int code = result.resultCode;
    if (code != 0) {
        // Reaching the mission limit, code 3, counts as a won campaign in the pilot's record just
        // as code 1 does.
        if (code == 1 || code == 3) {
            PilotRecord pilot;
            std::memset(&pilot, 0, sizeof pilot);
            if (LoadCurrentPilotRecord(&pilot)) {
                ++pilot.singlePlayer.campaignsWon;
                std::string failure;
                SaveCurrentPilotRecord(&pilot, &failure);
                if (!failure.empty()) NoteSaveFailure(failure);
            }
        }
        char name[CAMPAIGN_TEXT];
        if (!StrIsEmpty(saveName) && _SaveFileName(saveName, name, sizeof name)) {
            PushFolder();
            char pilots[CAMPAIGN_TEXT] = "";
            if (g_Mission.mmg) g_Mission.mmg->mmgGetPilotFolder(pilots, sizeof pilots);
            // The file is removed only once the pilot folder has been entered; otherwise a file of
            // the same name in the current folder would be deleted.
            if (!StrIsEmpty(pilots) && ChangeFolder(pilots)) RemoveFile(name);
            PopFolder();
        }
        StoreCampaignOptions();
        return;
    }

    CampaignForceClass* ownForce = nullptr;
    if (playerUnit)
        for (int f = 0; f < forces.count && !ownForce; ++f)
            if (msnCompareAlignment(CampaignTurnForce(forces, f)->GetAlignment(), playerUnit->GetAlignment()) ==
                ALIGNMENT_SAME_SIDE)
                ownForce = CampaignTurnForce(forces, f);
    if (escortAssigned) {
        if (ownForce) ownForce->AdvanceOffensiveStage();
        escortAssigned = 0;
    }

    MissionResult& outcome = mission.result;
    AircraftMission* player = GetAircraftMission(mission.playerMission);
    bool flown = false;
    if (player) {
        const MissionStatusEntry* entry =
            outcome.statusEntries && player->statusEntry >= 0 && player->statusEntry < outcome.statusCount
                ? &outcome.statusEntries[player->statusEntry]
                : nullptr;
        int members = entry ? entry->initialMembers : 0;
        if (members > 32) members = 32;
        for (int i = 0; i < campaignRoster.GetCount(); ++i) {
            MissionPilotClass* flew = nullptr;
            MissionPilotClass* kept = nullptr;
            roster.GetPilot(i, &flew);
            campaignRoster.GetPilot(i, &kept);
            // A pilot is credited only if his place in the flight lies within the members the
            // mission started with. Without a status entry members is 0 and nobody is credited.
            if (!flew || !kept || flew->memberIndex < 0 || flew->memberIndex >= members) continue;
            const MemberResult& member = outcome.members[flew->memberIndex];
            ++kept->record.missions;
            kept->record.airKills = static_cast<int16_t>(kept->record.airKills + member.airKills);
            kept->record.groundKills = static_cast<int16_t>(kept->record.groundKills + member.groundKills);
            kept->record.status = static_cast<int16_t>(member.outcome);
        }
        int own = mission.playerMember;
        if (own >= 0 && own < 32 && outcome.members[own].outcome != 0) {
            ++missionCount;
            flown = true;
        }
        // What was used is taken out before the resupply further down, so new deliveries are not
        // counted against the old load.
        SettlePlayerStores();
        if (CampaignTurnIsType(player, MissionType::RECON)) {
            // Indexed by the mission's result code, so a reconnaissance with result 2 raises
            // intelligence on hostile forces around the target area by 40, and result 0 raises
            // nothing.
            static const int raised[] = {0, 10, 40, 60};
            int amount = outcome.resultCode >= 1 && outcome.resultCode <= 3 ? raised[outcome.resultCode] : 0;
            if (amount)
                for (int f = 0; f < forces.count; ++f) {
                    CampaignForceClass* force = CampaignTurnForce(forces, f);
                    if (msnCompareAlignment(force->GetAlignment(), player->alignment) == ALIGNMENT_HOSTILE)
                        force->RaiseIntelligenceAround(player->targetArea, amount);
                }
        }
    }

    float rate = definition.normalMissionRate;
    float deviation = definition.normalMissionRateDeviation;
    if (initiativeForce) {
        CampaignGroundUnitClass* attacker = initiativeForce->GetAttacker();
        if (attacker) attacker->AddIntelligence(10 + CampaignTurnRandom(25.0f), 0);
        if (initiativeForce->hasInitiative) {
            rate = definition.offensiveMissionRate;
            deviation = definition.offensiveMissionRateDeviation;
        }
    }
    RandomNumberInterface* random = ShellRandom();
    float days = (random ? random->rndGetFloat(deviation) : 0.0f) + rate;
    if (setup.pace == 0) days *= 2.0f;
    if (setup.pace == 2) days *= 0.5f;
    days *= playerUnit ? playerUnit->GetMissionInterval() : 1.0f;
    if (flown) days += definition.normalMissionRate;
    // From two days on, the clock jumps whole days, and the next turn draws a new start time and
    // weather: 2.5 days adds 2. Below that, the time runs on: 0.75 days is 64800 seconds, so 10:00
    // becomes 04:00 on the next day, with a 37 percent chance of dropping the weather.
    if (days >= 2.0f) {
        campaignDate.AddDays(static_cast<int>(days));
        weatherState = 0;
        dayStart = 1;
    } else {
        timeOfDay.AddSeconds(static_cast<int>(days * 86400.0f));
        campaignDate.AddDays(timeOfDay.dayCarry);
        // The carry has just been added to the date; left standing, it would be added again next
        // turn.
        timeOfDay.dayCarry = 0;
        if (PercentChance(static_cast<int>(days * 50.0f))) weatherState = 0;
        dayStart = 0;
    }

    bool refitted = false;
    if (playerUnit && playerUnit->pendingType != -1) {
        playerUnit->ResupplyWeapons(1, setup.weaponSupplyMode);
        // Remembered so that the ordinary resupply after the daily updates does not come on top of
        // the one for the new type.
        refitted = true;
    }
    ApplyFrontLine();
    targetDatabase.AdvanceTurn(days, campaignDate.year);
    // The engine owns areaState. The old one is freed and replaced only after the front line and
    // the targets have advanced, because the save and the next mission both use it as the current
    // world.
    delete areaState;
    areaState = nullptr;
    targetDatabase.MakeState(&areaState);
    for (int f = 0; f < forces.count; ++f) CampaignTurnForce(forces, f)->DailyUpdate(&outcome);
    if (!refitted && playerUnit && ((ownForce && ownForce->weaponResupplyDue) || setup.weaponSupplyMode == 2))
        playerUnit->ResupplyWeapons(0, setup.weaponSupplyMode);
    if (result.mercenary && playerUnit) playerUnit->SetFunds(static_cast<float>(result.fundsAfter));
    if (missionCount > 0 && player) cmpSaveCampaign(saveName);
    StoreCampaignOptions();
}

// Records whether a campaign is there to be resumed, and under which save name. After an ending
// only the flag is cleared, and the name stays as it was. The lent options go back through
// optSaveOptions before the component is released.
void CampaignEngineClass::StoreCampaignOptions() {
    OptionsInterface* options = nullptr;
    if (ShellRegistry()) AcquireComponentAs(ShellRegistry(), "OPT", &options);
    if (!options) return;
    IniFileClass* lent = nullptr;
    options->optLendOptions(&lent);
    if (lent) {
        if (result.resultCode == 0) {
            lent->SetBool("Campaign", "LoadCampaign", 1);
            lent->SetString("Campaign", "CampaignSavename", saveName);
        } else {
            lent->SetBool("Campaign", "LoadCampaign", 0);
        }
        options->optSaveOptions(&lent);
    }
    ReleaseComponentAs(ShellRegistry(), "OPT", &options);
}

// Fills the status text from a template in which # and a letter stand for a value. The text is
// cleared first, so it stays empty if the file has no name or cannot be opened.
void CampaignEngineClass::FormatCampaignText(const char* file, const CalendarDate* date) {
    char* text = result.status.text;
    const int capacity = static_cast<int>(sizeof result.status.text);
    std::memset(text, 0, sizeof result.status.text);
    if (StrIsEmpty(file)) return;

    // The rows follow the letters in codes below: date, service, aircraft, base, unit. Each row
    // has room for two names and the separator of the base entry.
    char values[5][2 * CAMPAIGN_TEXT + 4];
    std::memset(values, 0, sizeof values);
    if (g_Mission.txt && date) g_Mission.txt->txtFormatDate(date, values[0], sizeof values[0], 6);
    if (playerUnit) {
        const char* service = msnGetNationDisplayName(playerUnit->GetNation());
        StrCopy(values[1], service ? service : "", sizeof values[1]);
        const char* aircraft =
            g_Mission.aircraftTypes ? g_Mission.aircraftTypes->GetTypeFullName(playerUnit->GetUnitType()) : nullptr;
        StrCopy(values[2], aircraft ? aircraft : "", sizeof values[2]);
        char area[CAMPAIGN_TEXT] = "";
        char location[CAMPAIGN_TEXT] = "";
        msnGetTargetAreaName(playerUnit->baseArea, area, sizeof area, 1);
        msnGetTargetAreaLocationName(playerUnit->baseArea, location, sizeof location);
        // A theater without region names gives the base by its name alone, not "Field, ".
        if (StrIsEmpty(location)) StrCopy(values[3], area, sizeof values[3]);
        else std::snprintf(values[3], sizeof values[3], "%s, %s", area, location);
        StrCopy(values[4], playerUnit->GetData() ? playerUnit->GetData()->unitName : "", sizeof values[4]);
    }

    FileManagerInterface* files = ShellFileManager();
    if (!files) return;
    PushFolder();
    char root[CAMPAIGN_TEXT];
    _GetCampaignRoot(root, sizeof root);
    int handle = -1;
    if (ChangeFolder(root)) {
        PushFolder();
        // The campaign's own folder is searched first, and the common campaign root serves as the
        // fallback. The inner push and pop brings the search back to the root.
        if (ChangeFolder(selectedFolder) && FileExists(file, 0)) handle = files->fmgOpenFile(file, 0);
        PopFolder();
        if (handle == -1 && FileExists(file, 0)) handle = files->fmgOpenFile(file, 0);
    }
    PopFolder();
    if (handle == -1) return;

    int used = 0;
    char buffer[512];
    // Kept outside the read loop, so a # that ends one 512-byte block still joins with the letter
    // that begins the next.
    bool pendingCode = false;
    for (;;) {
        int read = files->fmgReadFile(handle, buffer, sizeof buffer);
        if (read <= 0) break;
        for (int i = 0; i < read; ++i) {
            char c = buffer[i];
            if (!pendingCode) {
                if (c == '#') {
                    pendingCode = true;
                } else if (used < capacity - 1) {
                    text[used++] = c;
                }
                continue;
            }
            pendingCode = false;
            static const char codes[] = "DSABU";
            const char* at = std::strchr(codes, c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
            // strchr also finds the terminating zero, which would give index 5, past the last row
            // of values. An unknown letter is dropped together with its #, so a doubled # prints
            // nothing.
            if (!at || c == '\0') continue;
            const char* value = values[at - codes];
            // The case of the letter picks the case of the value: #b gives the base name as
            // written and #B gives it in capitals, for the letters a to z.
            bool upper = c >= 'A' && c <= 'Z';
            for (const char* v = value; *v && used < capacity - 1; ++v)
                text[used++] = upper && *v >= 'a' && *v <= 'z' ? static_cast<char>(*v - ('a' - 'A')) : *v;
        }
    }
    files->fmgCloseFile(handle);
    text[used] = '\0';
}

// Hours 7 to 15 are kept unless the aircraft flies only at night, which moves the start to 16.
// Outside those hours, day aircraft are moved to the morning, those for day and night stay about
// one time in ten, and night aircraft stay. An unknown type counts as day only.
void CampaignEngineClass::AdjustStartHour(int aircraftType) {
    int capability = AIRCRAFT_DAY_ONLY;
    void* found = nullptr;
    if (g_Mission.aircraftTypes && g_Mission.aircraftTypes->GetTypeEntry(aircraftType, &found) && found)
        capability = static_cast<AircraftTypeEntry*>(found)->missionData.capability;
    int hour = timeOfDay.hour;
    if (hour >= 7 && hour <= 15) {
        if (capability == AIRCRAFT_NIGHT_ONLY) timeOfDay.hour = 16;
        return;
    }
    bool move = capability == AIRCRAFT_DAY_ONLY || (capability == AIRCRAFT_DAY_AND_NIGHT && !PercentChance(10));
    if (capability == AIRCRAFT_NIGHT_ONLY) move = false;
    if (!move) return;
    // The minutes are kept, so the start falls between 06:45 and 07:44. 03:20 becomes 07:20 on the
    // same day, while 18:50 becomes 06:50 and needs the next day.
    timeOfDay.hour = timeOfDay.minute < 45 ? 7 : 6;
    if (hour >= 7) campaignDate.AddDays(1);
}
