// Cameras: the perspective camera of the world view and the parallel camera of maps and
// render-to-texture displays. The owner fills the record and places the camera; Update derives
// the projection values that the device, the render queue and every visibility test use.
#pragma once
#include "core/shell.h"
#include "interfaces/graphics_objects.h"

class SceneCameraClass : public CameraBaseClass {
public:
    SHELL_ALLOCATED

    explicit SceneCameraClass(int type);
    virtual ~SceneCameraClass() = default;

    CameraRecord* GetRecord() override { return &record; }
    void SetPosition(const double position[3]) override;
    void SetOrientation(const float m[9]) override;
    void GetPosition(double out[3]) override;
    void GetOrientation(float out[9]) override;
    float* GetViewDirection(float out[3]) override;
    float* GetScreenSize(float size, float* w, float* h) override;
    float ApplyZoom(float v) override { return v * zoom; }
    float GetAspectScale() override { return aspectScale; }
    float GetZoom() override { return zoom; }
    float GetCullDistance(float radius) override { return radius * record.cullingFactor; }
    int GetSector(double x, double y) override;
    int GetHeadingSector() override { return headingSector; }
    const int32_t* GetSectorFlags() override { return sectorFlags; }
    float* ToCameraRelative(float out[3], const double world[3]) override;
    float* ProjectWorld(float out[3], const double world[3]) override;
    float* Unproject(float out[3], const float screen[3], float depth) override;
    int IsOnScreenWithMargin(const float projected[3], int margin) override;
    int IsOnScreen(const float projected[3]) override { return IsOnScreenWithMargin(projected, 0); }
    int ClipToViewportWithMargin(float projected[3], int margin) override;
    int ClipToViewport(float projected[3]) override { return ClipToViewportWithMargin(projected, 0); }
    int IsSphereVisibleOriented(const float sphere[4], const float position[3], const float m[9]) override;
    int IsSphereVisible(const float sphere[4], const float position[3]) override;
    int IsSphereInRangeOriented(const float sphere[4], const float position[3], const float m[9]) override;
    int IsSphereInRange(const float sphere[4], const float position[3]) override;
    int IsBoxVisibleOriented(const float box[6], const float position[3], const float m[9]) override;
    int IsBoxVisible(const float box[6], const float position[3]) override;
    void Destroy() override { delete this; }

    // Frustum slopes (perspective) or half extents at the far distance (parallel); valid after
    // Update.
    float GetTangentHorizontal() const { return tangentHorizontal; }
    float GetTangentVertical() const { return tangentVertical; }

protected:
    CameraRecord record;
    double eye[3];
    float orientation[9];  // rows: right, forward, up
    float zoom = 1.0f;
    float sizeScale = 1.0f;
    float aspectScale = 1.0f;
    float centreX = 0.0f;
    float centreY = 0.0f;
    int32_t headingSector = 0;
    int32_t sectorFlags[8] = {};
    float screenScaleX = 0.0f;
    float screenScaleY = 0.0f;
    float depthScale = 0.0f;
    float tangentHorizontal = 0.0f;
    float tangentVertical = 0.0f;

    float _ViewportWidth() const { return static_cast<float>(record.viewportRight - record.viewportLeft); }
    float _ViewportHeight() const { return static_cast<float>(record.viewportBottom - record.viewportTop); }
    // The values both kinds derive alike: depth scale, zoom, sizes, tangents and screen centre.
    void _UpdateCommon();
    void _UpdateSectors(int spread);
    void _AddFootprintSectors();
    // A camera-relative point in camera axes: x right, depth forward, z up.
    void _CameraAxes(const float relative[3], float* x, float* depth, float* z) const;
    void _SphereCentre(const float sphere[4], const float position[3], const float* m, float out[3]) const;
    int _SphereInRange(const float centre[3], float radius) const;
    virtual int _SphereVisible(const float centre[3], float radius) const = 0;
    virtual int _Outcode(float x, float depth, float z) const = 0;
    int _BoxVisible(const float box[6], const float position[3], const float* m) const;
};

class CameraClass final : public SceneCameraClass {
public:
    CameraClass() : SceneCameraClass(CAMERA_PERSPECTIVE) {}
    float* ProjectRelative(float out[3], const float relative[3]) override;
    void Update() override;

private:
    int _SphereVisible(const float centre[3], float radius) const override;
    int _Outcode(float x, float depth, float z) const override;
};

class ParallelCameraClass final : public SceneCameraClass {
public:
    ParallelCameraClass() : SceneCameraClass(CAMERA_PARALLEL) {}
    float* ProjectRelative(float out[3], const float relative[3]) override;
    void Update() override;

private:
    int _SphereVisible(const float centre[3], float radius) const override;
    int _Outcode(float x, float depth, float z) const override;
};

// Type 0 or 1 with the span flag of the display in force; null for other types or no memory.
CameraBaseClass* CreateCamera(int type);
