/*
 * Each call leaves its name and arguments in the log and has no other effect; answers is not
 * consulted here.
 */
#include "tests/support/fake_com.h"

void FakeCommunication::comInit(const char* dataFile) {
    log.Record("comInit", dataFile);
}

void FakeCommunication::comExit() {
    log.Record("comExit");
}

void FakeCommunication::comOpenRadioMenu() {
    log.Record("comOpenRadioMenu");
}

void FakeCommunication::comUpdate(float frameSeconds) {
    log.Record("comUpdate", frameSeconds);
}

void FakeCommunication::comDraw() {
    log.Record("comDraw");
}
