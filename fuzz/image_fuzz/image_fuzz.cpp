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
#include "interfaces/fmg.h"
#include "interfaces/mem.h"

namespace {

// FMG serving one file from memory, whatever its name, and swallowing what is written.
class MemoryFile final : public FileManagerInterface {
public:
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;

    int fmgOpenArchive(const char*) override { return 0; }
    int fmgCloseArchive(const char*) override { return 0; }
    int fmgOpenFile(const char*, int) override {
        position = 0;
        return 1;
    }
    void fmgCloseFile(int) override {}
    int fmgReadFile(int, void* buffer, int count) override {
        size_t n = count < 0 ? 0 : static_cast<size_t>(count);
        if (position > size) position = size;
        if (n > size - position) n = size - position;
        if (n) std::memcpy(buffer, data + position, n);
        position += n;
        return static_cast<int>(n);
    }
    void fmgSeekFile(int, int offset, int origin) override {
        long long base = origin == 1 ? static_cast<long long>(position) : origin == 2 ? static_cast<long long>(size) : 0;
        long long target = base + offset;
        position = target < 0 ? 0 : static_cast<size_t>(target);
    }
    int fmgCreateFile(const char*) override { return 2; }
    int fmgWriteFile(int, const void*, int count) override { return count; }
    int fmgFileExists(const char*, int) override { return 1; }
    int fmgGetFileSize(const char*) override { return static_cast<int>(size); }
    void fmgPushFolder() override {}
    void fmgPopFolder() override {}
    void fmgGetReceivedFileFolder(char* buffer, int size) override { StrCopy(buffer, "", size); }
    void fmgClearReceivedFiles(int) override {}
    void fmgStoreReceivedFile(const char*, const void*, int) override {}
    int fmgGetFileStamp(const char*) override { return 0; }
};

class HeapMemory final : public MemoryManagerInterface {
public:
    void* memAllocate(int size, int, int, const char*) override { return size < 0 ? nullptr : std::calloc(1, size ? size : 1); }
    void memFree(void* block) override { std::free(block); }
    void memFreeOwner(const char*) override {}
    void memLogUsage(const char*) override {}
};

MemoryFile g_File;
HeapMemory g_Memory;

void _Bind() {
    StrCopy(g_Shell.ownerCode, "GFX", sizeof g_Shell.ownerCode);
    g_Shell.owner = g_Shell.ownerCode;
    g_Shell.memoryManager = &g_Memory;
    g_Shell.fileManager = &g_File;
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
