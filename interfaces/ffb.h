// FFB: the host's force feedback on the device of one control. Effects are named by int handles,
// -1 for none (a -1 handle is never played).
#pragma once

struct ControlEventRecord;

class ForceFeedbackInterface {
public:
    // Reads the force-feedback data file.
    virtual void ffbInitForceFeedback(const char* dataFile) = 0;
    virtual void ffbExitForceFeedback() = 0;
    // 0: no effects for the aircraft.
    virtual int ffbIsAvailable() = 0;
    virtual void unusedSlot3() {}
    // The device bound to the control the record describes.
    virtual void ffbSetControlDevice(const ControlEventRecord* control) = 0;
    // Handle of the effect named name, -1 when missing; a null name gives -1.
    virtual int ffbGetEffect(const char* name) = 0;
    virtual void ffbStartEffect(int handle) = 0;
    virtual void ffbStopEffect(int handle) = 0;
    virtual int ffbIsEffectPlaying(int handle) = 0;
    // Strength 0..100 percent.
    virtual void ffbSetEffectLevel(int handle, int percent) = 0;
    virtual void ffbStopAllEffects() = 0;
};
