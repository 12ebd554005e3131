/*
 * Logs each call, then answers from the public fields, which a test may change at any moment
 * between calls. Target id, object and range all depend on _Locked, so a target set in another
 * mode stays hidden until the mode changes. Only avnUpdateRwrTone takes its value from answers.
 */
#include "tests/support/fake_avn.h"

void FakeAvionics::avnLoadAvionicsData(const char* file) { log.Record("avnLoadAvionicsData", file); }

void FakeAvionics::avnFreeAvionicsData() { log.Record("avnFreeAvionicsData"); }

void FakeAvionics::avnAttach(GameObjectInterface* value) {
    log.Record("avnAttach", value);
    owner = value;
    // Attaching wipes mode and target, so a test sets them afterwards. targetRange keeps its old
    // number, but with the radar off the range query answers -1 anyway.
    mode = RADAR_OFF;
    target = nullptr;
    targetId = -1;
}

void FakeAvionics::avnUpdate(float dt) { log.Record("avnUpdate", dt); }

void FakeAvionics::avnCommand(int code) { log.Record("avnCommand", code); }

bool FakeAvionics::avnIsRadarOn() {
    log.Record("avnIsRadarOn");
    return mode != RADAR_OFF;
}

RadarMode FakeAvionics::avnGetRadarMode() {
    log.Record("avnGetRadarMode");
    return mode;
}

int FakeAvionics::avnGetTargetId() {
    log.Record("avnGetTargetId");
    return _Locked() ? targetId : -1;
}

void FakeAvionics::avnGetTarget(GameObjectInterface** out) {
    log.Record("avnGetTarget", out);
    // Without a lock out is still written, so the caller never keeps an old target.
    if (out) *out = _Locked() ? target : nullptr;
}

float FakeAvionics::avnGetTargetRange() {
    log.Record("avnGetTargetRange");
    return _Locked() ? targetRange : -1.0f;
}

bool FakeAvionics::avnIsBoresight() {
    log.Record("avnIsBoresight");
    return boresight;
}

void FakeAvionics::avnRender() { log.Record("avnRender"); }

int FakeAvionics::avnUpdateRwrTone() {
    log.Record("avnUpdateRwrTone");
    return answers.Next<int>("avnUpdateRwrTone", 0);
}

int FakeAvionics::avnGetRadarTexture() {
    log.Record("avnGetRadarTexture");
    return radarTexture;
}

int FakeAvionics::avnGetRwrTexture() {
    log.Record("avnGetRwrTexture");
    return rwrTexture;
}

int FakeAvionics::avnGetEoTexture() {
    log.Record("avnGetEoTexture");
    return eoTexture;
}
