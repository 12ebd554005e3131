/*
 * Owns the game's views and routes controls, frame updates and position queries to them. Init must
 * come first, as it acquires the components; vmgLoadViewList then reads classes and view records
 * from an ini file and builds one view object per usable record. Control events enter through
 * ViewControlHandler and may change the current view, and vmgUpdateViews advances that view and
 * the always-active ones by the frame time. Getters and setters exist twice, for a view given by
 * index and for the current one, with fixed fallbacks when there is none. ClearViews undoes a
 * load, and Exit calls it before releasing the components.
 */
#include "views/camera_manager.h"

#include <cstdio>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/ctl.h"
#include "interfaces/gfx.h"
#include "interfaces/registry.h"
#include "interfaces/wld.h"
#include "views/eject_view.h"
#include "views/fixed_view.h"
#include "views/flyby_view.h"
#include "views/free_view.h"
#include "views/tower_view.h"
#include "views/tracking_view.h"
#include "views/shoulder_view.h"
#include "views/padlock_view.h"
#include "views/tactical_view.h"
#include "views/target_view.h"
#include "views/view_components.h"
#include "views/weapon_view.h"

// Shared component pointers, acquired in Init and released in Exit. The code below tests CTL, WLD
// and GFX before each call, so it also runs without them.
ObjectManagerInterface* OBJ = nullptr;
ControlMapInterface* CTL = nullptr;
WorldInterface* WLD = nullptr;
RenderSystemInterface* GFX = nullptr;
MissionControlInterface* MSN = nullptr;
InputInterface* INP = nullptr;
// The way back from ViewControlHandler, which has no object of its own, to the manager. It is null
// before Init and after Exit, and the handler then ignores its events.
CameraManagerClass* g_ViewManager = nullptr;
// Fetched from GFX again at the start of each vmgUpdateViews and null when there is no GFX.
CameraBaseClass* g_FrameCamera = nullptr;

CameraManagerClass g_CameraManager;

namespace {

// BuildViews builds nothing when there are this many records or more.
constexpr int kViewArrayLimit = 65535;
constexpr int kViewListExtraSpace = 61440;
// The field of view reported when an index has no view or no view is current.
constexpr float kDefaultFOV = 45.0f;

void _Identity(float out[9]) {
    // The diagonal of a 3 x 3 matrix stored in a row lies at 0, 4 and 8, the multiples of 4.
    for (int i = 0; i < 9; ++i) out[i] = (i % 4 == 0) ? 1.0f : 0.0f;
}

void _Zeros(float out[3]) { out[0] = out[1] = out[2] = 0.0f; }

}  // namespace

// Resets the lists without deleting any view objects, so views from an earlier load must have gone
// through ClearViews first. g_ViewManager is set last, when the components have been asked for.
void CameraManagerClass::Init(ComponentRegistryInterface* registry) {
    currentIndex = -1;
    current = nullptr;
    enabled = 1;
    views.Free();
    activeViews.Clear();
    AcquireComponentAs(registry, "OBJ", &OBJ);
    AcquireComponentAs(registry, "CTL", &CTL);
    AcquireComponentAs(registry, "WLD", &WLD);
    AcquireComponentAs(registry, "GFX", &GFX);
    AcquireComponentAs(registry, "MSN", &MSN);
    AcquireComponentAs(registry, "INP", &INP);
    g_ViewManager = this;
}

// ClearViews has to run while CTL is still held, since it takes the control handlers back through
// it. The components are then released in the reverse of the order in which Init acquired them.
void CameraManagerClass::Exit(ComponentRegistryInterface* registry) {
    ClearViews();
    ReleaseComponentAs(registry, "INP", &INP);
    ReleaseComponentAs(registry, "MSN", &MSN);
    ReleaseComponentAs(registry, "GFX", &GFX);
    ReleaseComponentAs(registry, "WLD", &WLD);
    ReleaseComponentAs(registry, "CTL", &CTL);
    ReleaseComponentAs(registry, "OBJ", &OBJ);
    g_ViewManager = nullptr;
    g_FrameCamera = nullptr;
}

// The old list is dropped before the file is looked for, so a missing file leaves no views at all.
// The answer 1 means that the file was found, not that every view in it could be built.
int CameraManagerClass::vmgLoadViewList(const char* file) {
    ClearViews();
    if (!FileExists(file, 0)) {
        DebugTrace("...View List File %s not found!", file ? file : "");
        return 0;
    }
    IniFileClass ini(file, 0, 0, kViewListExtraSpace);
    // The order matters: view records are tied to classes by name, and the views are built from
    // both.
    LoadViewClasses(&ini);
    LoadViewRecords(&ini);
    BuildViews();
    return 1;
}

void CameraManagerClass::LoadViewClasses(IniFileClass* ini) {
    int count = ini->CountSections("ViewClass%03d");
    if (!classRecords.Allocate(count)) return;
    char section[32];
    // Sections count from 1 and the array from 0: ViewClass007 fills classRecords[6].
    for (int i = 1; i <= count; ++i) {
        std::snprintf(section, sizeof section, "ViewClass%03d", i);
        ReadViewClassRecord(&classRecords[i - 1], ini, section);
    }
}

// Keeps only records whose class is known and packs them without gaps. If View002 of three names
// an unknown class, View003 is read into the same slot 1 and filled ends at 2. Each kept record
// points into classRecords, so that array must stay in place as long as the records are used.
void CameraManagerClass::LoadViewRecords(IniFileClass* ini) {
    int count = ini->CountSections("View%03d");
    if (!viewRecords.Allocate(count)) return;
    int filled = 0;
    char section[32];
    for (int i = 1; i <= count; ++i) {
        ViewRecord* record = viewRecords.Get(filled);
        std::snprintf(section, sizeof section, "View%03d", i);
        // The class name comes back apart from the record and is freed here once the search is
        // over.
        char* className = ReadViewRecord(record, ini, section);
        for (int c = 0; c < classRecords.GetCount() && !record->viewClass; ++c)
            if (StrEqual(className, classRecords[c].name, 0)) record->viewClass = &classRecords[c];
        StrFree(&className);
        if (record->viewClass) {
            ++filled;
            continue;
        }
        // The next section is written over this record, so its texts must not be lost with it.
        DebugTrace("View Data %s not found!", record->name ? record->name : "");
        FreeViewTexts(record);
        *record = ViewRecord{};
    }
    viewRecords.index = filled;
}

// The caller takes ownership of the new view. A null answer also covers type numbers outside the
// list.
ViewBaseClass* CameraManagerClass::_MakeView(int type) {
    switch (type) {
    case FREE_VIEW: return new FreeViewClass();
    case FIXED_VIEW: return new FixedViewClass();
    case FLYBY_VIEW: return new FlybyViewClass();
    case EJECT_VIEW: return new EjectViewClass();
    case MOVING_VIEW: return new MovingViewClass();
    case TRACKING_VIEW: return new TrackingViewClass();
    case TOWER_VIEW: return new TowerViewClass();
    case SHOULDER_VIEW: return new ShoulderViewClass();
    case WEAPON_VIEW: return new WeaponViewClass();
    case PADLOCK_VIEW: return new PadlockViewClass();
    case TACTICAL_VIEW: return new TacticalViewClass();
    case TARGET_VIEW: return new TargetViewClass();
    default: return nullptr;  // CHASE_VIEW: a type with no class behind it
    }
}

// Builds the view objects, hooks up their controls and, last, resolves each class's default view.
// A record that fails is traced and skipped, and the others are still built.
void CameraManagerClass::BuildViews() {
    int count = viewRecords.GetCount();
    if (count >= kViewArrayLimit) return;
    views.Allocate(count);
    views.fixed = 1;
    for (int i = 0; i < count; ++i) {
        ViewRecord* record = &viewRecords[i];
        if (!record->viewClass) continue;
        ViewBaseClass* view = _MakeView(record->viewClass->type);
        if (!view) {
            DebugTrace("Unable to allocate memory for view %s", record->name ? record->name : "");
            continue;
        }
        if (!views.Add(view)) {
            DebugTrace("Unable to append view %s to the list!", record->name ? record->name : "");
            // The list did not take the view, so nothing else would delete it.
            delete view;
            continue;
        }
        // A view's index is its place in views, not its record number: if record 1 is skipped, the
        // view of record 2 gets index 1.
        view->Init(record, views.GetCount() - 1);
        view->Reset();
        const ViewClassRecord* viewClass = record->viewClass;
        const int controls[] = {record->gotoControl,        record->cycleNextControl, record->cyclePrevControl,
                                viewClass->pitchControl,    viewClass->yawControl,    viewClass->rollControl,
                                viewClass->zoomControl,     viewClass->zoomOutControl};
        // A control of -1 is unassigned. Views of one class repeat the same class controls, which
        // _InstallControlHandler filters out.
        for (int control : controls)
            if (control != -1) _InstallControlHandler(control);
        // activeViews only borrows the pointer; views remains the owner.
        if ((record->flags & VIEW_UPDATE_ALWAYS) && !activeViews.Append(view))
            DebugTrace("Unable to append view %s to active view list!", record->name ? record->name : "");
    }
    // A second pass, because a class may name any view as its default and vmgFindView can only
    // find views already built. defaultView stays -1 without a name or a match.
    for (int c = 0; c < classRecords.GetCount(); ++c) {
        ViewClassRecord& viewClass = classRecords[c];
        viewClass.defaultView = -1;
        if (StrIsEmpty(viewClass.defaultViewName)) continue;
        viewClass.defaultView = vmgFindView(viewClass.defaultViewName);
        if (viewClass.defaultView == -1)
            DebugTrace("View class %s - default view %s not found!", viewClass.name ? viewClass.name : "",
                       viewClass.defaultViewName);
    }
}

// Registers the shared handler once per control and remembers the control for
// _RemoveControlHandlers.
void CameraManagerClass::_InstallControlHandler(int controlId) {
    for (int i = 0; i < m_installedCount; ++i)
        if (m_installedControls[i] == controlId) return;
    // The list grows 16, 32, 64 and so on, and does so before the handler is set: if memory runs
    // out, no handler is left registered that the list does not know of.
    if (m_installedCount == m_installedCapacity) {
        int capacity = m_installedCapacity ? m_installedCapacity * 2 : 16;
        int* grown = static_cast<int*>(ShellNew(static_cast<size_t>(capacity) * sizeof(int)));
        if (!grown) return;
        for (int i = 0; i < m_installedCount; ++i) grown[i] = m_installedControls[i];
        ShellDelete(m_installedControls);
        m_installedControls = grown;
        m_installedCapacity = capacity;
    }
    if (CTL) CTL->ctlSetControlHandler(controlId, ViewControlHandler, nullptr);
    m_installedControls[m_installedCount++] = controlId;
}

void CameraManagerClass::_RemoveControlHandlers() {
    // CTL would otherwise call into views that are gone, or into a library already unloaded.
    for (int i = 0; i < m_installedCount; ++i)
        if (CTL) CTL->ctlSetControlHandler(m_installedControls[i], nullptr, nullptr);
    ShellDelete(m_installedControls);
    m_installedControls = nullptr;
    m_installedCount = m_installedCapacity = 0;
}

// Undoes a load and leaves the manager ready for the next one. Handlers go first so that no
// control reaches a deleted view, then the views, and only then the records that were passed to
// their Init.
void CameraManagerClass::ClearViews() {
    _RemoveControlHandlers();
    // views stores untyped pointers, so each object is deleted through its class here before the
    // array is freed.
    for (int i = 0; i < views.GetCount(); ++i) delete static_cast<ViewBaseClass*>(views.Get(i));
    views.Free();
    activeViews.Clear();
    for (int c = 0; c < classRecords.GetCount(); ++c) FreeViewClassTexts(&classRecords[c]);
    classRecords.Destroy();
    for (int v = 0; v < viewRecords.GetCount(); ++v) FreeViewTexts(&viewRecords[v]);
    viewRecords.Destroy();
    currentIndex = -1;
    current = nullptr;
}

// Searches from the last view touched and wraps around: with five views and views.index 3 the
// order is 3, 4, 0, 1, 2. Asking for the same name again therefore succeeds at once. If two views
// share a name, the starting place decides which one is returned.
int CameraManagerClass::vmgFindView(const char* viewName) {
    int count = views.GetCount();
    if (count > 0 && !StrIsEmpty(viewName)) {
        int start = views.index < 0 || views.index >= count ? 0 : views.index;
        for (int step = 0; step < count; ++step) {
            int i = (start + step) % count;
            ViewBaseClass* view = static_cast<ViewBaseClass*>(views.Get(i));
            if (view && view->HasName(viewName)) {
                views.index = i;
                return i;
            }
        }
        // After a miss the next search starts at 0.
        views.index = -1;
    }
    DebugTrace("View name %s not found...", viewName ? viewName : "");
    return -1;
}

// Returns null for an index out of range. Otherwise it also moves views.index, so even a plain
// getter by index changes where vmgFindView starts.
ViewBaseClass* CameraManagerClass::_ViewAt(int index) {
    if (index < 0 || index >= views.GetCount()) return nullptr;
    views.index = index;
    return static_cast<ViewBaseClass*>(views.Get(index));
}

// The new view receives the one being left and may refuse; current and currentIndex change
// together, and only after it has accepted.
int CameraManagerClass::vmgSelectView(int index, int arg) {
    ViewBaseClass* view = _ViewAt(index);
    if (!view || !view->Select(arg, current)) return 0;
    current = view;
    currentIndex = index;
    return 1;
}

// Like vmgSelectView, but passes an object and the jump argument to Activate in place of Select.
int CameraManagerClass::vmgSelectViewEx(int index, int objectId, int jump) {
    ViewBaseClass* view = _ViewAt(index);
    if (!view || !view->Activate(objectId, jump, current)) return 0;
    current = view;
    currentIndex = index;
    return 1;
}

// Offers the control to the current view, then to views that have it as their goto control, and
// last to the valid always-active views. The first to use it ends the search.
int CameraManagerClass::vmgHandleControl(int controlId) {
    if (!enabled) return 0;
    if (current) {
        int used = current->HandleControl(controlId);
        if (used) return used;
    }
    for (int i = 0; i < views.GetCount(); ++i) {
        views.index = i;
        ViewBaseClass* view = static_cast<ViewBaseClass*>(views.Get(i));
        if (!view || !view->IsGotoControl(controlId)) continue;
        // Pressing the current view's own goto control resets its targets, and the search goes on.
        // If views 2 and 5 share a control that the current view does not use itself, pressing it
        // in view 2 moves on to 5, and in view 5 back to 2.
        if (view == current) {
            view->ResetTargets();
        } else if (view->Select(0, current)) {
            current = view;
            currentIndex = i;
            return i;
        }
    }
    for (ListNode* node = activeViews.head; node; node = node->next) {
        ViewBaseClass* view = static_cast<ViewBaseClass*>(node->item);
        if (view == current || !view->IsValid()) continue;
        int used = view->HandleControl(controlId);
        if (used) return used;
    }
    return 0;
}

// Looks at goto controls only, not at cycle, zoom or angle controls, and answers even while the
// manager is disabled.
int CameraManagerClass::vmgIsViewControl(int controlId) {
    for (int i = 0; i < views.GetCount(); ++i) {
        ViewBaseClass* view = static_cast<ViewBaseClass*>(views.Get(i));
        if (view && view->IsGotoControl(controlId)) return 1;
    }
    return 0;
}

// Runs once per frame. The camera is fetched before any view is updated, so all views in this pass
// see the same one.
void CameraManagerClass::vmgUpdateViews(float dt) {
    g_FrameCamera = GFX ? GFX->gfxGetCamera() : nullptr;
    if (current && !current->IsValid()) {
        // The fallbacks are tried in turn, each only if the one before returned 0: the previous
        // view, another object, the class of last resort being the default view. The pointer is
        // kept because selecting a view changes current in between.
        ViewBaseClass* leaving = current;
        if (!leaving->ReturnToPrevious() && !leaving->CycleObject(1)) leaving->SelectDefaultView();
    }
    // Reads current anew, so a view selected just above is already updated in this frame.
    if (current) {
        current->Update(dt);
        current->ClampToWorld();
    }
    for (ListNode* node = activeViews.head; node; node = node->next) {
        ViewBaseClass* view = static_cast<ViewBaseClass*>(node->item);
        // The current view has had its update; a second one would advance it by dt twice.
        if (view == current || !view->IsValid()) continue;
        view->Update(dt);
        view->ClampToWorld();
    }
}

int CameraManagerClass::vmgIsCurrentViewInside() { return current ? current->IsInsideView() : 0; }

void CameraManagerClass::vmgCurrentViewNotify(int value) {
    if (current) current->NotifyCockpit(value);
}

float CameraManagerClass::vmgGetViewFOV(int index) {
    ViewBaseClass* view = _ViewAt(index);
    return view ? view->GetFOV() : kDefaultFOV;
}

int CameraManagerClass::vmgGetViewFocusObject(int index) {
    ViewBaseClass* view = _ViewAt(index);
    return view ? view->GetFocusObject() : -1;
}

// Without a view the world's default position is given; without WLD as well, out is left as it
// was.
void CameraManagerClass::vmgGetViewPosition(int index, double out[3]) {
    if (!out) return;
    ViewBaseClass* view = _ViewAt(index);
    if (view) view->GetPosition(out);
    else if (WLD) WLD->wldGetDefaultViewPosition(out);
}

void CameraManagerClass::vmgGetViewVelocity(int index, float out[3]) {
    if (!out) return;
    ViewBaseClass* view = _ViewAt(index);
    if (view) view->GetVelocity(out);
    else _Zeros(out);
}

// Falls back to the identity matrix and returns out itself, so the call can be used inside an
// expression.
float* CameraManagerClass::vmgGetViewOrientation(int index, float out[9]) {
    if (!out) return out;
    ViewBaseClass* view = _ViewAt(index);
    if (view) view->GetOrientation(out);
    else _Identity(out);
    return out;
}

void CameraManagerClass::vmgGetViewAngles(int index, float out[3]) {
    if (!out) return;
    ViewBaseClass* view = _ViewAt(index);
    if (view) view->GetAngles(out);
    else _Zeros(out);
}

// The setters by index do nothing when the index has no view or the pointer is null.
void CameraManagerClass::vmgSetViewPosition(int index, const double position[3]) {
    ViewBaseClass* view = _ViewAt(index);
    if (view && position) view->SetPosition(position);
}

void CameraManagerClass::vmgSetViewVelocity(int index, const float velocity[3]) {
    ViewBaseClass* view = _ViewAt(index);
    if (view && velocity) view->SetVelocity(velocity);
}

void CameraManagerClass::vmgSetViewOrientation(int index, const float orientation[9]) {
    ViewBaseClass* view = _ViewAt(index);
    if (view && orientation) view->SetOrientation(orientation);
}

void CameraManagerClass::vmgSetViewAngles(int index, const float angles[3]) {
    ViewBaseClass* view = _ViewAt(index);
    if (view && angles) view->SetAngles(angles);
}

// From here on the functions serve the current view. They do not go through _ViewAt, so
// views.index stays where it is.
float CameraManagerClass::vmgGetFOV() { return current ? current->GetFOV() : kDefaultFOV; }

int CameraManagerClass::vmgGetFocusObject() { return current ? current->GetFocusObject() : -1; }

// Uses the same fallbacks as vmgGetViewPosition.
void CameraManagerClass::vmgGetPosition(double out[3]) {
    if (!out) return;
    if (current) current->GetPosition(out);
    else if (WLD) WLD->wldGetDefaultViewPosition(out);
}

float* CameraManagerClass::vmgGetVelocity(float out[3]) {
    if (!out) return nullptr;
    if (current) current->GetVelocity(out);
    else _Zeros(out);
    return out;
}

float* CameraManagerClass::vmgGetOrientation(float out[9]) {
    if (!out) return nullptr;
    if (current) current->GetOrientation(out);
    else _Identity(out);
    return out;
}

float* CameraManagerClass::vmgGetAngles(float out[3]) {
    if (!out) return nullptr;
    if (current) current->GetAngles(out);
    else _Zeros(out);
    return out;
}

// The setters of the current view are ignored while no view is selected.
void CameraManagerClass::vmgSetPosition(const double position[3]) {
    if (current && position) current->SetPosition(position);
}

void CameraManagerClass::vmgSetVelocity(const float velocity[3]) {
    if (current && velocity) current->SetVelocity(velocity);
}

void CameraManagerClass::vmgSetOrientation(const float orientation[9]) {
    if (current && orientation) current->SetOrientation(orientation);
}

void CameraManagerClass::vmgSetAngles(const float angles[3]) {
    if (current && angles) current->SetAngles(angles);
}

// Finds the first snap view, other than the current one, that has this goto control. It only looks
// and selects nothing; -1 means none, or that the manager is disabled.
int CameraManagerClass::FindSnapView(int controlId) {
    if (!enabled) return -1;
    for (int i = 0; i < views.GetCount(); ++i) {
        ViewBaseClass* view = static_cast<ViewBaseClass*>(views.Get(i));
        if (view && view != current && view->IsSnapView() && view->IsGotoControl(controlId)) return view->GetIndex();
    }
    return -1;
}

// The one handler registered for every control. Events whose low four bits are all clear are
// ignored: a value of 0x10 does nothing, while 0x11 is passed on.
int CameraManagerClass::ViewControlHandler(int controlId, int value, void*) {
    if (!(value & 0xF) || !g_ViewManager) return 0;
    return g_ViewManager->vmgHandleControl(controlId);
}
