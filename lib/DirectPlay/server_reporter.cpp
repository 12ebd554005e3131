/*
 * Runs a thread that wakes about ten times a second and lets the query kit answer status requests.
 * Start creates the thread, Enable opens the kit on first use, SetState announces changes, and
 * Stop closes the kit and joins the thread. The kit's callbacks get the reporter back as their
 * argument and prefer the functions given in the parameters. One lock guards the kit and the
 * state; the players text has a mutex of its own.
 */
#include "lib/DirectPlay/server_reporter.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "core/shell.h"
#include "core/strings.h"
#include "platform/reporting/query_reporting.h"

namespace {
// Indexed by the State values, so the order must match that enum. The longest text has 13
// characters and fits its 16 bytes with the terminator.
constexpr char kStateTexts[5][16] = {"initializing", "openplaying", "closedplaying", "closed", "exiting"};
constexpr int kBasePort = 26900;
constexpr unsigned kProcessIntervalUs = 100000;

// Appends formatted text within the buffer's size.
void _Append(char* buffer, int size, const char* text) {
    if (!buffer || size <= 0) return;
    size_t used = strnlen(buffer, static_cast<size_t>(size));
    // No terminator within size: the text is cut to fit and nothing is added. Otherwise the copy
    // gets the space left, for example 70 bytes when 30 of 100 are used.
    if (used >= static_cast<size_t>(size)) {
        buffer[size - 1] = '\0';
        return;
    }
    StrCopy(buffer + used, text, size - static_cast<int>(used));
}
}  // namespace

ServerReporter::~ServerReporter() { Stop(); }

int ServerReporter::Start(const ReportingParams* given) {
    reporterLock.waitTime = 5;
    params = given;
    gameName = given && given->gameName ? given->gameName : "";
    versionText = GetVersionText() ? GetVersionText() : "";
    location = 1;
    enabled = 0;
    exitFlag = 0;
    kitInitialised = 0;
    stateIndex = STATE_INITIALIZING;
    StrCopy(stateText, kStateTexts[STATE_INITIALIZING], sizeof stateText);
    // The thread gets a bare pointer to this object, so the object must outlive it; the destructor
    // sees to that by calling Stop.
    threadStarted = !refuseThread && pthread_create(&thread, nullptr, &ServerReporter::_ThreadProc, this) == 0;
    refuseThread = false;
    if (!threadStarted) DebugTrace("Unable to get create reporting thread!");
    return 1;
}

void* ServerReporter::_ThreadProc(void* argument) {
    auto* reporter = static_cast<ServerReporter*>(argument);
    do {
        // Sleeping outside Process leaves the lock free between steps for the host's thread.
        usleep(kProcessIntervalUs);
    } while (!reporter->Process());
    return nullptr;
}

// The lock is held while the kit handles queries, so Stop cannot shut the kit down in the middle
// of an answer.
int ServerReporter::Process() {
    Hold hold(reporterLock);
    if (enabled && kitInitialised) qr::qr_process_queries(nullptr);
    return exitFlag;
}

// The first non-zero value opens the kit. A later 0 merely pauses the answers, because Process
// skips the kit while it stays open until Stop.
void ServerReporter::Enable(int value) {
    Hold hold(reporterLock);
    if (value && !kitInitialised) {
        if (qr::qr_init(nullptr, nullptr, kBasePort, gameName, params ? params->secretKey : nullptr, &ServerReporter::_QueryBasic,
                        &ServerReporter::_QueryInfo, &ServerReporter::_QueryRules, &ServerReporter::_QueryPlayers, this) != 0)
            std::printf("Error starting query sockets\n");
        kitInitialised = 1;
    }
    enabled = value;
}

void ServerReporter::SetState(int state) {
    Hold hold(reporterLock);
    // A repeated state ends here, so it causes no second announcement; the range test protects the
    // index into the text table.
    if (state == stateIndex || state < 0 || state > STATE_EXITING) return;
    stateIndex = state;
    StrCopy(stateText, kStateTexts[state], sizeof stateText);
    if (enabled && kitInitialised) qr::qr_send_statechanged(nullptr);
}

void ServerReporter::Stop() {
    {
        Hold hold(reporterLock);
        StrCopy(stateText, kStateTexts[STATE_EXITING], sizeof stateText);
        if (kitInitialised) {
            qr::qr_send_exiting(nullptr);
            qr::qr_shutdown(nullptr);
            kitInitialised = 0;
        }
        exitFlag = 1;
    }
    // the thread's last step needs the lock given back above
    if (threadStarted) pthread_join(thread, nullptr);
    // Cleared so that a second Stop, such as the destructor's, does not join the same thread
    // again.
    threadStarted = false;
    enabled = 0;
}

// Replaces the whole text under the mutex, so _QueryPlayers on the reporting thread cannot read a
// half-written answer.
void ServerReporter::SetPlayersAnswer(const char* text) {
    std::lock_guard<std::mutex> hold(playersMutex);
    StrCopy(playersAnswer, text ? text : "", sizeof playersAnswer);
}

void ServerReporter::_QueryBasic(char* buffer, int size, void* argument) {
    auto* reporter = static_cast<ServerReporter*>(argument);
    if (reporter->params && reporter->params->basicQuery) return reporter->params->basicQuery(buffer, size, reporter);
    if (buffer && size > 0)
        std::snprintf(buffer, static_cast<size_t>(size), "\\gamename\\%s\\gamever\\%s\\location\\%d", reporter->GetValueA(), reporter->GetValueB(),
                      reporter->GetValueC());
}

void ServerReporter::_QueryInfo(char* buffer, int size, void* argument) {
    auto* reporter = static_cast<ServerReporter*>(argument);
    if (reporter->params && reporter->params->infoQuery) reporter->params->infoQuery(buffer, size, reporter);
}

void ServerReporter::_QueryRules(char* buffer, int size, void* argument) {
    auto* reporter = static_cast<ServerReporter*>(argument);
    if (reporter->params && reporter->params->rulesQuery) reporter->params->rulesQuery(buffer, size, reporter);
}

void ServerReporter::_QueryPlayers(char* buffer, int size, void* argument) {
    auto* reporter = static_cast<ServerReporter*>(argument);
    if (reporter->params && reporter->params->playersQuery) return reporter->params->playersQuery(buffer, size, reporter);
    std::lock_guard<std::mutex> hold(reporter->playersMutex);
    _Append(buffer, size, reporter->playersAnswer);
}
