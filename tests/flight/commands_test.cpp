#include <filesystem>
#include <string>
#include <vector>

#include "core/ini_file.h"
#include "tests/flight/flight_fixture.h"

namespace {

std::vector<std::string> Texts(const std::vector<RecordedCall>& calls, size_t argument) {
    std::vector<std::string> texts;
    for (const RecordedCall& call : calls) texts.push_back(call.Text(argument));
    return texts;
}

TEST_F(FlightTest, PauseAndTimeCompressionFollowTheMission) {
    Start({"MSN", "MSG", "OBJ"});
    const char* presses[] = {"TIME_COMPRESSION", "TIME_COMPRESSION", "TIME_COMPRESSION", "TIME_COMPRESSION",
                             "NORMAL_TIME",      "TIME_COMPRESSION", "NORMAL_TIME",      "PAUSE_FLIGHT",
                             "PAUSE_FLIGHT",     "EXIT_FLIGHT"};
    for (int i = 0; i < 10; ++i) PressAt(i + 1, presses[i]);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(fakes.msg.shown, (std::vector<std::string>{"Time x2", "Time x4", "Time x8", "Normal time", "Time x2",
                                                        "Normal time", "Paused", "Unpaused"}));
    // A command acts from the next frame on: the frame that reads it has already taken its time.
    // The paused frame simulates nothing and hands the mission no time.
    const float frame = 0.02f;
    std::vector<float> expected = {frame,        frame,        frame, frame * 2.0f, frame * 4.0f, frame * 8.0f,
                                   frame,        frame,        frame * 2.0f, 0.0f, frame,        frame};
    std::vector<float> missionTime;
    for (const RecordedCall& call : fakes.msn.log.Of("msnUpdate")) missionTime.push_back(call.Float(0));
    EXPECT_EQ(missionTime, expected);
    int pausedUpdates = 0;
    for (const RecordedCall& call : fakes.obj.log.Of("objUpdateObjects")) pausedUpdates += call.Float(0) == 0.0f;
    EXPECT_EQ(pausedUpdates, 1);

    // A mission that forbids both: the commands do nothing and show nothing.
    fakes.msg.shown.clear();
    fakes.msn.answers.Set("msnCanPause", 0);
    fakes.msn.answers.Set("msnCanCompressTime", 0);
    host->Controls().ClearScript();
    PressAt(1, "TIME_COMPRESSION");
    PressAt(2, "PAUSE_FLIGHT");
    PressAt(3, "EXIT_FLIGHT");
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(fakes.msg.shown.empty());
    EXPECT_EQ(flight->fltGetTimeScale(), 1.0f);
    EXPECT_EQ(flight->fltIsPaused(), 0);
}

TEST_F(FlightTest, ScreenShotsTakeTheNextFreeNumberAcrossFlights) {
    Start({"GFX"});
    std::string shots = folder.Path() + "/shots";
    folder.Write("shots/Shot001.bmp", "taken before");
    flight->fltSetScreenShotFolder(shots.c_str());
    struct Case {
        const char* format;
        int presses;
        std::vector<std::string> written;
    } cases[] = {
        {"Shot%03d.bmp", 2, {"Shot002.bmp", "Shot003.bmp"}},
        // The next flight goes on counting.
        {"Shot%03d.bmp", 1, {"Shot004.bmp"}},
        // A format that does not take one integer is a plain name; the limit of 5 ends the numbers.
        {"Pic%n%s.bmp", 2, {"Pic%n%s.bmp"}},
    };
    for (const Case& c : cases) {
        startup.Set("ScreenShot", "FilenameFormat", c.format);
        folder.Write("Flight/Flight.ini", startup.Text());
        fakes.gfx.log.Clear();
        host->Controls().ClearScript();
        for (int i = 0; i < c.presses; ++i) PressAt(i + 1, "SCREEN_SHOT");
        PressAt(c.presses + 1, "EXIT_FLIGHT");
        EXPECT_EQ(Run(), 0) << c.format;
        EXPECT_EQ(Texts(fakes.gfx.log.Of("gfxTakeScreenShot"), 0), c.written) << c.format;
    }
    EXPECT_TRUE(std::filesystem::exists(shots + "/Shot001.bmp"));

    // A folder that cannot be entered takes no screenshot (it would land in the flight's folder).
    startup.Set("ScreenShot", "FilenameFormat", "Shot%03d.bmp").Set("ScreenShot", "MaxScreenShot", "50");
    folder.Write("Flight/Flight.ini", startup.Text());
    flight->fltSetScreenShotFolder((folder.Path() + "/no-such-folder").c_str());
    fakes.gfx.log.Clear();
    host->Controls().ClearScript();
    PressAt(1, "SCREEN_SHOT");
    PressAt(2, "EXIT_FLIGHT");
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(fakes.gfx.log.Has("gfxTakeScreenShot"));
}

TEST_F(FlightTest, NetworkChatLineReachesNetworkAndMessagesAsText) {
    Start({"MSN", "NET", "MSG"});
    fakes.msn.answers.Set("msnIsNetworkMission", 1);
    fakes.net.state = NET_SESSION_GAME;
    fakes.net.frameTime = 0.05f;
    PressAt(1, "CHAT_ALL");
    TypeAt(2, "hello %s%n");
    EnterAt(3);
    PressAt(4, "CHAT_ENEMY");
    EnterAt(5);  // an empty line is not sent
    PressAt(6, "EXIT_FLIGHT");
    EXPECT_EQ(Run(), 0);
    std::vector<RecordedCall> sent = fakes.net.log.Of("netAddChatText");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Text(0), "hello %s%n");
    EXPECT_EQ(sent[0].Int(1), -1);
    EXPECT_EQ(sent[0].Int(2), -1);
    std::vector<std::string> chat = Texts(fakes.msg.log.Of("msgShowChatMessage"), 1);
    EXPECT_NE(std::find(chat.begin(), chat.end(), "To all>hello %s%n_"), chat.end()) << testing::PrintToString(chat);
    EXPECT_NE(std::find(chat.begin(), chat.end(), "To enemy>_"), chat.end()) << testing::PrintToString(chat);
    // In a network flight the network clock gives the time, not the frame clock.
    EXPECT_EQ(fakes.msn.log.Of("msnUpdate").back().Float(0), 0.05f);
}

TEST_F(FlightTest, CooperativeStartWaitsListingPlayersAsText) {
    Start({"MSN", "NET", "MSG", "OBJ"});
    fakes.msn.answers.Set("msnIsNetworkMission", 1);
    fakes.msn.mission.header.missionKind = 4;
    fakes.net.state = NET_SESSION_GAME;
    NetPlayerEntry waiting{};
    std::snprintf(waiting.info.name, sizeof waiting.info.name, "Ace %%s%%n");
    NetPlayerEntry ready{};
    std::snprintf(ready.info.name, sizeof ready.info.name, "Bee");
    ready.info.ready = 1;
    fakes.net.players = {waiting, ready};
    PressAt(3, "EXIT_FLIGHT");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(fakes.msg.shown, std::vector<std::string>{"Waiting for Ace %s%n..."});
    // Waiting keeps the flight paused: the objects get a step of 0 each frame.
    for (const RecordedCall& call : fakes.obj.log.Of("objUpdateObjects")) EXPECT_EQ(call.Float(0), 0.0f);
    EXPECT_EQ(fakes.obj.log.Count("objUpdateObjects"), 3);
}

TEST_F(FlightTest, HostPluginsDrawALineThroughGraphics) {
    startup.Set("Skyloop", "HUDDLL", "HeadUpDisplay").Set("Skyloop", "CommDLL", "RadioComm.dll");
    Start({"GFX"});
    PressAt(1, "EXIT_FLIGHT");
    EXPECT_EQ(Run(), 0);
    std::vector<std::string> lines = Texts(fakes.gfx.log.Of("gfxDrawText"), 0);
    int hudLines = 0;
    for (const std::string& line : lines) hudLines += line.rfind("ALT ", 0) == 0;
    EXPECT_EQ(hudLines, 3 * 9);  // one a frame, drawn nine times: its outline in eight directions, then itself
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "RADIO"), lines.end());  // the radio menu is closed
    EXPECT_FALSE(host->Modules().IsLoaded("HeadUpDisplay"));
    EXPECT_FALSE(host->Modules().IsLoaded("RadioComm"));
}

}  // namespace

namespace {

int StoredTerrainDetail(Host& host) {
    IniFileClass* lent = nullptr;
    host.Options().optLendOptions(&lent);
    int value = lent ? lent->GetInt("GraphicsOptions", "TerrainDetail", -1) : -1;
    host.Options().optReturnOptions(&lent);
    return value;
}

}  // namespace

// A network flight writes the network game's options into the player's (the terrain detail
// among them); the unload gives the player's back however the flight ended.
TEST_F(FlightTest, ANetworkFlightEndedByItsCommandGivesThePlayersOptionsBack) {
    options.Set("GraphicsOptions", "TerrainDetail", "2");
    Start({"MSN", "NET"});
    fakes.msn.answers.Set("msnIsNetworkMission", 1);
    fakes.net.state = NET_SESSION_GAME;
    PressAt(1, "EXIT_FLIGHT");
    Run();
    EXPECT_EQ(StoredTerrainDetail(*host), 2);
}

// A window that loses focus takes the flight out of its network game; the options the game
// wrote are still dropped at the unload.
TEST_F(FlightTest, ANetworkFlightThatLostFocusGivesThePlayersOptionsBack) {
    options.Set("GraphicsOptions", "TerrainDetail", "2");
    Start({"MSN", "NET"});
    fakes.msn.answers.Set("msnIsNetworkMission", 1);
    fakes.net.state = NET_SESSION_GAME;
    host->Application().SetActive(false);
    host->Application().RequestClose();
    Run();
    EXPECT_EQ(fakes.net.log.Count("netLeaveSession"), 1);
    EXPECT_EQ(StoredTerrainDetail(*host), 2);
}
