#include "host/components/speech.h"

#include <cctype>
#include <cstdlib>

#include "host/components/key_value_file.h"
#include "host/components/sound.h"

namespace {
// The section of the speech system file that holds the words; the file's other sections belong
// to other readers (the mission's radio message table shares the file).
constexpr const char* kWordSection = "Concepts";
// The section of the written words (subtitles).
constexpr const char* kTextSection = "Words";
// Longest subtitle line kept, characters (as long as an on-screen message line).
constexpr size_t kLongestSubtitle = 255;

// "Name/n" splits into the name and the variant n; a key without "/" has variant -1. False for a
// variant that is not a plain number or too large to be one.
bool _SplitWordKey(const std::string& key, std::string* name, int* variant) {
    size_t slash = key.rfind('/');
    if (slash == std::string::npos) {
        *name = key;
        *variant = -1;
        return !key.empty();
    }
    std::string number = KeyValueFile::Trim(key.substr(slash + 1));
    if (number.empty() || number.size() > 6) return false;
    for (char c : number)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    *name = KeyValueFile::Trim(key.substr(0, slash));
    *variant = std::atoi(number.c_str());
    return !name->empty();
}
}  // namespace

void HostSpeech::spcLoadSpeechSystem(const char* file) {
    m_file = file ? file : "";
    m_concepts.clear();
    m_conceptFiles.clear();
    for (const KeyValueFile::Entry& entry : KeyValueFile::ReadSectionEntries(file, kWordSection)) {
        m_concepts.push_back(entry.key);
        m_conceptFiles.push_back(entry.value);
    }
    m_words.clear();
    for (const KeyValueFile::Entry& entry : KeyValueFile::ReadSectionOnlyEntries(file, kTextSection)) {
        Words words;
        if (entry.value.empty() || !_SplitWordKey(entry.key, &words.name, &words.variant)) continue;
        words.text = entry.value;
        m_words.push_back(words);
    }
}

std::string HostSpeech::WordsOf(int conceptId, int variant) const {
    if (conceptId < 0 || static_cast<size_t>(conceptId) >= m_concepts.size()) return std::string();
    const std::string& name = m_concepts[static_cast<size_t>(conceptId)];
    const Words* any = nullptr;
    for (const Words& words : m_words) {
        if (!KeyValueFile::EqualNoCase(words.name, name.c_str())) continue;
        if (variant >= 0 && words.variant == variant) return words.text;
        if (words.variant == -1 && !any) any = &words;
    }
    return any ? any->text : std::string();
}

void HostSpeech::_Begin(const Message& message) {
    if (m_subtitles && m_screen && !message.subtitle.empty()) m_screen->ShowSubtitle(message.subtitle);
}

void HostSpeech::_Said(const Message& message) {
    if (m_screen && !message.subtitle.empty()) m_screen->SubtitleSaid();
}

void HostSpeech::spcUnloadSpeechSystem() {
    m_concepts.clear();
    m_conceptFiles.clear();
    m_words.clear();
    m_queue.clear();
    m_open = false;
    if (m_output && m_speaking) m_output->StopChannel(m_channel);
    if (m_speaking) _Said(m_heard);
    m_speaking = false;
}

void HostSpeech::SetOutput(SoundOutput* output, int channel) {
    if (m_output && m_speaking) m_output->StopChannel(m_channel);
    if (m_speaking) _Said(m_heard);
    m_speaking = false;
    m_output = output;
    m_channel = channel;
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
    m_building.update = m_updates;
    // Named now: the names go when the speech system is unloaded, and a run is read after it.
    for (size_t i = 0; i + 1 < m_building.concepts.size(); i += 2) {
        int id = m_building.concepts[i], variant = m_building.concepts[i + 1];
        if (!m_building.said.empty()) m_building.said += ' ';
        m_building.said += id >= 0 && static_cast<size_t>(id) < m_concepts.size() ? m_concepts[static_cast<size_t>(id)] : "?";
        if (variant >= 0) m_building.said += "/" + std::to_string(variant);
        std::string words = WordsOf(id, variant);
        if (words.empty()) continue;
        if (!m_building.subtitle.empty()) m_building.subtitle += ' ';
        m_building.subtitle += words;
    }
    if (!m_building.subtitle.empty()) {
        std::string speaker = nameSpeaker ? nameSpeaker() : std::string();
        m_building.subtitle = (speaker.empty() ? std::string("Radio") : speaker) + ": " + m_building.subtitle;
        if (m_building.subtitle.size() > kLongestSubtitle) m_building.subtitle.resize(kLongestSubtitle);
    }
    m_queue.push_back(m_building);
    if (m_messages.size() < kMessagesKept) m_messages.push_back(m_building);
}

void HostSpeech::spcUpdateSpeech() {
    ++m_updates;
    if (!m_output) {
        if (m_queue.empty()) return;
        _Begin(m_queue.front());
        _Said(m_queue.front());
        m_queue.pop_front();
        ++m_spoken;
        return;
    }
    // The voice is still saying a part: the next waits for it.
    if (m_speaking && m_output->IsChannelPlaying(m_channel)) return;
    _HearNextPart();
}

// Starts the next part that can be heard, taking the next message when this one is through; a
// part whose concept has no sound, or whose sound cannot be played, is passed over.
void HostSpeech::_HearNextPart() {
    for (;;) {
        if (!m_speaking) {
            if (m_queue.empty()) return;
            m_heard = m_queue.front();
            m_queue.pop_front();
            m_nextPart = 0;
            m_speaking = true;
            _Begin(m_heard);
        }
        while (2 * m_nextPart + 1 < m_heard.concepts.size()) {
            int id = m_heard.concepts[2 * m_nextPart];
            ++m_nextPart;
            if (id < 0 || static_cast<size_t>(id) >= m_conceptFiles.size() || m_conceptFiles[static_cast<size_t>(id)].empty())
                continue;
            const std::string& file = m_conceptFiles[static_cast<size_t>(id)];
            if (!m_output->StartChannel(m_channel, file, false)) continue;
            // Radio speech is heard in the headset, not from a place in the world.
            m_output->SetChannelMix(m_channel, 1.0f, 1.0f, 1.0f);
            if (m_partsHeard.size() < kPartsKept) m_partsHeard.push_back(file);
            return;
        }
        m_speaking = false;
        _Said(m_heard);
        ++m_spoken;
    }
}

int HostSpeech::spcIsSpeaking() { return m_queue.empty() && !m_speaking ? 0 : 1; }
