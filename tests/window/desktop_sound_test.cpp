// SND heard through the desktop's mixer: loops until stopped, placed sounds panned and faded to
// their range, a bounded number of channels, and files that cannot be played staying silent; SPC's
// speech heard part after part on its one voice.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/components/speech.h"
#include "host/desktop/desktop_sound.h"
#include "tests/host/temporary_folder.h"

namespace {

// A 16-bit mono PCM WAV of a sine tone, written field by field.
void WriteTone(const std::string& path, int rate, int frames, double amplitude = 12000.0) {
    std::string bytes;
    auto word = [&](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    uint32_t data = static_cast<uint32_t>(frames) * 2;
    bytes += "RIFF";
    word(36 + data, 4);
    bytes += "WAVEfmt ";
    word(16, 4);
    word(1, 2);  // PCM
    word(1, 2);  // mono
    word(static_cast<uint32_t>(rate), 4);
    word(static_cast<uint32_t>(rate) * 2, 4);
    word(2, 2);
    word(16, 2);
    bytes += "data";
    word(data, 4);
    for (int i = 0; i < frames; ++i) {
        auto sample = static_cast<int16_t>(amplitude * std::sin(2.0 * M_PI * 440.0 * i / rate));
        word(static_cast<uint16_t>(sample), 2);
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

// Mean absolute level of the left and right samples.
void Levels(const std::vector<float>& stereo, float* left, float* right) {
    double l = 0.0, r = 0.0;
    for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
        l += std::fabs(stereo[i]);
        r += std::fabs(stereo[i + 1]);
    }
    *left = static_cast<float>(l / (stereo.size() / 2));
    *right = static_cast<float>(r / (stereo.size() / 2));
}

class DesktopSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteTone("tone.wav", 22050, 2205);
        sound.SetOutput(&output);
        sound.sndLoadSoundFile(&tone, "tone.wav", 0);
        ASSERT_NE(tone, -1);
    }
    std::vector<float> Mixed(int frames) {
        std::vector<float> stereo(static_cast<size_t>(frames) * 2);
        output.Mix(stereo.data(), frames);
        return stereo;
    }

    TemporaryFolder folder;
    HostSound sound;
    HostDesktopSound output{false};
    int tone = -1;
};

TEST_F(DesktopSoundTest, LoopedToneIsHeardUntilStopped) {
    int channel = -1;
    sound.sndPlaySound(&channel, tone, 1);
    ASSERT_NE(channel, -1);
    float left = 0.0f, right = 0.0f;
    // Longer than the tone: the loop carries on.
    Levels(Mixed(8000), &left, &right);
    EXPECT_GT(left, 0.05f);
    EXPECT_NEAR(left, right, 1e-6f);
    sound.sndUpdateStream();
    EXPECT_EQ(sound.sndIsPlaying(channel), 1);
    sound.sndStopSound(&channel);
    Levels(Mixed(1000), &left, &right);
    EXPECT_EQ(left + right, 0.0f);
    EXPECT_EQ(sound.sndIsPlaying(channel), 0);
}

TEST_F(DesktopSoundTest, TonePlayedOnceEndsWithItsSamples) {
    int channel = -1;
    sound.sndPlaySound(&channel, tone, 0);
    Mixed(1000);
    EXPECT_EQ(sound.sndIsPlaying(channel), 1);
    Mixed(2000);
    EXPECT_EQ(sound.sndIsPlaying(channel), 0);
}

TEST_F(DesktopSoundTest, PlacedSoundIsPannedAndSilentBeyondItsRange) {
    const float facingNorth[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // rows right, forward, up
    sound.sndSetListenerOrientation(facingNorth);
    const double listener[3] = {1000.0, 2000.0, 50.0};
    sound.sndSetListenerPosition(listener);
    float range = sound.sndGetSoundRange(tone);
    struct Case {
        const char* where;
        double offset[3];
        bool heard;
        int louder;  // 1 right, -1 left, 0 neither
    } cases[] = {
        {"to the right", {0.3 * range, 0.0, 0.0}, true, 1},
        {"to the left", {-0.3 * range, 50.0, 0.0}, true, -1},
        {"ahead", {0.0, 0.3 * range, 0.0}, true, 0},
        {"beyond the range", {1.01 * range, 0.0, 0.0}, false, 0},
    };
    for (const Case& c : cases) {
        int channel = -1;
        double at[3] = {listener[0] + c.offset[0], listener[1] + c.offset[1], listener[2] + c.offset[2]};
        sound.sndPlaySoundAt(&channel, tone, at, 0);
        ASSERT_NE(channel, -1) << c.where;
        float left = 0.0f, right = 0.0f;
        Levels(Mixed(1000), &left, &right);
        if (!c.heard) {
            EXPECT_EQ(left + right, 0.0f) << c.where;
        } else if (c.louder > 0) {
            EXPECT_GT(right, 2.0f * left) << c.where;
        } else if (c.louder < 0) {
            EXPECT_GT(left, 2.0f * right) << c.where;
        } else {
            EXPECT_NEAR(left, right, 1e-6f) << c.where;
            EXPECT_GT(left, 0.0f) << c.where;
        }
        sound.sndStopSound(&channel);
    }
    // Nearer is louder.
    int near = -1, far = -1;
    double nearAt[3] = {listener[0], listener[1] + 0.1 * range, listener[2]};
    double farAt[3] = {listener[0], listener[1] + 0.8 * range, listener[2]};
    float nearLevel = 0.0f, farLevel = 0.0f, unused = 0.0f;
    sound.sndPlaySoundAt(&near, tone, nearAt, 0);
    Levels(Mixed(500), &nearLevel, &unused);
    sound.sndStopSound(&near);
    sound.sndPlaySoundAt(&far, tone, farAt, 0);
    Levels(Mixed(500), &farLevel, &unused);
    EXPECT_GT(nearLevel, 3.0f * farLevel);
}

std::vector<std::string> g_traces;
void _Trace(const char* line) { g_traces.emplace_back(line); }

TEST_F(DesktopSoundTest, StartsPastTheChannelCountAreRefusedWithATrace) {
    g_traces.clear();
    sound.onTrace = _Trace;
    std::vector<int> channels(64, -1);
    for (int& channel : channels) sound.sndPlaySound(&channel, tone, 1);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(channels[static_cast<size_t>(i)], i < HostDesktopSound::kChannelCount ? i : -1);
    EXPECT_EQ(sound.RefusedStarts(), 64 - HostDesktopSound::kChannelCount);
    ASSERT_EQ(g_traces.size(), static_cast<size_t>(64 - HostDesktopSound::kChannelCount));
    EXPECT_NE(g_traces[0].find("channels"), std::string::npos);
    Mixed(4000);  // every voice mixed at once, clipped, no crash
    sound.sndStopAllSounds();
}

TEST_F(DesktopSoundTest, FilesThatCannotBePlayedStaySilentAndSay) {
    HostDesktopSound verbose(true);
    sound.SetOutput(&verbose);
    folder.Write("garbage.wav", "RIFF\x10\0\0\0WAVEjunkjunk");
    folder.Write("empty.wav", "");
    for (const char* file : {"missing.wav", "garbage.wav", "empty.wav"}) {
        int id = -1, channel = -1;
        sound.sndLoadSoundFile(&id, file, 0);
        testing::internal::CaptureStderr();
        sound.sndPlaySound(&channel, id, 1);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(file), std::string::npos) << said;
        EXPECT_NE(said.find("cannot be played"), std::string::npos) << said;
        // The record keeps the play; nothing is heard.
        EXPECT_NE(channel, -1);
        std::vector<float> stereo(200);
        verbose.Mix(stereo.data(), 100);
        for (float sample : stereo) EXPECT_EQ(sample, 0.0f);
        sound.sndStopSound(&channel);
    }
    sound.SetOutput(nullptr);
}

// Two messages, the first of three parts (one concept without a sound): each part is heard after
// the one before it has ended, on the one speech voice, beside a full set of SND channels.
TEST_F(DesktopSoundTest, SpeechPartsAreHeardInOrderOnOneVoice) {
    WriteTone("quiet.wav", 22050, 2205, 3000.0);
    WriteTone("loud.wav", 22050, 2205, 15000.0);
    folder.Write("Speech.ini", "[Concepts]\nFirst = quiet.wav\nUnvoiced\nSecond = loud.wav\n");
    HostSpeech speech;
    speech.spcLoadSpeechSystem("Speech.ini");
    speech.SetOutput(&output, HostDesktopSound::kSpeechChannel);
    int first = speech.spcGetConceptId("First"), second = speech.spcGetConceptId("Second");
    speech.spcBeginMessage(0, 3, 0, 0);
    speech.spcAddConcept(first, 0);
    speech.spcAddConcept(speech.spcGetConceptId("Unvoiced"), 0);
    speech.spcAddConcept(second, 0);
    speech.spcEndMessage();
    speech.spcBeginMessage(1, 1, 0, 0);
    speech.spcAddConcept(second, 0);
    speech.spcEndMessage();
    // SND's channels are all taken and stay silent: what is heard is the speech voice alone.
    std::vector<int> channels(HostDesktopSound::kChannelCount, -1);
    for (int& channel : channels) {
        sound.sndPlaySound(&channel, tone, 1);
        sound.sndSetVolume(channel, 0);
    }

    struct Step {
        int frames;         // mixed after the update
        const char* heard;  // the last part started
        float level;        // mean level heard: a quiet part, a loud one, silence
    } steps[] = {
        {1000, "quiet.wav", 0.058f}, {1000, "quiet.wav", 0.058f},  // the part is longer than a frame
        {1000, "quiet.wav", 0.0f},  // it has ended part-way: a frame of silence before the next update
        {2300, "loud.wav", 0.291f},  // the concept without sound passed over
        {2300, "loud.wav", 0.291f},  // the second message
    };
    float left = 0.0f, right = 0.0f;
    for (const Step& step : steps) {
        speech.spcUpdateSpeech();
        ASSERT_FALSE(speech.PartsHeard().empty());
        EXPECT_EQ(speech.PartsHeard().back(), step.heard);
        EXPECT_EQ(speech.spcIsSpeaking(), 1);
        std::vector<float> heard = Mixed(step.frames);
        Levels(std::vector<float>(heard.begin(), heard.begin() + 2 * 200), &left, &right);
        if (step.level == 0.0f) {
            EXPECT_GT(left, 0.0f);  // the quiet part's last samples
        } else {
            EXPECT_NEAR(left, step.level, 0.1f * step.level);
            EXPECT_EQ(left, right);
        }
    }
    speech.spcUpdateSpeech();
    EXPECT_EQ(speech.spcIsSpeaking(), 0);
    EXPECT_EQ(speech.PartsHeard(), (std::vector<std::string>{"quiet.wav", "loud.wav", "loud.wav"}));
    EXPECT_EQ(speech.Spoken(), 2);
    sound.sndStopAllSounds();
}

TEST(DesktopAudioDeviceTest, AudioDeviceThatCannotOpenLeavesTheHostSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    HostDesktopSound output(true);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(output.Open());
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no sound"), std::string::npos) << said;
    unsetenv("SDL_AUDIODRIVER");
}

// Without a sound device a player is told so in one line, not without --verbose left to guess, and
// not under a page of what the sound library prints on its way to failing (that only with --verbose).
TEST(DesktopAudioDeviceTest, NoSoundDeviceIsSaidInOneLineWithoutVerbose) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "hw:97,0", 1);  // a card no machine has
    HostDesktopSound output(false);
    testing::internal::CaptureStderr();
    const bool opened = output.Open();
    std::string said = testing::internal::GetCapturedStderr();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("AUDIODEV");
    if (opened) GTEST_SKIP() << "this machine's sound library opened a device";
    EXPECT_EQ(said.rfind("simhost: no sound: ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST(DesktopAudioDeviceTest, DiskDriverWritesTheLoopedToneUntilStopped) {
    TemporaryFolder folder;
    WriteTone("tone.wav", 22050, 2205);
    std::string written = folder.Path() + "/heard.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", written.c_str(), 1);
    HostSound sound;
    {
        HostDesktopSound output(false);
        ASSERT_TRUE(output.Open()) << SDL_GetError();
        sound.SetOutput(&output);
        int tone = -1, channel = -1;
        sound.sndLoadSoundFile(&tone, "tone.wav", 0);
        sound.sndPlaySound(&channel, tone, 1);
        // The driver writes in real time: wait (bounded) for a few blocks of output.
        const uintmax_t wanted = 8 * 512 * 2 * sizeof(float);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::error_code error;
        while (std::filesystem::file_size(written, error) < wanted && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sound.sndStopSound(&channel);
        sound.SetOutput(nullptr);
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::string bytes = TemporaryFolder::Read(written);
    ASSERT_GE(bytes.size(), 8u * 512 * 2 * sizeof(float));
    std::vector<float> stereo(bytes.size() / sizeof(float));
    std::memcpy(stereo.data(), bytes.data(), stereo.size() * sizeof(float));
    float left = 0.0f, right = 0.0f;
    Levels(stereo, &left, &right);
    EXPECT_GT(left, 0.01f);
}

// The demo's radio words through the disk driver, as simhost --window hears them: a two-word
// message is heard word after word on the speech voice until it is through.
TEST(DesktopAudioDeviceTest, DiskDriverSpeaksTheDemoWordsInOrder) {
    TemporaryFolder folder;
    const std::filesystem::path demo = std::filesystem::path(ENGINE_SOURCE_DIR) / "data" / "Flight";
    std::filesystem::copy_file(demo / "Speech.ini", "Speech.ini");
    std::filesystem::copy(demo / "Speech", "Speech");
    std::string written = folder.Path() + "/heard.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", written.c_str(), 1);
    HostSpeech speech;
    speech.spcLoadSpeechSystem("Speech.ini");
    bool finished = false;
    {
        HostDesktopSound output(true);
        ASSERT_TRUE(output.Open()) << SDL_GetError();
        speech.SetOutput(&output, HostDesktopSound::kSpeechChannel);
        speech.spcBeginMessage(0, 2, 0, 0);
        speech.spcAddConcept(speech.spcGetConceptId("Acknowledged"), 0);
        speech.spcAddConcept(speech.spcGetConceptId("Returning"), 0);
        speech.spcEndMessage();
        // The driver plays in real time: a frame's update every 10 ms until the words are said
        // (bounded well past their second or so).
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!finished && std::chrono::steady_clock::now() < deadline) {
            speech.spcUpdateSpeech();
            finished = speech.spcIsSpeaking() == 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        speech.SetOutput(nullptr, -1);
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    EXPECT_TRUE(finished);
    EXPECT_EQ(speech.PartsHeard(), (std::vector<std::string>{"Speech\\Acknowledged.wav", "Speech\\Returning.wav"}));
    EXPECT_EQ(speech.Spoken(), 1);
    std::string bytes = TemporaryFolder::Read(written);
    std::vector<float> stereo(bytes.size() / sizeof(float));
    std::memcpy(stereo.data(), bytes.data(), stereo.size() * sizeof(float));
    float left = 0.0f, right = 0.0f;
    Levels(stereo, &left, &right);
    EXPECT_GT(left, 0.01f);
    EXPECT_EQ(left, right);
}

}  // namespace
