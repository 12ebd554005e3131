/*
 * Logs each HUD call by name with its arguments and draws nothing. Position and orientation are
 * wrapped in CallArray with their lengths, 3 and 9, which a bare pointer does not carry.
 */
#include "tests/support/fake_hud.h"

void FakeHeadUpDisplay::hudInit(const char* dataFile) {
    log.Record("hudInit", dataFile);
}

void FakeHeadUpDisplay::hudExit() {
    log.Record("hudExit");
}

void FakeHeadUpDisplay::hudSetViewPosition(const double position[3]) {
    log.Record("hudSetViewPosition", CallArray(position, 3));
}

void FakeHeadUpDisplay::hudSetViewOrientation(const float orientation[9]) {
    log.Record("hudSetViewOrientation", CallArray(orientation, 9));
}

void FakeHeadUpDisplay::hudDraw() {
    log.Record("hudDraw");
}

void FakeHeadUpDisplay::hudDrawMapView() {
    log.Record("hudDrawMapView");
}
