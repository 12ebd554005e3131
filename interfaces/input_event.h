// One keyboard or mouse event as the host's INP delivers it to handlers.
#pragma once
#include <cstdint>

struct InputEventRecord {
    int32_t kind;     // 1 = key; other kinds are mouse events
    int32_t reserved; // 0
    int32_t keyCode;  // DirectInput key code (0x1E = A, 0x1C = Return ...)
    // Bits 0-3: non-zero while the key or button is down (1 for a press, 0 for a release);
    // bits 4 and up: the modifiers held at the time (INPUT_MODIFIER_*).
    int32_t flags;
};

enum InputEventKind { INPUT_EVENT_KEY = 1, INPUT_EVENT_MOUSE = 2 };

enum InputModifier {
    INPUT_STATE_MASK = 0x0F,
    INPUT_MODIFIER_SHIFT = 0x10,
    INPUT_MODIFIER_CONTROL = 0x20,
    INPUT_MODIFIER_ALT = 0x40,
};
