// The dogfight debriefing: the local player's score sheet (score, time, kills, losses, kill
// ratio) and his weapons' shots, hits and kills, beside the session's players and their chat.
#pragma once
#include <cstdint>

#include "mission/screens/network_debrief.h"

class DebriefNetmeleeClass final : public NetworkDebriefClass {
public:
    SHELL_ALLOCATED
    DebriefNetmeleeClass();

    void ExitMenuCode() override;
    // Pumps the network, refreshes the player list and the chat.
    void Update() override;

    int32_t scoresLeftPosition[2];
    int32_t scoresRightPosition[2];
    int32_t weaponStatsTitleOffset;
    int32_t statWeaponOffset;
    int32_t statFiredOffset;
    int32_t statHitOffset;
    int32_t statPercentOffset;
    int32_t statKillsOffset;

protected:
    const char* FirstHistoryKey() override { return "MainMenu"; }
    const char* ModeScreenKey() override { return "DogfightScreen"; }
    void ShowModePage() override;
    // No state is awaited: the list only shows who is where.
    uint32_t AwaitedState() override { return 0xFFFFFFFFu; }
    void OnFlyAgain() override;

private:
    void _ShowScorePage();
    void _ShowWeaponStats(int rowS);
};

// "A:B" of kills to losses as the score sheet shows it (the words from "MenuText.str").
void MakeKillRatioText(int kills, int losses, char* out, int size);
// A hit rate in per cent: one decimal below 10, none from 10; false when nothing was fired.
bool MakeHitPercentText(int fired, int hits, char* out, int size);
