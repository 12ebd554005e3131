/*
 * Lets the player arm and mark the aircraft of a flight, one member at a time. The member's record
 * is the state the lists edit: a change in a menu list is read into memberEntry, then the lists,
 * texts and images that depend on it are filled again from the record. Stores move between the
 * stations and the stock in g_Loadout, so what one station group takes limits what the others are
 * offered. Member comes first, then type, station groups, station line and weights, since each
 * step uses what the earlier ones set. Fuel and ammunition stay in their lists until
 * ApplyFuelAndAmmo copies them to the record.
 */
#include "mission/screens/loadout_screen.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/calendar.h"
#include "core/folders.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/paths.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/display_object.h"
#include "interfaces/dsp.h"
#include "interfaces/host_objects.h"
#include "interfaces/menu_items.h"
#include "interfaces/mission_records.h"
#include "interfaces/mnu.h"
#include "interfaces/registry.h"
#include "interfaces/txt.h"
#include "mission/runtime/mission_control.h"
#include "mission/screens/screen_drawing.h"
#include "mission/world/loadout.h"
#include "mission/world/mission_globals.h"
#include "objects/framework/damage_data.h"

namespace {

constexpr const char* LOADOUT_TEXT_FILE = "LoadoutScreen.str";
constexpr int LOADOUT_TEXT_SIZE = 260;
// The position in this table is the row in the fuel list: row 0 is 100 and row 3 is 25.
// InitMenuCode fills the list from it, and ShowLoadout turns a stored percentage back into a row
// by arithmetic, so changing the steps means changing that formula and the clamps too.
constexpr int FUEL_STEPS[4] = {100, 75, 50, 25};
// Rows of the ammunition list in the same way, but with a fifth row for 0, so its last row is 4
// where the fuel list ends at 3.
constexpr int AMMO_STEPS[5] = {100, 75, 50, 25, 0};
constexpr float POUNDS_PER_KILOGRAM = 2.204623f;
constexpr float GUN_AMMUNITION_FACTOR = 3.05f;
constexpr uint32_t LOADOUT_LAUNCH_RAIL_FLAG = 0x20;
constexpr uint32_t STATION_LINE_TRANSPARENT = 0x00FF00FF;

// Held from InitMenuCode to ExitMenuCode. The station line needs it to make its images and to
// release them, and both methods do without it when it is null.
DisplayInterface* g_LoadoutDsp = nullptr;

// Gives an empty string instead of null when the text service or the key is missing, so the result
// can go straight to a list or a copy.
const char* _LoadoutText(const char* key) {
    const char* text = g_Mission.txt ? g_Mission.txt->txtGetText(LOADOUT_TEXT_FILE, key) : nullptr;
    return text ? text : "";
}

// Asks the catalog set in g_Loadout, or the weapon list when none is set. A negative index, which
// stands for no weapon or no rack in choices and loadout entries, fails here before the catalog is
// asked.
bool _LoadoutWeapon(int index, LoadoutWeapon* out) {
    static WeaponListCatalog weaponList;
    LoadoutWeaponCatalog* source = g_Loadout.catalog ? g_Loadout.catalog : &weaponList;
    return index >= 0 && source->GetWeapon(index, out);
}

// Must choose its source exactly as _LoadoutWeapon does, because FillGroupChoices uses the count
// from here as the bound for the indexes it passes there.
int _LoadoutWeaponCount() {
    static WeaponListCatalog weaponList;
    LoadoutWeaponCatalog* source = g_Loadout.catalog ? g_Loadout.catalog : &weaponList;
    return source->GetWeaponCount();
}

int _LoadoutClamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// The station index comes from the aircraft's data and is the position in the member's loadout
// array, so it is checked against the array's size. Null means the station has no entry, and
// callers skip it.
Loadout* _StationEntry(AircraftMemberRecord* entry, const WeaponStationData* station) {
    if (!entry || !station || station->stationIndex < 0 || station->stationIndex >= LOADOUT_STATIONS) return nullptr;
    return &entry->loadout[station->stationIndex];
}

// The rack positions a station can use (its rack limit flags keep one side only).
int _UsableRackPositions(const LoadoutWeapon& rack, const WeaponStationData* station) {
    // The sign of a position's x tells the sides apart: the outside-only flag drops x above 0, the
    // inside-only flag drops x below 0, and a position at exactly 0 passes both. With x of -0.3, 0
    // and 0.3, either flag alone leaves two usable positions and no flag leaves three.
    int usable = 0;
    for (int p = 0; p < rack.rackPositionCount && rack.rackPositions; ++p) {
        const float x = rack.rackPositions[p][0];
        if ((station->flags & STATION_RACK_LIMIT_OUTSIDE_ONLY) && x > 0.0f) continue;
        if ((station->flags & STATION_RACK_LIMIT_INSIDE_ONLY) && x < 0.0f) continue;
        ++usable;
    }
    return usable;
}

// The main file of an aircraft type: the file named after its folder, in that folder.
IniFileClass* _OpenTypeFile(const AircraftTypeEntry* type) {
    // Takes what follows the last slash of either kind as the file name, so a folder
    // "Objects\Plane" gives the name "Plane". The caller owns the returned object and must delete
    // it; null means there is no type or no folder.
    if (!type || StrIsEmpty(type->folder)) return nullptr;
    const char* name = type->folder;
    for (const char* p = type->folder; *p; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    char path[LOADOUT_TEXT_SIZE];
    MakeFileName(type->folder, name, "INI", path, sizeof path);
    return new IniFileClass(path, 0, 0, 61440);
}

bool _LoadoutFileExists(const char* path) { return !StrIsEmpty(path) && FileExists(path, 1) != 0; }

}  // namespace

LoadoutScreenClass::LoadoutScreenClass()
    : mission(nullptr), flight(nullptr), stationGroups(nullptr), aircraftType(-1), member(0), memberEntry(nullptr),
      typeEntry(nullptr), quantityColumn(0), priceColumn(-1), supplyFlag(0), emptyWeight(0.0f), fuelCapacity(0.0f),
      gunAmmunitionWeight(0.0f), weightText{}, loadedMarkers{}, shownGroups(0), groups{}, groupLists{} {}

// Deletes the choice records still held. The images and the stock are not touched here:
// ExitMenuCode gives those back while the display component is still held.
LoadoutScreenClass::~LoadoutScreenClass() {
    for (int g = 0; g < LOADOUT_SHOWN_GROUPS; ++g) _FreeChoices(g);
}

// Returns null without the menus or when the item lacks the interface, so callers test the result.
// The interface arrives as an untyped pointer and the cast is unchecked: T must be the class that
// belongs to the id, or calls go through the wrong type.
template <class T> T* LoadoutScreenClass::_Item(int number, int id) {
    void* out = nullptr;
    if (!mnu || !mnu->mnuQueryItemInterface(number, static_cast<MenuItemInterfaceId>(id), &out)) return nullptr;
    return static_cast<T*>(out);
}

// Switches an item through the interface it is asked for by. Ids other than list, text and image
// go through the general item interface, whatever id was passed.
void LoadoutScreenClass::_SetItemActive(int number, int id, bool active) {
    switch (id) {
    case MENUIF_LIST:
        if (auto* list = _Item<ListFieldInterface>(number, id)) list->SetActive(active);
        break;
    case MENUIF_TEXT:
        if (auto* text = _Item<StaticTextInterface>(number, id)) text->SetActive(active);
        break;
    case MENUIF_IMAGE:
        if (auto* image = _Item<ImageInterface>(number, id)) image->SetActive(active);
        break;
    default:
        if (auto* item = _Item<MenuItemInterface>(number, MENUIF_ITEM)) item->SetActive(active);
        break;
    }
}

void LoadoutScreenClass::_SetText(int number, const char* text) {
    if (auto* label = _Item<StaticTextInterface>(number, MENUIF_TEXT)) label->SetText(text);
}

// The list holds plain pointers, so each record is deleted first and the list is emptied
// afterwards. Pointers got from _Choice for this group are invalid after this.
void LoadoutScreenClass::_FreeChoices(int group) {
    ListClass<LoadoutChoice>& choices = groupChoices[group];
    for (choices.Rewind(); choices.GetCurrent(); choices.Next()) delete choices.GetCurrent();
    choices.Clear();
}

// The row of a group's list is also the index of its record here. FillGroupChoices keeps the two
// in step by adding to both or to neither.
LoadoutChoice* LoadoutScreenClass::_Choice(int group, int index) { return groupChoices[group].Get(index); }

// Ignores stations without a marker, which is the normal case when the station line could not be
// built, so callers need not know whether it was.
void LoadoutScreenClass::_ShowMarker(int station, bool visible) {
    if (station < 0 || station >= LOADOUT_STATIONS || !loadedMarkers[station]) return;
    if (visible) loadedMarkers[station]->Redraw();
    loadedMarkers[station]->SetVisible(visible);
}

// -- set-up ----------------------------------------------------------------------------------

int LoadoutScreenClass::InitMenuCode() {
    // The base class runs first, and its result is returned on each path, even when the menus or
    // the flight are missing and the screen stays unfilled.
    const int result = MenuCodeClass::InitMenuCode();
    for (DisplayObject*& marker : loadedMarkers) marker = nullptr;
    AcquireComponentAs(ShellRegistry(), "DSP", &g_LoadoutDsp);
    if (!mnu) return result;  // without the menus there is nothing to show
    IniFileClass* ini = mnu->mnuGetMenuIni(1);
    quantityColumn = ini ? ini->GetInt("SupplyText", "QuantityOffset", 0) : 0;
    priceColumn = ini ? ini->GetInt("SupplyText", "PriceOffset", 0) : 0;
    if (g_Mission.txt) g_Mission.txt->txtLoadTextFile(LOADOUT_TEXT_FILE);

    mission = nullptr;
    if (g_Mission.control) g_Mission.control->msnGetMission(&mission);
    // Without a flight the set-up stops below and memberEntry stays unset. MenuMessage tests
    // flight for the same reason before it reaches methods that use the entry.
    flight = mission && g_Mission.control ? g_Mission.control->GetAircraftMission(mission->playerMission) : nullptr;
    member = mission ? _LoadoutClamp(mission->playerMember, 0, LOADOUT_STATIONS - 1) : 0;
    if (!flight) return result;

    // The order matters: selecting the member sets memberEntry, showing the type sets aircraftType
    // and typeEntry, and the texture and number lists are filled for that type. The squadron list
    // depends on the member's marking.
    FillFlightMemberList();
    ShowFlightMemberSelection();
    FillAircraftTypeList();
    ShowAircraftType();
    FillTextureList();
    ShowTexturePreview();
    FillMarkingList();
    ShowMarkingSelection();
    FillSquadronChoiceList();
    ShowSquadronSelection();
    FillNumberChoiceList();
    ShowNumberSelection();

    char text[32];
    // The rows are added before ShowLoadout below, which selects one of them from the member's
    // stored percentages.
    if (auto* fuel = _Item<ListFieldInterface>(9, MENUIF_LIST)) {
        for (int value : FUEL_STEPS) {
            std::snprintf(text, sizeof text, "%0.0f %%", static_cast<double>(value));
            fuel->AddString(text);
        }
    }
    if (auto* ammo = _Item<ListFieldInterface>(10, MENUIF_LIST)) {
        for (int value : AMMO_STEPS) {
            std::snprintf(text, sizeof text, "%0.0f %%", static_cast<double>(value));
            ammo->AddString(text);
        }
    }
    char date[LOADOUT_TEXT_SIZE] = "";
    if (g_Mission.txt) g_Mission.txt->txtFormatDate(&mission->header.startDate, date, sizeof date, 0);
    _SetText(57, date);

    g_Loadout.settings = mission;
    g_Loadout.mission = flight;
    // The stock has to be in place before the station groups are built, because each weapon is
    // offered according to it. The station line must exist before ShowLoadout, which reveals its
    // markers, and the base weights must be known by then too, since the gun ammunition weight
    // decides whether the ammunition list is enabled.
    LoadSupply();
    BuildStationGroups();
    BuildStationLine();
    ComputeBaseWeights();
    ShowLoadout();
    ShowWeights();
    if (supplyFlag == 0) {
        _SetItemActive(55, MENUIF_TEXT, false);
        _SetItemActive(60, MENUIF_IMAGE, false);
        _SetItemActive(61, MENUIF_ITEM, false);
        _SetItemActive(62, MENUIF_TEXT, false);
    }
    return result;
}

// Undoes the set-up. The station line is released before the display component because its images
// are given back through that component, and the base class closes last.
void LoadoutScreenClass::ExitMenuCode() {
    aircraftTypeIds.Clear();
    markingIds.Clear();
    squadronNumbers.Clear();
    ReleaseStationLine();
    ClearStationGroups();
    g_Loadout.ClearInventory();
    if (g_Mission.txt) g_Mission.txt->txtUnloadTextFile(LOADOUT_TEXT_FILE);
    ReleaseComponentAs(ShellRegistry(), "DSP", &g_LoadoutDsp);
    g_LoadoutDsp = nullptr;
    MenuCodeClass::ExitMenuCode();
}

// Handles the buttons that leave the screen. Items 26 and 27 first copy fuel and ammunition into
// the member's record, as these two are not stored when their lists change; item 1 leaves without
// that copy. Station, type and marking choices were already written when they were made. Results
// below 1 are passed on unchanged.
int LoadoutScreenClass::InputEvent(const InputEventRecord* event) {
    const int item = _GetInputItem(event);
    if (item < 1) return item;
    switch (item) {
    case 1: return mnu->mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 1);
    case 26:
        ApplyFuelAndAmmo();
        StoreMissionAircraftType();
        return mnu->mnuPostMessage(MNU_MSG_GOTO_REMEMBERED, 0);
    case 27:
        ApplyFuelAndAmmo();
        return mnu->mnuPostMessage(MNU_MSG_EXIT, 1);
    default: return 0;
    }
}

// The parameter is the number of the item that changed. Items 2 to 7 are the station group lists:
// the choice is applied first, then the lists of the shown groups are refilled because the stock
// moved, and then ShowLoadout selects the rows again, since refilling empties the lists. Fuel and
// ammunition, items 9 and 10, only change the weights shown.
void LoadoutScreenClass::MenuMessage(int parameter) {
    if (!flight) return;
    if (parameter >= 2 && parameter <= 7) {
        ApplyGroupChoice(parameter - 2);
        RedrawStationGroups();
        ShowLoadout();
        ShowWeights();
        return;
    }
    switch (parameter) {
    case 9:
    case 10: ShowWeights(); break;
    case 39: OnAircraftTypeChanged(); break;
    case 40: OnTextureChanged(); break;
    case 41: OnFlightMemberChanged(); break;
    case 42: OnMarkingChanged(); break;
    case 43: OnSquadronChanged(); break;
    case 44: OnNumberChanged(); break;
    default: break;
    }
}

// Takes the type of the player's own member, which need not be the member shown on the screen, and
// uses it for the mission and for the shared background. Without a path the background is left as
// it is.
void LoadoutScreenClass::StoreMissionAircraftType() {
    if (!mission || !flight) return;
    mission->aircraftTypeIndex = flight->members[_LoadoutClamp(mission->playerMember, 0, 31)].typeIndex;
    const char* path = g_Mission.aircraftTypes ? g_Mission.aircraftTypes->GetHangarScreenPath(mission->aircraftTypeIndex)
                                               : nullptr;
    if (path && mnu) mnu->mnuSetSharedBackground(path);
}

// -- flight member ---------------------------------------------------------------------------

void LoadoutScreenClass::FillFlightMemberList() {
    auto* list = _Item<ListFieldInterface>(41, MENUIF_LIST);
    if (!list || !g_Mission.control) return;
    // The size of the formation's level 1 splits the flight into elements for the labels, and the
    // floor of 1 keeps the division below defined. With a size of 2, members 0 to 3 are labelled
    // 11, 12, 21 and 22 after the flight's name.
    int element = g_Mission.control->formations.GetLevelSize(flight->formationType, 1);
    if (element < 1) element = 1;
    char text[LOADOUT_TEXT_SIZE];
    for (int k = 0; k < flight->size && k < LOADOUT_STATIONS; ++k) {
        std::snprintf(text, sizeof text, "%s %d%d", flight->name, k / element + 1, k % element + 1);
        list->AddString(text);
    }
}

// Moves memberEntry to the current member. The other methods read and write the aircraft through
// this pointer, so this has to run before them whenever member changes.
void LoadoutScreenClass::ShowFlightMemberSelection() {
    member = _LoadoutClamp(member, 0, LOADOUT_STATIONS - 1);
    memberEntry = &flight->members[member];
    if (auto* list = _Item<ListFieldInterface>(41, MENUIF_LIST)) list->SetSelection(member);
}

// Keeps the current member when the list is missing or has no selection. It changes the index
// alone; ShowFlightMemberSelection must follow to move memberEntry.
void LoadoutScreenClass::ReadFlightMemberSelection() {
    auto* list = _Item<ListFieldInterface>(41, MENUIF_LIST);
    if (list && list->GetSelection() >= 0) member = _LoadoutClamp(list->GetSelection(), 0, LOADOUT_STATIONS - 1);
}

void LoadoutScreenClass::OnFlightMemberChanged() {
    // Has to come first: the lists still show the previous member and memberEntry still points to
    // it, so its fuel and ammunition are stored with the right aircraft. gunAmmunitionWeight,
    // which the call tests, is also still that of the previous type.
    ApplyFuelAndAmmo();
    ReleaseStationLine();
    ClearStationGroups();
    ClearTextureList();
    ClearSquadronChoiceList();
    ClearNumberChoiceList();
    ReadFlightMemberSelection();
    ShowFlightMemberSelection();
    ShowAircraftType();
    ShowMarkingSelection();
    FillTextureList();
    ShowTexturePreview();
    FillSquadronChoiceList();
    ShowSquadronSelection();
    FillNumberChoiceList();
    ShowNumberSelection();
    // Rebuilt even when both members fly the same type, because the choices include what this
    // member already carries and the markers show this member's loaded stations.
    BuildStationGroups();
    BuildStationLine();
    ComputeBaseWeights();
    ShowLoadout();
    ShowWeights();
}

// -- aircraft type ---------------------------------------------------------------------------

void LoadoutScreenClass::FillAircraftTypeList() {
    FillAircraftList(_Item<ListFieldInterface>(39, MENUIF_LIST), 1, mission->header.startDate.year, &aircraftTypeIds,
                     flight->missionType);
}

void LoadoutScreenClass::ShowAircraftType() {
    // From here on aircraftType and typeEntry describe the member's type. A failed lookup leaves
    // typeEntry null, which the weights, the station line and the texture preview each test for.
    aircraftType = memberEntry->typeIndex;
    auto* list = _Item<ListFieldInterface>(39, MENUIF_LIST);
    // The list was filled for the mission's year and kind, so the member's type may be absent from
    // it. It is then added, so that there is a row to select.
    if (list && aircraftTypeIds.Find(aircraftType) < 0) AddAircraftToList(list, &aircraftTypeIds, aircraftType);
    SelectListEntryById(list, &aircraftTypeIds, aircraftType);
    void* entry = nullptr;
    typeEntry = nullptr;
    if (g_Mission.aircraftTypes && g_Mission.aircraftTypes->GetTypeEntry(aircraftType, &entry))
        typeEntry = static_cast<AircraftTypeEntry*>(entry);

    auto* picture = _Item<ImageInterface>(38, MENUIF_IMAGE);
    bool shown = false;
    if (picture && typeEntry) {
        // The current folder is changed for reading the type's file and put back by PopFolder, so
        // the two calls must stay paired on each path between them.
        PushFolder();
        ChangeFolder(typeEntry->folder);
        IniFileClass* main = _OpenTypeFile(typeEntry);
        char file[LOADOUT_TEXT_SIZE] = "";
        if (main) main->GetString("AircraftData", "LoadoutImage", "", file, sizeof file, 0);
        delete main;
        char path[LOADOUT_TEXT_SIZE] = "";
        if (!StrIsEmpty(file)) CombinePath(typeEntry->folder, file, path, sizeof path);
        PopFolder();
        if (!StrIsEmpty(file) && _LoadoutFileExists(path)) {
            picture->SetActive(true);
            picture->SetImage(path);
            shown = true;
        }
    }
    // The picture is hidden when the type names no image or the image file is absent, so that the
    // previous type's picture does not stay on screen.
    if (picture && !shown) picture->SetActive(false);
    if (mnu) mnu->mnuPostMessage(MNU_MSG_REDRAW, 0);
}

// Returns true only for a real change and has then already written the new type to the record.
// aircraftType and typeEntry still describe the old one until ShowAircraftType runs.
bool LoadoutScreenClass::ReadAircraftTypeSelection() {
    const int selected = GetSelectedAircraft(_Item<ListFieldInterface>(39, MENUIF_LIST), &aircraftTypeIds, nullptr, 0);
    if (selected < 0 || selected == memberEntry->typeIndex) return false;
    memberEntry->typeIndex = selected;
    return true;
}

void LoadoutScreenClass::OnAircraftTypeChanged() {
    if (!ReadAircraftTypeSelection()) return;
    // Must run before the groups are cleared: it walks the old type's stations to put their stores
    // back into the stock. Entries are kept by station index, so without it the new type would
    // inherit the old one's stores on stations with the same index.
    ClearLoadout();
    ReleaseStationLine();
    ClearStationGroups();
    ClearTextureList();
    ClearSquadronChoiceList();
    ClearNumberChoiceList();
    ShowAircraftType();
    // Looks for a texture set of the member's present nation, so that a change of type keeps the
    // nation where it can. With none found, -1 becomes the first set, 0. ShowAircraftType must
    // have run, as it updates aircraftType.
    const int set = FindTextureSetForNation(aircraftType, memberEntry->nationalMarking);
    memberEntry->textureSet = static_cast<uint16_t>(set == -1 ? 0 : set);
    FillTextureList();
    ShowTexturePreview();
    BuildStationGroups();
    BuildStationLine();
    FillNumberChoiceList();
    ShowNumberSelection();
    ComputeBaseWeights();
    ShowLoadout();
    ShowWeights();
    // Runs before the marking and squadron are shown, because the texture set may replace both,
    // and the squadron list is filled for the resulting nation.
    ApplyTextureSetDefaults();
    ShowMarkingSelection();
    FillSquadronChoiceList();
    ShowSquadronSelection();
}

// -- texture set -----------------------------------------------------------------------------

void LoadoutScreenClass::FillTextureList() { FillTextureSetList(_Item<ListFieldInterface>(40, MENUIF_LIST), aircraftType); }

void LoadoutScreenClass::ClearTextureList() {
    if (auto* list = _Item<ListFieldInterface>(40, MENUIF_LIST)) list->Clear();
}

// Shows the small picture of the member's texture set. It is hidden when the type file, the set's
// directory entry or the picture is missing.
void LoadoutScreenClass::ShowTexturePreview() {
    if (auto* list = _Item<ListFieldInterface>(40, MENUIF_LIST)) list->SetSelection(memberEntry->textureSet);
    auto* patch = _Item<ImageInterface>(51, MENUIF_IMAGE);
    if (!patch) return;
    bool shown = false;
    IniFileClass* main = _OpenTypeFile(typeEntry);
    if (main) {
        char section[32], folder[LOADOUT_TEXT_SIZE] = "";
        // Sets count from 0 in the record but from 1 in the type's file: set 0 reads section
        // TextureSet001 and set 11 reads TextureSet012.
        std::snprintf(section, sizeof section, "TextureSet%03d", memberEntry->textureSet + 1);
        main->GetString(section, "Directory", "", folder, sizeof folder, 0);
        delete main;
        char directory[LOADOUT_TEXT_SIZE], path[LOADOUT_TEXT_SIZE];
        CombinePath(typeEntry->folder, folder, directory, sizeof directory);
        CombinePath(directory, "patch.bmp", path, sizeof path);
        if (!StrIsEmpty(folder) && TryChangeFolder(directory) && _LoadoutFileExists(path)) {
            patch->SetActive(true);
            patch->SetImage(path);
            shown = true;
        }
    }
    if (!shown) patch->SetActive(false);
}

// The row is the texture set's number itself, with no id list between them. Returns false for no
// selection or the set already worn, so that nothing is refilled.
bool LoadoutScreenClass::ReadTextureSelection() {
    auto* list = _Item<ListFieldInterface>(40, MENUIF_LIST);
    const int selected = list ? list->GetSelection() : -1;
    if (selected < 0 || selected == memberEntry->textureSet) return false;
    memberEntry->textureSet = static_cast<uint16_t>(selected);
    return true;
}

void LoadoutScreenClass::OnTextureChanged() {
    if (!ReadTextureSelection()) return;
    ShowTexturePreview();
    ApplyTextureSetDefaults();
    ClearNumberChoiceList();
    FillNumberChoiceList();
    ShowNumberSelection();
    ShowMarkingSelection();
    ClearSquadronChoiceList();
    FillSquadronChoiceList();
    ShowSquadronSelection();
}

// A set that names no nation leaves the member's marking as it was, but a set without a squadron
// resets the squadron to 0. Callers refill the squadron list afterwards, and ShowSquadronSelection
// settles on a squadron that is in it.
void LoadoutScreenClass::ApplyTextureSetDefaults() {
    int nation = -1, squadron = -1;
    GetTextureSetNationAndSquadron(aircraftType, memberEntry->textureSet, &nation, &squadron);
    if (nation != -1) memberEntry->nationalMarking = static_cast<uint16_t>(nation);
    memberEntry->squadron = static_cast<uint16_t>(squadron == -1 ? 0 : squadron);
}

// -- marking, squadron and number -----------------------------------------------------------

void LoadoutScreenClass::FillMarkingList() { FillNationList(_Item<ListFieldInterface>(42, MENUIF_LIST), 0, 0, &markingIds); }

void LoadoutScreenClass::ShowMarkingSelection() {
    SelectListEntryById(_Item<ListFieldInterface>(42, MENUIF_LIST), &markingIds, memberEntry->nationalMarking);
}

// Goes through markingIds, because rows are not nation numbers. False means no selection or no
// change.
bool LoadoutScreenClass::ReadMarkingSelection() {
    const int nation = GetSelectedNation(_Item<ListFieldInterface>(42, MENUIF_LIST), &markingIds, nullptr, 0);
    if (nation < 0 || nation == memberEntry->nationalMarking) return false;
    memberEntry->nationalMarking = static_cast<uint16_t>(nation);
    return true;
}

void LoadoutScreenClass::OnMarkingChanged() {
    if (!ReadMarkingSelection()) return;
    ShowMarkingSelection();
    // The squadrons offered belong to the nation, so the old list and its numbers go before the
    // new ones are read. Rows and squadronNumbers must match, which is why ClearSquadronChoiceList
    // empties both.
    ClearSquadronChoiceList();
    FillSquadronChoiceList();
    ShowSquadronSelection();
}

void LoadoutScreenClass::FillSquadronChoiceList() {
    FillSquadronList(_Item<ListFieldInterface>(43, MENUIF_LIST), &squadronNumbers, memberEntry->nationalMarking);
}

void LoadoutScreenClass::ClearSquadronChoiceList() {
    if (auto* list = _Item<ListFieldInterface>(43, MENUIF_LIST)) list->Clear();
    squadronNumbers.Clear();
}

// Can also change the record: a squadron that is not among the nation's numbers is replaced by the
// first one listed. With no squadrons at all, the record and the selection stay as they are.
void LoadoutScreenClass::ShowSquadronSelection() {
    auto* list = _Item<ListFieldInterface>(43, MENUIF_LIST);
    if (squadronNumbers.Count() == 0) return;
    int index = squadronNumbers.Find(memberEntry->squadron);
    if (index < 0) {
        index = 0;
        memberEntry->squadron = static_cast<uint16_t>(squadronNumbers.Get(0, 0));
    }
    if (list) list->SetSelection(index);
}

// Without a valid row the squadron becomes 0. ShowSquadronSelection, called next by
// OnSquadronChanged, replaces that if 0 is not in the list.
void LoadoutScreenClass::ReadSquadronSelection() {
    auto* list = _Item<ListFieldInterface>(43, MENUIF_LIST);
    const int index = list ? list->GetSelection() : -1;
    memberEntry->squadron = static_cast<uint16_t>(index >= 0 && index < squadronNumbers.Count() ? squadronNumbers.Get(index, 0) : 0);
}

void LoadoutScreenClass::OnSquadronChanged() {
    ReadSquadronSelection();
    ShowSquadronSelection();
}

void LoadoutScreenClass::FillNumberChoiceList() {
    FillAircraftNumberList(_Item<ListFieldInterface>(44, MENUIF_LIST), aircraftType, memberEntry->textureSet);
}

void LoadoutScreenClass::ClearNumberChoiceList() {
    if (auto* list = _Item<ListFieldInterface>(44, MENUIF_LIST)) list->Clear();
}

// The entry's number is 65535 for none: the list's first entry.
void LoadoutScreenClass::ShowNumberSelection() {
    // Read as a signed 16-bit value, 65535 is -1, so adding 1 gives row 0. Number 0 then stands in
    // row 1 and number 7 in row 8.
    if (auto* list = _Item<ListFieldInterface>(44, MENUIF_LIST))
        list->SetSelection(static_cast<int16_t>(memberEntry->aircraftNumber) + 1);
}

void LoadoutScreenClass::ReadNumberSelection() {
    auto* list = _Item<ListFieldInterface>(44, MENUIF_LIST);
    // The reverse of the selection above: row 0 gives -1, which is stored as 65535, and row 8
    // gives number 7.
    if (list) memberEntry->aircraftNumber = static_cast<uint16_t>(list->GetSelection() - 1);
}

void LoadoutScreenClass::OnNumberChanged() {
    ReadNumberSelection();
    ShowNumberSelection();
}

// -- fuel, ammunition and weights ------------------------------------------------------------

void LoadoutScreenClass::ApplyFuelAndAmmo() {
    if (!memberEntry) return;
    auto* fuel = _Item<ListFieldInterface>(9, MENUIF_LIST);
    memberEntry->fuelPercent = static_cast<uint16_t>(FUEL_STEPS[_LoadoutClamp(fuel ? fuel->GetSelection() : 0, 0, 3)]);
    // For an aircraft without gun ammunition the stored percentage is left untouched, as
    // ShowLoadout disables the list in that case.
    if (gunAmmunitionWeight > 0.0f) {
        auto* ammo = _Item<ListFieldInterface>(10, MENUIF_LIST);
        memberEntry->ammoPercent = static_cast<uint16_t>(AMMO_STEPS[_LoadoutClamp(ammo ? ammo->GetSelection() : 0, 0, 4)]);
    }
}

// Adds up the type's own masses by walking the systems of each airframe component: component mass,
// tank capacity and the full load of the fixed guns. The results are in kilograms at full load;
// ShowWeights scales fuel and ammunition by the selected percentage. Without a type the three sums
// stay 0.
void LoadoutScreenClass::ComputeBaseWeights() {
    emptyWeight = fuelCapacity = gunAmmunitionWeight = 0.0f;
    if (!typeEntry) return;
    const AircraftAirframeData& airframe = typeEntry->airframe;
    BulletTypeListInterface* bullets = g_Mission.bulletTypes;
    for (int c = 0; c < airframe.componentCount && airframe.components; ++c) {
        const AircraftComponentData& component = airframe.components[c];
        emptyWeight += component.mass;
        for (int s = 0; s < component.systemEntries.count; ++s) {
            // The system type tells which derived record the pointer stands for, so it must be
            // tested before the casts below.
            auto* system = static_cast<SystemData*>(component.systemEntries.Get(s));
            if (!system) continue;
            if (system->systemType == SYSTEM_FUEL_TANK) {
                fuelCapacity += static_cast<FuelTankData*>(system)->maxFuelAmount;
            } else if (system->systemType == SYSTEM_FIXED_GUN && bullets) {
                auto* gun = static_cast<FixedGunData*>(system);
                const int bullet = bullets->FindBulletType(gun->gunTypeName);
                void* entry = nullptr;
                // A gun whose bullet type is not found adds nothing, so the ammunition weight can
                // be 0 for an aircraft that has guns.
                if (bullet >= 0 && bullets->GetBulletType(bullet, &entry) && entry)
                    gunAmmunitionWeight += gun->maxAmmo * static_cast<BulletTypeEntry*>(entry)->mass * GUN_AMMUNITION_FACTOR;
            }
        }
    }
}

// Turns kilograms into pounds rounded to the nearest ten, with commas between the thousands. The
// text lies in weightText and is overwritten by the next call, so ShowWeights hands each result to
// its label before formatting another.
const char* LoadoutScreenClass::FormatWeight(float kilograms) {
    if (kilograms <= 0.0f) {
        StrCopy(weightText, _LoadoutText("TXT_MENU_ZERO_WEIGHT"), sizeof weightText);
        return weightText;
    }
    const double exact = static_cast<double>(kilograms * POUNDS_PER_KILOGRAM);
    // The fraction is dropped first, then 5 is added and the last digit cleared: 1000 kg is
    // 2204.6, taken as 2204, then 2209, and shown as 2,200. One kilogram is 2 pounds and shows as
    // 0. The bound keeps the conversion to an integer within range; larger values and values that
    // are not a number become 0.
    const long long pounds = exact < 9e15 ? (static_cast<long long>(exact) + 5) / 10 * 10 : 0;
    if (pounds < 1000)
        std::snprintf(weightText, sizeof weightText, "%lld", pounds);
    else if (pounds < 1000000)
        std::snprintf(weightText, sizeof weightText, "%lld,%03lld", pounds / 1000, pounds % 1000);
    else
        std::snprintf(weightText, sizeof weightText, "%lld,%03lld,%03lld", pounds / 1000000, pounds / 1000 % 1000,
                      pounds % 1000);
    return weightText;
}

// Works out each weight from the rows selected now, not from the stored percentages, so a new fuel
// or ammunition row shows at once. With 4000 kg of capacity and row 2, the fuel is 50 * 4000 *
// 0.01 = 2000 kg.
void LoadoutScreenClass::ShowWeights() {
    _SetText(8, FormatWeight(emptyWeight));
    auto* fuelList = _Item<ListFieldInterface>(9, MENUIF_LIST);
    auto* ammoList = _Item<ListFieldInterface>(10, MENUIF_LIST);
    const float fuel = FUEL_STEPS[_LoadoutClamp(fuelList ? fuelList->GetSelection() : 0, 0, 3)] * fuelCapacity * 0.01f;
    _SetText(11, FormatWeight(fuel));
    const float ammo = gunAmmunitionWeight > 0.0f
                           ? AMMO_STEPS[_LoadoutClamp(ammoList ? ammoList->GetSelection() : 0, 0, 4)] * gunAmmunitionWeight * 0.01f
                           : 0.0f;
    _SetText(12, FormatWeight(ammo));
    float total = emptyWeight + fuel + ammo;
    for (int g = 0; g < shownGroups; ++g) {
        float stores = 0.0f, pylons = 0.0f;
        ListFieldInterface* list = groupLists[g];
        const LoadoutChoice* choice = list ? _Choice(g, list->GetSelection()) : nullptr;
        LoadoutWeapon weapon, rack;
        if (choice && choice->weapon >= 0 && _LoadoutWeapon(choice->weapon, &weapon)) {
            const bool hasRack = choice->rack >= 0 && _LoadoutWeapon(choice->rack, &rack);
            // A choice's count is per station, so it is added once for each station of the group
            // that takes the weapon. A count of 3 at 200 kg on two stations gives 1200 kg of
            // stores. Pylon, launch rail and rack weights are added per station in the same way,
            // and only where a weapon hangs, so an empty group weighs nothing.
            for (ListNode* s = groups[g]->stations.head; s; s = s->next) {
                auto* station = static_cast<WeaponStationData*>(s->item);
                if (!IsWeaponCompatible(&weapon, station)) continue;
                stores += choice->count * weapon.weight;
                pylons += station->pylonMass;
                if (weapon.flags & LOADOUT_LAUNCH_RAIL_FLAG) pylons += station->launchRailMass;
                if (hasRack) pylons += rack.weight;
            }
        }
        _SetText(13 + g, FormatWeight(stores));
        _SetText(19 + g, FormatWeight(pylons));
        total += stores + pylons;
    }
    _SetText(25, FormatWeight(total));
}

// -- stock -----------------------------------------------------------------------------------

void LoadoutScreenClass::LoadSupply() {
    supplyFlag = 0;
    priceColumn = -1;
    g_Loadout.SetInventory(&mission->supplyList);
    g_Loadout.TakeMissionStores();
    ShowSupply();
}

void LoadoutScreenClass::ShowSupply() {
    g_Loadout.FormatInventoryList(_Item<TextAreaInterface>(56, MENUIF_TEXTAREA), quantityColumn, priceColumn);
}

// -- station groups --------------------------------------------------------------------------

void LoadoutScreenClass::BuildStationGroups() {
    g_Loadout.type = typeEntry;
    g_Loadout.BuildStationList();
    stationGroups = &g_Loadout.groups;
    shownGroups = 0;
    int g = 0;
    for (ListNode* node = stationGroups->head; node && g < LOADOUT_SHOWN_GROUPS; node = node->next, ++g) {
        groups[g] = static_cast<StationGroup*>(node->item);
        groupLists[g] = _Item<ListFieldInterface>(2 + g, MENUIF_LIST);
        if (groupLists[g]) groupLists[g]->SetActive(true);
        shownGroups = g + 1;
        FillGroupChoices(g);
        // The pylon label and the pylon weight appear only for groups that have a pylon.
        _SetItemActive(32 + g, MENUIF_TEXT, groups[g]->pylon != 0);
        _SetItemActive(19 + g, MENUIF_TEXT, groups[g]->pylon != 0);
    }
    // The remaining slots may still show a type with more groups, so their pointers and choices
    // are dropped and their items switched off.
    for (; g < LOADOUT_SHOWN_GROUPS; ++g) {
        groups[g] = nullptr;
        groupLists[g] = nullptr;
        _FreeChoices(g);
        _SetItemActive(2 + g, MENUIF_LIST, false);
        _SetItemActive(32 + g, MENUIF_TEXT, false);
        _SetItemActive(19 + g, MENUIF_TEXT, false);
    }
}

void LoadoutScreenClass::ClearStationGroups() {
    g_Loadout.ClearStationList();
    for (int g = 0; g < LOADOUT_SHOWN_GROUPS; ++g) {
        groups[g] = nullptr;
        _FreeChoices(g);
    }
    shownGroups = 0;
}

// Builds the rows a group's list offers: an empty row, then each weapon that fits the stations and
// is in stock, singly, on racks or several to a station. Each row has a LoadoutChoice with the
// same index. The method changes the stock while it works and restores it at the end.
void LoadoutScreenClass::FillGroupChoices(int g) {
    StationGroup* group = groups[g];
    ListFieldInterface* list = groupLists[g];
    if (!group) return;
    // Calls the given function for each station of the group that carries something on this
    // member. The two uses must mirror each other, or the stock drifts each time the lists are
    // refilled.
    auto loaded = [&](auto apply) {
        for (ListNode* s = group->stations.head; s; s = s->next) {
            Loadout* entry = _StationEntry(memberEntry, static_cast<WeaponStationData*>(s->item));
            if (entry && entry->weaponType != -1 && entry->quantity > 0) apply(*entry);
        }
    };
    // The member's own stores count as available while choices are made. With 2 missiles in stock
    // and 2 on the group, it can still be offered 4. A return between here and the last line would
    // leave the stock too high.
    loaded([](const Loadout& entry) { g_Loadout.AddToInventory(entry.weaponType, entry.quantity); });

    if (list) list->Clear();
    _FreeChoices(g);
    // Adds a record and its row together; if the record cannot be appended, the row is left out
    // too, so indexes keep matching. With unique set, a text already in the list is refused and
    // the earlier row wins.
    auto offer = [&](const char* text, LoadoutChoice choice, bool unique) {
        if (unique && list && list->FindString(text, -1, 0) >= 0) return;
        auto* record = new LoadoutChoice(choice);
        if (!record) return;
        if (!groupChoices[g].Append(record)) {
            delete record;
            return;
        }
        if (list) list->AddString(text);
    };
    offer(_LoadoutText("TXT_MENU_EMPTY"), LoadoutChoice{-1, -1, 0, 0}, false);

    const int weaponCount = _LoadoutWeaponCount();
    // Racks are gathered first, once for the group. A rack counts as soon as one station takes it,
    // hence the break, which also keeps it from being listed twice.
    IdListClass racks;
    for (int index = 0; index < weaponCount; ++index) {
        LoadoutWeapon rack;
        if (!_LoadoutWeapon(index, &rack) || rack.category != WEAPON_CATEGORY_RACK) continue;
        for (ListNode* s = group->stations.head; s; s = s->next) {
            if (IsWeaponCompatible(&rack, static_cast<WeaponStationData*>(s->item))) {
                racks.Append(index);
                break;
            }
        }
    }

    // The largest number of weapons a station of the group carries directly. It decides between
    // the two branches below and is raised but never lowered during one call, so it carries over
    // to the weapons that follow.
    int carriage = 1;
    char text[LOADOUT_TEXT_SIZE];
    for (int index = 0; index < weaponCount; ++index) {
        LoadoutWeapon weapon;
        if (!_LoadoutWeapon(index, &weapon) || weapon.category == WEAPON_CATEGORY_RACK) continue;
        // fitting counts the stations that take the weapon; noted and notedRack are what this
        // member already carries of it per station, taken from the last such station.
        int fitting = 0, noted = 0, notedRack = -1;
        const WeaponStationData* last = nullptr;
        for (ListNode* s = group->stations.head; s; s = s->next) {
            auto* station = static_cast<WeaponStationData*>(s->item);
            if (!IsWeaponCompatible(&weapon, station)) continue;
            ++fitting;
            last = station;
            if (station->numWeapons > carriage) carriage = station->numWeapons;
            Loadout* entry = _StationEntry(memberEntry, station);
            if (entry && entry->weaponType == index) {
                noted = entry->quantity;
                notedRack = entry->rackType;
            }
        }
        // A weapon needs at least one piece in stock for each fitting station, since a choice
        // loads the fitting stations alike.
        if (fitting <= 0 || !g_Loadout.HasInventory(index, fitting)) continue;
        const char* name = weapon.fullName ? weapon.fullName : "";
        if (carriage == 1) {
            std::snprintf(text, sizeof text, "%d %s", fitting, name);
            offer(text, LoadoutChoice{index, -1, 1, static_cast<int16_t>(fitting)}, true);
            // The present load is offered ahead of the rack rows. If a rack below gives the same
            // total, its text is already there and is refused, so the row keeps the rack now
            // carried.
            if (noted > 0) {
                std::snprintf(text, sizeof text, "%d %s", noted * fitting, name);
                offer(text, LoadoutChoice{index, notedRack, static_cast<int16_t>(noted), static_cast<int16_t>(noted * fitting)},
                      true);
            }
            for (int r = 0; r < racks.Count(); ++r) {
                LoadoutWeapon rack;
                const int rackIndex = racks.Get(r);
                if (!_LoadoutWeapon(rackIndex, &rack)) continue;
                // A rack's own length bounds the stores it carries (0: no bound); it takes the
                // classes its class bits name: in a rack's record those bits are the classes it
                // carries, not a class of its own, so a rack of bombs and rockets names both. The
                // weapon record names no weight a rack may carry (a rack's weight is its own
                // mass), so no rack limit is tested: the station's load limit caps the count.
                if ((rack.length > 0.0f && !(weapon.length < rack.length)) || !(rack.classBit & weapon.classBit)) continue;
                // Positions are counted for the last fitting station, then cut to its load limit.
                // Six positions with weapons of 200 kg make 1200 kg; at a limit of 900 kg the
                // count drops to 4, and two fitting stations give a row of 8.
                int count = _UsableRackPositions(rack, last);
                if (weapon.weight > 0.0f && count * weapon.weight > last->loadLimit)
                    count = static_cast<int>(last->loadLimit / weapon.weight);
                const int total = count * fitting;
                if (!g_Loadout.HasInventory(index, total)) continue;
                std::snprintf(text, sizeof text, "%d %s", total, name);
                offer(text, LoadoutChoice{index, rackIndex, static_cast<int16_t>(count), static_cast<int16_t>(total)}, true);
            }
        } else {
            if (noted > 0) {
                std::snprintf(text, sizeof text, "%d %s", noted, name);
                offer(text, LoadoutChoice{index, -1, static_cast<int16_t>(noted), static_cast<int16_t>(noted)}, false);
            }
            // The group has a first station here, because fitting above 0 means the loop over the
            // stations found one.
            const WeaponStationData* first = static_cast<WeaponStationData*>(group->stations.head->item);
            // The load limit and the station's own number both bound the count: a limit of 1000
            // and weapons of 400 allow 2, even where numWeapons is 4. A weapon without weight is
            // bounded by numWeapons alone.
            int maximum = weapon.weight > 0.0f ? static_cast<int>(first->loadLimit / weapon.weight) : first->numWeapons;
            if (maximum > first->numWeapons) maximum = first->numWeapons;
            // Tries counts from the largest down to one above the present load and offers the
            // first the stock covers, then stops. With a maximum of 4, 2 carried, two stations and
            // 6 in stock, 8 is too many and 3 per station, a row of 6, is offered.
            for (int count = maximum; count > noted; --count) {
                if (!g_Loadout.HasInventory(index, count * fitting)) continue;
                std::snprintf(text, sizeof text, "%d %s", count * fitting, name);
                offer(text, LoadoutChoice{index, -1, static_cast<int16_t>(count), static_cast<int16_t>(count * fitting)},
                      true);
                break;
            }
        }
    }
    racks.Clear();
    // Takes the loaded stores out again, which cancels the return at the start.
    loaded([](const Loadout& entry) { g_Loadout.TakeFromInventory(entry.weaponType, entry.quantity); });
}

// Brings the lists and markers in line with the member's record. It runs after the lists are
// filled and the station line is built; it reveals markers but hides none, as hiding is left to
// the methods that empty a station.
void LoadoutScreenClass::ShowLoadout() {
    for (int g = 0; g < shownGroups; ++g) {
        int weapon = -1, count = 0;
        for (ListNode* s = groups[g]->stations.head; s; s = s->next) {
            auto* station = static_cast<WeaponStationData*>(s->item);
            Loadout* entry = _StationEntry(memberEntry, station);
            if (!entry || entry->weaponType == -1 || entry->quantity == 0) continue;
            _ShowMarker(station->stationIndex, true);
            // The last loaded station speaks for the group when its row is looked up.
            weapon = entry->weaponType;
            count = entry->quantity;
        }
        if (weapon == -1 || !groupLists[g]) continue;
        ListClass<LoadoutChoice>& choices = groupChoices[g];
        int index = 0;
        for (ListNode* node = choices.head; node; node = node->next, ++index) {
            auto* choice = static_cast<LoadoutChoice*>(node->item);
            // Compares the count per station, which is what a loadout entry stores, not the total
            // shown in the row's text. The first match wins, and without one the selection is left
            // alone.
            if (choice->weapon == weapon && choice->count == count) {
                groupLists[g]->SetSelection(index);
                break;
            }
        }
    }
    if (auto* fuel = _Item<ListFieldInterface>(9, MENUIF_LIST))
        fuel->SetSelection(_LoadoutClamp(4 - static_cast<int>(memberEntry->fuelPercent * 0.04 + 0.5), 0, 3));
    if (auto* ammo = _Item<ListFieldInterface>(10, MENUIF_LIST)) {
        if (gunAmmunitionWeight > 0.0f) {
            ammo->SetEnabled(true);
            // The same formula, but row 4 exists here and stands for 0 percent.
            int index = 4 - static_cast<int>(memberEntry->ammoPercent * 0.04 + 0.5);
            ammo->SetSelection(index <= 0 ? 0 : (index > 4 ? 4 : index));
        } else {
            ammo->SetEnabled(false);
        }
    }
}

// Loads the selected choice onto the group's stations. The choice pointer stays valid because the
// records are freed only when the lists are refilled, and that must wait until this method is
// done.
void LoadoutScreenClass::ApplyGroupChoice(int g) {
    if (g < 0 || g >= shownGroups || !groups[g]) return;
    ListFieldInterface* list = groupLists[g];
    const LoadoutChoice* choice = list ? _Choice(g, list->GetSelection()) : nullptr;
    if (!choice) return;
    LoadoutWeapon weapon;
    const bool hasWeapon = choice->weapon >= 0 && _LoadoutWeapon(choice->weapon, &weapon);
    for (ListNode* s = groups[g]->stations.head; s; s = s->next) {
        auto* station = static_cast<WeaponStationData*>(s->item);
        Loadout* entry = _StationEntry(memberEntry, station);
        if (!entry) continue;
        // What hangs on the station goes back to the stock before the entry is overwritten;
        // afterwards its weapon and quantity would be lost and the stock would stay short.
        if (entry->weaponType != -1 && entry->quantity > 0) g_Loadout.AddToInventory(entry->weaponType, entry->quantity);
        // Stations of the group that do not take the weapon are emptied, as are all of them for
        // the empty row, whose weapon is -1. The count is taken from the stock once per station.
        if (hasWeapon && IsWeaponCompatible(&weapon, station)) {
            *entry = Loadout{choice->weapon, choice->rack, static_cast<uint16_t>(choice->count), 0};
            g_Loadout.TakeFromInventory(choice->weapon, choice->count);
            _ShowMarker(station->stationIndex, true);
        } else {
            *entry = Loadout{-1, -1, 0, 0};
            _ShowMarker(station->stationIndex, false);
        }
    }
    ShowSupply();
}

// Refills each shown group, not just the changed one, because they draw on one stock. The
// selections are lost in this, so ShowLoadout has to follow.
void LoadoutScreenClass::RedrawStationGroups() {
    for (int g = 0; g < shownGroups; ++g) FillGroupChoices(g);
    if (mnu) mnu->mnuPostMessage(MNU_MSG_REDRAW, 0);
}

// Empties the stations of the shown groups and returns their stores to the stock. It needs the
// groups and markers of the type that carries them, so it must run before either is released.
void LoadoutScreenClass::ClearLoadout() {
    for (int g = 0; g < shownGroups; ++g) {
        for (ListNode* s = groups[g]->stations.head; s; s = s->next) {
            auto* station = static_cast<WeaponStationData*>(s->item);
            Loadout* entry = _StationEntry(memberEntry, station);
            if (!entry) continue;
            if (entry->weaponType != -1 && entry->quantity > 0) g_Loadout.AddToInventory(entry->weaponType, entry->quantity);
            *entry = Loadout{-1, -1, 0, 0};
            _ShowMarker(station->stationIndex, false);
        }
    }
}

// -- station line ----------------------------------------------------------------------------

void LoadoutScreenClass::BuildStationLine() {
    DisplayInterface* dsp = g_LoadoutDsp;
    IniFileClass* ini = mnu ? mnu->mnuGetMenuIni(1) : nullptr;
    if (!dsp || !typeEntry || shownGroups == 0) return;
    // Sets the scale across the line: half the span, widened to the outermost station if one lies
    // further out. With a span of 12 and a station at 7, the spread is 7, so no station is drawn
    // beyond the tip distance.
    float spread = typeEntry->airframe.referenceSpan * 0.5f;
    for (ListNode* node = stationGroups->head; node; node = node->next)
        for (ListNode* s = static_cast<StationGroup*>(node->item)->stations.head; s; s = s->next) {
            auto* station = static_cast<WeaponStationData*>(s->item);
            if (station->stationIndex >= 0 && station->stationIndex < LOADOUT_STATIONS)
                spread = std::fmax(spread, std::fabs(station->attachmentPosition[0]));
        }
    const IniIntPair origin = IniReadIntPair(ini, "StationLine", "LineSurfacePos");
    const int width = ini ? ini->GetInt("StationLine", "LineSurfaceWidth", 0) : 0;
    char key[32];
    auto rowY = [&](int row) {
        std::snprintf(key, sizeof key, "LinePos%d", row);
        return ini ? ini->GetInt("StationLine", key, 0) : 0;
    };
    // The surface reaches from its origin to the row of the last shown group, and the extra 1
    // keeps that row inside: an origin at 400 and a last row at 460 give a height of 61, with the
    // line at 60.
    const int height = rowY(shownGroups) - origin.second + 1;
    DisplayObject* surface = width > 0 && height > 0 ? dsp->dspCreateSurface(width, height) : nullptr;
    if (!surface) return;
    surface->SetColorKey(STATION_LINE_TRANSPARENT);
    surface->SetPosition(origin.first, origin.second);
    surface->Redraw();
    // Drawing on the surface uses its own coordinates, so the screen's centre line is shifted by
    // the origin.
    const int centre = (ini ? ini->GetInt("StationLine", "CenterLine", 0) : 0) - origin.first;
    const int tip = ini ? ini->GetInt("StationLine", "TipDist", 0, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE) : 0;
    const uint32_t color = IniReadColor(ini, "StationLine", "LineColor");
    char emptyImage[LOADOUT_TEXT_SIZE] = "", loadedImage[LOADOUT_TEXT_SIZE] = "";
    if (ini) {
        ini->GetString("StationLine", "StationEmptyImage", "", emptyImage, sizeof emptyImage, 0);
        ini->GetString("StationLine", "StationLoadedImage", "", loadedImage, sizeof loadedImage, 0);
    }
    // Image positions are screen coordinates, so the origin is added back, and half the image's
    // size is taken off to centre it on the station's point.
    auto place = [&](DisplayObject* image, int px, int y) {
        int w = 0, h = 0;
        image->GetSize(&w, &h);
        image->SetPosition(origin.first - w / 2 + px + 1, origin.second - h / 2 + y + 1);
        image->Redraw();
    };
    for (int g = 0; g < shownGroups; ++g) {
        const int y = rowY(g + 1) - origin.second;
        int smallest = centre;
        bool any = false;
        for (ListNode* s = groups[g]->stations.head; s; s = s->next) {
            auto* station = static_cast<WeaponStationData*>(s->item);
            // Scales the station's x to pixels from the centre: with a tip distance of 200, a
            // station at 3 and a spread of 6, it lies 100 pixels away. A spread of 0 is replaced
            // by 1 to keep the division defined.
            const int px = centre + static_cast<int>(tip * station->attachmentPosition[0] / (spread > 0.0f ? spread : 1.0f));
            if (!any || px < smallest) smallest = px;
            any = true;
            const ScreenPoint stem[2] = {{px, 0}, {px, y}};
            DrawScreenPolyline(surface, stem, 2, 1, color);
            // Each station gets two images at the same place. The empty one is visible from the
            // start and kept in the list of line objects; the loaded one starts hidden and
            // _ShowMarker switches it with the station's load.
            if (DisplayObject* empty = dsp->dspLoadImage(emptyImage)) {
                place(empty, px, y);
                empty->SetVisible(true);
                if (!stationLineObjects.Append(empty)) dsp->dspReleaseImage(&empty);
            }
            if (DisplayObject* loaded = dsp->dspLoadImage(loadedImage)) {
                place(loaded, px, y);
                loaded->SetVisible(false);
                const int index = station->stationIndex;
                // One marker is kept per station index. An image for an index out of range or
                // already taken is released at once, since nothing would hold it afterwards.
                if (index >= 0 && index < LOADOUT_STATIONS && !loadedMarkers[index]) loadedMarkers[index] = loaded;
                else dsp->dspReleaseImage(&loaded);
            }
        }
        // Joins the group's stems with a line from the smallest x to the centre.
        const ScreenPoint beam[2] = {{smallest, y}, {centre, y}};
        DrawScreenPolyline(surface, beam, 2, 1, color);
    }
    // Kept with the images so that ReleaseStationLine gives it back; if it cannot be kept, it is
    // released here.
    if (!stationLineObjects.Append(surface)) dsp->dspReleaseImage(&surface);
}

// Gives the images and the surface back through the display component, so it must run before that
// component is released. Clearing the markers matters as well: BuildStationLine keeps a new marker
// only where the slot is null, and _ShowMarker would otherwise use a released image.
void LoadoutScreenClass::ReleaseStationLine() {
    DisplayInterface* dsp = g_LoadoutDsp;
    for (stationLineObjects.Rewind(); stationLineObjects.GetCurrent(); stationLineObjects.Next()) {
        DisplayObject* object = stationLineObjects.GetCurrent();
        if (dsp) dsp->dspReleaseImage(&object);
    }
    stationLineObjects.Clear();
    for (DisplayObject*& marker : loadedMarkers) {
        if (marker && dsp) dsp->dspReleaseImage(&marker);
        marker = nullptr;
    }
}
