// The debriefings of the two network modes on a mission control built in-process, with the
// network layer and the menus recorded: the co-operative fly-again that waits for every player,
// the chat line, the way out of the network screens, and the dogfight's score sheet.
#include <string>
#include <vector>

#include "interfaces/input_event.h"
#include "modes/netmelee/netmelee_debrief.h"
#include "modes/netsortie/netsortie_debrief.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/fake_net.h"
#include "tests/support/fake_weapon_types.h"

namespace {

// Runs the two network debriefing screens against a fake network and recorded menus, and checks
// the resulting items, text lines, menu messages and session state. The fixture starts a running
// session in which this machine is player 5, and writes the string tables, menu settings and items
// the screens look up by number. A test adds players and sets the mission's lists first, then
// calls Open, which hooks up the player data and initialises the screen. After that it drives the
// screen through Update, InputEvent or MenuMessage. TearDown closes a screen that is still open.
class NetworkDebriefTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_TRUE(net.Register(*host));
        net.state = NET_SESSION_GAME;
        net.localPlayerId = 5;
        net.playerData.assign(20, 0);
        net.sessionFlag = 1;
        WriteTable("DebriefScreen.str", std::vector<std::string>(28, "label"));
        WriteTable("Stats.str", {"Weapons", "", "Weapon", "Fired", "Hits", "Percent", "Kills", "-", "No weapons used"});
        WriteTable("MenuText.str", {}, "TXT_MENU_NA = n/a\nTXT_MENU_RATIO_FORMAT = %s : %s\n");
        // The status word sits at the index of the player's state: state 3 reads "flying" and
        // state 5 "debriefing", as the player list in the first test expects.
        WriteTable("MultiplayerStatus.str", {"", "", "", "flying", "down", "debriefing"});
        SetMenuIni("[Navigation]\nMainScreen=Main\nMainMenu=Front\nConnectScreen=Connect\nCoopScreen=CoopSetup\n"
                   "DogfightScreen=DogfightSetup\n[DogfightDebrief]\nScoresLeftPosition=10,10\n"
                   "ScoresRightPosition=300,10\nStatWeaponOffset=20\nStatFiredOffset=200\nStatHitOffset=260\n"
                   "StatPercentOffset=330\nStatKillsOffset=400\n");
        for (int number : {1, 4, 5, 6, 7, 8, 9}) AddItem(number, {MENUIF_HOTSPOT, MENUIF_INTERACTIVE, MENUIF_DESTINATION_MENU});
        // Items 4 and 5 lead to the menus named as CoopScreen and MainScreen in the settings
        // above; the names must agree for the ways out to be told apart.
        items[5]->destinationMenu = "Main";
        items[4]->destinationMenu = "CoopSetup";
        AddItem(2, {MENUIF_TEXTAREA});
        AddItem(3, {MENUIF_TEXT});
        AddItem(10, {MENUIF_TEXTAREA}).answers.Set("GetVisibleLines", 4);
        AddItem(11, {MENUIF_EDIT, MENUIF_INTERACTIVE});
        AddItem(12, {MENUIF_TEXTAREA});
        AddItem(14, {MENUIF_IMAGE});
        AddItem(15, {MENUIF_TEXT});
        AddItem(16, {MENUIF_TEXTAREA});
    }
    void TearDown() override {
        // Null when a test has already closed its screen, as the score sheet test does.
        if (screen) {
            screen->ExitMenuCode();
            screen->DeleteObject(1);
        }
        // Tests point these at lists local to their own body, gone by now, so the next test must
        // not inherit the addresses.
        g_Mission.weaponTypes = nullptr;
        g_Mission.bulletTypes = nullptr;
        ScreenTest::TearDown();
    }
    // A player of the session in a state, with his data blob.
    void AddPlayer(uint32_t id, const char* name, uint32_t state) {
        // The entry is stored without its data pointer. BindBlobs fills that in, so a player added
        // after Open has no data until it runs again.
        NetPlayerEntry entry{};
        StrCopy(entry.info.name, name, sizeof entry.info.name);
        entry.playerId = id;
        blobs.push_back(std::vector<uint8_t>(NETMODE_PLAYER_DATA_WIRE_SIZE));
        NetmodePlayerData data{};
        data.state = state;
        WriteNetmodePlayerData(data, blobs.back().data());
        net.players.push_back(entry);
    }
    // Pairs players and blobs by index, which holds as long as every player comes in through
    // AddPlayer.
    void BindBlobs() {
        for (size_t i = 0; i < net.players.size(); ++i) {
            net.players[i].info.data = blobs[i].data();
            net.players[i].info.dataSize = static_cast<int>(blobs[i].size());
        }
    }
    // Takes the index in order of adding, not the player id. The record is rewritten in place, so
    // the pointer held by the network entry stays good and an open screen can see the change.
    void SetState(size_t player, uint32_t state) {
        NetmodePlayerData data = ReadNetmodePlayerData(blobs[player].data());
        data.state = state;
        WriteNetmodePlayerData(data, blobs[player].data());
    }
    // Binding comes first because the player list is already filled when InitMenuCode returns. The
    // fixture takes over the screen and TearDown deletes it.
    void Open(NetworkDebriefClass* opened) {
        BindBlobs();
        screen = opened;
        screen->InitMenuCode();
    }

    FakeNetwork net;
    // Owns the bytes that the entries in net.players point into.
    std::vector<std::vector<uint8_t>> blobs;
    NetworkDebriefClass* screen = nullptr;
};

}  // namespace

TEST_F(NetworkDebriefTest, FlyingAgainWaitsUntilEveryPlayerIsBackAndThenStaysOpen) {
    net.host = true;
    AddPlayer(5, "Pilot One", 5);
    AddPlayer(8, "Pilot Two", 3);
    blobs.reserve(4);
    Open(new DebriefNetsortieClass);
    EXPECT_EQ(net.sessionFlag, 0);  // the host lowers it for everybody
    EXPECT_EQ(ReadNetmodePlayerData(net.playerData.data()).state, PLAYER_STATE_DEBRIEFING);
    EXPECT_FALSE(items[4]->enabled);
    EXPECT_FALSE(items[1]->enabled);
    EXPECT_FALSE(items[7]->active);
    EXPECT_EQ(screen->FirstPage, 6);
    EXPECT_EQ(screen->LastPage, 8);  // hiding 7 and 8 inside the range leaves it; 9 narrows it
    EXPECT_EQ(mnu.menuNames, (std::vector<std::string>{"Main", "Connect"}));
    EXPECT_EQ(items[12]->lines, (std::vector<std::string>{"Pilot One (debriefing)", "0/0 (0)", "Pilot Two (flying)", "0/0 (0)"}));

    // The list is refreshed every tenth frame, and only when it changed.
    SetState(1, 5);
    net.answers.Set("netPlayerListChanged", 1);
    for (int frame = 0; frame < 9; ++frame) screen->Update();
    EXPECT_FALSE(items[4]->enabled);
    screen->Update();
    EXPECT_TRUE(items[4]->enabled);
    // Pilot Two is flying again and the list still reports a change, yet item 4 must not be shut
    // once it has opened.
    SetState(1, 3);
    for (int frame = 0; frame < 10; ++frame) screen->Update();
    EXPECT_TRUE(items[4]->enabled);

    // Fly again: back to the co-operative set-up, every menu of the history left.
    mnu.focusPosition = 4;
    // The release acts on the item in focus, here 4, whose destination becomes the default menu.
    InputEventRecord release = Button(0, 0);
    screen->InputEvent(&release);
    EXPECT_EQ(mnu.defaultMenu, "CoopSetup");
    ASSERT_FALSE(mnu.messages.empty());
    EXPECT_EQ(mnu.messages.back(), std::make_pair(static_cast<int>(MNU_MSG_JUMP_ITEM_MENU), -1));
}

TEST_F(NetworkDebriefTest, AChatLineGoesToEveryPlayerAndALobbyLaunchEndsTheMenus) {
    folder->Write("Options.ini", "[MultiplayerOptions]\nLobbyLaunched=1\n");
    AddPlayer(5, "Pilot One", 5);
    Open(new DebriefNetsortieClass);
    EXPECT_EQ(net.sessionFlag, 1);  // a client leaves the flag alone
    EXPECT_TRUE(items[4]->enabled);  // alone in the session, he is everybody

    // The percent sign shows that the line travels as plain text and is not taken for a format
    // string.
    items[11]->text = "100% ready";
    screen->MenuMessage(11);
    ASSERT_FALSE(net.chat.empty());
    EXPECT_STREQ(net.chat.back().text, "100% ready");
    EXPECT_EQ(items[11]->text, "");

    mnu.focusPosition = 5;
    // Nothing may be queued yet, so the message checked below can only come from this release.
    ASSERT_TRUE(mnu.messages.empty());
    InputEventRecord release = Button(0, 0);
    screen->InputEvent(&release);
    EXPECT_EQ(mnu.messages.back(), std::make_pair(static_cast<int>(MNU_MSG_EXIT), 2));
}

// Leaving the network screens for the main menu leaves the game; the files a host sent are dropped
// and the weapon and round types are read again from this machine's own.
TEST_F(NetworkDebriefTest, LeavingForTheMainMenuReloadsTheWeaponAndRoundTypes) {
    AddPlayer(5, "Pilot One", 5);
    FakeWeaponTypeList weapons;
    ScreenBulletList bullets;
    g_Mission.weaponTypes = &weapons;
    g_Mission.bulletTypes = &bullets;
    Open(new DebriefNetsortieClass);
    mnu.focusPosition = 5;
    InputEventRecord release = Button(0, 0);
    screen->InputEvent(&release);
    ASSERT_FALSE(mnu.messages.empty());
    EXPECT_EQ(mnu.messages.back(), std::make_pair(static_cast<int>(MNU_MSG_JUMP_ITEM_MENU), 5));
    // Counts of exactly one catch a skipped step as well as a repeated one.
    EXPECT_EQ(net.log.Count("netLeaveSession"), 1);
    EXPECT_EQ(weapons.loads, 1);
    EXPECT_EQ(bullets.reloads, 1);
}

TEST_F(NetworkDebriefTest, TheScoreSheetListsGunsBeforeMissilesWithTheirHitRates) {
    NetmodePlayerData own{};
    own.kills = 7;
    own.losses = 2;
    own.score = 140;
    // The player's own totals must be in place before Open, which builds the sheet; 7 kills to 2
    // losses give "3.5 : 1".
    WriteNetmodePlayerData(own, net.playerData.data());
    FakeWeaponTypeList weapons;
    WeaponRecord dart{};
    StrCopy(dart.FullName, "Dart Missile", sizeof dart.FullName);
    // The missile events below carry type index 1, so the record fills both places.
    weapons.records = {&dart, &dart};
    ScreenBulletList bullets;
    bullets.Add("Cannon Round", 0.1f);
    g_Mission.weaponTypes = &weapons;
    g_Mission.bulletTypes = &bullets;
    // The menus hold their own text table while any menu is up.
    g_Mission.txt->txtLoadTextFile("MenuText.str");
    // A missile first, then the gun: guns are still listed first.
    Log(EVENT_WEAPON_RELEASED, 0, -1, 1, 4);
    // One impact for the four missiles released: 1 / 4 = 25%.
    Log(EVENT_WEAPON_IMPACT, 0, 40, 1);
    Log(EVENT_ROUNDS_FIRED, 0, -1, 0, 40);
    // Three hits from 40 rounds: 3 / 40 = 7.5%.
    for (int hit = 0; hit < 3; ++hit) Log(EVENT_GUN_HIT_OBJECT, 0, 40, 0);
    Open(new DebriefNetmeleeClass);
    const std::vector<std::string>& lines = items[16]->lines;
    // Compares whole lines, so "4" does not match "40", and answers the first match or -1.
    auto at = [&](const std::string& text) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == text) return static_cast<int>(i);
        return -1;
    };
    EXPECT_GE(at("3.5 : 1"), 0);
    EXPECT_GE(at("140"), 0);
    // These must be present before their order is compared, since a missing line's -1 would pass
    // as coming first.
    ASSERT_GE(at("40"), 0);
    ASSERT_GE(at("7.5%"), 0);
    ASSERT_GE(at("25%"), 0);
    EXPECT_LT(at("7.5%"), at("25%"));
    EXPECT_LT(at("Cannon Round"), at("Dart Missile"));
    EXPECT_LT(at("40"), at("4"));
    // Closed here while the local lists and the text table still exist; the null keeps TearDown
    // from closing it again.
    screen->ExitMenuCode();
    screen->DeleteObject(1);
    screen = nullptr;
    g_Mission.txt->txtUnloadTextFile("MenuText.str");
}

TEST_F(NetworkDebriefTest, KillRatiosAndHitRatesReadAsTheScoreSheetShowsThem) {
    g_Mission.txt->txtLoadTextFile("MenuText.str");
    // The larger count is divided by the smaller, with one decimal up to 10.0 and a rounded whole
    // number above: 25 / 2 = 12.5 reads 13. When the smaller is 0 or 1 the counts stand as they
    // are, and 0 to 0 is "n/a". Equal counts put the decimal on the losses' side.
    const struct {
        int kills, losses;
        const char* want;
    } rows[] = {{0, 0, "n/a"},          {3, 0, "3 : 0"},    {0, 2, "0 : 2"},     {7, 2, "3.5 : 1"},
                {25, 2, "13 : 1"},      {2, 7, "1 : 3.5"},  {4, 4, "1 : 1.0"},   {20, 2, "10.0 : 1"},
                {5, 1, "5 : 1"},        {1, 6, "1 : 6"}};
    for (const auto& row : rows) {
        char text[64];
        MakeKillRatioText(row.kills, row.losses, text, sizeof text);
        EXPECT_STREQ(text, row.want) << row.kills << ":" << row.losses;
    }
    g_Mission.txt->txtUnloadTextFile("MenuText.str");
    // A rate below 10 keeps one decimal; from 10 up it is whole, so 1 of 10 reads "10%", unlike
    // the ratio's "10.0".
    const struct {
        int fired, hits;
        const char* want;
    } rates[] = {{3, 0, "0.0%"}, {40, 3, "7.5%"}, {40, 8, "20%"}, {10, 1, "10%"}};
    for (const auto& rate : rates) {
        char text[32];
        ASSERT_TRUE(MakeHitPercentText(rate.fired, rate.hits, text, sizeof text));
        EXPECT_STREQ(text, rate.want) << rate.fired << " " << rate.hits;
    }
    // With nothing fired there is no rate, even if hits were counted: the call answers false and
    // leaves the caller's buffer untouched.
    char text[32] = "kept";
    EXPECT_FALSE(MakeHitPercentText(0, 2, text, sizeof text));
    EXPECT_STREQ(text, "kept");
}
