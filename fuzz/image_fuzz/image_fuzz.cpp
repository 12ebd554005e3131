// The first byte picks the reader (even: BMP, odd: TGA); the rest is the file. A picture that
// loads is then copied to buffers of every depth and written out again, so sizes that slip
// through the header checks show up as reads or writes outside the pixels.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/shell.h"
#include "core/strings.h"
#include "graphics/images/image_library.h"
#include "fuzz/support/memory_components.h"

namespace {

FuzzMemoryFile g_File;
FuzzHeapMemory g_Memory;

void _Bind() {
    BindFuzzShell("GFX", &g_File, &g_Memory);
    g_File.openHandle = 1;
}

void _Exercise(ImageClass* image) {
    int width = image->GetWidth(), height = image->GetHeight();
    // Keep the copies small: a large picture is copied through its top-left corner only.
    int columns = width < 64 ? width : 64, rows = height < 64 ? height : 64;
    const int rect[4] = {0, 0, columns, rows};
    for (int format : {PIXEL_A1R5G5B5, PIXEL_R8G8B8, PIXEL_A8R8G8B8}) {
        PixelLayout layout = GetPixelLayout(format);
        int pitch = columns * layout.bitsPerPixel / 8 + 4;
        std::vector<uint8_t> buffer(static_cast<size_t>(pitch) * rows + 4);
        image->CopyRect(buffer.data(), pitch, &layout, rect, nullptr);
    }
    if (static_cast<long long>(width) * height <= 1 << 16) {
        PixelLayout layout = GetPixelLayout(PIXEL_A8R8G8B8);
        std::vector<uint8_t> whole(static_cast<size_t>(width) * height * 4);
        image->CopyTo(whole.data(), width * 4, &layout);
        image->imgCopyBufferToImage(whole.data(), width * 4, &layout);
        image->Save("FUZZ.OUT");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    _Bind();
    g_File.data = data + 1;
    g_File.size = size - 1;
    ImageClass* image = OpenImage(data[0] & 1 ? "FUZZ.TGA" : "FUZZ.BMP");
    if (!image) return 0;
    if (image->IsValid()) _Exercise(image);
    image->Release();
    return 0;
}
