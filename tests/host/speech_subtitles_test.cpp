// The radio's subtitles: the host's speech writes each message as its speaker's name and the
// words its concepts have in the speech file's [Words] section, and the message lines show it
// in the radio's colour while the message is spoken and for a line's time after.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/components/messages.h"
#include "host/components/speech.h"
#include "tests/host/temporary_folder.h"

namespace {

// A speech file with four concepts; the words of two of them, one with a word for a variant.
const char* const kSpeechFile =
    "[Concepts]\nAddressee\nSplash = Speech\\splash.wav\nLaunch\nSilentWord = Speech\\silent.wav\n"
    "[Words]\nsplash = Splash one!\nLaunch = Missile away!\nLaunch/2 = Second missile away!\n"
    "[Concept001]\nBodyFragment001=Splash\n";

struct Subtitled : testing::Test {
    TemporaryFolder folder;
    HostSpeech speech;
    HostMessages messages;

    void SetUp() override {
        folder.Write("Speech.ini", kSpeechFile);
        folder.Write("Messages.ini", "LineSeconds = 5\n");
        messages.msgLoadMessageSystem((folder.Path() + "/Messages.ini").c_str());
        speech.spcLoadSpeechSystem((folder.Path() + "/Speech.ini").c_str());
        speech.SetSubtitleScreen(&messages);
    }
    // One message of the given parts (concept id and variant in pairs), queued.
    void Say(std::vector<int> parts) {
        speech.spcBeginMessage(0, static_cast<int>(parts.size() / 2), 0, 0);
        for (size_t i = 0; i + 1 < parts.size(); i += 2) speech.spcAddConcept(parts[i], parts[i + 1]);
        speech.spcEndMessage();
    }
    std::vector<std::string> OnScreen() const {
        std::vector<std::string> lines;
        for (const HostMessages::Line& line : messages.Subtitles()) lines.push_back(line.text);
        return lines;
    }
};

// Each part's words in order, the speaker first ("Radio" when the radio names nobody); a part
// without words (a concept with none, an unknown id, -1) is left out, and a word for the part's
// variant wins over the word for any variant.
TEST_F(Subtitled, AMessageIsWrittenAsItsSpeakerAndTheWordsOfItsParts) {
    int addressee = speech.spcGetConceptId("Addressee"), splash = speech.spcGetConceptId("Splash"),
        launch = speech.spcGetConceptId("Launch"), silent = speech.spcGetConceptId("SilentWord");
    struct Case {
        std::vector<int> parts;
        std::string speaker;
        std::string line;
    } cases[] = {
        {{addressee, 3, -1, -1, splash, -1}, "", "Radio: Splash one!"},
        {{launch, -1}, "Ember 2", "Ember 2: Missile away!"},
        {{launch, 2}, "Ember 2", "Ember 2: Second missile away!"},
        {{launch, 7, splash, 0}, "", "Radio: Missile away! Splash one!"},
        {{addressee, -1, silent, -1, 99, -1}, "Ember 2", ""},
        {{}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        speech.nameSpeaker = [&c] { return c.speaker; };
        Say(c.parts);
        EXPECT_EQ(speech.Messages().back().subtitle, c.line);
    }
}

// Damaged word lines are left out one by one: a variant that is no plain number or too large,
// a line without a name or without words; the lines above the first header are concepts, not
// words; a word of a name that is no concept is kept and never used. A long line is cut at an
// on-screen line's length.
TEST_F(Subtitled, DamagedWordLinesAreLeftOutAndALongLineIsCut) {
    folder.Write("Damaged.ini", "Loose = loose.wav\n[Concepts]\nA\nB\nC\n[Words]\nA/x = variant x\nA/ = no variant\n"
                                "A/1234567 = too large\n/3 = no name\n= nothing named\nB =\nB/2 = two\nStray = stray\n"
                                "C = " + std::string(400, 'w') + "\n");
    speech.spcLoadSpeechSystem((folder.Path() + "/Damaged.ini").c_str());
    int loose = speech.spcGetConceptId("Loose"), a = speech.spcGetConceptId("A"), b = speech.spcGetConceptId("B");
    ASSERT_EQ(speech.Concepts(), (std::vector<std::string>{"Loose", "A", "B", "C"}));
    EXPECT_EQ(speech.WordsOf(loose, -1), "");
    for (int variant : {-1, 0, 1, 3, 1234567}) EXPECT_EQ(speech.WordsOf(a, variant), "") << variant;
    EXPECT_EQ(speech.WordsOf(b, -1), "");
    EXPECT_EQ(speech.WordsOf(b, 2), "two");
    EXPECT_EQ(speech.WordsOf(-1, -1), "");
    EXPECT_EQ(speech.WordsOf(4, -1), "");
    Say({speech.spcGetConceptId("C"), -1});
    EXPECT_EQ(speech.Messages().back().subtitle.size(), 255u);
    EXPECT_EQ(speech.Messages().back().subtitle.rfind("Radio: www", 0), 0u);
}

// With subtitles on, the line is shown as the message is spoken (headless: the update after it
// was queued) and stays a line's time; with them off nothing is shown, though the message is
// written all the same. A message without words shows nothing either way.
TEST_F(Subtitled, TheLineIsShownWhileSubtitlesAreOnAndStaysALinesTime) {
    int splash = speech.spcGetConceptId("Splash"), silent = speech.spcGetConceptId("SilentWord");
    speech.spcSetSubtitles(0);
    Say({splash, -1});
    speech.spcUpdateSpeech();
    EXPECT_TRUE(OnScreen().empty());
    EXPECT_EQ(speech.Messages().back().subtitle, "Radio: Splash one!");

    speech.spcSetSubtitles(1);
    Say({splash, -1});
    Say({silent, -1});
    EXPECT_TRUE(OnScreen().empty());  // queued, not yet spoken
    speech.spcUpdateSpeech();
    EXPECT_EQ(OnScreen(), (std::vector<std::string>{"Radio: Splash one!"}));
    speech.spcUpdateSpeech();
    EXPECT_EQ(OnScreen(), (std::vector<std::string>{"Radio: Splash one!"}));
    messages.msgUpdateMessages(4.9f);
    EXPECT_EQ(OnScreen().size(), 1u);
    messages.msgUpdateMessages(0.2f);
    EXPECT_TRUE(OnScreen().empty());
    EXPECT_EQ(messages.SubtitlesShown(), (std::vector<std::string>{"Radio: Splash one!"}));
}

// A line whose message is still being spoken does not age; once it has been said it stays a
// line's time. At most three lines stand at once, the oldest giving way.
TEST(SubtitleLines, ALineAgesOnlyOnceSaidAndThreeStandAtOnce) {
    HostMessages messages;
    messages.ShowSubtitle("first");
    messages.msgUpdateMessages(60.0f);
    EXPECT_EQ(messages.Subtitles().size(), 1u);
    messages.SubtitleSaid();
    messages.msgUpdateMessages(4.9f);
    EXPECT_EQ(messages.Subtitles().size(), 1u);
    messages.msgUpdateMessages(0.2f);
    EXPECT_TRUE(messages.Subtitles().empty());
    for (const char* line : {"one", "two", "three", "four"}) messages.ShowSubtitle(line);
    ASSERT_EQ(messages.Subtitles().size(), 3u);
    EXPECT_EQ(messages.Subtitles()[0].text, "two");
    EXPECT_EQ(messages.Subtitles()[2].text, "four");
    EXPECT_EQ(messages.Subtitles()[2].colour[1], 1.0f);
    EXPECT_LT(messages.Subtitles()[2].colour[0], 1.0f);  // not the messages' white
}

}  // namespace
