// The renderer's own objects in this process on a host (MEM, APP and the other host components
// behind this program's shell), with the device on the backend a test chooses, and the small
// scenes the tests draw.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "interfaces/gfx.h"
#include "interfaces/material.h"
#include "platform/d3d8/d3d8.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/scoped_environment.h"

class RasterizerClass;

// A DeviceConfig of the given display size with small buffers and tables.
DeviceConfig SmallDeviceConfig(int width = 640, int height = 480);
RenderConfig PlainRenderConfig();

// An opaque material of no texture stages: depth tested and written, no culling, drawn without
// blending ("ONE").
MaterialRecord OpaqueMaterial(uint32_t extraFlags = 0);

// Vertex records of the lit (type 1) and coloured (type 4) layouts.
struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
struct ColouredVertex {
    float x, y, z;
    float red, green, blue, alpha;
    float u, v;
};

// A mesh record over arrays the test keeps: vertexCount vertices of the type fanned into
// triangles, its sphere around the origin with the radius given.
struct TestMesh {
    MeshRecord record{};
    std::vector<LitVertex> lit;
    std::vector<ColouredVertex> coloured;
    std::vector<uint16_t> indices;
    float position[3] = {0, 0, 0};
    float orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    TestMesh(int vertexType, int vertexCount, MaterialRecord* material, float radius = 1.0f);
    TestMesh(const TestMesh&) = delete;
    TestMesh& operator=(const TestMesh&) = delete;
    void Place(float x, float y, float z);
};

// The engine started on a device of the chosen backend ("record" or "gl"), with a perspective
// camera at the origin looking along +y, current and updated.
class EngineTest : public ::testing::Test {
protected:
    explicit EngineTest(const char* backend) : m_backend(backend) {}
    void SetUp() override;
    void TearDown() override;

    // Starts the engine; false when the device could not be made.
    bool Start(const DeviceConfig& device, const RenderConfig& render = PlainRenderConfig());
    void Stop();

    RasterizerClass* Rasterizer() const;
    IDirect3DDevice8* Device() const;
    const std::vector<std::string>& Calls() const;
    void ClearCalls() const;
    // Lines of the call log that begin with prefix, in order.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
    DWORD RenderState(D3DRENDERSTATETYPE state) const;

    // Changes the host's settings before the host starts (SetUp).
    virtual void ChooseHostSettings(HostSettings&) {}
    Host* TestHost() const { return m_host.get(); }

    RenderSystemInterface* gfx = nullptr;
    CameraBaseClass* camera = nullptr;

private:
    const char* m_backend;
    std::unique_ptr<TemporaryFolder> m_folder;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<ScopedEnvironment> m_backendChoice;  // from SetUp until the host is gone
};

class RecordingEngineTest : public EngineTest {
protected:
    RecordingEngineTest() : EngineTest("record") {}
};

// Points a perspective camera of the display along +y from the origin and updates it.
void AimCamera(CameraBaseClass* camera, const DeviceConfig& device, float fieldOfView = 90.0f);
