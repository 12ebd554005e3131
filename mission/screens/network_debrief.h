// The debriefing of a network flight, shared by the co-operative and the dogfight modes: the
// base's own pages hidden, the session's players listed with their state (and score), the chat
// log with an input line, and ways back to the mode's set-up screen or out of the network screens.
#pragma once
#include <cstdint>

#include "mission/screens/debrief_screen.h"

class EditFieldInterface;
class NetworkInterface;

class NetworkDebriefClass : public DebriefScreenClass {
public:
    SHELL_ALLOCATED
    NetworkDebriefClass();

    // The base's set-up, the local player into the debriefing, the chat and player areas, the menu
    // history back to the network screens; the mode's own page follows (ShowModePage).
    int InitMenuCode() override;
    void ExitMenuCode() override;
    // Item 11 reports a finished chat line: it goes to every player.
    void MenuMessage(int parameter) override;
    // A typed character starts a chat line; item 4 flies again, item 5 leaves.
    int InputEvent(const InputEventRecord* event) override;

    NetworkInterface* net;
    TextAreaInterface* chatArea;    // item 10
    EditFieldInterface* chatLine;   // item 11
    TextAreaInterface* playerList;  // item 12
    TextAreaInterface* resultArea;  // item 16
    StaticTextInterface* title;     // item 15
    char modeScreenName[260];
    int32_t chatLineCount;
    int32_t lobbyLaunched;

protected:
    // The Navigation keys of the mode: the first screen of the history and the set-up screen.
    virtual const char* FirstHistoryKey() = 0;
    virtual const char* ModeScreenKey() = 0;
    // Host-only and mode-only steps of entering, and the mode's page.
    virtual void BeforeEntering() {}
    virtual void ShowModePage() = 0;
    // The state every player must have for the player list to report them all back.
    virtual uint32_t AwaitedState() = 0;
    virtual void OnFlyAgain() {}
    // The player list's verdict when the screen opened: every player is back.
    bool allBack;
};

// Fills a text area with the newest lines of the chat log, at its bottom. Periodic calls run
// every tenth time, and then only when new lines came in.
void FillChatTextArea(NetworkInterface* net, TextAreaInterface* area, int lines, int periodic);
// Lists every player of the session with the text of his state (and his kills, losses and score);
// true when every listed player is in state. Periodic calls run every tenth time, and then only
// when the list changed; false when nothing was done.
bool FillPlayerStatusList(NetworkInterface* net, TextAreaInterface* area, int periodic, int showScores,
                          uint32_t state);
