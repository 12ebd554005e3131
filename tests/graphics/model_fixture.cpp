#include "tests/graphics/model_fixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "tools/models/model_writer.h"

std::vector<uint8_t> ModelBytes(const std::string& description) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(BuildModelFile(description, ".", &bytes, &error)) << error;
    return bytes;
}

void WriteBytes(const std::string& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

std::vector<uint8_t> WriteModel(const std::string& file, const std::string& description) {
    std::vector<uint8_t> bytes = ModelBytes(description);
    WriteBytes(file, bytes);
    return bytes;
}

void PutInt32(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

void PutInt16(std::vector<uint8_t>& bytes, size_t offset, int16_t value) {
    bytes.at(offset) = static_cast<uint8_t>(value & 0xFF);
    bytes.at(offset + 1) = static_cast<uint8_t>((static_cast<uint16_t>(value) >> 8) & 0xFF);
}

std::string FanMesh(int vertexCount, float size) {
    std::string text = "mesh 3 1 vertices " + std::to_string(vertexCount);
    for (int i = 0; i < vertexCount; ++i) {
        float x = size * static_cast<float>(i % 2) - size / 2, z = size * static_cast<float>(i / 2) / 2 - size / 2;
        char vertex[160];
        std::snprintf(vertex, sizeof vertex, " %g 0 %g 0 -1 0 0 0", x, z);
        text += vertex;
    }
    int triangles = vertexCount - 2;
    text += " indices " + std::to_string(3 * triangles);
    for (int i = 2; i < vertexCount; ++i) text += " 0 " + std::to_string(i - 1) + " " + std::to_string(i);
    return text + "\n";
}

void WriteTinyTga(const std::string& file, uint8_t red, uint8_t green, uint8_t blue) {
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;  // uncompressed true colour
    bytes[12] = 2;
    bytes[14] = 2;
    bytes[16] = 24;
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(blue);
        bytes.push_back(green);
        bytes.push_back(red);
    }
    WriteBytes(file, bytes);
}

void ModelTest::SetUp() {
    RecordingEngineTest::SetUp();
    ASSERT_TRUE(Start(SmallDeviceConfig()));
    AimWithFieldOfView(45.0f);
}

void ModelTest::Restart(const RenderConfig& render) {
    Stop();
    ASSERT_TRUE(Start(SmallDeviceConfig(), render));
    AimWithFieldOfView(45.0f);
}

void ModelTest::AimWithFieldOfView(float degrees) {
    AimCamera(camera, SmallDeviceConfig(), degrees);
    camera->GetRecord()->farDistance = 5000.0f;
    camera->Update();
}

std::vector<int> ModelTest::DrawnVertexCounts() const {
    std::vector<int> counts;
    for (const std::string& call : CallsStartingWith("DrawIndexedPrimitive")) {
        int vertices = 0;
        std::sscanf(call.c_str(), "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, %d", &vertices);
        counts.push_back(vertices);
    }
    return counts;
}

std::vector<int> ModelTest::RenderFrame(ModelClass* model, const float position[3]) {
    EXPECT_EQ(gfx->gfxBeginScene(), 1);
    gfx->gfxSetupScene();
    ClearCalls();
    model->RenderAtPosition(position);
    gfx->gfxRenderScene();
    std::vector<int> drawn = DrawnVertexCounts();
    gfx->gfxResetRenderLists();
    gfx->gfxEndScene();
    return drawn;
}
