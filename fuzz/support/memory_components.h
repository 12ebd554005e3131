// Stand-ins for FMG and MEM that fuzz targets bind into the shell: one file served from memory
// whatever its name (reads, seeks and sizes within the fuzzer's bytes; writes swallowed), and
// blocks straight from the C heap.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/fmg.h"
#include "interfaces/mem.h"

class FuzzMemoryFile final : public FileManagerInterface {
public:
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
    int openHandle = 0;  // what fmgOpenFile answers

    int fmgOpenArchive(const char*) override { return 0; }
    int fmgCloseArchive(const char*) override { return 0; }
    int fmgOpenFile(const char*, int) override {
        position = 0;
        return openHandle;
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
    int fmgCreateFile(const char*) override { return openHandle + 1; }
    int fmgWriteFile(int, const void*, int count) override { return count; }
    int fmgFileExists(const char*, int) override { return 1; }
    int fmgGetFileSize(const char*) override { return static_cast<int>(size); }
    void fmgPushFolder() override {}
    void fmgPopFolder() override {}
    void fmgGetReceivedFileFolder(char* buffer, int bufferSize) override { StrCopy(buffer, "", bufferSize); }
    void fmgClearReceivedFiles(int) override {}
    void fmgStoreReceivedFile(const char*, const void*, int) override {}
    int fmgGetFileStamp(const char*) override { return 0; }
};

class FuzzHeapMemory final : public MemoryManagerInterface {
public:
    void* memAllocate(int size, int, int, const char*) override { return size < 0 ? nullptr : std::calloc(1, size ? size : 1); }
    void memFree(void* block) override { std::free(block); }
    void memFreeOwner(const char*) override {}
    void memLogUsage(const char*) override {}
};

// Binds both into the shell under the owner code of the library whose reader is fuzzed.
inline void BindFuzzShell(const char* ownerCode, FuzzMemoryFile* file, FuzzHeapMemory* memory) {
    StrCopy(g_Shell.ownerCode, ownerCode, sizeof g_Shell.ownerCode);
    g_Shell.owner = g_Shell.ownerCode;
    g_Shell.memoryManager = memory;
    g_Shell.fileManager = file;
}
