// Avionics' one component, AVN: the radar of the player's aircraft with its modes, contact list
// and lock, the scope picture and its textures, and the radar warning receiver. One aircraft at a
// time: the object is static and holds the state of one radar.
#pragma once
#include <cstdint>

#include "avionics/avionics_data.h"
#include "avionics/radar_warning.h"
#include "interfaces/avn.h"

class CameraBaseClass;
class GameObjectInterface;
class IniFileClass;
class MessageSystemInterface;
class MissionControlInterface;
class ObjectInfoInterface;
class ObjectManagerInterface;
class ObjectSignatureInterface;
class RenderSystemInterface;
class SoundInterface;
class TerrainInterface;
class TextTableInterface;
class WorldInterface;
struct CameraRecord;
struct SceneEnvironment;

// Level 2 of the "Avionics" option: returns from power, cross section and range, and acquisition
// takes time; lower levels see every contact in the beam at 100 and lock at once.
constexpr int AVN_REALISM_FULL = 2;
constexpr int RADAR_CONTACT_SLOTS = 64;
constexpr int SCOPE_IMAGE_SIZE = 128;

struct RadarContact {
    int32_t active;
    float life;      // seconds left
    float strength;  // return / 100, fading
    float azimuth;   // radians from the nose
    float range;     // metres from the radar
    int32_t objectId;
};

// What the whole library binds once and keeps until it unloads.
struct AvionicsLibrary {
    RenderSystemInterface* gfx;
    TerrainInterface* ter;
    MissionControlInterface* msn;
    ObjectManagerInterface* obj;
    TextTableInterface* txt;
    WorldInterface* wld;
    MessageSystemInterface* msg;
    SoundInterface* snd;
    int aircraftGroup;
    int landfixGroup;
    int airFlag;
    int detectedFlag;
    int level;  // the "Avionics" gameplay option
};
extern AvionicsLibrary g_AvionicsLibrary;

constexpr const char* AVIONICS_TEXT_FILE = "vedevodu60.str";

class AvionicsClass final : public AvionicsInterface {
public:
    void avnLoadAvionicsData(const char* file) override;
    void avnFreeAvionicsData() override;
    void avnAttach(GameObjectInterface* owner) override;
    void avnUpdate(float dt) override;
    void avnCommand(int code) override;
    bool avnIsRadarOn() override;
    RadarMode avnGetRadarMode() override;
    int avnGetTargetId() override;
    void avnGetTarget(GameObjectInterface** out) override;
    float avnGetTargetRange() override;
    bool avnIsBoresight() override;
    void avnRender() override;
    int avnUpdateRwrTone() override;
    int avnGetRadarTexture() override;
    int avnGetRwrTexture() override;
    int avnGetEoTexture() override;

    // InitDLL: binds the components, the group ids and flag bits, the text table and the option.
    void Start();
    // ExitDLL: frees what a load left and releases what Start bound.
    void Exit();

    // The object when the object manager still knows it under id (or without a manager); else null.
    GameObjectInterface* LiveObject(GameObjectInterface* object, int id) const;
    // The held target in ACQUISITION or TRACK while it is alive and active; else null.
    GameObjectInterface* LockedTarget() const;

    // Radar (radar_modes.cpp, radar_sweep.cpp)
    void UpdateRadarGeometry();
    void ClearContacts();
    void ResetAcquisitionCursor();
    void SelectRangeSetting(uint16_t mask);
    uint16_t ModeRangeMask() const;
    bool IsModeAvailable(int m) const;
    void StepModeIndex(int direction);
    void SetStartMode(int m);
    void EnterMode();
    void _BeginScan();
    void _EndEntry();
    void EnterSearch();
    void EnterBoresight();
    void EnterGroundMap();
    void EnterTerrainAvoidance();
    void EnterAcquisition();
    void EnterTrack();
    void LeaveLock();
    void TogglePower();
    void StepMode(int direction);
    void StepRange(int direction);
    void StepContact(int direction);
    void AcquireContact();
    void BreakLock();
    void ScanStep(float dt, bool stepBars);
    void UpdateSearchScan(float dt);
    void UpdateBoresight();
    void UpdateGroundMapScan(float dt);
    void UpdateAcquisition(float dt);
    void UpdateTrack(float dt);
    void AgeContacts(float dt);
    void MoveAcquisitionCursor(float dt);
    void AirSweep(float power, const float direction[3], float threshold);
    void SweepSurfaceReturns();
    // The return of the held target, 0 when it is not seen; the antenna follows it.
    float TestLockedTarget();
    void AddRadarContact(GameObjectInterface* object, const double d[3], float distance, float strength);
    const ScanPattern& Pattern() const { return data.patterns[patternIndex & 7]; }
    void ShowModeMessage();
    void ShowRangeMessage();

    // Scope picture (scope_image.cpp, scope_ground.cpp)
    // The pixel of a picture, null outside it.
    float* Pixel(float* picture, int column, int row) const;
    int AzimuthToColumn(float azimuth) const;
    int RangeToRow(float distance) const;
    float Noise();
    void ClearImage();
    void ClearGroundMap();
    void ReadWeaponValues();
    void UpdateScopeImage(float dt);
    void DrawScopeLine(int x0, int y0, int x1, int y1, float intensity);
    void DrawImageElement(int element);
    void DrawBSweep();
    void DrawSearchClutter(int column);
    void DrawTargetSymbols();
    void DrawAcquisitionSymbol();
    void PlotGroundReturn(const double offset[3], float distance, float strength);
    void UpdateGroundMapPicture();
    void UpdateTerrainAvoidancePicture();
    bool IsInsideScopeCircle(int column, int row) const;
    void WedgeColumns(int row, float lowEdge, float highEdge, int* first, int* last) const;
    template <class Paint> void ForSweptPixels(int row, Paint paint);

    // Scope drawing (scope_render.cpp)
    void CreateScopeCamera();
    void DestroyScopeCamera();
    void BeginScopePass();
    void EndScopePass();
    void DrawTexturedQuad(int texture, float x, float y, float w, float h);
    void DrawRotatedQuad(int texture, float x, float y, float w, float h, float angle);
    void ConvertImageToTexture();
    void DrawRenderElement(int element);
    // The lead point toward the target in body axes, normalised; false without a target.
    bool AimVector(float out[3]);

    // Radar state
    int16_t mode;
    int16_t rangeIndex;
    int16_t patternIndex;
    int16_t barIndex;
    int16_t azimuthDirection;
    int16_t barDirection;
    float scanAzimuth;
    float barElevation;
    float beamElevation;
    float beamCosine;
    float range;
    float halfArc;
    float azimuthStep;
    // Links
    GameObjectInterface* owner;
    ObjectInfoInterface* ownerInfo;
    GameObjectInterface* target;
    int ownerId;
    int targetId;
    AvionicsData data;
    RadarDisplay display;
    // Contacts
    int32_t contactCount;
    int32_t contactStart;
    RadarContact contacts[RADAR_CONTACT_SLOTS];
    // Geometry of the frame
    double radarPosition[3];
    double ownerPosition[3];
    float ownerOrientation[9];
    float pitch, heading, roll;
    // Textures and images
    int scopeTexture;
    int eoTexture;
    int backgroundTexture;
    int groundBackgroundTexture;
    int rangeRateCircleTexture;
    int horizonBarTexture;
    int aseRadarCircleTexture;
    int aseHeatCircleTexture;
    int aimDotTexture;
    int steeringCircleTexture;
    int plainTexture;
    float* image;
    float* groundImage;
    int32_t imageWidth;
    int32_t imageHeight;
    float acquisitionX, acquisitionY;
    float fadeStep;
    float previousAzimuth;
    int32_t previousColumn;
    int32_t rangeStrobeRow;
    // Mode memory and lock
    int16_t startMode;
    int16_t lockOrigin;
    int32_t cursorContact;
    int32_t lockAllowed;
    int32_t cursorOnContact;
    float cursorTimer;
    float lostTimer;
    float targetRange;
    float acquisitionProgress;
    float lockQuality;
    float relativeSpeed;
    RadarWarningClass rwr;
    int32_t renderTargetFrames;
    int32_t hasRenderTarget;
    int32_t weaponState;
    float minLaunchRange;
    float maxLaunchRange;
    // The scope's own camera and its scene block; the camera that was current before a pass.
    CameraBaseClass* scopeCamera;
    SceneEnvironment* scopeEnvironment;
    CameraRecord* scopeRecord;
    CameraBaseClass* savedCamera;
    int savedCameraHeld;
    int fontId;
    int dataLoaded;
};

extern AvionicsClass g_Avionics;

// Small maths shared by the avionics files.
float WrapPi(float angle);
// Truncation toward zero, and rounding half away from zero, of a value held to +-1e6.
int ScopeTruncate(float value);
int ScopeNearest(float value);
