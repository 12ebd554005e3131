// Camwarden: the camera-view library. Registers its one component, VMG.
#include "core/dll_state.h"
#include "core/shell.h"
#include "interfaces/library_exports.h"
#include "interfaces/registry.h"
#include "views/camera_manager.h"

ENGINE_EXPORT int InitDLL(int registrationArgument, ComponentRegistryInterface* registry) {
    InitApplicationShell("VMG", registry);
    g_CameraManager.Init(registry);
    registry->RegisterComponent("VMG", static_cast<ViewManagerInterface*>(&g_CameraManager), registrationArgument);
    DebugTrace("Camwarden DLL Initialized...");
    SetDllState(3);
    return 1;
}

// Unlike the other libraries, Camwarden leaves its state word at 3 when it exits.
ENGINE_EXPORT int ExitDLL() {
    DebugTrace("Camwarden DLL Deinitialized...");
    ComponentRegistryInterface* registry = ShellRegistry();
    g_CameraManager.Exit(registry);
    registry->UnregisterComponent("VMG");
    return ExitApplicationShell("VMG");
}
