// The application shell: binds this library to the host's component registry, holds the standard
// host components all library code uses, and supplies the library's memory allocation.
#pragma once
#include <cstddef>

class ComponentRegistryInterface;
class DebugChannelInterface;
class MemoryManagerInterface;
class ApplicationInterface;
class ModuleLoaderInterface;
class FileManagerInterface;
class RandomNumberInterface;

struct ApplicationShell {
    MemoryManagerInterface* memoryManager;
    char ownerCode[8];
    unsigned char applicationGuid[16];
    void* instanceHandle;
    void* windowHandle;
    const char* owner;
    ApplicationInterface* application;
    ComponentRegistryInterface* registry;
    ModuleLoaderInterface* moduleLoader;
    FileManagerInterface* fileManager;
    RandomNumberInterface* randomNumbers;
    char* noticeText;
    char* versionText;
    DebugChannelInterface* debugOutput;
    char versionBuffer[16];
};

// The library's one shell (a static of this library; every deliverable has its own copy).
extern ApplicationShell g_Shell;

void InitApplicationShell(const char* code, ComponentRegistryInterface* registry);
int ExitApplicationShell(const char* code);
void AcquireDebugComponent();
int ReleaseDebugComponent();
void AcquireMemoryManager();
void ReleaseMemoryManager();

// Container and string memory through MEM under the owner code; null while MEM is not bound.
void* AllocBlockMemory(int size);
void FreeBlockMemory(void* block);

// Object memory: MEM when bound, else the C heap. C-heap blocks are kept on a list of their own:
// deleting one never reaches MEM, and the list is freed when the library unloads.
void* ShellNew(size_t size);
void ShellDelete(void* block);

const char* GetVersionText();
const char* GetNoticeText();
char* BuildVersionText();

// True when the Direct3D layer discards what is drawn (D3D8_BACKEND=discard, which simhost's
// --no-drawing sets for a game's host and long headless runs): a library may then leave out the
// work that only makes pictures.
bool DrawingIsDiscarded();

// The diagnostic sink: every diagnostic text of the system goes here. Silent unless the host's
// DBG shows traces (simhost --verbose); then the formatted text (at most 1023 characters) goes
// to DBG under this library's owner code. No caller depends on it.
void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The host interfaces bound by the shell (null while unbound).
inline ComponentRegistryInterface* ShellRegistry() { return g_Shell.registry; }
inline MemoryManagerInterface* ShellMemory() { return g_Shell.memoryManager; }
inline ApplicationInterface* ShellApplication() { return g_Shell.application; }
inline ModuleLoaderInterface* ShellModuleLoader() { return g_Shell.moduleLoader; }
inline FileManagerInterface* ShellFileManager() { return g_Shell.fileManager; }
inline RandomNumberInterface* ShellRandom() { return g_Shell.randomNumbers; }

// Thin forwarders of APP; the full-screen ones do nothing while APP is not bound.
int AppProcessMessages();
int AppIsWindowed();
void AppFullScreenPrepare();
void AppFullScreenPlaceWindow(int x, int y, int width, int height);
void AppFullScreenRestore();
void AppFullScreenNotify(int state);

// Floating-point control word: the maths is SSE on x86-64, so single precision is already what
// float arithmetic gives; these keep the call sites and do nothing.
void SaveFpuControlWord();
void SetFpuSinglePrecision();
void RestoreFpuControlWord();

// Class-level allocation through the shell. A null from MEM skips the constructor and the
// new-expression yields null, since the operators are noexcept. Never replace the global operators.
#define SHELL_ALLOCATED                                                                          \
    static void* operator new(size_t size) noexcept { return ShellNew(size); }                  \
    static void* operator new[](size_t size) noexcept { return ShellNew(size); }                \
    static void operator delete(void* block) noexcept { ShellDelete(block); }                   \
    static void operator delete[](void* block) noexcept { ShellDelete(block); }
