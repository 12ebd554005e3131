// Earthworks: the terrain library. Registers its one component, TER.
#include "core/dll_state.h"
#include "core/shell.h"
#include "interfaces/library_exports.h"
#include "interfaces/registry.h"
#include "terrain/terrain_manager.h"

ENGINE_EXPORT int InitDLL(int registrationArgument, ComponentRegistryInterface* registry) {
    InitApplicationShell("TER", registry);
    // Started before it is registered, so a component that finds TER in the registry gets a
    // manager already started.
    g_TerrainManager.Start();
    registry->RegisterComponent("TER", static_cast<TerrainInterface*>(&g_TerrainManager), registrationArgument);
    DebugTrace("Earthworks DLL Initialized...");
    SetDllState(3);
    return 1;
}

ENGINE_EXPORT int ExitDLL() {
    DebugTrace("Earthworks DLL Deinitialized...");
    g_TerrainManager.Exit();
    ShellRegistry()->UnregisterComponent("TER");
    // The shell is closed last, since ShellRegistry above is still asked for the registry; its
    // result is the library's own.
    return ExitApplicationShell("TER");
}
