// The host's line-based files from outside bytes, read from disk as the flight has them read: the
// same bytes as a sound list, a message system, a speech system, a control map and a round file,
// then used. Checks: every list entry is found again by its own name and stays bounded, no reader
// takes in more than the file holds, and every round's air-burst values stay within their ranges.
#include <ftw.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/components/controls.h"
#include "host/components/messages.h"
#include "host/components/sound.h"
#include "host/components/speech.h"
#include "host/objects/bullet_types.h"

namespace {

int _RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

// The run's file, removed when the process ends.
struct FuzzFile {
    std::string folder, path;
    FuzzFile() {
        std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/host_lists_XXXXXX");
        folder = mkdtemp(pattern.data());
        path = folder + "/List.ini";
    }
    ~FuzzFile() { nftw(folder.c_str(), _RemoveEntry, 8, FTW_DEPTH | FTW_PHYS); }
};

FuzzFile& _File() {
    static FuzzFile file;
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = _File().path;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    HostSound sound;
    sound.sndLoadSoundList(path.c_str());
    const std::vector<HostSound::Sound>& sounds = sound.Sounds();
    for (size_t id = 0; id < sounds.size(); ++id) {
        // A name holding a zero byte cannot be asked for by the system's names.
        if (sounds[id].name.find('\0') != std::string::npos) continue;
        int found = sound.sndGetSoundId(sounds[id].name.c_str());
        if (found < 0 || found > static_cast<int>(id)) std::abort();
    }

    HostMessages messages;
    messages.msgLoadMessageSystem(path.c_str());
    if (!(messages.LineSeconds() > 0.0f)) std::abort();
    for (int i = 0; i < 20; ++i) messages.msgShowMessage(nullptr, "%s", "line");
    messages.msgUpdateMessages(1.0f);
    if (messages.Current().size() > 20) std::abort();

    HostSpeech speech;
    speech.spcLoadSpeechSystem(path.c_str());
    for (const std::string& name : speech.Concepts())
        if (name.find('\0') == std::string::npos && speech.spcGetConceptId(name.c_str()) < 0) std::abort();
    // Every concept said with and without a variant, written as a subtitle on the message lines.
    speech.SetSubtitleScreen(&messages);
    speech.spcSetSubtitles(1);
    speech.spcBeginMessage(0, 0, 0, 0);
    for (size_t id = 0; id < speech.Concepts().size() && id < 64; ++id)
        for (int variant : {-1, 0, 3}) speech.spcAddConcept(static_cast<int>(id), variant);
    speech.spcEndMessage();
    speech.spcUpdateSpeech();
    if (speech.Messages().back().subtitle.size() > 255 || messages.Subtitles().size() > HostMessages::kSubtitleLines) std::abort();

    HostControls controls;
    controls.ctlLoadControlMap(path.c_str(), 0);
    for (int id = 0; id < controls.ControlCount(); ++id) {
        const ControlEventRecord* event = controls.ctlGetControlEvent(id);
        if (event && static_cast<int>(event->words[3]) != id) std::abort();
    }
    controls.ctlUpdateControls(0.02f);

    HostBulletTypeList rounds;
    rounds.Read(path.c_str());
    for (int index = 0; index < rounds.Count(); ++index) {
        const BulletTypeEntry* round = rounds.GetBulletType(index, nullptr);
        if (!round || !(round->burstAccuracy >= 0.0f && round->burstAccuracy <= 100.0f) ||
            !(round->burstBlast >= 0.0f && round->burstBlast <= 1000.0f) ||
            !(round->burstReach >= 0.0f && round->burstReach <= 1000.0f) ||
            !(round->burstTimePerMetre >= 0.0f && round->burstTimePerMetre <= 0.1f) || (round->burstFlags & ~1u))
            std::abort();
    }
    return 0;
}
