// The campaign library as the host loads it: one object registered as CPE and as MSN, driven
// through CPE as the host's campaign menus drive it.
#include <cstring>
#include <filesystem>

#include "campaign/engine/campaign_engine.h"
#include "core/containers.h"
#include "interfaces/cpe.h"
#include "tests/campaign/campaign_fixture.h"

namespace {

// Adds nothing to the fixture; it gives these tests their own suite name.
class CampaignLibraryTest : public CampaignTest {};

TEST_F(CampaignLibraryTest, OneObjectIsBothTheEngineAndTheMissionControlAndLeavesCleanly) {
    CampaignEngineInterface* cpe = LoadCampaignLibrary();
    ASSERT_NE(cpe, nullptr);
    auto* msn = static_cast<MissionControlInterface*>(host->Registry().Find("MSN"));
    ASSERT_NE(msn, nullptr);
    auto* engine = static_cast<CampaignEngineClass*>(cpe);
    // The engine's two interfaces can sit at different addresses within one object, so the pointer
    // is converted to the same interface before comparing.
    EXPECT_EQ(static_cast<MissionControlInterface*>(engine), msn);
    CampaignStatus* status = nullptr;
    EXPECT_EQ(cpe->cmpGetCampaignStatus(&status), &status);
    // Comparing addresses shows that the caller gets the engine's own status, not a copy.
    EXPECT_EQ(status, &engine->result.status);
    // The campaign's own screens are handed out through MSN.
    MenuCodeInterface* debrief = nullptr;
    msn->msnInitDebriefMenuCode(&debrief);
    EXPECT_NE(debrief, nullptr);
    msn->msnExitDebriefMenuCode();
    // Without a campaign ever selected the library still leaves cleanly.
    host->Modules().dllUnloadModule("Campaign");
    // Keeps TearDown from unloading again. From here cpe, msn and engine must not be used, so the
    // checks go through the registry.
    libraryLoaded = false;
    EXPECT_EQ(host->Registry().Find("CPE"), nullptr);
    EXPECT_EQ(host->Registry().Find("MSN"), nullptr);
}

// Plays one round in the order the calls depend on: list, select, start, create a mission, update,
// save. It then reads the save back twice, first its header alone and then in full.
TEST_F(CampaignLibraryTest, TheMenusListStartPlayAndSaveACampaignThroughCpe) {
    CampaignEngineInterface* cpe = LoadCampaignLibrary();
    ASSERT_NE(cpe, nullptr);
    EXPECT_EQ(cpe->cmpLoadCampaignList(), 1);
    StringBufferClass names;
    names.Allocate(1024);
    cpe->cmpGetCampaignNames(&names);
    names.Rewind();
    EXPECT_STREQ(names.GetCurrent(), "Border Watch");
    EXPECT_NE(cpe->cmpSelectCampaign("Border Watch"), 0);
    EXPECT_EQ(cpe->cmpGetServiceCount(), 2);

    CampaignSetup setup = FixtureSetup();
    cpe->cmpSetSaveName("LibrarySave");
    cpe->cmpStartNewCamapign(&setup);
    cpe->cmpCreateNextMission();
    // Starts as null so that the assertion below catches a call that fills in nothing.
    CampaignResult* result = nullptr;
    cpe->cmpGetCampaignResult(&result);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->resultCode, 0);
    cpe->cmpUpdateCampaign();
    cpe->cmpSaveCampaign("LibrarySave");
    CampaignSetup header;
    // Cleared first, so the values checked below can only come from the save.
    std::memset(&header, 0, sizeof header);
    cpe->cmpReadSaveHeader("LibrarySave", &header);
    EXPECT_STREQ(header.careerUnitName, "Lancers");
    // The year comes from the data text's StartDate, 6/1/2000, and the count of 1 from the single
    // mission created and updated above.
    EXPECT_EQ(header.year, 2000);
    EXPECT_EQ(header.missionCount, 1);
    cpe->cmpLoadCampaign("LibrarySave");
    CampaignStatus* status = nullptr;
    cpe->cmpGetCampaignStatus(&status);
    // BaseScreen is the data text's CampaignBaseScreen, so a loaded campaign resumes at its base.
    EXPECT_STREQ(status->nextScreen, "BaseScreen");
}

}  // namespace
