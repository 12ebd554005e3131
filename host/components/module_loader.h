// DLL: loads deliverables by bare name from the deliverables' folders. A path's file part (after the
// last '\' or '/') less a ".DLL" in any case must be letters, digits, '_' and '-': "Name" loads
// Name.so from the first folder that has it, whatever folder the path names.
#pragma once
#include <string>
#include <vector>

#include "interfaces/dll.h"

class ComponentRegistryInterface;

class HostModuleLoader final : public ModuleLoaderInterface {
public:
    HostModuleLoader(ComponentRegistryInterface* registry, std::vector<std::string> folders);
    ~HostModuleLoader();
    int dllLoadModule(const char* path) override;
    int dllUnloadModule(const char* path) override;

    // The bare module name for a path, or "" when the path is refused.
    static std::string ModuleName(const char* path);
    // The file that would be loaded for path, or "" when none.
    std::string ModuleFile(const char* path) const;
    bool IsLoaded(const char* path) const;
    // Loads an object-type library (InitObjectDLL); the factory it hands over, or null.
    void* LoadObjectModule(const char* path);
    int UnloadObjectModule(const char* path);
    // Unloads every library still loaded through its exit export, newest first.
    void UnloadAll();
    // Called for every module that failed to load (simhost --verbose reports them).
    void (*onFailure)(const char* path, const char* reason) = nullptr;
    const std::vector<std::string>& Folders() const { return m_folders; }
    // Bare names of the loaded libraries, oldest first.
    std::vector<std::string> LoadedModules() const;

private:
    struct Module {
        std::string name;
        void* handle;
        bool objectLibrary;
    };
    ComponentRegistryInterface* m_registry;
    std::vector<std::string> m_folders;
    std::vector<Module> m_modules;
    void* _Open(const char* path, std::string& name);
    int _Unload(const char* path, bool objectLibrary);
};
