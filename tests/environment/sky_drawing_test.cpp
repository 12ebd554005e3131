// The sky on the recording GFX: dome, sun and flares, moon and stars, cloud deck, rain and
// reflection maps.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "environment/cloud_layer.h"
#include "environment/texture_names.h"
#include "tests/environment/environment_fixture.h"
#include "tests/support/trace_capture.h"
#include "tools/environment/star_file.h"

namespace {

// The cast holds only for meshes built from ColorVertex. The record keeps its vertices untyped, so
// a mesh with another vertex layout would be misread here without any error.
const ColorVertex* Vertices(DynamicMeshClass* mesh) { return static_cast<const ColorVertex*>(mesh->GetRecord()->mesh.vertices); }

// Adds the two keys the horizon clouds need. The format's first number is the weather type plus
// one and its second the sector counted from one, so type 4 in the last sector asks for
// Horizon5_8.tga.
std::string SkyText() {
    std::string text = WithKey(BaseEnvironmentText(), "Sky", "HorizonCloudTexture", "Sky\\Horizon%d_%d.tga");
    return WithKey(text, "Sky", "HorizonCloud", "HorizonMaterial");
}

}  // namespace

// Pins the mesh layout that the other dome tests index into: three rings of n vertices, one after
// the other, then a single cap vertex at index 3 * n.
TEST_F(EnvironmentTest, DomeRingsStandAtThePanelHeightsWithTheCapAtTheRadius) {
    StartEnvironment();
    ASSERT_EQ(Load(BaseEnvironmentText()), 1);
    const int n = env.dome.ringSize;
    ASSERT_EQ(n, 9);
    for (int k = 0; k < SKY_SECTORS; ++k) {
        ASSERT_NE(env.dome.upper[k], nullptr);
        EXPECT_EQ(env.dome.upper[k]->GetRecord()->mesh.vertexCount, 3 * n + 1);
        // Two bands of 8 quads between the three rings take 2 * 8 * 6 = 96 indices and the cap's 8
        // triangles 24 more, which makes the 120 of 15 * 8.
        EXPECT_EQ(env.dome.upper[k]->GetRecord()->mesh.indexCount, 15 * 8);
        EXPECT_EQ(env.dome.upper[k]->GetRecord()->mesh.flags, 5);
    }
    const ColorVertex* upper = Vertices(env.dome.upper[2]);
    const ColorVertex* lower = Vertices(env.dome.lower[2]);
    // The middle upper ring lies halfway between its neighbours, (10000 + 1500) / 2 = 5750. Both
    // halves have a ring at 1500, so they meet there without a gap. The lower cap has the height
    // of the lowest ring, which closes the dome with a flat floor.
    const float upperRings[3] = {10000.0f, 5750.0f, 1500.0f}, lowerRings[3] = {1500.0f, 0.0f, -10000.0f};
    for (int ring = 0; ring < 3; ++ring)
        for (int j = 0; j < n; ++j) {
            EXPECT_FLOAT_EQ(upper[ring * n + j].z, upperRings[ring]);
            EXPECT_FLOAT_EQ(lower[ring * n + j].z, lowerRings[ring]);
            // Neighbouring floats near 80000 are about 0.008 apart, so this tolerance leaves room
            // for a few rounding steps of the sine and cosine and no more.
            EXPECT_NEAR(std::hypot(upper[ring * n + j].x, upper[ring * n + j].y), 80000.0f, 0.05f);
        }
    EXPECT_FLOAT_EQ(upper[3 * n].z, 80000.0f);
    EXPECT_FLOAT_EQ(lower[3 * n].z, -10000.0f);
    // Sector 2 spans the headings 90 to 135 degrees: its first ring vertex lies on +x.
    EXPECT_NEAR(upper[0].x, 80000.0f, 0.05f);
    // Headings run clockwise from +y, which puts 90 degrees on +x with y at zero. Swapped axes or
    // a reversed turn would show up in this pair of checks.
    EXPECT_NEAR(upper[0].y, 0.0f, 0.05f);
    // Every index stays inside the mesh.
    for (int k = 0; k < SKY_SECTORS; ++k) {
        const MeshRecord& mesh = env.dome.lower[k]->GetRecord()->mesh;
        for (int i = 0; i < mesh.indexCount; ++i) EXPECT_LT(mesh.indices[i], mesh.vertexCount);
    }
}

// The distance has to be set before the load, which builds the dome from it. Against the radius of
// 80000 in the test above, 40000 gives a scale of 0.5: the panel height falls from 10000 to 5000
// and the position from 200 to 100.
TEST_F(EnvironmentTest, VisibleDistanceBeforeTheLoadScalesTheDome) {
    StartEnvironment();
    env.envSetVisibleDistance(40000.0f);
    ASSERT_EQ(Load(WithKey(BaseEnvironmentText(), "Sky", "SkyHeightPosition", "200")), 1);
    EXPECT_FLOAT_EQ(env.dome.radius, 40000.0f);
    EXPECT_FLOAT_EQ(env.dome.panelHeight, 5000.0f);
    EXPECT_FLOAT_EQ(env.dome.heightPosition, 100.0f);
}

// Compares two heights rather than checking one, so the result does not depend on where the dome
// stands at sea level: 5000 / 10 = 500 lower.
TEST_F(EnvironmentTest, DomeIsDrawnATenthOfTheCameraAltitudeLower) {
    StartEnvironment();
    ASSERT_EQ(Load(BaseEnvironmentText()), 1);
    SetClock(2026, 6, 1, 12, 0, 0);
    // Runs one frame in the order the sky needs (update, prepare, render) and returns the z of the
    // position queued last for the first upper sector. Taking the last call lets the lambda be
    // used again without clearing the mesh's log.
    auto drawnAt = [&](double altitude) {
        PlaceCamera(0.0, 0.0, altitude);
        env.envUpdateEnvironment(0.0f);
        env.envPrepareSky();
        env.envRenderSky();
        auto* mesh = static_cast<FakeDynamicMesh*>(env.dome.upper[0]);
        return static_cast<float>(mesh->log.Last("QueueAtPositionUntested").Values(0)[2]);
    };
    float atSea = drawnAt(0.0), high = drawnAt(5000.0);
    EXPECT_FLOAT_EQ(atSea - high, 500.0f);
}

TEST_F(EnvironmentTest, WeatherSwitchedBackAndForthLoadsNoTextureTwice) {
    StartEnvironment();
    ASSERT_EQ(Load(SkyText()), 1);
    // The sequence comes back to types 1, 2 and 4 after other weather has been set in between, so
    // a cache that remembered just the latest type would load their textures again.
    for (int type : {1, 2, 1, 0, 2, 4, 1, 4})
        SetWeather(type, 1000.0f, 100.0f, type == 0 ? 0.8f : 0.0f);
    // Counts the loads by file name, so a repeated load shows as a count of 2 and the map's size
    // is the number of different textures.
    std::map<std::string, int> loads;
    for (const RecordedCall& call : gfx.log.Of("gfxLoadTexture")) ++loads[call.Text(0)];
    int horizon = 0;
    for (const auto& [name, count] : loads) {
        EXPECT_EQ(count, 1) << name;
        // The comparison adds 1 for a horizon texture and 0 for another, so this counts distinct
        // names and not load calls.
        horizon += name.find("Horizon") != std::string::npos;
    }
    EXPECT_EQ(horizon, 4 * SKY_SECTORS);  // types 1, 2, 0 and 4
    EXPECT_NE(loads.find(std::string(env.dataFolder) + "\\Sky\\Horizon5_8.tga"), loads.end());
}

// A texture name format comes from a data file and is later filled with integers. A conversion of
// another type, or one too many, would make the formatting read arguments that were not passed.
TEST_F(EnvironmentTest, TextureFormatsNeedExactlyTheirIntegerConversions) {
    // The count is the number of integers the caller will pass. %% uses up none, so 100%%_%d.tga
    // takes one, while %*d takes a second one for its width and %ld reads a long. Flags, width and
    // precision on a plain integer conversion are accepted.
    struct {
        const char* format;
        int count;
        bool accepted;
    } const cases[] = {
        {"Horizon%d_%d.tga", 2, true}, {"Horizon%d.tga", 2, false},    {"Horizon%d_%d_%d.tga", 2, false},
        {"Moon%02d.tga", 1, true},     {"Moon%s.tga", 1, false},       {"Moon%n.tga", 1, false},
        {"Moon%ld.tga", 1, false},     {"Moon%*d.tga", 1, false},      {"100%%_%d.tga", 1, true},
        {"Reflect%d_%x_%3d", 3, true}, {"Reflect%d_%d", 3, false},     {"Moon%", 1, false},
        {"Plain.tga", 0, true},        {"%-5.2i", 1, true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsTextureNameFormat(c.format, c.count), c.accepted) << c.format;
    StartEnvironment();
    // One fault of each kind: a string conversion among the sector numbers, two conversions where
    // the moon passes one number, and a pointer conversion in the cloud deck.
    std::string text = WithKey(BaseEnvironmentText(), "Sky", "HorizonCloudTexture", "Sky\\Horizon%s%d.tga");
    text = WithKey(text, "Moon", "MoonTextureFormat", "Moon%d_%d.tga");
    text = WithKey(text, "CloudLayer", "TopTexture", "Top%p.tga");
    ASSERT_EQ(Load(text), 1);
    EXPECT_STREQ(env.dome.horizonCloudFormat, "");
    EXPECT_STREQ(env.moon.textureFormat, "");
    EXPECT_STREQ(env.cloudLayer.topTextureFormat, "");
    // Weather 3 is one that loads deck textures when its formats are good, as the cloud deck test
    // shows, so the zero count proves that a refused format is not used at all.
    SetWeather(3, 1000.0f, 100.0f);
    EXPECT_EQ(gfx.log.Count("gfxLoadTexture"), 0);
}

// The limit counts the terminating zero, so 259 characters remain. The folder's 240 and the
// format's 100 and more go well past it, and a cut name is still reported as a success.
TEST_F(EnvironmentTest, TextureNamesAreCutTo260Bytes) {
    // The 8 extra bytes are a guard zone filled with x. The check of name[TEXTURE_NAME_SIZE] at
    // the end finds a write that goes even one byte past the limit.
    char name[TEXTURE_NAME_SIZE + 8];
    std::fill(name, name + sizeof name, 'x');
    std::string folder(240, 'f');
    std::string format(100, 'n');
    format += "%d.tga";
    ASSERT_TRUE(MakeTextureName(name, folder.c_str(), format.c_str(), 12345));
    EXPECT_EQ(std::string(name).size(), size_t(TEXTURE_NAME_SIZE - 1));
    EXPECT_EQ(name[TEXTURE_NAME_SIZE], 'x');
}

// The frame is the share times the frame count, cut to a whole number and held between 0 and the
// last frame. With 8 frames, 0.5 gives 4, and 1.0 gives 8, which is held at 7.
TEST_F(EnvironmentTest, TwilightSunShowsTheFrameOfItsShareAndNoneWithoutFrames) {
    StartEnvironment();
    std::string text = WithKey(BaseEnvironmentText(), "Sun", "TwilightSunAnimation", "8");
    text = WithKey(text, "Sun", "TwilightSunFormat", "Sun%d.tga");
    ASSERT_EQ(Load(text), 1);
    ASSERT_EQ(env.sun.twilightFrameCount, 8);
    EXPECT_EQ(env.sun.TwilightFrame(0.5f), 4);
    EXPECT_EQ(env.sun.TwilightFrame(1.0f), 7);
    EXPECT_EQ(env.sun.TwilightFrame(0.01f), 0);
    // 8e30 does not fit in an int, and converting such a float is undefined in C++, so the bound
    // has to be applied before the conversion.
    EXPECT_EQ(env.sun.TwilightFrame(1e30f), 7);
    EXPECT_EQ(env.sun.TwilightFrame(-2.0f), 0);
    // Frames count from 0 but their files from 1, so frame 4 shows Sun5.tga.
    EXPECT_STREQ(env.sun.twilightFrames[4].stages[0].textureName, "Sun5.tga");
    EXPECT_EQ(gfx.log.Count("gfxRegisterMaterial"), 8);

    // A second load into the same environment must drop the frames of the first. Without frames
    // the index is -1, which a caller has to check before it uses it on twilightFrames.
    ASSERT_EQ(Load(BaseEnvironmentText()), 1);
    EXPECT_EQ(env.sun.twilightFrameCount, 0);
    EXPECT_EQ(env.sun.TwilightFrame(0.5f), -1);
    // At dusk the sun is drawn without a twilight billboard: only the day sun and its flare.
    Camera().projects = true;
    Camera().projection[0] = 100.0f;
    Camera().projection[2] = 100.0f;
    // Sun drawing takes its camera from this global. No frame is prepared in this test, so the
    // camera is set by hand.
    g_Sky.camera = &Camera();
    // At this brightness a sun with frames also draws a twilight billboard, as
    // SunBillboardsFollowTheSunBrightness shows, so its absence here comes from the missing
    // frames.
    env.lighting.current.sunBrightness = 0.5f;
    env.lighting.current.sunLightLevel = 0.5f;
    env.lighting.current.twilightLensFlare = 0.0f;
    gfx.colorQuads.clear();
    env.sun.Draw(1.0f);
    // Corners 0 and 2 lie opposite each other. A sum above zero means that no fully transparent
    // quad was sent to the device.
    for (const auto& quad : gfx.colorQuads) EXPECT_GT(quad[0].alpha + quad[2].alpha, 0.0f);
    EXPECT_EQ(gfx.colorQuads.size(), 2u);
    EXPECT_EQ(gfx.log.Count("gfxSetPrimitiveMaterial"), static_cast<int>(gfx.colorQuads.size()));
}

// A lens flare lies on the line from the sun through the screen centre. With the sun exactly on
// the centre that line has no direction, so no flare is drawn.
TEST_F(EnvironmentTest, CentredSunDrawsNoLensFlareAndAnOffCentreOneDoes) {
    StartEnvironment();
    std::string text = WithKey(BaseEnvironmentText(), "LensFlare001", "Size", "10");
    text = WithKey(text, "LensFlare001", "Color", "1,1,1,1");
    ASSERT_EQ(Load(text), 1);
    ASSERT_EQ(env.sun.lensFlareCount, 1);
    PlaceCamera(0.0, 0.0, 5000.0);
    SetClock(2026, 6, 1, 12, 0, 0);
    env.envUpdateEnvironment(0.0f);
    env.envPrepareSky();
    Camera().projects = true;
    Camera().projection[0] = 320.0f;
    Camera().projection[2] = 240.0f;
    env.envRenderSky();
    ASSERT_EQ(env.sun.onScreen, 1);
    EXPECT_FLOAT_EQ(env.sun.flareIntensity, 1.0f);
    // Taken after envRenderSky, which adds the sun's own quads, so that the difference afterwards
    // belongs to envRenderSunFlare alone.
    size_t before = gfx.colorQuads.size();
    env.envRenderSunFlare();
    EXPECT_EQ(gfx.colorQuads.size(), before);

    Camera().projection[0] = 200.0f;
    // The sky is rendered again because this call projects the sun, and the flare pass then works
    // from the stored result. Changing the projection alone would leave the flare at the old
    // place.
    env.envRenderSky();
    before = gfx.colorQuads.size();
    env.envRenderSunFlare();
    ASSERT_EQ(gfx.colorQuads.size(), before + 1);
    // PositionFactor 1.2 by default: the flare's centre lies past the screen centre.
    const auto& flare = gfx.colorQuads.back();
    float centre = (flare[0].x + flare[2].x) * 0.5f;
    // The sun is 120 pixels left of the centre at 320. The factor 1.2 puts the flare at 200 + 1.2
    // * 120 = 344, which is 24 pixels past the centre; the line writes the same distance as 60 *
    // 2.4.
    EXPECT_NEAR(centre, 200.0f + 60.0f * 2.4f, 1e-3f);
}

namespace {

// Gives colours to classes O and G alone, with values far apart, so a test can tell a star that
// found its class from one that fell back to O.
std::string StarText(const char* minHeight) {
    std::string text = WithKey(BaseEnvironmentText(), "Stars", "StarDataFile", "Stars.dat");
    text = WithKey(text, "Stars", "SizeFactor", "1");
    text = WithKey(text, "Stars", "MinSize", "-100");
    text = WithKey(text, "Stars", "MinHeight", minHeight);
    text = WithKey(text, "Stars", "OClassColor", "0.1,0.2,0.3,1");
    return WithKey(text, "Stars", "GClassColor", "0.9,0.8,0.7,1");
}

}  // namespace

TEST_F(EnvironmentTest, StarsFromTheToolGrowAtNightFadeAtTheHorizonAndTakeTheirClassColour) {
    StartEnvironment();
    using environment_tools::StarEntry;
    // Each entry holds two angles in degrees, the magnitude and the class letters. The lower-case
    // g checks that class letters are matched by case.
    std::vector<StarEntry> stars = {{0.0f, 0.0f, 1.0f, {'G', 0, 0, 0}}, {10.0f, 20.0f, 3.0f, {'g', 0, 0, 0}},
                                    {30.0f, 40.0f, 2.0f, {'K', 0, 0, 0}}};
    std::vector<uint8_t> bytes = environment_tools::EncodeStarFile(stars);
    // The string is built from iterators because the encoded bytes contain zeros, at which a plain
    // C string would end.
    folder->Write("Stars.dat", std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(Load(StarText("0.2")), 1);
    ASSERT_EQ(env.starField.starCount, 3);
    Star& first = env.starField.stars[0];
    EXPECT_FLOAT_EQ(first.colour[0], 0.9f);                  // G
    EXPECT_FLOAT_EQ(env.starField.stars[1].colour[0], 0.1f);  // "g" is not a class: O's colour

    g_Sky.twilight = 0;
    env.lighting.current.sunLightLevel = 0.0f;
    first.direction[2] = 0.5f;
    env.starField.inverseMinHeight = 0.0f;  // no horizon fade for the plain sizes
    env.starField.RefreshStar(first);
    // The three plain sizes in this block agree with 6 - magnitude - 10 * light level: 6 - 1 - 0 =
    // 5 in the dark, 6 - 1 - 5 = 0 at level 0.5, and 6 - 3 - 3 = 0 for the fainter star already at
    // level 0.3.
    EXPECT_FLOAT_EQ(first.size, 5.0f);
    env.lighting.current.sunLightLevel = 0.5f;
    env.starField.RefreshStar(first);
    EXPECT_NEAR(first.size, 0.0f, 1e-6f);
    env.lighting.current.sunLightLevel = 0.3f;
    env.starField.RefreshStar(env.starField.stars[1]);
    EXPECT_NEAR(env.starField.stars[1].size, 0.0f, 1e-6f);

    // Half size at z 0.1 with MinHeight 0.2: a star on the sky rotation's axis of that height.
    env.starField.inverseMinHeight = 5.0f;
    env.lighting.current.sunLightLevel = 0.0f;
    // 57.29578 turns radians into degrees, the unit of the star angles.
    float second = std::asin(0.1f) * 57.29578f;
    first.firstAngle = 0.0f;
    first.secondAngle = second;
    // This matrix exchanges y and z. With a first angle of 0, the height of the star then comes
    // out as the sine of its second angle, which is the 0.1 chosen above.
    env.frame.skyRotation[0] = 1.0f, env.frame.skyRotation[1] = 0.0f, env.frame.skyRotation[2] = 0.0f;
    env.frame.skyRotation[3] = 0.0f, env.frame.skyRotation[4] = 0.0f, env.frame.skyRotation[5] = 1.0f;
    env.frame.skyRotation[6] = 0.0f, env.frame.skyRotation[7] = 1.0f, env.frame.skyRotation[8] = 0.0f;
    env.starField.RefreshStar(first);
    EXPECT_NEAR(first.direction[2], 0.1f, 1e-6f);
    EXPECT_NEAR(first.size, 2.5f, 1e-5f);
}

// The count at the head of the file is checked against the records that follow it. A count that is
// too large or negative loads nothing, not even the records that are there, and the load of the
// environment still succeeds.
TEST_F(EnvironmentTest, StarFileCountsThatTheFileCannotHoldLoadNoStars) {
    StartEnvironment();
    auto write = [&](int32_t count, int records) {
        std::vector<environment_tools::StarEntry> stars(records, {1.0f, 2.0f, 3.0f, {'A', 0, 0, 0}});
        std::vector<uint8_t> bytes = environment_tools::EncodeStarFile(stars);
        // Overwrites the encoder's count with the wanted one, lowest byte first, and leaves the
        // records as they are. The cast to unsigned gives the shifts defined bytes for negative
        // counts too.
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * i));
        folder->Write("Stars.dat", std::string(bytes.begin(), bytes.end()));
    };
    struct {
        int32_t count;
        int records;
        int loaded;
    } const cases[] = {{3, 3, 3}, {2, 3, 2}, {0, 0, 0}, {-1, 3, 0}, {4, 3, 0}, {0x7FFFFFFF, 3, 0}, {-2147483647 - 1, 1, 0}};
    for (const auto& c : cases) {
        write(c.count, c.records);
        ASSERT_EQ(Load(StarText("0.2")), 1);
        EXPECT_EQ(env.starField.starCount, c.loaded) << c.count;
        // All cases load into the same environment, so this also checks that a refused file leaves
        // no array behind from the load before it.
        EXPECT_EQ(env.starField.stars != nullptr, c.loaded > 0) << c.count;
    }
    // Three bytes cannot hold even the count itself. The length is passed explicitly because the
    // data contains zeros.
    folder->Write("Stars.dat", std::string("\x02\x00\x00", 3));
    ASSERT_EQ(Load(StarText("0.2")), 1);
    EXPECT_EQ(env.starField.starCount, 0);
}

// The flight loads the environment from its own folder; the star file sits in a sibling folder
// and is named with a leading "..", which must climb out of the current folder.
TEST_F(EnvironmentTest, StarFileNamedFromASiblingFolderIsFound) {
    StartEnvironment();
    std::vector<environment_tools::StarEntry> stars(2, {1.0f, 2.0f, 3.0f, {'A', 0, 0, 0}});
    std::vector<uint8_t> bytes = environment_tools::EncodeStarFile(stars);
    folder->Write("Sky/Stars.dat", std::string(bytes.begin(), bytes.end()));
    folder->Write("Flight/Env.ini", WithKey(StarText("0.2"), "Stars", "StarDataFile", "..\\Sky\\Stars.dat"));
    // The current folder belongs to the whole process. It is put back before the ASSERT, which
    // returns from the test at once on failure and would otherwise leave later tests in the wrong
    // folder.
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder->Path() + "/Flight");
    int loaded = env.envLoadEnvironmentData("Env.ini");
    std::filesystem::current_path(previous);
    ASSERT_EQ(loaded, 1);
    EXPECT_EQ(env.starField.starCount, 2);
}

// The light rises in a straight line to its maximum at phase 0.5 and falls again: 0.3 * 2 * 0.25 =
// 0.15 at a quarter. The texture number fits phase * 29 rounded to the nearest whole number, so
// 14.5 gives Moon15.
TEST_F(EnvironmentTest, MoonIsFullAtHalfPhaseAndHasNoTextureNearTheNewMoon) {
    StartEnvironment();
    std::string text = WithKey(BaseEnvironmentText(), "Moon", "MoonMaxLightLevel", "0.3");
    text = WithKey(text, "Moon", "MoonTextureFormat", "Moon%02d.tga");
    ASSERT_EQ(Load(text), 1);
    env.moon.SetPhase(0.5f, env.dataFolder);
    EXPECT_FLOAT_EQ(env.moon.lightLevel, 0.3f);
    EXPECT_NE(env.moon.material.stages[0].textureId, -1);
    EXPECT_NE(gfx.log.Last("gfxLoadTexture").Text(0).find("Moon15.tga"), std::string::npos);
    env.moon.SetPhase(0.25f, env.dataFolder);
    EXPECT_FLOAT_EQ(env.moon.lightLevel, 0.15f);
    // These sit on both sides of the new moon. 1.4 rounds to 1, and 28.5 and 0.999 * 29 round to
    // 29, numbers that get no texture; 1.6 below rounds to 2, the first that does.
    const float noMoon[] = {0.0f, 1.4f / 29.0f, 28.5f / 29.0f, 0.999f};
    for (float phase : noMoon) {
        env.moon.SetPhase(phase, env.dataFolder);
        EXPECT_EQ(env.moon.material.stages[0].textureId, -1) << phase;
    }
    env.moon.SetPhase(1.6f / 29.0f, env.dataFolder);
    EXPECT_NE(env.moon.material.stages[0].textureId, -1);
}

TEST_F(EnvironmentTest, MoonPhaseCountsTheDaysFromTheNewMoonInTheSkysYear) {
    StartEnvironment();
    std::string text = WithKey(BaseEnvironmentText(), "Moon", "MoonMaxLightLevel", "0.3");
    text = WithKey(text, "Moon", "MoonTextureFormat", "Moon%02d.tga");
    // The date is written with the month first: 11 January.
    text = WithKey(text, "Moon", "NewMoonDate", "1/11/2024");
    ASSERT_EQ(Load(text), 1);
    // Days from the new moon of 11 January 2024 in 365-day years (February of 28 days).
    struct Case {
        int year, month, day;
        float phase;
    };
    // Each phase is the number of days over 29 with the whole cycles taken off. 365 days hold 12
    // cycles (348 days) and leave 17 / 29. Days before the new moon count back from 1, so 10 days
    // before gives 19 / 29 and not a negative phase.
    const Case cases[] = {
        {2024, 1, 11, 0.0f},                  // the new moon itself
        {2024, 1, 25, 14.0f / 29.0f},         // 14 days on: nearly full
        {2024, 2, 11, 31.0f / 29.0f - 1.0f},  // a month on: 31 days
        {2024, 3, 11, 59.0f / 29.0f - 2.0f},  // 59 days: February counts 28
        {2025, 1, 11, 365.0f / 29.0f - 12.0f},
        {2024, 1, 1, 1.0f - 10.0f / 29.0f},   // 10 days before
        {2023, 12, 12, 2.0f - 30.0f / 29.0f}, // 30 days before, across the year
        {1962, 6, 15, 0.0f},                  // the demo's date, 22475 days or 775 cycles before
    };
    for (const Case& c : cases) {
        SetClock(c.year, c.month, c.day, 0, 0, 0);
        env.envUpdateEnvironment(0.0f);
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
        EXPECT_NEAR(env.frame.moonPhase, c.phase, 1e-5f);
        // 0.6 is twice the maximum light level of 0.3, which makes the light 0.3 at phase 0.5 and
        // equal on both sides of the full moon.
        EXPECT_NEAR(env.moon.lightLevel, 0.6f * std::min(c.phase, 1.0f - c.phase), 1e-5f);
    }
    // On the new moon's date no moon is drawn and it gives no light.
    SetClock(2024, 1, 11, 0, 0, 0);
    env.envUpdateEnvironment(0.0f);
    EXPECT_EQ(env.moon.material.stages[0].textureId, -1);
    EXPECT_EQ(env.moon.lightLevel, 0.0f);
}

TEST_F(EnvironmentTest, DataFaultsReadAsSafeValues) {
    StartEnvironment();
    std::string text = WithKey(BaseEnvironmentText(), "Moon", "NumMoonPhase", "0");
    text = WithKey(text, "CloudLayer", "TileSize", "0");
    text = WithKey(text, "CloudLayer", "TileCount", "100000");
    text = WithKey(text, "CloudLayer", "NearTileCount", "300");
    text = WithKey(text, "Stars", "MinHeight", "0");
    text = WithKey(text, "Sky", "SkyPanelCount", "0");
    // Has to exist before the load, since the reports are written while the file is read.
    TraceCapture traces(host->Debug());
    ASSERT_EQ(Load(text), 1);
    // Each value put right is reported with the file it came from, named as it was opened (with
    // or without the folder it was found in).
    for (const char* report : {"Moon NumMoonPhase 0", "CloudLayer TileSize 0", "CloudLayer TileCount 100000",
                               "CloudLayer NearTileCount 300", "Stars MinHeight 0", "Sky SkyPanelCount 0"})
        EXPECT_TRUE(std::regex_search(traces.Text(), std::regex(std::string(report) + " of (\\S*/)?Env\\.ini ")))
            << report << "\n" << traces.Text();
    EXPECT_EQ(env.dome.panelCount, 8);
    EXPECT_EQ(env.moon.phaseCount, 29);
    EXPECT_FLOAT_EQ(env.cloudLayer.tileSize, 1.0f);
    // A minimum height of 0 has no inverse. 0 is stored instead and means that stars do not fade
    // at the horizon, as the star at the end of this test shows.
    EXPECT_EQ(env.starField.inverseMinHeight, 0.0f);
    // A tile takes 6 indices, and the deck keeps each mesh within 65535 of them. That allows at
    // most 104 tiles a side for the near mesh (6 * 104 * 104 = 64896), far fewer than the 300
    // asked for.
    EXPECT_LE(6 * env.cloudLayer.nearTileCount * env.cloudLayer.nearTileCount, 65535);
    EXPECT_LE(6 * CloudLayer::FarTileCount(env.cloudLayer.tileCount, env.cloudLayer.nearTileCount), 65535);
    // The far mesh is the ring of tiles around the near block, so equal counts would leave it
    // empty.
    EXPECT_GT(env.cloudLayer.tileCount, env.cloudLayer.nearTileCount);
    SetWeather(3, 1000.0f, 100.0f);
    ASSERT_NE(env.cloudLayer.farMesh, nullptr);
    const MeshRecord& far = env.cloudLayer.farMesh->GetRecord()->mesh;
    for (int i = 0; i < far.indexCount; ++i) ASSERT_LT(far.indices[i], far.vertexCount);
    // A star far below the horizon with no fade keeps its plain size.
    Star star{};
    star.magnitude = 1.0f;
    env.starField.sizeFactor = 1.0f;
    env.starField.minSize = -100.0f;
    env.lighting.current.sunLightLevel = 0.0f;
    env.starField.RefreshStar(star);
    EXPECT_FLOAT_EQ(star.size, 5.0f);
}

namespace {

// A small deck whose numbers can be checked by hand: 11 * 11 = 121 tiles, of which 3 * 3 = 9
// belong to the near mesh and 112 to the far one.
std::string DeckText() {
    std::string text = WithKey(BaseEnvironmentText(), "CloudLayer", "TileCount", "11");
    text = WithKey(text, "CloudLayer", "NearTileCount", "3");
    text = WithKey(text, "CloudLayer", "TileSize", "2000");
    text = WithKey(text, "CloudLayer", "TopTexture", "Top%d.tga");
    return WithKey(text, "CloudLayer", "BottomTexture", "Bottom%d.tga");
}

}  // namespace

TEST_F(EnvironmentTest, CloudDeckTilesFadeAtItsRadiusAndFollowTheCameraInWholeTiles) {
    StartEnvironment();
    ASSERT_EQ(Load(DeckText()), 1);
    SetWeather(3, 1000.0f, 100.0f);
    ASSERT_NE(env.cloudLayer.nearMesh, nullptr);
    ASSERT_NE(env.cloudLayer.farMesh, nullptr);
    // Each tile has four vertices of its own, none shared with its neighbours: 9 * 4 = 36 here and
    // 112 * 4 = 448 in the far mesh.
    EXPECT_EQ(env.cloudLayer.nearMesh->GetRecord()->mesh.vertexCount, 36);
    EXPECT_EQ(env.cloudLayer.farMesh->GetRecord()->mesh.vertexCount, 4 * 112);
    EXPECT_EQ(env.cloudLayer.farMesh->GetRecord()->mesh.indexCount, 6 * 112);
    const MeshRecord& far = env.cloudLayer.farMesh->GetRecord()->mesh;
    const ColorVertex* vertices = Vertices(env.cloudLayer.farMesh);
    for (int i = 0; i < far.vertexCount; ++i) {
        float r = std::hypot(vertices[i].x, vertices[i].y);
        // The deck has to be fully transparent from the radius outwards, or its square outline
        // would show in the sky. 10000 is five tiles of 2000.
        if (r >= 10000.0f) EXPECT_EQ(vertices[i].alpha, 0.0f) << r;
        else EXPECT_GT(vertices[i].alpha, 0.0f) << r;
    }
    // Both textures of the overcast (W + 1 = 4), three mip levels.
    EXPECT_NE(gfx.log.Of("gfxLoadTexture")[0].Text(0).find("Bottom4.tga"), std::string::npos);
    EXPECT_EQ(gfx.log.Of("gfxLoadTexture")[0].Int(2), 3);

    struct {
        double x;
        // The offset is the deck's position minus the camera's, and the deck moves in steps of
        // 2000 cut towards zero. At -1 it still stands at 0, giving 1; rounding down would put it
        // at -2000 and give -1999. At 2001 it has moved to 2000, giving -1.
        float offsetX;
    } const path[] = {{-1.0, 1.0f}, {1999.0, -1999.0f}, {2001.0, 2000.0f - 2001.0f}, {-2001.0, -2000.0f + 2001.0f}};
    for (const auto& step : path) {
        PlaceCamera(step.x, 0.0, 500.0);
        env.envUpdateEnvironment(0.0f);
        env.envPrepareSky();
        EXPECT_FLOAT_EQ(env.cloudLayer.offset[0], step.offsetX) << step.x;
    }
    EXPECT_EQ(env.cloudLayer.nearMesh->GetRecord()->mesh.material, &env.cloudLayer.bottomMaterial);
    // 1500 is above the top of the deck at 1000 + 100, so the same mesh changes to the material of
    // the upper side.
    PlaceCamera(0.0, 0.0, 1500.0);
    env.envUpdateEnvironment(0.0f);
    env.envPrepareSky();
    EXPECT_EQ(env.cloudLayer.nearMesh->GetRecord()->mesh.material, &env.cloudLayer.topMaterial);
    // Weather changes keep the deck: only the base moves.
    int loads = gfx.log.Count("gfxLoadTexture");
    SetWeather(4, 2000.0f, 100.0f);
    EXPECT_EQ(gfx.log.Count("gfxLoadTexture"), loads);
    EXPECT_EQ(env.cloudLayer.cloudBase, 2000.0f);
}

TEST_F(EnvironmentTest, RainRunsAroundTheCameraOnlyUnderAnInclementDeck) {
    pts.effectTypes = {"Drizzle", "Rain"};
    StartEnvironment(false, true);
    ASSERT_EQ(Load(WithKey(BaseEnvironmentText(), "Weather", "InclementEffect", "Rain")), 1);
    // The type is the place of the named effect in the particle system's list, where Rain comes
    // second.
    ASSERT_EQ(env.rainEffectType, 1);
    SetClock(2026, 6, 1, 12, 0, 0);
    auto frame = [&](double altitude) {
        PlaceCamera(100.0, 200.0, altitude);
        env.envUpdateEnvironment(0.02f);
        env.envPrepareSky();
        env.envRenderSky();
    };
    SetWeather(3, 1000.0f, 100.0f);
    // Two frames, because the rain goes by the sky-open flag of the frame before. A single frame
    // could miss a wrong start under weather 3.
    frame(500.0);
    frame(500.0);
    EXPECT_EQ(pts.log.Count("ptsStartEffect"), 0);
    SetWeather(4, 1000.0f, 100.0f);
    frame(500.0);  // the sky-open flag of the last frame still holds over a deck change
    frame(500.0);
    frame(500.0);
    // Of the three frames the first still sees the old flag; the other two each start both
    // effects, which makes at least four starts. They share two handles, so the running effects
    // are continued and new ones do not pile up.
    ASSERT_GE(pts.startHandles.size(), 4u);
    std::set<ParticleHandle> handles(pts.startHandles.begin(), pts.startHandles.end());
    EXPECT_EQ(handles.size(), 2u);
    EXPECT_EQ(handles.count(PARTICLE_HANDLE_NONE), 0u);
    // Each frame places the effect above the camera first and the one ahead of it second, so the
    // last two entries belong to the latest frame. The first stands 20 above the camera at 500.
    const ParticlePlacement& above = pts.placements[pts.placements.size() - 2];
    EXPECT_DOUBLE_EQ(above.position[2], 520.0);
    EXPECT_EQ(above.scale, 1.0f);
    const ParticlePlacement& ahead = pts.placements.back();
    EXPECT_DOUBLE_EQ(ahead.position[1], 210.0);  // 10 m along the forward row
    frame(3000.0);  // the climb is seen by this frame's sky preparation
    // Counted after the first frame above the deck, in which the old flag may still allow a start.
    size_t starts = pts.startHandles.size();
    frame(3000.0);
    frame(3000.0);
    EXPECT_EQ(pts.startHandles.size(), starts);
}

// The set number is group * 4 + light index. Group 0 is the clear sky, 1 belongs to weather types
// 1 and 2, and 2 to a closed sky; type 4 with the sky open uses group 0 again.
TEST_F(EnvironmentTest, ReflectionSetFollowsTheLightLevelAndTheWeather) {
    StartEnvironment();
    std::string text = WithKey(BaseEnvironmentText(), "Reflection", "NumSunLightLevel", "4");
    text = WithKey(text, "Reflection", "NumReflectionLevel", "2");
    text = WithKey(text, "Reflection", "TextureNameFormat", "Reflect%d_%d_%d.tga");
    ASSERT_EQ(Load(text), 1);
    // Three groups of four light levels with two reflection levels each, all loaded with the
    // environment, so that Update has no textures to load.
    EXPECT_EQ(gfx.log.Count("gfxLoadTexture"), 3 * 4 * 2);
    EXPECT_EQ(gfx.log.Of("gfxLoadTexture")[0].Text(0), "Reflect0_0_0.tga");
    EXPECT_EQ(env.reflections.LightIndex(1.0f), 0);
    EXPECT_EQ(env.reflections.LightIndex(0.0f), 3);
    // Index 0 is the brightest. The index fits (1 - level) * 4 cut to a whole number and held
    // between 0 and 3: 0.5 gives 2, 0 gives 4 and is held at 3, and 1.7 goes negative and is held
    // at 0.
    EXPECT_EQ(env.reflections.LightIndex(0.5f), 2);
    EXPECT_EQ(env.reflections.LightIndex(1.7f), 0);
    struct {
        float level;
        int type, skyOpen, set;
    } const cases[] = {{1.0f, 0, 1, 0}, {0.0f, 0, 1, 3}, {1.0f, 2, 1, 4}, {1.0f, 3, 0, 8}, {1.0f, 4, 1, 0}, {0.2f, 1, 1, 7}};
    for (const auto& c : cases) {
        env.reflections.Update(c.level, c.type, c.skyOpen);
        EXPECT_EQ(env.reflections.currentSet, c.set);
    }
    // Each of the six cases changes the set, so each hands its maps to the device, set 0 of the
    // first case included.
    ASSERT_EQ(gfx.reflectionMaps.size(), 6u);
    EXPECT_EQ(gfx.log.Last("gfxSetReflectionMaps").Int(1), 2);
    // Set 7: group 1, light index 3, both levels: textures loaded in the order of the ids.
    EXPECT_EQ(gfx.reflectionMaps.back(), (std::vector<int>{(1 * 4 + 3) * 2, (1 * 4 + 3) * 2 + 1}));
    size_t calls = gfx.reflectionMaps.size();
    // Type 2 shares its group with type 1, so this is set 7 again and the device is not called.
    env.reflections.Update(0.2f, 2, 1);
    EXPECT_EQ(gfx.reflectionMaps.size(), calls);
}

TEST_F(EnvironmentTest, SunBillboardsFollowTheSunBrightness) {
    StartEnvironment();
    std::string text = WithKey(BaseEnvironmentText(), "Sun", "TwilightSunAnimation", "8");
    text = WithKey(text, "Sun", "TwilightSunFormat", "Sun%d.tga");
    text = WithKey(text, "Sun", "DaySunSize", "10");
    text = WithKey(text, "Sun", "TwilightSunSize", "20");
    text = WithKey(text, "Sun", "SunFlareSize", "30");
    ASSERT_EQ(Load(text), 1);
    Camera().projects = true;
    Camera().projection[0] = 100.0f;
    Camera().projection[2] = 50.0f;
    g_Sky.camera = &Camera();
    // The lists are in drawing order: flare, twilight sun, then day sun. The twilight frame
    // follows the missing brightness, so 0.5 gives frame 4 and 0 gives the last one. At full
    // brightness no twilight sun is drawn, and at zero no day sun.
    struct {
        float brightness, lensFlare;
        std::vector<MaterialRecord*> drawn;
    } const cases[] = {
        {1.0f, 0.0f, {&env.sun.sunFlareMaterial, &env.sun.daySunMaterial}},
        {0.5f, 0.0f, {&env.sun.sunFlareMaterial, &env.sun.twilightFrames[4], &env.sun.daySunMaterial}},
        {0.0f, 1.0f, {&env.sun.twilightSunFlareMaterial, &env.sun.twilightFrames[7]}},
    };
    for (const auto& c : cases) {
        env.lighting.current.sunBrightness = c.brightness;
        env.lighting.current.twilightLensFlare = c.lensFlare;
        env.lighting.current.sunLightLevel = 0.5f;
        // Both records are cleared so that each case compares the draws of its own call and not
        // those of earlier cases.
        gfx.log.Clear();
        gfx.colorQuads.clear();
        env.sun.Draw(1.0f);
        std::vector<MaterialRecord*> drawn;
        for (const RecordedCall& call : gfx.log.Of("gfxSetPrimitiveMaterial")) drawn.push_back(call.PointerAs<MaterialRecord>(0));
        EXPECT_EQ(drawn, c.drawn) << c.brightness;
        // The day sun spans its size about the projected sun.
        if (c.brightness == 1.0f) {
            // The day sun is drawn last, so its quad is at the back. Its size reaches out to each
            // side of the centre: 100 - 10 = 90 in x and 50 + 10 = 60 in z, a quad 20 across for a
            // size of 10.
            const auto& sun = gfx.colorQuads.back();
            EXPECT_FLOAT_EQ(sun[0].x, 90.0f);
            EXPECT_FLOAT_EQ(sun[2].z, 60.0f);
            EXPECT_FLOAT_EQ(sun[0].alpha, 1.0f);
            EXPECT_FLOAT_EQ(sun[0].y, 1.0f);
        }
    }
}

TEST_F(EnvironmentTest, StarsAreRefreshedRoundRobinBetweenChanges) {
    StartEnvironment();
    std::vector<environment_tools::StarEntry> stars(10, {0.0f, 0.0f, 1.0f, {'A', 0, 0, 0}});
    std::vector<uint8_t> bytes = environment_tools::EncodeStarFile(stars);
    folder->Write("Stars.dat", std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(Load(WithKey(StarText("0.2"), "Stars", "UpdateRate", "5")), 1);
    // UpdateRate is the time in seconds for a full round: 10 stars in 5 seconds make 2 a second.
    EXPECT_FLOAT_EQ(env.starField.starsPerSecond, 2.0f);
    // -50 marks a star as untouched, so the loops below can count the stars a call has refreshed.
    for (int i = 0; i < 10; ++i) env.starField.stars[i].size = -50.0f;
    env.lighting.current.sunLightLevel = 0.0f;
    // 1.6 s * 2 stars a second = 3.2, cut to 3 stars.
    env.starField.RefreshShare(1.6f);  // three stars
    int refreshed = 0;
    for (int i = 0; i < 10; ++i) refreshed += env.starField.stars[i].size != -50.0f;
    EXPECT_EQ(refreshed, 3);
    EXPECT_EQ(env.starField.cursor, 2);
    // 100 seconds are worth 200 stars, far more than the field holds, so one call has to reach
    // every star.
    env.starField.RefreshShare(100.0f);
    for (int i = 0; i < 10; ++i) EXPECT_NE(env.starField.stars[i].size, -50.0f);
}

TEST_F(EnvironmentTest, DomeDrawsTheSectorsInViewAndHorizonCloudsOnlyBelowTheDeck) {
    StartEnvironment();
    ASSERT_EQ(Load(SkyText()), 1);
    SetWeather(3, 1000.0f, 100.0f);
    SetClock(2026, 6, 1, 12, 0, 0);
    // Sectors 0, 1 and 7 are in view, a run that passes through sector 0, so the wrap from the
    // last sector to the first is covered too.
    const int32_t flags[8] = {1, 1, 0, 0, 0, 0, 0, 1};
    Camera().answers.Set("GetSectorFlags", static_cast<const int32_t*>(flags));
    Camera().answers.Set("IsOnScreen", 0);  // the zenith is off screen
    // The mesh logs are not cleared between frames, so this counts the draws since the start of
    // the test. The checks after the later frames rely on that.
    auto queued = [&](DynamicMeshClass* mesh) { return static_cast<FakeDynamicMesh*>(mesh)->log.Count("QueueAtPositionUntested"); };
    auto frame = [&](double altitude) {
        PlaceCamera(0.0, 0.0, altitude);
        env.envUpdateEnvironment(0.0f);
        env.envPrepareSky();
        env.envRenderSky();
    };
    frame(500.0);
    for (int k = 0; k < SKY_SECTORS; ++k) {
        EXPECT_EQ(queued(env.dome.upper[k]), flags[k]) << k;
        EXPECT_EQ(queued(env.dome.lower[k]), flags[k]) << k;
        ASSERT_NE(env.dome.horizonClouds[k], nullptr);
        EXPECT_EQ(queued(env.dome.horizonClouds[k]), flags[k]) << k;
    }
    // Inside the band the clouds fade with the in-cloud factor.
    frame(1050.0);
    // The band runs from 1000 to 1100, so 1050 is halfway through it. The alpha is set in this
    // frame although the clouds are not queued in it, which is why their count below stays at 1.
    EXPECT_NEAR(Vertices(env.dome.horizonClouds[0])[0].alpha, 0.5f, 1e-6f);
    frame(5000.0);  // above the deck: no horizon clouds
    EXPECT_EQ(queued(env.dome.horizonClouds[0]), 1);  // only the frame under the base
    // One draw for each of the three frames: the dome itself is drawn below, inside and above the
    // deck.
    EXPECT_EQ(queued(env.dome.upper[0]), 3);
}
