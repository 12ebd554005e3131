// The menu-code libraries of the mission screens, one library per screen (its entry names the
// screen): each asks the registered mission control (MSN) for its screen and hands that out. With
// no MSN registered the menu gets no code object.
#include "host/plugins/menu_code_families.h"
#include "interfaces/menu_code.h"
#include "interfaces/msn.h"
#include "interfaces/registry.h"

namespace {

ComponentRegistryInterface* g_missionRegistry = nullptr;
MissionControlInterface* g_mission = nullptr;
int g_screensHandedOut = 0;

void InitScreen(int screen, MissionControlInterface* mission, MenuCodeInterface** out) {
    switch (screen) {
    case 0: mission->msnInitDebriefMenuCode(out); break;
    case 1: mission->msnInitBriefingMenuCode(out); break;
    case 2: mission->msnInitRosterMenuCode(out); break;
    case 3: mission->msnInitPlanningMapMenuCode(out); break;
    default: mission->msnInitLoadoutMenuCode(out); break;
    }
}

void ExitScreen(int screen, MissionControlInterface* mission) {
    switch (screen) {
    case 0: mission->msnExitDebriefMenuCode(); break;
    case 1: mission->msnExitBriefingMenuCode(); break;
    case 2: mission->msnExitRosterMenuCode(); break;
    case 3: mission->msnExitPlanningMapMenuCode(); break;
    default: mission->msnExitLoadoutMenuCode(); break;
    }
}

}  // namespace

void InitMissionScreenCode(int screen, ComponentRegistryInterface* registry, MenuCodeInterface** out) {
    if (!out) return;
    *out = nullptr;
    if (!registry) return;
    if (!g_mission) {
        g_missionRegistry = registry;
        AcquireComponentAs(registry, "MSN", &g_mission);
    }
    if (!g_mission) return;
    InitScreen(screen, g_mission, out);
    ++g_screensHandedOut;
}

void ExitMissionScreenCode(int screen) {
    if (!g_mission) return;
    if (g_screensHandedOut > 0) {
        ExitScreen(screen, g_mission);
        --g_screensHandedOut;
    }
    if (g_screensHandedOut == 0) {
        ReleaseComponentAs(g_missionRegistry, "MSN", &g_mission);
        g_mission = nullptr;
    }
}
