/*
 * Keeps a list of view names, the index of the current one and a single set of camera values for
 * tests to set and read. Each method logs its call before checking anything, so rejected calls are
 * recorded too. The camera methods come in two families: those taking an index require it to lie
 * in the list, and those without one require a current view. Both then work on the same fields, so
 * a position set through one view is read back through all the others.
 */
#include "tests/support/fake_vmg.h"

#include <strings.h>

#include <cstring>

namespace {

// Given out in place of the orientation field when there is no such view, so a caller still
// receives a valid rotation rather than zeros.
const float kIdentity[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};

// Only the destination may be null. The source is not checked, which is why the setters test in
// before they call this.
template <class T> void _Copy(T* out, const T* from, size_t count) {
    if (out) std::memcpy(out, from, count * sizeof(T));
}

// Filling with zero bytes gives 0.0 for the float and double arrays used here.
template <class T> void _Zero(T* out, size_t count) {
    if (out) std::memset(out, 0, count * sizeof(T));
}

}  // namespace

// Reports the configured result but does not fill viewNames; a test adds the names itself before
// any view can be found or selected.
int FakeViewManager::vmgLoadViewList(const char* file) {
    log.Record("vmgLoadViewList", file);
    return answers.Next<int>("vmgLoadViewList", 1);
}

// Drops the names and the current view together, as an index kept from the old list would point at
// nothing. The camera fields, focusObject and enabled survive.
void FakeViewManager::vmgClearViews() {
    log.Record("vmgClearViews");
    viewNames.clear();
    currentView = -1;
}

int FakeViewManager::vmgFindView(const char* viewName) {
    log.Record("vmgFindView", viewName);
    // A null or empty name is answered here, before strcasecmp, which needs a real string.
    if (!viewName || !*viewName) return -1;
    // The comparison ignores case and the first match wins: with the names Cockpit and Chase,
    // looking for "chase" gives 1.
    for (size_t i = 0; i < viewNames.size(); ++i)
        if (strcasecmp(viewNames[i].c_str(), viewName) == 0) return static_cast<int>(i);
    return -1;
}

int FakeViewManager::vmgGetCurrentView() {
    log.Record("vmgGetCurrentView");
    return currentView;
}

int FakeViewManager::vmgSelectView(int index, int arg) {
    log.Record("vmgSelectView", index, arg);
    // An index outside the list leaves the former view current and returns 0; arg is only logged.
    if (!_IsView(index)) return 0;
    currentView = index;
    return 1;
}

int FakeViewManager::vmgSelectViewEx(int index, int objectId, int jump) {
    log.Record("vmgSelectViewEx", index, objectId, jump);
    if (!_IsView(index)) return 0;
    currentView = index;
    // The focus is shared like the rest of the camera, so this changes the focus reported for the
    // other views too. vmgSelectView leaves it alone.
    focusObject = objectId;
    return 1;
}

int FakeViewManager::vmgHandleControl(int controlId) {
    log.Record("vmgHandleControl", controlId);
    // While disabled the result is 0 and no answer is drawn. vmgIsViewControl, in contrast,
    // answers regardless of enabled.
    return enabled ? answers.Next<int>("vmgHandleControl", 0) : 0;
}

int FakeViewManager::vmgIsViewControl(int controlId) {
    log.Record("vmgIsViewControl", controlId);
    return answers.Next<int>("vmgIsViewControl", 0);
}

void FakeViewManager::vmgSetEnabled(int value) {
    log.Record("vmgSetEnabled", value);
    enabled = value;
}

int FakeViewManager::vmgIsEnabled() {
    log.Record("vmgIsEnabled");
    return enabled;
}

void FakeViewManager::vmgUpdateViews(float dt) { log.Record("vmgUpdateViews", dt); }

int FakeViewManager::vmgIsCurrentViewInside() {
    log.Record("vmgIsCurrentViewInside");
    // Without a current view the result is 0, even if the test has set inside.
    return currentView >= 0 ? inside : 0;
}

void FakeViewManager::vmgCurrentViewNotify(int value) { log.Record("vmgCurrentViewNotify", value); }

float FakeViewManager::vmgGetViewFOV(int index) {
    log.Record("vmgGetViewFOV", index);
    // The index need not be the current view, only a valid one; an unknown index gives 45 degrees.
    return _IsView(index) ? fieldOfView : 45.0f;
}

int FakeViewManager::vmgGetViewFocusObject(int index) {
    log.Record("vmgGetViewFocusObject", index);
    return _IsView(index) ? focusObject : -1;
}

void FakeViewManager::vmgGetViewPosition(int index, double out[3]) {
    log.Record("vmgGetViewPosition", index, out);
    // An unknown view clears the buffer, so the caller does not go on with stale values.
    if (_IsView(index)) _Copy(out, position, 3);
    else _Zero(out, 3);
}

void FakeViewManager::vmgGetViewVelocity(int index, float out[3]) {
    log.Record("vmgGetViewVelocity", index, out);
    if (_IsView(index)) _Copy(out, velocity, 3);
    else _Zero(out, 3);
}

float* FakeViewManager::vmgGetViewOrientation(int index, float out[9]) {
    log.Record("vmgGetViewOrientation", index, out);
    // The returned pointer is the caller's own buffer, and therefore null when out is null.
    _Copy(out, _IsView(index) ? orientation : kIdentity, 9);
    return out;
}

void FakeViewManager::vmgGetViewAngles(int index, float out[3]) {
    log.Record("vmgGetViewAngles", index, out);
    if (_IsView(index)) _Copy(out, angles, 3);
    else _Zero(out, 3);
}

void FakeViewManager::vmgSetViewPosition(int index, const double in[3]) {
    log.Record("vmgSetViewPosition", index, in);
    // A null in or an unknown index leaves the camera as it was, with no sign to the caller beyond
    // the log entry.
    if (_IsView(index) && in) _Copy(position, in, 3);
}

void FakeViewManager::vmgSetViewVelocity(int index, const float in[3]) {
    log.Record("vmgSetViewVelocity", index, in);
    if (_IsView(index) && in) _Copy(velocity, in, 3);
}

void FakeViewManager::vmgSetViewOrientation(int index, const float in[9]) {
    log.Record("vmgSetViewOrientation", index, in);
    if (_IsView(index) && in) _Copy(orientation, in, 9);
}

void FakeViewManager::vmgSetViewAngles(int index, const float in[3]) {
    log.Record("vmgSetViewAngles", index, in);
    if (_IsView(index) && in) _Copy(angles, in, 3);
}

float FakeViewManager::vmgGetFOV() {
    log.Record("vmgGetFOV");
    // Looks only at the sign of currentView and not at the list, so a test may assign currentView
    // directly, without names, and the queries for the current view then read the camera fields.
    return currentView >= 0 ? fieldOfView : 45.0f;
}

int FakeViewManager::vmgGetFocusObject() {
    log.Record("vmgGetFocusObject");
    return currentView >= 0 ? focusObject : -1;
}

void FakeViewManager::vmgGetPosition(double out[3]) {
    log.Record("vmgGetPosition", out);
    if (currentView >= 0) _Copy(out, position, 3);
    else _Zero(out, 3);
}

float* FakeViewManager::vmgGetVelocity(float out[3]) {
    log.Record("vmgGetVelocity", out);
    if (currentView >= 0) _Copy(out, velocity, 3);
    else _Zero(out, 3);
    return out;
}

float* FakeViewManager::vmgGetOrientation(float out[9]) {
    log.Record("vmgGetOrientation", out);
    _Copy(out, currentView >= 0 ? orientation : kIdentity, 9);
    return out;
}

float* FakeViewManager::vmgGetAngles(float out[3]) {
    log.Record("vmgGetAngles", out);
    if (currentView >= 0) _Copy(out, angles, 3);
    else _Zero(out, 3);
    return out;
}

void FakeViewManager::vmgSetPosition(const double in[3]) {
    log.Record("vmgSetPosition", in);
    // Dropped silently while no view is current, so a test must select a view or assign
    // currentView before it expects the change to be stored.
    if (currentView >= 0 && in) _Copy(position, in, 3);
}

void FakeViewManager::vmgSetVelocity(const float in[3]) {
    log.Record("vmgSetVelocity", in);
    if (currentView >= 0 && in) _Copy(velocity, in, 3);
}

void FakeViewManager::vmgSetOrientation(const float in[9]) {
    log.Record("vmgSetOrientation", in);
    if (currentView >= 0 && in) _Copy(orientation, in, 9);
}

void FakeViewManager::vmgSetAngles(const float in[3]) {
    log.Record("vmgSetAngles", in);
    if (currentView >= 0 && in) _Copy(angles, in, 3);
}
