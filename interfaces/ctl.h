// CTL: the host's control map: named player controls bound to devices. Control ids are ints, -1
// for a name the map lacks.
#pragma once
#include <cstdint>

// A control's binding, opaque to its callers: they copy it whole and hand it back.
struct ControlEventRecord {
    uint32_t words[4];
};

// Called by CTL for a control or command with the control id, the control's value at the time
// and the user value given when the handler was set (null for the command hook). The command
// hook answers non-zero when it consumed the command; other handlers' results carry nothing.
typedef int (*ControlHandler)(int controlId, int value, void* userValue);

class ControlMapInterface {
public:
    virtual void unusedSlot0() {}
    virtual void unusedSlot1() {}
    // Reads the control map file (the flight passes 1 as flag).
    virtual void ctlLoadControlMap(const char* file, int flag) = 0;
    // At the end of a flight.
    virtual void ctlUnloadControlMap() = 0;
    virtual void unusedSlot4() {}
    // 1 when a flight has loaded, 0 at its end.
    virtual void ctlEnableControls(int enabled) = 0;
    virtual void unusedSlot6() {}
    // Id of the control named name; -1 when the map lacks it.
    virtual int ctlGetControlId(const char* name) = 0;
    // Handler of control id, run inside ctlUpdateControls with userValue (pointer-sized: a caller
    // may hand its own record to the handler).
    virtual void ctlSetControlHandler(int id, ControlHandler handler, void* userValue) = 0;
    // As ctlSetControlHandler for the control named name.
    virtual void ctlSetNamedControlHandler(const char* name, ControlHandler handler, void* userValue) = 0;
    // Acts as if the player had operated the control the record describes.
    virtual void ctlPostControlEvent(const ControlEventRecord* event) = 0;
    // Non-zero while the button of control id is on.
    virtual int ctlGetControlState(int id) = 0;
    // The axis value of control id (the aircraft scales it by 0.001).
    virtual float ctlGetControlValue(int id) = 0;
    // Once a flight frame; every handler runs here.
    virtual void ctlUpdateControls(float frameSeconds) = 0;
    virtual void ctlSetKeyRepeat(float rate, float delay) = 0;
    // Chat line entry: on starts it; it stays active until the player finishes the line.
    virtual void ctlSetTextEntry(int on) = 0;
    virtual int ctlIsTextEntryActive() = 0;
    virtual void ctlClearTextEntry() = 0;
    virtual void unusedSlot18() {}
    // Copies the line entered so far into buffer (at most size bytes with the terminator).
    virtual void ctlGetTextEntry(char* buffer, int size) = 0;
    // The hook sees every control command first; null removes it.
    virtual void ctlSetCommandHook(ControlHandler hook) = 0;
    virtual void unusedSlot21() {}
    virtual void unusedSlot22() {}
    virtual void unusedSlot23() {}
    virtual void unusedSlot24() {}
    virtual void unusedSlot25() {}
    virtual void unusedSlot26() {}
    virtual void unusedSlot27() {}
    virtual void unusedSlot28() {}
    virtual void unusedSlot29() {}
    virtual void unusedSlot30() {}
    virtual void unusedSlot31() {}
    virtual void unusedSlot32() {}
    virtual void unusedSlot33() {}
    // The binding of control id, null when unbound; callers copy it.
    virtual const ControlEventRecord* ctlGetControlEvent(int id) = 0;
    virtual void unusedSlot35() {}
    // 1 when a flight starts, 0 at its end.
    virtual void ctlSetDevicesActive(int active) = 0;
};
