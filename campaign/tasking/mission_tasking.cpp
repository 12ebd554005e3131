// The tasking of one mission generation: the ground attack, the targets of the turn, the player's
// mission and the flights around it.
#include "campaign/engine/campaign_engine.h"
#include "campaign/forces/campaign_force.h"

int CampaignEngineClass::_TaskGroundAttack(CampaignForceClass*) { return 0; }
bool CampaignEngineClass::_ChooseOffensiveTarget(CampaignForceClass*, int) { return false; }
bool CampaignEngineClass::_ChooseFrontierTarget(CampaignForceClass*, int) { return false; }
bool CampaignEngineClass::_ChooseReconTarget(CampaignForceClass*) { return false; }
bool CampaignEngineClass::_ChoosePlayerTargetArea(int, int) { return false; }
int CampaignEngineClass::_PreparePlayerMission(int) { return -1; }
int CampaignEngineClass::_TaskGroundAttackSupport(CampaignForceClass*) { return -1; }
int CampaignEngineClass::_TaskStrikePackage(CampaignForceClass*, int) { return 0; }
void CampaignEngineClass::_TaskPlayerMissionOfTurn() {}
void CampaignEngineClass::_TaskBackgroundMissions() {}
int CampaignEngineClass::_OfferAirMission(CampaignForceClass*, int, int, int, int) { return -1; }
int CampaignEngineClass::_PlayerFlightSize(int) { return 2; }
