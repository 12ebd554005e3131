// A flight of the aircraft library as OBJ drives it: BeginMission binds the components and
// prepares the light-sprite batch, the frames flush the batch, EndMission lets go of everything.
#include <algorithm>
#include <string>
#include <vector>

#include "interfaces/gfx.h"
#include "interfaces/material.h"
#include "tests/aircraft/aircraft_fixture.h"

namespace {

// Keeps the trail's order and cuts off the sign, so "+GFX" becomes "GFX" and the lists for '+' and
// '-' can be compared directly. The empty check has to come before entry[0] is read.
std::vector<std::string> Codes(const std::vector<std::string>& trail, char sign) {
    std::vector<std::string> codes;
    for (const std::string& entry : trail)
        if (!entry.empty() && entry[0] == sign) codes.push_back(entry.substr(1));
    return codes;
}

class AircraftMissionTest : public AircraftLibraryTest {
protected:
    void SetUp() override {
        AircraftLibraryTest::SetUp();
        // A batch of 8 vertices and 12 indices has room for one prefilled quad only.
        folder->Write("Wingframe.ini", SmallConfiguration() +
                                           "[Light]\nMaxVertexCount=8\nMaxIndexCount=12\nLightMaterial=Sprite\n"
                                           "[Sprite]\nBlendOp=ADD\n");
        folder->Write("Types/Kite/Kite.ini", SmallMainFile("Kite"));
        folder->Write("Types/Kite/Data.ini", SmallDataFile());
        factory = static_cast<ObjectFactoryInterface*>(host->Modules().LoadObjectModule("Wingframe"));
        ASSERT_NE(factory, nullptr);
    }
    ObjectFactoryInterface* factory = nullptr;
};

TEST_F(AircraftMissionTest, EndMissionReleasesInReverseAndFreesWhatBeginMissionTook) {
    long blocksBefore = host->Memory().BlocksOf("ACFT");
    // Clearing here drops whatever the loading of the library left in the trail, so the list
    // covers BeginMission alone.
    host->Registry().trail.clear();
    factory->BeginMission();
    std::vector<std::string> acquired = Codes(host->Registry().trail, '+');
    // The options are borrowed and returned within BeginMission.
    acquired.erase(std::remove(acquired.begin(), acquired.end(), "OPT"), acquired.end());
    ASSERT_FALSE(acquired.empty());
    EXPECT_EQ(acquired.front(), "GFX");
    EXPECT_EQ(gfx.lights.size(), 2u);
    EXPECT_EQ(gfx.meshes.size(), 1u);

    host->Registry().trail.clear();
    factory->EndMission();
    std::vector<std::string> released = Codes(host->Registry().trail, '-');
    // Turned round, the acquired codes are the expected releases. The comparison below covers
    // whole lists, so a missing, extra or swapped release fails.
    std::reverse(acquired.begin(), acquired.end());
    // The network is optional: without one there is nothing to release.
    ASSERT_FALSE(host->Registry().IsRegistered("NET"));
    acquired.erase(std::remove(acquired.begin(), acquired.end(), "NET"), acquired.end());
    EXPECT_EQ(released, acquired);
    EXPECT_TRUE(gfx.lights.empty());
    EXPECT_TRUE(gfx.meshes.empty());
    // At most, not equal: EndMission may leave fewer blocks than there were before the mission,
    // but not more.
    EXPECT_LE(host->Memory().BlocksOf("ACFT"), blocksBefore);
}

TEST_F(AircraftMissionTest, PrefillsTheQuadsThatFitAndSubmitsOnlyAFilledBatch) {
    factory->BeginMission();
    ASSERT_EQ(gfx.meshes.size(), 1u);
    // The checks through this reference all come before EndMission, which empties gfx.meshes.
    FakeDynamicMesh& mesh = *gfx.meshes[0];
    EXPECT_EQ(gfx.log.Last("gfxCreateDynamicMesh").Int(2), VERTEX_COLOURED);
    EXPECT_EQ(mesh.record.mesh.flags, 3);
    ASSERT_NE(mesh.record.mesh.material, nullptr);
    EXPECT_EQ(mesh.record.mesh.material->deviceId, -1);
    EXPECT_EQ(gfx.log.Count("gfxRegisterMaterial"), 1);
    // A quad takes four vertices and six indices, as the triangles 0-1-2 and 0-2-3. The last six
    // indices stay 0 because a second quad, which would fill the batch exactly, is not prefilled.
    const std::vector<uint16_t> firstQuad = {0, 1, 2, 0, 2, 3, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(mesh.indexArray, firstQuad);
    auto* vertices = reinterpret_cast<const ColorVertex*>(mesh.vertexBytes.data());
    EXPECT_FLOAT_EQ(vertices[2].u, 1.0f);
    EXPECT_FLOAT_EQ(vertices[2].v, 1.0f);
    EXPECT_FLOAT_EQ(vertices[3].v, 1.0f);
    // Vertex 6 would be corner 2 of quad 1, just as vertex 2 is of quad 0, where u is 1.
    EXPECT_FLOAT_EQ(vertices[6].u, 0.0f);  // quad 1 would need 8 of the 8 vertices

    factory->BeginFrame();
    EXPECT_EQ(mesh.record.mesh.primitiveCount, 0);
    EXPECT_EQ(mesh.record.mesh.vertexCount, 0);
    factory->EndFrame();
    EXPECT_EQ(mesh.log.Count("Submit"), 0);
    // The count is set by hand, as if two triangles had been added. BeginFrame is not called
    // again, since it would leave the count at 0 and EndFrame would submit nothing.
    mesh.record.mesh.primitiveCount = 2;
    factory->EndFrame();
    EXPECT_EQ(mesh.log.Count("UpdateSphere"), 1);
    EXPECT_EQ(mesh.log.Count("Submit"), 1);
    factory->EndMission();
}

}  // namespace
