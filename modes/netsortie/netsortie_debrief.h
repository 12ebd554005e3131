// The co-operative debriefing: the mission's result beside the session's players and their chat;
// flying again becomes possible once every player is back in the debriefing.
#pragma once

#include "mission/screens/network_debrief.h"

class DebriefNetsortieClass final : public NetworkDebriefClass {
public:
    SHELL_ALLOCATED
    // Pumps the network, refreshes the player list and the chat; fly-again stays enabled once
    // every player has come back.
    void Update() override;

protected:
    const char* FirstHistoryKey() override { return "MainScreen"; }
    const char* ModeScreenKey() override { return "CoopScreen"; }
    // The host lowers the session flag for every player.
    void BeforeEntering() override;
    void ShowModePage() override;
    uint32_t AwaitedState() override { return 5; }

private:
    void _ShowResultPage();
    void _EnableFlyAgain(bool enabled);
};
