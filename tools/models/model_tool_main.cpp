// model_tool DESCRIPTION OUTPUT [DESCRIPTION OUTPUT ..]: writes each .LOD or .SHD file.
#include <cstdio>
#include <string>

#include "tools/models/model_writer.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: model_tool DESCRIPTION OUTPUT [DESCRIPTION OUTPUT ..]\n");
        return 2;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string error;
        if (!WriteModelFile(argv[i], argv[i + 1], &error)) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
            return 1;
        }
    }
    return 0;
}
