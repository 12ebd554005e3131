// Recording FFB: no effects (-1) and unavailable unless configured.
#pragma once
#include "interfaces/ffb.h"
#include "tests/support/fake_registration.h"

// A test sets answers for the three int queries, calls Register to offer this object to the host
// under the code FFB, and then reads log. The void calls keep no state besides their log entries,
// so their order matters just to the log.
class FakeForceFeedback final : public ForceFeedbackInterface {
public:
    CallLog log;
    CallAnswers answers;

    bool Register(Host& host) { return RegisterFakeAs<ForceFeedbackInterface>(host, "FFB", this); }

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
};
