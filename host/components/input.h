// INP, headless: no device is read. Events a test or script injects are delivered to the handlers
// by the next inpUpdateInput; the mouse and head tracker report what they were set to.
#pragma once
#include <functional>
#include <cstddef>
#include <deque>

#include "interfaces/inp.h"

class HostInput final : public InputInterface {
public:
    void inpEnableMouse(int enabled) override;
    void inpSetKeyboardHandler(InputEventHandler handler) override;
    void inpSetMouseHandler(InputEventHandler handler) override;
    void inpUpdateInput() override;
    void inpFlushInput() override;
    void inpSetMouseBounds(const MouseRect* bounds) override;
    void inpGetMousePosition(MousePoint* out) override;
    int inpGetMouseAxis(int axis) override;
    int inpIsMouseButtonDown(int button) override;
    int inpGetHeadTrackerState() override;
    int inpGetHeadTrackerAxis(int axis) override;

    // Queues an event for the next inpUpdateInput (key events to the keyboard handler, others to
    // the mouse handler).
    void InjectEvent(const InputEventRecord& event) {
        m_pending.push_back(event);
        if (onEvent) onEvent(event);
    }
    // Called with each event as it is queued (simhost watches the menus' screenshot key here).
    std::function<void(const InputEventRecord&)> onEvent;
    // The mouse moves within its bounds.
    void SetMousePosition(int x, int y);
    void SetMouseAxis(int axis, int value);
    void SetMouseButton(int button, bool down);
    void SetHeadTracker(bool delivering, int axis0, int axis1);
    // A control script's "CLICK": the left button pressed and let go, both delivered by the next
    // inpUpdateInput.
    void Click();

    bool MouseEnabled() const { return m_mouseEnabled; }
    int Updates() const { return m_updates; }
    int Flushes() const { return m_flushes; }
    size_t Pending() const { return m_pending.size(); }

private:
    InputEventHandler m_keyboard = nullptr;
    InputEventHandler m_mouse = nullptr;
    std::deque<InputEventRecord> m_pending;
    bool m_mouseEnabled = false;
    bool m_hasBounds = false;
    MouseRect m_bounds{};
    MousePoint m_position{};
    int m_axes[3] = {0, 0, 0};
    bool m_buttons[2] = {false, false};
    bool m_headTracker = false;
    int m_headAxes[2] = {0, 0};
    int m_updates = 0;
    int m_flushes = 0;

    void _Clamp();
};
