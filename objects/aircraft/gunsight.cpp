/*
 * Draws the cockpit gunsight as textured quads placed one unit out along the line of sight. Attach
 * ties the shared g_Gunsight to a seat's gunsight and a unit, and Draw then works from the view
 * axes, the HUD mode and the radar. SetMaterial has to come before Attach, since it clears the
 * texture handles that Attach fills in. Draw first settles the aim direction, and the reticle,
 * roll tabs and range bar are then centred on it.
 */
#include "objects/aircraft/gunsight.h"

#include <cmath>
#include <cstring>

#include "interfaces/avn.h"
#include "interfaces/gfx.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_maths.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/cockpit_data.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_maths.h"

GunsightMaterialSet g_Gunsight;

namespace {

// Kept in step with textureId: Attach sets it with a texture, and ResetHandles clears it along
// with the handle.
constexpr uint32_t TEXTURE_SET = 0x40000000;
enum GunsightMaterial : int { MATERIAL_RETICLE = 0, MATERIAL_COMPUTED = 1, MATERIAL_ROLL_TABS = 2, MATERIAL_RANGE_BAR = 3 };

// x and y count in lengths of the two axes, so scaling right and up sets the size of the quad.
void _Corner(ColorVertex& vertex, const float at[3], const float right[3], const float up[3], float x, float y, float u, float v) {
    vertex.x = at[0] + x * right[0] + y * up[0];
    vertex.y = at[1] + x * right[1] + y * up[1];
    vertex.z = at[2] + x * right[2] + y * up[2];
    vertex.red = vertex.green = vertex.blue = vertex.alpha = 1.0f;
    vertex.u = u;
    vertex.v = v;
}

}  // namespace

// Turns the axes by -roll and scales them by m; they stay perpendicular. A roll of pi/2 gives
// outRight = m * up and outUp = -m * right.
void RollTabAxes(const float right[3], const float up[3], float m, float roll, float outRight[3], float outUp[3]) {
    float theta = -roll;
    float c = std::cos(theta), s = std::sin(theta);
    for (int i = 0; i < 3; ++i) {
        outRight[i] = m * (c * right[i] - s * up[i]);
        outUp[i] = m * (s * right[i] + c * up[i]);
    }
}

// Falls evenly from pi at the minimum to 0 at the maximum: 1500 between 1000 and 2000 gives pi/2.
float RangeBarAngle(float range, float minimum, float maximum) {
    if (range >= maximum) return 0.0f;
    if (range <= minimum) return PI_F;
    // Keeps the division below away from tiny spans. If minimum is not below maximum, one of the
    // two tests above has already returned.
    if (maximum - minimum <= 1.0f) return 0.0f;
    return (1.0f - (range - minimum) / (maximum - minimum)) * PI_F;
}

void LeadAimDirection(const float forward[3], float range, float gravity, const float acceleration[3],
                      const float orientation[9], float speed, float out[3]) {
    float t = range * 0.001f;  // the round's flight at 1000 m/s
    for (int i = 0; i < 3; ++i) out[i] = forward[i] * range;
    // Gravity drop over the flight time: at range 500, t is 0.5 s, and a gravity of 9.81 lowers
    // the point by about 1.23 m.
    out[2] -= gravity * t * t * 0.5f;
    // The turn carries the aircraft across the round's path: only the acceleration across the nose.
    float across[3];
    for (int i = 0; i < 3; ++i) across[i] = acceleration[0] * orientation[i] + acceleration[2] * orientation[6 + i];
    // Acceleration over speed is the turn rate in radians per second. At a speed of 1 or less the
    // division is skipped, so a near-zero speed cannot blow it up.
    if (speed > 1.0f)
        for (float& component : across) component /= speed;
    // Turn rate times flight time is an angle, and times range it is a distance. With 20 m/s2 at
    // 200 m/s and range 500, 0.1 * 247.5 shifts the point 24.75 m against the acceleration.
    float lead = t * 0.99f * range;
    for (int i = 0; i < 3; ++i) out[i] -= across[i] * lead;
    float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (length > 1.1920929e-7f)
        for (int i = 0; i < 3; ++i) out[i] /= length;
}

void GunsightMaterialSet::SetMaterial(const MaterialRecord& material) {
    for (MaterialRecord& record : materials) record = material;
    // The copied record may bring a texture of its own, which must not pass for one of the
    // gunsight's.
    ResetHandles();
}

void GunsightMaterialSet::ResetHandles() {
    for (MaterialRecord& record : materials) {
        record.stages[0].textureId = -1;
        record.flags &= ~TEXTURE_SET;
    }
}

void GunsightMaterialSet::Attach(CockpitGunsight* seatGunsight, UnitState* unit) {
    gunsight = nullptr;
    state = unit;
    std::memset(lead, 0, sizeof lead);
    // Leaving here keeps gunsight null, which makes Draw do nothing. The reticle texture is
    // required; the other three are optional.
    if (!seatGunsight || !seatGunsight->present || seatGunsight->textures[0] == -1) return;
    gunsight = seatGunsight;
    depression = seatGunsight->defaultDepression;
    // Textures of the cockpit loader: reticle, computed reticle, range bar, roll tabs.
    const int order[4] = {0, 1, 3, 2};
    for (int i = 0; i < 4; ++i) {
        int texture = seatGunsight->textures[order[i]];
        if (texture == -1) continue;
        materials[i].stages[0].textureId = texture;
        materials[i].flags |= TEXTURE_SET;
    }
}

// The half width and half height are the lengths of right and up. Texture v runs downward, so the
// upper corners get v = 0.
void GunsightMaterialSet::_Square(const float at[3], const float right[3], const float up[3], int material) {
    RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
    if (!gfx) return;
    ColorVertex corners[4];
    _Corner(corners[0], at, right, up, -1.0f, -1.0f, 0.0f, 1.0f);
    _Corner(corners[1], at, right, up, -1.0f, 1.0f, 0.0f, 0.0f);
    _Corner(corners[2], at, right, up, 1.0f, 1.0f, 1.0f, 0.0f);
    _Corner(corners[3], at, right, up, 1.0f, -1.0f, 1.0f, 1.0f);
    gfx->gfxSetPrimitives3D(1);
    gfx->gfxSetPrimitiveMaterial(&materials[material]);
    gfx->gfxBeginPrimitives(3);
    gfx->gfxAddColorQuads(1, corners);
    gfx->gfxEndPrimitives();
}

void GunsightMaterialSet::Draw(const float view[9]) {
    if (!gunsight || gunsight->textures[0] == -1 || !state || !state->body) return;
    RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
    if (!gfx) return;
    float m = gunsight->milSize;
    const float* right = &view[0];
    const float* forward = &view[3];
    const float* up = &view[6];
    float R[3], U[3], a[3];
    for (int i = 0; i < 3; ++i) {
        R[i] = right[i] * m;
        U[i] = up[i] * m;
        // The unit forward vector doubles as the quad's centre, so milSize acts as an angle: 0.05
        // covers about 0.05 radians to either side.
        a[i] = forward[i];
    }
    AircraftClass* aircraft = AircraftOf(state);
    AvionicsInterface* avn = g_AircraftLibrary.avn;
    bool guns = aircraft && aircraft->weaponIndicatorKind == 1;
    bool airborne = aircraft && !(aircraft->flightFlags & FLIGHT_ON_GROUND);
    if (aircraft && aircraft->hudMode == HUD_AIR_TO_AIR && gunsight->leadComputing && airborne && guns) {
        float range = gunsight->defaultLeadRange;
        // A tracked target replaces the default range, held within the limits the gunsight can
        // compute for.
        if (avn && avn->avnGetRadarMode() == RADAR_TRACK)
            range = ClampValue(gunsight->minLeadRange, gunsight->maxLeadRange, avn->avnGetTargetRange());
        RigidBodyClass* body = state->body;
        LeadAimDirection(forward, range, g_ObjectLibrary.gravity, body->bodyAcceleration, body->orientation, state->speed, a);
        if (materials[MATERIAL_COMPUTED].stages[0].textureId != -1) {
            _Square(a, R, U, MATERIAL_COMPUTED);
            // With a computed reticle of its own, the lead has been shown and the plain reticle
            // returns to the nose. Without one, the plain reticle itself moves to the lead point.
            for (int i = 0; i < 3; ++i) a[i] = forward[i];
        }
    } else if (aircraft && aircraft->hudMode == HUD_AIR_TO_GROUND) {
        // Lowers the aim by roughly a thousandth of a radian per unit: a depression of 50 gives
        // 0.0495, about 2.8 degrees.
        for (int i = 0; i < 3; ++i) a[i] = forward[i] - up[i] * (depression * 0.00099f);
        float length = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
        if (length > 1.1920929e-7f)
            for (float& component : a) component /= length;
        std::memset(lead, 0, sizeof lead);
    }
    _Square(a, R, U, MATERIAL_RETICLE);
    if (materials[MATERIAL_ROLL_TABS].stages[0].textureId != -1) {
        float rollRight[3], rollUp[3];
        // Takes the unscaled right and up, because RollTabAxes applies m itself; passing R and U
        // would scale twice.
        RollTabAxes(right, up, m, state->body->angles[2], rollRight, rollUp);
        _Square(a, rollRight, rollUp, MATERIAL_ROLL_TABS);
    }
    // The range bar needs a radar track with a target; otherwise the drawing ends here.
    if (materials[MATERIAL_RANGE_BAR].stages[0].textureId == -1 || !avn || avn->avnGetRadarMode() != RADAR_TRACK ||
        avn->avnGetTargetId() == -1)
        return;
    float minimum = gunsight->rangeBarHasGunRange && guns ? gunsight->rangeBarMinGun : gunsight->rangeBarMin;
    float maximum = gunsight->rangeBarHasGunRange && guns ? gunsight->rangeBarMaxGun : gunsight->rangeBarMax;
    float phi = RangeBarAngle(avn->avnGetTargetRange(), minimum, maximum);
    static const float RIGHT_HALF[4][2] = {{0, -1}, {0, 1}, {1, 1}, {1, -1}};
    static const float LOWER_HALF[4][2] = {{-1, -1}, {-1, 0}, {1, 0}, {1, -1}};
    // Half a quad is drawn, and the texture turns behind it like a dial, so phi decides how much
    // of the bar shows.
    const float(*half)[2] = gunsight->rangeBarOrientation == 0 ? RIGHT_HALF : LOWER_HALF;
    ColorVertex corners[4];
    float c = std::cos(phi), s = std::sin(phi);
    for (int k = 0; k < 4; ++k) {
        float x = half[k][0], y = half[k][1];
        // Rotates the texture coordinates about the centre (0.5, 0.5) while the corners stay put.
        // Corner (1, 1) reads (1, 0) at phi 0, as in _Square, and (0, 1) at phi pi.
        _Corner(corners[k], a, R, U, x, y, 0.5f + (x * c - y * s) * 0.5f, 0.5f - (x * s + y * c) * 0.5f);
    }
    gfx->gfxSetPrimitives3D(1);
    gfx->gfxSetPrimitiveMaterial(&materials[MATERIAL_RANGE_BAR]);
    gfx->gfxBeginPrimitives(3);
    gfx->gfxAddColorQuads(1, corners);
    gfx->gfxEndPrimitives();
}
