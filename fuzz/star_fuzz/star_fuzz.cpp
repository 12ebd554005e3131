// The input is a star data file. What is read is refreshed and its sizes read back, so a count
// that slipped past the file's size shows up as reads outside the star array.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/shell.h"
#include "core/strings.h"
#include "environment/sky_state.h"
#include "environment/star_field.h"
#include "fuzz/support/memory_components.h"

namespace {

FuzzMemoryFile g_StarFile;
FuzzHeapMemory g_StarMemory;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BindFuzzShell("ENV", &g_StarFile, &g_StarMemory);
    g_StarFile.data = data;
    g_StarFile.size = size;
    ResetSkyState();
    StarField stars;
    stars.Reset();
    stars.sizeFactor = 1.0f;
    stars.minSize = -1000.0f;
    stars.inverseMinHeight = 5.0f;
    stars.minHeight = 0.2f;
    stars.updateRate = 2.0f;
    if (stars.ReadStarFile("FUZZ.DAT")) {
        stars.RefreshAll();
        stars.RefreshShare(0.5f);
        stars.RefreshShare(1e30f);
        float total = 0.0f;
        for (int i = 0; i < stars.starCount; ++i) total += stars.stars[i].size + stars.stars[i].colour[3];
        (void)total;
    }
    stars.Free();
    return 0;
}
