// The settings of a flight: the player's options and the flight start-up file.
#include <cstdio>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/paths.h"
#include "core/shell.h"
#include "core/strings.h"
#include "flight/flight_components.h"
#include "flight/flight_session.h"
#include "flight/loading_screen.h"
#include "flight/module_name.h"
#include "flight/time_settings.h"
#include "interfaces/net.h"
#include "interfaces/opt.h"
#include "interfaces/registry.h"
#include "interfaces/snd.h"
#include "interfaces/spc.h"
#include "interfaces/txt.h"

namespace {

// Bounds of the start-up file's counts and sizes: far above any real device or scene, low enough
// that no count times its record size, and no distance turned into a count of cells, overflows.
constexpr int kMostVertices = 65536;  // indices are 16-bit
constexpr int kMostIndices = 1048576;
constexpr int kMostSceneItems = 65536;
constexpr int kMostLights = 4096;
constexpr int kMostSectorSide = 1000000;
constexpr float kFarthestMetres = 10000000.0f;
constexpr int kCoarsestDetailLevel = -64;

// Detail sections by option level.
const char* _DetailSection(int level) {
    // Any level other than 1 or 2, a negative one included, reads the low section.
    if (level == 1) return "MedDetailOption";
    if (level == 2) return "HighDetailOption";
    return "LowDetailOption";
}

// The order is that of the session's mode data: byte i holds the value for key i, so an entry
// moved here would put a setting under the wrong key.
const char* const kGameplaySettingKeys[11] = {"EnemySkill", "FlightModel", "WeaponEffectiveness", "Avionics",
                                              "Targeting",  "HUDDisplay",  "Landing",             "Collision",
                                              "Blackout",   "AmmoUsage",   "FuelUsage"};

// Entry i supplies textIds[i], so the order must stay in step with the indexes used for that
// array.
const char* const kInFlightTextKeys[IN_FLIGHT_TEXT_COUNT] = {"GamePaused", "GameUnpaused", "TimeCompress",
                                                             "NormalTime", "TimeSet",      "StartFlight",
                                                             "WaitJoin"};

}  // namespace

// Copies the player's options into the flight. It has to run before _ReadStartupFile, which relies
// on three of its results: the colour depth limits the depth buffer, detailOptions choose the
// detail sections, and startViewNumber chooses the start view.
void FlightSessionClass::_ReadOptions() {
    OptionsInterface* options = nullptr;
    AcquireComponentAs(ShellRegistry(), "OPT", &options);
    IniFileClass* ini = nullptr;
    if (options) options->optLendOptions(&ini);
    if (ini) {
        StrCopy(optionsFile, ini->GetName(), sizeof optionsFile);
        // Comes before the reads below, so that they already see the values the network session
        // imposes.
        if (networked) _ApplyNetworkOptions(ini);
        startViewNumber = ini->GetInt("GameplayOptions", "CockpitView", 0);
        deviceSettings.deviceId = ini->GetInt("GraphicsOptions", "DisplayDeviceID", 0, 0, 15);
        deviceSettings.displayWidth = ini->GetInt("GraphicsOptions", "DisplayWidth", 0, 0, 16384);
        deviceSettings.displayHeight = ini->GetInt("GraphicsOptions", "DisplayHeight", 0, 0, 16384);
        deviceSettings.colourDepth = ini->GetInt("GraphicsOptions", "DisplayDepth", 0, 0, 32);
        renderSettings.objectDetail = ini->GetInt("GraphicsOptions", "ObjectDetail", 0);
        renderSettings.shadowsAllowed = ini->GetInt("GraphicsOptions", "Shadow", 0);
        effectsDetail = ini->GetInt("GraphicsOptions", "EffectsDetail", 0);
        // The indexes are fixed by _ReadDetailSections: 0 is the horizon, 1 the terrain, and 2 to
        // 4 the object, terrain and cockpit textures.
        detailOptions[1] = ini->GetInt("GraphicsOptions", "TerrainDetail", 0);
        detailOptions[0] = ini->GetInt("GraphicsOptions", "HorizonDistance", 0);
        terrainSettings.landfixDensity = ini->GetInt("GraphicsOptions", "LandfixDensity", 0);
        detailOptions[2] = ini->GetInt("GraphicsOptions", "ObjectTexture", 0);
        detailOptions[3] = ini->GetInt("GraphicsOptions", "TerrainTexture", 0);
        detailOptions[4] = ini->GetInt("GraphicsOptions", "CockpitTexture", 0);
        cockpitMirrors = ini->GetInt("GraphicsOptions", "CockpitMirrors", 0);
        lensFlare = ini->GetInt("GraphicsOptions", "LensFlare", 0);
        speechSubtitles = ini->GetInt("SoundOptions", "SpeechSubtitles", 0);
        _KeepText(TEXT_CONTROL_MAP, IniReadStringCopy(ini, "ControlOptions", "ControlMap", 0));
        // The options are only lent. They go back after the last read, and before the component
        // itself is released.
        options->optReturnOptions(&ini);
    }
    if (options) ReleaseComponentAs(ShellRegistry(), "OPT", &options);
}

// Overwrites the lent options with the session's gameplay settings, one byte for each key. The
// terrain detail is forced low in any case; the gameplay keys change only when a session
// description is there with at least 11 bytes of mode data.
void FlightSessionClass::_ApplyNetworkOptions(IniFileClass* options) {
    SessionDesc description{};
    bool active = NET && NET->netGetSessionDesc(&description);
    // Network flights always use the low terrain detail section.
    options->SetInt("GraphicsOptions", "TerrainDetail", 0);
    if (!active || !description.modeData || description.modeDataSize < 11) return;
    // Unsigned, so a byte of 200 is stored as 200 and not as a negative number.
    const auto* settings = static_cast<const unsigned char*>(description.modeData);
    for (int i = 0; i < 11; ++i) options->SetInt("GameplayOptions", kGameplaySettingKeys[i], settings[i]);
}

// Turns a module key into a full path in the flight folder. The result is a new copy that the
// caller owns, or null when the key is empty or refused, so a refused module looks just like one
// that was not named.
char* FlightSessionClass::_ReadModuleName(IniFileClass* ini, const char* key) {
    char value[260];
    ini->GetString("Skyloop", key, "", value, sizeof value, 0);
    if (StrIsEmpty(value)) return nullptr;
    // A module is named, never reached by a path: anything else could load a library from
    // anywhere on the disk.
    if (!IsBareModuleName(value)) {
        DebugTrace("...Skyloop %s %s is not a module name!", key, value);
        return nullptr;
    }
    char path[260];
    MakeFileName(flightFolder, value, "DLL", path, sizeof path);
    return StrDuplicate(path);
}

// Picks a section for each option separately, so a high horizon can go with low terrain.
// detailOptions must already be filled by _ReadOptions.
void FlightSessionClass::_ReadDetailSections(IniFileClass* ini) {
    const char* horizon = _DetailSection(detailOptions[0]);
    terrainSettings.horizonDistance = ini->GetFloat(horizon, "HorizonDistance", 60000.0f, 0.0f, kFarthestMetres);
    terrainSettings.detailMeshSize = ini->GetInt(horizon, "DetailMeshSize", 0, 0, 16);
    const char* terrain = _DetailSection(detailOptions[1]);
    terrainSettings.detailLevel = ini->GetInt(terrain, "DetailLevel", 0);
    // A larger number means finer detail. Too high a level is cut to the finest one and traced, so
    // that whoever edits the file learns why the value has no effect.
    if (terrainSettings.detailLevel > TERRAIN_FINEST_DETAIL_LEVEL) {
        DebugTrace("Key DetailLevel in section %s of %s holds %d, finer than the terrain is built: %d used!", terrain,
                   ini->GetName(), terrainSettings.detailLevel, TERRAIN_FINEST_DETAIL_LEVEL);
        terrainSettings.detailLevel = TERRAIN_FINEST_DETAIL_LEVEL;
    }
    // Far below the coarsest level every level reads alike; the bound keeps level arithmetic in range.
    if (terrainSettings.detailLevel < kCoarsestDetailLevel) terrainSettings.detailLevel = kCoarsestDetailLevel;
    terrainSettings.waterEffect = ini->GetInt(terrain, "WaterEffect", 0);
    // Set here for every detail level; the file has no key for it.
    terrainSettings.detailDistanceBlend = 1;
    terrainSettings.noiseTexture = ini->GetInt(terrain, "NoiseTexture", 0);
    // Limit i goes with option 2 + i: a terrain texture option of 2 in detailOptions[3] fills
    // textureLimits[1] from HighDetailOption.
    for (int i = 0; i < 3; ++i) textureLimits[i] = ini->GetInt(_DetailSection(detailOptions[2 + i]), "MaxTextureRes", 256, -1, 65536);
}

// Reads the whole start-up file into the session and returns 1, or returns 0 and changes nothing
// when the file does not exist. A missing key does not fail the read: it gets the default given
// with it.
int FlightSessionClass::_ReadStartupFile(const char* file) {
    if (!FileExists(file, 0)) {
        DebugTrace("...Skyloop start-up file %s not found!.", file ? file : "");
        return 0;
    }
    IniFileClass* ini = new IniFileClass(file, 0, 0, 61440);
    if (!ini) return 0;

    skipFlight = ini->GetBool("Debug", "SkipFlight", 0);
    if (skipFlight) DebugTrace("...Debug SkipFlight flag enabled...");

    // The two module keys go through _ReadModuleName and become checked paths. The other texts are
    // kept just as the file spells them.
    _KeepText(TEXT_HUD_MODULE, _ReadModuleName(ini, "HUDDLL"));
    _KeepText(TEXT_HUD_DATA_FILE, IniReadStringCopy(ini, "Skyloop", "HUDDataFilename", 0));
    _KeepText(TEXT_COMM_MODULE, _ReadModuleName(ini, "CommDLL"));
    _KeepText(TEXT_COMM_DATA_FILE, IniReadStringCopy(ini, "Skyloop", "CommDataFilename", 0));
    _KeepText(TEXT_SOUND_LIST, IniReadStringCopy(ini, "Skyloop", "SoundList", 0));
    _KeepText(TEXT_VIEW_LIST, IniReadStringCopy(ini, "Skyloop", "ViewList", 0));
    _KeepText(TEXT_PARTICLE_FILE, IniReadStringCopy(ini, "Skyloop", "Sparkfield", 0));
    _KeepText(TEXT_ENVIRONMENT_FILE, IniReadStringCopy(ini, "Skyloop", "Weatherworks", 0));
    _KeepText(TEXT_MESSAGE_SYSTEM, IniReadStringCopy(ini, "Skyloop", "MessageSystem", 0));
    _KeepText(TEXT_SPEECH_SYSTEM, IniReadStringCopy(ini, "Skyloop", "SpeechSystem", 0));
    _KeepText(TEXT_FORCE_FEEDBACK, IniReadStringCopy(ini, "Skyloop", "ForceFeedback", 0));
    _KeepText(TEXT_FORCE_FEEDBACK_CONTROL, IniReadStringCopy(ini, "Skyloop", "ForceFeedbackControl", 0));
    _KeepText(TEXT_TEXT_FILE, IniReadStringCopy(ini, "Skyloop", "TextFilename", 0));
    // The time settings are read as one set by ReadFlightTimeSettings and then copied to the
    // session's own fields.
    FlightTimeSettings time = ReadFlightTimeSettings(ini);
    deltaT = time.deltaT;
    maxDeltaT = time.maxDeltaT;
    timeScale = time.startTimeScale;
    maxTimeScale = time.maxTimeScale;
    changeTimeAmount = time.changeTimeAmount;
    paused = ini->GetBool("Skyloop", "StartPaused", 0);
    showCockpit = ini->GetBool("Skyloop", "ShowCockpit", 0);
    _KeepText(TEXT_EJECT_VIEW, IniReadStringCopy(ini, "Skyloop", "EjectView", 0));

    sampleFrequency = ini->GetInt("SoundSettings", "SampleFrequency", 11025, 0, 192000);
    bitsPerSample = ini->GetInt("SoundSettings", "BitsPerSample", 16, 0, 32);

    deviceSettings.fullScreen = AppIsWindowed() == 0 ? 1 : 0;
    deviceSettings.deviceWord5 = 1;
    deviceSettings.deviceWord6 = ini->GetInt("GraphicsSettings", "ZBufferDepth", 16, 0, 32);
    // The depth buffer gets no more bits than the colours: a ZBufferDepth of 24 with a
    // DisplayDepth of 16 becomes 16, and _RenderScene then splits the near scene in two.
    if (deviceSettings.deviceWord6 > deviceSettings.colourDepth) deviceSettings.deviceWord6 = deviceSettings.colourDepth;
    deviceSettings.maxVertexCount = ini->GetInt("GraphicsSettings", "MaxVertexCount", 0, 0, kMostVertices);
    deviceSettings.maxIndexCount = ini->GetInt("GraphicsSettings", "MaxIndexCount", 0, 0, kMostIndices);
    deviceSettings.maxTextureCount = ini->GetInt("GraphicsSettings", "MaxTextureCount", 0, 0, kMostSceneItems);
    deviceSettings.maxModelType = ini->GetInt("GraphicsSettings", "MaxModelType", 0, 0, kMostSceneItems);
    deviceSettings.maxMeshPerScene = ini->GetInt("GraphicsSettings", "MaxMeshPerScene", 0, 0, kMostSceneItems);
    deviceSettings.maxModelPerScene = ini->GetInt("GraphicsSettings", "MaxModelPerScene", 0, 0, kMostSceneItems);
    deviceSettings.maxLightPerScene = ini->GetInt("GraphicsSettings", "MaxLightPerScene", 0, 0, kMostLights);
    aspectRatio = ini->GetFloat("GraphicsSettings", "AspectRatio", 1.333333f, 0.1f, 10.0f);
    minPixelSize = ini->GetFloat("GraphicsSettings", "MinPixelSize", 2.0f, 0.0f, 1000.0f);

    // The order must match ClipIndex, by which _RenderScene looks the distances up. Section 1, the
    // normal scene, fills entries 2 and 3, which are NORMAL_FAR and NORMAL_NEAR.
    const char* const clipSections[3] = {"FarSceneClip", "NormalSceneClip", "NearSceneClip"};
    for (int i = 0; i < 3; ++i) {
        clipDistances[2 * i] = ini->GetFloat(clipSections[i], "FarClipDistance", 10000.0f, 0.0f, kFarthestMetres);
        clipDistances[2 * i + 1] = ini->GetFloat(clipSections[i], "NearClipDistance", 1.0f, 0.0f, kFarthestMetres);
    }
    _ReadDetailSections(ini);

    sectorWidth = ini->GetInt("WorldSettings", "SectorWidth", 0, 0, kMostSectorSide);
    sectorHeight = ini->GetInt("WorldSettings", "SectorHeight", 0, 0, kMostSectorSide);
    sectorMaxObject = ini->GetInt("WorldSettings", "SectorMaxObject", 0, 0, kMostSceneItems);
    worldBorder = ini->GetFloat("WorldSettings", "Border", 10000.0f, 0.0f, kFarthestMetres);
    // Heights may lie below zero, so the lower bound is negative here, unlike that of the sizes
    // and distances.
    worldMinHeight = ini->GetFloat("WorldSettings", "MinHeight", 1.0f, -kFarthestMetres, kFarthestMetres);
    worldMaxHeight = ini->GetFloat("WorldSettings", "MaxHeight", 24000.0f, -kFarthestMetres, kFarthestMetres);

    mapMaxSize = ini->GetFloat("MapSettings", "MapMaxSize", 0.0f, 0.0f, kFarthestMetres);
    mapMinSize = ini->GetFloat("MapSettings", "MapMinSize", 0.0f, 0.0f, kFarthestMetres);
    // The initial size is not compared with the two limits here; _RenderMap holds it between them
    // once a zoom control is in use.
    mapSize = ini->GetFloat("MapSettings", "MapInitSize", 0.0f, 0.0f, kFarthestMetres);
    mapScaleRate = ini->GetFloat("MapSettings", "MapScaleRate", 0.0f, 0.0f, kFarthestMetres);
    // The earlier text is freed first, so reading a start-up file again does not leak it.
    StrFree(&zoomControl);
    zoomControl = IniReadStringCopy(ini, "MapSettings", "ZoomControl", 0);
    // No control has been looked up yet. While the id is -1, _RenderMap leaves the map size alone.
    zoomControlId = -1;

    char value[260];
    ini->GetString("ScreenShot", "FilenameFormat", "", value, sizeof value, 0);
    // Configure copies the format into its own buffer, which is why value can be used again for
    // the sound's name right after.
    screenShots.Configure(ini->GetInt("ScreenShot", "MaxScreenShot", 0, 0, 100000), value);
    ini->GetString("ScreenShot", "SoundEffect", "", value, sizeof value, 0);
    // Stays -1 when there is no sound component or the file names no sound, which also replaces
    // the sound of an earlier flight.
    int shutter = -1;
    if (SND && !StrIsEmpty(value)) SND->sndLoadSound(&shutter, value);
    screenShots.SetShutterSound(shutter);

    // The loading screen takes its settings from the same open file, so this has to come before
    // the delete at the end.
    if (loadingScreen) loadingScreen->Read(ini);

    if (texts[TEXT_TEXT_FILE]) {
        if (TXT) {
            TXT->txtLoadTextFile(texts[TEXT_TEXT_FILE]);
            // Set only when the file was really handed to the text component.
            m_textFileLoaded = true;
        }
        for (int i = 0; i < IN_FLIGHT_TEXT_COUNT; ++i) {
            ini->GetString("TextStrings", kInFlightTextKeys[i], "", value, sizeof value, 0);
            // The file names each text by a key, which is turned into an index once here. Every
            // entry is set on every path, to -1 where there is no text component or no text file,
            // so no index of an earlier flight survives.
            textIds[i] = TXT ? TXT->txtFindTextIndex(texts[TEXT_TEXT_FILE], value) : -1;
        }
    } else {
        DebugTrace("No in-flight text file specified!");
        for (int& id : textIds) id = -1;
    }

    skipTime = ini->GetFloat("SkipToNext", "Timer", 0.0f);
    _KeepText(TEXT_SKIP_VIEW, IniReadStringCopy(ini, "SkipToNext", "SkipToNextView", 0));
    _KeepText(TEXT_AUTO_PILOT_COMMAND, IniReadStringCopy(ini, "SkipToNext", "AutoPilotCommand", 0));

    char key[32];
    // Padded to three digits: view 7 reads the key StartView007. The longest int still fits the 32
    // characters.
    std::snprintf(key, sizeof key, "StartView%03d", startViewNumber);
    _KeepText(TEXT_START_VIEW, IniReadStringCopy(ini, "StartView", key, 0));
    // A start view the file does not list falls back to view 000. For number 0 that key has just
    // been tried, so it is not read again.
    if (!texts[TEXT_START_VIEW] && startViewNumber != 0)
        _KeepText(TEXT_START_VIEW, IniReadStringCopy(ini, "StartView", "StartView000", 0));

    _KeepText(TEXT_CHAT_TEXT_FILE, IniReadStringCopy(ini, "InFlightChat", "TargetText", 0));
    cursorFlashTime = ini->GetFloat("InFlightChat", "CursorFlashTime", 0.0f);
    // Freed before it is replaced, like zoomControl above.
    StrFree(&cursorString);
    cursorString = IniReadStringCopy(ini, "InFlightChat", "CursorString", 0);
    repeatDelay = ini->GetFloat("InFlightChat", "RepeatDelay", 0.0f);
    repeatRate = ini->GetFloat("InFlightChat", "RepeatRate", 0.0f);
    // Chat has a text file of its own, with its own loaded flag, so either file can be present
    // without the other.
    if (texts[TEXT_CHAT_TEXT_FILE]) {
        if (TXT) {
            TXT->txtLoadTextFile(texts[TEXT_CHAT_TEXT_FILE]);
            m_chatTextFileLoaded = true;
        }
    } else {
        DebugTrace("No in-flight chat text file specified!");
    }
    // Only now is the file no longer needed: the keys for the texts, the views and the chat are
    // read from it right up to this point.
    delete ini;
    return 1;
}
