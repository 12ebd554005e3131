// A plug-in library that loads and registers nothing: what a flight must not keep loaded.
#include "core/shell.h"
#include "interfaces/library_exports.h"

#ifndef SILENT_CODE
#error "SILENT_CODE must name the owner code of the shell"
#endif

ENGINE_EXPORT int InitDLL(int, ComponentRegistryInterface* registry) {
    InitApplicationShell(SILENT_CODE, registry);
    return 1;
}

ENGINE_EXPORT int ExitDLL() { return ExitApplicationShell(SILENT_CODE); }
