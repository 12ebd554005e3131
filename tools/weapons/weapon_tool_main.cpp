// weapon_tool OUT: writes the demo weapon set as a weapon data file.
#include <cstdio>
#include <cstring>

#include "tools/weapons/demo_weapons.h"
#include "tools/weapons/weapon_writer.h"

int main(int argc, char** argv) {
    // An option is never taken for the output: "--help" used to be written as a file of that name.
    const bool help = argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(help ? stdout : stderr, "usage: weapon_tool OUT\n");
        return help ? 0 : 2;
    }
    DemoWeaponSet set = MakeDemoWeapons();
    if (!WriteWeaponFile(argv[1], set.Records())) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
