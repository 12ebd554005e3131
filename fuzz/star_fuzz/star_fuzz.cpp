// The input is a star data file. What is read is refreshed and its sizes read back, so a count
// that slipped past the file's size shows up as reads outside the star array.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/shell.h"
#include "core/strings.h"
#include "environment/sky_state.h"
#include "environment/star_field.h"
#include "interfaces/fmg.h"
#include "interfaces/mem.h"

namespace {

// FMG serving one file from memory, whatever its name.
class StarMemoryFile final : public FileManagerInterface {
public:
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;

    int fmgOpenArchive(const char*) override { return 0; }
    int fmgCloseArchive(const char*) override { return 0; }
    int fmgOpenFile(const char*, int) override {
        position = 0;
        return 0;
    }
    void fmgCloseFile(int) override {}
    int fmgReadFile(int, void* buffer, int count) override {
        size_t n = count < 0 ? 0 : static_cast<size_t>(count);
        if (n > size - position) n = size - position;
        if (n) std::memcpy(buffer, data + position, n);
        position += n;
        return static_cast<int>(n);
    }
    void fmgSeekFile(int, int, int) override {}
    int fmgCreateFile(const char*) override { return -1; }
    int fmgWriteFile(int, const void*, int) override { return 0; }
    int fmgFileExists(const char*, int) override { return 1; }
    int fmgGetFileSize(const char*) override { return static_cast<int>(size); }
    void fmgPushFolder() override {}
    void fmgPopFolder() override {}
    void fmgGetReceivedFileFolder(char* buffer, int size) override { StrCopy(buffer, "", size); }
    void fmgClearReceivedFiles(int) override {}
    void fmgStoreReceivedFile(const char*, const void*, int) override {}
    int fmgGetFileStamp(const char*) override { return 0; }
};

class StarHeapMemory final : public MemoryManagerInterface {
public:
    void* memAllocate(int size, int, int, const char*) override { return size < 0 ? nullptr : std::calloc(1, size ? size : 1); }
    void memFree(void* block) override { std::free(block); }
    void memFreeOwner(const char*) override {}
    void memLogUsage(const char*) override {}
};

StarMemoryFile g_StarFile;
StarHeapMemory g_StarMemory;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StrCopy(g_Shell.ownerCode, "ENV", sizeof g_Shell.ownerCode);
    g_Shell.owner = g_Shell.ownerCode;
    g_Shell.memoryManager = &g_StarMemory;
    g_Shell.fileManager = &g_StarFile;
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
