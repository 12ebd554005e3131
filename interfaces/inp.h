// INP: the host's raw input: keyboard and mouse events to handlers, the mouse state and the head
// tracker.
#pragma once
#include <cstdint>

#include "interfaces/input_event.h"

// Screen pixels, edges included.
struct MouseRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct MousePoint {
    int32_t x;
    int32_t y;
};

// Receives each event during inpUpdateInput; the record is valid only during the call.
typedef void (*InputEventHandler)(const InputEventRecord* event);

class InputInterface {
public:
    virtual void unusedSlot0() {}
    // Non-zero enables the mouse.
    virtual void inpEnableMouse(int enabled) = 0;
    // The handler of key events; null removes it.
    virtual void inpSetKeyboardHandler(InputEventHandler handler) = 0;
    // The handler of mouse events; null removes it.
    virtual void inpSetMouseHandler(InputEventHandler handler) = 0;
    virtual void unusedSlot4() {}
    virtual void unusedSlot5() {}
    virtual void unusedSlot6() {}
    virtual void unusedSlot7() {}
    virtual void unusedSlot8() {}
    virtual void unusedSlot9() {}
    // Polls the devices once a frame and calls the handlers.
    virtual void inpUpdateInput() = 0;
    // Drops pending input.
    virtual void inpFlushInput() = 0;
    virtual void unusedSlot12() {}
    virtual void unusedSlot13() {}
    virtual void unusedSlot14() {}
    // Keeps the mouse inside bounds.
    virtual void inpSetMouseBounds(const MouseRect* bounds) = 0;
    virtual void inpGetMousePosition(MousePoint* out) = 0;
    virtual void unusedSlot17() {}
    virtual void unusedSlot18() {}
    virtual void unusedSlot19() {}
    // Absolute position of a mouse axis (2 = the wheel); callers use the change.
    virtual int inpGetMouseAxis(int axis) = 0;
    // Non-zero while the button is down (0 left, 1 right).
    virtual int inpIsMouseButtonDown(int button) = 0;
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
    // Non-zero while a head tracker delivers.
    virtual int inpGetHeadTrackerState() = 0;
    // Head tracker axis 0 or 1.
    virtual int inpGetHeadTrackerAxis(int axis) = 0;
};
