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

// The image file of the run, removed with its folder when the process ends.
struct FuzzFile {
    std::string folder;
    std::string path;
    FuzzFile() {
        std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/hotspot_fuzz_XXXXXX");
        folder = mkdtemp(pattern.data());
        path = folder + "/image.bmp";
    }
    ~FuzzFile() {
        unlink(path.c_str());
        rmdir(folder.c_str());
    }
};

std::string& _FilePath() {
    static FuzzFile file;
    return file.path;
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
        // a refused image is no image: nothing of its header is left to be used
        if (image.GetPixel(0, 0) != -1 || image.width != 0 || image.height != 0 || image.stride != 0) std::abort();
        return 0;
    }
    if (image.width < 1 || image.height < 1 || image.stride < image.width) std::abort();
    long long sum = 0;
    for (int y = -1; y <= image.height; ++y)
        for (int x : {-1, 0, image.width / 2, image.width - 1, image.width}) sum += image.GetPixel(x, y);
    return sum == -1234567 ? 1 : 0;
}
