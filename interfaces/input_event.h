// One keyboard or mouse event as the host's INP delivers it to handlers.
#pragma once
#include <cstdint>

struct InputEventRecord {
    int32_t kind;     // InputEventKind: 1 key, 2 mouse axis, 3 mouse button
    int32_t reserved; // 0
    int32_t keyCode;  // key: DirectInput key code (0x1E = A, 0x1C = Return ...); button: 0 left,
                      // 1 right, 2 middle; axis: 0 x, 1 y, 2 the wheel
    // Bits 0-3: non-zero while the key or button is down (1 for a press, 0 for a release);
    // bits 4 and up: the modifiers held at the time (INPUT_MODIFIER_*).
    int32_t flags;
};

enum InputEventKind { INPUT_EVENT_KEY = 1, INPUT_EVENT_MOUSE_AXIS = 2, INPUT_EVENT_MOUSE_BUTTON = 3 };

enum InputModifier {
    INPUT_STATE_MASK = 0x0F,
    INPUT_MODIFIER_SHIFT = 0x10,
    INPUT_MODIFIER_CONTROL = 0x20,
    INPUT_MODIFIER_ALT = 0x40,
};
