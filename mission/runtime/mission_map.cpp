// The in-flight map: drawn onto the map view through the current camera after the terrain drew
// its picture. Grid and labels, the player's remaining route, the flights the player may see and
// the player's own marker.
#include <cmath>
#include <cstdio>

#include "interfaces/game_object.h"
#include "interfaces/gfx.h"
#include "interfaces/graphics_objects.h"
#include "interfaces/obj.h"
#include "interfaces/ter.h"
#include "mission/runtime/mission_control.h"
#include "mission/world/mission_globals.h"

namespace {

constexpr int GRID_MGRS = 1;
constexpr int PRIMITIVE_LINES = 2;

// Gives null for id -1, without an object system, or when the query leaves out unset, so callers
// have to test the pointer.
template <class T> T* _MapInterface(int objectId, ObjectInterfaceId iid) {
    void* out = nullptr;
    if (g_Mission.obj && objectId != -1) g_Mission.obj->objQueryObjectInterface(objectId, iid, &out);
    return static_cast<T*>(out);
}

// On the screen plane a line vertex carries the screen y in z.
LineVertex _ScreenVertex(float x, float y, const float color[4]) {
    return LineVertex{x, 0.0f, y, color[0], color[1], color[2], color[3]};
}

// Draws an icon of size pixels centred on a projected point, when it is on screen. The map is a
// plan view from a camera at the player's height: whatever flies above the player lies behind
// that camera and the ground may lie beyond its far distance, yet both belong on the map where
// they fall on it, so only the point's place on the screen decides.
void _DrawIcon(CameraBaseClass* camera, const float projected[3], int size, int texture, const float* heading) {
    RenderSystemInterface* gfx = g_Mission.gfx;
    const float onPicture[3] = {projected[0], 0.0f, projected[2]};
    // The margin of half an icon keeps an icon whose centre lies just outside the picture but
    // whose edge still reaches into it.
    if (!camera->IsOnScreenWithMargin(onPicture, size / 2)) return;
    // Turns the centre into the top left corner: a 32 pixel icon centred on x = 100 starts at 84.
    // The screen y is taken from projected[2], as for the line vertices.
    int x = static_cast<int>(projected[0]) - size / 2;
    int y = static_cast<int>(projected[2]) - size / 2;
    if (heading) gfx->gfxDrawRotatedTexturePixels(x, y, size, size, texture, *heading);
    else gfx->gfxDrawTexturePixels(x, y, size, size, texture, 1);
}

}  // namespace

MapCameraState g_MapCamera;

// Draws from the background up: airfields and grid first, then route and flights, with the
// player's own marker last so that nothing else on the map is drawn after it. A missing camera
// record costs only the grid.
void MissionControlClass::msnDrawMap() {
    CameraBaseClass* camera = _BeginMapDrawing();
    if (!camera) return;
    const CameraRecord* view = camera->GetRecord();
    _DrawAirfields(camera);
    if (view) _DrawGrid(camera, *view);
    _DrawPlayerRoute(camera, _MapInterface<ObjectMotionInterface>(playerObjectId, OBJIF_MOTION));
    _DrawFlightMarkers(camera);
    _DrawPlayerMarker(camera);
}

// Has to run before the other drawing steps. It stores the camera position that _DrawGrid adds to
// its unprojected corners, and its null answer without a renderer or camera stops msnDrawMap,
// which is why the later steps use gfx and camera unchecked.
CameraBaseClass* MissionControlClass::_BeginMapDrawing() {
    RenderSystemInterface* gfx = g_Mission.gfx;
    CameraBaseClass* camera = gfx ? gfx->gfxGetCamera() : nullptr;
    if (!camera) return nullptr;
    g_MapCamera.camera = camera;
    camera->GetPosition(g_MapCamera.position);
    camera->GetOrientation(g_MapCamera.orientation);
    return camera;
}

void MissionControlClass::_DrawMapMarker(CameraBaseClass* camera, const double at[3], int icon, float heading) {
    // The icon indexes map.iconTextures, so a value outside 0 to MAP_ICONS - 1 draws nothing.
    if (icon < 0 || icon >= MAP_ICONS) return;
    float projected[3];
    camera->ProjectWorld(projected, at);
    _DrawIcon(camera, projected, map.iconSize, map.iconTextures[icon], &heading);
}

void MissionControlClass::_DrawPlayerMarker(CameraBaseClass* camera) {
    auto* player = _MapInterface<ObjectMotionInterface>(playerObjectId, OBJIF_MOTION);
    if (!player) return;
    double at[3];
    player->GetPosition(at);
    auto* info = _MapInterface<ObjectInfoInterface>(playerObjectId, OBJIF_INFO);
    // A player object without the info interface is still drawn, with heading 0.
    _DrawMapMarker(camera, at, MAP_ICON_FRIENDLY, info ? info->GetHeading() : 0.0f);
}

void MissionControlClass::_DrawAirfields(CameraBaseClass* camera) {
    for (int i = 0; i < targetDatabase.GetAirfieldCount(); ++i) {
        AirfieldClass* airfield = targetDatabase.GetAirfield(i);
        int area = targetDatabase.GetAirfieldAreaIndex(airfield);
        // An airfield appears only while its area has nonzero flags and its runway target exists
        // and is active, so one whose runway target goes inactive vanishes from the map.
        if (!airfield || !targetDatabase.GetTargetAreaFlags(area) || !airfield->runwayTarget ||
            !airfield->runwayTarget->active)
            continue;
        // The height stays 0, because the area position fills only x and y.
        double at[3] = {0.0, 0.0, 0.0};
        if (!targetDatabase.GetTargetAreaPosition(area, &at[0], &at[1])) continue;
        uint32_t side = targetDatabase.GetTargetAreaAlignment(area);
        // Only a hostile relation gives the enemy icon; any other relation falls to the friendly
        // one.
        int icon = msnCompareAlignment(side, playerAlignment) == ALIGNMENT_HOSTILE ? MAP_ICON_ENEMY_RUNWAY
                                                                                  : MAP_ICON_FRIENDLY_RUNWAY;
        float projected[3];
        camera->ProjectWorld(projected, at);
        _DrawIcon(camera, projected, map.iconSize, map.iconTextures[icon], &airfield->heading);
    }
}

// Works out the world rectangle under the viewport, draws a line at each multiple of the grid
// scale inside it, and keeps each line's number and screen position. The labels follow in a second
// pass, because text has its own begin and end and cannot be mixed into the line batch.
void MissionControlClass::_DrawGrid(CameraBaseClass* camera, const CameraRecord& view) {
    RenderSystemInterface* gfx = g_Mission.gfx;
    TerrainDesc* terrain = nullptr;
    if (g_Mission.ter) g_Mission.ter->terGetSelectedTerrain(&terrain);
    // A scale of 0 or less would put every line on one spot: such a terrain has no grid.
    if (!terrain || terrain->gridType != GRID_MGRS || !(terrain->gridScale > 0.0f)) return;
    double spacing = terrain->gridScale;

    gfx->gfxEnableAntialiasing(0);
    gfx->gfxBeginPrimitives(PRIMITIVE_LINES);
    gfx->gfxSetPrimitiveMaterial(nullptr);
    // The vertices are already in screen coordinates, so 3D treatment is switched off for this
    // batch.
    gfx->gfxSetPrimitives3D(0);
    float left = static_cast<float>(view.viewportLeft), right = static_cast<float>(view.viewportRight);
    float top = static_cast<float>(view.viewportTop), bottom = static_cast<float>(view.viewportBottom);
    double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
    const float corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    // Takes the smallest and largest world x and y over the four corners, so it does not matter
    // which screen corner has the lowest coordinates, as when the picture is turned.
    for (int c = 0; c < 4; ++c) {
        float screen[3] = {corners[c][0], 0.0f, corners[c][1]};
        float relative[3] = {0.0f, 0.0f, 0.0f};
        camera->Unproject(relative, screen, 1.0f);
        // Unproject gives a point relative to the camera; adding the stored camera position makes
        // it a world position.
        double x = relative[0] + g_MapCamera.position[0], y = relative[1] + g_MapCamera.position[1];
        // The first corner seeds the limits. Starting from 0 would stretch the rectangle to the
        // world origin.
        if (c == 0) {
            x0 = x1 = x;
            y0 = y1 = y;
        }
        x0 = std::fmin(x0, x);
        x1 = std::fmax(x1, x);
        y0 = std::fmin(y0, y);
        y1 = std::fmax(y1, y);
    }
    struct GridLine {
        long index;
        float screen;
    };
    GridLine vertical[128], horizontal[128];
    int verticals = 0, horizontals = 0;
    // Rounding may start one line too early and the + 1 may end one too late, so the test inside
    // drops lines out of range. With spacing 1000, x0 = 2600 and x1 = 5400, i runs from 3 to 6,
    // and 6000 is skipped, leaving 3, 4 and 5. The limit of 128 protects the arrays.
    for (long i = std::lround(x0 / spacing); i <= std::lround(x1 / spacing) + 1 && verticals < 128; ++i) {
        double x = spacing * i;
        if (x < x0 || x > x1) continue;
        // Only the projected x is used afterwards, so the camera's own y serves as a convenient
        // point on the line, which is then drawn straight from the top to the bottom of the
        // viewport.
        double point[3] = {x, g_MapCamera.position[1], 0.0};
        float projected[3];
        camera->ProjectWorld(projected, point);
        // Lines whose number is a multiple of ten, 0 and negative ones included, get the main
        // colour and the others the minor one. The labels repeat the same test so that text and
        // line match.
        const float* color = map.colors[i % 10 == 0 ? MAP_COLOR_GRID_LINE : MAP_COLOR_MINOR_GRID_LINE];
        LineVertex line[2] = {_ScreenVertex(projected[0], top, color), _ScreenVertex(projected[0], bottom, color)};
        gfx->gfxAddLineVertices(2, line);
        vertical[verticals++] = GridLine{i, projected[0]};
    }
    // The same walk for the horizontal lines: the world y picks the line, and the screen y comes
    // from projected[2].
    for (long i = std::lround(y0 / spacing); i <= std::lround(y1 / spacing) + 1 && horizontals < 128; ++i) {
        double y = spacing * i;
        if (y < y0 || y > y1) continue;
        double point[3] = {g_MapCamera.position[0], y, 0.0};
        float projected[3];
        camera->ProjectWorld(projected, point);
        const float* color = map.colors[i % 10 == 0 ? MAP_COLOR_GRID_LINE : MAP_COLOR_MINOR_GRID_LINE];
        LineVertex line[2] = {_ScreenVertex(left, projected[2], color), _ScreenVertex(right, projected[2], color)};
        gfx->gfxAddLineVertices(2, line);
        horizontal[horizontals++] = GridLine{i, projected[2]};
    }
    gfx->gfxEndPrimitives();

    gfx->gfxSelectFont(map.fontId);
    gfx->gfxBeginText();
    float width = right - left, height = bottom - top;
    for (int n = 0; n < verticals; ++n) {
        char label[24];
        std::snprintf(label, sizeof label, "%02ld", vertical[n].index);
        gfx->gfxSetTextColor(map.colors[vertical[n].index % 10 == 0 ? MAP_COLOR_GRID_TEXT : MAP_COLOR_MINOR_GRID_TEXT]);
        // Text is placed by fractions of the viewport: with left = 100 and right = 900, a line at
        // 300 gets 0.25. A viewport without width gives 0 instead of a division by zero.
        float x = width > 0.0f ? (vertical[n].screen - left) / width : 0.0f;
        gfx->gfxDrawText(label, x, 0.0f, 0, 0x22);
        gfx->gfxDrawText(label, x, 1.0f, 0, 0x42);
    }
    for (int n = 0; n < horizontals; ++n) {
        char label[24];
        std::snprintf(label, sizeof label, "%02ld", horizontal[n].index);
        gfx->gfxSetTextColor(map.colors[horizontal[n].index % 10 == 0 ? MAP_COLOR_GRID_TEXT : MAP_COLOR_MINOR_GRID_TEXT]);
        float y = height > 0.0f ? (horizontal[n].screen - top) / height : 0.0f;
        gfx->gfxDrawText(label, 0.0f, y, 0, 0x42);
        gfx->gfxDrawText(label, 1.0f, y, 0, 0x44);
    }
    gfx->gfxEndText();
    // Switches antialiasing back on after it was turned off for the grid. The early return above
    // comes before the switch, so it leaves the state alone.
    gfx->gfxEnableAntialiasing(1);
}

// Draws the legs still to be flown, beginning with the waypoint the player's formation is heading
// for, then puts the waypoint icons on top in a second pass. A scramble flight, or one without
// waypoints, shows no route.
void MissionControlClass::_DrawPlayerRoute(CameraBaseClass* camera, ObjectMotionInterface* player) {
    RenderSystemInterface* gfx = g_Mission.gfx;
    AircraftMission* flight = GetAircraftMission(mission.playerMission);
    MissionResult& result = mission.result;
    if (!flight || flight->waypointCount <= 0 ||
        flight->missionSubType == static_cast<uint16_t>(MissionSubType::SCRAMBLE))
        return;
    // The flight's index into the status entries is checked before use; that entry supplies the
    // formation whose command interface knows the current waypoint.
    if (!result.statusEntries || flight->statusEntry < 0 || flight->statusEntry >= result.statusCount) return;
    int formationId = result.statusEntries[flight->statusEntry].formationId;
    auto* command = _MapInterface<ObjectCommandInterface>(formationId, OBJIF_COMMAND);
    if (formationId == -1 || !command) return;
    int count = flight->waypointCount < 16 ? flight->waypointCount : 16;
    int k = command->GetWaypointIndex();
    // An index at or beyond count means that no leg is left to draw. At most the first 16
    // waypoints are considered.
    if (k < 0 || k >= count) return;

    const float* color = map.colors[MAP_COLOR_WAYPOINT_LINE];
    gfx->gfxBeginPrimitives(PRIMITIVE_LINES);
    gfx->gfxSetPrimitiveMaterial(nullptr);
    gfx->gfxSetPrimitives3D(0);
    float from[3];
    bool haveStart = false;
    // With a player object the first line runs from the aircraft to waypoint k; without one the
    // route starts at waypoint k itself. For k = 2 and count = 5 that makes three lines or two.
    if (player) {
        double at[3];
        player->GetPosition(at);
        camera->ProjectWorld(from, at);
        haveStart = true;
    }
    for (int i = k; i < count; ++i) {
        float to[3];
        camera->ProjectWorld(to, flight->waypoints[i].position);
        if (haveStart) {
            LineVertex line[2] = {_ScreenVertex(from[0], from[2], color), _ScreenVertex(to[0], to[2], color)};
            gfx->gfxAddLineVertices(2, line);
        }
        // The end of this leg becomes the start of the next. When there was no player position,
        // the first pass only records this point and draws nothing.
        from[0] = to[0];
        from[1] = to[1];
        from[2] = to[2];
        haveStart = true;
    }
    gfx->gfxEndPrimitives();

    for (int i = k; i < count; ++i) {
        float projected[3];
        camera->ProjectWorld(projected, flight->waypoints[i].position);
        uint16_t type = flight->waypoints[i].command;
        int icon = type == static_cast<uint16_t>(WaypointType::INITIAL_POINT)     ? MAP_ICON_INITIAL_POINT
                   : type == static_cast<uint16_t>(WaypointType::OBJECTIVE_POINT) ? MAP_ICON_TARGET
                                                                                  : MAP_ICON_WAYPOINT;
        _DrawIcon(camera, projected, map.waypointIconSize, map.iconTextures[icon], nullptr);
    }
}

void MissionControlClass::_DrawFlightMarkers(CameraBaseClass* camera) {
    MissionResult& result = mission.result;
    if (!result.statusEntries || !g_Mission.obj) return;
    // Counts list nodes, skipped flights included, because playerMission is a position in this
    // list.
    int index = 0;
    for (ListNode* node = mission.aircraftMissions.head; node; node = node->next, ++index) {
        auto* flight = static_cast<AircraftMission*>(node->item);
        // The player's own flight is left out here, as _DrawPlayerMarker draws the player
        // separately.
        if (index == mission.playerMission || flight->statusEntry < 0 || flight->statusEntry >= result.statusCount)
            continue;
        int formationId = result.statusEntries[flight->statusEntry].formationId;
        GameObjectInterface* object = formationId == -1 ? nullptr : g_Mission.obj->objGetObject(formationId);
        auto* members = _MapInterface<FormationObjectInterface>(formationId, OBJIF_FORMATION);
        auto* command = _MapInterface<ObjectCommandInterface>(formationId, OBJIF_COMMAND);
        auto* motion = _MapInterface<ObjectMotionInterface>(formationId, OBJIF_MOTION);
        // A flight needs an active object, the three interfaces and at least one live member, so
        // destroyed flights and those not yet created leave no marker.
        if (!object || !object->IsActive() || !members || !command || !motion || members->GetLiveMemberCount() < 1)
            continue;
        uint32_t flags = static_cast<uint32_t>(object->GetFlags());
        AlignmentRelation relation = msnCompareAlignment(flags, playerAlignment);
        // The object's flags carry both its side and the identified bit. Flights of the player's
        // side are shown regardless, others only once identified.
        if (relation != ALIGNMENT_SAME_SIDE && !(flags & g_Mission.flags.identified)) continue;
        // Two further reasons to hide a flight: its formation is not to be shown on the map, or
        // its current waypoint index is 8 or higher.
        if (!members->IsShownOnMap() || command->GetCurrentWaypoint(nullptr) >= 8) continue;
        double at[3];
        float projected[3];
        motion->GetPosition(at);
        camera->ProjectWorld(projected, at);
        auto* info = _MapInterface<ObjectInfoInterface>(formationId, OBJIF_INFO);
        float heading = info ? info->GetHeading() : 0.0f;
        int icon = relation == ALIGNMENT_SAME_SIDE ? MAP_ICON_FRIENDLY : MAP_ICON_ENEMY;
        _DrawIcon(camera, projected, map.iconSize, map.iconTextures[icon], &heading);
    }
}
