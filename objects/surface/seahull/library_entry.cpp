// The ship library's exports: the host loads "Seahull" as the object-type library of the ships
// (type code NAVO).
#include "core/dll_state.h"
#include "core/shell.h"
#include "interfaces/library_exports.h"
#include "objects/surface/seahull/naval_factory.h"

namespace {

constexpr const char* TYPE_CODE = "NAVO";

}  // namespace

ENGINE_EXPORT int InitObjectDLL(ComponentRegistryInterface* registry, void** factory) {
    InitApplicationShell(TYPE_CODE, registry);
    DebugTrace("Initializing Seahull DLL...");
    g_NavalFactory.Init();
    SetDllState(3);
    if (factory) *factory = static_cast<ObjectFactoryInterface*>(&g_NavalFactory);
    return 3;
}

ENGINE_EXPORT int ExitObjectDLL() { return ExitObjectLibrary(TYPE_CODE, &g_NavalFactory); }
