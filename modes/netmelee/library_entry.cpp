// Netmelee: the network dogfight mode library. Registers its mission control as MSN once the
// control has built its first mission and installed its message handler.
#include "core/dll_state.h"
#include "core/shell.h"
#include "interfaces/library_exports.h"
#include "interfaces/registry.h"
#include "modes/netmelee/netmelee_mission_control.h"

ENGINE_EXPORT int InitDLL(int registrationArgument, ComponentRegistryInterface* registry) {
    InitApplicationShell("MSN", registry);
    g_NetmeleeMissionControl.Init();
    registry->RegisterComponent("MSN", static_cast<MissionControlInterface*>(&g_NetmeleeMissionControl),
                                registrationArgument);
    DebugTrace("Netmelee MissionControl DLL Initialized...");
    SetDllState(3);
    return 1;
}

ENGINE_EXPORT int ExitDLL() {
    SetDllState(0);
    DebugTrace("Netmelee MissionControl DLL Deinitialized...");
    g_NetmeleeMissionControl.Exit();
    ShellRegistry()->UnregisterComponent("MSN");
    return ExitApplicationShell("MSN");
}
