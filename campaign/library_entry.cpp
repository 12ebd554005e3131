// Campaign: the campaign library. Its one object is registered twice: as the campaign engine
// (CPE) the menus drive, and as the campaign's mission control (MSN) the flights see.
#include "campaign/engine/campaign_engine.h"
#include "core/dll_state.h"
#include "core/shell.h"
#include "interfaces/library_exports.h"
#include "interfaces/registry.h"

CampaignEngineClass g_CampaignEngineObject;

ENGINE_EXPORT int InitDLL(int registrationArgument, ComponentRegistryInterface* registry) {
    InitApplicationShell("CPE", registry);
    g_CampaignEngineObject.Init();
    registry->RegisterComponent("CPE", static_cast<CampaignEngineInterface*>(&g_CampaignEngineObject),
                                registrationArgument);
    registry->RegisterComponent("MSN", static_cast<MissionControlInterface*>(&g_CampaignEngineObject),
                                registrationArgument);
    DebugTrace("Campaign MissionControl DLL Initialized...");
    SetDllState(3);
    return 1;
}

ENGINE_EXPORT int ExitDLL() {
    SetDllState(0);
    DebugTrace("Campaign MissionControl DLL Deinitialized...");
    g_CampaignEngineObject.Exit();
    ShellRegistry()->UnregisterComponent("MSN");
    ShellRegistry()->UnregisterComponent("CPE");
    return ExitApplicationShell("CPE");
}
