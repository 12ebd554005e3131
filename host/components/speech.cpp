#include "host/components/speech.h"

#include "host/components/key_value_file.h"

void HostSpeech::spcLoadSpeechSystem(const char* file) {
    m_file = file ? file : "";
    m_concepts.clear();
    for (const KeyValueFile::Entry& entry : KeyValueFile::ReadEntries(file)) m_concepts.push_back(entry.key);
}

void HostSpeech::spcUnloadSpeechSystem() {
    m_concepts.clear();
    m_queue.clear();
    m_open = false;
}

void HostSpeech::spcSetSubtitles(int on) { m_subtitles = on != 0; }

int HostSpeech::spcGetConceptId(const char* conceptName) {
    for (size_t i = 0; i < m_concepts.size(); ++i)
        if (KeyValueFile::EqualNoCase(m_concepts[i], conceptName)) return static_cast<int>(i);
    return -1;
}

void HostSpeech::spcBeginMessage(int speaker, int partCount, int voice, int) {
    m_building = Message{};
    m_building.speaker = speaker;
    m_building.partCount = partCount;
    m_building.voice = voice;
    m_open = true;
}

void HostSpeech::spcAddConcept(int conceptId, int variant) {
    if (!m_open) return;
    m_building.concepts.push_back(conceptId);
    m_building.concepts.push_back(variant);
}

void HostSpeech::spcEndMessage() {
    if (!m_open) return;
    m_open = false;
    m_queue.push_back(m_building);
    if (m_messages.size() < kMessagesKept) m_messages.push_back(m_building);
}

void HostSpeech::spcUpdateSpeech() {
    ++m_updates;
    if (m_queue.empty()) return;
    m_queue.pop_front();
    ++m_spoken;
}

int HostSpeech::spcIsSpeaking() { return m_queue.empty() ? 0 : 1; }
