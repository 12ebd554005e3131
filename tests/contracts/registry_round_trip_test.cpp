// A fake put in a host's registry is what a library acquiring its code gets, and the fake's
// record shows the calls made through that acquired pointer, with their arguments, in order.
#include <gtest/gtest.h>

#include <cstring>

#include "host/host.h"
#include "tests/support/fake_com.h"
#include "tests/support/fake_ctl.h"
#include "tests/support/fake_dsp.h"
#include "tests/support/fake_ffb.h"
#include "tests/support/fake_flt.h"
#include "tests/support/fake_gfx.h"
#include "tests/support/fake_hud.h"
#include "tests/support/fake_inp.h"
#include "tests/support/fake_msg.h"
#include "tests/support/fake_msn.h"
#include "tests/support/fake_snd.h"
#include "tests/support/fake_spc.h"

namespace {

// Fakes are registered with a test host and acquired back by a short component code, then called
// through the interface pointer that the registry hands out. Each fake keeps a log of calls with
// their arguments and a table of configured answers, so a test acts through the interface and
// checks on the fake object itself. Register has to come before the acquire, since the lookup goes
// through the host's registry. The last two tests need no host: they call a control map fake and a
// message fake directly.
template <class Interface> Interface* _Acquire(Host& host, const char* code) {
    Interface* acquired = nullptr;
    AcquireComponentAs(&host.Registry(), code, &acquired);
    return acquired;
}

TEST(RegistryRoundTrip, CallThroughAcquiredFakeIsRecorded) {
    Host host(TestHostSettings());
    FakeFlightSession flight;
    flight.dataPath = "C:\\Flights\\Demo";
    ASSERT_TRUE(flight.Register(host));

    ComponentRegistryInterface* registry = &host.Registry();
    FlightSessionInterface* acquired = nullptr;
    AcquireComponentAs(registry, "FLT", &acquired);
    ASSERT_EQ(acquired, static_cast<FlightSessionInterface*>(&flight));

    acquired->fltSetExitCode(2);
    // Eight bytes hold seven characters and the terminator, so the path C:\Flights\Demo is cut to
    // C:\Flig; the call returns the caller's own buffer.
    char folder[8];
    EXPECT_EQ(acquired->fltGetDataPath(folder, sizeof folder), folder);
    EXPECT_STREQ(folder, "C:\\Flig");
    EXPECT_EQ(acquired->fltRunFlight("missions", "Flight.ini"), 0);

    // This has to be an ASSERT: the checks below index Calls() by position, which is only
    // meaningful once the three calls are known to be there in this order.
    ASSERT_EQ(flight.log.Names(), (std::vector<std::string>{"fltSetExitCode", "fltGetDataPath", "fltRunFlight"}));
    EXPECT_EQ(flight.log.Calls()[0].Int(0), 2);
    // Arguments count from zero, so Int(1) of fltGetDataPath is the buffer size, 8.
    EXPECT_EQ(flight.log.Calls()[1].Int(1), 8);
    EXPECT_EQ(flight.log.Last("fltRunFlight").Describe(), "fltRunFlight(\"missions\", \"Flight.ini\")");

    // Release takes the address of the pointer so that it can null it, leaving the caller without
    // a stale interface.
    ReleaseComponentAs(registry, "FLT", &acquired);
    EXPECT_EQ(acquired, nullptr);
}

// Every fake of the host's flight and input components answers under its own code with its
// interface pointer (not its own address), so a library's acquire gives what it calls through.
TEST(RegistryRoundTrip, EveryHostComponentFakeIsServedUnderItsCode) {
    // The codes listed here belong to seven of the fakes registered below; the HUD, COM, MSN and
    // GFX fakes register without being named.
    Host host(TestHostSettingsWithout({"SND", "SPC", "MSG", "CTL", "INP", "DSP", "FFB"}));
    FakeSound sound;
    FakeSpeech speech;
    FakeMessageSystem messages;
    FakeControlMap controls;
    FakeInput input;
    FakeDisplay display;
    FakeForceFeedback forceFeedback;
    FakeHeadUpDisplay hud;
    FakeCommunication comms;
    FakeMissionControl mission;
    FakeRenderSystem graphics;
    // The && chain stops at the first fake that fails to register, and the ASSERT then ends the
    // test before any lookup. The graphics fake registers once but is looked up under two codes,
    // GFX and MLT.
    ASSERT_TRUE(sound.Register(host) && speech.Register(host) && messages.Register(host) && controls.Register(host) &&
                input.Register(host) && display.Register(host) && forceFeedback.Register(host) && hud.Register(host) &&
                comms.Register(host) && mission.Register(host) && graphics.Register(host));

    struct Served {
        const char* code;
        // A void pointer compares raw addresses with no base adjustment. That is why each entry is
        // cast to its interface first: the address of the whole object may differ from that of the
        // interface part within it.
        void* expected;
    } served[] = {
        {"SND", static_cast<SoundInterface*>(&sound)},
        {"SPC", static_cast<SpeechInterface*>(&speech)},
        {"MSG", static_cast<MessageSystemInterface*>(&messages)},
        {"CTL", static_cast<ControlMapInterface*>(&controls)},
        {"INP", static_cast<InputInterface*>(&input)},
        {"DSP", static_cast<DisplayInterface*>(&display)},
        {"FFB", static_cast<ForceFeedbackInterface*>(&forceFeedback)},
        {"HUD", static_cast<HeadUpDisplayInterface*>(&hud)},
        {"COM", static_cast<CommunicationInterface*>(&comms)},
        {"MSN", static_cast<MissionControlInterface*>(&mission)},
        {"GFX", static_cast<RenderSystemInterface*>(&graphics)},
        {"MLT", static_cast<MultiDeviceInterface*>(&graphics)},
    };
    // Acquiring as void keeps the address exactly as the registry gave it, so one loop can serve
    // all the interface types.
    for (const Served& entry : served) EXPECT_EQ(_Acquire<void>(host, entry.code), entry.expected) << entry.code;
    EXPECT_NE(_Acquire<void>(host, "GFX"), _Acquire<void>(host, "MLT")) << "MLT is the second base, not the object";
}

TEST(RegistryRoundTrip, MissionControlHandsOutItsRecordsAndKeepsLoggedEvents) {
    Host host(TestHostSettings());
    FakeMissionControl fake;
    ASSERT_TRUE(fake.Register(host));
    MissionControlInterface* msn = _Acquire<MissionControlInterface>(host, "MSN");
    ASSERT_NE(msn, nullptr);

    // The text is written into the fake's own record. The pointer check below then shows that
    // msnGetMission hands out that record's address and not a copy.
    std::strcpy(fake.mission.header.missionMap, "DEMO");
    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);
    ASSERT_EQ(mission, &fake.mission);
    EXPECT_STREQ(mission->header.missionMap, "DEMO");

    MissionEvent event{};
    event.type = EVENT_OBJECT_DESTROYED;
    event.actor = 12;
    event.second = 40;
    EXPECT_EQ(msn->msnAddEvent(&event), 0);
    // The same local event is changed and added again. events[0] still holding actor 12 afterwards
    // proves that the fake stored a copy; the return values 0 and 1 match the positions in events.
    event.actor = 13;
    EXPECT_EQ(msn->msnAddEvent(&event), 1);
    ASSERT_EQ(fake.events.size(), 2u);
    EXPECT_EQ(fake.events[0].actor, 12);
    // msnAddEvent takes just the event pointer, yet the log also keeps the event's type, as
    // argument 1.
    EXPECT_EQ(fake.log.Last("msnAddEvent").Int(1), EVENT_OBJECT_DESTROYED);

    // An idle mission control lets the flight pause and start, and knows no player object.
    EXPECT_TRUE(msn->msnCanPause());
    EXPECT_TRUE(msn->msnStartMission());
    EXPECT_EQ(msn->msnGetPlayerObjectId(), -1);
    // An answer set under the method's name replaces the default, here -1, from the next call on.
    fake.answers.Set("msnGetPlayerObjectId", 42);
    EXPECT_EQ(msn->msnGetPlayerObjectId(), 42);
}

TEST(RegistryRoundTrip, GraphicsHandsOutWorkingObjectsAndFreesThemOnDestroy) {
    Host host(TestHostSettings());
    FakeRenderSystem fake;
    ASSERT_TRUE(fake.Register(host));
    RenderSystemInterface* gfx = _Acquire<RenderSystemInterface>(host, "GFX");
    ASSERT_NE(gfx, nullptr);

    CameraBaseClass* camera = gfx->gfxCreateCamera(CAMERA_PERSPECTIVE);
    ASSERT_NE(camera, nullptr);
    // A camera kind of 2 is refused with null, so callers must check what creation returns.
    EXPECT_EQ(gfx->gfxCreateCamera(2), nullptr);
    camera->GetRecord()->fieldOfView = 60.0f;
    const double eye[3] = {1.0, 2.0, 3.0};
    camera->SetPosition(eye);
    EXPECT_EQ(gfx->gfxSetCamera(camera), &fake.environment);
    EXPECT_EQ(gfx->gfxGetCamera(), camera);
    double back[3] = {};
    camera->GetPosition(back);
    EXPECT_EQ(back[2], 3.0);
    // The downcast is unchecked. It holds because this camera came from the fake render system,
    // which creates FakeCamera objects.
    auto* fakeCamera = static_cast<FakeCamera*>(camera);
    EXPECT_EQ(fakeCamera->log.Last("SetPosition").Values(0), (std::vector<double>{1.0, 2.0, 3.0}));

    // A dynamic mesh's arrays are real: a caller fills them through its record.
    DynamicMeshClass* mesh = gfx->gfxCreateDynamicMesh(4, 6, VERTEX_COLOURED);
    ASSERT_NE(mesh, nullptr);
    MeshRecord& record = mesh->GetRecord()->mesh;
    ASSERT_NE(record.vertices, nullptr);
    // This fills the whole vertex array, four entries as requested at creation. Index 5 below is
    // the last of the six, and six indices at three per triangle give the primitive count of 2.
    std::memset(record.vertices, 0x7F, 4 * sizeof(ColorVertex));
    record.indices[5] = 3;
    EXPECT_EQ(record.primitiveCount, 2);

    // The model answers configured for the frame acceptance and a detached part.
    ModelClass* model = gfx->gfxCreateModel(gfx->gfxLoadModelType("Stormwing", nullptr, 1));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->IsInDrawRange(100.0f), 1);
    // This part is a local of the test and was not created through gfx, so it has no destroy call
    // below.
    FakeModel part;
    auto* fakeModel = static_cast<FakeModel*>(model);
    fakeModel->answers.Set("IsInDrawRange", 0);
    // The cast stores the answer as the pointer type that DetachNode returns, not as a FakeModel
    // pointer.
    fakeModel->answers.Set("DetachNode", static_cast<ModelClass*>(&part));
    EXPECT_EQ(model->IsInDrawRange(100.0f), 0);
    EXPECT_EQ(model->DetachNode(2), &part);

    // A bare nullptr has a type of its own, so the cast gives the answer the light pointer type.
    fake.answers.Set("gfxCreateLight", static_cast<LightClass*>(nullptr));
    EXPECT_EQ(gfx->gfxCreateLight(LIGHT_POINT), nullptr) << "a configured answer makes creation fail";

    // Each destroy call takes the address of the caller's pointer and nulls it. The fakeModel and
    // fakeCamera aliases are not reset and must not be used from here on.
    gfx->gfxDestroyModel(&model);
    gfx->gfxDestroyDynamicMesh(&mesh);
    gfx->gfxDestroyCamera(&camera);
    EXPECT_EQ(model, nullptr);
    EXPECT_EQ(mesh, nullptr);
    EXPECT_EQ(camera, nullptr);
    EXPECT_TRUE(fake.models.empty() && fake.meshes.empty() && fake.cameras.empty());
    // The destroyed camera was the one set as current, so destroying it also has to clear
    // currentCamera.
    EXPECT_EQ(fake.currentCamera, nullptr);
}

// The host components keep what callers hand them, so a test can play the host's side.
int g_operated = 0;
// The handler leaves its arguments in these globals for the test to read; they keep their values
// until the next handler call or an explicit reset.
void* g_operatedValue = nullptr;
int _Handler(int controlId, int, void* userValue) {
    g_operated = controlId;
    g_operatedValue = userValue;
    return 0;
}
// A non-zero result marks the command as consumed, so the control's handler is not run.
int _ConsumingHook(int, int, void*) { return 1; }

TEST(RegistryRoundTrip, ControlsRunTheirHandlersWithTheUserValue) {
    FakeControlMap controls;
    int record = 0;
    controls.ctlSetControlHandler(7, _Handler, &record);
    controls.Operate(7, nullptr, 1);
    EXPECT_EQ(g_operated, 7);
    EXPECT_EQ(g_operatedValue, &record);

    // Without this reset the 7 left by the first Operate would still be there, and the check that
    // the handler stayed silent could not pass.
    g_operated = 0;
    controls.ctlSetCommandHook(_ConsumingHook);
    EXPECT_EQ(controls.Operate(7, nullptr, 1), 1);
    EXPECT_EQ(g_operated, 0) << "a hook that consumed the command stops it";

    controls.textEntry = "hello there";
    // Six bytes take the five letters of "hello" and the terminator; the rest of the text is
    // dropped.
    char line[6];
    controls.ctlGetTextEntry(line, sizeof line);
    EXPECT_STREQ(line, "hello");
}

TEST(RegistryRoundTrip, MessagesRecordTheTextAsShown) {
    FakeMessageSystem messages;
    const float red[4] = {1, 0, 0, 1};
    messages.msgShowMessage(&messages, "Time x%d", 4);
    // The text goes in as an argument of "%s". Used as the format itself, its "% o" would be read
    // as a conversion.
    messages.msgShowColorMessage(&messages, red, "%s", "50% off");
    EXPECT_EQ(messages.shown, (std::vector<std::string>{"Time x4", "50% off"}));
    EXPECT_EQ(messages.log.Last("msgShowColorMessage").Pointer(0), &messages);
    // The four colour floats are logged as doubles; 0 and 1 are exact in both types, so plain
    // equality is enough.
    EXPECT_EQ(messages.log.Last("msgShowColorMessage").Values(1), (std::vector<double>{1, 0, 0, 1}));
}

}  // namespace
