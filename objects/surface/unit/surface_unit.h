// The common base of every surface unit (fixed ground unit, ship, vehicle): a framework unit
// described by a ground type record, with a detect system, a weapon system, the damaged and
// destroyed models, the wreck it leaves, the type's sounds, the answers of the signature
// interface from the type data and the 40-byte state packet of its replicas.
#pragma once
#include <cstdint>

#include "interfaces/ground_types.h"
#include "objects/framework/unit.h"
#include "objects/surface/systems/detect_system.h"
#include "objects/surface/systems/weapon_system.h"
#include "objects/surface/unit/unit_system_record.h"

constexpr int SURFACE_STATE_PACKET_SIZE = 40;
constexpr int SURFACE_SOUND_SLOTS = 5;  // 0 engine, 1 movement, 2-4 looped gun sounds

// Network object messages of a surface unit beyond the framework's.
enum SurfaceUnitMessage : int {
    SURFACE_MESSAGE_LAUNCH = 2,        // replica: data[0] is the launcher that fires next
    SURFACE_MESSAGE_SYSTEM_EVENT = 19, // replica: {component, system, event} ({-1, -1}: weapon fire)
    SURFACE_MESSAGE_SYSTEM_STATE = 20, // replica: the same for a cease-fire
};

class SurfaceUnitClass : public UnitClass {
public:
    SurfaceUnitClass();
    ~SurfaceUnitClass() override;

    // GameObjectInterface / UnitClass
    bool IsInactive() override;  // leaves the wreck and the destroyed effect first
    void Init(ObjectCreateRecord* record) override;
    // The unit's sound slots from its type; the derived Init calls it once the systems exist.
    virtual void InitSounds();
    // Network events of a system; data is {component i32, system i32, event bytes...}.
    virtual void ApplySystemEvent(const uint8_t* data, int size);
    virtual void ApplySystemState(const uint8_t* data, int size);

    // ObjectInfoInterface
    const char* GetTypeFullName() override;
    int GetInfo3() override { return -1; }
    void GetTypeEntry(void** out) override;
    int GetIntValue(int code) override;

    // ObjectDamageInterface: the hit walks the components in the type's order.
    int ApplyProjectileHit(const double from[3], const double to[3], float energy, int shooterId, int weapon) override;

    // ObjectCommandInterface: the unit's systems (SurfaceUnitCommand codes).
    int SendCommand(int code, int argument, void* data) override;

    // ObjectSignatureInterface
    double* GetReflectorPosition(double out[3], const double viewer[3]) override;
    float GetVisualSize() override;
    float GetVisualRange() override;
    float GetHeatSignature(const double viewer[3]) override;
    float GetRadarCrossSection(const double radar[3]) override;
    float GetRadarEmission(const double point[3]) override;
    int GetRadarMode() override;
    int HasRadar() override;
    int GetRadarTargetId() override;
    void NotifyDetectSystem(int objectId, int kind, int decoyId) override;

    // ObjectNetworkInterface
    void ReceiveNetMessage(int type, const void* data, int size, int senderPlayerId) override;
    int GetStatePacketSize() override { return SURFACE_STATE_PACKET_SIZE; }
    // Null buffer: the active flag. Else 1 when the packet changed (and is written), 0 when not.
    int PackState(void* buffer) override;
    void UnpackState(const void* buffer) override;

    // Swaps in the damaged model once at HEAVY damage or worse (a derived Update may call it).
    void ShowDamagedModel();
    bool HasRadarType() const;

    GroundTypeRecord* typeData = nullptr;
    DetectSystemClass detectSystem;
    WeaponSystemClass weaponSystem;
    UnitSystemRecord* systemRecord = nullptr;
    // The word recorded with the last hit after the attacker and its weapon.
    int attackerExtra = 0;
};

// The library-wide results of the last radar return: the signal loss (a fraction, set by the
// return and low-altitude masking functions) and the jamming power subtracted last.
extern float g_SurfaceSignalLoss;
extern float g_SurfaceJamming;

// The last signal loss of the radar return functions in percent (0 when none).
int GetSignalLossPercent();
// The signal less the target's jamming power at point while it transmits (the power is kept as
// the last jamming value); the signal unchanged otherwise.
float SubtractJamming(float signal, const double point[3], ObjectSignatureInterface* target);
