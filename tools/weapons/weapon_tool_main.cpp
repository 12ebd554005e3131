// weapon_tool OUT: writes the demo weapon set as a weapon data file.
#include <cstdio>

#include "tools/weapons/demo_weapons.h"
#include "tools/weapons/weapon_writer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: weapon_tool OUT\n");
        return 2;
    }
    DemoWeaponSet set = MakeDemoWeapons();
    if (!WriteWeaponFile(argv[1], set.Records())) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
