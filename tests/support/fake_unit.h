// A recording game object standing for one member of a flight or ground group: answers
// interfaces 2, 3, 4, 9 and 12 (game object, info, motion, damage, signature). Its state is plain
// fields a test sets; GetFloatValue and GetIntValue answer from `answers` by "GetFloatValue" /
// "GetIntValue", unless floatValues or intValues hold the code. The signature's target position is
// the unit's position; its radar answers radarMode, radarTargetId and radarEmission.
#pragma once
#include <map>

#include "interfaces/game_object.h"
#include "tests/support/call_log.h"

// Offers one test-controlled object through five interfaces that all read the same fields, so a
// change made through one interface shows up in the others. The fields are not derived from each
// other: heading, orientation, speed and velocity must each be set if the code under test reads
// more than one of them. Nothing moves or ages by itself, since the update methods do nothing. A
// test normally fills the fields, calls Register, runs the code under test and then looks at the
// fields and the log.
class FakeObjectManager;

class FakeUnitObject final : public GameObjectInterface,
                             public ObjectInfoInterface,
                             public ObjectMotionInterface,
                             public ObjectDamageInterface,
                             public ObjectSignatureInterface {
public:
    CallLog log;
    CallAnswers answers;
    // Stays -1 until Register or SetId assigns an id.
    int id = -1;
    // The single source for both IsActive and IsInactive, so the two cannot contradict each other.
    int active = 1;
    int flags = 0;
    double position[3] = {0.0, 0.0, 0.0};
    double topHeight = 0.0;  // the top of the unit above its position
    float heading = 0.0f;
    DamageState damage = DamageState::NONE;
    int invulnerable = 0;
    float speed = 0.0f;
    // An untyped pointer that the test owns; the fake passes it on without looking at it.
    void* typeEntry = nullptr;  // handed out by GetTypeEntry when set
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    // Rows: right, forward, up.
    float orientation[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    float visualRange = 8000.0f;
    float visualSize = 0.0f;
    float radarCrossSection = 1.0f;
    int transmitting = 0;
    float noiseJamming = 0.0f;
    float deceptiveJamming = 0.0f;
    // Fixed answers by code. A code present here hides whatever answers holds for the matching
    // getter, even if the stored value is 0.
    std::map<int, float> floatValues;
    std::map<int, int> intValues;
    // Zero also means that HasRadar reports no radar; any other mode means there is one.
    int radarMode = 0;
    int radarTargetId = -1;
    float radarEmission = 0.0f;

    // Adds the unit to the fake object manager under objectId.
    void Register(FakeObjectManager& objects, int objectId);

    bool QueryObjectInterface(ObjectInterfaceId iid, void** out) override;

    void SetId(int value) override { id = value; }
    int GetId() override { return id; }
    int Create(ObjectCreateRecord*) override { return 1; }
    int Destroy() override { return 1; }
    bool IsActive() override { return active != 0; }
    void SetActive(int value) override;
    int GetFlags() override { return flags; }
    void SetFlags(int value) override;
    void Update(float) override {}
    void UpdateVisuals(float) override {}
    void UpdateSounds() override {}
    bool IsInactive() override { return !active; }
    int SetInactive(int flag) override;
    // Returns the unit itself and frees nothing, so the test stays the owner and the object can
    // still be inspected afterwards.
    GameObjectInterface* DeleteObject(int) override { return this; }
    void Init(ObjectCreateRecord*) override {}
    void Shutdown() override {}

    const char* GetName() override { return "unit"; }
    const char* GetTypeFullName() override { return nullptr; }
    int GetInfo3() override { return -1; }
    void GetTypeEntry(void** entry) override {
        // When typeEntry is null the caller's pointer is not written, so a caller should
        // initialise it before the call.
        if (entry && typeEntry) *entry = typeEntry;
    }
    float GetSpeed() override { return speed; }
    float GetHeading() override { return heading; }
    float GetFloatValue(int code) override;
    int GetIntValue(int code) override;

    void GetPosition(double out[3]) override;
    float* GetVelocity(float out[3]) override;
    void GetOrientation(float out[9]) override;
    float* GetForwardVector(float out[3]) override;
    float* GetAngles(float out[3]) override;
    void SetPosition(const double value[3]) override;
    // Velocity, orientation and angles are ignored when set through the interface, and not logged,
    // unlike SetPosition. The fields keep what the test assigned.
    void SetVelocity(const float*) override {}
    void SetOrientation(const float*) override {}
    void SetAngles(const float*) override {}

    DamageState GetDamageState() override { return damage; }
    void SetDamageState(DamageState state) override;
    // Changes the damage state without a log entry, so a test finds a removal in the damage field
    // and not by looking for SetDamageState.
    void SetRemovedState() override { damage = DamageState::REMOVED; }
    // Hits and explosions report 0 and leave damage as it is, whatever their strength; a test that
    // wants a damaged unit sets the state itself.
    int ApplyProjectileHit(const double*, const double*, float, int, int) override { return 0; }
    int ApplyExplosion(const double*, float, float, int, int, int) override { return 0; }
    bool IsInvulnerable() override { return invulnerable != 0; }
    int SetInvulnerable(int on) override;

    double* GetTargetPosition(double out[3]) override;
    // Raises the third component only: a unit at (100, 200, 50) with topHeight 4 has its top at
    // (100, 200, 54).
    void GetTopPosition(double out[3]) override {
        GetTargetPosition(out);
        // GetTargetPosition accepts a null out, so the height needs its own check before writing.
        if (out) out[2] += topHeight;
    }
    // Heat source and reflector coincide with the unit's position; the second argument has no
    // influence.
    double* GetHeatSourcePosition(double out[3], const double*) override { return GetTargetPosition(out); }
    double* GetReflectorPosition(double out[3], const double*) override { return GetTargetPosition(out); }
    float GetVisualSize() override { return visualSize; }
    float GetVisualRange() override { return visualRange; }
    float GetHeatSignature(const double*) override { return 0.0f; }
    float GetRadarCrossSection(const double*) override { return radarCrossSection; }
    float GetRadarEmission(const double*) override { return radarEmission; }
    int GetRadarMode() override { return radarMode; }
    int HasRadar() override { return radarMode != 0; }
    int GetRadarTargetId() override { return radarTargetId; }
    // Radio and detection notices are only logged: they do not alter radarTargetId or any other
    // field.
    void ReceiveRadio(int emitterId, int level) override { log.Record("ReceiveRadio", emitterId, level); }
    int MarkDetected() override { return 0; }
    // Reports no detected position and leaves the buffer unwritten, even after MarkDetected.
    bool GetDetectedPosition(double*) override { return false; }
    bool IsTransmitting() override { return transmitting != 0; }
    float GetNoiseJammingPower(const double*) override { return noiseJamming; }
    float GetDeceptiveJammingPower(const double*) override { return deceptiveJamming; }
    void NotifyDetectSystem(int trackedId, int kind, int decoyId) override {
        log.Record("NotifyDetectSystem", trackedId, kind, decoyId);
    }
};
