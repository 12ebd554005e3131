// The campaign's debriefing: the framework's result, statistics and event-log pages, with the
// campaign's consequences of the flight on the result page (an area taken or held, the squadron's
// move or conversion, a mercenary's pay and funds, the end of the campaign) and a fourth page
// with the pilots of the player's squadron. Entering the screen evaluates the flight for the
// campaign; its continue item completes the turn and leads to the next mission or the campaign's
// end.
#pragma once
#include <cstdint>

#include "mission/screens/debrief_screen.h"

struct AircraftMission;
struct CampaignResult;
class MissionPilotClass;

class CampaignDebriefScreenClass final : public DebriefScreenClass {
public:
    SHELL_ALLOCATED
    CampaignDebriefScreenClass();

    // Item 1 back; item 4 the hangar (the campaign stays where it is); item 5 advances the
    // campaign and leads on to the next mission, the campaign's end or the award screen first.
    int InputEvent(const InputEventRecord* event) override;
    int InitMenuCode() override;
    void ExitMenuCode() override;
    // The player's own lines, then the campaign's consequences; text 25 when nothing applies.
    // The fill flag is not used: the campaign decides the default itself.
    void MakePilotStatusText(char* out, int size, int addDefault) override;
    // Page 6 the result, 7 the statistics, 8 the event log, 9 the squadron's pilots.
    void ShowPage() override;

    void ShowResultPage();
    void ShowPilotPage();
    // One row of the pilot page at the area's cursor, with this mission's counts added when the
    // pilot flew in the player's flight.
    void AddPilotRow(MissionPilotClass* pilot, TextAreaInterface* area, AircraftMission* flight);
    // The unit text, then the amount in groups of three digits (below 1000, and every negative
    // amount, as a plain whole number).
    void FormatFunds(float amount, char* out, int size);

    char MainMenu[260];
    char EndCampaign[260];
    char HangarScreen[260];
    char AwardScreen[260];
    CampaignResult* campaignResult;  // the engine's, from InitMenuCode on; null before

private:
    // Appends a line of the result page, made from text index of the debrief table with args.
    void _AppendCampaignLine(int index, const char* first, const char* second, const char* third, int argc);
    void _AppendPlain(int index);
    int32_t _rosterMissionsOffset, _rosterKillsOffset, _rosterAirKillsOffset, _rosterGroundKillsOffset,
        _rosterStatusOffset;
};
