// A test library whose entry export fails after binding its shell, as a library does when
// something it needs at start is missing.
#include "core/shell.h"
#include "interfaces/library_exports.h"

ENGINE_EXPORT int InitDLL(int, ComponentRegistryInterface* registry) {
    InitApplicationShell("FAIL", registry);
    AllocBlockMemory(64);  // held at the failure; the exit must still free it
    return 0;
}

ENGINE_EXPORT int ExitDLL() { return ExitApplicationShell("FAIL"); }
