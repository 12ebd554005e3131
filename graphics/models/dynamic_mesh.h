// Geometry other libraries build themselves: the engine owns the arrays, the caller fills them,
// sets a material and submits the mesh to the frame lists or queues it straight into the render
// queue each frame.
#pragma once
#include "core/shell.h"
#include "interfaces/graphics_objects.h"

class EngineDynamicMeshClass final : public DynamicMeshClass {
public:
    // From blocks of many meshes (a terrain makes tens of thousands); null without memory.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    EngineDynamicMeshClass();
    ~EngineDynamicMeshClass();
    // Zeroed arrays of the counts; false without memory.
    bool Allocate(int vertexCount, int indexCount, int vertexType);

    DynamicMeshRecord* GetRecord() override { return &record; }
    void UpdateSphere() override;
    void SetPosition(const float position[3]) override;
    void SetOrientation(const float m[9]) override;
    int SubmitAt(const float position[3], const float m[9]) override;
    int SubmitAtPosition(const float position[3]) override;
    int Submit() override;
    int QueueAt(const float position[3], const float m[9]) override;
    int QueueAtPosition(const float position[3]) override;
    int Queue() override;
    int QueueAtUntested(const float position[3], const float m[9]) override;
    int QueueAtPositionUntested(const float position[3]) override;
    int QueueUntested() override;

private:
    DynamicMeshRecord record;
};

// Null for counts outside 0..65535 (a mesh record counts in 16 bits) or without memory.
DynamicMeshClass* CreateDynamicMesh(int vertexCount, int indexCount, int vertexType);
// Frees the arrays and the mesh and clears *mesh; nothing for null.
void DestroyDynamicMesh(DynamicMeshClass** mesh);
// Forgets the mesh blocks when the library's memory is freed as a whole at its exit.
void ForgetDynamicMeshBlocks();
