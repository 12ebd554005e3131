// The campaign's screens as the host meets them: the built Campaign library loaded into the host,
// a campaign started and a mission built through CPE, and the screens brought up through MSN
// under a recording menu manager.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "campaign/engine/campaign_engine.h"
#include "campaign/screens/campaign_planning_map_screen.h"
#include "campaign/units/campaign_unit.h"
#include "core/ini_file.h"
#include "host/components/folders.h"
#include "interfaces/mnu.h"
#include "interfaces/msn.h"
#include "tests/campaign/campaign_fixture.h"
#include "tests/support/fake_mnu.h"

namespace {

class CampaignScreensLibraryTest : public CampaignTest {
protected:
    void TearDown() override {
        mnu.menuIni = nullptr;
        menuIni.reset();  // the host's memory goes with the host
        CampaignTest::TearDown();
    }
    // The library loaded, a campaign of the Lancers started and its first mission built.
    void StartLibraryCampaign() {
        cpe = LoadCampaignLibrary();
        ASSERT_NE(cpe, nullptr);
        ASSERT_TRUE(mnu.Register(*host));
        msn = static_cast<MissionControlInterface*>(host->Registry().Find("MSN"));
        ASSERT_NE(msn, nullptr);
        engine = static_cast<CampaignEngineClass*>(cpe);
        cpe->cmpLoadCampaignList();
        CampaignSetup setup = FixtureSetup("Northland", "Lancers");
        cpe->cmpSetSaveName("Border1");
        cpe->cmpStartNewCamapign(&setup);
        cpe->cmpCreateNextMission();
        ASSERT_EQ(engine->missionCount, 1);
    }
    void SetMenuIni(const std::string& text) {
        folder->Write("menus/Campaign.ini", text);
        mnu.menuIni = nullptr;
        const std::string path = WindowsStyleFolder(folder->Path() + "/menus") + "\\Campaign.ini";
        menuIni = std::make_unique<IniFileClass>(path.c_str(), 0, 0, 61440);
        mnu.menuIni = menuIni.get();
    }
    FakeMenuItem& AddItem(int number, std::set<MenuItemInterfaceId> ids) {
        auto item = std::make_unique<FakeMenuItem>(std::move(ids));
        item->number = number;
        FakeMenuItem& out = *item;
        mnu.items[number] = item.get();
        items[number] = std::move(item);
        return out;
    }
    void Click(int item) {
        mnu.focusPosition = item;
        const InputEventRecord release{INPUT_EVENT_MOUSE_BUTTON, 0, 0, 0};
        debrief->InputEvent(&release);
    }

    FakeMenuManager mnu;
    std::map<int, std::unique_ptr<FakeMenuItem>> items;
    std::unique_ptr<IniFileClass> menuIni;
    CampaignEngineInterface* cpe = nullptr;
    MissionControlInterface* msn = nullptr;
    CampaignEngineClass* engine = nullptr;
    MenuCodeInterface* debrief = nullptr;
};

}  // namespace

TEST_F(CampaignScreensLibraryTest, ThePlanningMapOpensOnThePlayersSquadronAmongTheForcesOfTheCampaign) {
    folder->Write("text/PlanningMapScreen.str",
                  "TXT_MENU_FRIENDLY_AIR = Friendly air\nTXT_MENU_ENEMY_AIR = Enemy air\nTXT_MENU_UNIT_NAME = Unit:\n"
                  "TXT_MENU_BASE = Base:\nTXT_MENU_AIRCRAFT = Aircraft:\nTXT_MENU_STRENGTH = Strength:\n"
                  "TXT_MENU_SUPPLY = Supply:\nTXT_MENU_ASSIGNED_MISSION = Tasked\nTXT_MENU_CALLSIGN = Callsign:\n");
    StartLibraryCampaign();
    ASSERT_FALSE(HasFatalFailure());
    FakeMenuItem& panel = AddItem(8, {MENUIF_TEXTAREA});
    SetMenuIni("[MapData]\nDisplayWidth=400\nDisplayHeight=400\n");
    MenuCodeInterface* code = nullptr;
    msn->msnInitPlanningMapMenuCode(&code);
    ASSERT_NE(code, nullptr);
    ASSERT_GE(panel.lines.size(), 4u);
    EXPECT_EQ(panel.lines[0], "Friendly air");
    EXPECT_EQ(panel.lines[1], "Unit: Lancers");
    EXPECT_EQ(panel.lines[2], "Base: Kestrel Field");
    EXPECT_EQ(panel.lines[3], "Aircraft: Jet Trainer");

    // The screen is the library's own: its icons stand for the campaign's units.
    auto* map = static_cast<CampaignPlanningMapScreenClass*>(code);
    EXPECT_EQ(static_cast<void*>(map->playerSquadron), static_cast<void*>(engine->playerUnit));
    std::map<int, std::vector<std::string>> byKind;
    for (ListNode* node = map->icons.head; node; node = node->next) {
        auto* icon = static_cast<MapIconClass*>(node->item);
        // Unit icons come before the route's kinds, whose data are waypoints.
        if (icon->data && icon->kind < ICON_KIND_WAYPOINT)
            byKind[icon->kind].push_back(static_cast<CampaignUnitClass*>(icon->data)->data->unitName);
    }
    // The mercenaries fly only as a player's squadron; the enemy's squadron is the only one at
    // its airfield and known well enough (about 20) to be seen there.
    EXPECT_EQ(byKind[ICON_KIND_FRIENDLY_AIRCRAFT], std::vector<std::string>{"Lancers"});
    EXPECT_EQ(byKind[ICON_KIND_FRIENDLY_GROUND_FORCE], std::vector<std::string>{"First Armour"});
    EXPECT_EQ(byKind[ICON_KIND_ENEMY_AIRCRAFT], std::vector<std::string>{"Vipers"});
    msn->msnExitPlanningMapMenuCode();
}

TEST_F(CampaignScreensLibraryTest, TheDebriefingEvaluatesTheFlightAndItsContinueItemBuildsTheNextMission) {
    StartLibraryCampaign();
    ASSERT_FALSE(HasFatalFailure());
    AddItem(2, {MENUIF_TEXTAREA});
    AddItem(3, {MENUIF_TEXT});
    AddItem(4, {MENUIF_DESTINATION_MENU});
    AddItem(5, {MENUIF_DESTINATION_MENU});
    SetMenuIni("[Navigation]\nMainMenu=MainMenu\nHangarScreen=HangarMenu\nEndCampaign=CampaignEndMenu\n"
               "AwardScreen=CampaignAwardMenu\n");
    msn->msnInitDebriefMenuCode(&debrief);
    ASSERT_NE(debrief, nullptr);

    // The hangar leaves the campaign as it stands.
    Click(4);
    EXPECT_EQ(mnu.defaultMenu, "HangarMenu");
    EXPECT_EQ(engine->missionCount, 1);
    msn->msnExitDebriefMenuCode();

    msn->msnInitDebriefMenuCode(&debrief);
    ASSERT_EQ(engine->result.resultCode, 0);
    Click(5);
    EXPECT_EQ(engine->missionCount, 2);
    EXPECT_EQ(mnu.menuNames, std::vector<std::string>{"MainMenu"});
    char next[260] = "";
    msn->msnGetNextMenuName(next, sizeof next);
    EXPECT_STREQ(next, "BaseScreen");
    EXPECT_EQ(mnu.messages.back(), std::make_pair(static_cast<int>(MNU_MSG_JUMP_ITEM_MENU), -1));
    msn->msnExitDebriefMenuCode();
}
