/*
 * Defines the shared aircraft state, zero-initialised before any mission begins.
 */
#include "objects/aircraft/aircraft_library.h"

AircraftLibraryState g_AircraftLibrary;
