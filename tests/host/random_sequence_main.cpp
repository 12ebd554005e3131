// Prints the first ten values of the host generator for a seed (argument 1), one per line:
// rndGetInt(1000000), then rndGetFloat(1.0) printed to the last bit.
#include <cstdio>
#include <cstdlib>

#include "host/components/random_numbers.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    HostRandomNumbers random;
    random.rndSetSeed(static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)));
    for (int i = 0; i < 5; ++i) std::printf("%d\n", random.rndGetInt(1000000));
    for (int i = 0; i < 5; ++i) std::printf("%a\n", static_cast<double>(random.rndGetFloat(1.0f)));
    return 0;
}
