// The debriefing after a flight: binds the debriefing menu, plays the music of the player's fate,
// keeps one of the page buttons selected, and offers the texts and pages a mode's debriefing
// shows: the result of the player's flight, the pilot's fate with promotion and medal, the
// statistics page and the event-log page. Each mode derives its own debriefing and overrides
// ShowPage to draw the page chosen; here ShowPage only asks for the screen to be presented again.
#pragma once
#include <cstdint>

#include "mission/screens/debrief_pages.h"
#include "mission/screens/menu_code_class.h"

class IniFileClass;
class StaticTextInterface;
class TextAreaInterface;
struct MissionRecord;
struct MissionResult;

class DebriefScreenClass : public MenuCodeClass {
public:
    SHELL_ALLOCATED
    DebriefScreenClass();
    ~DebriefScreenClass() override;

    // Keeps the selected page button between FirstPage and LastPage and shows the page on a change.
    void Update() override;
    int InitMenuCode() override;
    void ExitMenuCode() override;

    // The objective, further kills and losses of the player's flight as one text, cut to size.
    virtual void MakeResultText(char* out, int size);
    // The pilot's fate, promotion and medal; with addDefault, the default text when none applies.
    virtual void MakePilotStatusText(char* out, int size, int addDefault);
    virtual void ShowPage();

    // Switches a page hot spot off and narrows the page range around it.
    void HidePageItem(int item);
    void CreateStatsPage();
    void CreateEventPage();
    void ShowStatsPage();
    void ShowEventPage();
    // A blank after what the text being made already holds.
    void AppendBlank();
    // The result page of a mode's debriefing: the title (text 20), then in the right column the
    // head line, the mission's summary, the time flown, the result text, the rating and score and
    // the pilot's status (its default text with addDefaultStatus); the labels (texts 12 to 19) in
    // the left column beside their rows.
    void DrawResultPage(const char* headLine, int addDefaultStatus);

    MissionRecord* Mission;
    MissionResult* Result;
    IniFileClass* MenuIni;
    TextAreaInterface* TextArea;   // item 2
    StaticTextInterface* PageTitle;  // item 3
    char* TextFileName;            // owned
    DebriefStatsPage* StatsPage;   // owned
    DebriefEventPage* EventPage;   // owned
    int32_t CurrentPage;           // -1 until the first page is chosen
    int32_t FirstPage;
    int32_t LastPage;
    int32_t LeftColPosition[2];
    int32_t RightColPosition[2];
    char* OutText;
    int32_t OutSize;
};
