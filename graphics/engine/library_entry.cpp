// Renderworks: the renderer. Registers its one engine object twice: as GFX, and at its second
// interface as MLT.
#include "core/shell.h"
#include "graphics/engine/render_system.h"
#include "graphics/models/dynamic_mesh.h"
#include "interfaces/library_exports.h"
#include "interfaces/registry.h"

ENGINE_EXPORT int InitDLL(int registrationArgument, ComponentRegistryInterface* registry) {
    InitApplicationShell("GFX", registry);
    g_RenderSystem.ResetForLibraryStart();
    registry->RegisterComponent("GFX", static_cast<RenderSystemInterface*>(&g_RenderSystem), registrationArgument);
    registry->RegisterComponent("MLT", static_cast<MultiDeviceInterface*>(&g_RenderSystem), 0);
    DebugTrace("Renderworks DLL Initialized...");
    return 1;
}

ENGINE_EXPORT int ExitDLL() {
    DebugTrace("Renderworks DLL Deinitialized...");
    // A caller that never shut the graphics down (or whose start failed half way) must not leave
    // the device behind: once the library is gone nothing could release it.
    g_RenderSystem.gfxExitGraphicsSystem();
    ShellRegistry()->UnregisterComponent("MLT");
    ShellRegistry()->UnregisterComponent("GFX");
    ForgetDynamicMeshBlocks();
    return ExitApplicationShell("GFX");
}
