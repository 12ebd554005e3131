// Hot-spot images from outside bytes: a load either refuses the file or gives an image whose every
// pixel can be read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/hot_spot_image.h"
#include "host/host.h"

namespace {

std::string& _FilePath() {
    static std::string path = [] {
        char pattern[] = "/tmp/hotspot_fuzz_XXXXXX";
        std::string folder = mkdtemp(pattern);
        return folder + "/image.bmp";
    }();
    return path;
}

Host& _Host() {
    static Host host(TestHostSettings());
    return host;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    _Host();
    std::FILE* file = std::fopen(_FilePath().c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    HotSpotImage image;
    if (!image.Load(_FilePath().c_str())) {
        if (image.GetPixel(0, 0) != -1) std::abort();
        return 0;
    }
    if (image.width < 1 || image.height < 1 || image.stride < image.width) std::abort();
    long long sum = 0;
    for (int y = -1; y <= image.height; ++y)
        for (int x : {-1, 0, image.width / 2, image.width - 1, image.width}) sum += image.GetPixel(x, y);
    return sum == -1234567 ? 1 : 0;
}
