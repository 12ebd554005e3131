/*
 * Keeps the list of player controls from configuration to live values. ReadInputObjectData fills
 * g_ControlBindings with names and types, BindInputControls later turns each name into an input
 * id, and ReadValues and GetValue then query the CTL component through those ids.
 * AcquireInputComponents has to run before binding and reading, because it fetches the components
 * they ask. The object library only borrows the name array, so freeing the list also clears its
 * pointers.
 */
#include "objects/aircraft/control_bindings.h"

#include <cstdio>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/strings.h"
#include "interfaces/ctl.h"
#include "interfaces/obj.h"
#include "interfaces/opt.h"
#include "interfaces/registry.h"
#include "interfaces/vmg.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/name_tables.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/object_effects.h"
#include "objects/framework/object_library.h"

ControlBindingList g_ControlBindings;

namespace {

const char* const CONTROL_TYPE_NAMES[] = {"RANGED_STATE", "SINGLE_STATE", "SINGLE_EVENT"};

float _ReadControl(const ControlBinding& control) {
    ControlMapInterface* ctl = g_AircraftLibrary.ctl;
    if (!ctl || control.inputId == -1) return 0.0f;
    // A ranged control at 500 reads as 0.5; the other types return their state number unscaled.
    if (control.type == CONTROL_RANGED_STATE) return ctl->ctlGetControlValue(control.inputId) * 0.001f;
    return static_cast<float>(ctl->ctlGetControlState(control.inputId));
}

void _FreeControls() {
    ControlBindingList& list = g_ControlBindings;
    for (int i = 0; i < list.controls.count; ++i) StrFree(&list.controls[i].name);
    list.controls.Free();
    FreeBlockMemory(list.names);
    // The array only points at the names freed above, so it goes with them, and the object
    // library's copy of the pointer is cleared to keep it from dangling.
    list.names = nullptr;
    list.stateControlCount = 0;
    g_ObjectLibrary.controlNames = nullptr;
    g_ObjectLibrary.controlCount = 0;
}

}  // namespace

int ControlBindingList::FindByName(const char* name) const {
    if (StrIsEmpty(name)) return -1;
    for (int i = 0; i < controls.count; ++i)
        if (!StrIsEmpty(controls[i].name) && StrEqual(controls[i].name, name, 0)) return i;
    return -1;
}

int ControlBindingList::ReadValues(float values[]) const {
    // With a null array nothing is written, but the count is still returned, so a caller can ask
    // for the size first.
    for (int i = 0; values && i < stateControlCount; ++i)
        if (controls[i].inputId != -1) values[i] = _ReadControl(controls[i]);
    return stateControlCount;
}

float ControlBindingList::GetValue(int index) const {
    const ControlBinding* control = controls.Get(index);
    return control ? _ReadControl(*control) : 0.0f;
}

int ControlBindingList::FindByControlId(int id) const {
    // Events and states get their ids from separate lookups, so a state control could carry the
    // same number; the search therefore starts after the state controls.
    for (int i = stateControlCount; i < controls.count; ++i)
        if (controls[i].inputId == id) return i;
    return -1;
}

int ControlBindingList::GetControlId(int index) const {
    const ControlBinding* control = controls.Get(index);
    return control ? control->inputId : -1;
}

void ReadInputObjectData(IniFileClass* ini) {
    ReadGameObjectData(ini);
    _FreeControls();
    ControlBindingList& list = g_ControlBindings;
    int count = ini ? ini->CountSections("Control%03d") : 0;
    if (count > 0 && list.controls.Allocate(count)) {
        list.stateControlCount = count;
        for (int i = 0; i < count; ++i) {
            char section[32];
            // Sections are numbered from 1 and the list from 0: Control001 becomes index 0.
            std::snprintf(section, sizeof section, "Control%03d", i + 1);
            ControlBinding& control = list.controls[i];
            control.name = IniReadStringCopy(ini, section, "Name", 0);
            control.type = ReadTableName(ini, section, "Type", CONTROL_TYPE_NAMES, 3, CONTROL_RANGED_STATE);
            control.inputId = -1;
            // The count starts at the full list and drops once, at the first event. With five
            // controls of which the fourth is the first event, it becomes 3; later events no
            // longer pass the equality test.
            if (control.type == CONTROL_SINGLE_EVENT && list.stateControlCount == count) list.stateControlCount = i;
        }
        list.names = static_cast<const char**>(AllocBlockMemory(count * static_cast<int>(sizeof(char*))));
        if (list.names) {
            for (int i = 0; i < count; ++i) list.names[i] = list.controls[i].name;
            g_ObjectLibrary.controlNames = list.names;
            g_ObjectLibrary.controlCount = count;
        }
    }
    StrFree(&g_AircraftLibrary.deathView);
    if (ini) g_AircraftLibrary.deathView = IniReadStringCopy(ini, "InputObjectData", "DeathView", 0);
}

void FreeInputObjectData() {
    StrFree(&g_AircraftLibrary.deathView);
    _FreeControls();
    FreeGameObjectData();
}

void BindInputControls() {
    BindGameObjectEffects();
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    ControlBindingList& list = g_ControlBindings;
    for (int i = 0; i < list.controls.count; ++i) {
        ControlBinding& control = list.controls[i];
        // Without the object manager every control is unbound and reads as 0.
        if (!obj) {
            control.inputId = -1;
        } else if (control.type == CONTROL_SINGLE_EVENT) {
            control.inputId = obj->objGetInputEventId(control.name);
        } else {
            control.inputId = obj->objGetInputStateId(control.name);
        }
    }
    ViewManagerInterface* vmg = g_ObjectLibrary.vmg;
    g_ObjectLibrary.deathViewIndex = vmg ? vmg->vmgFindView(g_AircraftLibrary.deathView) : -1;
}

void UnbindInputControls() { UnbindGameObjectEffects(); }

void AcquireInputComponents() {
    AcquireObjectComponents();
    AcquireLibraryComponent("CTL", &g_AircraftLibrary.ctl);
    AcquireLibraryComponent("VMG", &g_ObjectLibrary.vmg);
    // Set beforehand so that a missing OPT component or options file leaves targeting at 0.
    g_AircraftLibrary.targeting = 0;
    OptionsInterface* opt = nullptr;
    AcquireLibraryComponent("OPT", &opt);
    if (opt) {
        IniFileClass* options = nullptr;
        opt->optLendOptions(&options);
        if (options) g_AircraftLibrary.targeting = options->GetInt("GameplayOptions", "Targeting", 0);
        // The options are only lent: they go back before OPT itself is released, and the value
        // needed has been copied by then.
        opt->optReturnOptions(&options);
        ReleaseLibraryComponent("OPT", &opt);
    }
    // Indices 0, 4 and 8 are the diagonal of the 3 by 3 matrix.
    for (int i = 0; i < 9; ++i) g_AircraftLibrary.identity[i] = (i % 4 == 0) ? 1.0f : 0.0f;
}

// Released in the reverse order of AcquireInputComponents.
void ReleaseInputComponents() {
    ReleaseLibraryComponent("VMG", &g_ObjectLibrary.vmg);
    ReleaseLibraryComponent("CTL", &g_AircraftLibrary.ctl);
    ReleaseObjectComponents();
}
