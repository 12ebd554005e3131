/*
 * Connects the flight session to the host's component registry and disconnects it again; the
 * session is bound before FLT is registered, so a caller finds it with its components acquired.
 */
#include "core/dll_state.h"
#include "core/shell.h"
#include "flight/flight_session.h"
#include "interfaces/library_exports.h"
#include "interfaces/registry.h"

ENGINE_EXPORT int InitDLL(int registrationArgument, ComponentRegistryInterface* registry) {
    InitApplicationShell("FLT", registry);
    g_FlightSession.Bind(registry);
    registry->RegisterComponent("FLT", static_cast<FlightSessionInterface*>(&g_FlightSession), registrationArgument);
    DebugTrace("Skyloop DLL Initialized...");
    SetDllState(3);
    return 1;
}

ENGINE_EXPORT int ExitDLL() {
    SetDllState(0);
    DebugTrace("Skyloop DLL Deinitialized...");
    // Fetched before ExitApplicationShell, as both calls below need it.
    ComponentRegistryInterface* registry = ShellRegistry();
    g_FlightSession.Unbind(registry);
    registry->UnregisterComponent("FLT");
    return ExitApplicationShell("FLT");
}
