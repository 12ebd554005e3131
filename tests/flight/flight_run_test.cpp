/*
 * Flies whole flights through fltRunFlight and checks the order of loading, framing and unloading,
 * the results and frame counts, what a failed load undoes, and how some start-up values are taken.
 * The tests of order merge the fakes' logs and cut the list at a call that marks a phase, then
 * compare the names that remain. Others fly several times on one host, writing Flight.ini again
 * and clearing the control script between runs. Counts of memory blocks taken before a run show
 * whether it gave back what it took.
 */
#include <algorithm>

#include "tests/flight/flight_fixture.h"
#include "tests/support/trace_capture.h"

namespace {

// The loading screen's drawing, left out where a test looks at the order of the load itself.
const std::set<std::string> kLoadingScreenDrawing = {
    "gfxBeginScene", "gfxClearViewport", "gfxEnableAntialiasing", "gfxDrawRectangle", "gfxFillRectangle",
    "gfxSelectFont", "gfxBeginText",    "gfxSetTextColor",       "gfxDrawText",      "gfxEndText",
    "gfxEndScene",   "gfxPresent",      "sndUpdateStream"};

// The calls from the first call of name on, or before it.
std::vector<RecordedCall> From(const std::vector<RecordedCall>& calls, const std::string& name) {
    // A name that was never called gives an empty list.
    auto at = std::find_if(calls.begin(), calls.end(), [&](const RecordedCall& call) { return call.name == name; });
    return std::vector<RecordedCall>(at, calls.end());
}
std::vector<RecordedCall> Before(const std::vector<RecordedCall>& calls, const std::string& name) {
    // The named call itself is left out; if it was never made, the whole list comes back.
    auto at = std::find_if(calls.begin(), calls.end(), [&](const RecordedCall& call) { return call.name == name; });
    return std::vector<RecordedCall>(calls.begin(), at);
}
// The calls after the last call of name.
std::vector<RecordedCall> AfterLast(const std::vector<RecordedCall>& calls, const std::string& name) {
    // The search runs backwards, and base() of the match points one past it, so the match is left
    // out: for a, b, a, c and the name a, only c remains. Without a match the whole list is
    // returned.
    auto at = std::find_if(calls.rbegin(), calls.rend(), [&](const RecordedCall& call) { return call.name == name; });
    return std::vector<RecordedCall>(at.base(), calls.end());
}

int CountOf(const std::vector<RecordedCall>& calls, const std::string& name) {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const RecordedCall& call) { return call.name == name; }));
}

TEST_F(FlightTest, LoadFrameAndUnloadFollowTheirOrder) {
    startup.Set("Skyloop", "HUDDLL", "SilentHud.dll").Set("Skyloop", "CommDLL", "SilentComm");
    // kAllSiblings has neither HUD nor COM; both are added so that hudInit, hudDraw, comUpdate and
    // the like show up in the merged order.
    std::set<std::string> codes = kAllSiblings;
    codes.insert({"HUD", "COM"});
    Start(codes);
    // One frame: the application closes during it.
    host->Application().RequestClose();
    EXPECT_EQ(Run(), 1);
    std::vector<RecordedCall> calls = Interleave(fakes.Logs());
    calls = From(calls, "msnIsNetworkMission");  // the run begins; before it the library was bound

    // inpFlushInput opens the frame, so what stands before it is the load. With the drawing calls
    // left out, the list holds however often the loading screen is drawn.
    std::vector<std::string> load = NamesOf(Before(calls, "inpFlushInput"), kLoadingScreenDrawing);
    // The handlers are set in one unbroken run of seventeen calls. Only names are compared, so
    // adding a handler to the flight changes this number, while renaming a control does not.
    std::vector<std::string> handlers(17, "ctlSetNamedControlHandler");
    std::vector<std::string> expectedLoad = {
        "msnIsNetworkMission", "gfxInitGraphicsSystem", "gfxClearScreen", "gfxGetDeviceConfig", "gfxCreateCamera",
        "gfxSetCamera", "sndSetOutputFormat", "gfxSetMaxTextureSize", "gfxSetTextureCompression",
        "msnGetLoadingScreenPath", "gfxGetCamera", "gfxCreateFont", "gfxSetTextureCompression", "gfxCreateCamera",
        "msgLoadMessageSystem", "sndLoadSoundList", "sndStartSounds", "spcLoadSpeechSystem", "spcSetSubtitles",
        "ptsLoadSparkfieldData", "envSetVisibleDistance", "terGetSelectedTerrain", "envLoadEnvironmentData",
        "ctlLoadControlMap", "ctlSetKeyRepeat", "ctlGetControlId", "ctlGetControlEvent", "ffbSetControlDevice",
        "ffbInitForceFeedback"};
    expectedLoad.insert(expectedLoad.end(), handlers.begin(), handlers.end());
    for (const char* name :
         {"ctlGetControlId", "ctlGetControlEvent", "ctlGetControlId", "vmgLoadViewList", "objInitObjectSystem",
          "gfxSetMaxTextureSize", "gfxSetTextureCompression", "terInitTerrainSystem", "wldInitWorld",
          "wldSetWorldBounds", "gfxSetMaxTextureSize", "gfxSetTextureCompression", "msnStartMission",
          "msnGetPlayerObjectId", "gfxSetMaxTextureSize", "gfxSetTextureCompression", "objSetPlayerObject",
          "msnLoadSpeechConcepts", "hudInit", "comInit", "vmgFindView", "vmgSelectViewEx", "vmgUpdateViews",
          "msnGetMissionDate", "envSetDate", "msnGetCurrentTime", "envSetTime", "gfxSetTextureCompression",
          "sndIsStreamPlaying", "objSetInputEnabled", "ctlEnableControls", "msnGetMission", "vmgSetEnabled",
          "ctlSetCommandHook"})
        expectedLoad.push_back(name);
    EXPECT_EQ(load, expectedLoad);
    // Of keeps the order of the calls and Int(0) is the first argument, so the cameras are made
    // with 0 and then 1.
    EXPECT_EQ(fakes.gfx.log.Of("gfxCreateCamera")[0].Int(0), 0);  // the main camera, then the map camera
    EXPECT_EQ(fakes.gfx.log.Of("gfxCreateCamera")[1].Int(0), 1);

    // The frame (depth 24: one near partition; outside view: no cockpit pass; LensFlare 0).
    std::vector<RecordedCall> frame = From(calls, "inpFlushInput");
    // The + 1 keeps objEndFrame itself in the frame, since a range stops before its end iterator.
    frame = std::vector<RecordedCall>(frame.begin(), std::find_if(frame.begin(), frame.end(), [](const RecordedCall& c) {
                                          return c.name == "objEndFrame";
                                      }) + 1);
    // objUpdateObjects and ctlUpdateControls are missing on purpose: simulation and control
    // updates begin with the third frame, and this flight has only one. Nothing is left out by
    // name here, so drawing calls and sndUpdateStream count too.
    std::vector<std::string> expectedFrame = {
        "inpFlushInput", "ctlSetDevicesActive", "msnUpdate", "spcUpdateSpeech", "vmgUpdateViews", "vmgGetPosition",
        "vmgGetOrientation", "vmgGetVelocity", "gfxSetCamera", "sndSetListenerPosition", "sndSetListenerVelocity",
        "sndSetListenerOrientation", "ptsSetCameraPosition", "ptsSetCameraVelocity", "ptsSetCameraOrientation",
        "envUpdateEnvironment", "msgUpdateMessages", "comUpdate", "envGetWindVector", "ptsSetWind",
        "envGetLightLevel", "ptsSetLightLevel", "gfxBeginScene", "vmgGetFOV", "vmgIsCurrentViewInside",
        "vmgGetFocusObject", "gfxEnableLighting", "gfxEnableFog", "gfxClearViewport", "gfxEnableAntialiasing",
        "gfxClearClipPlane", "envPrepareSky", "envIsBelowClouds", "terUpdateTerrain", "msnRenderTargets",
        "ptsRenderParticles", "objRenderObjects", "objFinishRender", "gfxSetupScene", "gfxApplyLights",
        "envRenderSky", "terRenderTerrain", "msnPreRender", "gfxRenderScene", "gfxClearDepth",
        "gfxRenderQueuedObjects", "gfxRenderShadowOverlay", "envRenderSunFlare", "gfxClearLights",
        "gfxResetRenderLists", "gfxEnableAntialiasing", "gfxSetupScene", "gfxClearDepth", "hudSetViewPosition",
        "hudSetViewOrientation", "hudDraw", "gfxRenderScene", "msgRenderMessages", "comDraw", "sndUpdateStream",
        "gfxEndScene", "gfxPresent", "msnBeginMission", "objEndFrame"};
    EXPECT_EQ(NamesOf(frame), expectedFrame);

    // The order matters as much as the names: the world, the views and the mission go before the
    // object system, and the graphics system leaves only after both cameras are destroyed.
    std::vector<std::string> expectedUnload = {
        "sndStopStream", "sndStopAllSounds", "sndReleaseAllSounds", "ffbExitForceFeedback", "ctlSetDevicesActive",
        "ctlEnableControls", "ctlUnloadControlMap", "msnEndMission", "hudExit", "comExit", "wldExitWorld",
        "vmgClearViews", "msnFreeSpeechConcepts", "msnStopMission", "objExitObjectSystem", "spcUnloadSpeechSystem",
        "ptsReleaseParticleData", "terExitTerrainSystem", "envExitEnvironment", "gfxDestroyCamera",
        "gfxDestroyCamera", "gfxExitGraphicsSystem", "msgUnloadMessageSystem"};
    EXPECT_EQ(NamesOf(AfterLast(calls, "objEndFrame")), expectedUnload);
    // ctlSetDevicesActive is called in the frame and again in the unload; the last call has to
    // switch the devices off.
    EXPECT_EQ(fakes.ctl.log.Of("ctlSetDevicesActive").back().Int(0), 0);
    EXPECT_TRUE(fakes.gfx.cameras.empty());
}

// Flies three times on one host without a fake, so each flight also has to leave the host fit for
// the next. Control updates start in the third frame, which makes the frame count the update plus
// 2: 1 gives 3, 5 gives 7 and 40 gives 42.
TEST_F(FlightTest, RunsFramesWithNoSiblingAndReturnsByExitCode) {
    Start({});
    struct Case {
        const char* control;
        int update;
        int result;
        int frames;
    } cases[] = {
        {"EXIT_FLIGHT", 1, 0, 3},
        {"QUIT_GAME", 5, 1, 7},
        {"EXIT_FLIGHT", 40, 0, 42},
    };
    // Taken once before the first flight, so a block left behind by one run would also show in the
    // runs after it.
    long blocks = FlightBlocks();
    for (const Case& c : cases) {
        // Drops the press of the case before, which would otherwise still be in the script and
        // could end this flight early.
        host->Controls().ClearScript();
        PressAt(c.update, c.control);
        // The count of message renders serves as the frame counter. It goes on growing over the
        // flights, so only the difference belongs to this one.
        int before = host->Messages().Renders();
        EXPECT_EQ(Run(), c.result) << c.control << " at " << c.update;
        EXPECT_EQ(host->Messages().Renders() - before, c.frames) << c.control << " at " << c.update;
        EXPECT_EQ(FlightBlocks(), blocks) << c.control << " at " << c.update;
    }
    // The flight folder, Windows style, cut to the buffer given.
    char path[260];
    // Both sides are pointers here, so this checks that the call returns the very buffer it was
    // given; the text is compared below.
    EXPECT_EQ(flight->fltGetDataPath(path, sizeof path), path);
    std::string expected = folder.Path() + "/Flight";
    std::replace(expected.begin(), expected.end(), '/', '\\');
    EXPECT_EQ(std::string(path), expected);
    // Given a size of 4, the call may write three characters and the terminator. The x's
    // beforehand make a missing terminator visible, as the string would then run on.
    char shortPath[6] = "xxxxx";
    flight->fltGetDataPath(shortPath, 4);
    EXPECT_EQ(std::string(shortPath), expected.substr(0, 3));
}

TEST_F(FlightTest, SkipFlightLoadsUnloadsAndRunsNoFrame) {
    Start({"MSN", "OBJ"});
    // QUIT_GAME is chosen because it leaves 1, which the second run can then be seen to hand back;
    // EXIT_FLIGHT would leave 0.
    PressAt(1, "QUIT_GAME");
    EXPECT_EQ(Run(), 1);
    startup.Set("Debug", "SkipFlight", "TRUE");
    // Start is not called again, so the changed text has to be written here to reach the next run
    // on the same host.
    folder.Write("Flight/Flight.ini", startup.Text());
    // The first flight filled these logs with the same calls; without clearing them the checks
    // below would be met by the wrong run.
    fakes.msn.log.Clear();
    fakes.obj.log.Clear();
    int renders = host->Messages().Renders();
    // No frame runs: the result is what the previous flight left.
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(host->Messages().Renders(), renders);
    // In a full load objSetPlayerObject is followed directly by msnLoadSpeechConcepts, so these
    // checks place the cut between the two. What was loaded up to there is still released.
    EXPECT_TRUE(fakes.msn.log.Has("msnStartMission"));
    EXPECT_TRUE(fakes.obj.log.Has("objSetPlayerObject"));
    EXPECT_FALSE(fakes.msn.log.Has("msnLoadSpeechConcepts"));
    EXPECT_FALSE(fakes.obj.log.Has("objUpdateObjects"));
    EXPECT_TRUE(fakes.obj.log.Has("objExitObjectSystem"));
    EXPECT_FALSE(host->Texts().IsLoaded("FlightLoading.str"));  // the loading screen was ended
}

// The run stops before the graphics system is touched, returns 1 and leaves no block behind.
TEST_F(FlightTest, MissingStartupFileFailsWithoutAFrame) {
    Start(kAllSiblings);
    long blocks = FlightBlocks();
    EXPECT_EQ(flight->fltRunFlight("Flight", "Missing.ini"), 1);
    EXPECT_FALSE(fakes.gfx.log.Has("gfxInitGraphicsSystem"));
    EXPECT_FALSE(fakes.gfx.log.Has("gfxBeginScene"));
    EXPECT_FALSE(fakes.msn.log.Has("msnUpdate"));
    EXPECT_EQ(FlightBlocks(), blocks);
}

TEST_F(FlightTest, InactiveApplicationSkipsTheFramesWork) {
    Start(kAllSiblings);
    host->Application().SetActive(false);
    // Gives the run its end, as no control is scripted here and CTL is a fake.
    host->Application().RequestClose();
    EXPECT_EQ(Run(), 1);
    // The input is flushed even while the application is inactive, which makes it a usable start
    // for the frame's calls.
    std::vector<RecordedCall> run = From(Interleave(fakes.Logs()), "inpFlushInput");
    for (const char* work : {"msnUpdate", "objUpdateObjects", "vmgUpdateViews", "gfxBeginScene", "objEndFrame",
                             "ctlUpdateControls"})
        EXPECT_EQ(CountOf(run, work), 0) << work;
    // This also shows that the list was not empty, which would have made the zero counts above
    // meaningless.
    EXPECT_EQ(CountOf(run, "objExitObjectSystem"), 1);  // and the flight unloads
}

// A load that fails at one of its failing steps undoes what it had done, in reverse.
struct FailureCase {
    // Picks the fault to set up in the test body and becomes part of the test's name, so it may
    // hold only letters, digits and underscores.
    const char* name;
    const char* failingCall;  // the last call of the load
    // The calls expected after failingCall, complete and in order; empty when nothing may follow
    // it.
    std::vector<std::string> undo;
};

// What the load undoes once the terrain had been asked for, in the order it undoes it.
const std::vector<std::string> kUndoFromObjects = {
    "objExitObjectSystem", "vmgClearViews", "ffbExitForceFeedback", "ctlUnloadControlMap", "envExitEnvironment",
    "ptsReleaseParticleData", "spcUnloadSpeechSystem", "sndStopAllSounds", "sndReleaseAllSounds",
    "msgUnloadMessageSystem", "gfxDestroyCamera",
    // the loading screen ends: its fade out, then its stream
    "sndUpdateStream", "sndIsStreamPlaying", "gfxDestroyCamera", "gfxExitGraphicsSystem"};

// first is taken by value, so it can be extended without changing the caller's list.
std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// GoogleTest finds this by argument-dependent lookup and prints the case by its name instead of as
// raw bytes.
void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.name; }

class FailedLoadTest : public FlightTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(FailedLoadTest, UndoesItsStepsInReverseAndRunsNoFrame) {
    const FailureCase& failure = GetParam();
    std::string name = failure.name;
    Start(kAllSiblings);
    // An answer of 0 makes the fake report failure. It has to be set before the run; the
    // StartupFile case sets none and asks for a file that does not exist instead.
    if (name == "Graphics") fakes.gfx.answers.Set("gfxInitGraphicsSystem", 0);
    if (name == "Terrain") fakes.ter.answers.Set("terInitTerrainSystem", 0);
    if (name == "Mission") fakes.msn.answers.Set("msnStartMission", 0);
    long blocks = FlightBlocks();
    // The trail already holds what loading Skyloop did, so only entries from this index on belong
    // to the run.
    size_t trailStart = host->Registry().trail.size();

    int result = name == "StartupFile" ? flight->fltRunFlight("Flight", "NoSuchFile.ini") : Run();
    EXPECT_EQ(result, 1);
    // The cut drops the calls made while the library was bound, which would otherwise count as
    // part of the flight.
    std::vector<RecordedCall> calls = From(Interleave(fakes.Logs()), "msnIsNetworkMission");
    // For StartupFile and Graphics the expected list is empty, so the failing call must be the
    // last one in any of the fakes' logs.
    EXPECT_EQ(NamesOf(AfterLast(calls, failure.failingCall)), failure.undo);
    for (const char* work : {"msnUpdate", "objUpdateObjects", "objEndFrame", "ctlSetDevicesActive"})
        EXPECT_EQ(CountOf(calls, work), 0) << work;
    // Nothing of the flight is left under its owner, and only the options were released.
    EXPECT_EQ(FlightBlocks(), blocks);
    std::vector<std::string> released;
    // Entries with a minus are releases; bindings, marked with a plus, are passed over.
    for (size_t i = trailStart; i < host->Registry().trail.size(); ++i)
        if (host->Registry().trail[i][0] == '-') released.push_back(host->Registry().trail[i]);
    EXPECT_EQ(released, std::vector<std::string>{"-OPT"});
    EXPECT_FALSE(host->Texts().IsLoaded("FlightText.str"));
    EXPECT_FALSE(host->Texts().IsLoaded("FlightLoading.str"));
    EXPECT_FALSE(host->Texts().IsLoaded("FlightChat.str"));
    EXPECT_TRUE(fakes.gfx.cameras.empty());
}

// The mission starts after the terrain and the world, so its failure undoes those two first, the
// world before the terrain, and then follows the same path as a terrain failure.
INSTANTIATE_TEST_SUITE_P(
    AtEachFailingStep, FailedLoadTest,
    testing::Values(FailureCase{"StartupFile", "msnIsNetworkMission", {}},
                    FailureCase{"Graphics", "gfxInitGraphicsSystem", {}},
                    FailureCase{"Terrain", "terInitTerrainSystem", kUndoFromObjects},
                    FailureCase{"Mission", "msnStartMission",
                                Joined({"wldExitWorld", "terExitTerrainSystem"}, kUndoFromObjects)}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A DetailLevel typed far too large once had the terrain build detail grids of a gigabyte.
TEST_F(FlightTest, TerrainDetailLevelPastTheFinestIsHeldThereAndReportedWithItsFile) {
    // The limit works on one side only: 14 becomes 5 with a report, 5 passes without one, and -7
    // reaches the terrain unchanged.
    struct Case {
        const char* typed;
        int given;  // what the terrain is given
        bool reported;
    } cases[] = {
        {"14", 5, true}, {"2147483647", 5, true}, {"5", 5, false}, {"2", 2, false}, {"-7", -7, false},
    };
    options.Set("GraphicsOptions", "TerrainDetail", "2");
    Start({"TER"});
    // Needs the debug component of the host, so it can only be made after Start.
    TraceCapture traces(host->Debug());
    for (const Case& c : cases) {
        startup.Set("HighDetailOption", "DetailLevel", c.typed);
        folder.Write("Flight/Flight.ini", startup.Text());
        host->Controls().ClearScript();
        PressAt(1, "EXIT_FLIGHT");
        // A report left from the case of 14 would otherwise still be looked through when 5 is
        // checked.
        traces.Clear();
        EXPECT_EQ(Run(), 0) << c.typed;
        EXPECT_EQ(fakes.ter.settings.detailLevel, c.given) << c.typed;
        std::string text = traces.Text();
        // The report quotes the value as typed, not the one used, and names the file relative to
        // the flight folder.
        std::string report = std::string("Key DetailLevel in section HighDetailOption of ./Flight.ini holds ") + c.typed +
                             ", finer than the terrain is built: 5 used!";
        // Comparing the two truths covers both directions: the report must be there when expected
        // and must be absent when not.
        EXPECT_EQ(text.find(report) != std::string::npos, c.reported) << c.typed << ": " << text;
    }
}

TEST_F(FlightTest, ModulesAreBareNamesAndOnesRegisteringNothingAreUnloaded) {
    // Parent folders, drive paths and spaces are refused; a bare name is accepted with its
    // extension, whatever the case of its letters. Each flight still ends normally with 0.
    struct Case {
        const char* hud;
        bool loadAsked;
    } cases[] = {
        {"..\\HeadUpDisplay.dll", false},
        {"C:\\Plugins\\HeadUpDisplay", false},
        {"Head Up", false},
        {"SilentHud.DLL", true},
        {"HeadUpDisplay.dll", true},
    };
    Start({});
    for (const Case& c : cases) {
        startup.Set("Skyloop", "HUDDLL", c.hud);
        folder.Write("Flight/Flight.ini", startup.Text());
        host->Controls().ClearScript();
        PressAt(1, "EXIT_FLIGHT");
        size_t trailStart = host->Registry().trail.size();
        EXPECT_EQ(Run(), 0) << c.hud;
        // The trail keeps growing over the cases, so only this run's part is copied; an earlier
        // +HUD would make a refused name look loaded.
        std::vector<std::string> trail(host->Registry().trail.begin() + static_cast<long>(trailStart),
                                       host->Registry().trail.end());
        // A library that loaded binds the host's DLL in its shell; a refused name loads nothing.
        bool loaded = std::find(trail.begin(), trail.end(), "+HUD") != trail.end();
        EXPECT_EQ(loaded, c.loadAsked) << c.hud;
        // Holds for every case: a refused name was not loaded, and a loaded library that
        // registered nothing has been let go by the end of the run.
        EXPECT_FALSE(host->Modules().IsLoaded("SilentHud")) << c.hud;
        EXPECT_FALSE(host->Modules().IsLoaded("HeadUpDisplay")) << c.hud;
    }
}

}  // namespace
