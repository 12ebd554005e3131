// Recording CTL. Control ids default to -1 (not in the map); handlers are kept by id and by
// name so a test can operate a control with Operate.
#pragma once
#include <map>
#include <string>
#include "interfaces/ctl.h"
#include "tests/support/fake_registration.h"

class FakeControlMap final : public ControlMapInterface {
public:
    CallLog log;
    CallAnswers answers;
    struct Binding {
        ControlHandler handler = nullptr;
        void* userValue = nullptr;
    };
    std::map<int, Binding> handlers;             // by control id
    std::map<std::string, Binding> namedHandlers; // by name as given
    ControlHandler commandHook = nullptr;
    std::map<int, ControlEventRecord> events;    // answers of ctlGetControlEvent
    std::string textEntry;                       // what ctlGetTextEntry copies out
    std::map<std::string, int> controlIds;       // ctlGetControlId by name as asked, before the answers
    std::map<int, float> controlValues;          // ctlGetControlValue by id, before the answers
    std::map<int, int> controlStates;            // ctlGetControlState by id, before the answers

    // Runs the command hook (when set) and then, unless it consumed the command, the handler
    // bound to id or, failing that, to name. Returns the hook's answer.
    int Operate(int id, const char* name, int value);

    bool Register(Host& host) { return RegisterFakeAs<ControlMapInterface>(host, "CTL", this); }

    void ctlLoadControlMap(const char* file, int flag) override;
    void ctlUnloadControlMap() override;
    void ctlEnableControls(int enabled) override;
    int ctlGetControlId(const char* name) override;
    void ctlSetControlHandler(int id, ControlHandler handler, void* userValue) override;
    void ctlSetNamedControlHandler(const char* name, ControlHandler handler, void* userValue) override;
    void ctlPostControlEvent(const ControlEventRecord* event) override;
    int ctlGetControlState(int id) override;
    float ctlGetControlValue(int id) override;
    void ctlUpdateControls(float frameSeconds) override;
    void ctlSetKeyRepeat(float rate, float delay) override;
    void ctlSetTextEntry(int on) override;
    int ctlIsTextEntryActive() override;
    void ctlClearTextEntry() override;
    void ctlGetTextEntry(char* buffer, int size) override;
    void ctlSetCommandHook(ControlHandler hook) override;
    const ControlEventRecord* ctlGetControlEvent(int id) override;
    void ctlSetDevicesActive(int active) override;
};
