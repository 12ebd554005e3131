// The campaign library as the host loads it: one object registered as CPE and as MSN.
#include "campaign/engine/campaign_engine.h"
#include "interfaces/cpe.h"
#include "tests/mission/mission_fixture.h"

namespace {

class CampaignLibraryTest : public MissionTest {};

TEST_F(CampaignLibraryTest, OneObjectIsBothTheEngineAndTheMissionControlAndLeavesCleanly) {
    StartHost();
    ASSERT_NE(host->Modules().dllLoadModule("Campaign"), 0);
    auto* cpe = static_cast<CampaignEngineInterface*>(host->Registry().Find("CPE"));
    auto* msn = static_cast<MissionControlInterface*>(host->Registry().Find("MSN"));
    ASSERT_NE(cpe, nullptr);
    ASSERT_NE(msn, nullptr);
    auto* engine = static_cast<CampaignEngineClass*>(cpe);
    EXPECT_EQ(static_cast<MissionControlInterface*>(engine), msn);
    CampaignStatus* status = nullptr;
    EXPECT_EQ(cpe->cmpGetCampaignStatus(&status), &status);
    EXPECT_EQ(status, &engine->result.status);
    host->Modules().dllUnloadModule("Campaign");
    EXPECT_EQ(host->Registry().Find("CPE"), nullptr);
    EXPECT_EQ(host->Registry().Find("MSN"), nullptr);
}

}  // namespace
