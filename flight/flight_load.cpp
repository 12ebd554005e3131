// Bringing a flight up in the order its components depend on each other, and down again.
#include <cmath>
#include <cstring>

#include "core/calendar.h"
#include "core/paths.h"
#include "core/shell.h"
#include "core/strings.h"
#include "flight/flight_components.h"
#include "flight/flight_session.h"
#include "flight/loading_screen.h"
#include "interfaces/avn.h"
#include "interfaces/com.h"
#include "interfaces/ctl.h"
#include "interfaces/dll.h"
#include "interfaces/env.h"
#include "interfaces/ffb.h"
#include "interfaces/game_object.h"
#include "interfaces/hud.h"
#include "interfaces/mem.h"
#include "interfaces/msg.h"
#include "interfaces/msn.h"
#include "interfaces/net.h"
#include "interfaces/obj.h"
#include "interfaces/opt.h"
#include "interfaces/pts.h"
#include "interfaces/registry.h"
#include "interfaces/snd.h"
#include "interfaces/spc.h"
#include "interfaces/txt.h"
#include "interfaces/vmg.h"
#include "interfaces/wld.h"

namespace {

// Logging is skipped when the shell offers no memory component, so the calls between load steps
// need no test of their own.
void _LogUsage(const char* label) {
    if (ShellMemory()) ShellMemory()->memLogUsage(label);
}

// The viewport of the whole display.
void _SetViewport(CameraRecord* record, const DeviceConfig& device) {
    record->viewportLeft = 0;
    record->viewportTop = 0;
    // The edges are inclusive: a display of 1024 x 768 gives right 1023 and bottom 767.
    record->viewportRight = device.displayWidth - 1;
    record->viewportBottom = device.displayHeight - 1;
}

constexpr float kDegreesToRadians = 0.017453292f;

// Mission kinds the flight treats specially.
constexpr uint32_t kNetworkDogfightMission = 3;
constexpr uint32_t kCooperativeMission = 4;

// The head of the network dogfight mode's settings record, as far as the flight reads it.
struct DogfightSettingsHead {
    // The mission's modeSettings pointer is cast to this struct, so the order and size of the
    // fields must match the record. Those before screenshotsDelay are needed to put it at the
    // right offset even though only that one is read here.
    char missionMap[260];
    TimeOfDay startTime;
    int16_t missionYear;
    uint16_t weatherType;
    int32_t loadout;
    int32_t respawnTime;
    int32_t screenshotsDelay;  // seconds between screenshots
};

}  // namespace

// Takes over the text: the slot's former string is freed, and the new one is later freed by
// _FreeTexts, so it must come from an allocation StrFree can release.
void FlightSessionClass::_KeepText(int index, char* text) {
    StrFree(&texts[index]);
    texts[index] = text;
}

// Called between the steps of the load, which holds up the caller until it is done, so that the
// network clock and traffic are still served. It does nothing in a single-player flight.
void FlightSessionClass::_KeepNetworkAlive() {
    if (!networked || !NET) return;
    NET->netSyncClock();
    NET->netUpdate();
}

// Records a step that needs undoing, to be called right after the step succeeds. The test keeps
// the write within LOAD_STEP_COUNT entries.
void FlightSessionClass::_Completed(LoadStep step) {
    if (m_completedCount < LOAD_STEP_COUNT) m_completed[m_completedCount++] = step;
}

// Takes the steps off last in, first out. If the terrain fails, the object system is undone first,
// then the view list, and so on back to the first step recorded.
void FlightSessionClass::_UndoLoad() {
    while (m_completedCount > 0) _Undo(m_completed[--m_completedCount]);
}

// Takes down one load step. Besides serving _UndoLoad, it is called by _UnloadSkyloop for the
// options alone.
void FlightSessionClass::_Undo(LoadStep step) {
    switch (step) {
    case STEP_WORLD: if (WLD) WLD->wldExitWorld(); break;
    case STEP_TERRAIN: if (TER) TER->terExitTerrainSystem(); break;
    case STEP_OBJECT_SYSTEM: if (OBJ) OBJ->objExitObjectSystem(); break;
    case STEP_VIEW_LIST: if (VMG) VMG->vmgClearViews(); break;
    case STEP_FORCE_FEEDBACK: if (FFB) FFB->ffbExitForceFeedback(); break;
    case STEP_CONTROL_MAP: if (CTL) CTL->ctlUnloadControlMap(); break;
    case STEP_ENVIRONMENT: if (ENV) ENV->envExitEnvironment(); break;
    case STEP_PARTICLES: if (PTS) PTS->ptsReleaseParticleData(); break;
    case STEP_SPEECH: if (SPC) SPC->spcUnloadSpeechSystem(); break;
    // Starting the sounds is recorded after loading their list, so in an undo they are stopped
    // before they are released.
    case STEP_SOUNDS_STARTED: if (SND) SND->sndStopAllSounds(); break;
    case STEP_SOUND_LIST: if (SND) SND->sndReleaseAllSounds(); break;
    case STEP_MESSAGES: if (MSG) MSG->msgUnloadMessageSystem(); break;
    case STEP_MAP_CAMERA:
        // The camera's record points at m_mapEnvironment, so the camera goes before the block is
        // freed.
        if (GFX && g_MapCamera) GFX->gfxDestroyCamera(&g_MapCamera);
        FreeBlockMemory(m_mapEnvironment);
        m_mapEnvironment = nullptr;
        break;
    case STEP_LOADING_SCREEN_SHOWN: if (loadingScreen) loadingScreen->End(); break;
    case STEP_MAIN_CAMERA: if (GFX && g_MainCamera) GFX->gfxDestroyCamera(&g_MainCamera); break;
    case STEP_GRAPHICS: if (GFX) GFX->gfxExitGraphicsSystem(); break;
    case STEP_STARTUP_FILE:
        if (SND && screenShots.shutterSound != -1) SND->sndFreeSound(&screenShots.shutterSound);
        // -1 marks that no shutter sound is held.
        screenShots.shutterSound = -1;
        _FreeTexts();
        break;
    case STEP_LOADING_SCREEN:
        delete loadingScreen;
        loadingScreen = nullptr;
        break;
    case STEP_OPTIONS_APPLIED: {
        // Reloading drops what the networked flight wrote into the options. OPT is acquired for
        // this one call and released at once.
        OptionsInterface* options = nullptr;
        AcquireComponentAs(ShellRegistry(), "OPT", &options);
        if (options) {
            options->optReloadOptions();
            ReleaseComponentAs(ShellRegistry(), "OPT", &options);
        }
        break;
    }
    case LOAD_STEP_COUNT: break;
    }
}

// Returns 1 when the flight is ready or is to be skipped, and 0 after a failure, with the recorded
// steps undone. The lock is released by hand on each way out, so a new early return must unlock
// too, and before the mission has started it must also call _UndoLoad.
int FlightSessionClass::_LoadSkyloop(const char* startupFile) {
    flightLock.Lock();
    // Starts an empty record, so that an undo touches nothing but the steps of this load.
    m_completedCount = 0;
    _LogUsage("Start of _LoadSkyloop");
    skipFlight = 0;
    playerObjectId = -1;
    networked = 0;
    // A network mission without a network component is flown as a local one.
    if (MSN && MSN->msnIsNetworkMission()) networked = NET ? 1 : 0;
    _KeepNetworkAlive();
    _ReadOptions();
    // Only a networked flight writes into the lent options.
    m_networkOptionsApplied = networked;
    if (networked) _Completed(STEP_OPTIONS_APPLIED);
    _KeepNetworkAlive();
    loadingScreen = new LoadingScreenClass;
    if (loadingScreen) _Completed(STEP_LOADING_SCREEN);
    _KeepNetworkAlive();

    if (!_ReadStartupFile(startupFile)) {
        DebugTrace("Error Reading %s!", startupFile ? startupFile : "");
        _UndoLoad();
        flightLock.Unlock();
        return 0;
    }
    _Completed(STEP_STARTUP_FILE);
    _KeepNetworkAlive();

    if (GFX) {
        if (!GFX->gfxInitGraphicsSystem(&deviceSettings, &renderSettings)) {
            // Name where the settings came from: the display size and depth are the player's
            // options, the device limits the start-up file's.
            DebugTrace("Error Setting Graphics Display (%d x %d, %d bits, adapter %d from %s; device limits from "
                       "%s)!",
                       deviceSettings.displayWidth, deviceSettings.displayHeight, deviceSettings.colourDepth,
                       deviceSettings.deviceId, optionsFile, startupFile ? startupFile : "");
            _UndoLoad();
            flightLock.Unlock();
            return 0;
        }
        _Completed(STEP_GRAPHICS);
        const float black[3] = {0.0f, 0.0f, 0.0f};
        GFX->gfxClearScreen(black);
    }
    _KeepNetworkAlive();
    // Reads back the settings the device now has, since the viewports below are computed from its
    // display size.
    if (GFX) GFX->gfxGetDeviceConfig(&deviceSettings);
    // Low detail enlarges the smallest size still drawn: a value of 2 becomes 4 at detail 0 and 3
    // at detail 1, and stays 2 above that. It must happen before the cameras copy minPixelSize.
    if (renderSettings.objectDetail == 0) minPixelSize *= 2.0f;
    else if (renderSettings.objectDetail == 1) minPixelSize *= 1.5f;

    g_MainCamera = GFX ? GFX->gfxCreateCamera(CAMERA_PERSPECTIVE) : nullptr;
    if (g_MainCamera) {
        _Completed(STEP_MAIN_CAMERA);
        CameraRecord* record = g_MainCamera->GetRecord();
        // clipDistances holds the far distance first and the near one second.
        record->farDistance = clipDistances[0];
        record->nearDistance = clipDistances[1];
        _SetViewport(record, deviceSettings);
        record->aspect = aspectRatio;
        record->minimumSize = minPixelSize;
        GFX->gfxSetCamera(g_MainCamera);
    }
    if (SND) SND->sndSetOutputFormat(bitsPerSample, sampleFrequency);
    _KeepNetworkAlive();
    if (GFX) {
        GFX->gfxSetMaxTextureSize(-1);
        // Compression is on just while the loading picture is set up and is switched off again
        // right after.
        GFX->gfxSetTextureCompression(1);
    }
    if (loadingScreen) {
        loadingScreen->SetPicture(MSN ? MSN->msnGetLoadingScreenPath() : nullptr);
        loadingScreen->Begin(-1);
        _Completed(STEP_LOADING_SCREEN_SHOWN);
    }
    if (GFX) GFX->gfxSetTextureCompression(0);
    _KeepNetworkAlive();

    g_MapCamera = GFX ? GFX->gfxCreateCamera(CAMERA_PARALLEL) : nullptr;
    if (g_MapCamera) {
        m_mapEnvironment = AllocBlockMemory(sizeof(SceneEnvironment));
        // The block comes as raw memory, so it is zeroed before the camera uses it as its scene
        // environment. The session keeps ownership and frees it when the map camera goes.
        if (m_mapEnvironment) std::memset(m_mapEnvironment, 0, sizeof(SceneEnvironment));
        _Completed(STEP_MAP_CAMERA);
        CameraRecord* record = g_MapCamera->GetRecord();
        record->farDistance = 100000.0f;
        record->nearDistance = 100.0f;
        _SetViewport(record, deviceSettings);
        record->aspect = aspectRatio;
        record->minimumSize = minPixelSize;
        record->fieldOfView = 90.0f;
        record->environment = static_cast<SceneEnvironment*>(m_mapEnvironment);
        // Looking straight down, +y at the top of the map.
        float pitch = -90.0f * kDegreesToRadians;
        float heading = 0.0f;
        float cp = std::cos(pitch), sp = std::sin(pitch), ch = std::cos(heading), sh = std::sin(heading);
        // With pitch -90 and heading 0, cp is 0, sp -1, ch 1 and sh 0 up to rounding, which gives
        // the rows (1, 0, 0), (0, 0, -1) and (0, 1, 0): right along x, view down z, up along y.
        const float orientation[9] = {ch, -sh, 0.0f, sh * cp, ch * cp, sp, -sh * sp, -ch * sp, cp};
        g_MapCamera->SetOrientation(orientation);
    }
    _KeepNetworkAlive();
    if (loadingScreen) loadingScreen->Draw(10);
    _KeepNetworkAlive();
    if (MSG) {
        MSG->msgLoadMessageSystem(texts[TEXT_MESSAGE_SYSTEM]);
        _Completed(STEP_MESSAGES);
    }
    _KeepNetworkAlive();
    if (SND) {
        SND->sndLoadSoundList(texts[TEXT_SOUND_LIST]);
        _Completed(STEP_SOUND_LIST);
    }
    _KeepNetworkAlive();
    // Kept apart from loading the list so that each has its own undo step.
    if (SND) {
        SND->sndStartSounds();
        _Completed(STEP_SOUNDS_STARTED);
    }
    if (SPC) {
        SPC->spcLoadSpeechSystem(texts[TEXT_SPEECH_SYSTEM]);
        _Completed(STEP_SPEECH);
    }
    _KeepNetworkAlive();
    if (SPC) SPC->spcSetSubtitles(speechSubtitles);
    _LogUsage("Before ptsLoadSparkfieldData");
    if (loadingScreen) loadingScreen->Draw(10);
    _KeepNetworkAlive();
    if (PTS) {
        PTS->ptsLoadSparkfieldData(texts[TEXT_PARTICLE_FILE], effectsDetail);
        _Completed(STEP_PARTICLES);
    }
    _KeepNetworkAlive();
    if (loadingScreen) loadingScreen->Draw(10);
    _LogUsage("After ptsLoadSparkfieldData");
    _KeepNetworkAlive();
    if (ENV) {
        // The distance is set before the environment data is loaded. _LoadEnvironment uses ENV
        // without a test, so it must stay inside this one.
        ENV->envSetVisibleDistance(terrainSettings.horizonDistance);
        _LoadEnvironment();
        _Completed(STEP_ENVIRONMENT);
    }
    _KeepNetworkAlive();
    if (CTL) {
        CTL->ctlLoadControlMap(texts[TEXT_CONTROL_MAP], 1);
        CTL->ctlSetKeyRepeat(repeatRate, repeatDelay);
        _Completed(STEP_CONTROL_MAP);
    }
    _KeepNetworkAlive();
    if (FFB) {
        // The device is looked up in the control map, which therefore has to be loaded before
        // force feedback starts. Without CTL the device is null.
        const ControlEventRecord* device =
            CTL ? CTL->ctlGetControlEvent(CTL->ctlGetControlId(texts[TEXT_FORCE_FEEDBACK_CONTROL])) : nullptr;
        FFB->ffbSetControlDevice(device);
        FFB->ffbInitForceFeedback(texts[TEXT_FORCE_FEEDBACK]);
        _Completed(STEP_FORCE_FEEDBACK);
        _KeepNetworkAlive();
    }
    // Comes after the control map is loaded, since the handlers are attached to commands by name.
    _RegisterCommands();
    _KeepNetworkAlive();
    // Cleared first, so an event copied by an earlier flight is not taken for a current one when
    // this control map has no autopilot command.
    autoPilotValid = 0;
    const ControlEventRecord* autoPilot =
        CTL ? CTL->ctlGetControlEvent(CTL->ctlGetControlId(texts[TEXT_AUTO_PILOT_COMMAND])) : nullptr;
    if (autoPilot) {
        autoPilotEvent = *autoPilot;
        autoPilotValid = 1;
    }
    zoomControlId = CTL ? CTL->ctlGetControlId(zoomControl) : -1;
    if (loadingScreen) loadingScreen->Draw(10);
    _KeepNetworkAlive();
    if (VMG) {
        VMG->vmgLoadViewList(texts[TEXT_VIEW_LIST]);
        _Completed(STEP_VIEW_LIST);
    }
    if (loadingScreen) loadingScreen->Draw(10);
    _KeepNetworkAlive();
    if (OBJ) {
        OBJ->objInitObjectSystem();
        _Completed(STEP_OBJECT_SYSTEM);
    }
    _KeepNetworkAlive();
    if (loadingScreen) loadingScreen->Draw(10);
    _KeepNetworkAlive();
    _LogUsage("Before terInitTerrainSystem");
    if (GFX) {
        // The texture limit changes with what is loaded next: entry 1 for the terrain, entry 0 for
        // the mission's objects and entry 2 for what follows. For the first two, compression is on
        // unless the limit is -1, so 512 turns it on.
        GFX->gfxSetMaxTextureSize(textureLimits[1]);
        GFX->gfxSetTextureCompression(textureLimits[1] != -1);
    }
    _KeepNetworkAlive();
    if (TER) {
        if (!TER->terInitTerrainSystem(&terrainSettings)) {
            DebugTrace("...error while loading terrain!");
            _UndoLoad();
            flightLock.Unlock();
            return 0;
        }
        _Completed(STEP_TERRAIN);
    }
    _KeepNetworkAlive();
    if (loadingScreen) loadingScreen->Draw(10);
    _KeepNetworkAlive();
    _LogUsage("After terInitTerrainSystem");
    if (WLD) {
        WLD->wldInitWorld(sectorWidth, sectorHeight, sectorMaxObject);
        // Recorded before the bounds are set, because the world needs its exit call as soon as it
        // has been initialised.
        _Completed(STEP_WORLD);
        WLD->wldSetWorldBounds(worldBorder, worldMaxHeight, worldMinHeight);
    }
    if (loadingScreen) loadingScreen->Draw(10);
    _KeepNetworkAlive();
    if (GFX) {
        GFX->gfxSetMaxTextureSize(textureLimits[0]);
        GFX->gfxSetTextureCompression(textureLimits[0] != -1);
    }
    _KeepNetworkAlive();
    // The mission creates its objects, so it starts only after the object system, terrain and
    // world are up. A failure here undoes everything recorded so far.
    if (MSN && !MSN->msnStartMission()) {
        DebugTrace("...error while creating mission objects!");
        _UndoLoad();
        flightLock.Unlock();
        return 0;
    }
    // From here on nothing fails: the unload takes down what the load built.
    m_completedCount = 0;
    _KeepNetworkAlive();
    if (loadingScreen) loadingScreen->Draw(10);
    _KeepNetworkAlive();

    // The id exists only once the mission has started; the object manager, the mirror camera and
    // the start view below depend on it.
    playerObjectId = MSN ? MSN->msnGetPlayerObjectId() : -1;
    if (GFX) {
        GFX->gfxSetMaxTextureSize(textureLimits[2]);
        GFX->gfxSetTextureCompression(0);
    }
    if (OBJ) OBJ->objSetPlayerObject(playerObjectId);
    _SetupMirrorCamera(playerObjectId);
    _KeepNetworkAlive();

    // A skipped flight counts as a success, but the HUD, AVN and comm modules are not loaded and
    // input is not enabled. _UnloadSkyloop copes with this because it tests those pointers.
    if (skipFlight) {
        // Nothing runs; the loading screen still goes, so its picture and texts are not left over.
        if (loadingScreen) loadingScreen->End();
        delete loadingScreen;
        loadingScreen = nullptr;
        flightLock.Unlock();
        return 1;
    }

    if (MSN) MSN->msnLoadSpeechConcepts(texts[TEXT_SPEECH_SYSTEM]);
    _KeepNetworkAlive();
    _LoadHudModule();
    _KeepNetworkAlive();
    AcquireComponentAs(ShellRegistry(), "AVN", &AVN);
    if (loadingScreen) loadingScreen->Draw(10);
    _KeepNetworkAlive();
    _LoadCommModule();
    _KeepNetworkAlive();

    if (VMG) {
        VMG->vmgSelectViewEx(VMG->vmgFindView(texts[TEXT_START_VIEW]), playerObjectId, 1);
        // An update of zero seconds brings the views up to date with the new selection before the
        // first frame.
        VMG->vmgUpdateViews(0.0f);
    }
    if (MSN && ENV) {
        CalendarDate date;
        TimeOfDay time;
        ENV->envSetDate(MSN->msnGetMissionDate(&date));
        ENV->envSetTime(MSN->msnGetCurrentTime(&time));
    }
    if (GFX) GFX->gfxSetTextureCompression(textureLimits[0] != -1);
    if (loadingScreen) loadingScreen->End();
    _KeepNetworkAlive();
    delete loadingScreen;
    loadingScreen = nullptr;

    // Input and controls come on only now, when the objects and views they act on are in place.
    if (OBJ) OBJ->objSetInputEnabled(1);
    if (CTL) CTL->ctlEnableControls(1);
    _LogUsage("End of _LoadSkyloop");
    // The session may carry values from an earlier flight, so the states of skipping, ejection,
    // waiting and map mode are set back one by one.
    skipping = 0;
    skipCountdown = 0.0f;
    ejected = 0;
    missionRecord = nullptr;
    if (MSN) MSN->msnGetMission(&missionRecord);
    waitingForPlayers = 0;
    playersReady = 0;
    screenShotCountdown = 0.0f;
    screenShotInterval = 0.0f;
    // Needs missionRecord, and must follow the resets above because it overwrites
    // waitingForPlayers or screenShotInterval for certain mission kinds.
    _ReadMissionKind();
    waitRefresh = 0.0f;
    mapMode = 0;
    if (VMG) VMG->vmgSetEnabled(1);
    if (CTL) CTL->ctlSetCommandHook(nullptr);
    _KeepNetworkAlive();
    flightLock.Unlock();
    return 1;
}

// Prefers the environment file named by the selected terrain, found relative to the terrain's
// folder, and falls back on the start-up file's default when there is none or it cannot be loaded.
void FlightSessionClass::_LoadEnvironment() {
    TerrainDesc* terrain = nullptr;
    if (TER) TER->terGetSelectedTerrain(&terrain);
    int useDefault = 1;
    if (terrain) {
        if (!StrIsEmpty(terrain->environmentFile)) {
            char path[260];
            CombinePath(terrain->folder, terrain->environmentFile, path, sizeof path);
            useDefault = ENV->envLoadEnvironmentData(path) == 0;
        }
        // The latitude is the terrain's even when the default environment file ends up being used.
        ENV->envSetLatitude(terrain->latitude);
    }
    if (useDefault) ENV->envLoadEnvironmentData(texts[TEXT_ENVIRONMENT_FILE]);
}

void FlightSessionClass::_LoadHudModule() {
    const char* path = texts[TEXT_HUD_MODULE];
    // An empty path means the flight has no HUD, which is not an error. A library that fails to
    // load is traced, and the flight goes on without it.
    if (StrIsEmpty(path) || !ShellModuleLoader()) return;
    if (!ShellModuleLoader()->dllLoadModule(path)) {
        DebugTrace("Unable to load HUD DLL %s!", path);
        return;
    }
    // The library is expected to register its HUD when loaded, so the component can be acquired
    // only after that.
    AcquireComponentAs(ShellRegistry(), "HUD", &HUD);
    // A library that registers no HUD is of no use to the flight and must not stay loaded.
    if (!HUD) {
        ShellModuleLoader()->dllUnloadModule(path);
        return;
    }
    HUD->hudInit(texts[TEXT_HUD_DATA_FILE]);
}

// Works like _LoadHudModule. When it gives up, COM stays null and the radio command does nothing.
void FlightSessionClass::_LoadCommModule() {
    const char* path = texts[TEXT_COMM_MODULE];
    if (StrIsEmpty(path) || !ShellModuleLoader()) return;
    if (!ShellModuleLoader()->dllLoadModule(path)) {
        DebugTrace("Unable to load Comm DLL %s!", path);
        return;
    }
    AcquireComponentAs(ShellRegistry(), "COM", &COM);
    if (!COM) {
        ShellModuleLoader()->dllUnloadModule(path);
        return;
    }
    COM->comInit(texts[TEXT_COMM_DATA_FILE]);
}

void FlightSessionClass::_SetupMirrorCamera(int playerId) {
    mirrorTextureId = -1;
    if (cockpitMirrors) {
        ObjectInfoInterface* info = nullptr;
        if (OBJ) OBJ->objQueryObjectInterface(playerId, OBJIF_INFO, reinterpret_cast<void**>(&info));
        // Mirrors stay on only if the object's value 27 is not zero and its value 28 is not -1;
        // value 28 is then the mirror's texture. Otherwise, or without an info interface,
        // cockpitMirrors is cleared and no camera is made.
        if (info && info->GetIntValue(27) != 0 && info->GetIntValue(28) != -1) mirrorTextureId = info->GetIntValue(28);
        else cockpitMirrors = 0;
    }
    g_MirrorCamera = nullptr;
    if (!cockpitMirrors || !GFX) return;
    g_MirrorCamera = GFX->gfxCreateCamera(CAMERA_PERSPECTIVE);
    if (!g_MirrorCamera) return;
    int width = 0, height = 0;
    // The view is drawn at the size of the mirror texture, not of the display: 256 x 128 gives
    // right 255 and bottom 127.
    GFX->gfxGetTextureSize(mirrorTextureId, &width, &height);
    CameraRecord* record = g_MirrorCamera->GetRecord();
    record->nearDistance = clipDistances[1];
    record->viewportLeft = 0;
    record->viewportTop = 0;
    record->viewportRight = width - 1;
    record->viewportBottom = height - 1;
    record->aspect = 1.0f;
    record->minimumSize = minPixelSize;
    record->fieldOfView = 45.0f;
}

void FlightSessionClass::_DestroyCameras() {
    // Cameras are created through GFX alone, so without it there are none to destroy.
    if (!GFX) return;
    if (g_MirrorCamera) GFX->gfxDestroyCamera(&g_MirrorCamera);
    if (g_MapCamera) {
        FreeBlockMemory(m_mapEnvironment);
        m_mapEnvironment = nullptr;
        GFX->gfxDestroyCamera(&g_MapCamera);
    }
    if (g_MainCamera) GFX->gfxDestroyCamera(&g_MainCamera);
}

// The text files are unloaded by name, so this must happen before the names are freed. The flags
// keep a file from being unloaded twice when _UnloadSkyloop has already done it.
void FlightSessionClass::_FreeTexts() {
    if (m_textFileLoaded && TXT) TXT->txtUnloadTextFile(texts[TEXT_TEXT_FILE]);
    if (m_chatTextFileLoaded && TXT) TXT->txtUnloadTextFile(texts[TEXT_CHAT_TEXT_FILE]);
    m_textFileLoaded = m_chatTextFileLoaded = false;
    for (char*& text : texts) StrFree(&text);
    StrFree(&cursorString);
    StrFree(&zoomControl);
}

// Takes down a loaded flight in an order of its own, not through the step record, which the load
// has emptied. Components that are not bound are passed over.
void FlightSessionClass::_UnloadSkyloop() {
    flightLock.Lock();
    if (SND) {
        SND->sndStopStream();
        SND->sndStopAllSounds();
        SND->sndReleaseAllSounds();
    }
    // The shutter sound went with the release of all sounds, so its id is just forgotten.
    screenShots.shutterSound = -1;
    // Ends before the control map is unloaded, because its device record was obtained from there.
    if (FFB) FFB->ffbExitForceFeedback();
    if (CTL) {
        CTL->ctlSetDevicesActive(0);
        CTL->ctlEnableControls(0);
        CTL->ctlUnloadControlMap();
    }
    if (m_networkOptionsApplied) _Undo(STEP_OPTIONS_APPLIED);
    m_networkOptionsApplied = 0;
    // The mission is ended in two stages: this call comes while the HUD, world and views still
    // exist, and msnStopMission follows once those are gone but before the object system exits.
    if (MSN) MSN->msnEndMission();
    if (AVN) ReleaseComponentAs(ShellRegistry(), "AVN", &AVN);
    if (HUD) {
        // The HUD's code lives in the library, so it must exit and be released before the library
        // is unloaded. The path is still needed here, which is one reason why the texts are freed
        // last.
        HUD->hudExit();
        ReleaseComponentAs(ShellRegistry(), "HUD", &HUD);
        ShellModuleLoader()->dllUnloadModule(texts[TEXT_HUD_MODULE]);
    }
    if (COM) {
        COM->comExit();
        ReleaseComponentAs(ShellRegistry(), "COM", &COM);
        ShellModuleLoader()->dllUnloadModule(texts[TEXT_COMM_MODULE]);
    }
    if (TXT) {
        if (m_textFileLoaded) TXT->txtUnloadTextFile(texts[TEXT_TEXT_FILE]);
        if (m_chatTextFileLoaded) TXT->txtUnloadTextFile(texts[TEXT_CHAT_TEXT_FILE]);
    }
    // Cleared so that _FreeTexts below does not unload the same files again.
    m_textFileLoaded = m_chatTextFileLoaded = false;
    if (WLD) WLD->wldExitWorld();
    if (VMG) VMG->vmgClearViews();
    if (MSN) {
        MSN->msnFreeSpeechConcepts();
        MSN->msnStopMission();
    }
    if (OBJ) OBJ->objExitObjectSystem();
    if (SPC) SPC->spcUnloadSpeechSystem();
    if (PTS) PTS->ptsReleaseParticleData();
    if (TER) TER->terExitTerrainSystem();
    if (ENV) ENV->envExitEnvironment();
    // The cameras are destroyed through the graphics system, so this comes before its exit.
    _DestroyCameras();
    if (GFX) GFX->gfxExitGraphicsSystem();
    if (MSG) MSG->msgUnloadMessageSystem();
    _FreeTexts();
    flightLock.Unlock();
}

// Sets what depends on the kind of mission; other kinds keep the zeros _LoadSkyloop has just
// stored, meaning no timed screenshots and no waiting for players.
void FlightSessionClass::_ReadMissionKind() {
    if (!missionRecord) return;
    uint32_t kind = missionRecord->header.missionKind;
    // The settings are read as a dogfight record only for that kind, since other modes may keep
    // another layout behind the same pointer.
    if (kind == kNetworkDogfightMission && missionRecord->modeSettings) {
        const auto* settings = static_cast<const DogfightSettingsHead*>(missionRecord->modeSettings);
        screenShotInterval = static_cast<float>(settings->screenshotsDelay);
    } else if (kind == kCooperativeMission) {
        waitingForPlayers = 1;
    }
}
