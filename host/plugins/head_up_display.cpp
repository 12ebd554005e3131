// The host's HUD library: registers HUD and draws through GFX, when the graphics engine is there,
// a line of flight data (altitude and heading of the camera) and, for the player's aircraft, its
// speed and the target its pilot holds with the target's range. From outside the lines stand low
// in the middle of the picture; from inside (VMG's current view) they stand on the sight glass,
// which is centred on the aircraft's line of sight: the speed above the gunsight, the rest below
// it, in a smaller face. The glass is fixed to the aircraft, so when the pilot looks elsewhere
// (down at the radar scope, aside) the lines go with it, up or out of the picture. Each line has a
// dark outline, as sights draw their symbols, so it reads over white haze as over dark ground.
#include <cmath>
#include <cstdio>

#include "core/shell.h"
#include "interfaces/graphics_objects.h"
#include "core/strings.h"
#include "interfaces/font.h"
#include "interfaces/game_object.h"
#include "interfaces/gfx.h"
#include "interfaces/hud.h"
#include "interfaces/library_exports.h"
#include "interfaces/obj.h"
#include "interfaces/registry.h"
#include "interfaces/vmg.h"

namespace {

constexpr float kRadiansToDegrees = 57.29578f;
// The lines read in the units of the aircraft's own dials: knots, feet and nautical miles.
constexpr float kKnotsPerMetrePerSecond = 1.943844f;
constexpr double kFeetPerMetre = 3.2808399;
constexpr double kNauticalMilesPerMetre = 1.0 / 1852.0;
// gfxDrawText: centred on the point.
constexpr int kTextCentred = 0x11;
// Heights of the lines, as fractions of the picture from its top: outside, and on the glass.
struct LinePlaces {
    float flight, speed, target;
};
constexpr LinePlaces kBelowThePicture = {0.9f, 0.85f, 0.8f};
constexpr LinePlaces kOnTheGlass = {0.59f, 0.44f, 0.56f};
// The picture's size when no camera tells it.
constexpr float kDefaultWidth = 640.0f, kDefaultHeight = 480.0f;
// How far ahead the line of sight is projected; any distance beyond the near clip would do.
constexpr float kSightDistance = 100.0f;

class HeadUpDisplayClass final : public HeadUpDisplayInterface {
public:
    void hudInit(const char* dataFile) override {
        StrCopy(m_dataFile, dataFile, sizeof m_dataFile);
        AcquireComponentAs(ShellRegistry(), "OBJ", &m_objects);
        AcquireComponentAs(ShellRegistry(), "GFX", &m_graphics);
        AcquireComponentAs(ShellRegistry(), "VMG", &m_views);
        if (!m_graphics) return;
        FontDesc font{};
        StrCopy(font.name, "Liberation Sans", sizeof font.name);
        font.size = 16;
        font.flags = FONT_SIZE_IN_PIXELS;
        m_fontId = m_graphics->gfxCreateFont(&font);
        font.size = 13;
        m_glassFontId = m_graphics->gfxCreateFont(&font);
    }

    void hudExit() override {
        if (m_views) ReleaseComponentAs(ShellRegistry(), "VMG", &m_views);
        if (m_graphics) ReleaseComponentAs(ShellRegistry(), "GFX", &m_graphics);
        if (m_objects) ReleaseComponentAs(ShellRegistry(), "OBJ", &m_objects);
        m_fontId = m_glassFontId = -1;
    }

    void hudSetViewPosition(const double position[3]) override {
        if (position)
            for (int i = 0; i < 3; ++i) m_position[i] = position[i];
    }

    void hudSetViewOrientation(const float orientation[9]) override {
        if (orientation)
            for (int i = 0; i < 9; ++i) m_orientation[i] = orientation[i];
    }

    void hudDraw() override {
        // Headings count from +y toward +x; the second row is the view direction.
        float heading = std::atan2(m_orientation[3], m_orientation[4]) * kRadiansToDegrees;
        if (heading < 0.0f) heading += 360.0f;
        m_onGlass = m_views && m_views->vmgIsCurrentViewInside() != 0;
        _MeasurePicture();
        if (m_onGlass && !_FindTheGlass()) return;
        const LinePlaces& places = m_onGlass ? kOnTheGlass : kBelowThePicture;
        char line[64];
        std::snprintf(line, sizeof line, "ALT %.0f FT  HDG %03d", m_position[2] * kFeetPerMetre,
                      static_cast<int>(heading) % 360);
        _DrawLine(line, places.flight);
        _DrawPlayerLines(places);
    }

    void hudDrawMapView() override {
        char line[64];
        std::snprintf(line, sizeof line, "X %.0f  Y %.0f", m_position[0], m_position[1]);
        m_onGlass = false;
        _MeasurePicture();
        m_glassShift[0] = m_glassShift[1] = 0.0f;
        _DrawLine(line, 0.95f);
    }

private:
    RenderSystemInterface* m_graphics = nullptr;
    ObjectManagerInterface* m_objects = nullptr;
    ViewManagerInterface* m_views = nullptr;
    int m_fontId = -1;
    int m_glassFontId = -1;
    bool m_onGlass = false;
    char m_dataFile[260] = "";
    double m_position[3] = {0.0, 0.0, 0.0};
    float m_picture[2] = {kDefaultWidth, kDefaultHeight};  // pixels
    float m_glassShift[2] = {0.0f, 0.0f};                  // of the glass from the middle, fractions
    float m_orientation[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    template <class Interface> Interface* _Query(int id, ObjectInterfaceId iid) {
        void* out = nullptr;
        if (m_objects && id != -1) m_objects->objQueryObjectInterface(id, iid, &out);
        return static_cast<Interface*>(out);
    }

    // Speed of the player's aircraft, and the target its pilot holds: name and range.
    void _DrawPlayerLines(const LinePlaces& places) {
        int player = m_objects ? m_objects->objGetPlayerObject() : -1;
        auto* motion = _Query<ObjectMotionInterface>(player, OBJIF_MOTION);
        if (!motion) return;
        float velocity[3];
        motion->GetVelocity(velocity);
        float speed = std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]);
        char line[160];
        std::snprintf(line, sizeof line, "SPD %.0f KT", speed * kKnotsPerMetrePerSecond);
        _DrawLine(line, places.speed);
        auto* command = _Query<ObjectCommandInterface>(player, OBJIF_COMMAND);
        int target = command ? command->GetTargetId() : -1;
        auto* targetMotion = _Query<ObjectMotionInterface>(target, OBJIF_MOTION);
        if (!targetMotion) return;
        auto* info = _Query<ObjectInfoInterface>(target, OBJIF_INFO);
        const char* name = info ? info->GetName() : nullptr;
        double from[3], to[3];
        motion->GetPosition(from);
        targetMotion->GetPosition(to);
        double range = std::sqrt((to[0] - from[0]) * (to[0] - from[0]) + (to[1] - from[1]) * (to[1] - from[1]) +
                                 (to[2] - from[2]) * (to[2] - from[2]));
        std::snprintf(line, sizeof line, "TGT %.60s %.1f NM", name && *name ? name : "?", range * kNauticalMilesPerMetre);
        _DrawLine(line, places.target);
    }

    // The picture's size from the camera: its projection's centre is the middle of the picture.
    void _MeasurePicture() {
        m_picture[0] = kDefaultWidth;
        m_picture[1] = kDefaultHeight;
        CameraBaseClass* camera = m_graphics ? m_graphics->gfxGetCamera() : nullptr;
        if (!camera) return;
        float ahead[3], projected[3];
        for (int i = 0; i < 3; ++i) ahead[i] = m_orientation[3 + i] * kSightDistance;
        camera->ProjectRelative(projected, ahead);
        if (projected[0] > 1.0f && projected[2] > 1.0f) {
            m_picture[0] = 2.0f * projected[0];
            m_picture[1] = 2.0f * projected[2];
        }
    }

    // Where the sight glass stands: the player's line of sight (his aircraft's nose) projected into
    // the picture, as a shift from its middle. False when it is behind the eye or out of the
    // picture: the lines are then not seen.
    bool _FindTheGlass() {
        m_glassShift[0] = m_glassShift[1] = 0.0f;
        int player = m_objects ? m_objects->objGetPlayerObject() : -1;
        auto* motion = _Query<ObjectMotionInterface>(player, OBJIF_MOTION);
        CameraBaseClass* camera = m_graphics ? m_graphics->gfxGetCamera() : nullptr;
        if (!motion || !camera) return true;
        float body[9];
        motion->GetOrientation(body);
        const float* nose = body + 3;
        const float* look = m_orientation + 3;
        if (nose[0] * look[0] + nose[1] * look[1] + nose[2] * look[2] <= 0.1f) return false;
        float ahead[3], projected[3];
        for (int i = 0; i < 3; ++i) ahead[i] = nose[i] * kSightDistance;
        camera->ProjectRelative(projected, ahead);
        m_glassShift[0] = projected[0] / m_picture[0] - 0.5f;
        m_glassShift[1] = projected[2] / m_picture[1] - 0.5f;
        return m_glassShift[0] > -0.5f && m_glassShift[0] < 0.5f && m_glassShift[1] > -0.5f && m_glassShift[1] < 0.5f;
    }

    void _DrawLine(const char* line, float y) {
        if (!m_graphics) return;
        const float green[4] = {0.2f, 1.0f, 0.2f, 1.0f};
        const float outline[4] = {0.0f, 0.2f, 0.0f, 0.85f};
        float x = 0.5f + (m_onGlass ? m_glassShift[0] : 0.0f);
        if (m_onGlass) y += m_glassShift[1];
        float px = 1.0f / m_picture[0], py = 1.0f / m_picture[1];
        m_graphics->gfxSelectFont(m_onGlass && m_glassFontId != -1 ? m_glassFontId : m_fontId);
        m_graphics->gfxBeginText();
        // The outline: the line drawn dark one pixel off in the eight directions, then green on it.
        m_graphics->gfxSetTextColor(outline);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx || dy) m_graphics->gfxDrawText(line, x + dx * px, y + dy * py, 0, kTextCentred);
        m_graphics->gfxSetTextColor(green);
        m_graphics->gfxDrawText(line, x, y, 0, kTextCentred);
        m_graphics->gfxEndText();
    }
} g_HeadUpDisplay;

}  // namespace

ENGINE_EXPORT int InitDLL(int registrationArgument, ComponentRegistryInterface* registry) {
    InitApplicationShell("HUD", registry);
    registry->RegisterComponent("HUD", static_cast<HeadUpDisplayInterface*>(&g_HeadUpDisplay), registrationArgument);
    DebugTrace("HeadUpDisplay DLL Initialized...");
    return 1;
}

ENGINE_EXPORT int ExitDLL() {
    DebugTrace("HeadUpDisplay DLL Deinitialized...");
    ShellRegistry()->UnregisterComponent("HUD");
    return ExitApplicationShell("HUD");
}
