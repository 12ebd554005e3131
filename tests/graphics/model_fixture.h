// Models written by the model tool into the test's folder and loaded through GFX, on a recording
// device with a camera of a 45-degree field of view (zoom 1) at the origin looking along +y.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/models/model_class.h"
#include "tests/graphics/graphics_fixture.h"

// The bytes of a .LOD or .SHD description (see tools/models/model_writer.h); fails the test on a
// description error.
std::vector<uint8_t> ModelBytes(const std::string& description);
void WriteBytes(const std::string& file, const std::vector<uint8_t>& bytes);
void WriteText(const std::string& file, const std::string& text);
// Writes the description's file; returns its bytes.
std::vector<uint8_t> WriteModel(const std::string& file, const std::string& description);
void PutInt32(std::vector<uint8_t>& bytes, size_t offset, int32_t value);
void PutInt16(std::vector<uint8_t>& bytes, size_t offset, int16_t value);
// "mesh 3 1 ..." of vertexCount lit vertices fanned into triangles in the x-z plane facing -y,
// size metres across; the vertex count tells a mesh apart in the draw log.
std::string FanMesh(int vertexCount, float size = 1.0f);
// A 2 x 2 TGA picture of one colour.
void WriteTinyTga(const std::string& file, uint8_t red, uint8_t green, uint8_t blue);

class ModelTest : public RecordingEngineTest {
protected:
    void SetUp() override;
    // Restarts the engine with this render configuration.
    void Restart(const RenderConfig& render);
    EngineModelClass* Master(int type) { return static_cast<EngineModelClass*>(gfx->gfxGetModelType(type)); }
    int Load(const char* name, const char* lodFile = nullptr) { return gfx->gfxLoadModelType(name, lodFile, 0); }
    void AimWithFieldOfView(float degrees);
    // Vertex counts of the indexed draws since the log was cleared.
    std::vector<int> DrawnVertexCounts() const;
    // Draws the queue and returns the vertex counts drawn.
    std::vector<int> RenderFrame(ModelClass* model, const float position[3]);
};
