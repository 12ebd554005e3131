// The commands that act on the player's aircraft: eject, the map, the time skip, the time of day.
#include <memory>
#include <string>
#include <vector>

#include "tests/flight/flight_fixture.h"
#include "tests/support/fake_formation.h"
#include "tests/support/fake_unit.h"

namespace {

constexpr int kPlayer = 7;

class PlayerCommandsTest : public FlightTest {
protected:
    FakeFormationObject player;  // answers the game object, motion and command interfaces

    void StartWithPlayer() {
        startup.Set("SkipToNext", "SkipToNextView", "Tower").Set("SkipToNext", "Timer", "0.5");
        Start({"MSN", "OBJ", "VMG", "MSG", "ENV", "GFX"});
        fakes.msn.answers.Set("msnGetPlayerObjectId", kPlayer);
        player.Register(fakes.obj, kPlayer);
        fakes.vmg.viewNames = {"Cockpit", "Eject", "Tower"};
        // Frames of 0.2 s, the frame cap: the simulated seconds add up quickly.
        host->Clock().SetFixedStep(200);
    }
    std::vector<std::string> ViewsFound() const {
        std::vector<std::string> names;
        for (const RecordedCall& call : fakes.vmg.log.Of("vmgFindView")) names.push_back(call.Text(0));
        return names;
    }
};

TEST_F(PlayerCommandsTest, EjectEndsAFlightFiveSecondsLater) {
    StartWithPlayer();
    PressAt(1, "EJECT");
    PressAt(2, "EJECT");  // once out, the player cannot eject again
    PressAt(3, "MAP");    // nor open the map
    EXPECT_EQ(Run(), 0);  // no EXIT_FLIGHT: the ejection ended the flight
    std::vector<RecordedCall> commands = player.log.Of("SendCommand");
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].Int(0), 63);
    EXPECT_EQ(commands[0].Int(1), -1);
    EXPECT_EQ(fakes.vmg.log.Last("vmgSelectView").Int(0), 1);  // the eject view
    EXPECT_EQ(fakes.vmg.enabled, 0);
    EXPECT_EQ(fakes.obj.log.Last("objSetInputEnabled").Int(0), 0);
    EXPECT_FALSE(fakes.msn.log.Has("msnDrawMap"));
    // Ejected at the first control update; the 26th frame of 0.2 s after it passes five seconds.
    EXPECT_EQ(host->Controls().Updates(), 1 + 26);
}

TEST_F(PlayerCommandsTest, MapHandsViewControlsBackToTheViews) {
    options.Set("ControlOptions", "ControlMap", "Flight.map");
    folder.Write("Flight/Flight.map", "MAP = KEY M\nVIEW_TOWER = KEY F3\nEXIT_FLIGHT = KEY ESCAPE\n");
    StartWithPlayer();
    fakes.vmg.answers.Set("vmgIsViewControl", 1);
    PressAt(1, "MAP");
    PressAt(3, "VIEW_TOWER");
    PressAt(4, "EXIT_FLIGHT");
    EXPECT_EQ(Run(), 0);
    // Two frames of map: drawn from above the player, with the mission's map and the terrain tiles.
    EXPECT_EQ(fakes.msn.log.Count("msnDrawMap"), 2);
    EXPECT_EQ(fakes.vmg.log.Of("vmgHandleControl").size(), 1u);
    EXPECT_EQ(fakes.vmg.log.Last("vmgHandleControl").Int(0), 1);  // VIEW_TOWER's id in the map
    EXPECT_EQ(fakes.vmg.enabled, 1);
    EXPECT_EQ(player.log.Count("GetPosition"), 2);
}

TEST_F(PlayerCommandsTest, TimeSkipRunsDownThenReturnsToTheStartView) {
    StartWithPlayer();
    fakes.msn.answers.Set("msnCanSkipTime", 1);
    PressAt(1, "SKIP_TO_NEXT");
    PressAt(2, "PAUSE_FLIGHT");      // refused during a skip
    PressAt(2, "TIME_COMPRESSION");  // refused during a skip
    PressAt(6, "EXIT_FLIGHT");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ViewsFound(), (std::vector<std::string>{"Cockpit", "Tower", "Cockpit"}));
    // 0.5 s of skip in frames of 0.2 s: the third frame after the command runs it out.
    EXPECT_EQ(fakes.msn.log.Count("msnSkipTime"), 1);
    EXPECT_TRUE(fakes.env.log.Has("envSetTime"));
    EXPECT_TRUE(fakes.msg.shown.empty());
    EXPECT_EQ(fakes.vmg.enabled, 1);
}

TEST_F(PlayerCommandsTest, ChangeTimeAddsTheAmountAndShowsTheTime) {
    StartWithPlayer();
    fakes.env.time.Set(14, 5, 0);
    PressAt(1, "CHANGE_TIME");
    PressAt(2, "EXIT_FLIGHT");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(fakes.env.log.Last("envAddTime").Int(0), 900);
    ASSERT_EQ(fakes.msg.shown.size(), 1u);
    EXPECT_EQ(fakes.msg.shown[0].rfind("Time set to 14", 0), 0u) << fakes.msg.shown[0];
}

// Minutes beyond what an int of seconds holds are kept at the largest time, not overflowed.
TEST_F(PlayerCommandsTest, ChangeTimeBeyondTheLargestTimeIsClamped) {
    for (const char* minutes : {"35791395", "-35791395"}) {
        startup.Set("Skyloop", "ChangeTimeAmount", minutes);
        host.reset();
        fakes.env.log.Clear();
        StartWithPlayer();
        PressAt(1, "CHANGE_TIME");
        PressAt(2, "EXIT_FLIGHT");
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(fakes.env.log.Last("envAddTime").Int(0), minutes[0] == '-' ? -2147483647 : 2147483647) << minutes;
    }
}

}  // namespace

// With CockpitMirrors on, a player aircraft that reports its mirrors (information value 27) and
// their texture (value 28) gets a second perspective camera that draws into the whole texture;
// an aircraft without mirrors, without a texture, or without an information interface gets none,
// and neither does a flight with the option off.
TEST_F(FlightTest, ThePlayersMirrorsGetACameraOfTheirTextureOnlyWhenTheAircraftHasBoth) {
    constexpr int kMirrorTexture = 7;
    struct Case {
        const char* what;
        const char* option;
        bool informs;  // the player's object answers the information interface
        int hasMirrors, texture;
        size_t perspectiveCameras;
    };
    const Case cases[] = {
        {"mirrors and their texture", "1", true, 1, kMirrorTexture, 2},
        {"no mirrors", "1", true, 0, kMirrorTexture, 1},
        {"no mirror texture", "1", true, 1, -1, 1},
        {"no information interface", "1", false, 1, kMirrorTexture, 1},
        {"the option off", "0", true, 1, kMirrorTexture, 1},
    };
    // One player object per case, each under an id of its own, alive until the test ends.
    std::vector<std::unique_ptr<FakeUnitObject>> players;
    int playerId = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++playerId;
        options.Set("GraphicsOptions", "CockpitMirrors", c.option);
        // The mirror camera starts at the far scene's near clip; its pass ends at the near scene's.
        startup.Set("FarSceneClip", "NearClipDistance", "2.5").Set("NearSceneClip", "NearClipDistance", "2.5");
        host.reset();
        fakes.gfx.log.Clear();
        fakes.gfx.textureSizes[kMirrorTexture] = {256, 128};
        // The main camera, the map camera and, when there is one, the mirror camera, in that order.
        FakeCamera main(CAMERA_PERSPECTIVE), map(CAMERA_PARALLEL), mirror(CAMERA_PERSPECTIVE);
        fakes.gfx.answers.Forget("gfxCreateCamera");
        fakes.gfx.answers.Queue("gfxCreateCamera", {static_cast<CameraBaseClass*>(&main), static_cast<CameraBaseClass*>(&map),
                                                    static_cast<CameraBaseClass*>(&mirror)});
        players.push_back(std::make_unique<FakeUnitObject>());
        players.back()->intValues = {{27, c.hasMirrors}, {28, c.texture}};
        Start({"MSN", "OBJ", "GFX", "VMG"});
        fakes.msn.answers.Set("msnGetPlayerObjectId", playerId);
        fakes.vmg.viewNames = {"Cockpit"};  // the start view, from the cockpit
        fakes.vmg.inside = 1;
        if (c.informs) players.back()->Register(fakes.obj, playerId);
        PressAt(1, "EXIT_FLIGHT");
        EXPECT_EQ(Run(), 0);
        size_t perspective = 0;
        for (const RecordedCall& call : fakes.gfx.log.Of("gfxCreateCamera")) perspective += call.Int(0) == CAMERA_PERSPECTIVE;
        EXPECT_EQ(perspective, c.perspectiveCameras);
        bool sizeAsked = false;
        for (const RecordedCall& call : fakes.gfx.log.Of("gfxGetTextureSize")) sizeAsked |= call.Int(0) == kMirrorTexture;
        EXPECT_EQ(sizeAsked, c.perspectiveCameras == 2);
        // Inside the cockpit the frames draw the mirrors into their texture, then the screen again.
        std::vector<int> targets;
        for (const RecordedCall& call : fakes.gfx.log.Of("gfxSetRenderTarget")) targets.push_back(call.Int(0));
        const bool mirrorsDrawn = !targets.empty() && targets[0] == kMirrorTexture && targets.back() == -1;
        EXPECT_EQ(mirrorsDrawn, c.perspectiveCameras == 2);
        // Every camera made is destroyed at the unload.
        EXPECT_EQ(fakes.gfx.log.Count("gfxDestroyCamera"), fakes.gfx.log.Count("gfxCreateCamera"));
        if (perspective < 2) continue;
        const CameraRecord& record = mirror.record;
        EXPECT_EQ(record.viewportLeft, 0);
        EXPECT_EQ(record.viewportTop, 0);
        EXPECT_EQ(record.viewportRight, 255);
        EXPECT_EQ(record.viewportBottom, 127);
        EXPECT_FLOAT_EQ(record.aspect, 1.0f);
        EXPECT_FLOAT_EQ(record.fieldOfView, 45.0f);
        EXPECT_FLOAT_EQ(record.nearDistance, 2.5f);
        EXPECT_FLOAT_EQ(record.minimumSize, main.record.minimumSize);
    }
}
