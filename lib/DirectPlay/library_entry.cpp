// DirectPlay: the network library. Registers its one component, NET.
#include "core/dll_state.h"
#include "core/shell.h"
#include "interfaces/library_exports.h"
#include "interfaces/registry.h"
#include "lib/DirectPlay/network_layer.h"

ENGINE_EXPORT int InitDLL(int registrationArgument, ComponentRegistryInterface* registry) {
    InitApplicationShell("NET", registry);
    // The layer is initialized before it is registered, so nobody can look up NET and get it
    // before its Init has run.
    g_NetworkLayer.Init();
    registry->RegisterComponent("NET", static_cast<NetworkInterface*>(&g_NetworkLayer), registrationArgument);
    DebugTrace("NetworkLayer DLL (DirectPlay8) Initialized...");
    SetDllState(3);
    return 1;
}

ENGINE_EXPORT int ExitDLL() {
    SetDllState(0);
    DebugTrace("NetworkLayer DLL (DirectPlay8) Deinitialized...");
    g_NetworkLayer.Exit();
    ShellRegistry()->UnregisterComponent("NET");
    // The shell closes last because the steps above still use it, for the trace and to reach the
    // registry.
    return ExitApplicationShell("NET");
}
