/*
 * Turns a module name into a loaded shared object. BareName strips the extension and refuses names
 * with other characters, LoadLibrary looks in one folder, first by exact name and then ignoring
 * case, and the handle it returns serves GetProcAddress and FreeLibrary.
 */
#include "platform/win32/libraries.h"

#include <dlfcn.h>

#include <string>

#include "platform/win32/paths.h"

namespace win32 {
namespace {

std::string g_libraryFolder;

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

std::string BareName(const char* name) {
    if (!name) return std::string();
    std::string file(name);
    // "Menu.dll" becomes "Menu"; ".dll" alone is too short to strip and is then refused for its
    // dot, as is "a.dll.dll".
    if (file.size() > 4) {
        std::string extension = file.substr(file.size() - 4);
        for (char& c : extension) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        if (extension == ".DLL") file.resize(file.size() - 4);
    }
    if (file.empty()) return std::string();
    for (char c : file)
        if (!IsNameCharacter(c)) return std::string();
    return file;
}

std::string OwnFolder() {
    Dl_info info{};
    // dladdr names the binary that contains this function, so the default follows wherever that
    // binary is installed.
    if (!dladdr(reinterpret_cast<void*>(&OwnFolder), &info) || !info.dli_fname) return ".";
    std::string path(info.dli_fname);
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

bool IsBareModuleName(const char* name) { return !BareName(name).empty(); }

void SetLibraryFolder(const char* folder) { g_libraryFolder = folder ? folder : ""; }

void* LoadLibrary(const char* name) {
    std::string bare = BareName(name);
    if (bare.empty()) return nullptr;
    std::string folder = g_libraryFolder.empty() ? OwnFolder() : g_libraryFolder;
    std::string file = folder + "/" + bare + ".so";
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call; RTLD_LOCAL keeps
    // the library's exports out of global symbol lookup.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle) return handle;
    // The name matches without regard to case, as on the system the menu files were written for.
    for (const std::string& entry : ListFolder(folder.c_str(), ListKind::Files)) {
        // The 3 is the length of ".so", so the loop below can index both names alike.
        if (entry.size() != bare.size() + 3) continue;
        bool same = true;
        std::string wanted = bare + ".so";
        for (size_t i = 0; i < entry.size() && same; ++i) {
            char a = entry[i], b = wanted[i];
            if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
            if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
            same = a == b;
        }
        // The first match in byte order decides; if it does not load, no later match is tried.
        if (same) return dlopen((folder + "/" + entry).c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    return nullptr;
}

void* GetProcAddress(void* library, const char* exportName) {
    return library && exportName ? dlsym(library, exportName) : nullptr;
}

void FreeLibrary(void* library) {
    if (library) dlclose(library);
}

}  // namespace win32
