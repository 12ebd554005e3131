// The vehicle library's exports: the host loads "Landmover" as the object-type library of the
// vehicles (type code GDMB).
#include "core/dll_state.h"
#include "core/shell.h"
#include "interfaces/library_exports.h"
#include "objects/surface/landmover/mobile_factory.h"

namespace {

constexpr const char* TYPE_CODE = "GDMB";

}  // namespace

ENGINE_EXPORT int InitObjectDLL(ComponentRegistryInterface* registry, void** factory) {
    InitApplicationShell(TYPE_CODE, registry);
    DebugTrace("Initializing Landmover DLL...");
    g_MobileFactory.Init();
    if (factory) *factory = static_cast<ObjectFactoryInterface*>(&g_MobileFactory);
    SetDllState(3);
    return 3;
}

ENGINE_EXPORT int ExitObjectDLL() { return ExitObjectLibrary(TYPE_CODE, &g_MobileFactory); }
