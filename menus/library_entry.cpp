// Panelworks: the menu library. Registers its one component, MNU.
#include "core/dll_state.h"
#include "core/shell.h"
#include "interfaces/library_exports.h"
#include "interfaces/registry.h"
#include "menus/menu_manager.h"

// A static object, so the pointer given to the registry stays valid while the library is loaded.
static MenuManagerClass g_PanelworksManager;

// The manager is initialized before it is registered, so whoever finds it in the registry gets one
// ready for use.
ENGINE_EXPORT int InitDLL(int registrationArgument, ComponentRegistryInterface* registry) {
    InitApplicationShell("MNU", registry);
    g_PanelworksManager.Init();
    registry->RegisterComponent("MNU", static_cast<MenuManagerInterface*>(&g_PanelworksManager), registrationArgument);
    DebugTrace("Panelworks DLL Initialized...");
    SetDllState(3);
    return 1;
}

// The shell closes last, after the final use of ShellRegistry.
ENGINE_EXPORT int ExitDLL() {
    SetDllState(0);
    DebugTrace("Panelworks DLL Deinitialized...");
    g_PanelworksManager.Exit();
    ShellRegistry()->UnregisterComponent("MNU");
    return ExitApplicationShell("MNU");
}
