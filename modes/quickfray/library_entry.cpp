// Quickfray: the instant-action mode library. Registers its mission control as MSN once the
// control has read its configuration, so no other library sees it half made.
#include "core/dll_state.h"
#include "core/shell.h"
#include "interfaces/library_exports.h"
#include "interfaces/registry.h"
#include "modes/quickfray/quickfray_mission_control.h"

ENGINE_EXPORT int InitDLL(int registrationArgument, ComponentRegistryInterface* registry) {
    InitApplicationShell("MSN", registry);
    g_QuickfrayMissionControl.Init();
    registry->RegisterComponent("MSN", static_cast<MissionControlInterface*>(&g_QuickfrayMissionControl),
                                registrationArgument);
    DebugTrace("Quickfray MissionControl DLL Initialized...");
    SetDllState(3);
    return 1;
}

ENGINE_EXPORT int ExitDLL() {
    SetDllState(0);
    DebugTrace("Quickfray MissionControl DLL Deinitialized...");
    g_QuickfrayMissionControl.Exit();
    ShellRegistry()->UnregisterComponent("MSN");
    return ExitApplicationShell("MSN");
}
