// The aircraft library's exports: the host loads "Wingframe" as the object-type library of the
// aircraft (type code ACFT).
#include "interfaces/library_exports.h"
#include "objects/aircraft/aircraft_factory.h"

namespace {

constexpr const char* TYPE_CODE = "ACFT";

}  // namespace

ENGINE_EXPORT int InitObjectDLL(ComponentRegistryInterface* registry, void** factory) {
    return InitObjectLibrary(TYPE_CODE, registry, &g_AircraftFactory, factory);
}

ENGINE_EXPORT int ExitObjectDLL() { return ExitObjectLibrary(TYPE_CODE, &g_AircraftFactory); }
