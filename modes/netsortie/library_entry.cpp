// Netsortie: the co-operative network mode library. Registers its mission control as MSN once the
// control has read its configuration and installed its message handler.
#include "core/dll_state.h"
#include "core/shell.h"
#include "interfaces/library_exports.h"
#include "interfaces/registry.h"
#include "modes/netsortie/netsortie_mission_control.h"

ENGINE_EXPORT int InitDLL(int registrationArgument, ComponentRegistryInterface* registry) {
    InitApplicationShell("MSN", registry);
    g_NetsortieMissionControl.Init();
    registry->RegisterComponent("MSN", static_cast<MissionControlInterface*>(&g_NetsortieMissionControl),
                                registrationArgument);
    DebugTrace("Netsortie MissionControl DLL Initialized...");
    SetDllState(3);
    return 1;
}

ENGINE_EXPORT int ExitDLL() {
    SetDllState(0);
    DebugTrace("Netsortie MissionControl DLL Deinitialized...");
    g_NetsortieMissionControl.Exit();
    ShellRegistry()->UnregisterComponent("MSN");
    return ExitApplicationShell("MSN");
}
