// The flight session: the system's main loop. One static instance, registered as FLT, loads a
// flight from its start-up file and the player's options, runs frames until an exit code is set,
// and unloads in reverse.
#pragma once
#include <cstdint>

#include "core/spin_lock.h"
#include "flight/screenshot.h"
#include "interfaces/ctl.h"
#include "interfaces/flt.h"
#include "interfaces/gfx.h"
#include "interfaces/ter.h"

class CommunicationInterface;
class ComponentRegistryInterface;
class HeadUpDisplayInterface;
class AvionicsInterface;
class IniFileClass;
class LoadingScreenClass;
struct MissionRecord;
class ObjectInfoInterface;
struct NetPlayerEntry;

// Exit codes of a flight.
enum FlightExitCode : int { FLIGHT_RUNNING = 0, EXIT_FLIGHT = 1, QUIT_GAME = 2 };

// The texts a flight owns, in the order they are kept.
enum FlightText : int {
    TEXT_SPARE,
    TEXT_TEXT_FILE,
    TEXT_CONTROL_MAP,
    TEXT_SOUND_LIST,
    TEXT_VIEW_LIST,
    TEXT_PARTICLE_FILE,
    TEXT_ENVIRONMENT_FILE,
    TEXT_MESSAGE_SYSTEM,
    TEXT_SPEECH_SYSTEM,
    TEXT_CHAT_TEXT_FILE,
    TEXT_FORCE_FEEDBACK,
    TEXT_FORCE_FEEDBACK_CONTROL,
    TEXT_HUD_MODULE,
    TEXT_HUD_DATA_FILE,
    TEXT_COMM_MODULE,
    TEXT_COMM_DATA_FILE,
    TEXT_START_VIEW,
    TEXT_EJECT_VIEW,
    TEXT_SKIP_VIEW,
    TEXT_AUTO_PILOT_COMMAND,
    FLIGHT_TEXT_COUNT
};

// The in-flight messages, indexes of the TextStrings keys.
enum InFlightText : int {
    TEXT_GAME_PAUSED,
    TEXT_GAME_UNPAUSED,
    TEXT_TIME_COMPRESS,
    TEXT_NORMAL_TIME,
    TEXT_TIME_SET,
    TEXT_START_FLIGHT,
    TEXT_WAIT_JOIN,
    IN_FLIGHT_TEXT_COUNT
};

// Chat targets.
enum ChatTarget : int { CHAT_TO_ALL = 0, CHAT_TO_ENEMY = 1, CHAT_TO_FRIENDLY = 2, CHAT_TO_TARGET = 3 };

class FlightSessionClass final : public FlightSessionInterface {
public:
    FlightSessionClass();
    ~FlightSessionClass();
    FlightSessionClass(const FlightSessionClass&) = delete;
    FlightSessionClass& operator=(const FlightSessionClass&) = delete;

    int fltRunFlight(const char* folder, const char* startupFile) override;
    void fltSetExitCode(int code) override;
    float fltGetTimeScale() override;
    int fltIsPaused() override;
    void fltSetPaused(int paused) override;
    void fltSetScreenShotFolder(const char* folder) override;
    void fltTakeScreenShot() override;
    char* fltGetDataPath(char* buffer, int size) override;
    float fltGetUpdateRate() override;

    // At InitDLL and ExitDLL, under the flight lock.
    void Bind(ComponentRegistryInterface* registry);
    void Unbind(ComponentRegistryInterface* registry);

    // The in-flight commands, called from the control handlers inside a frame.
    void OnTimeCompression();
    void OnNormalTime();
    void OnChangeTime();
    void OnSkipToNext();
    void OnToggleCockpit();
    void OnRadioComm();
    void OnMap();
    void OnChatRequest(int target);
    void OnChatTarget();
    void OnEject();
    // The map mode's command hook: a view control leaves the map and goes to the views.
    int OnMapModeCommand(int controlId);

    DeviceConfig deviceSettings;
    ScreenShotClass screenShots;
    LoadingScreenClass* loadingScreen;
    HeadUpDisplayInterface* HUD;
    CommunicationInterface* COM;
    AvionicsInterface* AVN;
    MissionRecord* missionRecord;
    int32_t detailOptions[5];  // HorizonDistance, TerrainDetail, ObjectTexture, TerrainTexture, CockpitTexture
    int32_t textureLimits[3];  // objects, terrain, cockpit; -1 = no limit
    TerrainSettings terrainSettings;
    RenderConfig renderSettings;
    int32_t effectsDetail;
    int32_t lensFlare;
    int32_t cockpitMirrors;
    int32_t mirrorTextureId;
    int32_t hideMask;
    float clipDistances[6];  // far and near of FarSceneClip, NormalSceneClip, NearSceneClip
    float aspectRatio;
    float minPixelSize;
    int32_t sampleFrequency;
    int32_t bitsPerSample;
    int32_t speechSubtitles;
    int32_t sectorWidth, sectorHeight, sectorMaxObject;
    float worldBorder, worldMinHeight, worldMaxHeight;
    int32_t networked;
    int32_t waitingForPlayers;
    int32_t playersReady;
    float waitRefresh;
    float timeScale;
    float maxTimeScale;
    float deltaT;
    float maxDeltaT;
    int32_t paused;
    int32_t exitCode;
    int32_t skipFlight;
    int32_t changeTimeAmount;
    int32_t showCockpit;
    int32_t skipping;
    float skipTime;
    float skipCountdown;
    int32_t ejected;
    int32_t frameCount;
    float updateRate;
    int32_t textIds[IN_FLIGHT_TEXT_COUNT];
    int32_t mapMode;
    float mapMaxSize, mapMinSize, mapSize, mapScaleRate;
    int32_t zoomControlId;
    char* zoomControl;
    char flightFolder[260];
    char optionsFile[260];  // the lent options' file, for messages
    char* texts[FLIGHT_TEXT_COUNT];
    ControlEventRecord autoPilotEvent;
    int32_t autoPilotValid;
    int32_t startViewNumber;
    int32_t chatRequested;
    int32_t chatTyping;
    int32_t chatTarget;
    int32_t cursorVisible;
    float cursorTimer;
    float cursorFlashTime;
    float repeatDelay;
    float repeatRate;
    char* cursorString;
    int32_t playerObjectId;
    float ejectTimer;
    float ejectTimeout;
    float screenShotCountdown;
    float screenShotInterval;
    SpinLock flightLock;

private:
    // The load steps that leave something to take down, in load order; a load that fails part
    // way undoes exactly those it completed, in reverse.
    enum LoadStep : int {
        STEP_OPTIONS_APPLIED,
        STEP_LOADING_SCREEN,
        STEP_STARTUP_FILE,
        STEP_GRAPHICS,
        STEP_MAIN_CAMERA,
        STEP_LOADING_SCREEN_SHOWN,
        STEP_MAP_CAMERA,
        STEP_MESSAGES,
        STEP_SOUND_LIST,
        STEP_SOUNDS_STARTED,
        STEP_SPEECH,
        STEP_PARTICLES,
        STEP_ENVIRONMENT,
        STEP_CONTROL_MAP,
        STEP_FORCE_FEEDBACK,
        STEP_VIEW_LIST,
        STEP_OBJECT_SYSTEM,
        STEP_TERRAIN,
        STEP_WORLD,
        LOAD_STEP_COUNT
    };
    LoadStep m_completed[LOAD_STEP_COUNT];
    int m_completedCount;
    // The network game's options were written into the lent options at load: the unload reloads
    // the player's own even when the flight has since left the game (networked cleared).
    int m_networkOptionsApplied = 0;
    void* m_mapEnvironment;  // the map camera's zeroed scene environment, owned
    bool m_textFileLoaded;
    bool m_chatTextFileLoaded;
    bool m_stepLimitTraced;  // a frame of this flight ran out of steps (traced once)
    // The Direct3D layer throws away whatever is drawn (D3D8_BACKEND=discard, as simhost's
    // --no-drawing sets): the frame leaves out the passes that only make pictures (the terrain, the
    // sky, the particles, the sun's flare, the avionics' scopes). Model placement still runs, as the
    // objects' sounds and stores follow the models placed.
    bool m_drawsNothing = false;

    // Options and start-up file (the settings of a flight).
    void _ReadOptions();
    void _ApplyNetworkOptions(IniFileClass* options);
    int _ReadStartupFile(const char* file);
    void _ReadDetailSections(IniFileClass* ini);
    char* _ReadModuleName(IniFileClass* ini, const char* key);
    void _KeepText(int index, char* text);

    // Load and unload.
    int _LoadSkyloop(const char* startupFile);
    void _UnloadSkyloop();
    void _SetupMirrorCamera(int playerObjectId);
    void _LoadEnvironment();
    void _ReadMissionKind();
    void _LoadHudModule();
    void _LoadCommModule();
    void _Completed(LoadStep step);
    void _UndoLoad();
    void _Undo(LoadStep step);
    void _KeepNetworkAlive();
    void _DestroyCameras();
    void _FreeTexts();

    // The frame.
    void _RunFrame();
    void _RunSimulationSteps(float seconds, float* steps);
    void _UpdatePlayerObject();
    void _UpdateWaitForPlayers(float frameSeconds);
    void _UpdateTimeSkip(float frameSeconds);
    void _RenderScene(const double position[3], const float orientation[9], float seconds);
    void _RenderMirrors();
    void _RenderMap(float frameSeconds);
    void _SetClip(CameraBaseClass* camera, float farClip, float nearClip);
    void _Step(float seconds);
    ObjectInfoInterface* _PlayerInfo();
    static int _CollectPlayer(const NetPlayerEntry* player);

    // Commands.
    void _RegisterCommands();
    void _LeaveMapMode();
    void _ShowText(int textId);
    bool _PlayerCanAct() const;
    int _LiveTargetOfPlayer();
    void _SendChatLine();
    void _DrawChatLine(float frameSeconds);
};

// The library's one session.
extern FlightSessionClass g_FlightSession;
// The session while its components are bound; null otherwise.
extern FlightSessionClass* g_Flight;
