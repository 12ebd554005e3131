// DLL: the host's module loader. A path's file part names a library of the deliverables' folder:
// letters, digits, '_' and '-', with an optional ".DLL" in any case; nothing else is loaded.
#pragma once

class ModuleLoaderInterface {
public:
    virtual void unusedSlot0() {}
    virtual void unusedSlot1() {}
    // Non-zero once the library is loaded and its entry export has registered its components.
    virtual int dllLoadModule(const char* path) = 0;
    // Unloads the library named as at load; the caller has released its components first.
    // Non-zero when a loaded library was unloaded.
    virtual int dllUnloadModule(const char* path) = 0;
};
