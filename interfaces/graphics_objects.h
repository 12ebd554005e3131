// The objects the graphics engine (GFX) lends to other libraries: cameras, lights, pictures,
// dynamic meshes and models, with the public records their owners fill. The engine owns every
// one of them; a caller destroys what it created through the matching GFX operation, and destroys
// its model instances before it releases their model type.
//
// Conventions: positions handed to these objects are camera-relative single-precision metres
// (only a camera keeps its eye in doubles); orientations are 3 x 3 matrices by rows (right,
// forward, up); a sphere is centre[3] and radius; a box is maximum[3] then minimum[3].
#pragma once
#include <cstdint>

struct MaterialRecord;

// Lighting and fog of a scene; the engine keeps a default one and a camera may carry its own.
struct SceneEnvironment {
    int32_t lightingEnabled;
    int32_t fogEnabled;
    float backgroundColor[3];
    float ambientColor[3];
    float fogColor[3];
    float fogStart; // metres
    float fogEnd;   // metres
};

enum CameraType : int32_t { CAMERA_PERSPECTIVE = 0, CAMERA_PARALLEL = 1 };

// What a camera's owner fills in; the derived values are valid after the camera's Update.
struct CameraRecord {
    int32_t type;            // CameraType, set at creation
    int32_t viewportLeft;    // pixels, inclusive
    int32_t viewportTop;
    int32_t viewportRight;
    int32_t viewportBottom;
    float fieldOfView;       // degrees, horizontal
    float aspect;            // horizontal over vertical extent of the view
    float nearDistance;      // metres
    float farDistance;       // metres
    float minimumSize;       // objects that would look smaller are not drawn; 0 culls nothing
    float projectionX;       // derived
    float projectionY;       // derived
    float cullingFactor;     // derived
    int32_t spanFlag;        // a perspective camera on a triple-wide display
    SceneEnvironment* environment; // null: the engine's default environment
};

// A camera (GFX type 0 perspective, type 1 parallel). A projected point is (screen x, depth
// value, screen y): the depth value runs from 0 at the eye to 1 at the far distance.
class CameraBaseClass {
public:
    // The record the owner fills in; owned by the camera.
    virtual CameraRecord* GetRecord() = 0;
    // Eye position, world metres.
    virtual void SetPosition(const double position[3]) = 0;
    virtual void SetOrientation(const float m[9]) = 0;
    virtual void GetPosition(double out[3]) = 0;
    virtual void GetOrientation(float out[9]) = 0;
    // The forward row; returns out.
    virtual float* GetViewDirection(float out[3]) = 0;
    // Screen size of an object of a size: *w = size x size scale, *h = *w x aspect scale; returns w.
    virtual float* GetScreenSize(float size, float* w, float* h) = 0;
    // v times the zoom factor (45 / field of view).
    virtual float ApplyZoom(float v) = 0;
    virtual float GetAspectScale() = 0;
    // 45 / field of view.
    virtual float GetZoom() = 0;
    // Distance beyond which an object of radius is too small to draw.
    virtual float GetCullDistance(float radius) = 0;
    // 45-degree sector 0..7 of a horizontal direction, counted from +y toward +x.
    virtual int GetSector(double x, double y) = 0;
    // Sector of the view direction.
    virtual int GetHeadingSector() = 0;
    // Eight flags: non-zero for the sectors the view covers.
    virtual const int32_t* GetSectorFlags() = 0;
    // world minus the eye, as floats; returns out.
    virtual float* ToCameraRelative(float out[3], const double world[3]) = 0;
    // Projects a world point; returns out.
    virtual float* ProjectWorld(float out[3], const double world[3]) = 0;
    // Projects a camera-relative point; returns out.
    virtual float* ProjectRelative(float out[3], const float relative[3]) = 0;
    // The camera-relative point at a screen position and depth; returns out.
    virtual float* Unproject(float out[3], const float screen[3], float depth) = 0;
    // Non-zero when a projected point lies inside the viewport widened by margin pixels.
    virtual int IsOnScreenWithMargin(const float projected[3], int margin) = 0;
    virtual int IsOnScreen(const float projected[3]) = 0;
    // Moves a projected point onto the viewport shrunk by margin; 1 when it was moved.
    virtual int ClipToViewportWithMargin(float projected[3], int margin) = 0;
    virtual int ClipToViewport(float projected[3]) = 0;
    // Visibility of a sphere (in the axes of m) at a camera-relative position.
    virtual int IsSphereVisibleOriented(const float sphere[4], const float position[3], const float m[9]) = 0;
    virtual int IsSphereVisible(const float sphere[4], const float position[3]) = 0;
    // Whether a sphere lies within the near and far distances.
    virtual int IsSphereInRangeOriented(const float sphere[4], const float position[3], const float m[9]) = 0;
    virtual int IsSphereInRange(const float sphere[4], const float position[3]) = 0;
    virtual int IsBoxVisibleOriented(const float box[6], const float position[3], const float m[9]) = 0;
    virtual int IsBoxVisible(const float box[6], const float position[3]) = 0;
    // Derives the projection values from the record; the engine calls it once a frame.
    virtual void Update() = 0;
    // Frees the camera; only gfxDestroyCamera calls it.
    virtual void Destroy() = 0;
};

enum LightType : int32_t { LIGHT_DIRECTIONAL = 0, LIGHT_POINT = 1, LIGHT_SPOT = 2 };

// A light as its owner fills it in before each submission.
struct LightRecord {
    int32_t type;              // LightType, set at creation
    float colour[3];           // 0..1
    float specularColour[3];
    float position[3];         // camera-relative metres
    float direction[3];        // unit vector, the way the light travels
    float range;               // metres
    int32_t specular;          // 0: no specular light
    int16_t innerConeAngle;    // degrees, spot lights
    int16_t outerConeAngle;
    float reciprocalRange;     // set at submission
    float influence;           // the render queue's working value
};

// A light; each submission adds it to the current frame only.
class LightClass {
public:
    virtual LightRecord* GetRecord() = 0;
    // Takes the position and the forward row of orientation as the direction, then submits.
    virtual int SubmitOriented(const float position[3], const float orientation[9]) = 0;
    virtual int SubmitAt(const float position[3]) = 0;
    // 1 when the light was added to the frame; 0 when it is out of view or the frame is full.
    virtual int Submit() = 0;
};

// A picture too large for one texture, drawn as a whole from tiles.
class PictureClass {
public:
    // Pixels; 0 for a picture that could not be loaded.
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    // Draws it over the rectangle given in fractions of the display size.
    virtual void Draw(float x, float y, float w, float h) = 0;
    // Draws it unscaled with its top-left corner at a pixel position.
    virtual void DrawPixels(int x, int y) = 0;
};

// Vertex layouts of MeshRecord.vertexType; all components are floats.
enum VertexType : uint16_t {
    VERTEX_LIT = 1,          // position, normal, uv
    VERTEX_LIT_UV2 = 2,      // position, normal, 2 uv sets
    VERTEX_LIT_UV8 = 3,      // position, normal, 8 uv sets
    VERTEX_COLOURED = 4,     // position, colour rgba, uv (ColorVertex)
    VERTEX_COLOURED_UV2 = 5, // position, colour rgba, 2 uv sets
    VERTEX_COLOURED_UV8 = 6, // position, colour rgba, 8 uv sets
    VERTEX_LINE = 7,         // position, colour rgba (LineVertex)
};

enum MeshFlag : uint16_t {
    MESH_SPHERE_UNORIENTED = 1, // visibility tests ignore the orientation
    MESH_TEST_ON_SUBMIT = 2,    // submitting tests visibility first
    MESH_DRAW_BEFORE_MODELS = 4,
};

// One piece of drawable geometry: a vertex array of one VertexType and 16-bit indices.
struct MeshRecord {
    uint16_t primitiveKind;   // 3 indexed triangles; 4 drawn without indices
    uint16_t vertexType;      // VertexType
    uint16_t vertexCount;
    uint16_t indexCount;
    void* vertices;
    uint16_t* indices;
    float* faceNormals;       // shadow meshes only; null otherwise
    uint16_t primitiveCount;  // indexCount / 3, or / 2 for lines
    uint16_t flags;           // MeshFlag
    float sphereCentre[3];    // mesh frame
    float sphereRadius;
    MaterialRecord* material; // not owned
};

// A dynamic mesh's record: the mesh and where it is drawn.
struct DynamicMeshRecord {
    MeshRecord mesh;
    float position[3];    // camera-relative metres
    float orientation[9];
};

// Geometry a library builds itself: it fills the arrays through GetRecord, sets a material and
// submits (drawn from the frame lists) or queues (straight into the render queue) each frame.
class DynamicMeshClass {
public:
    virtual DynamicMeshRecord* GetRecord() = 0;
    // The sphere from the vertex positions.
    virtual void UpdateSphere() = 0;
    virtual void SetPosition(const float position[3]) = 0;
    virtual void SetOrientation(const float m[9]) = 0;
    // Submits to the frame lists: 1 when added, 0 when out of view or a list is full.
    virtual int SubmitAt(const float position[3], const float m[9]) = 0;
    virtual int SubmitAtPosition(const float position[3]) = 0;
    virtual int Submit() = 0;
    // Queues for drawing when within the camera's depth range; 0 when not queued.
    virtual int QueueAt(const float position[3], const float m[9]) = 0;
    virtual int QueueAtPosition(const float position[3]) = 0;
    virtual int Queue() = 0;
    // Queues without a range test.
    virtual int QueueAtUntested(const float position[3], const float m[9]) = 0;
    virtual int QueueAtPositionUntested(const float position[3]) = 0;
    virtual int QueueUntested() = 0;
};

// The collision mesh a model builds from its coarsest level on request: one face for each triangle,
// in the meshes' own coordinates (node transforms not applied). The record and its face block are
// MEM blocks, so the caller frees both from whichever library holds them.
constexpr int COLLISION_FACE_FLOATS = 18;
struct CollisionMeshBuilder {
    int32_t faceCount;
    float* faces;    // faceCount x 18 floats: unit normal, a, b, unit a->b, unit a->c, unit b->c
    float sphere[4]; // centre and radius; zero, the builder does not compute it
};

// A loaded model: a master (GFX model type), an instance of one, or a detached part. Node
// arguments are node indices; an invalid index does nothing and answers 0, null or -1.
class ModelClass {
public:
    // Camera-relative position.
    virtual void SetPosition(const float position[3]) = 0;
    virtual void SetOrientation(const float m[9]) = 0;
    // World position (camera eye + position).
    virtual void GetWorldPosition(double out[3]) = 0;
    virtual void GetOrientation(float out[9]) = 0;
    // Box and sphere of the visible node tree, camera-relative.
    virtual void GetBoundingBox(float out[6]) = 0;
    virtual void GetBoundingSphere(float out[4]) = 0;
    // Node index by name ignoring case; -1 when missing.
    virtual int FindNode(const char* name) = 0;
    virtual int IsNodeVisible(int node) = 0;
    virtual void ShowNode(int node, int visible) = 0;
    // Marks or unmarks the node and its descendants (only marked nodes draw without draw-all).
    virtual void MarkNodeSubtree(int node, int mark) = 0;
    virtual void GetNodeWorldPosition(int node, double out[3]) = 0;
    virtual void GetNodeWorldOrientation(int node, float out[9]) = 0;
    // Local transform, relative to the parent node.
    virtual void GetNodePosition(int node, float out[3]) = 0;
    virtual void GetNodeOrientation(int node, float out[9]) = 0;
    virtual void SetNodePosition(int node, const float position[3]) = 0;
    virtual void SetNodeOrientation(int node, const float m[9]) = 0;
    // Rotation = m x the node's file pose (no drift when repeated).
    virtual void RotateNode(int node, const float m[9]) = 0;
    virtual void RotateNodeX(int node, float angle) = 0;
    virtual void RotateNodeZ(int node, float angle) = 0;
    virtual void RotateNodeY(int node, float angle) = 0;
    // Position = the node's file position + d.
    virtual void OffsetNodePosition(int node, const float d[3]) = 0;
    virtual void LoadDamagedOverlay(int node) = 0;
    virtual void ShowDamagedOverlay(int node, uint16_t show) = 0;
    virtual void LoadDestroyedOverlay(int node) = 0;
    virtual void ShowDestroyedOverlay(int node, uint16_t show) = 0;
    virtual void GetNodeBoundingBox(int node, float out[6]) = 0;
    virtual void GetNodeBoundingSphere(int node, float out[4]) = 0;
    // Animation sequences in slots 0..9.
    virtual int GetAnimationCount() = 0;
    // Highest slot in use, -1 when none.
    virtual int GetLastAnimation() = 0;
    virtual int HasAnimation(int slot) = 0;
    // Poses the model at time t (seconds) of the sequence in slot.
    virtual void SetAnimationTime(int slot, float t) = 0;
    virtual void SetTransformDirty(int dirty) = 0;
    // 0: only marked nodes are drawn.
    virtual void SetDrawAllNodes(int all) = 0;
    virtual void ClearNodeMarks() = 0;
    // Place and submit to the frame's model list (drawn by the engine later).
    virtual void SubmitAt(const float position[3], const float m[9]) = 0;
    virtual void SubmitAtPosition(const float position[3]) = 0;
    virtual void Submit() = 0;
    // Place and draw at once into the render queue.
    virtual void RenderAt(const float position[3], const float m[9]) = 0;
    virtual void RenderAtPosition(const float position[3]) = 0;
    virtual void Render() = 0;
    virtual void UpdateTransforms() = 0;
    virtual int GetNodeCount() = 0;
    // Cuts a node and its descendants off into a new model, which the caller destroys with
    // gfxDestroyModel; null for an invalid node.
    virtual ModelClass* DetachNode(int node) = 0;
    virtual MaterialRecord* GetNodeMaterial(int node) = 0;
    virtual int GetMaterialCount() = 0;
    // Null outside the table.
    virtual MaterialRecord* GetMaterial(int index) = 0;
    // Non-zero when the model would be drawn at this squared distance (metres squared).
    virtual int IsInDrawRange(float distanceSquared) = 0;
    virtual void EnableShadow(int enabled) = 0;
    // The collision mesh of the model's coarsest level; the caller owns it and frees the record and
    // its faces with memFree. Null when the model has no nodes or memory ran out.
    virtual CollisionMeshBuilder* BuildCollisionMesh() = 0;
    // The master this model was copied from (itself for a master).
    virtual ModelClass* GetMaster() = 0;
    // Shifts the node's texture coordinates from the master's (instances only).
    virtual void OffsetNodeTexCoords(int node, const float uv[2]) = 0;
};
