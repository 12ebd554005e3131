/*
 * Runs a planning map that scrolls and changes scale, on which the player inspects flights, forces
 * and radars and drags waypoints. InitMenuCode builds the levels, then the icons, then picks and
 * centres a level; ExitMenuCode undoes this while the components are still held. Positions are
 * kept in world units, and a level turns them into map pixels and then screen points through its
 * view offset, so a new offset must be followed by PlaceIcons and PositionRouteLines. InputEvent
 * begins a scroll or a drag, which Update carries on and ends; otherwise Update tests for
 * hovering.
 */
#include "mission/screens/planning_map_screen.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/calendar.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/paths.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/display_object.h"
#include "interfaces/dsp.h"
#include "interfaces/inp.h"
#include "interfaces/input_event.h"
#include "interfaces/menu_items.h"
#include "interfaces/mission_records.h"
#include "interfaces/mnu.h"
#include "interfaces/opt.h"
#include "interfaces/registry.h"
#include "interfaces/ter.h"
#include "interfaces/txt.h"
#include "mission/runtime/mission_control.h"
#include "mission/screens/screen_drawing.h"
#include "mission/screens/screen_text.h"
#include "mission/world/airfield.h"
#include "mission/world/mission_globals.h"
#include "mission/world/mission_placement.h"

// Holds the size of the map window and the loaded icon pictures. Icons and levels have no pointer
// to the screen and read them from here, so InitMenuCode has to fill it before either is placed.
PlanningMapModule g_PlanningMap;

namespace {

// These three text files are loaded in InitMenuCode and unloaded in ExitMenuCode. The first is
// read by key, the other two by the number of a mission type or waypoint command.
constexpr const char* PLANNING_TEXT_FILE = "PlanningMapScreen.str";
constexpr const char* MISSION_TYPE_TEXT_FILE = "MissionType.str";
constexpr const char* WAYPOINT_TYPE_TEXT_FILE = "WaypointType.str";
constexpr int MAP_TEXT_SIZE = 260;
// The map's see-through colour: the background of the route lines' surface and of the icon pictures.
constexpr uint32_t MAP_SEE_THROUGH = 0x00FF00FF;

// Indexed by icon kind, so the order must match the kinds. A movable kind needs its over and down
// pictures in the next two places: WaypointIcon is entry 6, with entries 7 and 8 behind it.
const char* const kMapIconKeys[MAP_ICON_KINDS] = {
    "EnemyAircraftIcon", "EnemyGroundForceIcon", "EnemyRadarIcon", "FriendlyAircraftIcon", "FriendlyGroundForceIcon",
    "FriendlyRadarIcon", "WaypointIcon",         "WaypointOverIcon", "WaypointDownIcon",   "IPIcon",
    "IPOverIcon",        "IPDownIcon",           "TargetIcon",      "TargetAreaIcon",     "HighlightIcon",
};

// The components the screen holds while it is up.
struct PlanningMapComponents {
    DisplayInterface* dsp;
    InputInterface* inp;
    OptionsInterface* opt;
    IniFileClass* options;
};
// Shared by the helpers below. Each member may be null when its component was not available, so it
// is tested before use.
PlanningMapComponents g_MapHost;

// Falls back to an empty string, so the result can go straight into a %s without a test.
const char* _MapKeyText(const char* key) {
    const char* text = g_Mission.txt ? g_Mission.txt->txtGetText(PLANNING_TEXT_FILE, key) : nullptr;
    return text ? text : "";
}

const char* _MapIndexText(const char* file, int index) {
    const char* text = g_Mission.txt ? g_Mission.txt->txtGetTextByIndex(file, index) : nullptr;
    return text ? text : "";
}

// Makes a copy for one icon, because position, visible part and visibility are set per object and
// many icons share a kind. Returns null for a kind out of range, without DSP, or when the picture
// was not loaded.
DisplayObject* _MapCopy(int kind) {
    if (kind < 0 || kind >= MAP_ICON_KINDS || !g_MapHost.dsp || !g_PlanningMap.iconImages[kind]) return nullptr;
    DisplayObject* copy = g_MapHost.dsp->dspCopySurface(g_PlanningMap.iconImages[kind]);
    // An icon shows its shape over the map, not the square it is drawn in.
    if (copy) copy->SetColorKey(MAP_SEE_THROUGH);
    return copy;
}

// Needs DSP to release the object, so it has to run before ExitMenuCode gives DSP back. The
// pointer is null afterwards, and a second call does nothing.
void _MapRelease(DisplayObject** object) {
    if (*object && g_MapHost.dsp) g_MapHost.dsp->dspReleaseImage(object);
    *object = nullptr;
}

void _MapShow(DisplayObject* object, bool on) {
    if (object) object->SetVisible(on);
}

// The low bound is applied first, so if the bounds cross, high wins.
int _MapClamp(int value, int low, int high) {
    if (value < low) value = low;
    if (value > high) value = high;
    return value;
}

// The start of a flight's carrier group, when the flight flies from a carrier and one is found.
bool _MapCarrierStart(MissionRecord* mission, AircraftMission* flight, double out[3]) {
    // On false, out is left as it was; CentreOnMission relies on this to keep the flight's own
    // start position.
    if (!(flight->flags & GROUP_CARRIER_BASED)) return false;
    GroundMission* carrier = FindCarrierOfFlight(flight, &mission->groundMissions);
    if (!carrier) return false;
    std::memcpy(out, carrier->startPosition, sizeof carrier->startPosition);
    return true;
}

}  // namespace

// -- icons -----------------------------------------------------------------------------------

MapIconClass* MapIconClass::Create(int kind, const double position[3], void* data, int movable) {
    // The position is copied, but data is borrowed and must outlive the icon. The caller owns the
    // result and calls Destroy before delete to release its pictures. An icon whose picture is
    // missing is still returned, invisible and with a half size of 0.
    auto* icon = new MapIconClass;
    if (!icon) return nullptr;
    icon->kind = kind;
    icon->data = data;
    icon->visible = 0;
    std::memcpy(icon->position, position, sizeof icon->position);
    icon->screenX = icon->screenY = 0;
    icon->halfSize = 0;
    icon->over = icon->down = nullptr;
    icon->state = 0;
    icon->movable = movable;
    icon->image = _MapCopy(kind);
    if (icon->image) {
        int w = 0, h = 0;
        icon->image->GetSize(&w, &h);
        // Half of the longer side, used for both axes: a picture of 24 by 16 gives 12.
        icon->halfSize = (w > h ? w : h) / 2;
        if (movable) {
            // Relies on the kinds' order, in which the over and down pictures follow the normal
            // one.
            icon->over = _MapCopy(kind + 1);
            icon->down = _MapCopy(kind + 2);
        }
        // Has to be set before SetState, which shows nothing while the icon is invisible.
        icon->visible = 1;
        icon->SetState(0);
    }
    return icon;
}

void MapIconClass::Destroy() {
    _MapRelease(&image);
    _MapRelease(&over);
    _MapRelease(&down);
}

// State 1 shows the over picture, state 2 the down picture and any other the normal one. The state
// is stored even while the icon is hidden, so SetVisible can bring back the right picture later.
void MapIconClass::SetState(int newState) {
    state = newState;
    if (!visible) return;
    _MapShow(image, state != 1 && state != 2);
    _MapShow(over, state == 1);
    _MapShow(down, state == 2);
}

void MapIconClass::SetVisible(int on) {
    // Set before SetState is called, since SetState returns early for an invisible icon.
    visible = on;
    if (on) {
        SetState(state);
        return;
    }
    _MapShow(image, false);
    _MapShow(over, false);
    _MapShow(down, false);
}

void MapIconClass::BringToFront() {
    for (DisplayObject* object : {image, over, down})
        if (object) object->BringToFront();
}

// Centres the icon on x, y and cuts it at the window's edge. With a half size of 12 and x 5 pixels
// right of the edge, the left side lies at -7 and is clamped to 0, so columns 7 to 24 of the
// picture are shown from the edge on. An icon wholly outside has both corners clamped to the same
// edge and keeps a part of no width.
void MapIconClass::SetScreenPosition(int x, int y, MapLevelClass* level) {
    const int topLeft[2] = {x - halfSize, y - halfSize};
    int clampedTopLeft[2] = {topLeft[0], topLeft[1]};
    int clampedBottomRight[2] = {x + halfSize, y + halfSize};
    if (level) {
        level->ClampToViewport(clampedTopLeft, 0);
        level->ClampToViewport(clampedBottomRight, 0);
    }
    for (DisplayObject* object : {image, over, down}) {
        if (!object) continue;
        const DisplayRect part{clampedTopLeft[0] - topLeft[0], clampedTopLeft[1] - topLeft[1],
                               clampedBottomRight[0] - topLeft[0], clampedBottomRight[1] - topLeft[1]};
        object->SetSourceRect(&part);
        object->SetPosition(clampedTopLeft[0], clampedTopLeft[1]);
    }
    // The centre is stored unclamped, so IsUnder and the highlight work from the icon's true
    // place, not from the part that is showing.
    screenX = x;
    screenY = y;
}

// The bounds are exclusive: a half size of 12 around 100 accepts 89 to 111. An icon without a
// picture has a half size of 0 and is never hit.
bool MapIconClass::IsUnder(int x, int y) const {
    return x > screenX - halfSize && x < screenX + halfSize && y > screenY - halfSize && y < screenY + halfSize;
}

// -- levels ----------------------------------------------------------------------------------

MapLevelClass::MapLevelClass(IniFileClass* ini, ImageInterface* item, float terrainWidth, float terrainHeight,
                             const char* pattern, int level)
    : image(item), width(0), height(0), viewOffset{0, 0}, origin{0, 0}, pixelsPerMetreX(0.0f), pixelsPerMetreY(0.0f) {
    // Levels count from 0 in the code but from 1 in file names and ini keys, so level 0 reads
    // Level1.MapWidth.
    const int n = level + 1;
    char file[MAP_TEXT_SIZE];
    FormatScreenText(file, sizeof file, pattern, {n});
    if (image) image->SetImage(file);
    char key[64];
    std::snprintf(key, sizeof key, "Level%d.MapWidth", n);
    // The size in pixels of the whole map at this level, from which the scale is derived: 2048
    // pixels across 1024000 metres give 0.002 pixels per metre. A missing ini or entry gives 0,
    // and with it a scale of 0.
    width = ini ? ini->GetInt("MapData", key, 0) : 0;
    std::snprintf(key, sizeof key, "Level%d.MapHeight", n);
    height = ini ? ini->GetInt("MapData", key, 0) : 0;
    // A terrain without a size gives no scale rather than an infinite one.
    pixelsPerMetreX = terrainWidth > 0.0f ? static_cast<float>(width) / terrainWidth : 0.0f;
    pixelsPerMetreY = terrainHeight > 0.0f ? static_cast<float>(height) / terrainHeight : 0.0f;
    // The item's position on the screen is the corner of the map window. The item stays inactive
    // until SetLevel picks this level.
    if (image) {
        image->GetPosition(&origin[0], &origin[1]);
        image->SetActive(false);
    }
}

void MapLevelClass::WorldToPixel(const double p[3], int out[2]) const {
    out[0] = static_cast<int>(std::trunc(pixelsPerMetreX * p[0] + 0.5));
    out[1] = height - static_cast<int>(std::trunc(pixelsPerMetreY * p[1] + 0.5));
}

// The inverse of WorldToPixel, apart from the fraction of a pixel lost in rounding. A map pixel
// has no altitude, so z is 0, and a level without a scale gives 0 on that axis.
void MapLevelClass::PixelToWorld(int px, int py, double out[3]) const {
    out[0] = pixelsPerMetreX != 0.0f ? static_cast<float>(px) / pixelsPerMetreX : 0.0f;
    out[1] = pixelsPerMetreY != 0.0f ? static_cast<float>(height - py) / pixelsPerMetreY : 0.0f;
    out[2] = 0.0;
}

// Adds the window's corner and takes off what has been scrolled away: map column 600 with a corner
// at 40 and an offset of 500 lands on screen column 140.
void MapLevelClass::WorldToScreen(const double p[3], int out[2]) const {
    WorldToPixel(p, out);
    out[0] += origin[0] - viewOffset[0];
    out[1] += origin[1] - viewOffset[1];
}

void MapLevelClass::ScreenToWorld(const int s[2], double out[3]) const {
    PixelToWorld(s[0] - origin[0] + viewOffset[0], s[1] - origin[1] + viewOffset[1], out);
}

// Moves the point into the map window in place and returns whether it was inside already. Both
// edges count as inside; a positive margin narrows the window on each side.
bool MapLevelClass::ClampToViewport(int s[2], int margin) const {
    const int x = _MapClamp(s[0], origin[0] + margin, origin[0] + g_PlanningMap.DisplayWidth - margin);
    const int y = _MapClamp(s[1], origin[1] + margin, origin[1] + g_PlanningMap.DisplayHeight - margin);
    const bool inside = x == s[0] && y == s[1];
    s[0] = x;
    s[1] = y;
    return inside;
}

// Uses the size of the loaded picture, not the size given in the ini. A picture 2048 wide in a
// window of 640 allows offsets from 0 to 1408. Without a picture the offset is accepted unchanged.
bool MapLevelClass::ClampViewOffset(int o[2]) const {
    DisplayObject* object = image ? image->GetImage() : nullptr;
    if (!object) return true;
    int w = 0, h = 0;
    object->GetSize(&w, &h);
    const int x = _MapClamp(o[0], 0, w - g_PlanningMap.DisplayWidth);
    const int y = _MapClamp(o[1], 0, h - g_PlanningMap.DisplayHeight);
    const bool inside = x == o[0] && y == o[1];
    o[0] = x;
    o[1] = y;
    return inside;
}

void MapLevelClass::SetViewOffset(const int o[2]) {
    // Works on a copy, so the caller's array keeps the offset it asked for, while viewOffset holds
    // the clamped one that the conversions use.
    int clamped[2] = {o[0], o[1]};
    ClampViewOffset(clamped);
    viewOffset[0] = clamped[0];
    viewOffset[1] = clamped[1];
    if (image)
        image->SetRect(clamped[0], clamped[1], clamped[0] + g_PlanningMap.DisplayWidth,
                       clamped[1] + g_PlanningMap.DisplayHeight);
}

// The view offset is the window's upper left corner, so half the window is taken off the centre
// before it is set. On return c has been rounded to whole pixels and its altitude is 0.
void MapLevelClass::CentreOn(double c[3]) {
    const int half[2] = {g_PlanningMap.DisplayWidth / 2, g_PlanningMap.DisplayHeight / 2};
    int topLeft[2];
    WorldToPixel(c, topLeft);
    topLeft[0] -= half[0];
    topLeft[1] -= half[1];
    SetViewOffset(topLeft);
    PixelToWorld(topLeft[0] + half[0], topLeft[1] + half[1], c);
}

// -- screen set-up ---------------------------------------------------------------------------

PlanningMapScreenClass::PlanningMapScreenClass()
    : currentIndex(-1), scrolling(0), dragging(0), currentLevel(nullptr), hovered(nullptr), playerIcon(nullptr),
      nextLevelButton(nullptr), previousLevelButton(nullptr), mission(nullptr), playerFlight(nullptr),
      mapCentre{0, 0, 0}, lastMouseWorld{0, 0, 0}, grabOffset{0, 0, 0}, mouse{0, 0}, infoPanel(nullptr),
      highlight(nullptr), WaypointLineColor(0), FrontLineColor(0), FrontLineThickness(0), routeSurface(nullptr),
      routeCorners{{0, 0, 0}, {0, 0, 0}} {}

int PlanningMapScreenClass::InitMenuCode() {
    const int result = MenuCodeClass::InitMenuCode();
    ComponentRegistryInterface* registry = ShellRegistry();
    g_MapHost = PlanningMapComponents{nullptr, nullptr, nullptr, nullptr};
    AcquireComponentAs(registry, "DSP", &g_MapHost.dsp);
    AcquireComponentAs(registry, "INP", &g_MapHost.inp);
    AcquireComponentAs(registry, "OPT", &g_MapHost.opt);
    if (g_MapHost.opt) g_MapHost.opt->optLendOptions(&g_MapHost.options);
    if (!mnu) return result;  // without the menus there is nothing to show

    MissionControlClass* control = g_Mission.control;
    // The mission and the player's flight belong to mission control. Either may stay null, and the
    // steps that need them then do nothing.
    mission = nullptr;
    if (control) control->msnGetMission(&mission);
    playerFlight = control && mission ? control->GetAircraftMission(mission->playerMission) : nullptr;

    TextTableInterface* txt = g_Mission.txt;
    if (txt) {
        txt->txtLoadTextFile(PLANNING_TEXT_FILE);
        txt->txtLoadTextFile(MISSION_TYPE_TEXT_FILE);
        txt->txtLoadTextFile(WAYPOINT_TYPE_TEXT_FILE);
    }
    IniFileClass* ini = mnu->mnuGetMenuIni(1);
    auto readInt = [&](const char* key) { return ini ? ini->GetInt("MapData", key, 0) : 0; };
    // The window size has to be known before SetLevel runs, as clamping, centring and cutting
    // icons all depend on it.
    g_PlanningMap.DisplayWidth = readInt("DisplayWidth");
    g_PlanningMap.DisplayHeight = readInt("DisplayHeight");
    FrontLineColor = IniReadColor(ini, "MapData", "FrontLineColor");
    FrontLineThickness = readInt("FrontLineThickness");
    WaypointLineColor = IniReadColor(ini, "MapData", "WaypointLineColor");

    infoPanel = nullptr;
    nextLevelButton = previousLevelButton = nullptr;
    // Item 8 is the information panel. Items 9 and 10 are the level buttons, whose numbers come
    // back as the parameter of MenuMessage.
    mnu->mnuQueryItemInterface(8, MENUIF_TEXTAREA, reinterpret_cast<void**>(&infoPanel));
    mnu->mnuQueryItemInterface(9, MENUIF_HOTSPOT, reinterpret_cast<void**>(&nextLevelButton));
    mnu->mnuQueryItemInterface(10, MENUIF_HOTSPOT, reinterpret_cast<void**>(&previousLevelButton));

    const int maxLevel = readInt("MaxLevel");
    const int initialLevel = readInt("InitialLevel");
    TerrainDesc* terrain = nullptr;
    if (g_Mission.ter) g_Mission.ter->terGetSelectedTerrain(&terrain);
    char pattern[MAP_TEXT_SIZE] = "";
    if (terrain) CombinePath(terrain->folder, terrain->mapFilenameFormat, pattern, sizeof pattern);

    currentIndex = -1;
    scrolling = dragging = 0;
    currentLevel = nullptr;
    routeSurface = nullptr;

    // MaxLevel bounds the stored levels at one less than its value; without it every level of
    // the terrain is kept.
    const int zoomLevels = terrain ? terrain->numZoomLevels : 0;
    // Four zoom levels with a MaxLevel of 4 give room for 3; with a MaxLevel of 8 they give room
    // for all 4.
    const int capacity = zoomLevels <= 0 ? 0 : (zoomLevels < maxLevel - 1 ? zoomLevels : maxLevel - 1);
    levels.Free();
    if (levels.Allocate(capacity)) {
        levels.fixed = 1;
    } else {
        levels.fixed = 0;
        levels.Allocate(8);
    }
    for (int level = 0; level < zoomLevels; ++level) {
        ImageInterface* item = nullptr;
        // Level 0 uses item 4. Items 8 to 10 are taken by the panel and the buttons, so the
        // numbering leaves room for four levels.
        mnu->mnuQueryItemInterface(4 + level, MENUIF_IMAGE, reinterpret_cast<void**>(&item));
        auto* made = new MapLevelClass(ini, item, terrain->mapWidth, terrain->mapHeight, pattern, level);
        // A level that the array refuses is deleted at once, since nothing else would own it.
        if (made && !levels.Add(made)) delete made;
    }

    for (int kind = 0; kind < MAP_ICON_KINDS; ++kind) {
        char file[MAP_TEXT_SIZE] = "";
        if (ini) ini->GetString("MapData", kMapIconKeys[kind], "", file, sizeof file, 0);
        // These pictures are hidden originals from which _MapCopy makes the icons' own, so they
        // must be loaded before the first icon is built.
        g_PlanningMap.iconImages[kind] = g_MapHost.dsp ? g_MapHost.dsp->dspLoadImage(file) : nullptr;
        _MapShow(g_PlanningMap.iconImages[kind], false);
    }

    hovered = playerIcon = nullptr;
    BuildTargetAreaIcon();
    BuildGroundForceIcons();
    BuildRadarIcons();
    BuildAircraftIcons();
    BuildWaypointIcons();
    // The highlight frame is kept out of the icon list. It cannot be hovered over or selected, and
    // PlaceIcons and ExitMenuCode treat it separately.
    const double origin[3] = {0, 0, 0};
    highlight = MapIconClass::Create(ICON_KIND_HIGHLIGHT, origin, nullptr, 0);
    if (highlight) highlight->SetVisible(0);

    // Drawn into the levels' pictures once, before a level is shown. CentreOnMission follows
    // SetLevel because it needs a current level.
    DrawFrontLine();
    SetLevel(initialLevel);
    CentreOnMission();
    if (playerIcon) ShowIconInfo(playerIcon);
    return result;
}

void PlanningMapScreenClass::ExitMenuCode() {
    // Surfaces, icons and loaded pictures are released first, while DSP is still held.
    _MapRelease(&routeSurface);
    if (highlight) {
        highlight->Destroy();
        delete highlight;
        highlight = nullptr;
    }
    for (icons.Rewind(); icons.GetCurrent(); icons.Next()) {
        icons.GetCurrent()->Destroy();
        delete icons.GetCurrent();
    }
    // The icons were deleted above with their entries still in the list, so the list is emptied
    // before anything can walk it again.
    icons.Clear();
    hovered = playerIcon = nullptr;
    for (DisplayObject*& image : g_PlanningMap.iconImages) _MapRelease(&image);
    for (int i = 0; i < levels.GetCount(); ++i) delete static_cast<MapLevelClass*>(levels.Get(i));
    levels.Free();
    currentLevel = nullptr;
    currentIndex = -1;
    if (TextTableInterface* txt = g_Mission.txt) {
        txt->txtUnloadTextFile(PLANNING_TEXT_FILE);
        txt->txtUnloadTextFile(MISSION_TYPE_TEXT_FILE);
        txt->txtUnloadTextFile(WAYPOINT_TYPE_TEXT_FILE);
    }
    ComponentRegistryInterface* registry = ShellRegistry();
    // The options are on loan from OPT and go back before OPT itself is released.
    if (g_MapHost.opt && g_MapHost.options) g_MapHost.opt->optReturnOptions(&g_MapHost.options);
    ReleaseComponentAs(registry, "OPT", &g_MapHost.opt);
    ReleaseComponentAs(registry, "DSP", &g_MapHost.dsp);
    ReleaseComponentAs(registry, "INP", &g_MapHost.inp);
    g_MapHost = PlanningMapComponents{nullptr, nullptr, nullptr, nullptr};
    MenuCodeClass::ExitMenuCode();
}

// On success the icon belongs to the list and is deleted in ExitMenuCode. When the list refuses
// it, it is destroyed here and null returned, so callers may ignore the result.
MapIconClass* PlanningMapScreenClass::_AddIcon(int kind, const double position[3], void* data, int movable) {
    MapIconClass* icon = MapIconClass::Create(kind, position, data, movable);
    if (!icon) return nullptr;
    if (!icons.Append(icon)) {
        icon->Destroy();
        delete icon;
        return nullptr;
    }
    return icon;
}

void PlanningMapScreenClass::BuildTargetAreaIcon() {
    double position[3];
    // The icon is made only when the position was found, as position has no value before that. It
    // carries no data.
    if (playerFlight && g_Mission.control &&
        g_Mission.control->msnGetTargetAreaPosition(playerFlight->targetArea, position))
        _AddIcon(ICON_KIND_TARGET_AREA, position, nullptr, 0);
}

void PlanningMapScreenClass::BuildAircraftIcons() {
    MissionControlClass* control = g_Mission.control;
    if (!control || !mission) return;
    TargetDatabaseClass& database = control->targetDatabase;
    const int airfieldCount = database.GetAirfieldCount();
    int* areas = airfieldCount > 0 ? static_cast<int*>(AllocBlockMemory(airfieldCount * static_cast<int>(sizeof(int)))) : nullptr;
    // Notes the target area of each airfield. Areas from which a listed flight takes off are
    // struck out with -1 below, which leaves the airfields that may still get an icon of their
    // own. Without this memory the flights get their icons all the same.
    for (int i = 0; areas && i < airfieldCount; ++i) areas[i] = database.GetAirfieldAreaIndex(database.GetAirfield(i));

    ListClass<AircraftMission>& flights = mission->aircraftMissions;
    for (int index = 0; index < flights.GetCount(); ++index) {
        AircraftMission* flight = flights.Get(index);
        if (!flight || flight == playerFlight) continue;
        const bool same = playerFlight && control->msnCompareAlignment(flight->alignment, playerFlight->alignment) ==
                                              ALIGNMENT_SAME_SIDE;
        double position[3];
        bool placed = false;
        if (same) {
            std::memcpy(position, playerFlight->startPosition, sizeof position);
            placed = true;
        } else if (flight->flags & GROUP_CARRIER_BASED) {
            placed = _MapCarrierStart(mission, flight, position);
        } else {
            placed = control->msnGetTargetAreaPosition(flight->takeoffArea, position);
        }
        // A flight without a known position gets no icon, but its take-off area is still struck
        // out below.
        if (placed) _AddIcon(same ? ICON_KIND_FRIENDLY_AIRCRAFT : ICON_KIND_ENEMY_AIRCRAFT, position, flight, 0);
        if (flight->takeoffArea >= 0) {
            for (int i = 0; areas && i < airfieldCount; ++i) {
                if (areas[i] == flight->takeoffArea) {
                    areas[i] = -1;
                    break;
                }
            }
        }
    }
    // The player's flight is skipped in the loop and added here, so that its icon can be kept for
    // hovering and for the panel's default text.
    if (playerFlight) playerIcon = _AddIcon(ICON_KIND_FRIENDLY_AIRCRAFT, playerFlight->startPosition, playerFlight, 0);

    double target[3];
    const int activity = control->activityLevels[1];
    if (playerFlight && activity >= 2 && areas && control->msnGetTargetAreaPosition(playerFlight->targetArea, target)) {
        // Activity level 2 takes airfields with at least 6 squadrons within 75000 metres of the
        // target; a higher level takes 3 squadrons within 100000.
        const double radius = activity == 2 ? 75000.0 : 100000.0;
        const int minimumSquadrons = activity == 2 ? 6 : 3;
        for (int i = 0; i < airfieldCount; ++i) {
            const int area = areas[i];
            if (area < 0) continue;
            if (control->msnCompareAlignment(control->msnGetTargetAreaAlignment(area), playerFlight->alignment) !=
                ALIGNMENT_HOSTILE)
                continue;
            AirfieldClass* airfield = database.GetTargetAreaAirfield(area);
            double position[3];
            if (!airfield || airfield->numSquadrons < minimumSquadrons) continue;
            if (!control->msnGetTargetAreaPosition(area, position)) continue;
            const double dx = position[0] - target[0], dy = position[1] - target[1], dz = position[2] - target[2];
            // An airfield 60000 by 50000 metres away lies at about 78102, outside the first radius
            // but inside the second. The null data makes ShowAircraftInfo describe an unidentified
            // unit.
            if (std::sqrt(dx * dx + dy * dy + dz * dz) < radius) _AddIcon(ICON_KIND_ENEMY_AIRCRAFT, position, nullptr, 0);
        }
    }
    FreeBlockMemory(areas);
}

void PlanningMapScreenClass::BuildWaypointIcons() {
    if (!playerFlight) return;
    const bool escort = playerFlight->missionType == static_cast<uint16_t>(MissionType::ESCORT);
    // At most 16 waypoints are used, the same bound as in the other loops over the route. Each
    // icon's data points at the waypoint inside the flight, so dragging the icon changes the
    // flight itself.
    for (int i = 0; i < playerFlight->waypointCount && i < 16; ++i) {
        Waypoint& waypoint = playerFlight->waypoints[i];
        switch (static_cast<WaypointType>(waypoint.command)) {
        case WaypointType::OBJECTIVE_POINT: _AddIcon(ICON_KIND_TARGET, waypoint.position, &waypoint, 0); break;
        // An escort's initial point stays fixed. Apart from that, initial points and plain
        // waypoints can be dragged; all other kinds cannot.
        case WaypointType::INITIAL_POINT: _AddIcon(ICON_KIND_IP, waypoint.position, &waypoint, escort ? 0 : 1); break;
        case WaypointType::WAYPOINT: _AddIcon(ICON_KIND_WAYPOINT, waypoint.position, &waypoint, 1); break;
        default: _AddIcon(ICON_KIND_WAYPOINT, waypoint.position, &waypoint, 0); break;
        }
    }
}

// -- levels, centring and drawing ------------------------------------------------------------

void PlanningMapScreenClass::SetLevel(int index) {
    const int count = levels.GetCount();
    // With no levels the index ends at -1, which equals the starting currentIndex, so the method
    // returns with no level set. An index past either end is brought back to the nearest level.
    if (index < 0) index = 0;
    if (index > count - 1) index = count - 1;
    if (index == currentIndex) return;
    currentIndex = index;
    if (currentLevel && currentLevel->image) currentLevel->image->SetActive(false);
    currentLevel = static_cast<MapLevelClass*>(levels.Get(index));
    if (currentLevel && currentLevel->image) currentLevel->image->SetActive(true);
    // The view offset must be set before the icons are placed, because their screen positions are
    // worked out from it.
    if (currentLevel) currentLevel->CentreOn(mapCentre);
    PlaceIcons();
    if (previousLevelButton) previousLevelButton->SetEnabled(index > 0);
    if (nextLevelButton) nextLevelButton->SetEnabled(index < count - 1);
    // The route's surface is drawn in the pixels of one level, so a change of scale needs a new
    // one, not just a new position.
    RebuildRouteLines();
}

void PlanningMapScreenClass::CentreOnMission() {
    MissionControlClass* control = g_Mission.control;
    if (!currentLevel || !playerFlight || !control) return;
    // A flight with neither a take-off area nor a carrier starts from its own start position; one
    // without a target area is centred on its start.
    double start[3];
    std::memcpy(start, playerFlight->startPosition, sizeof start);
    if (!control->msnGetTargetAreaPosition(playerFlight->takeoffArea, start)) _MapCarrierStart(mission, playerFlight, start);
    double target[3];
    // Starts from the flight's start, so that a target area that is not found leaves the map
    // centred there.
    std::memcpy(target, start, sizeof target);
    control->msnGetTargetAreaPosition(playerFlight->targetArea, target);
    // The midpoint of the flight: a start at (100000, 200000) and a target at (300000, 260000)
    // give (200000, 230000).
    for (int i = 0; i < 3; ++i) mapCentre[i] = (start[i] + target[i]) * 0.5;
    currentLevel->CentreOn(mapCentre);
    PlaceIcons();
    PositionRouteLines();
}

// Brings every icon to its place under the current scale and offset. It walks the list with the
// list's own cursor, so it must not be called from inside another walk over icons.
void PlanningMapScreenClass::PlaceIcons() {
    if (!currentLevel) return;
    for (icons.Rewind(); icons.GetCurrent(); icons.Next()) {
        MapIconClass* icon = icons.GetCurrent();
        int s[2];
        currentLevel->WorldToScreen(icon->position, s);
        icon->SetScreenPosition(s[0], s[1], currentLevel);
    }
    // The highlight follows the hovered icon and is hidden when there is none or that icon is
    // invisible.
    if (highlight && highlight->visible) {
        if (hovered && hovered->visible) highlight->SetScreenPosition(hovered->screenX, hovered->screenY, currentLevel);
        else highlight->SetVisible(0);
    }
}

void PlanningMapScreenClass::DrawFrontLine() {
    MissionControlClass* control = g_Mission.control;
    if (!control) return;
    const TargetDatabaseClass& database = control->targetDatabase;
    const double* points = database.displayedFrontLine;
    const int count = database.displayedCount;
    if (!points || count <= 0) return;
    auto* pixels = static_cast<ScreenPoint*>(AllocBlockMemory(count * static_cast<int>(sizeof(ScreenPoint))));
    if (!pixels) return;
    // The line is drawn into each level's picture in map pixels, so it scrolls with the map and
    // needs no redrawing.
    for (int i = 0; i < levels.GetCount(); ++i) {
        auto* level = static_cast<MapLevelClass*>(levels.Get(i));
        DisplayObject* object = level && level->image ? level->image->GetImage() : nullptr;
        if (!object) continue;
        int drawn = 0;
        // Point numbers count from 1 and each point takes two values, so number 3 is read from
        // points[4] and points[5]. Numbers outside 1 to count are skipped, so pixels, with room
        // for count points, cannot overflow.
        for (int number = database.displayedStartShow; number <= database.displayedEndShow; ++number) {
            if (number < 1 || number > count) continue;
            const double world[3] = {points[2 * (number - 1)], points[2 * (number - 1) + 1], 0.0};
            int pixel[2];
            level->WorldToPixel(world, pixel);
            pixels[drawn++] = ScreenPoint{pixel[0], pixel[1]};
        }
        DrawScreenPolyline(object, pixels, drawn, FrontLineThickness, FrontLineColor);
    }
    FreeBlockMemory(pixels);
}

// Draws the route on a surface just large enough for it. Pixels (120, 300) and (200, 250) give low
// (120, 250) and high (200, 300), a surface of 81 by 51 and the local points (0, 50) and (80, 0).
// The lines run from waypoint to waypoint and do not include the flight's start position.
void PlanningMapScreenClass::RebuildRouteLines() {
    _MapRelease(&routeSurface);
    if (!currentLevel || !playerFlight || !g_MapHost.dsp) return;
    const int count = playerFlight->waypointCount < 16 ? playerFlight->waypointCount : 16;
    if (count <= 0) return;
    ScreenPoint points[16];
    int low[2] = {0, 0}, high[2] = {0, 0};
    for (int i = 0; i < count; ++i) {
        const Waypoint& waypoint = playerFlight->waypoints[i];
        int pixel[2];
        currentLevel->WorldToPixel(waypoint.position, pixel);
        points[i] = ScreenPoint{pixel[0], pixel[1]};
        // The corners are also kept in world units, so scrolling only has to move the surface.
        // Rows grow downwards, so the top corner takes the largest world y.
        if (i == 0 || pixel[0] < low[0]) low[0] = pixel[0], routeCorners[0][0] = waypoint.position[0];
        if (i == 0 || pixel[1] < low[1]) low[1] = pixel[1], routeCorners[0][1] = waypoint.position[1];
        if (i == 0 || pixel[0] > high[0]) high[0] = pixel[0], routeCorners[1][0] = waypoint.position[0];
        if (i == 0 || pixel[1] > high[1]) high[1] = pixel[1], routeCorners[1][1] = waypoint.position[1];
    }
    routeCorners[0][2] = routeCorners[1][2] = 0.0;
    routeSurface = g_MapHost.dsp->dspCreateSurface(high[0] - low[0] + 1, high[1] - low[1] + 1);
    if (!routeSurface) return;
    // Fills the surface with the see-through colour, so that only the lines cover the map.
    routeSurface->Clear(MAP_SEE_THROUGH);
    routeSurface->SetColorKey(MAP_SEE_THROUGH);
    for (int i = 0; i < count; ++i) {
        points[i].x -= low[0];
        points[i].y -= low[1];
    }
    DrawScreenPolyline(routeSurface, points, count, 1, WaypointLineColor);
    PositionRouteLines();
    // A surface is made hidden; the route is drawn to be seen.
    _MapShow(routeSurface, true);
    routeSurface->BringToFront();
}

void PlanningMapScreenClass::PositionRouteLines() {
    if (!routeSurface || !currentLevel) return;
    int topLeft[2], bottomRight[2];
    currentLevel->WorldToScreen(routeCorners[0], topLeft);
    currentLevel->WorldToScreen(routeCorners[1], bottomRight);
    // The unclamped corner is kept, because the visible part of the surface is measured from it. A
    // corner 30 pixels left of the window gives a part that begins at column 30.
    const int anchor[2] = {topLeft[0], topLeft[1]};
    currentLevel->ClampToViewport(topLeft, 0);
    currentLevel->ClampToViewport(bottomRight, 0);
    const DisplayRect part{topLeft[0] - anchor[0], topLeft[1] - anchor[1], bottomRight[0] - anchor[0],
                           bottomRight[1] - anchor[1]};
    routeSurface->SetSourceRect(&part);
    routeSurface->SetPosition(topLeft[0], topLeft[1]);
}

// The route is raised before the waypoint, initial point and target icons, so that these lie on
// top of its lines.
void PlanningMapScreenClass::RaiseRouteAndWaypoints() {
    if (routeSurface) routeSurface->BringToFront();
    for (icons.Rewind(); icons.GetCurrent(); icons.Next()) {
        MapIconClass* icon = icons.GetCurrent();
        if (icon->kind == ICON_KIND_WAYPOINT || icon->kind == ICON_KIND_IP || icon->kind == ICON_KIND_TARGET)
            icon->BringToFront();
    }
}

// -- input -----------------------------------------------------------------------------------

void PlanningMapScreenClass::GetMouseWorld(double out[3]) const {
    out[0] = out[1] = out[2] = 0.0;
    if (currentLevel) currentLevel->ScreenToWorld(mouse, out);
}

static void _MapReadMouse(int out[2]) {
    MousePoint point{0, 0};
    if (g_MapHost.inp) g_MapHost.inp->inpGetMousePosition(&point);
    out[0] = point.x;
    out[1] = point.y;
}

static bool _MapLeftButtonDown() { return g_MapHost.inp && g_MapHost.inp->inpIsMouseButtonDown(0); }

// A scroll or drag goes on while the left button is held inside the window. On release, or when
// the pointer leaves, one last step is taken at the clamped position and the action ends. Without
// a level, inside stays false, so a running action ends too.
void PlanningMapScreenClass::Update() {
    bool inside = false;
    if (currentLevel) {
        _MapReadMouse(mouse);
        inside = currentLevel->ClampToViewport(mouse, 0);
    }
    if (scrolling) {
        if (inside && _MapLeftButtonDown()) {
            ScrollMap();
            return;
        }
        ScrollMap();
        scrolling = 0;
        // No hovering takes place during a scroll, so the icon now under the pointer is looked up
        // at once.
        HoverTest();
        return;
    }
    if (dragging) {
        if (inside && _MapLeftButtonDown()) {
            DragWaypoint();
            return;
        }
        _FinishDrag();
        return;
    }
    HoverTest();
}

void PlanningMapScreenClass::_FinishDrag() {
    DragWaypoint();
    dragging = 0;
    // The arrival times are worked out again before the panel shows them.
    RetimeRoute();
    MapIconClass* icon = hovered;
    if (icon) ShowWaypointInfo(icon->data, icon);
    // SetHover ignores the icon that is already hovered, so the hover is cleared first. This puts
    // the icon back from its down picture, and HoverTest can then find it anew.
    SetHover(nullptr);
    // The lines are not redrawn while the waypoint moves, so the route catches up with it here.
    RebuildRouteLines();
    HoverTest();
}

void PlanningMapScreenClass::MenuMessage(int parameter) {
    switch (parameter) {
    // SetLevel clamps the index, so a step past the last or first level changes nothing.
    case 9: SetLevel(currentIndex + 1); break;
    case 10: SetLevel(currentIndex - 1); break;
    case 11:
        // Centres the map on the target area of the player's flight and keeps the scale.
        if (currentLevel && playerFlight && g_Mission.control) {
            g_Mission.control->msnGetTargetAreaPosition(playerFlight->targetArea, mapCentre);
            currentLevel->CentreOn(mapCentre);
            PlaceIcons();
            PositionRouteLines();
        }
        break;
    default: break;
    }
}

int PlanningMapScreenClass::InputEvent(const InputEventRecord* event) {
    if (!event) return 0;
    if (event->kind == INPUT_EVENT_MOUSE_AXIS && event->keyCode == 2) return 2;
    const bool press = (event->flags & INPUT_STATE_MASK) != 0;
    if (event->kind == INPUT_EVENT_MOUSE_BUTTON && currentLevel) {
        _MapReadMouse(mouse);
        // The clamp comes before the press test, so the stored mouse position is brought up to
        // date on a release too.
        if (currentLevel->ClampToViewport(mouse, 0) && press) {
            if (event->keyCode == 0) {
                // The left button scrolls on open map, drags a waypoint or initial point, and
                // steps to the next icon in a stack of aircraft, forces or radars. The right
                // button steps back through the stack. Target and target area icons take no
                // action.
                if (!hovered) BeginScroll();
                else if (hovered->kind == ICON_KIND_WAYPOINT || hovered->kind == ICON_KIND_IP) BeginDrag();
                else if (hovered->kind < ICON_KIND_WAYPOINT) SelectNextIcon();
            } else if (event->keyCode == 1 && hovered && hovered->kind < ICON_KIND_WAYPOINT) {
                SelectPreviousIcon();
            }
        }
    }
    // Reached after the map's own handling as well, so a click can still choose a menu item.
    const int item = _GetInputItem(event);
    if (item < 1) return item;
    switch (item) {
    case 1: return mnu->mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 1);
    case 2: return mnu->mnuPostMessage(MNU_MSG_EXIT, 1);
    case 3: return mnu->mnuPostMessage(MNU_MSG_GOTO_REMEMBERED, 0);
    default: return 0;
    }
}

// Picks the icon under the pointer in a fixed order: waypoint kinds first, then the icon already
// hovered over, then the player's flight, then the other aircraft, forces and radars. Outside the
// window nothing is hovered.
void PlanningMapScreenClass::HoverTest() {
    int m[2];
    _MapReadMouse(m);
    if (!currentLevel || !currentLevel->ClampToViewport(m, 0)) {
        if (hovered) SetHover(nullptr);
        return;
    }
    for (icons.Rewind(); icons.GetCurrent(); icons.Next()) {
        MapIconClass* icon = icons.GetCurrent();
        const bool waypointKind = icon->kind == ICON_KIND_WAYPOINT || icon->kind == ICON_KIND_IP || icon->kind == ICON_KIND_TARGET;
        if (waypointKind && icon->visible && icon->IsUnder(m[0], m[1])) {
            SetHover(icon);
            // Moves the icon to the head of the list, where the next test finds it first. SetHover
            // and _MoveIcon both use the list's cursor, so the walk has to end here.
            _MoveIcon(icon, true);
            return;
        }
    }
    // Keeps the present icon while the pointer stays on it. Without this, an icon chosen from a
    // stack by clicking would lose the hover to the player's icon on the next update.
    if (hovered && hovered->kind < ICON_KIND_TARGET_AREA && hovered->IsUnder(m[0], m[1])) return;
    if (playerIcon && playerIcon->kind < ICON_KIND_TARGET_AREA && playerIcon->IsUnder(m[0], m[1])) {
        SetHover(playerIcon);
        return;
    }
    for (icons.Rewind(); icons.GetCurrent(); icons.Next()) {
        MapIconClass* icon = icons.GetCurrent();
        if (icon->kind < ICON_KIND_WAYPOINT && icon->visible && icon->IsUnder(m[0], m[1])) {
            SetHover(icon);
            _MoveIcon(icon, true);
            return;
        }
    }
    if (hovered) SetHover(nullptr);
}

// The head of the list is searched first and the tail last, so moving an icon changes its turn in
// a stack. An icon that is not in the list changes nothing.
void PlanningMapScreenClass::_MoveIcon(MapIconClass* icon, bool toFront) {
    for (icons.Rewind(); icons.GetCurrent(); icons.Next()) {
        if (icons.GetCurrent() != icon) continue;
        icons.RemoveCurrent();
        if (toFront) {
            icons.Rewind();
            icons.InsertBefore(icon);
        } else {
            icons.Append(icon);
        }
        return;
    }
}

void PlanningMapScreenClass::SetHover(MapIconClass* icon) {
    if (icon == hovered) return;
    // A movable icon goes back to its normal picture before the hover passes on, also out of the
    // down state.
    if (hovered && hovered->movable) hovered->SetState(0);
    hovered = icon;
    if (icon) {
        icon->BringToFront();
        ShowIconInfo(icon);
        int s[2] = {icon->screenX, icon->screenY};
        if (currentLevel) currentLevel->WorldToScreen(icon->position, s);
        // Waypoint kinds show hovering through their own pictures, so the highlight frame is
        // hidden, and the route and its icons are raised together to keep the lines beneath the
        // icons.
        if (icon->kind > ICON_KIND_FRIENDLY_RADAR) {
            if (highlight) highlight->SetVisible(0);
            if (routeSurface) routeSurface->BringToFront();
            for (icons.Rewind(); icons.GetCurrent(); icons.Next()) {
                MapIconClass* other = icons.GetCurrent();
                if (other->kind == ICON_KIND_WAYPOINT || other->kind == ICON_KIND_IP || other->kind == ICON_KIND_TARGET)
                    other->BringToFront();
            }
        } else if (highlight) {
            // Placed before it is shown, so the frame does not appear at its previous place.
            highlight->SetScreenPosition(s[0], s[1], currentLevel);
            highlight->BringToFront();
            highlight->SetVisible(1);
        }
        if (icon->movable) icon->SetState(1);
        return;
    }
    if (highlight) highlight->SetVisible(0);
    // With nothing hovered, the panel goes back to the player's own flight.
    if (playerIcon) ShowIconInfo(playerIcon);
    RaiseRouteAndWaypoints();
}

void PlanningMapScreenClass::ShowIconInfo(MapIconClass* icon) {
    if (!icon) return;
    switch (icon->kind) {
    case ICON_KIND_ENEMY_AIRCRAFT:
    case ICON_KIND_FRIENDLY_AIRCRAFT: ShowAircraftInfo(icon->data, icon); break;
    case ICON_KIND_ENEMY_GROUND_FORCE:
    case ICON_KIND_FRIENDLY_GROUND_FORCE: ShowGroundForceInfo(icon->data, icon); break;
    case ICON_KIND_ENEMY_RADAR:
    case ICON_KIND_FRIENDLY_RADAR: ShowRadarInfo(icon->data, icon); break;
    case ICON_KIND_WAYPOINT:
    case ICON_KIND_IP:
    case ICON_KIND_TARGET: ShowWaypointInfo(icon->data, icon); break;
    // Target area and highlight icons have no text of their own, so the panel keeps what it shows.
    default: break;
    }
}

void PlanningMapScreenClass::SelectNextIcon() {
    int m[2];
    _MapReadMouse(m);
    if (currentLevel) currentLevel->ClampToViewport(m, 0);
    MapIconClass* found = nullptr;
    icons.Rewind();
    // The head of the list is skipped, as HoverTest puts the hovered icon there. With A, B, C
    // stacked and A hovered, a click finds B and sends A to the back, giving B, C, A; the next
    // click gives C, A, B.
    for (icons.Next(); icons.GetCurrent(); icons.Next()) {
        MapIconClass* icon = icons.GetCurrent();
        if (icon->kind < ICON_KIND_WAYPOINT && icon->visible && icon->IsUnder(m[0], m[1])) {
            found = icon;
            break;
        }
    }
    if (!found) return;
    if (hovered) _MoveIcon(hovered, false);
    SetHover(found);
    _MoveIcon(found, true);
}

void PlanningMapScreenClass::SelectPreviousIcon() {
    int m[2];
    _MapReadMouse(m);
    if (currentLevel) currentLevel->ClampToViewport(m, 0);
    // Walks from the tail, so it undoes SelectNextIcon: from B, C, A with B hovered it finds A and
    // gives A, B, C. Reaching the hovered icon first means there is no other one to choose.
    for (ListNode* node = icons.tail; node; node = node->previous) {
        auto* icon = static_cast<MapIconClass*>(node->item);
        if (icon == hovered) return;
        if (icon->kind < ICON_KIND_WAYPOINT && icon->visible && icon->IsUnder(m[0], m[1])) {
            SetHover(icon);
            _MoveIcon(icon, true);
            return;
        }
    }
}

void PlanningMapScreenClass::BeginScroll() {
    // A drag still running is finished first, so its waypoint and the route's times are settled
    // before the map moves.
    if (dragging) _FinishDrag();
    SetHover(nullptr);
    GetMouseWorld(lastMouseWorld);
    scrolling = 1;
}

void PlanningMapScreenClass::ScrollMap() {
    if (!currentLevel) return;
    double now[3];
    GetMouseWorld(now);
    // Moves the centre against the pointer, so the map seems to be held by it: a pointer that went
    // 1000 metres east takes the centre 1000 metres west.
    for (int i = 0; i < 3; ++i) mapCentre[i] -= now[i] - lastMouseWorld[i];
    const int half[2] = {g_PlanningMap.DisplayWidth / 2, g_PlanningMap.DisplayHeight / 2};
    int topLeft[2];
    currentLevel->WorldToPixel(mapCentre, topLeft);
    topLeft[0] -= half[0];
    topLeft[1] -= half[1];
    currentLevel->SetViewOffset(topLeft);
    currentLevel->PixelToWorld(topLeft[0] + half[0], topLeft[1] + half[1], mapCentre);
    PlaceIcons();
    PositionRouteLines();
    // Read again under the new offset, because rounding and the clamp at the map's edge can leave
    // another point under the pointer than the one first grabbed.
    GetMouseWorld(lastMouseWorld);
}

void PlanningMapScreenClass::BeginDrag() {
    if (scrolling) {
        ScrollMap();
        scrolling = 0;
        HoverTest();
    }
    // Tested after the scroll has ended, since HoverTest may have changed the hovered icon. Icons
    // that are not movable are turned away here.
    if (!hovered || !hovered->movable) return;
    hovered->SetState(2);
    dragging = 1;
    double now[3];
    GetMouseWorld(now);
    // Keeps the icon from jumping to the pointer: grabbed at 50400 with its centre at 50000, the
    // offset is 400, and a pointer at 60400 puts it at 60000. The mouse's altitude is 0, so the z
    // offset is minus the icon's altitude.
    for (int i = 0; i < 3; ++i) grabOffset[i] = now[i] - hovered->position[i];
}

void PlanningMapScreenClass::DragWaypoint() {
    if (!hovered || !currentLevel) return;
    double p[3];
    GetMouseWorld(p);
    // Taking off the z offset restores the altitude: 0 minus -3000 is 3000 again.
    for (int i = 0; i < 3; ++i) p[i] -= grabOffset[i];
    std::memcpy(hovered->position, p, sizeof p);
    int s[2];
    currentLevel->WorldToScreen(p, s);
    hovered->SetScreenPosition(s[0], s[1], currentLevel);
    // The flight's waypoint gets the new x and y and keeps its own altitude. Arrival times are
    // left until the drag is finished.
    if (auto* waypoint = static_cast<Waypoint*>(hovered->data)) {
        waypoint->position[0] = p[0];
        waypoint->position[1] = p[1];
    }
}

// Adds up the flying time leg by leg from the flight's start position, by horizontal distance. A
// first leg of 30000 metres at speed 200 arrives at 150 seconds; a second of 20000 at 250 adds 80
// and arrives at 230.
void PlanningMapScreenClass::RetimeRoute() {
    if (!playerFlight) return;
    double total = 0.0;
    const double* from = playerFlight->startPosition;
    for (int i = 0; i < playerFlight->waypointCount && i < 16; ++i) {
        Waypoint& waypoint = playerFlight->waypoints[i];
        // A speed of 1 or less counts as 1, which avoids a division by zero.
        const double factor = waypoint.speed > 1.0f ? 1.0 / waypoint.speed : 1.0;
        total += std::hypot(waypoint.position[0] - from[0], waypoint.position[1] - from[1]) * factor;
        waypoint.arrivalTime = static_cast<float>(total);
        from = waypoint.position;
    }
}

// -- information panel -----------------------------------------------------------------------

void PlanningMapScreenClass::_InfoLine(const char* text) {
    if (infoPanel) infoPanel->AddText(text, 2);
}

// The key is looked up in the planning text file, while the value is printed as given, with null
// shown as empty. Text beyond the line buffer is cut.
void PlanningMapScreenClass::_InfoPair(const char* key, const char* value) {
    char line[MAP_TEXT_SIZE];
    std::snprintf(line, sizeof line, "%s %s", _MapKeyText(key), value ? value : "");
    _InfoLine(line);
}

void PlanningMapScreenClass::_AircraftLines(AircraftMission* flight) {
    char text[MAP_TEXT_SIZE] = "";
    _InfoPair("TXT_MENU_CALLSIGN", flight->name);
    _InfoPair("TXT_MENU_MISSION", _MapIndexText(MISSION_TYPE_TEXT_FILE, flight->missionType));
    if (g_Mission.control) g_Mission.control->msnGetTargetAreaName(flight->targetArea, text, sizeof text, 1);
    _InfoPair("TXT_MENU_TARGET_AREA", text);
    const char* typeName = g_Mission.aircraftTypes ? g_Mission.aircraftTypes->GetTypeFullName(flight->typeIndex) : nullptr;
    char line[MAP_TEXT_SIZE];
    std::snprintf(line, sizeof line, "%s %d %s", _MapKeyText("TXT_MENU_AIRCRAFT"), flight->size, typeName ? typeName : "");
    _InfoLine(line);
}

// Writes the carrier's name for a carrier flight, otherwise the name of the take-off area. When no
// base can be named, it writes no line and returns false.
bool PlanningMapScreenClass::_BaseLine(AircraftMission* flight) {
    char name[MAP_TEXT_SIZE] = "";
    if (flight->flags & GROUP_CARRIER_BASED) {
        GroundMission* carrier = mission ? FindCarrierOfFlight(flight, &mission->groundMissions) : nullptr;
        if (!carrier) return false;
        StrCopy(name, carrier->name, sizeof name);
    } else {
        if (flight->takeoffArea < 0 || !g_Mission.control) return false;
        g_Mission.control->msnGetTargetAreaName(flight->takeoffArea, name, sizeof name, 1);
    }
    _InfoPair("TXT_MENU_BASE", name);
    return true;
}

void PlanningMapScreenClass::_Remarks() {
    if (infoPanel) infoPanel->NewLine();
    _InfoPair("TXT_MENU_REMARKS", _MapKeyText("TXT_MENU_NOREMARKS"));
}

void PlanningMapScreenClass::ShowAircraftInfo(void* data, MapIconClass* icon) {
    if (!infoPanel) return;
    auto* flight = static_cast<AircraftMission*>(data);
    MissionControlClass* control = g_Mission.control;
    infoPanel->ClearText();
    // A null flight stands for an airfield icon without a known flight: the panel names the
    // nearest airfield and leaves the rest unknown. Without an icon either, there is no position
    // to look from and the heading stands alone.
    if (!flight) {
        _InfoLine(_MapKeyText("TXT_MENU_ENEMY_AIR"));
        infoPanel->NewLine();
        if (!icon) return;
        char name[MAP_TEXT_SIZE] = "";
        if (control) control->msnGetNearestAirfieldName(icon->position, name, sizeof name, 1);
        _InfoPair("TXT_MENU_UNIT_NAME", _MapKeyText("TXT_MENU_UNIDENTIFIED"));
        _InfoPair("TXT_MENU_BASE", name);
        _InfoPair("TXT_MENU_AIRCRAFT", _MapKeyText("TXT_MENU_UNKNOWN"));
        _InfoPair("TXT_MENU_STRENGTH", _MapKeyText("TXT_MENU_UNKNOWN"));
        _Remarks();
        return;
    }
    if (flight == playerFlight) {
        _InfoLine(mission ? mission->missionFile : "");
        infoPanel->NewLine();
        _AircraftLines(flight);
        _BaseLine(flight);
        return;
    }
    // Without a player's flight or mission control the sides cannot be compared, and the flight is
    // described as an enemy.
    const bool same = playerFlight && control &&
                      control->msnCompareAlignment(flight->alignment, playerFlight->alignment) == ALIGNMENT_SAME_SIDE;
    if (same) {
        _InfoLine(_MapKeyText("TXT_MENU_FRIENDLY_AIR"));
        infoPanel->NewLine();
        _AircraftLines(flight);
        _BaseLine(flight);
        _Remarks();
        return;
    }
    _InfoLine(_MapKeyText("TXT_MENU_ENEMY_AIR"));
    infoPanel->NewLine();
    _InfoPair("TXT_MENU_UNIT_NAME", _MapKeyText("TXT_MENU_UNIDENTIFIED"));
    _BaseLine(flight);
    void* entry = nullptr;
    const bool known = g_Mission.aircraftTypes && g_Mission.aircraftTypes->GetTypeEntry(flight->typeIndex, &entry) && entry;
    const auto* type = static_cast<AircraftTypeEntry*>(entry);
    const int year = mission ? mission->header.startDate.year : 0;
    // An enemy type is named for mission types below TRANSPORT, in groups of more than 4, and only
    // after its first year of service: a type in service from 1972 stays unknown in 1972 and is
    // named in 1973.
    const bool identified = known && flight->missionType < static_cast<uint16_t>(MissionType::TRANSPORT) &&
                            year > type->missionData.serviceStartYear && flight->size > 4;
    if (identified) {
        const char* typeName = g_Mission.aircraftTypes->GetTypeFullName(flight->typeIndex);
        _InfoPair("TXT_MENU_AIRCRAFT", typeName ? typeName : "");
        // A rough figure in place of the true size: groups of 5 to 8 read 5+, 9 to 16 read 10+ and
        // larger ones 20+.
        const int strength = flight->size <= 8 ? 5 : (flight->size <= 16 ? 10 : 20);
        char line[MAP_TEXT_SIZE];
        std::snprintf(line, sizeof line, "%s %d+ %s", _MapKeyText("TXT_MENU_STRENGTH"), strength,
                      _MapKeyText("TXT_MENU_ESTIMATED"));
        _InfoLine(line);
    } else {
        _InfoPair("TXT_MENU_AIRCRAFT", _MapKeyText("TXT_MENU_UNKNOWN"));
        _InfoPair("TXT_MENU_STRENGTH", _MapKeyText("TXT_MENU_UNKNOWN"));
    }
    _Remarks();
}

void PlanningMapScreenClass::ShowWaypointInfo(void* data, MapIconClass*) {
    // Without the options, or with a DisplayUnit of 0, altitude and speed are given in feet and
    // knots.
    const bool metric = g_MapHost.options && g_MapHost.options->GetInt("MiscOptions", "DisplayUnit", 0) != 0;
    // Clears the panel and writes the player's flight first; the waypoint's lines are added below
    // it.
    ShowAircraftInfo(playerFlight, nullptr);
    if (!infoPanel) return;
    infoPanel->NewLine();
    auto* waypoint = static_cast<Waypoint*>(data);
    if (!waypoint) return;
    // The number is found by comparing addresses, so the waypoint has to be an element of the
    // player's own flight. Otherwise it stays 0.
    int number = 0;
    for (int i = 0; playerFlight && i < playerFlight->waypointCount && i < 16; ++i)
        if (&playerFlight->waypoints[i] == waypoint) number = i + 1;
    char line[MAP_TEXT_SIZE];
    std::snprintf(line, sizeof line, "%s %d", _MapKeyText("TXT_MENU_WAYPOINT"), number);
    _InfoLine(line);
    _InfoPair("TXT_MENU_COMMAND", _MapIndexText(WAYPOINT_TYPE_TEXT_FILE, waypoint->command));

    int altitude, speed;
    const char* altitudeUnit;
    const char* speedUnit;
    if (metric) {
        // The integer division cuts altitude down to whole hundreds and speed to whole tens: 3456
        // metres read 3400, and 257 metres a second are 925 km/h and read 920.
        altitude = static_cast<int>(std::trunc(waypoint->position[2])) / 100 * 100;
        speed = static_cast<int>(std::trunc(static_cast<double>(waypoint->speed) * 3.6)) / 10 * 10;
        altitudeUnit = "TXT_MENU_M";
        speedUnit = "TXT_MENU_KMPH";
    } else {
        // The same rounding after conversion: 1000 metres are 3280 feet and read 3200.
        altitude = static_cast<int>(std::trunc(waypoint->position[2] * 3.28084)) / 100 * 100;
        speed = static_cast<int>(std::trunc(static_cast<double>(waypoint->speed) * 1.9426801)) / 10 * 10;
        altitudeUnit = "TXT_MENU_FT";
        speedUnit = "TXT_MENU_KNOTS";
    }
    std::snprintf(line, sizeof line, "%s %d %s", _MapKeyText("TXT_MENU_ALTITUDE"), altitude, _MapKeyText(altitudeUnit));
    _InfoLine(line);
    std::snprintf(line, sizeof line, "%s %d %s", _MapKeyText("TXT_MENU_SPEED"), speed, _MapKeyText(speedUnit));
    _InfoLine(line);

    auto clockText = [&](float seconds, char* out, int size) {
        TimeOfDay time;
        const double rounded = std::round(static_cast<double>(seconds));
        // Values of 2e9 or more, and those that are not a number, become 0, because converting
        // them to int could overflow. The time goes in as seconds alone, so 3725.4 is passed as
        // 3725.
        time.Set(0, 0, std::fabs(rounded) < 2e9 ? static_cast<int>(rounded) : 0);
        // Leaves an empty text to print when there is no text table.
        StrClear(out);
        if (g_Mission.txt) g_Mission.txt->txtFormatTime(&time, out, size, 2);
    };
    char clock[MAP_TEXT_SIZE];
    clockText(waypoint->arrivalTime, clock, sizeof clock);
    _InfoPair("TXT_MENU_TIMING", clock);
    clockText(waypoint->loiterTime, clock, sizeof clock);
    _InfoPair("TXT_MENU_LOITER_TIME", clock);
}
