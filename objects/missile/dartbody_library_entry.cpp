// The weapon library's exports: the host loads "Dartbody" as the object-type library of the
// weapon stores (type code MISL).
#include "interfaces/library_exports.h"
#include "objects/missile/missile_factory.h"

namespace {

constexpr const char* TYPE_CODE = "MISL";

}  // namespace

ENGINE_EXPORT int InitObjectDLL(ComponentRegistryInterface* registry, void** factory) {
    return InitObjectLibrary(TYPE_CODE, registry, &g_MissileFactory, factory);
}

ENGINE_EXPORT int ExitObjectDLL() { return ExitObjectLibrary(TYPE_CODE, &g_MissileFactory); }
