// The builders of a campaign mission's flights and ground groups.
#include "campaign/engine/campaign_engine.h"
#include "campaign/forces/campaign_force.h"

int CampaignEngineClass::_TaskPlayerMission(uint16_t, uint32_t, uint16_t, int, int16_t) { return -1; }
int CampaignEngineClass::_TaskAirMission(CampaignForceClass*, uint16_t, uint32_t, uint16_t, int16_t) { return -1; }
void CampaignEngineClass::_AdjustFlightSize(AircraftMission*) {}
void CampaignEngineClass::_TaskTransportMission(CampaignForceClass*, int) {}
void CampaignEngineClass::_TaskFACMission(CampaignForceClass*, int) {}
int CampaignEngineClass::_ChooseRandomFlightType(CampaignForceClass*, int) { return -1; }
void CampaignEngineClass::_TaskCarrierMission(CampaignCarrierUnitClass*, int) {}
