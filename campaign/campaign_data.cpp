// The key names of a campaign's start and end screens and texts.
#include "campaign/campaign_data.h"

const char* const kCampaignScreenKeys[CAMPAIGN_SCREEN_TEXTS] = {
    "StartMovie",           "StartScreen",           "StartText",           "CampaignBaseScreen",
    "CampaignEndWinMovie",  "CampaignEndWinScreen",  "CampaignEndWinText",  "CampaignEndLoseMovie",
    "CampaignEndLoseScreen", "CampaignEndLoseText",  "CampaignEndStallMovie", "CampaignEndStallScreen",
    "CampaignEndStallText"};
