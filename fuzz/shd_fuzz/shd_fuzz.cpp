// The input is one .SHD file read into a fixed animated master of three nodes (A, B child of A,
// C), which is then finished and put through its node walks, animation and copies.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/support/model_fuzzing.h"
#include "graphics/models/lod_file.h"
#include "graphics/models/shadow_file.h"
#include "tools/models/model_writer.h"

namespace {

const std::vector<uint8_t>& MasterBytes() {
    static const std::vector<uint8_t> bytes = [] {
        std::string keys;
        for (int k = 0; k < 10; ++k) keys += " 1 0 0 0";
        std::string morph = " 24";
        for (int i = 0; i < 72; ++i) morph += " 0.5";
        std::vector<uint8_t> out;
        std::string error;
        BuildModelFile("lod node A box 2 2 2 node B parent A box 1 1 1 node C box 1 1 1\n"
                       "sequence 0 track A 1" + keys + " sequence 2 track B 5" + keys + morph,
                       ".", &out, &error);
        return out;
    }();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BindModelFuzzShell();
    const std::vector<uint8_t>& master = MasterBytes();
    ServeModelBytes(master.data(), master.size());
    auto* model = new EngineModelClass;
    model->levelCount = 1;
    model->levelDistances[0] = -1.0f;
    if (!ReadLodFile(model, "MASTER.LOD", 0)) std::abort();
    ServeModelBytes(data, size);
    model->shadowDistance = ReadShadowFile(model, "FUZZ.SHD") ? 10000.0f : 0.0f;
    FinishModel(model);
    ExerciseModel(model);
    delete model;
    ClearModelFuzzState();
    return 0;
}
