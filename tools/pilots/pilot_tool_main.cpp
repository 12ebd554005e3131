// pilot_tool FILE FIRST-NAME LAST-NAME [RANK]: writes a new pilot's file.
#include <cstdio>
#include <cstdlib>

#include "tools/pilots/pilot_files.h"

// Exits with 2 on a wrong argument count and 1 when the file cannot be written. Fields not given
// here keep PilotFile's defaults, so scores, career figures and fill are zero.
int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: pilot_tool FILE FIRST-NAME LAST-NAME [RANK]\n");
        return 2;
    }
    pilot_tools::PilotFile pilot;
    pilot.firstName = argv[2];
    pilot.lastName = argv[3];
    if (argc == 5) pilot.rank = static_cast<int16_t>(std::atoi(argv[4]));
    if (!pilot_tools::WritePilotFile(argv[1], pilot)) {
        std::fprintf(stderr, "pilot_tool: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
