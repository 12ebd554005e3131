// What a player unit asks of the cockpit attached to it (the cockpit classes are the aircraft
// library's; slots not listed are theirs).
#pragma once

struct UnitState;

class UnitCockpitClass {
public:
    virtual void CockpitSlot0() {}
    // Attached to a unit: the cockpit argument and the unit's state.
    virtual void Attach(int argument, UnitState* state) = 0;
    virtual void CockpitSlot2() {}
    // Player control begins; the result is SetPlayerControl's.
    virtual int StartPlayerControl(int argument) = 0;
    // The unit lets go of the cockpit.
    virtual void Release() = 0;
    virtual void CockpitSlot5() {}
    virtual void CockpitSlot6() {}
    virtual int GetEyeOrientation(float out[9]) = 0;
    virtual int GetEyePosition(double out[3]) = 0;
    virtual void CockpitSlot9() {}
    virtual void CockpitSlot10() {}
    virtual int GetViewLimits(const float angles[3], float* maxYaw, float* minYaw, float* maxPitch, float* minPitch) = 0;
    // Once a frame under player control.
    virtual void Update() = 0;
    virtual int UpdateView(int value) = 0;

protected:
    ~UnitCockpitClass() = default;
};
