// Weatherworks: the sky and weather library. Registers its one component, ENV.
#include "core/dll_state.h"
#include "core/shell.h"
#include "environment/environment_component.h"
#include "interfaces/library_exports.h"
#include "interfaces/registry.h"

ENGINE_EXPORT int InitDLL(int registrationArgument, ComponentRegistryInterface* registry) {
    InitApplicationShell("ENV", registry);
    // The component is started before it is registered, so whoever obtains it through the registry
    // finds it already started.
    g_Environment.Start();
    registry->RegisterComponent("ENV", static_cast<EnvironmentInterface*>(&g_Environment), registrationArgument);
    DebugTrace("Weatherworks DLL Initialized...");
    SetDllState(3);
    return 1;
}

ENGINE_EXPORT int ExitDLL() {
    SetDllState(0);
    DebugTrace("Weatherworks DLL Deinitialized...");
    g_Environment.Exit();
    // The registry pointer comes from the shell, so the component is withdrawn before
    // ExitApplicationShell shuts the shell down.
    ShellRegistry()->UnregisterComponent("ENV");
    return ExitApplicationShell("ENV");
}
