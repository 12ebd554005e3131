// The record through which a surface unit's AI, components and systems reach the unit's detect
// system, weapon system and movement controller. The unit owns it; the unit's state record points
// at it (UnitState::subclassRecord) and so does SurfaceUnitClass::systemRecord.
#pragma once
#include <cstdint>

class DetectSystemClass;
class WeaponSystemClass;

// The steering of a unit that moves (vehicle or ship), as its AI drives it. Speed orders: 0 stop,
// 1 a third, 2 two thirds, 3 the full off-road speed of the type; any other level stops.
class SurfaceMovementInterface {
public:
    virtual float GetDesiredSpeed() = 0;     // m/s
    virtual void SetDesiredSpeed(float speed) = 0;
    virtual float GetDesiredHeading() = 0;   // radians from +y toward +x
    virtual void SetDesiredHeading(float heading) = 0;
    virtual void SetSpeedOrder(int level) = 0;

protected:
    ~SurfaceMovementInterface() = default;
};

// Bits of UnitSystemRecord::flags; the word travels in the unit's state packet.
enum UnitSystemFlag : uint32_t {
    UNIT_SYSTEMS_STATIONARY = 0x1,     // the unit does not move (always set for a fixed unit)
    UNIT_SYSTEMS_DAMAGED_MODEL = 0x2,  // the damaged model has replaced the intact one
    UNIT_SYSTEMS_GUN_FIRED = 0x10,     // a gun fired this frame; the weapon system clears it
    UNIT_SYSTEMS_GUN_HAS_FIRED = 0x20, // a gun has fired at least once: the unit is four times as visible
};

struct UnitSystemRecord {
    DetectSystemClass* detect;
    WeaponSystemClass* weapon;
    uint32_t flags;      // UnitSystemFlag bits
    int32_t reserved;    // 0
    SurfaceMovementInterface* movement; // the steering of a vehicle or ship; null for a fixed unit
};
