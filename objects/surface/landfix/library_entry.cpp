// The fixed ground library's exports: the host loads "Landfix" as the object-type library of the
// fixed ground units (type code GRND), which also serves the ground type list to the ship and
// vehicle libraries.
#include "core/dll_state.h"
#include "interfaces/library_exports.h"
#include "objects/surface/landfix/ground_factory.h"

namespace {

constexpr const char* TYPE_CODE = "GRND";

}  // namespace

ENGINE_EXPORT int InitObjectDLL(ComponentRegistryInterface* registry, void** factory) {
    int result = InitObjectLibrary(TYPE_CODE, registry, &g_GroundFactory, factory);
    SetDllState(3);
    return result;
}

ENGINE_EXPORT int ExitObjectDLL() { return ExitObjectLibrary(TYPE_CODE, &g_GroundFactory); }
