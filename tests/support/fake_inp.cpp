/*
 * Logs the input calls, then answers from the configured answers (0 by default) or from fields a
 * test can set. The handlers installed by the code under test are kept in two fields, and Deliver
 * later calls one of them with an event.
 */
#include "tests/support/fake_inp.h"

void FakeInput::inpEnableMouse(int enabled) {
    log.Record("inpEnableMouse", enabled);
}

void FakeInput::inpUpdateInput() {
    log.Record("inpUpdateInput");
}

void FakeInput::inpFlushInput() {
    log.Record("inpFlushInput");
}

int FakeInput::inpGetMouseAxis(int axis) {
    log.Record("inpGetMouseAxis", axis);
    return answers.Next<int>("inpGetMouseAxis", 0);
}

int FakeInput::inpIsMouseButtonDown(int button) {
    log.Record("inpIsMouseButtonDown", button);
    return answers.Next<int>("inpIsMouseButtonDown", 0);
}

int FakeInput::inpGetHeadTrackerState() {
    log.Record("inpGetHeadTrackerState");
    return answers.Next<int>("inpGetHeadTrackerState", 0);
}

int FakeInput::inpGetHeadTrackerAxis(int axis) {
    log.Record("inpGetHeadTrackerAxis", axis);
    return answers.Next<int>("inpGetHeadTrackerAxis", 0);
}

void FakeInput::inpSetKeyboardHandler(InputEventHandler handler) {
    log.Record("inpSetKeyboardHandler", handler);
    keyboardHandler = handler;
}

void FakeInput::inpSetMouseHandler(InputEventHandler handler) {
    log.Record("inpSetMouseHandler", handler);
    mouseHandler = handler;
}

void FakeInput::inpSetMouseBounds(const MouseRect* rect) {
    log.Record("inpSetMouseBounds", rect);
    // A null rect is logged but leaves the earlier bounds in place.
    if (rect) bounds = *rect;
}

void FakeInput::inpGetMousePosition(MousePoint* out) {
    log.Record("inpGetMousePosition", out);
    if (out) *out = mouse;
}

void FakeInput::Deliver(const InputEventRecord& event) {
    InputEventHandler handler = event.kind == INPUT_EVENT_KEY ? keyboardHandler : mouseHandler;
    // With no handler installed, or after a null one was set, the event is dropped. The handler
    // runs before Deliver returns.
    if (handler) handler(&event);
}
