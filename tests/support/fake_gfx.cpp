/*
 * Stands in for the graphics layer in tests: it draws nothing, records the calls and returns
 * answers a test can configure, with a default otherwise. FakeRenderSystem makes and owns the
 * cameras, lights, pictures, meshes and models; creation goes through _Keep and destruction
 * through _Forget, and a configured answer takes the place of making an object. Ids for textures,
 * fonts and model types come from running counters. Where callers depend on real results, such as
 * projected points, visible sectors, mesh buffers or texture pixels, these are computed or stored.
 */
#include "tests/support/fake_gfx.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Gives the bytes per vertex from which FakeDynamicMesh sizes its vertex buffer. Callers write
// whole vertices through the mesh record, so a size below that of the layout they use would let
// them run past the end. The UV2 types are 8 bytes longer than the plain ones (32 to 40, 36 to 44)
// and the UV8 types 56 bytes longer. An unlisted type gets 12.
int _VertexSize(int vertexType) {
    switch (vertexType) {
    case VERTEX_LIT: return 32;
    case VERTEX_LIT_UV2: return 40;
    case VERTEX_LIT_UV8: return 88;
    case VERTEX_COLOURED: return 36;
    case VERTEX_COLOURED_UV2: return 44;
    case VERTEX_COLOURED_UV8: return 92;
    case VERTEX_LINE: return 28;
    default: return 12;
    }
}

// The 45-degree sector of a horizontal direction, clockwise from +y.
int _SectorOf(double x, double y) {
    // The signs of x and y pick the quadrant and comparing their sizes picks the half of it, which
    // needs no angle computation. (3, 4) gives 0, (4, 3) gives 1 and (-1, 0) gives 6. A zero
    // vector ends up in 3.
    if (x >= 0.0 && y > 0.0) return x < y ? 0 : 1;
    if (x >= 0.0) return x > -y ? 2 : 3;
    if (y < 0.0) return -y > -x ? 4 : 5;
    return -x > y ? 6 : 7;
}

// Pi / 360: multiplied by a full field of view in degrees, it gives half that angle in radians, as
// std::tan needs it. 90 becomes about 0.785, whose tangent is 1.
constexpr double kHalfDegree = 0.008726646259971648;

}  // namespace

// ---- camera ----

CameraRecord* FakeCamera::GetRecord() {
    log.Record("GetRecord");
    // Callers get the live record, not a copy: what they write to the viewport, field of view or
    // far distance is used by the next projection or sector query.
    return &record;
}

void FakeCamera::SetPosition(const double position[3]) {
    log.Record("SetPosition", CallArray(position, 3));
    // A null position leaves eye at its last value. ProjectWorld measures points from here.
    if (position) std::copy(position, position + 3, eye);
}

void FakeCamera::SetOrientation(const float m[9]) {
    log.Record("SetOrientation", CallArray(m, 9));
    // Kept as three rows, the camera's right, forward and up directions in that order. The
    // projections and _UpdateSectorFlags index the array on that basis.
    if (m) std::copy(m, m + 9, orientation);
}

void FakeCamera::GetPosition(double out[3]) {
    log.Record("GetPosition", out);
    if (out) std::copy(eye, eye + 3, out);
}

void FakeCamera::GetOrientation(float out[9]) {
    log.Record("GetOrientation", out);
    if (out) std::copy(orientation, orientation + 9, out);
}

void FakeCamera::Destroy() {
    log.Record("Destroy");
    // Only the flag changes; the object lives on until gfxDestroyCamera drops it from the render
    // system's list.
    destroyed = true;
}

float* FakeCamera::GetViewDirection(float out[3]) {
    log.Record("GetViewDirection", CallArray(out, 3));
    // out is not filled in; a test that needs a direction supplies the pointer to return.
    return answers.Next<float*>("GetViewDirection", nullptr);
}

float* FakeCamera::GetScreenSize(float size, float* w, float* h) {
    log.Record("GetScreenSize", size, w, h);
    // With projects set, width and height are the same multiple of size: size 10 and screenScale 2
    // give 20 for both. Otherwise w and h keep what the caller had.
    if (projects) {
        if (w) *w = size * screenScale;
        if (h) *h = size * screenScale;
    }
    return answers.Next<float*>("GetScreenSize", projects ? w : nullptr);
}

float FakeCamera::ApplyZoom(float v) {
    log.Record("ApplyZoom", v);
    return answers.Next<float>("ApplyZoom", 0.0f);
}

float FakeCamera::GetAspectScale() {
    log.Record("GetAspectScale");
    return answers.Next<float>("GetAspectScale", 0.0f);
}

float FakeCamera::GetZoom() {
    log.Record("GetZoom");
    // The fallback is 1, so code that multiplies or divides by the zoom keeps its values
    // unchanged.
    return answers.Next<float>("GetZoom", 1.0f);
}

float FakeCamera::GetCullDistance(float radius) {
    log.Record("GetCullDistance", radius);
    return answers.Next<float>("GetCullDistance", 0.0f);
}

int FakeCamera::GetSector(double x, double y) {
    log.Record("GetSector", x, y);
    // The default is worked out from x and y with the same numbering that sectorFlags uses, so the
    // result can serve as an index into those flags.
    return answers.Next<int>("GetSector", _SectorOf(x, y));
}

int FakeCamera::GetHeadingSector() {
    log.Record("GetHeadingSector");
    return answers.Next<int>("GetHeadingSector", 0);
}

const int32_t* FakeCamera::GetSectorFlags() {
    log.Record("GetSectorFlags");
    // Refreshed on each query, because the field of view may have been changed through the record,
    // or the orientation set, since the last Update.
    _UpdateSectorFlags();
    return answers.Next<const int32_t*>("GetSectorFlags", sectorFlags);
}

void FakeCamera::_UpdateSectorFlags() {
    // The number of sectors marked on each side of the heading: 1 below 90 degrees (three in all),
    // 2 below 180 (five), and 3 from there on or with spanFlag set (seven). Even then the sector
    // opposite the heading stays 0.
    int spread = record.spanFlag ? 3 : record.fieldOfView < 90.0f ? 1 : record.fieldOfView < 180.0f ? 2 : 3;
    // Elements 3 and 4 are x and y of the forward row; its height component plays no part in the
    // heading.
    int heading = _SectorOf(orientation[3], orientation[4]);
    for (int32_t& flag : sectorFlags) flag = 0;
    // Adding 8 keeps the index from going negative before the modulo: heading 0 with k = -1 gives
    // 7. With a field of view of 60 degrees facing +y, sectors 7, 0 and 1 are set.
    for (int k = -spread; k <= spread; ++k) sectorFlags[(heading + k + 8) % 8] = 1;
}

float* FakeCamera::ToCameraRelative(float out[3], const double world[3]) {
    log.Record("ToCameraRelative", CallArray(out, 3), CallArray(world, 3));
    return answers.Next<float*>("ToCameraRelative", nullptr);
}

float* FakeCamera::ProjectWorld(float out[3], const double world[3]) {
    log.Record("ProjectWorld", CallArray(out, 3), CallArray(world, 3));
    // A configured answer is returned with out unwritten. On the computed path below, out and
    // world must both be valid pointers.
    if (answers.IsSet("ProjectWorld")) return answers.Next<float*>("ProjectWorld", nullptr);
    float d[3];
    // The subtraction runs in double and only the difference is narrowed, so points near the
    // camera keep their precision even when both are far from the world's origin.
    for (int i = 0; i < 3; ++i) d[i] = static_cast<float>(world[i] - eye[i]);
    const float* axes = orientation;
    float along[3];
    // Each orientation row multiplied with the offset gives one camera coordinate: right in
    // along[0], depth in along[1], up in along[2].
    for (int row = 0; row < 3; ++row)
        along[row] = axes[3 * row] * d[0] + axes[3 * row + 1] * d[1] + axes[3 * row + 2] * d[2];
    float width = static_cast<float>(record.viewportRight - record.viewportLeft);
    float height = static_cast<float>(record.viewportBottom - record.viewportTop);
    float tangent = static_cast<float>(std::tan(record.fieldOfView * kHalfDegree));
    float aspect = record.aspect != 0.0f ? record.aspect : 1.0f;
    // Pixels per unit of sideways offset at depth 1. With 800 columns and 90 degrees the scale is
    // 400, so a point 100 ahead and 50 to the right lands 50 / 100 * 400 = 200 pixels right of the
    // centre. A zero tangent gives 0 instead of a division by zero.
    float scaleX = tangent != 0.0f ? width * 0.5f / tangent : 0.0f;
    // Negative because screen rows grow downward while the up axis grows upward. Dividing the
    // tangent by the aspect gives the vertical one: 600 rows at 90 degrees with an aspect of 4/3
    // give -300 / 0.75 = -400, the same size as the horizontal scale for 800 columns.
    float scaleY = tangent != 0.0f ? -height * 0.5f / (tangent / aspect) : 0.0f;
    // A parallel camera does not shrink things with depth, so a constant replaces the division by
    // depth. For a perspective camera, points level with it or behind it use 1, since their depth
    // would divide by zero or mirror the point.
    float f = parallel ? (record.farDistance != 0.0f ? 1.0f / record.farDistance : 1.0f)
                       : (along[1] > 0.0f ? 1.0f / along[1] : 1.0f);
    out[0] = static_cast<float>(record.viewportLeft + record.viewportRight) / 2.0f + along[0] * f * scaleX;
    // Depth as a fraction of the far distance: 500 out of 2000 gives 0.25. A record without a far
    // distance gives 0 here.
    out[1] = record.farDistance != 0.0f ? along[1] / record.farDistance : 0.0f;
    out[2] = static_cast<float>(record.viewportTop + record.viewportBottom) / 2.0f + along[2] * f * scaleY;
    return out;
}

// A perspective projection from the record as it stands: the orientation's rows give the camera
// axes; projectionX and projectionY scale half the viewport, the far distance the depth (1 when
// the record has none). The result is written to out whatever answer is configured.
float* FakeCamera::ProjectRelative(float out[3], const float relative[3]) {
    log.Record("ProjectRelative", CallArray(out, 3), CallArray(relative, 3));
    // A fixed projection set by the test wins over the computed one.
    if (projects && out) {
        std::copy(projection, projection + 3, out);
    } else if (out && relative) {
        // relative is already measured from the camera, so eye is not subtracted here; only the
        // orientation is applied.
        auto along = [&](int row) {
            return relative[0] * orientation[3 * row] + relative[1] * orientation[3 * row + 1] +
                   relative[2] * orientation[3 * row + 2];
        };
        float x = along(0), depth = along(1), z = along(2);
        float f = depth > 0.0f ? 1.0f / depth : 1.0f;
        float width = static_cast<float>(record.viewportRight - record.viewportLeft);
        float height = static_cast<float>(record.viewportBottom - record.viewportTop);
        float centreX = static_cast<float>(record.viewportLeft + record.viewportRight) / 2.0f;
        float centreY = static_cast<float>(record.viewportTop + record.viewportBottom) / 2.0f;
        // projectionX takes the place of the tangent used in ProjectWorld. With projectionX 1, a
        // viewport from 0 to 800, x 50 and depth 100, the result is 400 + 0.5 * 800 * 0.5 = 600.
        out[0] = centreX + x * f * record.projectionX * width * 0.5f;
        out[1] = depth * (record.farDistance > 0.0f ? 1.0f / record.farDistance : 1.0f);
        // The negative factor turns up into smaller row numbers: with projectionY 1 and rows 0 to
        // 600, z 50 at depth 100 gives 300 - 150 = 150.
        out[2] = centreY + z * f * record.projectionY * height * -0.5f;
    }
    return answers.Next<float*>("ProjectRelative", out);
}

float* FakeCamera::Unproject(float out[3], const float screen[3], float depth) {
    log.Record("Unproject", CallArray(out, 3), CallArray(screen, 3), depth);
    // Prepared points are handed out first, one per call and in the order they stand in the list.
    // When the list is empty or out is null, the configured answer is returned and out is not
    // written.
    if (!unprojections.empty() && out) {
        std::copy(unprojections.front().begin(), unprojections.front().end(), out);
        unprojections.erase(unprojections.begin());
        return out;
    }
    return answers.Next<float*>("Unproject", nullptr);
}

int FakeCamera::IsOnScreenWithMargin(const float projected[3], int margin) {
    log.Record("IsOnScreenWithMargin", CallArray(projected, 3), margin);
    int onScreen = 1;
    if (testsScreen) {
        // Converting a float that does not fit an int is undefined behaviour, so values from 2.0e9
        // up are ruled out before the cast. A NaN fails the comparison too. Such a point counts as
        // off screen.
        bool near = std::fabs(projected[0]) < 2.0e9f && std::fabs(projected[2]) < 2.0e9f;
        int x = near ? static_cast<int>(projected[0]) : 0, y = near ? static_cast<int>(projected[2]) : 0;
        // The edges count as inside, and the margin widens the viewport on each side: 0 to 800
        // with a margin of 10 accepts x from -10 to 810. The margin does not apply to the depth,
        // which must lie in 0 to 1.
        onScreen = near && projected[1] >= 0.0f && projected[1] <= 1.0f && x >= record.viewportLeft - margin &&
                   x <= record.viewportRight + margin && y >= record.viewportTop - margin &&
                   y <= record.viewportBottom + margin;
    }
    return answers.Next<int>("IsOnScreenWithMargin", onScreen);
}

int FakeCamera::IsOnScreen(const float projected[3]) {
    log.Record("IsOnScreen", CallArray(projected, 3));
    // Unlike the test with a margin, this one does not look at testsScreen or at the point: it is
    // 1 until configured.
    return answers.Next<int>("IsOnScreen", 1);
}

int FakeCamera::ClipToViewportWithMargin(float projected[3], int margin) {
    log.Record("ClipToViewportWithMargin", CallArray(projected, 3), margin);
    // The point is not moved, here or in ClipToViewport; a test that needs clipping to happen can
    // only configure the result.
    return answers.Next<int>("ClipToViewportWithMargin", 0);
}

int FakeCamera::ClipToViewport(float projected[3]) {
    log.Record("ClipToViewport", CallArray(projected, 3));
    return answers.Next<int>("ClipToViewport", 0);
}

int FakeCamera::IsSphereVisibleOriented(const float sphere[4], const float position[3], const float m[9]) {
    log.Record("IsSphereVisibleOriented", CallArray(sphere, 4), CallArray(position, 3), CallArray(m, 9));
    // This and the other sphere and box tests answer 1 by default, so code that skips objects on 0
    // keeps them. To reach the skipping path, configure 0 under the exact operation name, as the
    // oriented and plain variants are answered separately.
    return answers.Next<int>("IsSphereVisibleOriented", 1);
}

int FakeCamera::IsSphereVisible(const float sphere[4], const float position[3]) {
    log.Record("IsSphereVisible", CallArray(sphere, 4), CallArray(position, 3));
    return answers.Next<int>("IsSphereVisible", 1);
}

int FakeCamera::IsSphereInRangeOriented(const float sphere[4], const float position[3], const float m[9]) {
    log.Record("IsSphereInRangeOriented", CallArray(sphere, 4), CallArray(position, 3), CallArray(m, 9));
    return answers.Next<int>("IsSphereInRangeOriented", 1);
}

int FakeCamera::IsSphereInRange(const float sphere[4], const float position[3]) {
    log.Record("IsSphereInRange", CallArray(sphere, 4), CallArray(position, 3));
    return answers.Next<int>("IsSphereInRange", 1);
}

int FakeCamera::IsBoxVisibleOriented(const float box[6], const float position[3], const float m[9]) {
    log.Record("IsBoxVisibleOriented", CallArray(box, 6), CallArray(position, 3), CallArray(m, 9));
    return answers.Next<int>("IsBoxVisibleOriented", 1);
}

int FakeCamera::IsBoxVisible(const float box[6], const float position[3]) {
    log.Record("IsBoxVisible", CallArray(box, 6), CallArray(position, 3));
    return answers.Next<int>("IsBoxVisible", 1);
}

void FakeCamera::Update() {
    log.Record("Update");
    // Rewrites the same array that GetSectorFlags hands out, so a caller still holding that
    // pointer sees the new heading without asking again.
    _UpdateSectorFlags();
}

// ---- light ----

LightRecord* FakeLight::GetRecord() {
    log.Record("GetRecord");
    // The record itself is handed out, so a test can read back what the code under test wrote to
    // it.
    return &record;
}

int FakeLight::SubmitOriented(const float position[3], const float orientation[9]) {
    log.Record("SubmitOriented", CallArray(position, 3), CallArray(orientation, 9));
    // No list of submitted lights is kept: the log is the only trace, and the three submit calls
    // have separate names in it.
    return answers.Next<int>("SubmitOriented", 1);
}

int FakeLight::SubmitAt(const float position[3]) {
    log.Record("SubmitAt", CallArray(position, 3));
    return answers.Next<int>("SubmitAt", 1);
}

int FakeLight::Submit() {
    log.Record("Submit");
    return answers.Next<int>("Submit", 1);
}

// ---- picture ----

int FakePicture::GetWidth() {
    log.Record("GetWidth");
    // Width and height are 0 until a test configures them, as the file given at creation is not
    // read. Code that divides by a picture's size needs an answer set first.
    return answers.Next<int>("GetWidth", 0);
}

int FakePicture::GetHeight() {
    log.Record("GetHeight");
    return answers.Next<int>("GetHeight", 0);
}

void FakePicture::Draw(float x, float y, float w, float h) {
    log.Record("Draw", x, y, w, h);
}

void FakePicture::DrawPixels(int x, int y) {
    log.Record("DrawPixels", x, y);
}

// ---- dynamic mesh ----

FakeDynamicMesh::FakeDynamicMesh(int vertexCount, int indexCount, int vertexType) {
    record.mesh.primitiveKind = 3;
    record.mesh.vertexType = static_cast<uint16_t>(vertexType);
    record.mesh.flags = MESH_TEST_ON_SUBMIT;
    // Ones on the diagonal make this the identity, so code that reads the orientation before
    // setting one gets no rotation.
    record.orientation[0] = record.orientation[4] = record.orientation[8] = 1.0f;
    if (vertexCount > 0) {
        // The buffer starts zeroed and belongs to this object, while the record points into it.
        // vertexBytes must therefore not be resized while the mesh is in use, or the record's
        // pointer would dangle. 100 vertices of type VERTEX_LIT take 3200 bytes.
        vertexBytes.assign(static_cast<size_t>(vertexCount) * _VertexSize(vertexType), 0);
        record.mesh.vertices = vertexBytes.data();
        // The record keeps its counts in 16 bits, so vertex and index counts must not exceed
        // 65535.
        record.mesh.vertexCount = static_cast<uint16_t>(vertexCount);
    }
    if (indexCount > 0) {
        indexArray.assign(static_cast<size_t>(indexCount), 0);
        record.mesh.indices = indexArray.data();
        record.mesh.indexCount = static_cast<uint16_t>(indexCount);
        // Two indices make a line and three a triangle: 12 indices are 6 lines or 4 triangles. The
        // integer division drops a remainder.
        record.mesh.primitiveCount = static_cast<uint16_t>(vertexType == VERTEX_LINE ? indexCount / 2 : indexCount / 3);
    }
}

DynamicMeshRecord* FakeDynamicMesh::GetRecord() {
    log.Record("GetRecord");
    return &record;
}

void FakeDynamicMesh::UpdateSphere() {
    log.Record("UpdateSphere");
}

void FakeDynamicMesh::SetPosition(const float position[3]) {
    // The record is not updated, so the position can be found in the log but not in the mesh.
    log.Record("SetPosition", CallArray(position, 3));
}

void FakeDynamicMesh::SetOrientation(const float m[9]) {
    log.Record("SetOrientation", CallArray(m, 9));
}

int FakeDynamicMesh::SubmitAt(const float position[3], const float m[9]) {
    // The counts are read from the record at the time of the call. Code that fills part of a mesh
    // sets them first, so the entry shows how much was submitted and not how large the mesh was
    // made. The other submit and queue calls do the same.
    log.Record("SubmitAt", CallArray(position, 3), CallArray(m, 9),
               record.mesh.vertexCount, record.mesh.indexCount, record.mesh.primitiveCount);
    return answers.Next<int>("SubmitAt", 1);
}

int FakeDynamicMesh::SubmitAtPosition(const float position[3]) {
    log.Record("SubmitAtPosition", CallArray(position, 3),
               record.mesh.vertexCount, record.mesh.indexCount, record.mesh.primitiveCount);
    return answers.Next<int>("SubmitAtPosition", 1);
}

int FakeDynamicMesh::Submit() {
    log.Record("Submit",
               record.mesh.vertexCount, record.mesh.indexCount, record.mesh.primitiveCount);
    return answers.Next<int>("Submit", 1);
}

int FakeDynamicMesh::QueueAt(const float position[3], const float m[9]) {
    // Nothing is held back for later: queuing differs from submitting only in the operation name,
    // for the log as well as for the answer.
    log.Record("QueueAt", CallArray(position, 3), CallArray(m, 9),
               record.mesh.vertexCount, record.mesh.indexCount, record.mesh.primitiveCount);
    return answers.Next<int>("QueueAt", 1);
}

int FakeDynamicMesh::QueueAtPosition(const float position[3]) {
    log.Record("QueueAtPosition", CallArray(position, 3),
               record.mesh.vertexCount, record.mesh.indexCount, record.mesh.primitiveCount);
    return answers.Next<int>("QueueAtPosition", 1);
}

int FakeDynamicMesh::Queue() {
    log.Record("Queue",
               record.mesh.vertexCount, record.mesh.indexCount, record.mesh.primitiveCount);
    return answers.Next<int>("Queue", 1);
}

int FakeDynamicMesh::QueueAtUntested(const float position[3], const float m[9]) {
    log.Record("QueueAtUntested", CallArray(position, 3), CallArray(m, 9),
               record.mesh.vertexCount, record.mesh.indexCount, record.mesh.primitiveCount);
    return answers.Next<int>("QueueAtUntested", 1);
}

int FakeDynamicMesh::QueueAtPositionUntested(const float position[3]) {
    log.Record("QueueAtPositionUntested", CallArray(position, 3),
               record.mesh.vertexCount, record.mesh.indexCount, record.mesh.primitiveCount);
    return answers.Next<int>("QueueAtPositionUntested", 1);
}

int FakeDynamicMesh::QueueUntested() {
    log.Record("QueueUntested",
               record.mesh.vertexCount, record.mesh.indexCount, record.mesh.primitiveCount);
    return answers.Next<int>("QueueUntested", 1);
}

// ---- model ----

void FakeModel::SetPosition(const float position[3]) {
    log.Record("SetPosition", CallArray(position, 3));
}

void FakeModel::SetOrientation(const float m[9]) {
    log.Record("SetOrientation", CallArray(m, 9));
    // Kept so that GetOrientation returns what was set last; the model's position, by contrast, is
    // only logged.
    if (m) std::copy(m, m + 9, orientation);
}

void FakeModel::GetWorldPosition(double out[3]) {
    // out is not written, so the caller goes on with whatever its array held before. The bounding
    // sphere and the node position, orientation and bounds queries behave the same way.
    log.Record("GetWorldPosition", CallArray(out, 3));
}

void FakeModel::GetOrientation(float out[9]) {
    log.Record("GetOrientation", CallArray(out, 9));
    if (out) std::copy(orientation, orientation + 9, out);
}

void FakeModel::GetBoundingBox(float out[6]) {
    log.Record("GetBoundingBox", CallArray(out, 6));
    // Filled only when the test has set hasBoundingBox; otherwise the caller's six values stay as
    // they were.
    if (hasBoundingBox && out) std::copy(boundingBox, boundingBox + 6, out);
}

void FakeModel::GetBoundingSphere(float out[4]) {
    log.Record("GetBoundingSphere", CallArray(out, 4));
}

int FakeModel::FindNode(const char* name) {
    log.Record("FindNode", name);
    // -1 stands for a missing node. The answer belongs to the operation and not to the name, so
    // looking up several nodes draws on the same configured answers.
    return answers.Next<int>("FindNode", -1);
}

int FakeModel::IsNodeVisible(int node) {
    log.Record("IsNodeVisible", node);
    // Not linked to ShowNode: showing or hiding a node is logged but does not change this result.
    return answers.Next<int>("IsNodeVisible", 0);
}

void FakeModel::ShowNode(int node, int visible) {
    log.Record("ShowNode", node, visible);
}

void FakeModel::MarkNodeSubtree(int node, int mark) {
    log.Record("MarkNodeSubtree", node, mark);
}

void FakeModel::GetNodeWorldPosition(int node, double out[3]) {
    log.Record("GetNodeWorldPosition", node, CallArray(out, 3));
}

void FakeModel::GetNodeWorldOrientation(int node, float out[9]) {
    log.Record("GetNodeWorldOrientation", node, CallArray(out, 9));
}

void FakeModel::GetNodePosition(int node, float out[3]) {
    log.Record("GetNodePosition", node, CallArray(out, 3));
}

void FakeModel::GetNodeOrientation(int node, float out[9]) {
    log.Record("GetNodeOrientation", node, CallArray(out, 9));
}

void FakeModel::SetNodePosition(int node, const float position[3]) {
    // Node changes are logged and not stored, so a later GetNodePosition does not give them back.
    // Tests check the calls instead.
    log.Record("SetNodePosition", node, CallArray(position, 3));
}

void FakeModel::SetNodeOrientation(int node, const float m[9]) {
    log.Record("SetNodeOrientation", node, CallArray(m, 9));
}

void FakeModel::RotateNode(int node, const float m[9]) {
    log.Record("RotateNode", node, CallArray(m, 9));
}

void FakeModel::RotateNodeX(int node, float angle) {
    // Turns are not added up: two calls with 0.1 leave two log entries of 0.1 and no total of 0.2.
    log.Record("RotateNodeX", node, angle);
}

void FakeModel::RotateNodeZ(int node, float angle) {
    log.Record("RotateNodeZ", node, angle);
}

void FakeModel::RotateNodeY(int node, float angle) {
    log.Record("RotateNodeY", node, angle);
}

void FakeModel::OffsetNodePosition(int node, const float d[3]) {
    log.Record("OffsetNodePosition", node, CallArray(d, 3));
}

void FakeModel::LoadDamagedOverlay(int node) {
    log.Record("LoadDamagedOverlay", node);
}

void FakeModel::ShowDamagedOverlay(int node, uint16_t show) {
    // Showing is independent of loading here; an overlay that was never loaded is not refused.
    log.Record("ShowDamagedOverlay", node, show);
}

void FakeModel::LoadDestroyedOverlay(int node) {
    log.Record("LoadDestroyedOverlay", node);
}

void FakeModel::ShowDestroyedOverlay(int node, uint16_t show) {
    log.Record("ShowDestroyedOverlay", node, show);
}

void FakeModel::GetNodeBoundingBox(int node, float out[6]) {
    log.Record("GetNodeBoundingBox", node, CallArray(out, 6));
}

void FakeModel::GetNodeBoundingSphere(int node, float out[4]) {
    log.Record("GetNodeBoundingSphere", node, CallArray(out, 4));
}

int FakeModel::GetAnimationCount() {
    log.Record("GetAnimationCount");
    // By default the model has no animation: the count is 0, the last slot -1 and HasAnimation 0.
    // The three are not tied together, so a test that wants an animation has to configure them
    // consistently.
    return answers.Next<int>("GetAnimationCount", 0);
}

int FakeModel::GetLastAnimation() {
    log.Record("GetLastAnimation");
    return answers.Next<int>("GetLastAnimation", -1);
}

int FakeModel::HasAnimation(int slot) {
    log.Record("HasAnimation", slot);
    return answers.Next<int>("HasAnimation", 0);
}

void FakeModel::SetAnimationTime(int slot, float t) {
    log.Record("SetAnimationTime", slot, t);
}

void FakeModel::SetTransformDirty(int dirty) {
    log.Record("SetTransformDirty", dirty);
}

void FakeModel::SetDrawAllNodes(int all) {
    log.Record("SetDrawAllNodes", all);
}

void FakeModel::ClearNodeMarks() {
    log.Record("ClearNodeMarks");
}

void FakeModel::SubmitAt(const float position[3], const float m[9]) {
    // The submit and render calls return nothing, so the log is the only sign that the model was
    // drawn, and the operation name tells the two ways apart.
    log.Record("SubmitAt", CallArray(position, 3), CallArray(m, 9));
}

void FakeModel::SubmitAtPosition(const float position[3]) {
    log.Record("SubmitAtPosition", CallArray(position, 3));
}

void FakeModel::Submit() {
    log.Record("Submit");
}

void FakeModel::RenderAt(const float position[3], const float m[9]) {
    log.Record("RenderAt", CallArray(position, 3), CallArray(m, 9));
}

void FakeModel::RenderAtPosition(const float position[3]) {
    log.Record("RenderAtPosition", CallArray(position, 3));
}

void FakeModel::Render() {
    log.Record("Render");
}

void FakeModel::UpdateTransforms() {
    log.Record("UpdateTransforms");
}

int FakeModel::GetNodeCount() {
    log.Record("GetNodeCount");
    return answers.Next<int>("GetNodeCount", 0);
}

ModelClass* FakeModel::DetachNode(int node) {
    log.Record("DetachNode", node);
    // A model configured here is not added to the render system's list, so gfxDestroyModel clears
    // the caller's pointer to it but does not delete it unless the list holds it already.
    return answers.Next<ModelClass*>("DetachNode", nullptr);
}

MaterialRecord* FakeModel::GetNodeMaterial(int node) {
    log.Record("GetNodeMaterial", node);
    // Code that changes a node's material needs a record supplied by the test; by default it gets
    // null.
    return answers.Next<MaterialRecord*>("GetNodeMaterial", nullptr);
}

int FakeModel::GetMaterialCount() {
    log.Record("GetMaterialCount");
    return answers.Next<int>("GetMaterialCount", 0);
}

MaterialRecord* FakeModel::GetMaterial(int index) {
    log.Record("GetMaterial", index);
    return answers.Next<MaterialRecord*>("GetMaterial", nullptr);
}

int FakeModel::IsInDrawRange(float distanceSquared) {
    log.Record("IsInDrawRange", distanceSquared);
    // The distance is not compared with anything, so it does not keep code under test from drawing
    // unless a test configures 0.
    return answers.Next<int>("IsInDrawRange", 1);
}

void FakeModel::EnableShadow(int enabled) {
    log.Record("EnableShadow", enabled);
}

CollisionMeshBuilder* FakeModel::BuildCollisionMesh() {
    log.Record("BuildCollisionMesh");
    return answers.Next<CollisionMeshBuilder*>("BuildCollisionMesh", nullptr);
}

ModelClass* FakeModel::GetMaster() {
    log.Record("GetMaster");
    // Null by default even for a model made from a model type; the shared master is reached
    // through gfxGetModelType.
    return answers.Next<ModelClass*>("GetMaster", nullptr);
}

void FakeModel::OffsetNodeTexCoords(int node, const float uv[2]) {
    log.Record("OffsetNodeTexCoords", node, CallArray(uv, 2));
}

// ---- render system ----

// Searched from the newest: what is made last is most often destroyed first (rounds, missiles),
// and a battle of thousands of models would otherwise walk them all for each.
template <class T> bool FakeRenderSystem::_Forget(std::vector<std::unique_ptr<T>>& owned, T* object) {
    // Only addresses are compared, so an object that is not in the list, such as one the test
    // supplied as an answer, is left alone and the result is false.
    auto it = std::find_if(owned.rbegin(), owned.rend(), [&](const std::unique_ptr<T>& p) { return p.get() == object; });
    if (it == owned.rend()) return false;
    // The base of a reverse iterator lies one element past the one it refers to, hence the extra
    // step. For the last element, base() is end() and std::next(it).base() is the element itself.
    // Erasing the unique_ptr deletes the object.
    owned.erase(std::next(it).base());
    return true;
}

// What the render fake makes records its calls only while the render fake records its own.
template <class T> T* FakeRenderSystem::_Keep(std::vector<std::unique_ptr<T>>& owned, std::unique_ptr<T> made) {
    // Copied once, at creation: switching the render fake's log later does not reach objects that
    // already exist.
    made->log.SetRecording(log.Recording());
    // The returned raw pointer stays valid when the list grows, since only the unique_ptr moves
    // and not the object.
    owned.push_back(std::move(made));
    return owned.back().get();
}

FakeModel* FakeRenderSystem::ModelType(int modelType) {
    // Indexing inserts an empty entry for a new id, which is filled below. Later calls with that
    // id return the same master, so what a test sets on it is seen by the code under test.
    std::unique_ptr<FakeModel>& master = modelTypes[modelType];
    if (!master) {
        master = std::make_unique<FakeModel>();
        master->modelType = modelType;
        master->log.SetRecording(log.Recording());
    }
    return master.get();
}

int FakeRenderSystem::gfxInitGraphicsSystem(const DeviceConfig* device, const RenderConfig* render) {
    log.Record("gfxInitGraphicsSystem", device, render);
    // Both structures are copied even when a failure is configured as the result, so a test can
    // still inspect what was asked for. gfxGetDeviceConfig returns the stored copy.
    if (device) deviceConfig = *device;
    if (render) renderConfig = *render;
    return answers.Next<int>("gfxInitGraphicsSystem", 1);
}

void FakeRenderSystem::gfxGetDeviceConfig(DeviceConfig* out) {
    log.Record("gfxGetDeviceConfig", out);
    if (out) *out = deviceConfig;
}

PictureClass* FakeRenderSystem::gfxCreatePicture(const char* file) {
    log.Record("gfxCreatePicture", file);
    // A configured answer replaces making a picture, so a test can provide its own object or play
    // a failed load with null. The create calls for models, meshes, lights and cameras check in
    // the same order.
    if (answers.IsSet("gfxCreatePicture")) return answers.Next<PictureClass*>("gfxCreatePicture", nullptr);
    return _Keep(pictures, std::make_unique<FakePicture>());
}

void FakeRenderSystem::gfxDestroyPicture(PictureClass** picture) {
    // Logs the address of the object, not of the caller's variable, and has to do so before the
    // object is deleted and the variable cleared.
    log.Record("gfxDestroyPicture", picture ? static_cast<const void*>(*picture) : nullptr);
    if (!picture) return;
    _Forget(pictures, static_cast<FakePicture*>(*picture));
    *picture = nullptr;
}

int FakeRenderSystem::gfxLoadModelType(const char* name, const char* lodFile, int keepMipMaps) {
    log.Record("gfxLoadModelType", name, lodFile, keepMipMaps);
    int id = answers.Next<int>("gfxLoadModelType", nextModelType);
    // The counter advances when its own value is given out. A different configured id does not use
    // up a number, and one equal to the counter is not given out a second time. Textures and fonts
    // follow the same rule.
    if (id == nextModelType) ++nextModelType;
    // The hook lets a test furnish the shared master by name before the id is returned. A negative
    // id counts as a failed load and makes no master.
    if (prepareModelType && id >= 0) prepareModelType(*ModelType(id), name);
    return id;
}

ModelClass* FakeRenderSystem::gfxGetModelType(int modelType) {
    log.Record("gfxGetModelType", modelType);
    if (answers.IsSet("gfxGetModelType")) return answers.Next<ModelClass*>("gfxGetModelType", nullptr);
    // The id need not have been loaded: a master is made on the first request for an id from 0 up.
    return modelType < 0 ? nullptr : ModelType(modelType);
}

ModelClass* FakeRenderSystem::gfxCreateModelWithTextureSet(int modelType, int textureSet, const int16_t* decalNumbers) {
    log.Record("gfxCreateModelWithTextureSet", modelType, textureSet, CallArray(decalNumbers, 4));
    if (answers.IsSet("gfxCreateModelWithTextureSet"))
        return answers.Next<ModelClass*>("gfxCreateModelWithTextureSet", nullptr);
    // A negative type, such as the id of a failed gfxLoadModelType, gives no model.
    if (modelType < 0) return nullptr;
    FakeModel* model = _Keep(models, std::make_unique<FakeModel>());
    // Set before the hook runs, because prepareModel receives only the model and can tell the
    // types apart by this field.
    model->modelType = modelType;
    if (prepareModel) prepareModel(*model);
    return model;
}

ModelClass* FakeRenderSystem::gfxCreateModel(int modelType) {
    log.Record("gfxCreateModel", modelType);
    if (answers.IsSet("gfxCreateModel")) return answers.Next<ModelClass*>("gfxCreateModel", nullptr);
    if (modelType < 0) return nullptr;
    FakeModel* model = _Keep(models, std::make_unique<FakeModel>());
    model->modelType = modelType;
    if (prepareModel) prepareModel(*model);
    return model;
}

void FakeRenderSystem::gfxDestroyModel(ModelClass** model) {
    log.Record("gfxDestroyModel", model ? static_cast<const void*>(*model) : nullptr);
    if (!model || !*model) return;
    _Forget(models, static_cast<FakeModel*>(*model));
    *model = nullptr;
}

DynamicMeshClass* FakeRenderSystem::gfxCreateDynamicMesh(int vertexCount, int indexCount, int vertexType) {
    log.Record("gfxCreateDynamicMesh", vertexCount, indexCount, vertexType);
    if (answers.IsSet("gfxCreateDynamicMesh")) return answers.Next<DynamicMeshClass*>("gfxCreateDynamicMesh", nullptr);
    return _Keep(meshes, std::make_unique<FakeDynamicMesh>(vertexCount, indexCount, vertexType));
}

void FakeRenderSystem::gfxDestroyDynamicMesh(DynamicMeshClass** mesh) {
    log.Record("gfxDestroyDynamicMesh", mesh ? static_cast<const void*>(*mesh) : nullptr);
    if (!mesh) return;
    // A mesh that the render fake does not own is not deleted, yet the caller's pointer to it is
    // still cleared.
    _Forget(meshes, static_cast<FakeDynamicMesh*>(*mesh));
    *mesh = nullptr;
}

LightClass* FakeRenderSystem::gfxCreateLight(int lightType) {
    log.Record("gfxCreateLight", lightType);
    if (answers.IsSet("gfxCreateLight")) return answers.Next<LightClass*>("gfxCreateLight", nullptr);
    return _Keep(lights, std::make_unique<FakeLight>(lightType));
}

void FakeRenderSystem::gfxDestroyLight(LightClass** light) {
    log.Record("gfxDestroyLight", light ? static_cast<const void*>(*light) : nullptr);
    if (!light) return;
    _Forget(lights, static_cast<FakeLight*>(*light));
    *light = nullptr;
}

CameraBaseClass* FakeRenderSystem::gfxCreateCamera(int cameraType) {
    log.Record("gfxCreateCamera", cameraType);
    if (answers.IsSet("gfxCreateCamera")) return answers.Next<CameraBaseClass*>("gfxCreateCamera", nullptr);
    // Other camera types get null and leave the list of cameras unchanged.
    if (cameraType != CAMERA_PERSPECTIVE && cameraType != CAMERA_PARALLEL) return nullptr;
    return _Keep(cameras, std::make_unique<FakeCamera>(cameraType));
}

void FakeRenderSystem::gfxDestroyCamera(CameraBaseClass** camera) {
    log.Record("gfxDestroyCamera", camera ? static_cast<const void*>(*camera) : nullptr);
    if (!camera) return;
    // The current camera has to be dropped along with the object, or gfxGetCamera would go on
    // returning a dangling pointer.
    if (currentCamera == *camera) currentCamera = nullptr;
    _Forget(cameras, static_cast<FakeCamera*>(*camera));
    *camera = nullptr;
}

SceneEnvironment* FakeRenderSystem::gfxSetCamera(CameraBaseClass* camera) {
    log.Record("gfxSetCamera", camera);
    currentCamera = camera;
    // A camera can bring its own environment in its record. Without one, or without a camera, the
    // shared one is returned, so the result is not null. Reading the record this way also adds a
    // GetRecord entry to a fake camera's log.
    SceneEnvironment* own = camera ? camera->GetRecord()->environment : nullptr;
    return own ? own : &environment;
}

CameraBaseClass* FakeRenderSystem::gfxGetCamera() {
    log.Record("gfxGetCamera");
    return currentCamera;
}

int FakeRenderSystem::gfxLoadTexture(const char* file, int discardImage, int mipLevels) {
    log.Record("gfxLoadTexture", file, discardImage, mipLevels);
    int id = answers.Next<int>("gfxLoadTexture", nextTextureId);
    if (id == nextTextureId) ++nextTextureId;
    // -1 is a failed load and leaves no entry; otherwise a test can find the file behind an id
    // here.
    if (id != -1) textureFiles[id] = file ? file : "";
    return id;
}

int FakeRenderSystem::gfxCreateTextureFromImage(ImageClass* image, int mipLevels) {
    log.Record("gfxCreateTextureFromImage", image, mipLevels);
    int id = answers.Next<int>("gfxCreateTextureFromImage", nextTextureId);
    // Loaded, image, created and render target textures share this counter, so the ids it gives
    // out do not collide.
    if (id == nextTextureId) ++nextTextureId;
    return id;
}

int FakeRenderSystem::gfxCreateTexture(int size, int bitsPerPixel, int mipLevels) {
    log.Record("gfxCreateTexture", size, bitsPerPixel, mipLevels);
    int id = answers.Next<int>("gfxCreateTexture", nextTextureId);
    if (id == nextTextureId) ++nextTextureId;
    // Other depths, or a size that is not positive, still return an id but get no pixel buffer,
    // and gfxLockTexture then falls back to its configured answer.
    if (id >= 0 && size > 0 && (bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32)) {
        CreatedTexture& texture = createdTextures[id];
        texture.size = size;
        texture.bitsPerPixel = bitsPerPixel;
        // Square, zeroed and without padding between rows: size 256 at 16 bits takes 256 * 256 *
        // 16 / 8 = 131072 bytes. Widening size first keeps the product from overflowing an int.
        texture.pixels.assign(static_cast<size_t>(size) * size * bitsPerPixel / 8, 0);
    }
    return id;
}

int FakeRenderSystem::gfxCreateRenderTargetTexture(int width, int height, int bitsPerPixel) {
    log.Record("gfxCreateRenderTargetTexture", width, height, bitsPerPixel);
    int id = answers.Next<int>("gfxCreateRenderTargetTexture", nextTextureId);
    if (id == nextTextureId) ++nextTextureId;
    return id;
}

int FakeRenderSystem::gfxCreateFont(const FontDesc* font) {
    log.Record("gfxCreateFont", font);
    int id = answers.Next<int>("gfxCreateFont", nextFontId);
    if (id == nextFontId) ++nextFontId;
    return id;
}

void FakeRenderSystem::gfxSetDeviceActive(int active) {
    log.Record("gfxSetDeviceActive", active);
}

void FakeRenderSystem::gfxExitGraphicsSystem() {
    log.Record("gfxExitGraphicsSystem");
}

void FakeRenderSystem::gfxSetDataPath(const char* folder) {
    log.Record("gfxSetDataPath", folder);
}

void FakeRenderSystem::gfxReleaseModelType(int modelType) {
    // The master stays in modelTypes, so gfxGetModelType still returns the same object after a
    // release.
    log.Record("gfxReleaseModelType", modelType);
}

int FakeRenderSystem::gfxFindModelNode(int modelType, const char* nodeName) {
    log.Record("gfxFindModelNode", modelType, nodeName);
    // The search goes by name alone, so a name gives the same index for each model type. A name
    // listed in nodeIndices wins over a configured answer.
    auto named = nodeIndices.find(nodeName ? nodeName : "");
    if (named != nodeIndices.end()) return named->second;
    return answers.Next<int>("gfxFindModelNode", -1);
}

int FakeRenderSystem::gfxGetMaxTextureSize() {
    log.Record("gfxGetMaxTextureSize");
    return answers.Next<int>("gfxGetMaxTextureSize", 1024);
}

int FakeRenderSystem::gfxGetMaxTextureStages() {
    log.Record("gfxGetMaxTextureStages");
    return answers.Next<int>("gfxGetMaxTextureStages", 8);
}

int FakeRenderSystem::gfxSetMaxTextureSize(int size) {
    log.Record("gfxSetMaxTextureSize", size);
    return answers.Next<int>("gfxSetMaxTextureSize", 0);
}

int FakeRenderSystem::gfxSetTextureCompression(int enable) {
    log.Record("gfxSetTextureCompression", enable);
    return answers.Next<int>("gfxSetTextureCompression", 0);
}

void FakeRenderSystem::gfxReleaseTexture(int textureId) {
    // Pixels and file names are kept, so a test can examine a texture after the code under test
    // has released it.
    log.Record("gfxReleaseTexture", textureId);
}

void FakeRenderSystem::gfxReleaseAllTextures() {
    log.Record("gfxReleaseAllTextures");
}

void FakeRenderSystem::gfxSetTexturePriority(int textureId, int priority, int flag) {
    log.Record("gfxSetTexturePriority", textureId, priority, flag);
}

int FakeRenderSystem::gfxGetTextureBitDepth(int textureId) {
    log.Record("gfxGetTextureBitDepth", textureId);
    auto created = createdTextures.find(textureId);
    return answers.Next<int>("gfxGetTextureBitDepth", created != createdTextures.end() ? created->second.bitsPerPixel : 0);
}

void FakeRenderSystem::gfxGetTextureSize(int textureId, int* width, int* height) {
    log.Record("gfxGetTextureSize", textureId, width, height);
    auto size = textureSizes.find(textureId);
    // Sizes come from textureSizes, which creating a texture does not fill. For an id not listed
    // there, width and height keep the caller's values.
    if (size == textureSizes.end()) return;
    if (width) *width = size->second.first;
    if (height) *height = size->second.second;
}

int FakeRenderSystem::gfxLockTexture(int textureId, void** pixels) {
    log.Record("gfxLockTexture", textureId, pixels);
    auto created = createdTextures.find(textureId);
    // A configured answer wins even over a texture that has a buffer, and then *pixels is not set.
    // An id without a buffer goes the same way, with 0 as the default.
    if (answers.IsSet("gfxLockTexture") || created == createdTextures.end()) return answers.Next<int>("gfxLockTexture", 0);
    // Points into the stored buffer, so what the caller writes is still there at the next lock and
    // can be checked in createdTextures.
    if (pixels) *pixels = created->second.pixels.data();
    return 1;
}

void FakeRenderSystem::gfxUnlockTexture(int textureId, void** pixels) {
    log.Record("gfxUnlockTexture", textureId, pixels);
}

uint32_t FakeRenderSystem::gfxMakeTexturePixel(int textureId, uint32_t rgb) {
    log.Record("gfxMakeTexturePixel", textureId, rgb);
    // For 16 bits, each shift brings a channel's top bits into place and the mask cuts off the
    // rest: 0xFF8040 becomes 0xF800 + 0x0400 + 0x0008 = 0xFC08. At 32 bits the same colour becomes
    // 0xFFFF8040. An id without an entry in createdTextures packs to 0.
    uint32_t packed = 0;
    auto created = createdTextures.find(textureId);
    if (created != createdTextures.end()) {
        // 16 bits: 5-6-5; 32 bits: the colour with full alpha.
        packed = created->second.bitsPerPixel == 16
                     ? ((rgb >> 8) & 0xF800u) | ((rgb >> 5) & 0x07E0u) | ((rgb >> 3) & 0x001Fu)
                     : rgb | 0xFF000000u;
    }
    return answers.Next<uint32_t>("gfxMakeTexturePixel", packed);
}

uint32_t* FakeRenderSystem::gfxGetTexturePixelColor(uint32_t* out, int textureId, uint32_t pixel) {
    log.Record("gfxGetTexturePixelColor", out, textureId, pixel);
    return answers.Next<uint32_t*>("gfxGetTexturePixelColor", nullptr);
}

int FakeRenderSystem::gfxLoadMaterial(MaterialRecord* out, IniFileClass* ini, const char* section) {
    log.Record("gfxLoadMaterial", out, ini, section);
    // Reports success without reading ini or filling out, so the caller goes on with the material
    // as it was before the call.
    return answers.Next<int>("gfxLoadMaterial", 1);
}

int FakeRenderSystem::gfxRegisterMaterial(MaterialRecord* material) {
    log.Record("gfxRegisterMaterial", material);
    return answers.Next<int>("gfxRegisterMaterial", 1);
}

MaterialRecord* FakeRenderSystem::gfxCompileMaterial(MaterialRecord* material) {
    log.Record("gfxCompileMaterial", material);
    return answers.Next<MaterialRecord*>("gfxCompileMaterial", nullptr);
}

int FakeRenderSystem::gfxSetReflectionMaps(int setId, int count, const int* textureIds) {
    log.Record("gfxSetReflectionMaps", setId, count, textureIds);
    // Each call adds an entry, an empty one for null ids or a count of 0, so positions in
    // reflectionMaps match the order of the calls. setId is found only in the log.
    reflectionMaps.emplace_back(textureIds && count > 0 ? std::vector<int>(textureIds, textureIds + count) : std::vector<int>());
    return answers.Next<int>("gfxSetReflectionMaps", 0);
}

int FakeRenderSystem::gfxSetRenderTarget(int textureId) {
    log.Record("gfxSetRenderTarget", textureId);
    return answers.Next<int>("gfxSetRenderTarget", 0);
}

void FakeRenderSystem::gfxBeginPrimitives(int primitiveType) {
    log.Record("gfxBeginPrimitives", primitiveType);
}

void FakeRenderSystem::gfxEndPrimitives() {
    log.Record("gfxEndPrimitives");
}

MaterialRecord* FakeRenderSystem::gfxSetPrimitiveMaterial(MaterialRecord* material) {
    log.Record("gfxSetPrimitiveMaterial", material);
    return answers.Next<MaterialRecord*>("gfxSetPrimitiveMaterial", nullptr);
}

void FakeRenderSystem::gfxSetPrimitiveTexture(int textureId, int flag) {
    log.Record("gfxSetPrimitiveTexture", textureId, flag);
}

int FakeRenderSystem::gfxSetPrimitives3D(int enable) {
    log.Record("gfxSetPrimitives3D", enable);
    return answers.Next<int>("gfxSetPrimitives3D", 0);
}

void FakeRenderSystem::gfxAddLineVertex(const LineVertex* vertex) {
    log.Record("gfxAddLineVertex", vertex);
}

void FakeRenderSystem::gfxAddColorVertex(const ColorVertex* vertex) {
    log.Record("gfxAddColorVertex", vertex);
}

void FakeRenderSystem::gfxAddLineVertices(int count, const LineVertex* vertices) {
    log.Record("gfxAddLineVertices", count, vertices);
    // Copied, so a test can check the vertices after the caller's array is gone. Single vertices
    // from gfxAddLineVertex are not added here.
    if (vertices && count > 0) lineVertices.insert(lineVertices.end(), vertices, vertices + count);
}

void FakeRenderSystem::gfxAddColorVertices(int count, const ColorVertex* vertices) {
    log.Record("gfxAddColorVertices", count, vertices);
}

void FakeRenderSystem::gfxAddColorQuads(int quadCount, const ColorVertex* vertices) {
    log.Record("gfxAddColorQuads", quadCount, vertices);
    // Quads are kept twice: colorQuads has one entry per call and so shows the batches, while
    // colorQuadVertices runs on across calls. With four vertices to a quad, 3 quads add 12
    // vertices to each.
    if (vertices && quadCount > 0) colorQuads.emplace_back(vertices, vertices + 4 * quadCount);
    if (vertices && quadCount > 0) colorQuadVertices.insert(colorQuadVertices.end(), vertices, vertices + 4 * quadCount);
}

int FakeRenderSystem::gfxSetViewport(const int rect[4]) {
    log.Record("gfxSetViewport", CallArray(rect, 4));
    // The rectangle is not passed on to a camera; the projections go on using the viewport in the
    // camera's own record.
    return answers.Next<int>("gfxSetViewport", 0);
}

int FakeRenderSystem::gfxDrawLine3D(const float a[3], const float b[3], const float rgba[4]) {
    log.Record("gfxDrawLine3D", CallArray(a, 3), CallArray(b, 3), CallArray(rgba, 4));
    return answers.Next<int>("gfxDrawLine3D", 0);
}

int FakeRenderSystem::gfxDrawLine(const float a[2], const float b[2], const float rgba[4]) {
    // The float and the pixel variants of the drawing calls are logged under different names, so a
    // test has to look for the exact one the code used.
    log.Record("gfxDrawLine", CallArray(a, 2), CallArray(b, 2), CallArray(rgba, 4));
    return answers.Next<int>("gfxDrawLine", 0);
}

int FakeRenderSystem::gfxDrawLinePixels(const int a[2], const int b[2], const float rgba[4]) {
    log.Record("gfxDrawLinePixels", CallArray(a, 2), CallArray(b, 2), CallArray(rgba, 4));
    return answers.Next<int>("gfxDrawLinePixels", 0);
}

int FakeRenderSystem::gfxDrawRectangle(const float topLeft[2], const float bottomRight[2], const float rgba[4]) {
    log.Record("gfxDrawRectangle", CallArray(topLeft, 2), CallArray(bottomRight, 2), CallArray(rgba, 4));
    return answers.Next<int>("gfxDrawRectangle", 0);
}

int FakeRenderSystem::gfxDrawRectanglePixels(const int a[2], const int b[2], const float rgba[4]) {
    log.Record("gfxDrawRectanglePixels", CallArray(a, 2), CallArray(b, 2), CallArray(rgba, 4));
    return answers.Next<int>("gfxDrawRectanglePixels", 0);
}

int FakeRenderSystem::gfxFillRectangle(const float a[2], const float b[2], const float rgba[4]) {
    log.Record("gfxFillRectangle", CallArray(a, 2), CallArray(b, 2), CallArray(rgba, 4));
    return answers.Next<int>("gfxFillRectangle", 0);
}

int FakeRenderSystem::gfxFillRectanglePixels(const int a[2], const int b[2], const float rgba[4]) {
    log.Record("gfxFillRectanglePixels", CallArray(a, 2), CallArray(b, 2), CallArray(rgba, 4));
    return answers.Next<int>("gfxFillRectanglePixels", 0);
}

void FakeRenderSystem::gfxDrawTextureAlpha(float x, float y, float w, float h, int textureId, float alpha, int flag) {
    log.Record("gfxDrawTextureAlpha", x, y, w, h, textureId, alpha, flag);
}

void FakeRenderSystem::gfxDrawTextureAlphaPixels(int x, int y, int w, int h, int textureId, float alpha, int flag) {
    log.Record("gfxDrawTextureAlphaPixels", x, y, w, h, textureId, alpha, flag);
}

void FakeRenderSystem::gfxDrawTexture(float x, float y, float w, float h, int textureId, int flag) {
    log.Record("gfxDrawTexture", x, y, w, h, textureId, flag);
}

void FakeRenderSystem::gfxDrawTexturePixels(int x, int y, int w, int h, int textureId, int flag) {
    log.Record("gfxDrawTexturePixels", x, y, w, h, textureId, flag);
}

void FakeRenderSystem::gfxDrawRotatedTextureAlpha(float x, float y, float w, float h, int textureId, float alpha, float angle) {
    log.Record("gfxDrawRotatedTextureAlpha", x, y, w, h, textureId, alpha, angle);
}

void FakeRenderSystem::gfxDrawRotatedTextureAlphaPixels(int x, int y, int w, int h, int textureId, float alpha, float angle) {
    log.Record("gfxDrawRotatedTextureAlphaPixels", x, y, w, h, textureId, alpha, angle);
}

void FakeRenderSystem::gfxDrawRotatedTexture(float x, float y, float w, float h, int textureId, float angle) {
    log.Record("gfxDrawRotatedTexture", x, y, w, h, textureId, angle);
}

void FakeRenderSystem::gfxDrawRotatedTexturePixels(int x, int y, int w, int h, int textureId, float angle) {
    log.Record("gfxDrawRotatedTexturePixels", x, y, w, h, textureId, angle);
}

int FakeRenderSystem::gfxEnableLighting(int enable) {
    log.Record("gfxEnableLighting", enable);
    // The switch is not remembered: calling it twice gives 0 both times unless configured. The
    // switches for fog, shadows, culling and antialiasing work alike.
    return answers.Next<int>("gfxEnableLighting", 0);
}

void FakeRenderSystem::gfxSetAmbientColor(const float rgb[3]) {
    log.Record("gfxSetAmbientColor", CallArray(rgb, 3));
}

void FakeRenderSystem::gfxSetBackgroundColor(const float rgb[3]) {
    log.Record("gfxSetBackgroundColor", CallArray(rgb, 3));
}

int FakeRenderSystem::gfxEnableFog(int enable) {
    log.Record("gfxEnableFog", enable);
    return answers.Next<int>("gfxEnableFog", 0);
}

void FakeRenderSystem::gfxSetFogColor(const float rgb[3]) {
    log.Record("gfxSetFogColor", CallArray(rgb, 3));
}

void FakeRenderSystem::gfxSetFogRange(float start, float end) {
    log.Record("gfxSetFogRange", start, end);
}

int FakeRenderSystem::gfxEnableShadows(int enable) {
    log.Record("gfxEnableShadows", enable);
    return answers.Next<int>("gfxEnableShadows", 0);
}

int FakeRenderSystem::gfxSetShadowIntensity(float intensity) {
    log.Record("gfxSetShadowIntensity", intensity);
    return answers.Next<int>("gfxSetShadowIntensity", 0);
}

int FakeRenderSystem::gfxEnableCulling(int reverse) {
    log.Record("gfxEnableCulling", reverse);
    return answers.Next<int>("gfxEnableCulling", 0);
}

int FakeRenderSystem::gfxIsShadowEnabled() {
    log.Record("gfxIsShadowEnabled");
    // Not linked to gfxEnableShadows; a test that needs shadows on has to configure this answer.
    return answers.Next<int>("gfxIsShadowEnabled", 0);
}

int FakeRenderSystem::gfxSetClipPlane(const float point[3], const float normal[3]) {
    log.Record("gfxSetClipPlane", CallArray(point, 3), CallArray(normal, 3));
    return answers.Next<int>("gfxSetClipPlane", 0);
}

int FakeRenderSystem::gfxGetQueuedPrimitiveCount() {
    log.Record("gfxGetQueuedPrimitiveCount");
    return answers.Next<int>("gfxGetQueuedPrimitiveCount", 0);
}

int FakeRenderSystem::gfxGetPrimitiveCount() {
    log.Record("gfxGetPrimitiveCount");
    return answers.Next<int>("gfxGetPrimitiveCount", 0);
}

int FakeRenderSystem::gfxTakeScreenShot(const char* file) {
    log.Record("gfxTakeScreenShot", file);
    // Success is reported although no image file is written.
    return answers.Next<int>("gfxTakeScreenShot", 1);
}

int FakeRenderSystem::gfxClearScreen(const float rgb[3]) {
    log.Record("gfxClearScreen", CallArray(rgb, 3));
    return answers.Next<int>("gfxClearScreen", 0);
}

int FakeRenderSystem::gfxEnableAntialiasing(int enable) {
    log.Record("gfxEnableAntialiasing", enable);
    return answers.Next<int>("gfxEnableAntialiasing", 0);
}

void FakeRenderSystem::gfxSetScreenTintLevel(int percent) {
    log.Record("gfxSetScreenTintLevel", percent);
}

void FakeRenderSystem::gfxSetScreenTintColor(const float rgba[4]) {
    log.Record("gfxSetScreenTintColor", CallArray(rgba, 4));
}

int FakeRenderSystem::gfxClearViewport() {
    log.Record("gfxClearViewport");
    return answers.Next<int>("gfxClearViewport", 0);
}

int FakeRenderSystem::gfxClearDepth() {
    log.Record("gfxClearDepth");
    return answers.Next<int>("gfxClearDepth", 0);
}

int FakeRenderSystem::gfxClearStencil() {
    log.Record("gfxClearStencil");
    return answers.Next<int>("gfxClearStencil", 0);
}

int FakeRenderSystem::gfxBeginScene() {
    log.Record("gfxBeginScene");
    // 1 by default, so code that draws only after a successful begin goes on to its drawing calls.
    // The end, present and setup steps answer 0. Their order is not enforced here; a test can
    // check it in the log.
    return answers.Next<int>("gfxBeginScene", 1);
}

int FakeRenderSystem::gfxEndScene() {
    log.Record("gfxEndScene");
    return answers.Next<int>("gfxEndScene", 0);
}

int FakeRenderSystem::gfxPresent() {
    log.Record("gfxPresent");
    return answers.Next<int>("gfxPresent", 0);
}

int FakeRenderSystem::gfxClearClipPlane() {
    log.Record("gfxClearClipPlane");
    return answers.Next<int>("gfxClearClipPlane", 0);
}

int FakeRenderSystem::gfxResetRenderLists() {
    log.Record("gfxResetRenderLists");
    return answers.Next<int>("gfxResetRenderLists", 0);
}

int FakeRenderSystem::gfxSetupScene() {
    log.Record("gfxSetupScene");
    return answers.Next<int>("gfxSetupScene", 0);
}

int FakeRenderSystem::gfxRenderScene() {
    log.Record("gfxRenderScene");
    return answers.Next<int>("gfxRenderScene", 0);
}

int FakeRenderSystem::gfxRenderQueuedObjects() {
    log.Record("gfxRenderQueuedObjects");
    return answers.Next<int>("gfxRenderQueuedObjects", 0);
}

int FakeRenderSystem::gfxRenderShadowOverlay() {
    log.Record("gfxRenderShadowOverlay");
    return answers.Next<int>("gfxRenderShadowOverlay", 0);
}

int FakeRenderSystem::gfxApplyLights() {
    log.Record("gfxApplyLights");
    return answers.Next<int>("gfxApplyLights", 0);
}

int FakeRenderSystem::gfxClearLights() {
    log.Record("gfxClearLights");
    return answers.Next<int>("gfxClearLights", 0);
}

int FakeRenderSystem::gfxSelectFont(int fontId) {
    log.Record("gfxSelectFont", fontId);
    return answers.Next<int>("gfxSelectFont", 0);
}

int FakeRenderSystem::gfxSetTextColor(const float rgba[4]) {
    log.Record("gfxSetTextColor", CallArray(rgba, 4));
    return answers.Next<int>("gfxSetTextColor", 0);
}

int FakeRenderSystem::gfxBeginText() {
    log.Record("gfxBeginText");
    return answers.Next<int>("gfxBeginText", 0);
}

int FakeRenderSystem::gfxEndText() {
    log.Record("gfxEndText");
    return answers.Next<int>("gfxEndText", 0);
}

int FakeRenderSystem::gfxDrawText(const char* text, float x, float y, int unused, int flags) {
    log.Record("gfxDrawText", text, x, y, unused, flags);
    return answers.Next<int>("gfxDrawText", 0);
}

int FakeRenderSystem::gfxDrawTextPixels(const char* text, int x, int y, int unused, int flags) {
    log.Record("gfxDrawTextPixels", text, x, y, unused, flags);
    return answers.Next<int>("gfxDrawTextPixels", 0);
}

int FakeRenderSystem::gfxGetTextExtent(const char* text, float* width, float* height) {
    log.Record("gfxGetTextExtent", text, width, height);
    // width and height are not written, here or in the pixel variant, so code that lays out text
    // by the extent works with the values it put there itself.
    return answers.Next<int>("gfxGetTextExtent", 0);
}

int FakeRenderSystem::gfxGetTextExtentPixels(const char* text, int* width, int* height) {
    log.Record("gfxGetTextExtentPixels", text, width, height);
    return answers.Next<int>("gfxGetTextExtentPixels", 0);
}

void* FakeRenderSystem::gfxSetPresentWindow(void* window) {
    log.Record("gfxSetPresentWindow", window);
    return answers.Next<void*>("gfxSetPresentWindow", nullptr);
}

// ---- MLT ----

int FakeRenderSystem::mltGetAdapterCount() {
    log.Record("mltGetAdapterCount");
    // The device answers are independent: the adapter count is 0 by default although creating and
    // selecting a device both return 1.
    return answers.Next<int>("mltGetAdapterCount", 0);
}

int FakeRenderSystem::mltCreateDevice(void* window, const DeviceConfig* config) {
    log.Record("mltCreateDevice", window, config);
    return answers.Next<int>("mltCreateDevice", 1);
}

int FakeRenderSystem::mltGetCurrentDeviceID() {
    log.Record("mltGetCurrentDeviceID");
    return answers.Next<int>("mltGetCurrentDeviceID", 0);
}

int FakeRenderSystem::mltSelectDevice(int deviceId) {
    log.Record("mltSelectDevice", deviceId);
    return answers.Next<int>("mltSelectDevice", 1);
}
