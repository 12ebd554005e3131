/*
 * Turns a caller's path into a bare module name, finds the matching .so in the configured folders,
 * opens it with dlopen and runs its init export. Plain modules and object libraries share _Open,
 * _Unload and one list in load order, and differ in the exports they must have. A name is held
 * once, whatever its case or kind. Exit exports run in _Unload and so through UnloadAll, but not
 * in the destructor, so UnloadAll has to come first where they matter.
 */
#include "host/components/module_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>

#include "interfaces/library_exports.h"
#include "platform/win32/paths.h"

namespace {
bool _IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}
// Folds ASCII letters only, so the result does not depend on the locale.
bool _SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return false;
    }
    return true;
}
}  // namespace

HostModuleLoader::HostModuleLoader(ComponentRegistryInterface* registry, std::vector<std::string> folders)
    : m_registry(registry), m_folders(std::move(folders)) {}

HostModuleLoader::~HostModuleLoader() {
    // Modules still loaded at the end are closed without their exit export: their components'
    // owners are gone by now.
    for (auto it = m_modules.rbegin(); it != m_modules.rend(); ++it) dlclose(it->handle);
}

std::string HostModuleLoader::ModuleName(const char* path) {
    if (!path) return std::string();
    std::string text(path);
    size_t slash = text.find_last_of("\\/");
    std::string file = slash == std::string::npos ? text : text.substr(slash + 1);
    // The size test leaves a bare ".DLL" whole, and its dot then gets it refused.
    // "C:\Objects\Tank.dll" becomes "Tank", while "Tank.so" is refused for its dot.
    if (file.size() > 4 && _SameNoCase(file.substr(file.size() - 4), ".DLL")) file.resize(file.size() - 4);
    if (file.empty()) return std::string();
    for (char c : file)
        if (!_IsNameCharacter(c)) return std::string();
    return file;
}

std::string HostModuleLoader::ModuleFile(const char* path) const {
    std::string name = ModuleName(path);
    if (name.empty()) return std::string();
    // The name matches without regard to case; an exact match wins.
    for (const std::string& folder : m_folders) {
        std::string file = folder + "/" + name + ".so";
        struct stat info;
        if (stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return file;
        // Folder order outranks exact case: "tank.so" in the first folder is taken before
        // "Tank.so" in the second when "Tank" is asked for.
        for (const std::string& entry : win32::ListFolder(folder.c_str(), win32::ListKind::Files))
            if (_SameNoCase(entry, name + ".so")) return folder + "/" + entry;
    }
    return std::string();
}

bool HostModuleLoader::IsLoaded(const char* path) const {
    std::string name = ModuleName(path);
    for (const Module& module : m_modules)
        if (_SameNoCase(module.name, name)) return true;
    return false;
}

// Reports its own failures through onFailure. The handle it returns is not yet in m_modules, so
// the caller must either record it or close it.
void* HostModuleLoader::_Open(const char* path, std::string& name) {
    name = ModuleName(path);
    if (name.empty()) {
        if (onFailure) onFailure(path ? path : "(null)", "not a bare module name");
        return nullptr;
    }
    for (const Module& module : m_modules)
        if (_SameNoCase(module.name, name)) {
            if (onFailure) onFailure(path, "already loaded");
            return nullptr;
        }
    std::string file = ModuleFile(path);
    if (file.empty()) {
        if (onFailure) onFailure(path, "no such module in the deliverables' folders");
        return nullptr;
    }
    // RTLD_NOW makes an unresolved function fail here rather than at its first call. RTLD_LOCAL
    // keeps the exports of one module from resolving symbols in those loaded later.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle && onFailure) onFailure(path, dlerror());
    return handle;
}

int HostModuleLoader::dllLoadModule(const char* path) {
    std::string name;
    void* handle = _Open(path, name);
    if (!handle) return 0;
    auto init = reinterpret_cast<InitDLLFunction>(dlsym(handle, "InitDLL"));
    // Both exports are checked before any module code is called through them, so a refused library
    // is simply closed.
    if (!init || !dlsym(handle, "ExitDLL")) {
        if (onFailure) onFailure(path, "no InitDLL/ExitDLL export");
        dlclose(handle);
        return 0;
    }
    // Recorded before init runs, because _Unload finds the module through this list when init
    // fails. A failed init is therefore still followed by ExitDLL.
    m_modules.push_back(Module{name, handle, false});
    if (!init(0, m_registry)) {
        if (onFailure) onFailure(path, "InitDLL failed");
        _Unload(path, false);
        return 0;
    }
    return 1;
}

void* HostModuleLoader::LoadObjectModule(const char* path) {
    std::string name;
    void* handle = _Open(path, name);
    if (!handle) return nullptr;
    auto init = reinterpret_cast<InitObjectDLLFunction>(dlsym(handle, "InitObjectDLL"));
    if (!init || !dlsym(handle, "ExitObjectDLL")) {
        if (onFailure) onFailure(path, "no InitObjectDLL/ExitObjectDLL export");
        dlclose(handle);
        return nullptr;
    }
    m_modules.push_back(Module{name, handle, true});
    void* factory = nullptr;
    init(m_registry, &factory);
    // Success is judged by the factory pointer alone, which stays null unless the library sets it.
    if (!factory) {
        if (onFailure) onFailure(path, "InitObjectDLL handed no factory");
        _Unload(path, true);
        return nullptr;
    }
    return factory;
}

int HostModuleLoader::_Unload(const char* path, bool objectLibrary) {
    std::string name = ModuleName(path);
    for (auto it = m_modules.begin(); it != m_modules.end(); ++it) {
        // The kind must match too: dllUnloadModule on an object library returns 0 and leaves it
        // loaded.
        if (!_SameNoCase(it->name, name) || it->objectLibrary != objectLibrary) continue;
        const char* exitName = objectLibrary ? "ExitObjectDLL" : "ExitDLL";
        // The exit export has to run before dlclose, which may unmap its code.
        if (auto exit = reinterpret_cast<ExitDLLFunction>(dlsym(it->handle, exitName))) exit();
        dlclose(it->handle);
        m_modules.erase(it);
        return 1;
    }
    return 0;
}

std::vector<std::string> HostModuleLoader::LoadedModules() const {
    std::vector<std::string> names;
    for (const Module& module : m_modules) names.push_back(module.name);
    return names;
}

void HostModuleLoader::UnloadAll() {
    while (!m_modules.empty()) {
        // A copy, since _Unload erases the list's element while still using the name passed to it.
        Module module = m_modules.back();
        if (_Unload(module.name.c_str(), module.objectLibrary)) continue;
        dlclose(module.handle);
        m_modules.pop_back();
    }
}

int HostModuleLoader::dllUnloadModule(const char* path) { return _Unload(path, false); }
int HostModuleLoader::UnloadObjectModule(const char* path) { return _Unload(path, true); }
