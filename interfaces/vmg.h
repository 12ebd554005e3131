// VMG: the player's cameras. Holds the views of the view data file, which of them is current, hands
// the player's view controls to them, moves them once a frame and answers where the camera is.
// A view index is the view's position in creation order; it is valid when a view exists there.
// Positions are world doubles in metres; velocities and orientations floats (rows right, forward,
// up); angles radians (pitch, yaw, roll); fields of view degrees. The index-taking operations move
// the manager's search cursor (see vmgFindView) to the index. All operations run on the host's
// thread.
#pragma once

class ViewManagerInterface {
public:
    // Replaces every view by those of the file; 1 loaded, 0 when the file is missing (no views).
    virtual int vmgLoadViewList(const char* file) = 0;
    // Destroys every view and frees the view data; no view is current afterwards.
    virtual void vmgClearViews() = 0;
    // Index of a view of that name (any case), searched from the search cursor and wrapping; the
    // cursor stays on the hit, so the same name twice gives the same index. -1 when none.
    virtual int vmgFindView(const char* viewName) = 0;
    // Index of the current view, -1 when none.
    virtual int vmgGetCurrentView() = 0;
    // Makes the view current; arg non-zero switches at once. 1 on success, 0 for an invalid index
    // or a view that refused (the current view stays).
    virtual int vmgSelectView(int index, int arg) = 0;
    // Makes the view current, focused on objectId; jump as arg of vmgSelectView. 1 on success.
    virtual int vmgSelectViewEx(int index, int objectId, int jump) = 0;
    // A control event for the views: the using view's result, or the index of the view the control
    // made current; 0 when no view used it (always 0 while disabled).
    virtual int vmgHandleControl(int controlId) = 0;
    // 1 when the control is the goto control of some view, else 0.
    virtual int vmgIsViewControl(int controlId) = 0;
    // Only vmgHandleControl and the snap views look at the enabled flag (1 at start).
    virtual void vmgSetEnabled(int enabled) = 0;
    virtual int vmgIsEnabled() = 0;
    // One frame of the views with the frame's seconds; refreshes the frame's GFX camera.
    virtual void vmgUpdateViews(float dt) = 0;
    // Non-zero when the current view is an inside (cockpit) view; 0 without a current view.
    virtual int vmgIsCurrentViewInside() = 0;
    // Passes the show-cockpit value to the current view; nothing without one.
    virtual void vmgCurrentViewNotify(int value) = 0;
    // The view's field of view, degrees; 45.0 for an invalid index.
    virtual float vmgGetViewFOV(int index) = 0;
    // The view's focus object id; -1 for an invalid index.
    virtual int vmgGetViewFocusObject(int index) = 0;
    // The view's position; the world's default view position for an invalid index; nothing for a
    // null out.
    virtual void vmgGetViewPosition(int index, double out[3]) = 0;
    // The view's velocity; zeros for an invalid index; nothing for a null out.
    virtual void vmgGetViewVelocity(int index, float out[3]) = 0;
    // The view's orientation; the identity for an invalid index. Returns out (nothing for null).
    virtual float* vmgGetViewOrientation(int index, float out[9]) = 0;
    // The view's angles; zeros for an invalid index; nothing for a null out.
    virtual void vmgGetViewAngles(int index, float out[3]) = 0;
    // The view setters do nothing for an invalid index.
    virtual void vmgSetViewPosition(int index, const double position[3]) = 0;
    virtual void vmgSetViewVelocity(int index, const float velocity[3]) = 0;
    virtual void vmgSetViewOrientation(int index, const float orientation[9]) = 0;
    virtual void vmgSetViewAngles(int index, const float angles[3]) = 0;
    // The current view's field of view, degrees; 45.0 without a current view.
    virtual float vmgGetFOV() = 0;
    // The current view's focus object id; -1 without a current view.
    virtual int vmgGetFocusObject() = 0;
    // The camera position; the world's default view position without a current view; nothing for
    // a null out.
    virtual void vmgGetPosition(double out[3]) = 0;
    // The camera velocity; zeros without a current view. Returns out (null for a null out).
    virtual float* vmgGetVelocity(float out[3]) = 0;
    // The camera orientation (second row: the view direction); the identity without a current
    // view. Returns out (null for a null out).
    virtual float* vmgGetOrientation(float out[9]) = 0;
    // The camera angles; zeros without a current view. Returns out (null for a null out).
    virtual float* vmgGetAngles(float out[3]) = 0;
    // The current-view setters do nothing without a current view.
    virtual void vmgSetPosition(const double position[3]) = 0;
    virtual void vmgSetVelocity(const float velocity[3]) = 0;
    virtual void vmgSetOrientation(const float orientation[9]) = 0;
    virtual void vmgSetAngles(const float angles[3]) = 0;
    // vmgReserved: takes an int and does nothing; no caller uses it.
    virtual void unusedSlot33() {}
};
