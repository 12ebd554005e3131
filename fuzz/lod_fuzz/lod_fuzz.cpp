// The input is one .LOD file, read as level 0 and again as level 1 of a two-level model; a model
// that loads is finished and put through its node walks, animation and copies.
#include <cstdint>
#include <cstdlib>

#include "fuzz/support/model_fuzzing.h"
#include "graphics/models/lod_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BindModelFuzzShell();
    ServeModelBytes(data, size);
    auto* model = new EngineModelClass;
    model->levelCount = 2;
    model->levelDistances[0] = 100.0f;
    model->levelDistances[1] = -1.0f;
    if (ReadLodFile(model, "FUZZ.LOD", 0)) {
        ReadLodFile(model, "FUZZ.LOD", 1);
        FinishModel(model);
        ExerciseModel(model);
    }
    delete model;
    ClearModelFuzzState();
    return 0;
}
