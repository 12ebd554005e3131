/*
 * Logs each call and plays the part of the control map from tables a test fills. Id, state and
 * value queries look in their table first and turn to answers only on a miss, so a table entry
 * wins and uses up no queued answer. The handler setters just store callbacks; nothing runs until
 * a test calls Operate, which offers the input to the command hook, then to one handler.
 * ctlPostControlEvent neither runs a handler nor adds to events.
 */
#include "tests/support/fake_ctl.h"

#include <algorithm>
#include <cstring>

void FakeControlMap::ctlLoadControlMap(const char* file, int flag) {
    log.Record("ctlLoadControlMap", file, flag);
}

void FakeControlMap::ctlUnloadControlMap() {
    log.Record("ctlUnloadControlMap");
}

void FakeControlMap::ctlEnableControls(int enabled) {
    log.Record("ctlEnableControls", enabled);
}

int FakeControlMap::ctlGetControlId(const char* name) {
    log.Record("ctlGetControlId", name);
    // A null name goes straight to end(), so it is never used as a key and gets the configured
    // answer or -1.
    auto known = name ? controlIds.find(name) : controlIds.end();
    if (known != controlIds.end()) return known->second;
    return answers.Next<int>("ctlGetControlId", -1);
}

void FakeControlMap::ctlPostControlEvent(const ControlEventRecord* event) {
    log.Record("ctlPostControlEvent", event);
}

int FakeControlMap::ctlGetControlState(int id) {
    log.Record("ctlGetControlState", id);
    auto known = controlStates.find(id);
    if (known != controlStates.end()) return known->second;
    return answers.Next<int>("ctlGetControlState", 0);
}

float FakeControlMap::ctlGetControlValue(int id) {
    log.Record("ctlGetControlValue", id);
    auto known = controlValues.find(id);
    if (known != controlValues.end()) return known->second;
    return answers.Next<float>("ctlGetControlValue", 0.0f);
}

void FakeControlMap::ctlUpdateControls(float frameSeconds) {
    log.Record("ctlUpdateControls", frameSeconds);
}

void FakeControlMap::ctlSetKeyRepeat(float rate, float delay) {
    log.Record("ctlSetKeyRepeat", rate, delay);
}

void FakeControlMap::ctlSetTextEntry(int on) {
    log.Record("ctlSetTextEntry", on);
}

int FakeControlMap::ctlIsTextEntryActive() {
    log.Record("ctlIsTextEntryActive");
    return answers.Next<int>("ctlIsTextEntryActive", 0);
}

void FakeControlMap::ctlClearTextEntry() {
    log.Record("ctlClearTextEntry");
}

void FakeControlMap::ctlSetDevicesActive(int active) {
    log.Record("ctlSetDevicesActive", active);
}

void FakeControlMap::ctlSetControlHandler(int id, ControlHandler handler, void* userValue) {
    log.Record("ctlSetControlHandler", id, handler, userValue);
    // Setting an id again replaces both handler and user value. A null handler stays as an entry,
    // which Operate treats as having none.
    handlers[id] = {handler, userValue};
}

void FakeControlMap::ctlSetNamedControlHandler(const char* name, ControlHandler handler, void* userValue) {
    log.Record("ctlSetNamedControlHandler", name, handler, userValue);
    // A null name is stored under the empty name.
    namedHandlers[name ? name : ""] = {handler, userValue};
}

void FakeControlMap::ctlSetCommandHook(ControlHandler hook) {
    log.Record("ctlSetCommandHook", hook);
    commandHook = hook;
}

const ControlEventRecord* FakeControlMap::ctlGetControlEvent(int id) {
    log.Record("ctlGetControlEvent", id);
    auto it = events.find(id);
    // The pointer leads to the stored record itself, not a copy; an id without an event gives
    // null.
    return it == events.end() ? nullptr : &it->second;
}

void FakeControlMap::ctlGetTextEntry(char* buffer, int size) {
    log.Record("ctlGetTextEntry", static_cast<void*>(buffer), size);
    if (!buffer || size <= 0) return;
    // Text that does not fit is cut to leave room for the terminator, so size 1 yields just an
    // empty string.
    size_t length = std::min(textEntry.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, textEntry.data(), length);
    buffer[length] = '\0';
}

int FakeControlMap::Operate(int id, const char* name, int value) {
    // A nonzero answer from the hook ends the operation before any handler runs. The hook was set
    // without a user value, so it gets null.
    int consumed = commandHook ? commandHook(id, value, nullptr) : 0;
    if (consumed) return consumed;
    auto byId = handlers.find(id);
    if (byId != handlers.end() && byId->second.handler) {
        // The handler for the id takes precedence, and the name is tried only when the id has
        // none. At most one of the two runs.
        byId->second.handler(id, value, byId->second.userValue);
    } else if (name) {
        auto byName = namedHandlers.find(name);
        if (byName != namedHandlers.end() && byName->second.handler)
            byName->second.handler(id, value, byName->second.userValue);
    }
    // Only 0 gets this far: what a handler returns is not passed on, so a nonzero result means the
    // hook took the input.
    return consumed;
}
