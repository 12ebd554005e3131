// Recording INP. The handlers are kept so a test can deliver events with Deliver; the mouse
// position and axes answer what the test sets.
#pragma once
#include "interfaces/inp.h"
#include "tests/support/fake_registration.h"

class FakeInput final : public InputInterface {
public:
    CallLog log;
    CallAnswers answers;
    InputEventHandler keyboardHandler = nullptr;
    InputEventHandler mouseHandler = nullptr;
    MouseRect bounds{};
    MousePoint mouse{};

    // Hands a key event to the keyboard handler, any other kind to the mouse handler.
    void Deliver(const InputEventRecord& event);

    bool Register(Host& host) { return RegisterFakeAs<InputInterface>(host, "INP", this); }

    void inpEnableMouse(int enabled) override;
    void inpSetKeyboardHandler(InputEventHandler handler) override;
    void inpSetMouseHandler(InputEventHandler handler) override;
    void inpUpdateInput() override;
    void inpFlushInput() override;
    void inpSetMouseBounds(const MouseRect* bounds) override;
    void inpGetMousePosition(MousePoint* out) override;
    int inpGetMouseAxis(int axis) override;
    int inpIsMouseButtonDown(int button) override;
    int inpGetHeadTrackerState() override;
    int inpGetHeadTrackerAxis(int axis) override;
};
