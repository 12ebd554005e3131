// The player controls an aircraft listens to: the Control%03d sections of the library's
// configuration, bound by name to the host's input ids when a mission starts. A control's index in
// this list is what flight controls, guns, stations, commands and instruments refer to. State
// controls (axes and held buttons) come first in the file, event controls after them.
#pragma once
#include <cstdint>

#include "core/containers.h"

class IniFileClass;

enum ControlType : int32_t { CONTROL_RANGED_STATE = 0, CONTROL_SINGLE_STATE = 1, CONTROL_SINGLE_EVENT = 2 };

struct ControlBinding {
    int32_t type;     // ControlType
    char* name;       // null when empty
    int32_t inputId;  // -1 until bound
};

class ControlBindingList {
public:
    // Index of the first control named name ignoring case; -1 (an empty name never matches).
    int FindByName(const char* name) const;
    // Each bound state control's value into values[i] (axes in -1..1 from the host's thousandths);
    // controls without an id leave theirs. The number of state controls.
    int ReadValues(float values[]) const;
    // 0 outside the list or without an id.
    float GetValue(int index) const;
    // Index of the event control with that input id; -1.
    int FindByControlId(int id) const;
    // -1 outside the list.
    int GetControlId(int index) const;

    int Count() const { return controls.count; }
    const ControlBinding* Get(int index) const { return controls.Get(index); }

    BlockMemoryClass<ControlBinding> controls;
    int stateControlCount = 0;  // controls before the first SINGLE_EVENT
    const char** names = nullptr;  // the names in list order, for the player unit's TriggerControl
};

extern ControlBindingList g_ControlBindings;

// The library's shared damage settings, the control list (replacing an earlier one) and DeathView.
void ReadInputObjectData(IniFileClass* ini);
void FreeInputObjectData();
// At mission start: the game-object effects, each control's input id and the death view.
void BindInputControls();
// The ids are kept.
void UnbindInputControls();
// The object library's components, then CTL and VMG; the Targeting option.
void AcquireInputComponents();
void ReleaseInputComponents();
