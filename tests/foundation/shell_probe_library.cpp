// Built twice, as ShellProbeA (code PRA) and ShellProbeLongCode (code LONGCODE1).
#include "core/shell.h"
#include "interfaces/library_exports.h"
#include "interfaces/registry.h"
#include "tests/foundation/shell_probe.h"

#ifndef PROBE_CODE
#error "PROBE_CODE must name the owner code of the shell"
#endif

namespace {

// Each of the two libraries built from this source has its own count.
int g_Constructed = 0;

class ProbeObject {
public:
    // The class's own allocation replaces the global new. When it yields null, the constructor is
    // skipped and the count stays as it was.
    SHELL_ALLOCATED
    ProbeObject() { ++g_Constructed; }
    int payload[8] = {};
};

struct EarlyAllocation {
    // This runs while the library's statics are constructed, before InitDLL binds the shell, so
    // the block comes from the heap and not from the memory component.
    void* block = ShellNew(24);
} g_EarlyAllocation;

class Probe final : public ShellProbeInterface {
public:
    const char* OwnerCode() override { return g_Shell.ownerCode; }
    const char* VersionText() override { return GetVersionText(); }
    void* Allocate(int size) override { return ShellNew(static_cast<size_t>(size)); }
    void Release(void* block) override { ShellDelete(block); }
    void* AllocateBlock(int size) override { return AllocBlockMemory(size); }
    void* CreateProbeObject() override { return new ProbeObject; }
    int ProbeObjectsConstructed() override { return g_Constructed; }
    void* HeapBlockFromBeforeBinding() override { return g_EarlyAllocation.block; }
    int ExitShellWithCode(const char* code) override { return ExitApplicationShell(code); }
    int BoundCount() override {
        // Double negation turns each pointer into 0 or 1, so the sum is the number of bound
        // components.
        return !!g_Shell.debugOutput + !!g_Shell.memoryManager + !!g_Shell.application + !!g_Shell.moduleLoader +
               !!g_Shell.fileManager + !!g_Shell.randomNumbers;
    }
} g_Probe;

}  // namespace

ENGINE_EXPORT int InitDLL(int registrationArgument, ComponentRegistryInterface* registry) {
    InitApplicationShell(PROBE_CODE, registry);
    // The registry receives the address of an object inside this library, so the entry must be
    // gone before the library is unloaded.
    registry->RegisterComponent(PROBE_COMPONENT, &g_Probe, registrationArgument);
    DebugTrace("ShellProbe DLL Initialized...");
    return 1;
}

ENGINE_EXPORT int ExitDLL() {
    DebugTrace("ShellProbe DLL Deinitialized...");
    // The component is withdrawn first, while the shell is still bound, and the owner's shell is
    // released last.
    g_Shell.registry->UnregisterComponent(PROBE_COMPONENT);
    return ExitApplicationShell(PROBE_CODE);
}
