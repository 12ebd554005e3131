// environment_tool: writes star data files and the demo sky.
//   environment_tool stars LIST.txt OUT.dat        stars from a text list
//   environment_tool stars --generate N SEED OUT.dat
//   environment_tool demo FOLDER                   the demo star file and sky textures
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/environment/star_file.h"

namespace {

// Exit codes are 2 for a command line that fits no form, 1 for a file that cannot be read, parsed
// or written, and 0 for success.
int _Usage() {
    std::fprintf(stderr,
                 "usage: environment_tool stars LIST.txt OUT.dat\n"
                 "       environment_tool stars --generate COUNT SEED OUT.dat\n"
                 "       environment_tool demo FOLDER\n");
    return 2;
}

int _Write(const char* path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in its failed state and the write then does nothing, so this
    // one test reports an open failure too.
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace environment_tools;
    if (argc == 3 && std::strcmp(argv[1], "demo") == 0) return WriteDemoSky(argv[2]) ? 0 : 1;
    if (argc == 6 && std::strcmp(argv[1], "stars") == 0 && std::strcmp(argv[2], "--generate") == 0) {
        int count = std::atoi(argv[3]);
        // A count of 0 passes and gives a file that holds just the four-byte star count.
        if (count < 0) return _Usage();
        return _Write(argv[5], EncodeStarFile(GenerateStarField(count, static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 10)))));
    }
    if (argc == 4 && std::strcmp(argv[1], "stars") == 0) {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[2]);
            return 1;
        }
        std::stringstream text;
        // An empty list adds nothing to text, which parses as zero stars and is not an error.
        text << in.rdbuf();
        std::vector<StarEntry> stars;
        std::string error;
        // Parsing stops at the first bad line. Stars read before it are dropped with the vector,
        // and the output file has not been opened yet.
        if (!ParseStarList(text.str(), &stars, &error)) {
            std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
            return 1;
        }
        return _Write(argv[3], EncodeStarFile(stars));
    }
    return _Usage();
}
