// The built Sparkfield in the host with the demo particle data.
#include "tests/particles/particle_fixture.h"
