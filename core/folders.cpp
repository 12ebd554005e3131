/*
 * Answers file queries and keeps the folder stack through the shell's file manager, but removes,
 * renames and changes folder directly on the file system. The working directory belongs to the
 * whole process: the subfolder functions list whatever folder is current, so an earlier folder
 * change decides what they see.
 */
#include "core/folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "core/containers.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/fmg.h"
#include "interfaces/mmg.h"
#include "interfaces/registry.h"
#include "platform/win32/paths.h"

int FileExists(const char* name, int flag) {
    FileManagerInterface* files = ShellFileManager();
    return files ? files->fmgFileExists(name, flag) : 0;
}

int GetFileSize(const char* name) {
    FileManagerInterface* files = ShellFileManager();
    return files ? files->fmgGetFileSize(name) : -1;
}

void PushFolder() {
    if (FileManagerInterface* files = ShellFileManager()) files->fmgPushFolder();
}

void PopFolder() {
    if (FileManagerInterface* files = ShellFileManager()) files->fmgPopFolder();
}

void RemoveFile(const char* name) {
    if (StrIsEmpty(name)) return;
    // On Linux std::remove also deletes an empty folder; a failure is not reported.
    std::remove(win32::ResolvePath(name).c_str());
}

bool RenameFile(const char* newName, const char* oldName) {
    if (StrIsEmpty(newName) || StrIsEmpty(oldName)) return false;
    std::string from = win32::ResolvePath(oldName);
    std::string to = win32::ResolvePath(newName);
    // A move onto an existing name fails, as it does on Windows: nothing is ever replaced here.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two codes can mean that the file system or kernel lacks the no-replace flag; other
    // errors, such as an existing target, are final.
    if (errno != EINVAL && errno != ENOSYS) return false;
    struct stat info;
    // lstat does not follow links, so a dangling link also counts as an existing name.
    if (lstat(to.c_str(), &info) == 0) return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool ChangeFolder(const char* path) {
    if (StrIsEmpty(path)) return false;
    return win32::ChangeFolder(path);
}

bool TryChangeFolder(const char* path) {
    if (StrIsEmpty(path)) return false;
    char current[4096];
    // Remembered before moving, because the folder is tested by entering it and coming back; true
    // needs both moves to succeed.
    if (!getcwd(current, sizeof current)) return false;
    if (!win32::ChangeFolder(path)) return false;
    return chdir(current) == 0;
}

int CountSubfolders() { return static_cast<int>(win32::ListFolder(".", win32::ListKind::Folders).size()); }

void ListSubfolders(StringBufferClass* names) {
    // The caller must have allocated the buffer, since Append stores nothing without a block;
    // names go after those already held.
    if (!names) return;
    for (const std::string& name : win32::ListFolder(".", win32::ListKind::Folders)) names->Append(name.c_str());
}

void GetWorkingDirectory(char* buffer, int size) {
    if (!buffer) return;
    StrCopy(buffer, win32::CurrentFolderWindowsStyle().c_str(), size);
}

// Relative names used afterwards resolve in the new folder; without a registry or MMG the current
// one stays.
void SetTerrainDataFolder() {
    ComponentRegistryInterface* registry = ShellRegistry();
    if (!registry) return;
    FolderManagerInterface* folders = nullptr;
    AcquireComponentAs(registry, "MMG", &folders);
    if (folders) {
        char folder[260] = "";
        folders->mmgGetDataFolder(folder, sizeof folder);
        ChangeFolder(folder);
    }
    ReleaseComponentAs(registry, "MMG", &folders);
}
