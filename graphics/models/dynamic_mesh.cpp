/*
 * Hands out mesh objects from shared memory blocks, gives them zeroed arrays and passes them on
 * for drawing. CreateDynamicMesh takes a slot through the class's operator new, then allocates the
 * arrays; DestroyDynamicMesh frees the arrays and returns the slot. The Submit calls end in the
 * frame lists and the Queue calls in the engine's render queue, both using the pose last stored in
 * the record. The list of blocks with room is the state that operator new and operator delete
 * share.
 */
#include "graphics/models/dynamic_mesh.h"

#include <cstddef>
#include <cstring>

#include "graphics/device/vertex_formats.h"
#include "graphics/engine/frame_lists.h"
#include "graphics/engine/render_engine.h"
#include "graphics/engine/render_queue.h"
#include "graphics/models/mesh_helpers.h"

// ---- Mesh blocks ----------------------------------------------------------------------------------
// A mesh object is small and some callers make one per tile of a large field: one memory block
// each would cost a header and an allocation apiece. Blocks of slots are taken as needed, their
// slots handed out in order and reused when freed; a block is freed when its last mesh is.
namespace {

constexpr int kMeshesPerBlock = 256;

struct MeshBlock;

// The block pointer stays outside the union because operator delete needs it while the object is
// alive. The free link shares its bytes with the object, so it is valid only while the slot is
// free.
struct MeshSlot {
    MeshBlock* block;
    union {
        MeshSlot* nextFree;
        alignas(EngineDynamicMeshClass) unsigned char object[sizeof(EngineDynamicMeshClass)];
    };
};

// A block is in the list exactly while it has a slot to give. Slots in use, freed slots and never
// used slots add up to 256.
struct MeshBlock {
    MeshBlock* next;  // in the list of blocks with a slot to give
    MeshBlock* previous;
    MeshSlot* freeSlots;
    int used;
    // Counting these spares linking all 256 slots into the free list when a block is made.
    int neverUsed;  // the last slots, not handed out yet
    MeshSlot slots[kMeshesPerBlock];
};

MeshBlock* s_blocksWithRoom = nullptr;

// A block without a predecessor is the head of the list, so the head moves on instead.
void _Unlist(MeshBlock* block) {
    if (block->previous) block->previous->next = block->next;
    else s_blocksWithRoom = block->next;
    if (block->next) block->next->previous = block->previous;
    block->next = block->previous = nullptr;
}

void _List(MeshBlock* block) {
    block->previous = nullptr;
    block->next = s_blocksWithRoom;
    if (s_blocksWithRoom) s_blocksWithRoom->previous = block;
    s_blocksWithRoom = block;
}

bool _Full(const MeshBlock* block) { return !block->freeSlots && block->neverUsed == 0; }

}  // namespace

// Being noexcept, a null return makes the new expression yield null without running the
// constructor, which is what CreateDynamicMesh tests for.
void* EngineDynamicMeshClass::operator new(size_t) noexcept {
    MeshBlock* block = s_blocksWithRoom;
    if (!block) {
        block = static_cast<MeshBlock*>(AllocBlockMemory(static_cast<int>(sizeof(MeshBlock))));
        if (!block) return nullptr;
        block->freeSlots = nullptr;
        block->used = 0;
        block->neverUsed = kMeshesPerBlock;
        _List(block);
    }
    MeshSlot* slot;
    // Freed slots are used up before untouched ones.
    if (block->freeSlots) {
        slot = block->freeSlots;
        block->freeSlots = slot->nextFree;
    } else {
        // The count is lowered after its use: 256 left gives slot 0, then 255 left gives slot 1.
        slot = &block->slots[kMeshesPerBlock - block->neverUsed--];
    }
    slot->block = block;
    ++block->used;
    // A block that gave its last slot leaves the list at once, so operator new can take from the
    // head without searching.
    if (_Full(block)) _Unlist(block);
    return slot->object;
}

void EngineDynamicMeshClass::operator delete(void* object) noexcept {
    if (!object) return;
    // The pointer is the address of the slot's object bytes, so stepping back by their offset
    // finds the slot and, through it, the block.
    MeshSlot* slot = reinterpret_cast<MeshSlot*>(static_cast<unsigned char*>(object) - offsetof(MeshSlot, object));
    MeshBlock* block = slot->block;
    // This must come before the slot joins the free list. Afterwards the block would no longer
    // count as full and would never be listed again.
    if (_Full(block)) _List(block);
    slot->nextFree = block->freeSlots;
    block->freeSlots = slot;
    if (--block->used > 0) return;
    // The block is in the list here, either all along or since the test above, so it can be
    // unlinked before its memory goes.
    _Unlist(block);
    FreeBlockMemory(block);
}

// Without this the head would still point into freed memory and the next mesh would be taken from
// there. No mesh from the old blocks may be deleted afterwards, as operator delete reads its slot.
void ForgetDynamicMeshBlocks() { s_blocksWithRoom = nullptr; }

// ---- Meshes -----------------------------------------------------------------------------------------

EngineDynamicMeshClass::EngineDynamicMeshClass() {
    // Zeroing gives null arrays and zero counts, so a mesh whose Allocate failed halfway can still
    // be destroyed.
    std::memset(&record, 0, sizeof record);
    record.mesh.primitiveKind = 3;
    record.mesh.flags = MESH_TEST_ON_SUBMIT;
    // Elements 0, 4 and 8 are the diagonal of the 3 by 3 matrix, so the mesh starts unrotated.
    record.orientation[0] = record.orientation[4] = record.orientation[8] = 1.0f;
}

EngineDynamicMeshClass::~EngineDynamicMeshClass() {
    FreeBlockMemory(record.mesh.vertices);
    FreeBlockMemory(record.mesh.indices);
}

// Each count is set only once its array exists. When the index array fails, the vertices stay in
// the record for the destructor to free.
bool EngineDynamicMeshClass::Allocate(int vertexCount, int indexCount, int vertexType) {
    MeshRecord& mesh = record.mesh;
    mesh.vertexType = static_cast<uint16_t>(vertexType);
    if (vertexCount > 0) {
        size_t bytes = static_cast<size_t>(vertexCount) * VertexTypeSize(vertexType);
        mesh.vertices = AllocBlockMemory(static_cast<int>(bytes));
        if (!mesh.vertices) return false;
        std::memset(mesh.vertices, 0, bytes);
        mesh.vertexCount = static_cast<uint16_t>(vertexCount);
    }
    if (indexCount > 0) {
        size_t bytes = static_cast<size_t>(indexCount) * sizeof(uint16_t);
        mesh.indices = static_cast<uint16_t*>(AllocBlockMemory(static_cast<int>(bytes)));
        if (!mesh.indices) return false;
        std::memset(mesh.indices, 0, bytes);
        mesh.indexCount = static_cast<uint16_t>(indexCount);
        // 36 indices make 18 lines or 12 triangles.
        mesh.primitiveCount = static_cast<uint16_t>(vertexType == VERTEX_LINE ? indexCount / 2 : indexCount / 3);
    }
    return true;
}

DynamicMeshClass* CreateDynamicMesh(int vertexCount, int indexCount, int vertexType) {
    // Larger counts would wrap in the 16-bit fields: 65536 would be stored as 0.
    if (vertexCount > 0xFFFF || indexCount > 0xFFFF) return nullptr;
    auto* mesh = new EngineDynamicMeshClass;
    if (!mesh) return nullptr;
    if (!mesh->Allocate(vertexCount, indexCount, vertexType)) {
        delete mesh;
        return nullptr;
    }
    return mesh;
}

void DestroyDynamicMesh(DynamicMeshClass** mesh) {
    if (!mesh || !*mesh) return;
    delete static_cast<EngineDynamicMeshClass*>(*mesh);
    *mesh = nullptr;
}

// Submit and Queue test the stored sphere, so this has to be called once the vertices are filled
// and again when they change.
void EngineDynamicMeshClass::UpdateSphere() { UpdateMeshSphere(&record.mesh); }

void EngineDynamicMeshClass::SetPosition(const float position[3]) {
    std::memcpy(record.position, position, sizeof record.position);
}

void EngineDynamicMeshClass::SetOrientation(const float m[9]) {
    std::memcpy(record.orientation, m, sizeof record.orientation);
}

// The pose stays in the record: a later SubmitAtPosition keeps this orientation.
int EngineDynamicMeshClass::SubmitAt(const float position[3], const float m[9]) {
    SetPosition(position);
    SetOrientation(m);
    return Submit();
}

int EngineDynamicMeshClass::SubmitAtPosition(const float position[3]) {
    SetPosition(position);
    return Submit();
}

// The camera is needed only while MESH_TEST_ON_SUBMIT is set, as it is from the constructor on.
// With the flag cleared the mesh goes to the frame list untested.
int EngineDynamicMeshClass::Submit() {
    const MeshRecord& mesh = record.mesh;
    if (mesh.flags & MESH_TEST_ON_SUBMIT) {
        CameraBaseClass* camera = g_RenderEngine.camera;
        if (!camera) return 0;
        float sphere[4] = {mesh.sphereCentre[0], mesh.sphereCentre[1], mesh.sphereCentre[2], mesh.sphereRadius};
        int visible = (mesh.flags & MESH_SPHERE_UNORIENTED)
                          ? camera->IsSphereVisible(sphere, record.position)
                          : camera->IsSphereVisibleOriented(sphere, record.position, record.orientation);
        if (!visible) return 0;
    }
    return AddFrameMesh(this, mesh.flags & MESH_DRAW_BEFORE_MODELS);
}

int EngineDynamicMeshClass::QueueAt(const float position[3], const float m[9]) {
    SetPosition(position);
    SetOrientation(m);
    return Queue();
}

int EngineDynamicMeshClass::QueueAtPosition(const float position[3]) {
    SetPosition(position);
    return Queue();
}

// Unlike Submit, this tests whatever MESH_TEST_ON_SUBMIT says, and by range instead of visibility.
// QueueUntested is the way round the test.
int EngineDynamicMeshClass::Queue() {
    const MeshRecord& mesh = record.mesh;
    CameraBaseClass* camera = g_RenderEngine.camera;
    if (!camera) return 0;
    float sphere[4] = {mesh.sphereCentre[0], mesh.sphereCentre[1], mesh.sphereCentre[2], mesh.sphereRadius};
    int inRange = (mesh.flags & MESH_SPHERE_UNORIENTED)
                      ? camera->IsSphereInRange(sphere, record.position)
                      : camera->IsSphereInRangeOriented(sphere, record.position, record.orientation);
    return inRange ? QueueUntested() : 0;
}

int EngineDynamicMeshClass::QueueAtUntested(const float position[3], const float m[9]) {
    SetPosition(position);
    SetOrientation(m);
    return QueueUntested();
}

int EngineDynamicMeshClass::QueueAtPositionUntested(const float position[3]) {
    SetPosition(position);
    return QueueUntested();
}

// Needs no camera, only a render queue; without one the result is 0.
int EngineDynamicMeshClass::QueueUntested() {
    MeshRenderClass* queue = g_RenderEngine.meshRender;
    return queue ? queue->QueueMesh(&record.mesh, record.position, record.orientation) : 0;
}
