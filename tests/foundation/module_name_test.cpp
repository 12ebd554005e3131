// DLL: a path only ever names a library of the deliverables' folders, by its file part.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/host.h"

namespace {

// The test library directory is the only folder to search, so a name resolves there or nowhere.
HostSettings TestLibOnly() {
    HostSettings settings;
    settings.deliverableFolders = {ENGINE_TESTLIB_DIR};
    return settings;
}

TEST(ModuleLoader, LoadsTheFilePartFromTheDeliverablesFolderInAnyCase) {
    // The spellings vary the case, the extension and the leading part: a folder, a drive, an
    // absolute path, parent steps. Only what follows the last slash or backslash counts, so
    // "/tmp/../etc/ShellProbeA" comes down to "ShellProbeA".
    const char* accepted[] = {
        "ShellProbeA.DLL", "shellprobea", "Data\\Flight\\SHELLPROBEA.DLL", "ShellProbeA.dll",
        "C:\\Elsewhere\\shellProbeA.Dll", "/tmp/../etc/ShellProbeA", "..\\..\\ShellProbeA.DLL",
    };
    for (const char* path : accepted) {
        SCOPED_TRACE(path);
        // A new host for each path keeps a registration from one round from satisfying the checks
        // of the next.
        Host host(TestLibOnly());
        // The result carries the spelling of the file on disk, with .so in place of .DLL, whatever
        // case the caller used.
        EXPECT_EQ(host.Modules().ModuleFile(path), std::string(ENGINE_TESTLIB_DIR "/ShellProbeA.so"));
        ASSERT_TRUE(host.Modules().dllLoadModule(path));
        EXPECT_TRUE(host.Registry().IsRegistered("PRA"));
        // Unloading resolves the same way, whatever the path's spelling.
        EXPECT_TRUE(host.Modules().dllUnloadModule("DATA\\shellprobea.DLL"));
        EXPECT_FALSE(host.Registry().IsRegistered("PRA"));
    }
}

TEST(ModuleLoader, RefusesEverythingButABareName) {
    // One .DLL ending may be dropped, and what is left must be a plain name. "x.so.DLL" and
    // "ShellProbeA.DLL.DLL" still hold a dot after that, and "Data\\" has an empty file part.
    const char* refused[] = {
        "", ".DLL", "..", "Data\\..", "Data\\", "a b.DLL", "x.so.DLL", "ShellProbeA.so", "ShellProbeA.DLL.DLL",
        "Shell*", "Shell?robeA", "ShellProbeA\t", "ShellProbeA.", ".ShellProbeA", "ShellProbeA.exe",
    };
    for (const char* path : refused) {
        SCOPED_TRACE(path);
        Host host(TestLibOnly());
        EXPECT_EQ(HostModuleLoader::ModuleName(path), "");
        EXPECT_EQ(host.Modules().dllLoadModule(path), 0);
        EXPECT_EQ(host.Modules().dllUnloadModule(path), 0);
    }
    Host host(TestLibOnly());
    EXPECT_EQ(host.Modules().dllLoadModule(nullptr), 0);
}

TEST(ModuleLoader, NoPathReachesALibraryOutsideTheFolder) {
    // A perfectly loadable library, just not in the deliverables' folder.
    std::string outside = std::filesystem::temp_directory_path() / ("outside-" + std::to_string(getpid()));
    // The process id in the folder's name keeps test runs at the same time apart.
    std::filesystem::create_directories(outside);
    std::filesystem::copy_file(std::string(ENGINE_TESTLIB_DIR "/ShellProbeA.so"), outside + "/Outsider.so");
    // Joined to the library folder, this relative path really does lead to the copy, so a loader
    // that kept the folders of a path would find it.
    std::string relative = std::filesystem::relative(outside, ENGINE_TESTLIB_DIR).string();
    const std::string paths[] = {
        outside + "/Outsider.so", outside + "/Outsider.DLL", outside + "\\Outsider", relative + "/Outsider.DLL",
        "../" + std::filesystem::path(outside).filename().string() + "/Outsider",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        Host host(TestLibOnly());
        // "Outsider" is an acceptable bare name, so here the empty result comes from the folder
        // holding no such library.
        EXPECT_EQ(host.Modules().ModuleFile(path.c_str()), "");
        EXPECT_EQ(host.Modules().dllLoadModule(path.c_str()), 0);
        EXPECT_FALSE(host.Registry().IsRegistered("PRA"));
    }
    std::filesystem::remove_all(outside);
}

TEST(ModuleLoader, ASecondLoadOfTheSameLibraryIsRefused) {
    Host host(TestLibOnly());
    ASSERT_TRUE(host.Modules().dllLoadModule("ShellProbeA"));
    // Another spelling still means the same library. The refused load adds no reference: one
    // unload is enough, and the next one returns 0.
    EXPECT_EQ(host.Modules().dllLoadModule("SHELLPROBEA.DLL"), 0);
    EXPECT_TRUE(host.Modules().dllUnloadModule("ShellProbeA"));
    EXPECT_EQ(host.Modules().dllUnloadModule("ShellProbeA"), 0);
}

}  // namespace
