// Menu pictures from outside bytes: the display reads a picture's size alone (no pixels kept) or
// its pixels; both refuse the same files, and a picture either reader takes is one whose every
// pixel is there.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/support/host_folder.h"
#include "host/components/display.h"
#include "host/components/display_pixels.h"

namespace {

// The picture file of the run, in the fuzz folder removed when the process ends.
std::string& _FilePath() {
    static std::string path = FuzzDataFolder("menu_picture_fuzz").path + "/picture.bmp";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(_FilePath().c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    int width = 0, height = 0;
    std::string sized, read;
    bool sizeRead = ReadBitmapSize(_FilePath().c_str(), &width, &height, &sized);
    DisplayPixels pixels;
    bool pixelsRead = ReadBitmapPixels(_FilePath().c_str(), &pixels, &read);
    // one header check for both: the same files refused, for the same reason
    if (sizeRead != pixelsRead || sized != read) std::abort();
    if (!sizeRead) {
        if (sized.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    if (width != pixels.width || height != pixels.height || width < 1 || height < 1 || width > kLargestBitmapSide ||
        height > kLargestBitmapSide || pixels.argb.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        std::abort();
    uint32_t sum = 0;
    for (uint32_t pixel : pixels.argb) sum ^= pixel;

    // shown on a display with pixels, and drawn over with a line through it
    HostDisplay display;
    display.EnablePixels();
    DisplayObject* picture = display.dspLoadImage(_FilePath().c_str());
    if (!picture) std::abort();
    auto* object = static_cast<HostDisplayObject*>(picture);
    object->DrawLine(-width, height / 2, 2 * width, height / 2 + 1, height, 0x00FFFFFFu);
    for (uint32_t pixel : object->pixels.argb)
        if (pixel != 0xFFFFFFFFu) sum ^= pixel;
    return sum == 0x12345678u ? 1 : 0;
}
