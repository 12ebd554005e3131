// sound_tool demo FOLDER: writes the demo sounds (16-bit mono WAV files) into FOLDER;
// sound_tool speech FOLDER: writes the demo's radio speech, one file per concept.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/sounds/demo_sounds.h"
#include "tools/sounds/demo_speech.h"
#include "tools/sounds/wave_files.h"

namespace {

// Prints the same text for a request for help and for wrong arguments; the stream tells them
// apart. main hands the result on as the exit status, so help on stdout ends with 0 and a wrong
// call on stderr with 2, which leaves 1 to mean that a file could not be written.
int _Usage(FILE* out) {
    std::fprintf(out,
                 "usage: sound_tool demo FOLDER\n"
                 "  writes the demo sounds (engines, wind, breathing, stall warning, actuator, touchdown)\n"
                 "  as 16-bit mono WAV files into FOLDER (data/Flight/Sounds for the demo data)\n"
                 "       sound_tool speech FOLDER\n"
                 "  writes the demo radio speech, one synthetic word per concept, into FOLDER\n"
                 "  (data/Flight/Speech for the demo data)\n");
    return out == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) return _Usage(stdout);
    // argc is tested before argv[1] is read, here and in the next test, so a call without
    // arguments reaches the usage text without touching a missing argument.
    bool speech = argc == 3 && std::strcmp(argv[1], "speech") == 0;
    if (argc != 3 || (!speech && std::strcmp(argv[1], "demo") != 0)) return _Usage(stderr);
    std::string folder = argv[2];
    // Just the chosen set is made, as the conditional evaluates one arm, and both sets then go
    // through the same loop. A set's file names are joined to the folder with a slash.
    for (const sound_tools::DemoSound& sound : speech ? sound_tools::MakeDemoSpeech() : sound_tools::MakeDemoSounds()) {
        std::string path = folder + "/" + sound.file;
        // The first failure ends the run, and files written before it stay in the folder. The
        // folder has to exist beforehand: opening an output stream creates a file but no
        // directory, so a missing folder ends here with status 1.
        if (!sound_tools::WriteWaveFile(path, sound.wave)) {
            std::fprintf(stderr, "sound_tool: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
