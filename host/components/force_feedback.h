// FFB, headless: no device shakes. Effects get handles by name once a data file is given, and
// what was started, stopped and at what level is kept so a run can be inspected.
#pragma once
#include <string>
#include <vector>

#include "interfaces/ctl.h"
#include "interfaces/ffb.h"

class HostForceFeedback final : public ForceFeedbackInterface {
public:
    void ffbInitForceFeedback(const char* dataFile) override;
    void ffbExitForceFeedback() override;
    int ffbIsAvailable() override;
    void ffbSetControlDevice(const ControlEventRecord* control) override;
    int ffbGetEffect(const char* name) override;
    void ffbStartEffect(int handle) override;
    void ffbStopEffect(int handle) override;
    int ffbIsEffectPlaying(int handle) override;
    void ffbSetEffectLevel(int handle, int percent) override;
    void ffbStopAllEffects() override;

    struct Effect {
        std::string name;
        bool playing = false;
        int level = 100;
        int starts = 0;
    };

    const std::string& DataFile() const { return m_dataFile; }
    bool HasDevice() const { return m_hasDevice; }
    const ControlEventRecord& Device() const { return m_device; }
    const std::vector<Effect>& Effects() const { return m_effects; }
    int StopAllCount() const { return m_stopAll; }

private:
    std::string m_dataFile;
    bool m_initialised = false;
    bool m_hasDevice = false;
    ControlEventRecord m_device{};
    std::vector<Effect> m_effects;
    int m_stopAll = 0;

    Effect* _Effect(int handle);
};
