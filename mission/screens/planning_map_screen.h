// The planning map before a mission: the theatre map at several zoom levels with the flights, the
// player's route, target area and the front line laid over it; the player scrolls the map, reads
// information panels of the icons and drags the waypoints of his flight. The campaign derives its
// own screen and fills the ground-force and radar slots that are empty here.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "mission/screens/menu_code_class.h"

class DisplayObject;
class HotSpotInterface;
class ImageInterface;
class IniFileClass;
class TextAreaInterface;
struct AircraftMission;
struct MissionRecord;
struct Waypoint;

enum MapIconKind : int32_t {
    ICON_KIND_ENEMY_AIRCRAFT = 0,
    ICON_KIND_ENEMY_GROUND_FORCE,
    ICON_KIND_ENEMY_RADAR,
    ICON_KIND_FRIENDLY_AIRCRAFT,
    ICON_KIND_FRIENDLY_GROUND_FORCE,
    ICON_KIND_FRIENDLY_RADAR,
    ICON_KIND_WAYPOINT,
    ICON_KIND_WAYPOINT_OVER,
    ICON_KIND_WAYPOINT_DOWN,
    ICON_KIND_IP,
    ICON_KIND_IP_OVER,
    ICON_KIND_IP_DOWN,
    ICON_KIND_TARGET,
    ICON_KIND_TARGET_AREA,
    ICON_KIND_HIGHLIGHT,
    MAP_ICON_KINDS,
};

// The viewport and icon images of the planning map, one set per library, replaced by every
// InitMenuCode.
struct PlanningMapModule {
    int32_t DisplayWidth;
    int32_t DisplayHeight;
    DisplayObject* iconImages[MAP_ICON_KINDS];  // hidden; icons show copies
};
extern PlanningMapModule g_PlanningMap;

class MapLevelClass;

// One icon on the map: a copy of its kind's image, with over and down images when it can be
// dragged. State 0 normal, 1 mouse over, 2 held.
class MapIconClass {
public:
    SHELL_ALLOCATED
    // A new icon, or null without memory; an icon whose image copy failed never shows.
    static MapIconClass* Create(int kind, const double position[3], void* data, int movable);
    // Releases the images (the caller frees the icon).
    void Destroy();
    void SetVisible(int visible);
    void SetState(int state);
    void BringToFront();
    // Centres the icon on a screen point, cut off at the level's viewport.
    void SetScreenPosition(int x, int y, MapLevelClass* level);
    // True when the point lies strictly inside the icon's square.
    bool IsUnder(int x, int y) const;

    int32_t kind;
    void* data;          // the flight of a flight icon, the waypoint of a waypoint icon, or null
    int32_t visible;
    DisplayObject* image;
    double position[3];
    int32_t screenX, screenY;
    int32_t halfSize;
    DisplayObject* over;
    DisplayObject* down;
    int32_t state;
    int32_t movable;
};

// One zoom level: its image item, the image's size and the view into it.
class MapLevelClass {
public:
    SHELL_ALLOCATED
    // Loads the level's map file (pattern with level + 1) into the item and hides it.
    MapLevelClass(IniFileClass* ini, ImageInterface* item, float terrainWidth, float terrainHeight, const char* pattern,
                  int level);

    // Shows the image around c as far as the image allows; c becomes the world point at the
    // viewport's centre as asked (within a pixel), even where the view stops at the edge.
    void CentreOn(double c[3]);
    // Moves s into the viewport less margin; true when it was inside.
    bool ClampToViewport(int s[2], int margin) const;
    void WorldToPixel(const double p[3], int out[2]) const;
    void PixelToWorld(int px, int py, double out[3]) const;
    void WorldToScreen(const double p[3], int out[2]) const;
    void ScreenToWorld(const int s[2], double out[3]) const;
    void SetViewOffset(const int o[2]);
    // Moves o into the image; true when it was inside (also without an image to measure).
    bool ClampViewOffset(int o[2]) const;

    ImageInterface* image;
    int32_t width, height;
    int32_t viewOffset[2];
    int32_t origin[2];
    float pixelsPerMetreX, pixelsPerMetreY;
};

class PlanningMapScreenClass : public MenuCodeClass {
public:
    SHELL_ALLOCATED
    PlanningMapScreenClass();

    void Update() override;
    void MenuMessage(int parameter) override;
    int InputEvent(const InputEventRecord* event) override;
    int InitMenuCode() override;
    void ExitMenuCode() override;

    virtual void BuildAircraftIcons();
    virtual void BuildGroundForceIcons() {}
    virtual void BuildRadarIcons() {}
    virtual void BuildTargetAreaIcon();
    virtual void BuildWaypointIcons();
    virtual void ShowAircraftInfo(void* flight, MapIconClass* icon);
    virtual void ShowGroundForceInfo(void*, MapIconClass*) {}
    virtual void ShowRadarInfo(void*, MapIconClass*) {}
    virtual void ShowWaypointInfo(void* waypoint, MapIconClass* icon);

    void SetLevel(int index);
    void CentreOnMission();
    void PlaceIcons();
    void RebuildRouteLines();
    void PositionRouteLines();
    void RaiseRouteAndWaypoints();
    void DrawFrontLine();
    void HoverTest();
    void SetHover(MapIconClass* icon);
    void ShowIconInfo(MapIconClass* icon);
    void SelectNextIcon();
    void SelectPreviousIcon();
    void GetMouseWorld(double out[3]) const;
    void BeginScroll();
    void ScrollMap();
    void BeginDrag();
    void DragWaypoint();
    void RetimeRoute();

    int32_t currentIndex;
    int32_t scrolling;
    int32_t dragging;
    MapLevelClass* currentLevel;
    MapIconClass* hovered;
    MapIconClass* playerIcon;
    HotSpotInterface* nextLevelButton;
    HotSpotInterface* previousLevelButton;
    MissionRecord* mission;
    AircraftMission* playerFlight;
    double mapCentre[3];
    double lastMouseWorld[3];
    double grabOffset[3];
    int32_t mouse[2];
    TextAreaInterface* infoPanel;
    PointerArrayClass levels;          // MapLevelClass*, owned
    ListClass<MapIconClass> icons;     // owned, in hit-test order
    MapIconClass* highlight;           // owned, not in the list
    uint32_t WaypointLineColor;
    uint32_t FrontLineColor;
    int32_t FrontLineThickness;
    DisplayObject* routeSurface;       // owned
    double routeCorners[2][3];

protected:
    // Appends a new icon to the list; null when it could not be made.
    MapIconClass* _AddIcon(int kind, const double position[3], void* data, int movable);
    // Moves an icon's node to the front or the back of the list.
    void _MoveIcon(MapIconClass* icon, bool toFront);
    void _FinishDrag();
    // One line of the info panel.
    void _InfoLine(const char* text);
    void _InfoPair(const char* key, const char* value);
    void _AircraftLines(AircraftMission* flight);
    bool _BaseLine(AircraftMission* flight);
    void _Remarks();
};
