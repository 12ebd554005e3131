/*
 * Keeps the state of a simulated keyboard, mouse and head tracker and hands queued events to the
 * registered handlers. The setters store what the getters later return; only the mouse position is
 * altered on the way, to stay inside the bounds. Events wait in m_pending until inpUpdateInput
 * delivers them in the order queued or inpFlushInput drops them.
 */
#include "host/components/input.h"

void HostInput::inpEnableMouse(int enabled) { m_mouseEnabled = enabled != 0; }

void HostInput::inpSetKeyboardHandler(InputEventHandler handler) { m_keyboard = handler; }

void HostInput::inpSetMouseHandler(InputEventHandler handler) { m_mouse = handler; }

void HostInput::inpUpdateInput() {
    ++m_updates;
    // A handler may queue further events; those wait for the next update.
    std::deque<InputEventRecord> events;
    // A flush from inside a handler empties only m_pending, so the rest of this batch is still
    // delivered.
    events.swap(m_pending);
    for (const InputEventRecord& event : events) {
        // The mouse switch is read at delivery, not when the event was queued: mouse events met
        // while it is off are dropped, not kept for later.
        InputEventHandler handler = event.kind == INPUT_EVENT_KEY ? m_keyboard : (m_mouseEnabled ? m_mouse : nullptr);
        if (handler) handler(&event);
    }
}

void HostInput::inpFlushInput() {
    ++m_flushes;
    m_pending.clear();
}

void HostInput::inpSetMouseBounds(const MouseRect* bounds) {
    // Null lifts the bounds and leaves the position alone; new bounds pull it in at once.
    m_hasBounds = bounds != nullptr;
    if (bounds) m_bounds = *bounds;
    _Clamp();
}

void HostInput::inpGetMousePosition(MousePoint* out) {
    if (out) *out = m_position;
}

int HostInput::inpGetMouseAxis(int axis) { return axis >= 0 && axis < 3 ? m_axes[axis] : 0; }

int HostInput::inpIsMouseButtonDown(int button) { return button >= 0 && button < 2 && m_buttons[button] ? 1 : 0; }

int HostInput::inpGetHeadTrackerState() { return m_headTracker ? 1 : 0; }

int HostInput::inpGetHeadTrackerAxis(int axis) { return axis >= 0 && axis < 2 ? m_headAxes[axis] : 0; }

void HostInput::SetMousePosition(int x, int y) {
    m_position = MousePoint{x, y};
    _Clamp();
}

void HostInput::SetMouseAxis(int axis, int value) {
    if (axis >= 0 && axis < 3) m_axes[axis] = value;
}

void HostInput::SetMouseButton(int button, bool down) {
    if (button >= 0 && button < 2) m_buttons[button] = down;
}

void HostInput::SetHeadTracker(bool delivering, int axis0, int axis1) {
    m_headTracker = delivering;
    m_headAxes[0] = axis0;
    m_headAxes[1] = axis1;
}

void HostInput::Click() {
    InjectEvent(InputEventRecord{INPUT_EVENT_MOUSE_BUTTON, 0, 0, 1});
    InjectEvent(InputEventRecord{INPUT_EVENT_MOUSE_BUTTON, 0, 0, 0});
}

void HostInput::_Clamp() {
    if (!m_hasBounds) return;
    // Both edges are allowed positions: with right = 639, x = 700 becomes 639.
    if (m_position.x < m_bounds.left) m_position.x = m_bounds.left;
    if (m_position.x > m_bounds.right) m_position.x = m_bounds.right;
    if (m_position.y < m_bounds.top) m_position.y = m_bounds.top;
    if (m_position.y > m_bounds.bottom) m_position.y = m_bounds.bottom;
}
