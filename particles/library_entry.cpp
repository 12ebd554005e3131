// Sparkfield: the particle library. Registers its one component, PTS.
#include "core/dll_state.h"
#include "core/shell.h"
#include "interfaces/library_exports.h"
#include "interfaces/registry.h"
#include "particles/particle_engine.h"

ENGINE_EXPORT int InitDLL(int registrationArgument, ComponentRegistryInterface* registry) {
    InitApplicationShell("PTS", registry);
    // The shell must be up by now: Start asks it for the registry and the random source.
    g_ParticleEngine.Start();
    registry->RegisterComponent("PTS", static_cast<ParticleEngineInterface*>(&g_ParticleEngine), registrationArgument);
    DebugTrace("Sparkfield DLL Initialized...");
    SetDllState(3);
    return 1;
}

ENGINE_EXPORT int ExitDLL() {
    SetDllState(0);
    DebugTrace("Sparkfield DLL Deinitialized...");
    // Exit hands GFX back through the shell's registry, so it has to run before the shell itself
    // is closed.
    g_ParticleEngine.Exit();
    ShellRegistry()->UnregisterComponent("PTS");
    return ExitApplicationShell("PTS");
}
