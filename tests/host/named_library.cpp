// A test library that takes its owner code from its own file name, so copies of it under the
// deliverables' names stand in for them with shells of their own.
#include <dlfcn.h>

#include <cstring>

#include "core/shell.h"
#include "interfaces/library_exports.h"

namespace {
char g_Code[8];
}

ENGINE_EXPORT int InitDLL(int, ComponentRegistryInterface* registry) {
    Dl_info info;
    const char* file = dladdr(reinterpret_cast<void*>(&InitDLL), &info) && info.dli_fname ? info.dli_fname : "NAMED";
    const char* slash = std::strrchr(file, '/');
    std::strncpy(g_Code, slash ? slash + 1 : file, sizeof g_Code - 1);
    InitApplicationShell(g_Code, registry);
    return 1;
}

ENGINE_EXPORT int ExitDLL() { return ExitApplicationShell(g_Code); }
