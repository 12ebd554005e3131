// The player's in-flight commands: leaving, pause, time compression, time of day, time skip,
// cockpit, radio, map, chat, ejection and screenshots.
#include <cmath>

#include "core/calendar.h"
#include "core/strings.h"
#include "flight/flight_components.h"
#include "flight/flight_session.h"
#include "flight/text_format.h"
#include "interfaces/com.h"
#include "interfaces/ctl.h"
#include "interfaces/env.h"
#include "interfaces/game_object.h"
#include "interfaces/msg.h"
#include "interfaces/msn.h"
#include "interfaces/net.h"
#include "interfaces/obj.h"
#include "interfaces/txt.h"
#include "interfaces/vmg.h"

namespace {

// Eject command of an aircraft's ObjectCommandInterface.
constexpr int kEjectCommand = 63;

// The plain handlers from here to _Eject share one pattern: they ignore their arguments, reach the
// session through g_Flight rather than through the context pointer given at registration, and do
// nothing when no flight exists.
int _QuitGame(int, int, void*) {
    if (g_Flight) g_Flight->fltSetExitCode(QUIT_GAME);
    return 0;
}
int _ExitFlight(int, int, void*) {
    if (g_Flight) g_Flight->fltSetExitCode(EXIT_FLIGHT);
    return 0;
}
// Toggles by reading the current state back from the session, so it stays right when something
// else, such as a time skip, has cleared the pause.
int _PauseFlight(int, int, void*) {
    if (g_Flight) g_Flight->fltSetPaused(g_Flight->fltIsPaused() ? 0 : 1);
    return 0;
}
int _TimeCompression(int, int, void*) {
    if (g_Flight) g_Flight->OnTimeCompression();
    return 0;
}
int _NormalTime(int, int, void*) {
    if (g_Flight) g_Flight->OnNormalTime();
    return 0;
}
int _ScreenShot(int, int, void*) {
    if (g_Flight) g_Flight->fltTakeScreenShot();
    return 0;
}
int _ChangeTime(int, int, void*) {
    if (g_Flight) g_Flight->OnChangeTime();
    return 0;
}
int _SkipToNext(int, int, void*) {
    if (g_Flight) g_Flight->OnSkipToNext();
    return 0;
}
int _ToggleCockpit(int, int, void*) {
    if (g_Flight) g_Flight->OnToggleCockpit();
    return 0;
}
int _RadioComm(int, int, void*) {
    if (g_Flight) g_Flight->OnRadioComm();
    return 0;
}
int _Map(int, int, void*) {
    if (g_Flight) g_Flight->OnMap();
    return 0;
}
int _ChatAll(int, int, void*) {
    if (g_Flight) g_Flight->OnChatRequest(CHAT_TO_ALL);
    return 0;
}
int _ChatEnemy(int, int, void*) {
    if (g_Flight) g_Flight->OnChatRequest(CHAT_TO_ENEMY);
    return 0;
}
int _ChatFriendly(int, int, void*) {
    if (g_Flight) g_Flight->OnChatRequest(CHAT_TO_FRIENDLY);
    return 0;
}
int _ChatTarget(int, int, void*) {
    if (g_Flight) g_Flight->OnChatTarget();
    return 0;
}
int _Eject(int, int, void*) {
    if (g_Flight) g_Flight->OnEject();
    return 0;
}
// OnMap installs this as the control map's command hook and _LeaveMapMode removes it. Unlike the
// handlers above, it passes the session's result on, with 0 meaning the control was not taken.
int _MapModeCommandHook(int controlId, int, void*) { return g_Flight ? g_Flight->OnMapModeCommand(controlId) : 0; }

// A text of the in-flight table shown with one argument of the given kind, or as it stands when
// it is not a format for that argument.
template <class Argument> void _ShowTextWith(const char* text, const char* kind, Argument argument) {
    if (!MSG || !text) return;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    // The text is data, so it may act as a format only after the check. With kind "d" and argument
    // 4, "Time x%d" shows "Time x4", while a text asking for a string is printed through "%s" and
    // the argument is dropped.
    if (FormatTakes(text, kind)) MSG->msgShowMessage(MSG, text, argument);
    else MSG->msgShowMessage(MSG, "%s", text);
#pragma GCC diagnostic pop
}

}  // namespace

void FlightSessionClass::_RegisterCommands() {
    if (!CTL) return;
    struct Command {
        const char* name;
        ControlHandler handler;
    };
    static const Command kCommands[] = {
        {"QUIT_GAME", _QuitGame},         {"EXIT_FLIGHT", _ExitFlight},   {"PAUSE_FLIGHT", _PauseFlight},
        {"TIME_COMPRESSION", _TimeCompression}, {"NORMAL_TIME", _NormalTime}, {"SCREEN_SHOT", _ScreenShot},
        {"CHANGE_TIME", _ChangeTime},     {"SKIP_TO_NEXT", _SkipToNext},  {"TOGGLE_COCKPIT", _ToggleCockpit},
        {"RADIO_COMM", _RadioComm},       {"MAP", _Map},                  {"CHAT_ALL", _ChatAll},
        {"CHAT_ENEMY", _ChatEnemy},       {"CHAT_FRIENDLY", _ChatFriendly}, {"CHAT_TARGET", _ChatTarget},
        {"CHAT_TARGET", _ChatTarget},     {"EJECT", _Eject},
    };
    for (const Command& command : kCommands) CTL->ctlSetNamedControlHandler(command.name, command.handler, this);
}

// Shows a text that takes no arguments. Without TXT or MSG, or when the table has no such text,
// nothing is shown.
void FlightSessionClass::_ShowText(int textId) {
    const char* text = TXT ? TXT->txtGetTextByIndex(texts[TEXT_TEXT_FILE], textId) : nullptr;
    if (!MSG || !text) return;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    if (FormatTakes(text, "")) MSG->msgShowMessage(MSG, text);
    else MSG->msgShowMessage(MSG, "%s", text);
#pragma GCC diagnostic pop
}

// The gate for skipping, radio, map and ejection. It closes as soon as a skip or an ejection
// begins, so neither can be started a second time while it holds.
bool FlightSessionClass::_PlayerCanAct() const { return !skipping && playerObjectId != -1 && !ejected; }

// Undoes the changes OnMap makes. It also switches the view manager on, so a caller that wants the
// views locked, as in a skip or an ejection, must disable them after this call.
void FlightSessionClass::_LeaveMapMode() {
    mapMode = 0;
    if (VMG) VMG->vmgSetEnabled(1);
    if (CTL) CTL->ctlSetCommandHook(nullptr);
}

void FlightSessionClass::OnTimeCompression() {
    int allowed = MSN ? MSN->msnCanCompressTime() : 1;
    if (!allowed || skipping) return;
    const char* format = TXT ? TXT->txtGetTextByIndex(texts[TEXT_TEXT_FILE], textIds[TEXT_TIME_COMPRESS]) : nullptr;
    // The limit is tested before doubling. With maxTimeScale 8, repeated commands give 2, 4, 8 and
    // then 1 again. Without a mission component compression is allowed.
    if (timeScale < maxTimeScale) {
        timeScale *= 2.0f;
        _ShowTextWith(format, "d", static_cast<int>(timeScale));
    } else {
        timeScale = 1.0f;
        _ShowText(textIds[TEXT_NORMAL_TIME]);
    }
}

void FlightSessionClass::OnNormalTime() {
    int allowed = MSN ? MSN->msnCanCompressTime() : 1;
    // At normal speed already, it returns early so that no needless message appears.
    if (!allowed || skipping || timeScale == 1.0f) return;
    timeScale = 1.0f;
    _ShowText(textIds[TEXT_NORMAL_TIME]);
}

void FlightSessionClass::OnChangeTime() {
    int allowed = MSN ? MSN->msnCanChangeTime() : 1;
    if (!allowed || skipping) return;
    TimeOfDay time;
    if (ENV) {
        ENV->envAddTime(changeTimeAmount);
        // An update of zero seconds lets the environment take up the new time without advancing it
        // by a frame. The time is then read back, so the message shows what ENV holds, not a sum
        // made here.
        ENV->envUpdateEnvironment(0.0f);
        ENV->envGetTime(&time);
    }
    char text[260] = "";
    if (TXT) TXT->txtFormatTime(&time, text, sizeof text, 2);
    const char* format = TXT ? TXT->txtGetTextByIndex(texts[TEXT_TEXT_FILE], textIds[TEXT_TIME_SET]) : nullptr;
    _ShowTextWith(format, "s", static_cast<const char*>(text));
}

void FlightSessionClass::OnSkipToNext() {
    if (!_PlayerCanAct()) return;
    int allowed = MSN ? MSN->msnCanSkipTime() : 1;
    if (!allowed) return;
    // From here _PlayerCanAct is false and the time commands refuse to run, so the scale of 1 set
    // below cannot be changed by them during the skip.
    skipping = 1;
    timeScale = 1.0f;
    paused = 0;
    // Must come before the view manager is disabled below, because leaving map mode enables it.
    _LeaveMapMode();
    if (VMG) {
        VMG->vmgSelectView(VMG->vmgFindView(texts[TEXT_SKIP_VIEW]), 1);
        VMG->vmgSetEnabled(0);
    }
    skipCountdown = skipTime;
}

void FlightSessionClass::OnToggleCockpit() { showCockpit = !showCockpit; }

void FlightSessionClass::OnRadioComm() {
    // COM stays null when the comm module was not loaded, and the command then has no effect.
    if (_PlayerCanAct() && COM) COM->comOpenRadioMenu();
}

void FlightSessionClass::OnMap() {
    if (!_PlayerCanAct()) return;
    if (mapMode) {
        _LeaveMapMode();
        return;
    }
    // With the view manager off, the hook is what lets a view control still end map mode.
    mapMode = 1;
    if (VMG) VMG->vmgSetEnabled(0);
    if (CTL) CTL->ctlSetCommandHook(_MapModeCommandHook);
}

int FlightSessionClass::OnMapModeCommand(int controlId) {
    if (!VMG || !VMG->vmgIsViewControl(controlId)) return 0;
    // Map mode ends first because that enables the view manager again; the same control is then
    // handed to it, so one key press both closes the map and picks the view.
    _LeaveMapMode();
    return VMG->vmgHandleControl(controlId);
}

void FlightSessionClass::OnChatRequest(int target) {
    if (!networked) return;
    // While a line is being typed no new entry is requested, but the target still changes:
    // _SendChatLine reads chatTarget at the end, so the line goes to the latest choice.
    if (!chatTyping) chatRequested = 1;
    chatTarget = target;
}

void FlightSessionClass::OnChatTarget() {
    if (!networked || _LiveTargetOfPlayer() == -1) return;
    OnChatRequest(CHAT_TO_TARGET);
}

// Gives the id of the player's target, or -1 when there is no player, the player is inactive, it
// has no command interface, or the target is missing or inactive.
int FlightSessionClass::_LiveTargetOfPlayer() {
    if (!OBJ || playerObjectId == -1) return -1;
    GameObjectInterface* player = OBJ->objGetObject(playerObjectId);
    if (!player || !player->IsActive()) return -1;
    ObjectCommandInterface* command = nullptr;
    OBJ->objQueryObjectInterface(playerObjectId, OBJIF_COMMAND, reinterpret_cast<void**>(&command));
    int target = command ? command->GetTargetId() : -1;
    if (target == -1) return -1;
    GameObjectInterface* object = OBJ->objGetObject(target);
    return object && object->IsActive() ? target : -1;
}

void FlightSessionClass::OnEject() {
    if (!_PlayerCanAct()) return;
    ObjectCommandInterface* command = nullptr;
    if (OBJ) OBJ->objQueryObjectInterface(playerObjectId, OBJIF_COMMAND, reinterpret_cast<void**>(&command));
    // An object without a command interface gets no eject command, yet the session still goes
    // through the steps below.
    if (command) command->SendCommand(kEjectCommand, -1, nullptr);
    timeScale = 1.0f;
    paused = 0;
    // As in OnSkipToNext, this comes before the views are locked, since it unlocks them.
    _LeaveMapMode();
    if (VMG) {
        VMG->vmgSelectView(VMG->vmgFindView(texts[TEXT_EJECT_VIEW]), 1);
        // In a network game the player may look around while waiting for a new aircraft.
        if (!networked) VMG->vmgSetEnabled(0);
    }
    if (OBJ) OBJ->objSetInputEnabled(0);
    ejectTimer = 0.0f;
    ejectTimeout = 5.0f;
    // Closes _PlayerCanAct, so a repeated eject command cannot restart the timer.
    ejected = 1;
}

void FlightSessionClass::_SendChatLine() {
    char line[260] = "";
    if (CTL) CTL->ctlGetTextEntry(line, sizeof line);
    chatTyping = 0;
    // Typing has already ended at this point, so an empty line simply closes the entry without
    // sending.
    if (StrIsEmpty(line) || !NET) return;
    switch (chatTarget) {
    // The second argument picks a side, 0 for enemy and 1 for friendly, and the third a single
    // object; -1 leaves either one open, and both are -1 for a line to all.
    case CHAT_TO_ENEMY: NET->netAddChatText(line, 0, -1); break;
    case CHAT_TO_FRIENDLY: NET->netAddChatText(line, 1, -1); break;
    case CHAT_TO_TARGET: {
        // Looked up again because the target may have been lost while the player typed; the line
        // is then dropped.
        int target = _LiveTargetOfPlayer();
        if (target != -1) NET->netAddChatText(line, -1, target);
        break;
    }
    default: NET->netAddChatText(line, -1, -1); break;
    }
}

void FlightSessionClass::_DrawChatLine(float frameSeconds) {
    char line[260] = "";
    // chatTarget doubles as the text index, so the prompts in the chat text file must follow the
    // order of the CHAT_TO_ values.
    if (TXT) TXT->txtCopyTextByIndex(texts[TEXT_CHAT_TEXT_FILE], chatTarget, line, sizeof line);
    char typed[260] = "";
    if (CTL) CTL->ctlGetTextEntry(typed, sizeof typed);
    StrAppend(line, typed, sizeof line);
    // A flash time of zero or less turns blinking off and keeps the division below from dividing
    // by zero.
    if (cursorFlashTime > 0.0f) {
        cursorTimer += frameSeconds;
        if (cursorTimer > cursorFlashTime) {
            // Whole blink periods at once: a long frame never loops once per period.
            float periods = std::ceil(cursorTimer / cursorFlashTime) - 1.0f;
            // Rounding can make the quotient exactly 1 although the timer is just past the period,
            // which would give 0 periods; at least one is always taken.
            if (periods < 1.0f) periods = 1.0f;
            cursorTimer -= periods * cursorFlashTime;
            // An even number of flips cancels out. With a flash time of 0.5 and a timer of 1.75,
            // ceil(3.5) - 1 gives 3 periods, 0.25 remains, and the cursor flips once.
            if (std::fmod(periods, 2.0f) != 0.0f) cursorVisible = !cursorVisible;
        }
    }
    if (cursorVisible) StrAppend(line, cursorString, sizeof line);
    // Passed through "%s" because the player may type a percent sign.
    if (MSG) MSG->msgShowChatMessage(MSG, "%s", line);
}
