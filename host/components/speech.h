// SPC, headless: radio messages are queued and "spoken" one per frame, and every message is kept
// so a run can be inspected. The speech system file lists the concept names, one per line
// ("Name" or "Name = phrase"); a concept's id is its position in the list.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "interfaces/spc.h"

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
    };

    const std::string& SpeechSystemFile() const { return m_file; }
    bool Subtitles() const { return m_subtitles; }
    const std::vector<std::string>& Concepts() const { return m_concepts; }
    // Messages in the order they were queued (the first kMessagesKept of the run).
    static constexpr size_t kMessagesKept = 4096;
    const std::vector<Message>& Messages() const { return m_messages; }
    int Spoken() const { return m_spoken; }
    int Updates() const { return m_updates; }

private:
    std::string m_file;
    bool m_subtitles = false;
    std::vector<std::string> m_concepts;
    Message m_building;
    bool m_open = false;
    std::deque<Message> m_queue;
    std::vector<Message> m_messages;
    int m_spoken = 0;
    int m_updates = 0;
};
