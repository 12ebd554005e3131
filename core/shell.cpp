/*
 * Holds the library's single g_Shell and binds it to the components of a registry.
 * InitApplicationShell has to run first, as it sets the registry that acquiring and releasing go
 * through; ExitApplicationShell undoes it in reverse order. Memory comes from MEM under the owner
 * code, with ShellNew falling back to a tracked list of C-heap blocks while MEM is not bound. The
 * remaining calls forward to a component and do nothing, or return a default, when it is absent.
 */
#include "core/shell.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/strings.h"
#include "interfaces/app.h"
#include "interfaces/dbg.h"
#include "interfaces/mem.h"
#include "interfaces/registry.h"

ApplicationShell g_Shell;

namespace {

const char kNoticeText[] = "Flight engine core. All rights reserved.";

// Blocks the shell took from the C heap while MEM was not bound. Each carries a header linking it
// into this list, so it can be told apart from MEM blocks and freed when the library unloads.
struct HeapBlockHeader {
    HeapBlockHeader* next;
    HeapBlockHeader* previous;
};
// A full 16 bytes even where two pointers need less, so the address handed out keeps the 16-byte
// alignment malloc gives on common 64-bit platforms.
constexpr size_t kHeaderSize = 16;
static_assert(sizeof(HeapBlockHeader) <= kHeaderSize);

HeapBlockHeader* g_HeapBlocks = nullptr;

// Puts the new block at the head of the list and returns the address just past its header. A size
// of 0 still takes one byte.
void* _AllocHeapBlock(size_t size) {
    auto* header = static_cast<HeapBlockHeader*>(std::malloc(kHeaderSize + (size ? size : 1)));
    if (!header) return nullptr;
    header->previous = nullptr;
    header->next = g_HeapBlocks;
    if (g_HeapBlocks) g_HeapBlocks->previous = header;
    g_HeapBlocks = header;
    return reinterpret_cast<char*>(header) + kHeaderSize;
}

// Compares addresses along the list and never reads in front of block, which for a MEM block would
// not be one of these headers. The cost grows with the number of listed blocks.
HeapBlockHeader* _FindHeapBlock(void* block) {
    for (HeapBlockHeader* header = g_HeapBlocks; header; header = header->next)
        if (reinterpret_cast<char*>(header) + kHeaderSize == block) return header;
    return nullptr;
}

// A header without a predecessor is the head of the list, so g_HeapBlocks itself moves on.
void _FreeHeapBlock(HeapBlockHeader* header) {
    if (header->previous) header->previous->next = header->next;
    else g_HeapBlocks = header->next;
    if (header->next) header->next->previous = header->previous;
    std::free(header);
}

// Runs when the library unloads (or the process ends): the C-heap blocks still listed are freed.
struct HeapBlockListOwner {
    // Each call moves g_HeapBlocks to the following header, which is what ends the loop.
    ~HeapBlockListOwner() {
        while (g_HeapBlocks) _FreeHeapBlock(g_HeapBlocks);
    }
} g_HeapBlockListOwner;

// The registry is given the address of the shell's variable, not its value, hence the cast to a
// untyped slot.
template <class T> void** _Slot(T** variable) { return reinterpret_cast<void**>(variable); }

}  // namespace

void AcquireDebugComponent() {
    g_Shell.registry->AcquireComponent("DBG", _Slot(&g_Shell.debugOutput));
}

int ReleaseDebugComponent() {
    return g_Shell.registry->ReleaseComponent("DBG", _Slot(&g_Shell.debugOutput));
}

void AcquireMemoryManager() {
    g_Shell.registry->AcquireComponent("MEM", _Slot(&g_Shell.memoryManager));
}

// The owner's blocks are freed while the MEM pointer can still be called; after this, every block
// obtained from MEM under this owner code is gone.
void ReleaseMemoryManager() {
    if (g_Shell.memoryManager) g_Shell.memoryManager->memFreeOwner(g_Shell.owner);
    g_Shell.registry->ReleaseComponent("MEM", _Slot(&g_Shell.memoryManager));
}

// DBG is acquired first, so that traces can work during the rest of the start-up, and MEM second.
// registry is used without a check and must not be null.
void InitApplicationShell(const char* code, ComponentRegistryInterface* registry) {
    g_Shell.registry = registry;
    StrCopy(g_Shell.ownerCode, code, sizeof g_Shell.ownerCode);
    // Points into g_Shell itself, so the owner code does not depend on how long the caller's
    // string lives.
    g_Shell.owner = g_Shell.ownerCode;
    AcquireDebugComponent();
    AcquireMemoryManager();
    registry->AcquireComponent("APP", _Slot(&g_Shell.application));
    registry->AcquireComponent("DLL", _Slot(&g_Shell.moduleLoader));
    registry->AcquireComponent("FMG", _Slot(&g_Shell.fileManager));
    registry->AcquireComponent("RND", _Slot(&g_Shell.randomNumbers));
    // Without APP the handles and the GUID keep the values they had.
    if (g_Shell.application) {
        g_Shell.instanceHandle = g_Shell.application->appGetInstanceHandle();
        g_Shell.windowHandle = g_Shell.application->appGetWindowHandle();
        const unsigned char* guid = g_Shell.application->appGetApplicationGuid();
        if (guid) std::memcpy(g_Shell.applicationGuid, guid, sizeof g_Shell.applicationGuid);
    }
    g_Shell.noticeText = StrDuplicate(kNoticeText);
    g_Shell.versionText = StrDuplicate(BuildVersionText());
}

// A code that does not match returns 0 with nothing released; otherwise the result is that of
// releasing DBG.
int ExitApplicationShell(const char* code) {
    // The owner code was cut to 7 characters at start-up: compare the same cut of the code given
    // here, so a library exiting under the code it started with always releases its shell.
    if (!StrEqualN(code, g_Shell.ownerCode, static_cast<int>(sizeof g_Shell.ownerCode) - 1, 1)) {
        DebugTrace("Unable to exit application shell %s from DLL %s!", code ? code : "", g_Shell.ownerCode);
        return 0;
    }
    // The texts have to go before ReleaseMemoryManager, which frees everything under the owner
    // code.
    StrFree(&g_Shell.versionText);
    StrFree(&g_Shell.noticeText);
    g_Shell.instanceHandle = nullptr;
    g_Shell.windowHandle = nullptr;
    ComponentRegistryInterface* registry = g_Shell.registry;
    registry->ReleaseComponent("RND", _Slot(&g_Shell.randomNumbers));
    registry->ReleaseComponent("FMG", _Slot(&g_Shell.fileManager));
    registry->ReleaseComponent("DLL", _Slot(&g_Shell.moduleLoader));
    registry->ReleaseComponent("APP", _Slot(&g_Shell.application));
    ReleaseMemoryManager();
    // DBG goes last, so tracing stays possible while the others are released.
    return ReleaseDebugComponent();
}

// Gives null while MEM is not bound; unlike ShellNew it has no C-heap fallback.
void* AllocBlockMemory(int size) {
    if (!g_Shell.memoryManager || size < 0) return nullptr;
    return g_Shell.memoryManager->memAllocate(size, 0, 0, g_Shell.owner);
}

void FreeBlockMemory(void* block) {
    if (g_Shell.memoryManager && block) g_Shell.memoryManager->memFree(block);
}

void* ShellNew(size_t size) {
    if (g_Shell.memoryManager) {
        // MEM takes an int, and a larger size would turn negative in the cast.
        if (size > 0x7FFFFFFF) return nullptr;
        return g_Shell.memoryManager->memAllocate(static_cast<int>(size), 0, 0, g_Shell.owner);
    }
    return _AllocHeapBlock(size);
}

void ShellDelete(void* block) {
    // While MEM is not bound nothing is freed here: a C-heap block stays listed until the library
    // unloads.
    if (!block || !g_Shell.memoryManager) return;
    // The list is searched first because a block taken before MEM was bound may be deleted
    // afterwards, and MEM did not allocate it.
    if (HeapBlockHeader* header = _FindHeapBlock(block)) {
        _FreeHeapBlock(header);
        return;
    }
    g_Shell.memoryManager->memFree(block);
}

const char* GetVersionText() { return g_Shell.versionText; }
const char* GetNoticeText() { return g_Shell.noticeText; }

// Reads the environment on each call; only the exact lower-case value "discard" counts, and an
// unset variable gives false.
bool DrawingIsDiscarded() {
    const char* backend = std::getenv("D3D8_BACKEND");
    return backend && std::strcmp(backend, "discard") == 0;
}

// Builds "v05.13.05" in a buffer inside g_Shell and returns that buffer, so the next call rewrites
// it. InitApplicationShell keeps a copy of its own.
char* BuildVersionText() {
    static const int kFields[3] = {5, 13, 5};
    char number[8];
    StrClear(g_Shell.versionBuffer);
    StrAppend(g_Shell.versionBuffer, "v", sizeof g_Shell.versionBuffer);
    for (int i = 0; i < 3; ++i) {
        std::snprintf(number, sizeof number, "%02d", kFields[i]);
        StrAppend(g_Shell.versionBuffer, number, sizeof g_Shell.versionBuffer);
        if (i < 2) StrAppend(g_Shell.versionBuffer, ".", sizeof g_Shell.versionBuffer);
    }
    return g_Shell.versionBuffer;
}

void DebugTrace(const char* format, ...) {
    DebugChannelInterface* debug = g_Shell.debugOutput;
    // Leaves before any formatting when tracing is off or DBG is not bound, so it can be called at
    // any time.
    if (!debug || !format || !debug->dbgIsTraceEnabled()) return;
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    // Longer messages are cut to 1023 characters.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    debug->dbgWriteTrace(g_Shell.ownerCode, text);
}

int AppProcessMessages() { return g_Shell.application ? g_Shell.application->appProcessMessages() : 0; }
// Without APP the answer is 1, windowed.
int AppIsWindowed() { return g_Shell.application ? g_Shell.application->appIsWindowed() : 1; }
void AppFullScreenPrepare() {
    if (g_Shell.application) g_Shell.application->appFullScreenPrepare();
}
void AppFullScreenPlaceWindow(int x, int y, int width, int height) {
    if (g_Shell.application) g_Shell.application->appFullScreenPlaceWindow(x, y, width, height);
}
void AppFullScreenRestore() {
    if (g_Shell.application) g_Shell.application->appFullScreenRestore();
}
void AppFullScreenNotify(int state) {
    if (g_Shell.application) g_Shell.application->appFullScreenNotify(state);
}

void SaveFpuControlWord() {}
void SetFpuSinglePrecision() {}
void RestoreFpuControlWord() {}
