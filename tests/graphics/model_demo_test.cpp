// The demo models of data/: each loads without a diagnostic, the aircraft carry every node their
// data files name, their levels, shadows and paint schemes with numbered decals, and their landing
// gear deploys to where their data files put it.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "core/shell.h"
#include "graphics/models/model_list.h"
#include "graphics/models/model_maths.h"
#include "interfaces/dbg.h"
#include "tests/graphics/model_fixture.h"

namespace {

// Reports tracing as enabled and keeps each text in the order it came, so a test can require an
// empty list and, on failure, print the first text. The first argument is dropped.
class TraceRecorder final : public DebugChannelInterface {
public:
    std::vector<std::string> texts;
    int dbgIsTraceEnabled() override { return 1; }
    void dbgWriteTrace(const char*, const char* text) override { texts.emplace_back(text); }
};

// Node names an aircraft data file asks the model for: the values of its keys that name nodes.
std::set<std::string> NodeNamesOf(const std::string& file) {
    // A set, so a node that several keys name is looked up once.
    std::set<std::string> names;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // getline cuts at the newline only. In a file with CRLF endings the carriage return would
        // stay as the last character of the node name, and no model node would match it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t equals = line.find('=');
        // The empty check comes before line[0] is used. Section headers drop out here as well, as
        // long as they hold no equals sign.
        if (line.empty() || line[0] == ';' || equals == std::string::npos) continue;
        std::string key = line.substr(0, equals);
        // The match is case-sensitive and holds anywhere in the key, so ModelNodeName and
        // WheelNodeName both count. The value is taken as it stands, spaces included.
        if (key.find("Node") != std::string::npos) names.insert(line.substr(equals + 1));
    }
    return names;
}

// The sections of an aircraft data file, each as its keys and values.
std::map<std::string, std::map<std::string, std::string>> SectionsOf(const std::string& file) {
    std::map<std::string, std::map<std::string, std::string>> sections;
    std::ifstream in(file);
    std::string line, section;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            // For "[Gear]" the closing bracket is at index 5, so 4 characters from index 1 give
            // "Gear".
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        size_t equals = line.find('=');
        // Keys before the first header go under an empty section name. Sections of the same name
        // merge, and a repeated key keeps its last value.
        if (equals != std::string::npos) sections[section][line.substr(0, equals)] = line.substr(equals + 1);
    }
    return sections;
}

// sscanf returns how many numbers it converted, so "1,2" gives 2 and the result is false, with
// out[2] left unwritten. Text after the third number is ignored.
bool ThreeNumbers(const std::string& text, float out[3]) {
    return std::sscanf(text.c_str(), "%f,%f,%f", &out[0], &out[1], &out[2]) == 3;
}

class DemoModels : public ModelTest {
protected:
    // Copies the demo data to paths relative to the current directory. LoadIn and the data file
    // readers use the same relative paths, so they work on the copies and not on the source tree.
    void SetUp() override {
        ModelTest::SetUp();
        Restart(RenderConfig{256, 0, 0, 2, 1});
        namespace fs = std::filesystem;
        const fs::path data = fs::path(ENGINE_SOURCE_DIR) / "data";
        // The parent folder has to exist first: copying a directory creates only the last part of
        // its target path.
        fs::create_directories("Aircraft");
        for (const char* aircraft : {"Stormwing", "Larkspur", "Tarnwing", "Wainhaul", "Yokebarrow"})
            fs::copy(data / "Aircraft" / aircraft, fs::path("Aircraft") / aircraft, fs::copy_options::recursive);
        fs::copy(data / "Models", "Models", fs::copy_options::recursive);
        fs::copy(data / "Ground", "Ground", fs::copy_options::recursive);
        // These three lie directly in Aircraft, beside the aircraft folders, so the loop above
        // doesn't bring them.
        for (const char* crew : {"EjectionSeat.LOD", "BucketSeat.LOD", "PilotFigure.LOD"})
            fs::copy(data / "Aircraft" / crew, fs::path("Aircraft") / crew);
        // The recorder is put in last, so nothing traced during the set-up counts against a test.
        // The earlier channel is kept for TearDown.
        previousChannel = g_Shell.debugOutput;
        g_Shell.debugOutput = &traces;
    }
    void TearDown() override {
        // The recorder is a member and dies with the fixture, so the global pointer must leave it
        // before that. Doing it first also sends anything the base traces while closing to the
        // earlier channel.
        g_Shell.debugOutput = previousChannel;
        ModelTest::TearDown();
    }
    // Loads a model by its bare name with the process's current directory moved to the folder,
    // then moves back, so the callers' relative paths stay good. The tests take a negative result
    // as a failed load.
    int LoadIn(const char* folder, const char* name) {
        std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        int type = gfx->gfxLoadModelType(name, nullptr, 1);
        std::filesystem::current_path(previous);
        return type;
    }

    TraceRecorder traces;
    DebugChannelInterface* previousChannel = nullptr;
};

TEST_F(DemoModels, AircraftCarryEveryNodeTheirDataNamesWithLevelsShadowAndSchemes) {
    const struct {
        const char* name;
        int levels;
        const char* scheme;
    } aircraft[] = {{"Stormwing", 3, "GREY"}, {"Larkspur", 2, "OLIVE"}, {"Tarnwing", 3, "SAND"},
                    {"Wainhaul", 2, "GREY"}, {"Yokebarrow", 2, "OLIVE"}};
    for (const auto& a : aircraft) {
        SCOPED_TRACE(a.name);
        int type = LoadIn("Aircraft", a.name);
        ASSERT_GE(type, 0);
        EngineModelClass* master = Master(type);
        EXPECT_EQ(master->levelCount, a.levels);
        EXPECT_GT(master->shadowDistance, 0.0f);
        std::set<std::string> names = NodeNamesOf(std::string("Aircraft/") + a.name + "/" + a.name + "Data.ini");
        // A data file that can't be opened gives an empty set, and the loop below would then pass
        // without checking a node. The floor on the count rules that out.
        EXPECT_GT(names.size(), 20u);
        for (const std::string& node : names) EXPECT_GE(gfx->gfxFindModelNode(type, node.c_str()), 0) << node;

        // The aircraft library hands its own data folder to the engine; decals are named from it.
        gfx->gfxSetDataPath((std::filesystem::current_path() / "Aircraft").c_str());
        // The 7 in the first slot is what the search for NUM007.TGA below expects: three digits,
        // filled with zeros.
        const int16_t numbers[4] = {7, 0, 0, 0};
        ModelClass* painted = gfx->gfxCreateModelWithTextureSet(type, 0, numbers);
        MaterialRecord* body = painted->GetNodeMaterial(painted->FindNode("Body"));
        EXPECT_NE(std::string(body->stages[0].textureName).find(a.scheme), std::string::npos) << body->stages[0].textureName;
        // Stays -1 if no stage matches, and keeps the last one if several do. It must end at 1 or
        // more, because stage 0 holds the paint scheme checked above.
        int numbered = -1;
        for (int s = 0; s < body->textureStageCount; ++s)
            if (std::string(body->stages[s].textureName).find("NUM007.TGA") != std::string::npos) numbered = s;
        ASSERT_GE(numbered, 1) << "one stage of the two decals, numbered";
        EXPECT_GE(body->stages[numbered].textureId, 0);
        gfx->gfxDestroyModel(&painted);
        // A second instance, made without a texture set, takes the damage overlay. The cast is
        // needed because the check reads the engine's own node record.
        ModelClass* plain = gfx->gfxCreateModel(type);
        int wing = plain->FindNode("LeftWingNode");
        plain->LoadDamagedOverlay(wing);
        EXPECT_NE(static_cast<EngineModelClass*>(plain)->Node(wing)->damagedOverlay, nullptr);
        gfx->gfxDestroyModel(&plain);
    }
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(traces.texts.empty()) << traces.texts.front();
}

// The aircraft library measures a retractable gear's wheels with the strut turned by the data's
// MaxDeflection from the orientation the model gives it, and stows it at that orientation: the
// model holds the gear stowed. Deployed, each wheel lies in the gear's own extents (the data's
// box of the leg, model space), below the place it stows to.
TEST_F(DemoModels, AircraftGearDeploysToWhereTheDataPutsIt) {
    int gears = 0;
    for (const char* name : {"Stormwing", "Larkspur", "Tarnwing", "Wainhaul", "Yokebarrow"}) {
        SCOPED_TRACE(name);
        int type = LoadIn("Aircraft", name);
        ASSERT_GE(type, 0);
        EngineModelClass* master = Master(type);
        for (const auto& [section, keys] : SectionsOf(std::string("Aircraft/") + name + "/" + name + "Data.ini")) {
            // count comes before at, which throws on a missing key. The keys read further down
            // have no such check, so a gear section without them fails the test.
            if (keys.count("SystemType") == 0 || keys.at("SystemType") != "LANDING_GEAR") continue;
            if (keys.count("Retractable") == 0 || keys.at("Retractable") != "TRUE") continue;
            SCOPED_TRACE(section);
            ++gears;
            float high[3], low[3];
            ASSERT_TRUE(ThreeNumbers(keys.at("MaxExtentPosition"), high));
            ASSERT_TRUE(ThreeNumbers(keys.at("MinExtentPosition"), low));
            const int strut = master->FindNode(keys.at("ModelNodeName").c_str());
            const int wheel = master->FindNode(keys.at("WheelNodeName").c_str());
            ASSERT_GE(strut, 0);
            ASSERT_GE(wheel, 0);
            // The factor is pi / 180, degrees to radians: a MaxDeflection of 90 becomes about
            // 1.5708.
            const float turn = std::strtof(keys.at("MaxDeflection").c_str(), nullptr) * 0.017453292f;
            float saved[9], deployed[9];
            master->GetNodeOrientation(strut, saved);
            RotateRowsX(deployed, saved, turn);
            double down[3], up[3];
            // Only the strut is turned; the wheel has to follow through the node tree. Each change
            // of orientation is followed by UpdateTransforms before the wheel's position is read.
            master->SetNodeOrientation(strut, deployed);
            master->UpdateTransforms();
            master->GetNodeWorldPosition(wheel, down);
            // Restoring the strut gives the stowed position to compare with. It also leaves the
            // master as it was, which matters because the aircraft's other gear sections are
            // measured on the same master.
            master->SetNodeOrientation(strut, saved);
            master->UpdateTransforms();
            master->GetNodeWorldPosition(wheel, up);
            for (int k = 0; k < 3; ++k) {
                // The smaller and larger value are picked per axis, so a "max" corner of -1.2 with
                // a "min" of 0.4 still bounds the wheel correctly. The 1e-3 allows for rounding.
                EXPECT_GE(down[k], std::fmin(low[k], high[k]) - 1e-3) << "axis " << k;
                EXPECT_LE(down[k], std::fmax(low[k], high[k]) + 1e-3) << "axis " << k;
            }
            // Axis 2 points up, so the stowed wheel must lie more than 0.3 higher than the
            // deployed one.
            EXPECT_LT(down[2], up[2] - 0.3) << "the wheel stows upward";
        }
    }
    // The total over all five aircraft. A gear section that no longer passes the two filters above
    // would otherwise drop out of the test without a failure.
    EXPECT_EQ(gears, 12);
}

TEST_F(DemoModels, GroundModelsLoadWithoutADiagnostic) {
    // The ground types' models are found from the ground type list's folder, as its library asks
    // for them; that folder also holds each type's data file under the model's name.
    struct Demo {
        const char* folder;
        const char* name;
    };
    // Set when the loop reaches SamRadar, for the animation check after it.
    int radar = -1;
    for (auto [folder, name] : {Demo{"Models", "Runway"}, Demo{"Ground", "SamLauncher"}, Demo{"Ground", "SamRadar"},
                                Demo{"Models", "Hangar"}, Demo{"Ground", "Truck"}, Demo{"Ground", "Tank"},
                                Demo{"Ground", "FlakGun"}, Demo{"Ground", "PatrolBoat"}, Demo{"Ground", "Carrier"}}) {
        int type = LoadIn(folder, name);
        if (std::string(name) == "SamRadar") radar = type;
        EXPECT_GE(type, 0) << name;
        ModelClass* instance = gfx->gfxCreateModel(type);
        ASSERT_NE(instance, nullptr) << name;
        gfx->gfxDestroyModel(&instance);
    }
    EXPECT_EQ(Master(radar)->HasAnimation(0), 1) << "the antenna turns";
    EXPECT_TRUE(traces.texts.empty()) << traces.texts.front();
}

// Every model the demo terrain's target types and airfields name, in every state, is there and
// loads; the windmill's sails turn.
TEST_F(DemoModels, TerrainTargetModelsLoadWithoutADiagnostic) {
    namespace fs = std::filesystem;
    fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data" / "Terrain" / "Kestrel", "Kestrel", fs::copy_options::recursive);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator("Kestrel")) {
        // Entries with another extension, such as model files, are passed over, and subfolders
        // aren't searched.
        if (entry.path().extension() != ".ini") continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            size_t equals = line.find('=');
            // An empty line has no equals sign, so the first test ends it before line[0] is read.
            if (equals == std::string::npos || line[0] == ';') continue;
            std::string key = line.substr(0, equals);
            // rfind with position 0 can match only at the start, which makes it a prefix test: it
            // takes "Heading" and any longer key that begins so.
            if (key == "ModelName" || key == "DamagedModel" || key == "DestroyedModel" || key.rfind("Heading", 0) == 0) {
                std::string value = line.substr(equals + 1);
                // Heading keys can hold numbers as well as names: 270 or -1 is dropped here, a
                // model name is kept. The cast is needed because isdigit is undefined for negative
                // char values.
                if (!value.empty() && !std::isdigit(static_cast<unsigned char>(value[0])) && value[0] != '-') names.insert(value);
            }
        }
    }
    // Guards against an empty or half-read folder, which would leave the loop below with little to
    // check.
    EXPECT_GE(names.size(), 39u);
    for (const std::string& name : names) {
        int type = LoadIn("Kestrel", name.c_str());
        ASSERT_GE(type, 0) << name;
        ModelClass* instance = gfx->gfxCreateModel(type);
        ASSERT_NE(instance, nullptr) << name;
        gfx->gfxDestroyModel(&instance);
        if (name == "windmill") {
            EXPECT_EQ(Master(type)->HasAnimation(0), 1) << "the sails turn";
        }
    }
    EXPECT_TRUE(traces.texts.empty()) << traces.texts.front();
}

// The cockpits name their nodes by instrument (NodeName) and their counter wheels by a numbered
// format (CounterNodeFormat with 1 to 4).
TEST_F(DemoModels, CockpitsSeatsAndThePilotCarryEveryNodeTheirFilesName) {
    for (const char* aircraft : {"Stormwing", "Larkspur"}) {
        SCOPED_TRACE(aircraft);
        // The pit model lies in the Cockpit folder, while the file naming its nodes lies one level
        // up.
        std::string folder = std::string("Aircraft/") + aircraft + "/Cockpit";
        int type = LoadIn(folder.c_str(), (std::string(aircraft) + "Pit").c_str());
        ASSERT_GE(type, 0);
        std::ifstream in(std::string("Aircraft/") + aircraft + "/" + aircraft + "Cockpit.ini");
        std::string line;
        int named = 0;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind("NodeName=", 0) == 0) {
                ++named;
                // 9 is the length of "NodeName=". The match is at the start of the line, so a
                // longer key that ends in NodeName isn't taken.
                EXPECT_GE(gfx->gfxFindModelNode(type, line.substr(9).c_str()), 0) << line;
            } else if (line.rfind("CounterNodeFormat=", 0) == 0) {
                std::string format = line.substr(18);
                for (int wheel = 1; wheel <= 4; ++wheel) {
                    // Cuts the format at "%d" and appends the wheel's number, so "Drum%d" gives
                    // Drum1 to Drum4. Anything after the "%d" is dropped.
                    std::string node = format.substr(0, format.find("%d")) + std::to_string(wheel);
                    EXPECT_GE(gfx->gfxFindModelNode(type, node.c_str()), 0) << node;
                }
            } else if (line.rfind("Gunsight", 0) == 0 && line.find("Name=") != std::string::npos) {
                // The value is a picture's file name relative to the Cockpit folder. Only its
                // existence is checked; it isn't loaded.
                std::string picture = folder + "/" + line.substr(line.find('=') + 1);
                EXPECT_TRUE(std::filesystem::exists(picture)) << picture;
            }
        }
        // Shows that the file was opened and read; without it a missing file would pass.
        EXPECT_GT(named, 8);
        if (std::string(aircraft) == "Stormwing") {
            EXPECT_EQ(Master(type)->HasAnimation(0), 1) << "the throttle";
        }
    }
    for (const char* seat : {"EjectionSeat", "BucketSeat"}) EXPECT_GE(LoadIn("Aircraft", seat), 0) << seat;
    int pilot = LoadIn("Aircraft", "PilotFigure");
    ASSERT_GE(pilot, 0);
    EXPECT_GE(gfx->gfxFindModelNode(pilot, "Head"), 0);
    EXPECT_TRUE(traces.texts.empty()) << traces.texts.front();
}

}  // namespace
