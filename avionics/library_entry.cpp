// Avionics: the radar, scope and warning receiver library that an aircraft's data names. Registers
// its one component, AVN.
#include "avionics/avionics_component.h"
#include "core/dll_state.h"
#include "core/shell.h"
#include "interfaces/library_exports.h"
#include "interfaces/registry.h"

ENGINE_EXPORT int InitDLL(int registrationArgument, ComponentRegistryInterface* registry) {
    InitApplicationShell("AVN", registry);
    g_Avionics.Start();
    registry->RegisterComponent("AVN", static_cast<AvionicsInterface*>(&g_Avionics), registrationArgument);
    DebugTrace("Vedevodu60 DLL Initialized...");
    SetDllState(3);
    return 1;
}

ENGINE_EXPORT int ExitDLL() {
    SetDllState(0);
    DebugTrace("Vedevodu60 DLL Deinitialized...");
    g_Avionics.Exit();
    ShellRegistry()->UnregisterComponent("AVN");
    return ExitApplicationShell("AVN");
}
