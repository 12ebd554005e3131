/*
 * Shows the debriefing of a network flight: the players' states and scores, the chat log and a
 * line to type in, on top of the set-up inherited from the debriefing screen. Opening it takes
 * NET, reports the local player as debriefing, fills both text areas once and rebuilds the menu
 * history; leaving gives NET back before the base class closes. The two fill functions can also be
 * called periodically. They work through file-level counters and copy buffers, so they are not
 * reentrant and all callers share one throttle per function.
 */
#include "mission/screens/network_debrief.h"

#include <cstdio>
#include <cstring>

#include "core/ini_file.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/input_event.h"
#include "interfaces/menu_items.h"
#include "interfaces/mnu.h"
#include "interfaces/net.h"
#include "interfaces/netmode_records.h"
#include "interfaces/opt.h"
#include "interfaces/registry.h"
#include "interfaces/txt.h"
#include "mission/runtime/network_mission_control.h"
#include "mission/world/mission_globals.h"

namespace {

constexpr int REFRESH_INTERVAL = 10;
// A session holds far fewer players; more are not listed.
constexpr int LISTED_PLAYERS = 64;

// The calls left before a periodic refresh looks for changes again. Both counters start at 0, so
// the first periodic call is due at once.
int g_ChatRefresh = 0;
int g_PlayerRefresh = 0;

// A player copied out of the enumeration with his mode data, so the rows can be written after
// NET's callback has returned.
struct ListedPlayer {
    NetPlayerInfo info;
    uint8_t data[NETMODE_PLAYER_DATA_WIRE_SIZE];
};

// The callbacks take no context pointer, so the target buffer, its room and the fill count reach
// them through this variable. The lines live for one FillChatTextArea call.
struct ChatCopy {
    ChatLine* lines;
    int capacity;
    int count;
} g_ChatCopy;

struct PlayerCopy {
    ListedPlayer* players;
    int count;
} g_PlayerCopy;

int _CopyChatLine(const ChatLine* line) {
    if (!line || g_ChatCopy.count >= g_ChatCopy.capacity) return 0;
    g_ChatCopy.lines[g_ChatCopy.count++] = *line;
    return 1;
}

int _CopyPlayer(const NetPlayerEntry* entry) {
    if (!entry || g_PlayerCopy.count >= LISTED_PLAYERS) return 0;
    ListedPlayer& player = g_PlayerCopy.players[g_PlayerCopy.count++];
    player.info = entry->info;
    // The entry's data pointer is not kept, because the bytes themselves are copied into
    // player.data. A shorter record leaves zeros at the end; a longer one is cut to the buffer's
    // size.
    player.info.data = nullptr;
    std::memset(player.data, 0, sizeof player.data);
    int size = entry->info.dataSize < static_cast<int>(sizeof player.data) ? entry->info.dataSize : static_cast<int>(sizeof player.data);
    if (entry->info.data && size > 0) std::memcpy(player.data, entry->info.data, static_cast<size_t>(size));
    return 1;
}

// Counts down before it looks at changed. From a counter of 10, nine calls bring it to 1 and are
// skipped; the tenth brings it to 0, resets it and goes ahead if something changed. If nothing
// did, the next look is ten calls away.
bool _PeriodicSkip(int* counter, bool changed) {
    if (--*counter > 0) return true;
    *counter = REFRESH_INTERVAL;
    return !changed;
}

}  // namespace

void FillChatTextArea(NetworkInterface* net, TextAreaInterface* area, int lines, int periodic) {
    if (!net || !area) return;
    // The change query is an argument, so it is made on every periodic call, even when the counter
    // then skips the fill.
    if (periodic && _PeriodicSkip(&g_ChatRefresh, net->netHasChatLines())) return;
    int capacity = lines > 0 ? lines : 0;
    g_ChatCopy.lines = capacity > 0 ? static_cast<ChatLine*>(AllocBlockMemory(capacity * static_cast<int>(sizeof(ChatLine))))
                                    : nullptr;
    // When the memory is refused the capacity is 0: no line is read and the area is filled with
    // blanks alone.
    g_ChatCopy.capacity = g_ChatCopy.lines ? capacity : 0;
    g_ChatCopy.count = 0;
    if (g_ChatCopy.capacity > 0) net->netReadChatLines(lines, _CopyChatLine, 0);
    area->ClearText();
    // Blanks go in first so that the text sits at the bottom: with 8 lines asked for and 3 copied,
    // 5 blanks come before them.
    for (int i = g_ChatCopy.count; i < lines; ++i) area->AddText("", 2);
    for (int i = 0; i < g_ChatCopy.count; ++i) {
        // The extra byte leaves room for a terminator after a text that fills its whole field.
        char text[sizeof g_ChatCopy.lines[i].text + 1];
        StrCopy(text, g_ChatCopy.lines[i].text, sizeof text);
        area->AddTextWithColor(text, 2, g_ChatCopy.lines[i].color);
    }
    FreeBlockMemory(g_ChatCopy.lines);
    g_ChatCopy = ChatCopy{nullptr, 0, 0};
    g_ChatRefresh = REFRESH_INTERVAL;
}

bool FillPlayerStatusList(NetworkInterface* net, TextAreaInterface* area, int periodic, int showScores,
                          uint32_t state) {
    if (!net || !area) return false;
    if (periodic && _PeriodicSkip(&g_PlayerRefresh, net->netPlayerListChanged())) return false;
    g_PlayerCopy.players = static_cast<ListedPlayer*>(AllocBlockMemory(LISTED_PLAYERS * static_cast<int>(sizeof(ListedPlayer))));
    g_PlayerCopy.count = 0;
    // Leaves the old list on the screen and reports false, since no state was checked.
    if (!g_PlayerCopy.players) return false;
    net->netEnumPlayers(_CopyPlayer);
    area->ClearText();
    TextTableInterface* txt = g_Mission.txt;
    if (txt) txt->txtLoadTextFile("MultiplayerStatus.str");
    int width = 0, height = 0, margin = 0, y = 0;
    area->GetSize(&width, &height);
    // The cursor's starting column serves as the margin on both sides: names begin at margin,
    // scores are placed at width - margin.
    area->GetCursor(&margin, &y);
    int lineHeight = area->GetLineHeight();
    // Stays true for an empty list. One player in another state makes it false, but the remaining
    // rows are still written.
    bool allInState = true;
    for (int i = 0; i < g_PlayerCopy.count; ++i) {
        const ListedPlayer& player = g_PlayerCopy.players[i];
        NetmodePlayerData data = ReadNetmodePlayerData(player.data);
        if (data.state != state) allInState = false;
        char name[sizeof player.info.name + 1], text[320];
        StrCopy(name, player.info.name, sizeof name);
        const char* stateText = txt ? txt->txtGetTextByIndex("MultiplayerStatus.str", static_cast<int>(data.state)) : nullptr;
        std::snprintf(text, sizeof text, "%s (%s)", name, stateText ? stateText : "");
        area->SetCursor(margin, y);
        area->AddTextWithColor(text, 2, player.info.color);
        if (showScores) {
            std::snprintf(text, sizeof text, "%d/%d (%d)", data.kills, data.losses, data.score);
            area->SetCursor(width - margin, y);
            area->AddTextWithColor(text, 4, player.info.color);
        }
        y += lineHeight;
    }
    // The state texts come from this file, so it is unloaded after the last row is written.
    if (txt) txt->txtUnloadTextFile("MultiplayerStatus.str");
    FreeBlockMemory(g_PlayerCopy.players);
    g_PlayerCopy = PlayerCopy{nullptr, 0};
    // A completed fill restarts the count, so the next periodic look comes ten calls later, also
    // after a direct call.
    g_PlayerRefresh = REFRESH_INTERVAL;
    return allInState;
}

NetworkDebriefClass::NetworkDebriefClass()
    : net(nullptr), chatArea(nullptr), chatLine(nullptr), playerList(nullptr), resultArea(nullptr), title(nullptr),
      modeScreenName{}, chatLineCount(0), lobbyLaunched(0), allBack(false) {}

int NetworkDebriefClass::InitMenuCode() {
    int result = DebriefScreenClass::InitMenuCode();
    if (!net && ShellRegistry()) AcquireComponentAs(ShellRegistry(), "NET", &net);
    // This step and the next come before the menu check, so the player's state is reported even
    // when MNU could not be bound.
    BeforeEntering();
    SetNetworkPlayerState(net, PLAYER_STATE_DEBRIEFING);
    if (!mnu) return result;
    // Clears the pointer before asking, so an item that the menu does not provide leaves null and
    // its block is skipped.
    auto query = [&](int item, MenuItemInterfaceId id, auto** out) {
        *out = nullptr;
        mnu->mnuQueryItemInterface(item, id, reinterpret_cast<void**>(out));
    };
    HotSpotInterface* spot = nullptr;
    query(1, MENUIF_HOTSPOT, &spot);
    if (spot) spot->SetEnabled(false);
    if (TextArea) TextArea->SetActive(false);
    if (PageTitle) PageTitle->SetActive(false);
    query(16, MENUIF_TEXTAREA, &resultArea);
    query(15, MENUIF_TEXT, &title);
    if (resultArea) resultArea->SetActive(true);
    if (title) {
        title->SetActive(true);
        char name[260] = "";
        if (net) net->netGetSessionName(name, sizeof name);
        title->SetText(name);
    }
    query(10, MENUIF_TEXTAREA, &chatArea);
    if (chatArea) {
        chatArea->SetActive(true);
        chatLineCount = chatArea->GetVisibleLines();
        FillChatTextArea(net, chatArea, chatLineCount, 0);
    }
    query(11, MENUIF_EDIT, &chatLine);
    if (chatLine) {
        chatLine->SetActive(true);
        chatLine->Clear();
    }
    query(12, MENUIF_TEXTAREA, &playerList);
    if (playerList) {
        playerList->SetActive(true);
        allBack = FillPlayerStatusList(net, playerList, 0, 1, AwaitedState());
    }

    // Replaces the menu history with two names, the mode's first screen and then the connect
    // screen, so that going back leads into the network screens.
    IniFileClass* ini = mnu->mnuGetMenuIni(0);
    mnu->mnuSetRememberMenu(0);
    mnu->mnuClearMenuNames();
    char name[260] = "";
    for (const char* key : {FirstHistoryKey(), "ConnectScreen"}) {
        name[0] = 0;
        if (ini) ini->GetString("Navigation", key, "", name, sizeof name, 0);
        mnu->mnuPushMenuName(name);
    }
    modeScreenName[0] = 0;
    if (ini) ini->GetString("Navigation", ModeScreenKey(), "", modeScreenName, sizeof modeScreenName, 0);

    OptionsInterface* opt = nullptr;
    if (ShellRegistry()) AcquireComponentAs(ShellRegistry(), "OPT", &opt);
    IniFileClass* options = nullptr;
    if (opt) opt->optLendOptions(&options);
    // The options are on loan: the flag is copied out here, before they are returned and OPT is
    // released.
    lobbyLaunched = options && options->GetBool("MultiplayerOptions", "LobbyLaunched", 0) ? 1 : 0;
    if (opt) {
        if (options) opt->optReturnOptions(&options);
        ReleaseComponentAs(ShellRegistry(), "OPT", &opt);
    }

    query(6, MENUIF_HOTSPOT, &spot);
    if (spot) spot->SetActive(false);
    for (int item : {7, 8, 9}) HidePageItem(item);
    ImageInterface* image = nullptr;
    query(14, MENUIF_IMAGE, &image);
    if (image) image->SetActive(false);
    // Comes last, so that the mode's page can show items which the steps above have hidden.
    ShowModePage();
    return result;
}

void NetworkDebriefClass::ExitMenuCode() {
    if (net && ShellRegistry()) ReleaseComponentAs(ShellRegistry(), "NET", &net);
    net = nullptr;
    chatArea = playerList = resultArea = nullptr;
    chatLine = nullptr;
    title = nullptr;
    DebriefScreenClass::ExitMenuCode();
}

void NetworkDebriefClass::MenuMessage(int parameter) {
    if (parameter != 11 || !chatLine) return;
    // The text is taken before the field is cleared for the next line. Without NET it is dropped.
    char text[260] = "";
    chatLine->GetText(text, sizeof text);
    chatLine->Clear();
    if (net) net->netAddChatText(text, -1, -1);
}

int NetworkDebriefClass::InputEvent(const InputEventRecord* event) {
    if (!event || !mnu) return 0;
    // A character typed while the chat line is not selected moves the focus there and is handed on
    // at once, so the first letter is not lost. With the line already selected, the event goes on
    // to the item test below.
    if (event->kind == INPUT_EVENT_KEY && g_Mission.txt && g_Mission.txt->txtIsTextKey(event)) {
        InteractiveItemInterface* line = nullptr;
        mnu->mnuQueryItemInterface(11, MENUIF_INTERACTIVE, reinterpret_cast<void**>(&line));
        if (line && !line->IsSelected()) {
            mnu->mnuSetFocusItem(11);
            return line->InputEvent(event);
        }
    }
    int item = _GetInputItem(event);
    if (item < 1) return item;
    // OnFlyAgain runs before any navigation. The screen name read in InitMenuCode then becomes the
    // default menu, ahead of the jump posted with -1 in place of an item number.
    if (item == 4) {
        OnFlyAgain();
        mnu->mnuSetDefaultMenu(modeScreenName);
        return mnu->mnuPostMessage(MNU_MSG_JUMP_ITEM_MENU, -1);
    }
    if (item == 5) {
        if (lobbyLaunched) return mnu->mnuPostMessage(MNU_MSG_EXIT, 2);
        // "Leave the game" goes to the main menu: the game is left here, or the others would go on
        // seeing this player in it, and a game hosted next from here would meet the old one.
        if (net) net->netLeaveSession();
        ReloadNetworkObjectTypes();
        return mnu->mnuPostMessage(MNU_MSG_JUMP_ITEM_MENU, 5);
    }
    return item;
}
