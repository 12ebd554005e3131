// The demo jet flown through the host with the demo sound list: what the host's SND records of
// its engine loop, its moving surfaces, its gear and its touchdown; and the demo's sound files
// themselves.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "interfaces/aircraft_types.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/sound_names.h"
#include "tests/flightmodel/flight_model_fixture.h"
#include "tools/sounds/demo_speech.h"
#include "tools/sounds/wave_files.h"

namespace {

const std::string DEMO_FLIGHT = std::string(ENGINE_SOURCE_DIR) + "/data/Flight/";

class FlightSoundsTest : public FlightModelTest {
protected:
    void SetUp() override {
        FlightModelTest::SetUp();
        host = std::make_unique<Host>(TestHostSettingsWithout({"CTL"}));
        host->Sound().sndLoadSoundList((DEMO_FLIGHT + "Sounds.ini").c_str());
    }
    HostSound& Sound() { return host->Sound(); }
    int PlaysOf(int sound, size_t from = 0) {
        int count = 0;
        const auto& plays = Sound().Plays();
        for (size_t i = from; i < plays.size(); ++i) count += plays[i].sound == sound;
        return count;
    }
};

}  // namespace

TEST_F(FlightSoundsTest, TheDemoJetsEngineSurfacesGearAndTouchdownAreHeard) {
    UseDemoAircraft(DEMO_JET);
    SetOption("FlightModel", 2);
    ASSERT_TRUE(StartMission());
    AircraftStart start{DEMO_JET};
    start.position[2] = 300.0;
    start.speed = 110.0f;
    int id = CreateAircraft(start);
    ASSERT_NE(id, -1);
    const AircraftSoundNames* names = TypeEntry(id)->sounds;
    ASSERT_NE(names, nullptr);
    int engine = names->ids[SOUND_ENGINE], surfaces = names->ids[SOUND_FLAPS], gears = names->ids[SOUND_GEARS],
        touchdown = names->ids[SOUND_LANDING];
    ASSERT_NE(engine, -1);
    EXPECT_EQ(Sound().Sounds()[engine].file, "Sounds\\JetEngine.wav");
    EXPECT_EQ(Sound().Sounds()[touchdown].file, "Sounds\\Touchdown.wav");
    AircraftClass* aircraft = AircraftObject(id);

    // The engine loop starts with the first frame and follows the throttle.
    SetAxis("THROTTLE_CONTROL", 0.3f);
    Fly(0.01f);
    EXPECT_EQ(PlaysOf(engine), 1) << "started at load";
    Fly(3.0f);
    int channel = aircraft->unitState.sounds[AIRCRAFT_SLOT_ENGINE].channel;
    ASSERT_NE(channel, -1);
    ASSERT_NE(Sound().ChannelAt(channel), nullptr);
    HostSound::Channel low = *Sound().ChannelAt(channel);
    SetAxis("THROTTLE_CONTROL", 1.0f);
    Fly(3.0f);
    ASSERT_EQ(aircraft->unitState.sounds[AIRCRAFT_SLOT_ENGINE].channel, channel) << "one loop, kept playing";
    HostSound::Channel high = *Sound().ChannelAt(channel);
    EXPECT_TRUE(high.playing);
    EXPECT_GT(high.pitch, low.pitch);
    EXPECT_GE(high.volume, low.volume);
    EXPECT_EQ(PlaysOf(engine), 1);
    // It faces back along the body.
    EXPECT_NEAR(high.direction[0], -aircraft->body.orientation[3], 1e-6f);
    EXPECT_NEAR(high.direction[1], -aircraft->body.orientation[4], 1e-6f);

    // A stick movement moves the surfaces, and their motor is heard while they travel; in
    // steady flight it is silent.
    const UnitSoundSlot& motor = aircraft->unitState.sounds[AIRCRAFT_SLOT_FLAPS];
    EXPECT_EQ(motor.channel, -1);
    size_t before = Sound().Plays().size();
    SetAxis("PITCH_CONTROL", 0.4f);
    Fly(0.2f);
    EXPECT_GE(PlaysOf(surfaces, before), 1);
    SetAxis("PITCH_CONTROL", 0.0f);
    SetAxis("THROTTLE_CONTROL", 0.4f);
    Fly(1.0f);

    // Lowering the gear (slowed below its 130 m/s) plays its motor; it is down after its deploy
    // time.
    double here[3];
    Position(id, here);
    ResetLevelFlight(id, here, 100.0f, 0.05f);
    Fly(0.01f);
    before = Sound().Plays().size();
    ASSERT_EQ(Interface<ObjectCommandInterface>(id, OBJIF_COMMAND)->SendCommand(15, -1, nullptr), 1);
    Fly(6.0f);
    EXPECT_GE(PlaysOf(gears, before), 1);
    EXPECT_EQ(PlaysOf(touchdown), 0);

    // Touchdown: the gear meets the ground and the thump is played where the aircraft is.
    const AircraftAirframeData& airframe = TypeEntry(id)->airframe;
    const double onRunway[3] = {0.0, 2000.0, airframe.restHeight - 0.01};
    for (int frame = 0; frame < 3; ++frame) {
        ResetLevelFlight(id, onRunway, 70.0f, airframe.restPitch);
        Fly(0.01f);
    }
    ASSERT_EQ(PlaysOf(touchdown), 1);
    for (const HostSound::Play& play : Sound().Plays()) {
        if (play.sound != touchdown) continue;
        EXPECT_TRUE(play.positioned);
        EXPECT_NEAR(play.position[1], 2000.0, 5.0);
    }
    Fly(0.5f);
    EXPECT_EQ(PlaysOf(touchdown), 1) << "once per touchdown, not while rolling";
}

// The surfaces' motor is heard while they travel faster than a tenth of their travel a second,
// whether or not the cockpit's mirror is drawn (a pass without the frame's time, before the main
// one) in each frame.
TEST_F(FlightSoundsTest, TheSurfacesMotorIsHeardByTheirRateWithOrWithoutAMirrorPass) {
    UseDemoAircraft(DEMO_JET);
    SetOption("FlightModel", 2);
    ASSERT_TRUE(StartMission());
    AircraftStart start{DEMO_JET};
    int id = CreateAircraft(start);
    ASSERT_NE(id, -1);
    int surfaces = TypeEntry(id)->sounds->ids[SOUND_FLAPS];
    ASSERT_NE(surfaces, -1);
    struct Case {
        bool mirror;
        float stickRate;  // of the full stick travel a second
        bool heard;
    } cases[] = {{false, 0.02f, false}, {true, 0.02f, false}, {false, 1.0f, true}, {true, 1.0f, true}};
    for (const Case& c : cases) {
        SetAxis("PITCH_CONTROL", 0.0f);
        Fly(1.0f);
        size_t before = Sound().Plays().size();
        float stick = 0.0f;
        const float dt = 0.01f;
        for (int frame = 0; frame < 20; ++frame) {
            stick += c.stickRate * dt;
            SetAxis("PITCH_CONTROL", stick);
            objects->objUpdateObjects(dt);
            if (c.mirror) objects->objRenderObjects(0.0f);
            objects->objRenderObjects(dt);
            objects->objFinishRender();
            objects->objEndFrame();
        }
        EXPECT_EQ(PlaysOf(surfaces, before) > 0, c.heard) << "mirror " << c.mirror << ", stick rate " << c.stickRate;
    }
}

TEST(DemoSounds, EveryFileOfTheSoundListIsAPlayableWave) {
    std::ifstream list(DEMO_FLIGHT + "Sounds.ini");
    ASSERT_TRUE(list);
    int files = 0;
    std::string line;
    while (std::getline(list, line)) {
        size_t equals = line.find('=');
        if (line.empty() || line[0] == ';' || line[0] == '[' || equals == std::string::npos) continue;
        std::string file = line.substr(equals + 1);
        file = file.substr(file.find_first_not_of(' '));
        file = file.substr(0, file.find(','));
        if (file.rfind("Sounds\\", 0) != 0) continue;  // our own sounds; the shutter is the host's
        std::string path = DEMO_FLIGHT + "Sounds/" + file.substr(7);
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        sound_tools::WaveData wave;
        ASSERT_TRUE(sound_tools::DecodeWave(bytes, &wave)) << path;
        EXPECT_EQ(wave.sampleRate, 11025u) << path;
        EXPECT_GT(wave.samples.size(), 1000u) << path;
        EXPECT_EQ(sound_tools::EncodeWave(wave), bytes) << path;
        ++files;
    }
    EXPECT_GE(files, 10);
}

// The radio words the speech system names are the ones the tool makes, byte for byte.
TEST(DemoSounds, EverySpeechConceptNamesAWordTheToolMakes) {
    std::ifstream list(DEMO_FLIGHT + "Speech.ini");
    ASSERT_TRUE(list);
    std::vector<sound_tools::DemoSound> words = sound_tools::MakeDemoSpeech();
    // Several concepts may be heard as one word: every word the tool makes is named at least once.
    std::set<std::string> named;
    std::string line;
    bool inWords = true;  // the words are above the first section and in [Concepts]
    while (std::getline(list, line)) {
        if (!line.empty() && line[0] == '[') inWords = line.rfind("[Concepts]", 0) == 0;
        size_t equals = line.find('=');
        if (!inWords || line.empty() || line[0] == ';' || line[0] == '[' || equals == std::string::npos) continue;
        std::string file = line.substr(line.find_first_not_of(' ', equals + 1));
        ASSERT_EQ(file.rfind("Speech\\", 0), 0u) << line;
        auto word = std::find_if(words.begin(), words.end(),
                                 [&](const sound_tools::DemoSound& made) { return made.file == file.substr(7); });
        ASSERT_NE(word, words.end()) << line;
        std::ifstream in(DEMO_FLIGHT + "Speech/" + word->file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, sound_tools::EncodeWave(word->wave)) << word->file;
        named.insert(word->file);
    }
    EXPECT_EQ(named.size(), words.size());
}
