#include "objects/surface/unit/surface_library.h"

SurfaceLibraryState g_SurfaceLibrary;
