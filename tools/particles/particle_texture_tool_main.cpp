// particle_texture_tool FOLDER: writes the demo particle textures into FOLDER (data/Particles/Textures).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/particles/particle_textures.h"

int main(int argc, char** argv) {
    // An option is never taken for the output: "--help" used to be written as a file of that name.
    const bool help = argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(help ? stdout : stderr, "usage: particle_texture_tool FOLDER\n");
        return help ? 0 : 2;
    }
    for (const particle_tools::NamedTexture& texture : particle_tools::DemoParticleTextures()) {
        std::string path = std::string(argv[1]) + "/" + texture.fileName;
        std::vector<uint8_t> bytes = particle_tools::EncodeTga(texture.image);
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            std::fprintf(stderr, "particle_texture_tool: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
