// Recording AVN: a radar whose state is the public fields. avnAttach keeps the owner and clears
// the lock; avnCommand only records; the lock queries answer the target only in ACQUISITION or
// TRACK (as the real radar does), -1 / null / -1.0 otherwise.
#pragma once
#include "interfaces/avn.h"
#include "tests/support/fake_registration.h"

class FakeAvionics final : public AvionicsInterface {
public:
    CallLog log;
    CallAnswers answers;
    GameObjectInterface* owner = nullptr;
    RadarMode mode = RADAR_OFF;
    bool boresight = false;
    GameObjectInterface* target = nullptr;
    int targetId = -1;
    float targetRange = -1.0f;
    int radarTexture = -1;
    int rwrTexture = -1;
    int eoTexture = -1;

    bool Register(Host& host) { return RegisterFakeAs<AvionicsInterface>(host, "AVN", this); }

    void avnLoadAvionicsData(const char* file) override;
    void avnFreeAvionicsData() override;
    void avnAttach(GameObjectInterface* owner) override;
    void avnUpdate(float dt) override;
    void avnCommand(int code) override;
    bool avnIsRadarOn() override;
    RadarMode avnGetRadarMode() override;
    int avnGetTargetId() override;
    void avnGetTarget(GameObjectInterface** out) override;
    float avnGetTargetRange() override;
    bool avnIsBoresight() override;
    void avnRender() override;
    int avnUpdateRwrTone() override;
    int avnGetRadarTexture() override;
    int avnGetRwrTexture() override;
    int avnGetEoTexture() override;

private:
    bool _Locked() const { return mode == RADAR_ACQUISITION || mode == RADAR_TRACK; }
};
