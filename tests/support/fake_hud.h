// Recording HUD.
#pragma once
#include "interfaces/hud.h"
#include "tests/support/fake_registration.h"

// Stands in for the HUD and keeps a log of the calls made on it. Register hands the host this very
// object, so it must outlive the host's use of it.
class FakeHeadUpDisplay final : public HeadUpDisplayInterface {
public:
    CallLog log;
    CallAnswers answers;

    bool Register(Host& host) { return RegisterFakeAs<HeadUpDisplayInterface>(host, "HUD", this); }

    void hudInit(const char* dataFile) override;
    void hudExit() override;
    void hudSetViewPosition(const double position[3]) override;
    void hudSetViewOrientation(const float orientation[9]) override;
    void hudDraw() override;
    void hudDrawMapView() override;
};
