// The radar warning receiver seeing the radars round the player's aircraft: symbols at their
// bearings by the emitter's radar state, and the track and lock tones.
#include "tests/avionics/avionics_fixture.h"

namespace {

const char* const WARNING_DATA =
    "[AvionicsData]\nAvailableModes=SEARCH\n"
    "[TextureData]\nRWRTexture=Warner.tga\n"
    "[RWR]\nAirSearchTexture=AirSearch.tga\nAirTrackTexture=AirTrack.tga\nAirLockTexture=AirLock.tga\n"
    "GroundSearchTexture=GroundSearch.tga\nGroundTrackTexture=GroundTrack.tga\nGroundLockTexture=GroundLock.tga\n"
    "SearchPosition=0.8\nTrackPosition=0.6\nLockPosition=0.4\nSearchSize=0.1\nTrackSize=0.1\nLockSize=0.1\n"
    "SearchFlash=TRUE\nSearchFlashRate=0\nLockFlash=TRUE\nLockFlashRate=0.25\n"
    "TrackSound=TrackTone.wav\nLockSound=LockTone.wav\n";

class RadarWarningTest : public AvionicsTest {
protected:
    void StartWarner() {
        StartLibrary();
        for (int id = 0; id < 32; ++id) gfx.textureSizes[id] = {100, 60};
        snd.answers.Queue<int>("sndLoadSoundFile", {7, 8});
        snd.answers.Set("sndPlaySound", 5);
        LoadData(WARNING_DATA);
        AttachOwner(1);  // the radar stays off: only the warner draws
    }
    // The centre of the last quad drawn with the texture, as (x, y) of the -1..1 square; false when
    // none was drawn since the log was cleared.
    bool SymbolAt(int texture, float* x, float* y) {
        const auto& calls = gfx.log.Calls();
        size_t quad = 0;
        bool found = false;
        int current = -1;
        for (const auto& call : calls) {
            if (call.name == "gfxSetPrimitiveTexture") current = static_cast<int>(call.Int(0));
            if (call.name != "gfxAddColorQuads") continue;
            if (current == texture) {
                *x = *y = 0.0f;
                for (int i = 0; i < 4; ++i) {
                    *x += gfx.colorQuadVertices[quad + i].x * 0.25f;
                    *y += gfx.colorQuadVertices[quad + i].z * 0.25f;
                }
                found = true;
            }
            quad += 4;
        }
        return found;
    }
    void Frame() {
        gfx.log.Clear();
        gfx.colorQuadVertices.clear();
        avn->avnUpdate(0.1f);
        avn->avnRender();
    }
};

}  // namespace

TEST_F(RadarWarningTest, ATexturePaddedToPowersOfTwoTakesTheWarner) {
    StartWarner();
    EXPECT_EQ(gfx.log.Last("gfxCreateRenderTargetTexture").Int(0), 128);
    EXPECT_EQ(gfx.log.Last("gfxCreateRenderTargetTexture").Int(1), 64);
    EXPECT_NE(avn->avnGetRwrTexture(), -1);
    EXPECT_EQ(avionics->rwr.flash[RWR_SEARCH].flashing, 0);  // a rate of 0 never flashes
    EXPECT_EQ(avionics->rwr.flash[RWR_LOCK].flashing, 1);
    Frame();
    EXPECT_EQ(avionics->scopeRecord->viewportRight, 126);
    EXPECT_EQ(avionics->scopeRecord->viewportBottom, 62);
    EXPECT_EQ(gfx.log.Last("gfxSetRenderTarget").Int(0), -1);
}

TEST_F(RadarWarningTest, AnEnemyRadarTrackingTheAircraftShowsAtItsBearingAndSoundsTheTones) {
    StartWarner();
    const int airTrack = avionics->rwr.airTextures[RWR_TRACK], airLock = avionics->rwr.airTextures[RWR_LOCK];
    owner.heading = 0.0f;
    FakeUnitObject& enemy = AddAircraft(3, 5000.0, 0.0, 1000.0);  // due east: the owner's right
    enemy.radarMode = 2;
    enemy.radarTargetId = 1;
    Frame();
    float x = 0, y = 0;
    ASSERT_TRUE(SymbolAt(airTrack, &x, &y));
    EXPECT_NEAR(x, 0.6f, 1e-6f);
    EXPECT_NEAR(y, 0.0f, 1e-6f);
    EXPECT_EQ(avn->avnUpdateRwrTone(), 1);
    EXPECT_EQ(snd.log.Last("sndPlaySound").Int(1), 7);

    // Turned to face east, the emitter is dead ahead, at the top.
    owner.heading = 1.5707964f;
    enemy.radarMode = 3;
    Frame();
    ASSERT_TRUE(SymbolAt(airLock, &x, &y));
    EXPECT_NEAR(x, 0.0f, 1e-6f);
    EXPECT_NEAR(y, 0.4f, 1e-6f);
    snd.log.Clear();
    EXPECT_EQ(avn->avnUpdateRwrTone(), 2);
    EXPECT_EQ(snd.log.Count("sndStopSound"), 1);  // the track tone gives way to the lock tone
    EXPECT_EQ(snd.log.Last("sndPlaySound").Int(1), 8);
    // The same lock again: the tone is started again without a stop.
    Frame();
    snd.log.Clear();
    EXPECT_EQ(avn->avnUpdateRwrTone(), 2);
    EXPECT_FALSE(snd.log.Has("sndStopSound"));
    EXPECT_EQ(snd.log.Count("sndPlaySound"), 1);
}

TEST_F(RadarWarningTest, RadarsThatDoNotThreatenTheAircraftGiveNoWarning) {
    StartWarner();
    const RadarWarningClass& rwr = avionics->rwr;
    FakeUnitObject& elsewhere = AddAircraft(3, 0.0, 8000.0, 0.0);
    elsewhere.radarMode = 3;
    elsewhere.radarTargetId = 99;
    FakeUnitObject& searching = AddAircraft(4, 0.0, -8000.0, 0.0);
    searching.radarMode = 1;
    searching.radarEmission = 0.0f;
    FakeUnitObject& site = AddGroundObject(5, -3000.0, 0.0, 0.0);
    site.radarMode = 1;
    site.radarEmission = 0.0f;
    Frame();
    float x, y;
    EXPECT_FALSE(SymbolAt(rwr.airTextures[RWR_LOCK], &x, &y));
    EXPECT_FALSE(SymbolAt(rwr.airTextures[RWR_SEARCH], &x, &y));
    EXPECT_FALSE(SymbolAt(rwr.groundTextures[RWR_SEARCH], &x, &y));
    EXPECT_EQ(avn->avnUpdateRwrTone(), 0);
    EXPECT_FALSE(snd.log.Has("sndPlaySound"));

    // A search radar whose emission reaches the aircraft shows, without a warning.
    site.radarEmission = 3.0f;
    Frame();
    ASSERT_TRUE(SymbolAt(rwr.groundTextures[RWR_SEARCH], &x, &y));
    EXPECT_NEAR(x, -0.8f, 1e-6f);
    EXPECT_EQ(avn->avnUpdateRwrTone(), 0);
}

TEST_F(RadarWarningTest, ALockSymbolFlashesAtItsRateWhileTheWarningHolds) {
    StartWarner();
    const int groundLock = avionics->rwr.groundTextures[RWR_LOCK];
    FakeUnitObject& site = AddGroundObject(5, 0.0, 4000.0, 0.0);
    site.radarMode = 3;
    site.radarTargetId = 1;
    std::vector<bool> shown;
    for (int frame = 0; frame < 6; ++frame) {
        Frame();
        float x, y;
        shown.push_back(SymbolAt(groundLock, &x, &y));
        EXPECT_EQ(avn->avnUpdateRwrTone(), 2) << "frame " << frame;
    }
    // 0.1 s frames against a 0.25 s rate: hidden after the third frame, shown again after the fifth.
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false, false, true}));
}

TEST_F(RadarWarningTest, DrawnWithoutAnUpdateTheWarnerTakesTheAircraftWhereItIsNow) {
    StartWarner();
    const int airTrack = avionics->rwr.airTextures[RWR_TRACK];
    FakeUnitObject& enemy = AddAircraft(3, 5000.0, 0.0, 1000.0);  // east of where the owner was attached
    enemy.radarMode = 2;
    enemy.radarTargetId = 1;
    // Flown by the AI pilot, the aircraft is drawn but not updated: it has flown on past the
    // emitter and turned east, so the emitter lies behind it.
    owner.position[0] = 10000.0;
    owner.heading = 1.5707964f;
    gfx.log.Clear();
    gfx.colorQuadVertices.clear();
    avn->avnRender();
    float x = 0, y = 0;
    ASSERT_TRUE(SymbolAt(airTrack, &x, &y));
    EXPECT_NEAR(x, 0.0f, 1e-6f);
    EXPECT_NEAR(y, -0.6f, 1e-6f);
    EXPECT_EQ(avn->avnUpdateRwrTone(), 1);
}

TEST_F(RadarWarningTest, DetachingTheRadarLeavesTheWarnerWithoutItsAircraft) {
    // avnAttach(null) lets go of the warner's aircraft too: the lock tone stops at the next tone
    // call and the flash phases stand still, though the enemy still locks the aircraft.
    StartWarner();
    FakeUnitObject& site = AddGroundObject(5, 0.0, 4000.0, 0.0);
    site.radarMode = 3;
    site.radarTargetId = 1;
    Frame();
    ASSERT_EQ(avn->avnUpdateRwrTone(), 2);
    ASSERT_EQ(snd.log.Last("sndPlaySound").Int(1), 8);

    avn->avnAttach(nullptr);
    EXPECT_EQ(avionics->rwr.owner, nullptr);
    const float timer = avionics->rwr.flash[RWR_LOCK].timer;
    snd.log.Clear();
    Frame();
    EXPECT_EQ(avionics->rwr.flash[RWR_LOCK].timer, timer);
    EXPECT_FALSE(gfx.log.Has("gfxSetRenderTarget"));
    EXPECT_EQ(avn->avnUpdateRwrTone(), 0);
    EXPECT_EQ(snd.log.Count("sndStopSound"), 1);
    EXPECT_FALSE(snd.log.Has("sndPlaySound"));
}
