/*
 * Runs one flight from load to unload and holds the state that its frames work on. fltRunFlight
 * blocks its caller: it loads, calls _RunFrame until exitCode leaves FLIGHT_RUNNING, then unloads.
 * Bind comes first, since it acquires the components that the loop tests for null before each use.
 * fltSetExitCode changes only a member, so a code set inside a frame takes effect once that frame
 * has returned.
 */
#include "flight/flight_session.h"

#include "core/folders.h"
#include "core/shell.h"
#include "core/strings.h"
#include "flight/flight_components.h"
#include "interfaces/app.h"
#include "interfaces/ctl.h"
#include "interfaces/fad.h"
#include "interfaces/inp.h"
#include "interfaces/clk.h"
#include "interfaces/msg.h"
#include "interfaces/msn.h"
#include "interfaces/net.h"
#include "interfaces/obj.h"
#include "interfaces/txt.h"

FlightSessionClass g_FlightSession;
FlightSessionClass* g_Flight = nullptr;

FlightSessionClass::FlightSessionClass()
    : deviceSettings{}, loadingScreen(nullptr), HUD(nullptr), COM(nullptr), AVN(nullptr), missionRecord(nullptr),
      detailOptions{}, textureLimits{-1, -1, -1}, terrainSettings{}, renderSettings{}, effectsDetail(0),
      lensFlare(0), cockpitMirrors(0), mirrorTextureId(-1), hideMask(0), clipDistances{}, aspectRatio(0.0f),
      minPixelSize(0.0f), sampleFrequency(0), bitsPerSample(0), speechSubtitles(0), sectorWidth(0),
      sectorHeight(0), sectorMaxObject(0), worldBorder(0.0f), worldMinHeight(0.0f), worldMaxHeight(0.0f),
      networked(0), waitingForPlayers(0), playersReady(0), waitRefresh(0.0f), timeScale(1.0f),
      maxTimeScale(0.0f), deltaT(0.1f), maxDeltaT(0.2f), paused(0), exitCode(FLIGHT_RUNNING), skipFlight(0),
      changeTimeAmount(0), showCockpit(0), skipping(0), skipTime(0.0f), skipCountdown(0.0f), ejected(0),
      frameCount(0), updateRate(0.0f), mapMode(0), mapMaxSize(0.0f), mapMinSize(0.0f), mapSize(0.0f),
      mapScaleRate(0.0f), zoomControlId(-1), zoomControl(nullptr), flightFolder{}, optionsFile{}, texts{}, autoPilotEvent{},
      autoPilotValid(0), startViewNumber(0), chatRequested(0), chatTyping(0), chatTarget(CHAT_TO_ALL),
      cursorVisible(0), cursorTimer(0.0f), cursorFlashTime(0.0f), repeatDelay(0.0f), repeatRate(0.0f),
      cursorString(nullptr), playerObjectId(-1), ejectTimer(0.0f), ejectTimeout(5.0f),
      screenShotCountdown(0.0f), screenShotInterval(0.0f), m_completed{}, m_completedCount(0),
      m_mapEnvironment(nullptr), m_textFileLoaded(false), m_chatTextFileLoaded(false),
      m_stepLimitTraced(false) {
    // Done in a loop because an initializer of {-1} would set only the first id and leave the
    // others at 0.
    for (int& id : textIds) id = -1;
}

FlightSessionClass::~FlightSessionClass() = default;

// The components are acquired first, as the hide mask is looked up through OBJ. g_Flight is set
// last, so it points to the session only once the settings above are in place.
void FlightSessionClass::Bind(ComponentRegistryInterface* registry) {
    flightLock.Lock();
    AcquireFlightComponents(registry);
    renderSettings = RenderConfig{};
    terrainSettings = TerrainSettings{};
    hideMask = OBJ ? OBJ->objGetObjectFlag("NOT_RENDERED") : 0;
    g_Flight = this;
    flightLock.Unlock();
}

// Takes the lock that _RunFrame holds for a whole frame, so the components are not released in the
// middle of one.
void FlightSessionClass::Unbind(ComponentRegistryInterface* registry) {
    flightLock.Lock();
    ReleaseFlightComponents(registry);
    g_Flight = nullptr;
    flightLock.Unlock();
}

// Returns 1 when the load fails or the flight ends with QUIT_GAME, and 0 for another exit code.
// The folder pushed here is popped on both paths.
int FlightSessionClass::fltRunFlight(const char* folder, const char* startupFile) {
    int result = 1;
    PushFolder();
    // A folder that cannot be entered is only traced: the load goes on from the current directory,
    // which then also becomes flightFolder.
    if (!StrIsEmpty(folder) && !ChangeFolder(folder)) DebugTrace("Unable to enter the flight folder %s!", folder);
    GetWorkingDirectory(flightFolder, sizeof flightFolder);
    m_stepLimitTraced = false;
    m_drawsNothing = DrawingIsDiscarded();
    if (_LoadSkyloop(startupFile)) {
        if (!skipFlight) {
            if (networked && NET) NET->netClearChat();
            if (INP) INP->inpFlushInput();
            if (CTL) CTL->ctlSetDevicesActive(1);
            exitCode = FLIGHT_RUNNING;
            frameCount = 0;
            updateRate = 0.0f;
            if (FAD) FAD->fadStartFadeIn(0);
            // Reset just before the loop, so that the time spent loading is not measured as part
            // of the first frame.
            if (CLK) CLK->clkResetClock();
            if (networked && NET) {
                NET->netSyncClock();
                NET->netUpdate();
            }
            while (exitCode == FLIGHT_RUNNING) {
                _RunFrame();
                if (!AppProcessMessages()) exitCode = QUIT_GAME;
                // An inactive network game found at the start of a frame has already left its
                // session and cleared networked there, so this catches an application that turned
                // inactive later in the turn.
                if (networked && ShellApplication() && !ShellApplication()->appIsActive()) exitCode = QUIT_GAME;
            }
        }
        _UnloadSkyloop();
        result = exitCode == QUIT_GAME ? 1 : 0;
    }
    PopFolder();
    return result;
}

void FlightSessionClass::fltSetExitCode(int code) { exitCode = code; }

float FlightSessionClass::fltGetTimeScale() { return timeScale; }

int FlightSessionClass::fltIsPaused() { return paused; }

// The request is dropped without a message when the mission forbids pausing or a time skip is
// running. Without a mission component pausing is allowed.
void FlightSessionClass::fltSetPaused(int pause) {
    int canPause = MSN ? MSN->msnCanPause() : 1;
    if (!canPause || skipping) return;
    paused = pause;
    _ShowText(textIds[pause ? TEXT_GAME_PAUSED : TEXT_GAME_UNPAUSED]);
}

void FlightSessionClass::fltSetScreenShotFolder(const char* folder) { screenShots.SetFolder(folder); }

// A request made while the countdown is above zero is dropped, not queued.
void FlightSessionClass::fltTakeScreenShot() {
    if (screenShotCountdown > 0.0f) return;
    screenShots.Take();
    screenShotCountdown = screenShotInterval;
}

char* FlightSessionClass::fltGetDataPath(char* buffer, int size) {
    StrCopy(buffer, flightFolder, size);
    return buffer;
}

float FlightSessionClass::fltGetUpdateRate() { return updateRate; }
