// The menu-code libraries of the mission screens, one library per screen (MISSION_SCREEN picks
// it): each asks the registered mission control (MSN) for its screen and hands that out. With no
// MSN registered the menu gets no code object.
#include "interfaces/library_exports.h"
#include "interfaces/menu_code.h"
#include "interfaces/msn.h"
#include "interfaces/registry.h"

namespace {

ComponentRegistryInterface* g_missionRegistry = nullptr;
MissionControlInterface* g_mission = nullptr;
int g_screensHandedOut = 0;

void InitScreen(MissionControlInterface* mission, MenuCodeInterface** out) {
#if MISSION_SCREEN == 0
    mission->msnInitDebriefMenuCode(out);
#elif MISSION_SCREEN == 1
    mission->msnInitBriefingMenuCode(out);
#elif MISSION_SCREEN == 2
    mission->msnInitRosterMenuCode(out);
#elif MISSION_SCREEN == 3
    mission->msnInitPlanningMapMenuCode(out);
#else
    mission->msnInitLoadoutMenuCode(out);
#endif
}

void ExitScreen(MissionControlInterface* mission) {
#if MISSION_SCREEN == 0
    mission->msnExitDebriefMenuCode();
#elif MISSION_SCREEN == 1
    mission->msnExitBriefingMenuCode();
#elif MISSION_SCREEN == 2
    mission->msnExitRosterMenuCode();
#elif MISSION_SCREEN == 3
    mission->msnExitPlanningMapMenuCode();
#else
    mission->msnExitLoadoutMenuCode();
#endif
}

}  // namespace

ENGINE_EXPORT void InitMenuCode(ComponentRegistryInterface* registry, MenuCodeInterface** out) {
    if (!out) return;
    *out = nullptr;
    if (!registry) return;
    if (!g_mission) {
        g_missionRegistry = registry;
        AcquireComponentAs(registry, "MSN", &g_mission);
    }
    if (!g_mission) return;
    InitScreen(g_mission, out);
    ++g_screensHandedOut;
}

ENGINE_EXPORT void ExitMenuCode() {
    if (!g_mission) return;
    if (g_screensHandedOut > 0) {
        ExitScreen(g_mission);
        --g_screensHandedOut;
    }
    if (g_screensHandedOut == 0) {
        ReleaseComponentAs(g_missionRegistry, "MSN", &g_mission);
        g_mission = nullptr;
    }
}
