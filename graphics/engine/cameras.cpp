/*
 * Turns a camera's record and orientation into projection scales, tangents and sector flags, and
 * uses them to project points, clip them to the viewport and test spheres and boxes against the
 * view volume. The base class holds this state and the steps both kinds share; the perspective and
 * parallel classes supply the projection, the sphere test and the outcode. Update has to run after
 * the record or the orientation changes, because the projections and tests read cached values. A
 * new position needs no Update: the eye is only subtracted when a world point is made
 * camera-relative.
 */
#include "graphics/engine/cameras.h"

#include <cmath>
#include <cstring>

#include "graphics/engine/render_engine.h"

namespace {

constexpr float kHalfDegreeInRadians = 0.008726646f;
constexpr double kHalfTurnInRadians = 3.14159265358979323846;

// Triple-wide displays: three screens side by side, each of the usual 4:3.
bool _IsSpanDisplay(int width, int height) {
    return (width == 1920 && height == 480) || (width == 2400 && height == 600) || (width == 3072 && height == 768) ||
           (width == 3840 && height == 1024);
}

// The same for a viewport measured as right minus left and bottom minus top.
bool _IsSpanViewport(int width, int height) { return _IsSpanDisplay(width + 1, height + 1); }

}  // namespace

SceneCameraClass::SceneCameraClass(int type) {
    std::memset(&record, 0, sizeof record);
    record.type = type;
    // The flag is taken from the display configuration once, at construction. The perspective
    // Update reads it from the record and does not look at the display again.
    record.spanFlag = _IsSpanDisplay(g_RenderEngine.deviceConfig.displayWidth, g_RenderEngine.deviceConfig.displayHeight)
                          ? 1
                          : 0;
    eye[0] = eye[1] = eye[2] = 0.0;
    // With rows right, forward and up, the identity makes a new camera look along +y with +z up.
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(orientation, identity, sizeof orientation);
}

// The caller owns the camera and releases it with Destroy, which deletes it. Its scales and
// tangents stay zero until the record is filled and Update has run.
CameraBaseClass* CreateCamera(int type) {
    if (type == CAMERA_PERSPECTIVE) return new CameraClass;
    if (type == CAMERA_PARALLEL) return new ParallelCameraClass;
    return nullptr;
}

void SceneCameraClass::SetPosition(const double position[3]) { std::memcpy(eye, position, sizeof eye); }
void SceneCameraClass::SetOrientation(const float m[9]) { std::memcpy(orientation, m, sizeof orientation); }
void SceneCameraClass::GetPosition(double out[3]) { std::memcpy(out, eye, sizeof eye); }
void SceneCameraClass::GetOrientation(float out[9]) { std::memcpy(out, orientation, sizeof orientation); }

float* SceneCameraClass::GetViewDirection(float out[3]) {
    std::memcpy(out, orientation + 3, 3 * sizeof(float));
    return out;
}

float* SceneCameraClass::GetScreenSize(float size, float* w, float* h) {
    float width = size * sizeScale;
    // Either output may be null, but the return value is w itself, so a caller that passes null
    // for w gets null back.
    if (w) *w = width;
    if (h) *h = width * aspectScale;
    return w;
}

// Sectors are 45 degrees wide and count from +y toward +x: (1, 2) is in 0, (2, 1) in 1, (2, -1) in
// 2 and (-1, 2) in 7. The zero vector falls through to 3. _AddFootprintSectors relies on the same
// numbering.
int SceneCameraClass::GetSector(double x, double y) {
    if (x >= 0.0 && y > 0.0) return x < y ? 0 : 1;
    if (x >= 0.0) return x > -y ? 2 : 3;
    if (y < 0.0) return -y > -x ? 4 : 5;
    return -x > y ? 6 : 7;
}

float* SceneCameraClass::ToCameraRelative(float out[3], const double world[3]) {
    // The subtraction is done in double and only the difference is narrowed. Near 100,000,000
    // floats lie 8 apart, so narrowing first would lose an offset of 0.5.
    for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(world[i] - eye[i]);
    return out;
}

float* SceneCameraClass::ProjectWorld(float out[3], const double world[3]) {
    float relative[3];
    ToCameraRelative(relative, world);
    return ProjectRelative(out, relative);
}

void SceneCameraClass::_CameraAxes(const float d[3], float* x, float* depth, float* z) const {
    const float* right = orientation;
    const float* forward = orientation + 3;
    const float* up = orientation + 6;
    *x = right[0] * d[0] + right[1] * d[1] + right[2] * d[2];
    *depth = forward[0] * d[0] + forward[1] * d[1] + forward[2] * d[2];
    *z = up[0] * d[0] + up[1] * d[1] + up[2] * d[2];
}

float* SceneCameraClass::Unproject(float out[3], const float screen[3], float depth) {
    // Reverses the perspective projection, so depth is the distance along the forward axis, not
    // the scaled value that ProjectRelative leaves in out[1]. The next step turns the point back
    // to world axes without adding the eye, so the result stays camera-relative.
    float v[3] = {(screen[0] - centreX) * depth / screenScaleX, depth, (screen[2] - centreY) * depth / screenScaleY};
    for (int i = 0; i < 3; ++i) out[i] = v[0] * orientation[i] + v[1] * orientation[3 + i] + v[2] * orientation[6 + i];
    return out;
}

int SceneCameraClass::IsOnScreenWithMargin(const float projected[3], int margin) {
    // The projected depth is a fraction of the far distance, so 0 is the eye and 1 the far limit.
    // The negated form also rejects NaN.
    if (!(projected[1] >= 0.0f && projected[1] <= 1.0f)) return 0;
    // Points far off screen cannot be whole pixels of it; they are off screen.
    if (!(std::fabs(projected[0]) < 2.0e9f && std::fabs(projected[2]) < 2.0e9f)) return 0;
    // Truncation is toward zero, so -0.5 counts as pixel 0. The edges are inclusive, and a
    // positive margin widens the accepted area.
    int x = static_cast<int>(projected[0]), y = static_cast<int>(projected[2]);
    return x >= record.viewportLeft - margin && x <= record.viewportRight + margin && y >= record.viewportTop - margin &&
           y <= record.viewportBottom + margin;
}

int SceneCameraClass::ClipToViewportWithMargin(float projected[3], int margin) {
    // Here a positive margin moves the edges inward, the opposite of IsOnScreenWithMargin.
    float left = static_cast<float>(record.viewportLeft + margin), right = static_cast<float>(record.viewportRight - margin);
    float top = static_cast<float>(record.viewportTop + margin), bottom = static_cast<float>(record.viewportBottom - margin);
    int moved = 0;
    float& x = projected[0];
    float& y = projected[2];
    // Along the line from the screen centre, first onto a side edge, then onto the top or bottom.
    auto clipX = [&](float edge) {
        // Similar triangles keep the point on its line to the centre: with centre (400, 300) and
        // right edge 800, (1200, 500) moves to (800, 400). The test avoids a division by zero when
        // x is already at the centre.
        if (x != centreX) y = centreY + (y - centreY) * (edge - centreX) / (x - centreX);
        x = edge;
        moved = 1;
    };
    auto clipY = [&](float edge) {
        if (y != centreY) x = centreX + (x - centreX) * (edge - centreY) / (y - centreY);
        y = edge;
        moved = 1;
    };
    if (x < left) clipX(left);
    else if (x > right) clipX(right);
    // This uses y as the side clip left it. Clipping y pulls x toward the centre, so a point just
    // put on a side edge does not leave the viewport again.
    if (y < top) clipY(top);
    else if (y > bottom) clipY(bottom);
    return moved;
}

void SceneCameraClass::_SphereCentre(const float sphere[4], const float position[3], const float* m, float out[3]) const {
    for (int i = 0; i < 3; ++i) {
        // The first three sphere values are its centre in the object's own axes and the fourth is
        // the radius. A null matrix means the object is not turned. The position must be
        // camera-relative, since the eye is not subtracted here.
        float offset = m ? sphere[0] * m[i] + sphere[1] * m[3 + i] + sphere[2] * m[6 + i] : sphere[i];
        out[i] = position[i] + offset;
    }
}

int SceneCameraClass::_SphereInRange(const float centre[3], float radius) const {
    float x, depth, z;
    _CameraAxes(centre, &x, &depth, &z);
    // Only depth counts here, not the sides of the view. A sphere that merely touches the near or
    // far plane is out of range.
    if (depth - radius >= record.farDistance) return 0;
    return depth + radius > record.nearDistance ? 1 : 0;
}

int SceneCameraClass::IsSphereInRangeOriented(const float sphere[4], const float position[3], const float m[9]) {
    float centre[3];
    _SphereCentre(sphere, position, m, centre);
    return _SphereInRange(centre, sphere[3]);
}

int SceneCameraClass::IsSphereInRange(const float sphere[4], const float position[3]) {
    float centre[3];
    _SphereCentre(sphere, position, nullptr, centre);
    return _SphereInRange(centre, sphere[3]);
}

int SceneCameraClass::IsSphereVisibleOriented(const float sphere[4], const float position[3], const float m[9]) {
    float centre[3];
    _SphereCentre(sphere, position, m, centre);
    return _SphereVisible(centre, sphere[3]);
}

int SceneCameraClass::IsSphereVisible(const float sphere[4], const float position[3]) {
    float centre[3];
    _SphereCentre(sphere, position, nullptr, centre);
    return _SphereVisible(centre, sphere[3]);
}

int SceneCameraClass::_BoxVisible(const float box[6], const float position[3], const float* m) const {
    float corners[2][3];
    for (int c = 0; c < 2; ++c) {
        const float* corner = box + 3 * c;
        for (int i = 0; i < 3; ++i) {
            float turned = m ? corner[0] * m[i] + corner[1] * m[3 + i] + corner[2] * m[6 + i] : corner[i];
            corners[c][i] = turned + position[i];
        }
    }
    // Starts with every bit set and keeps those that all corners share. A bit left at the end
    // means that the eight points lie beyond one and the same plane, which proves the box unseen.
    int shared = 255;
    for (int k = 0; k < 8; ++k) {
        // The low three bits of k pick each coordinate from one of the two corners: k = 5 takes x
        // and z from the second and y from the first.
        const float point[3] = {corners[k & 1][0], corners[(k >> 1) & 1][1], corners[(k >> 2) & 1][2]};
        float x, depth, z;
        _CameraAxes(point, &x, &depth, &z);
        int code = _Outcode(x, depth, z);
        if (code == 0) return 1;
        shared &= code;
        // No single plane excludes the corners seen so far, so the box counts as visible. This
        // errs toward drawing: a box that passes just outside an edge of the volume can be
        // accepted.
        if (shared == 0) return 1;
    }
    return 0;
}

int SceneCameraClass::IsBoxVisibleOriented(const float box[6], const float position[3], const float m[9]) {
    return _BoxVisible(box, position, m);
}

int SceneCameraClass::IsBoxVisible(const float box[6], const float position[3]) {
    return _BoxVisible(box, position, nullptr);
}

void SceneCameraClass::_UpdateCommon() {
    float width = _ViewportWidth(), height = _ViewportHeight();
    depthScale = 1.0f / record.farDistance;
    // Half the reference field of view gives a zoom of 2. The field of view, aspect, far distance
    // and viewport width are divisors in this method, so they must not be zero.
    zoom = g_RenderEngine.referenceFieldOfView / record.fieldOfView;
    sizeScale = zoom * width / g_RenderEngine.referenceWidth;
    aspectScale = height / width * record.aspect;
    // The field of view is in degrees and the constant halves it as it converts: 90 gives tan 45 =
    // 1, and an aspect of 4:3 then gives a vertical tangent of 0.75.
    tangentHorizontal = std::tan(record.fieldOfView * kHalfDegreeInRadians);
    tangentVertical = tangentHorizontal / record.aspect;
    centreX = static_cast<float>(record.viewportLeft + record.viewportRight) / 2.0f;
    centreY = static_cast<float>(record.viewportTop + record.viewportBottom) / 2.0f;
}

void SceneCameraClass::_UpdateSectors(int spread) {
    headingSector = GetSector(orientation[3], orientation[4]);
    std::memset(sectorFlags, 0, sizeof sectorFlags);
    // Adding 8 keeps the index from going negative: heading sector 0 with k = -1 marks sector 7.
    for (int k = -spread; k <= spread; ++k) sectorFlags[(headingSector + k + 8) % 8] = 1;
}

// The heading's neighbours cover what a level view sees, but a view pitched steeply down sees
// ground far to the sides of its heading (at 60 degrees down, the middle of a picture's side edge
// lies some 50 degrees off the heading, a few kilometres away), which the terrain then culled.
// So every sector that the frustum's horizontal footprint reaches is flagged too: the headings
// of the four corner rays bound it, and a frustum that holds the vertical sees every heading.
void SceneCameraClass::_AddFootprintSectors() {
    const float* right = orientation;
    const float* forward = orientation + 3;
    const float* up = orientation + 6;
    const double headingX = forward[0], headingY = forward[1];
    const double kVertical = 1e-6;
    // A view straight up or down has almost no horizontal part and so no usable heading.
    bool all = headingX * headingX + headingY * headingY < kVertical;
    double lowest = 0.0, highest = 0.0;  // corner headings relative to the view's, radians
    for (int corner = 0; corner < 4 && !all; ++corner) {
        // The two bits of corner choose left or right and lower or upper. The ray is the forward
        // axis plus these offsets, which is the frustum corner at depth 1.
        const float across = (corner & 1 ? 1.0f : -1.0f) * tangentHorizontal;
        const float upward = (corner & 2 ? 1.0f : -1.0f) * tangentVertical;
        const double x = static_cast<double>(forward[0]) + across * right[0] + upward * up[0];
        const double y = static_cast<double>(forward[1]) + across * right[1] + upward * up[1];
        if (x * x + y * y < kVertical) {
            all = true;
            break;
        }
        // Positive toward +x from +y, as headings count.
        const double offset = std::atan2(headingY * x - headingX * y, headingX * x + headingY * y);
        // Both limits start at 0, so the heading itself always lies within the range.
        lowest = std::fmin(lowest, offset);
        highest = std::fmax(highest, offset);
    }
    if (all || highest - lowest >= kHalfTurnInRadians) {
        for (int32_t& flag : sectorFlags) flag = 1;
        return;
    }
    const double heading = std::atan2(headingX, headingY);
    // A camera carried to NaN by what it follows faces no sector in particular: all are marked.
    if (!std::isfinite(heading + lowest + highest)) {
        for (int32_t& flag : sectorFlags) flag = 1;
        return;
    }
    const double sectorWidth = kHalfTurnInRadians / 4.0;
    // Floor rather than truncation keeps headings just left of +y out of sector 0: -10 degrees
    // gives -1, which the wrap below turns into 7, as GetSector numbers it.
    const int first = static_cast<int>(std::floor((heading + lowest) / sectorWidth));
    const int last = static_cast<int>(std::floor((heading + highest) / sectorWidth));
    for (int k = first; k <= last; ++k) sectorFlags[((k % 8) + 8) % 8] = 1;
}

// ---- Perspective ------------------------------------------------------------------------------------

void CameraClass::Update() {
    _UpdateCommon();
    // Three 4:3 screens side by side are 4 times as wide as high. This must come before the
    // projection values below, which are derived from the tangent.
    if (record.spanFlag) tangentHorizontal = 4.0f * tangentVertical;
    record.projectionX = 1.0f / tangentHorizontal;
    record.projectionY = 1.0f / tangentVertical;
    // A point on the side plane, where x is depth times the tangent, lands exactly half a viewport
    // width from the centre. The vertical scale is negative because screen y grows downward while
    // camera z grows upward.
    screenScaleX = record.projectionX * _ViewportWidth() * 0.5f;
    screenScaleY = record.projectionY * _ViewportHeight() * -0.5f;
    // A spread of 1, 2 or 3 marks three, five or seven of the eight sectors.
    int spread = record.spanFlag ? 3 : record.fieldOfView < 90.0f ? 1 : record.fieldOfView < 180.0f ? 2 : 3;
    _UpdateSectors(spread);
    // Must follow _UpdateSectors, which clears the flags before setting its own.
    _AddFootprintSectors();
    // Makes GetCullDistance return the distance at which a radius projects to minimumSize pixels:
    // a scale of 400 and a minimum of 2 give 200, so radius 10 reaches 2000.
    record.cullingFactor = screenScaleX / record.minimumSize;
}

float* CameraClass::ProjectRelative(float out[3], const float relative[3]) {
    float x, depth, z;
    _CameraAxes(relative, &x, &depth, &z);
    // At or behind the eye there is no valid perspective divide, so the offsets are left
    // undivided. Behind the eye out[1] is negative, which makes IsOnScreen reject the point.
    float k = depth > 0.0f ? 1.0f / depth : 1.0f;
    out[0] = centreX + x * screenScaleX * k;
    out[1] = depth * depthScale;
    out[2] = centreY + z * screenScaleY * k;
    return out;
}

// A side passes where the centre lies within the radius of the side's plane.
int CameraClass::_SphereVisible(const float centre[3], float radius) const {
    float x, depth, z;
    _CameraAxes(centre, &x, &depth, &z);
    if (depth - radius >= record.farDistance || depth + radius < record.nearDistance) return 0;
    // For a centre nearer than the near plane, the sides are measured at the near distance, where
    // the frustum still has width.
    float d = depth > record.nearDistance ? depth : record.nearDistance;
    const float sides[2][2] = {{x, tangentHorizontal}, {z, tangentVertical}};
    for (const auto& side : sides) {
        float offset = side[0], slope = side[1];
        float e = offset <= 0.0f ? d * -slope - offset : offset - d * slope;
        // The distance to the slanted plane is e divided by sqrt(1 + slope * slope), compared in
        // squares to avoid the root. With slope 1 and radius 10 the sphere is rejected once e
        // exceeds about 14.14. The first test also keeps a negative e, meaning inside, from
        // passing as a large square.
        if (e > radius && (radius * slope) * (radius * slope) + radius * radius < e * e) return 0;
    }
    return 1;
}

int CameraClass::_Outcode(float x, float depth, float z) const {
    // Each plane has its own bit and 0 means inside. _BoxVisible ANDs the codes of the corners, so
    // a bit must stand for the same plane at every corner.
    int code = 0;
    if (depth > record.farDistance) code |= 16;
    if (depth < record.nearDistance) code |= 32;
    if (x < -tangentHorizontal * depth) code |= 8;
    if (x > tangentHorizontal * depth) code |= 2;
    if (z < -tangentVertical * depth) code |= 4;
    if (z > tangentVertical * depth) code |= 1;
    return code;
}

// ---- Parallel ---------------------------------------------------------------------------------------

void ParallelCameraClass::Update() {
    _UpdateCommon();
    // Decided by the viewport rather than the record's flag, so a parallel camera drawing into a
    // smaller area keeps its ordinary width on a span display.
    if (_IsSpanViewport(record.viewportRight - record.viewportLeft, record.viewportBottom - record.viewportTop))
        tangentHorizontal = 4.0f * tangentVertical;
    record.projectionX = _ViewportWidth() / 2.0f;
    record.projectionY = _ViewportHeight() / 2.0f;
    // The half width seen is the far distance times the tangent, at every depth. A viewport 800
    // wide, far 1000 and tangent 1 give 0.4 pixels per unit.
    screenScaleX = (_ViewportWidth() / 2.0f) / record.farDistance / tangentHorizontal;
    screenScaleY = -(_ViewportHeight() / 2.0f) / record.farDistance / tangentVertical;
    _UpdateSectors(2);
    record.cullingFactor = 1.0f / (tangentHorizontal * record.minimumSize);
}

float* ParallelCameraClass::ProjectRelative(float out[3], const float relative[3]) {
    float x, depth, z;
    _CameraAxes(relative, &x, &depth, &z);
    // There is no divide by depth, so size does not shrink with distance and points behind the
    // camera need no special case.
    out[0] = centreX + x * screenScaleX;
    out[1] = depth * depthScale;
    out[2] = centreY + z * screenScaleY;
    return out;
}

int ParallelCameraClass::_SphereVisible(const float centre[3], float radius) const {
    float x, depth, z;
    _CameraAxes(centre, &x, &depth, &z);
    float far = record.farDistance;
    // Tests the cube around the sphere against a box-shaped volume. Touching a plane counts as
    // visible, and a sphere just off an edge of the volume may be accepted.
    return depth - radius <= far && depth + radius >= record.nearDistance && x - radius <= tangentHorizontal * far &&
           x + radius >= -tangentHorizontal * far && z - radius <= tangentVertical * far &&
           z + radius >= -tangentVertical * far;
}

int ParallelCameraClass::_Outcode(float x, float depth, float z) const {
    float far = record.farDistance;
    int code = 0;
    if (depth > far) code |= 16;
    if (depth < record.nearDistance) code |= 32;
    if (x < -tangentHorizontal * far) code |= 8;
    if (x > tangentHorizontal * far) code |= 2;
    if (z < -tangentVertical * far) code |= 4;
    if (z > tangentVertical * far) code |= 1;
    return code;
}
