// SPC: radio messages are queued and every message is kept so a run can be inspected. Headless
// each is "spoken" in one frame; with a sound output its parts are heard in order on one voice,
// a message after the one before it. The speech system file lists the concepts in its [Concepts]
// section (and above its first section header), one per line ("Name" or "Name = sound file"); a
// concept's id is its position in the list, and a concept with no sound file is passed over when
// heard. Every other section is left to the file's other readers: the flight hands the same file
// to the mission, whose radio message table is its Concept001, Concept002, ... sections.
//
// Subtitles: the file's [Words] section gives concepts their written words, "Name = text" for the
// concept with any variant and "Name/n = text" for it with variant n (which then wins). A message
// is written as its speaker's name, a colon and the words of its parts in order; parts without
// words are left out, and a message none of whose parts has words is not written. While
// subtitles are on, each message's line goes to the subtitle screen as the message begins to be
// spoken and is marked said when it has been (headless both in the one update that speaks it).
// A concept may have words and no sound: it is shown and not heard.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "interfaces/spc.h"

class SoundOutput;

// Where subtitles are shown: a line as its message begins, and the word that it has been said.
class SubtitleScreen {
public:
    virtual void ShowSubtitle(const std::string& line) = 0;
    virtual void SubtitleSaid() = 0;

protected:
    ~SubtitleScreen() = default;
};

class HostSpeech final : public SpeechInterface {
public:
    void spcLoadSpeechSystem(const char* file) override;
    void spcUnloadSpeechSystem() override;
    void spcSetSubtitles(int on) override;
    int spcGetConceptId(const char* conceptName) override;
    void spcBeginMessage(int speaker, int partCount, int voice, int reserved) override;
    void spcAddConcept(int conceptId, int variant) override;
    void spcEndMessage() override;
    void spcUpdateSpeech() override;
    int spcIsSpeaking() override;

    struct Message {
        int speaker = -1;
        int partCount = 0;
        int voice = 0;
        std::vector<int> concepts;  // concept id and variant, in pairs
        int update = 0;             // the speech updates before it was queued (about its frame)
        std::string said;           // the concepts by name, "/n" after one with a variant n
        std::string subtitle;       // its written line ("" when none of its parts has words)
    };

    // The screen subtitles are shown on (null: none); the name of whoever says the message being
    // queued ("" when the radio names nobody, then "Radio" is written).
    void SetSubtitleScreen(SubtitleScreen* screen) { m_screen = screen; }
    std::function<std::string()> nameSpeaker;
    // The written words of a concept spoken with a variant ("" when it has none).
    std::string WordsOf(int conceptId, int variant) const;

    // The output and the one voice (its channel) that speech is heard on; null: headless.
    void SetOutput(SoundOutput* output, int channel);
    // The sound file of each concept ("" for none), by id.
    const std::vector<std::string>& ConceptFiles() const { return m_conceptFiles; }
    // The files started on the voice, in order (the first kPartsKept of the run).
    static constexpr size_t kPartsKept = 4096;
    const std::vector<std::string>& PartsHeard() const { return m_partsHeard; }

    const std::string& SpeechSystemFile() const { return m_file; }
    bool Subtitles() const { return m_subtitles; }
    const std::vector<std::string>& Concepts() const { return m_concepts; }
    // Messages in the order they were queued (the first kMessagesKept of the run).
    static constexpr size_t kMessagesKept = 4096;
    const std::vector<Message>& Messages() const { return m_messages; }
    int Spoken() const { return m_spoken; }
    int Updates() const { return m_updates; }
    // Another flight of the same run (a campaign's next turn): its messages are kept and counted
    // from nothing, as in a run of its own.
    void ForgetMessages() {
        m_messages.clear();
        m_spoken = 0;
        m_updates = 0;
    }

private:
    std::string m_file;
    bool m_subtitles = false;
    std::vector<std::string> m_concepts;
    std::vector<std::string> m_conceptFiles;
    struct Words {
        std::string name;
        int variant;  // -1: any variant
        std::string text;
    };
    std::vector<Words> m_words;
    SubtitleScreen* m_screen = nullptr;
    Message m_building;
    bool m_open = false;
    std::deque<Message> m_queue;
    std::vector<Message> m_messages;
    int m_spoken = 0;
    int m_updates = 0;
    SoundOutput* m_output = nullptr;
    int m_channel = -1;
    bool m_speaking = false;  // a message is being heard
    Message m_heard;
    size_t m_nextPart = 0;
    std::vector<std::string> m_partsHeard;

    void _HearNextPart();
    void _Begin(const Message& message);
    void _Said(const Message& message);
};
