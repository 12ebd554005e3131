// A game mode library for tests: its mission control is the framework's with nothing added, so
// tests drive MSN exactly as the flight session and the object libraries would.
#include "core/dll_state.h"
#include "core/shell.h"
#include "interfaces/library_exports.h"
#include "interfaces/registry.h"
#include "mission/runtime/mission_control.h"

namespace {

class TestModeMissionControl final : public MissionControlClass {
public:
    int Init() override { return MissionControlClass::Init(); }
};

TestModeMissionControl g_MissionControl;

}  // namespace

ENGINE_EXPORT int InitDLL(int registrationArgument, ComponentRegistryInterface* registry) {
    InitApplicationShell("MSN", registry);
    registry->RegisterComponent("MSN", static_cast<MissionControlInterface*>(&g_MissionControl),
                                registrationArgument);
    g_MissionControl.Init();
    SetDllState(3);
    return 1;
}

ENGINE_EXPORT int ExitDLL() {
    SetDllState(0);
    g_MissionControl.Exit();
    ShellRegistry()->UnregisterComponent("MSN");
    return ExitApplicationShell("MSN");
}
