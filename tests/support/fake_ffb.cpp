/*
 * Logs each force feedback call and drives no device. Starting or stopping an effect does not
 * change what ffbIsEffectPlaying reports, which comes from answers alone.
 */
#include "tests/support/fake_ffb.h"

void FakeForceFeedback::ffbInitForceFeedback(const char* dataFile) {
    log.Record("ffbInitForceFeedback", dataFile);
}

void FakeForceFeedback::ffbExitForceFeedback() {
    log.Record("ffbExitForceFeedback");
}

int FakeForceFeedback::ffbIsAvailable() {
    log.Record("ffbIsAvailable");
    return answers.Next<int>("ffbIsAvailable", 0);
}

void FakeForceFeedback::ffbSetControlDevice(const ControlEventRecord* control) {
    log.Record("ffbSetControlDevice", control);
}

// The answer is looked up by operation, not by effect name, so a configured handle is not tied to
// one effect; the log shows which name was asked for.
int FakeForceFeedback::ffbGetEffect(const char* name) {
    log.Record("ffbGetEffect", name);
    return answers.Next<int>("ffbGetEffect", -1);
}

void FakeForceFeedback::ffbStartEffect(int handle) {
    log.Record("ffbStartEffect", handle);
}

void FakeForceFeedback::ffbStopEffect(int handle) {
    log.Record("ffbStopEffect", handle);
}

int FakeForceFeedback::ffbIsEffectPlaying(int handle) {
    log.Record("ffbIsEffectPlaying", handle);
    return answers.Next<int>("ffbIsEffectPlaying", 0);
}

void FakeForceFeedback::ffbSetEffectLevel(int handle, int percent) {
    // The level is passed to the log without a range check.
    log.Record("ffbSetEffectLevel", handle, percent);
}

void FakeForceFeedback::ffbStopAllEffects() {
    log.Record("ffbStopAllEffects");
}
