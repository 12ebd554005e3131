// FMG: files by handle over the disk, through the one path resolver (Windows-style names, any
// letter case). An archive "NAME.CAT" is a folder NAME.CAT/ whose files become visible, by their
// names relative to the archive, once it is mounted; loose files are found first. Received files
// live in a folder of their own outside the data.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "interfaces/fmg.h"

class HostFileManager final : public FileManagerInterface {
public:
    // receivedFolder empty: a fresh temporary folder, removed with the manager.
    explicit HostFileManager(const std::string& receivedFolder);
    ~HostFileManager();
    HostFileManager(const HostFileManager&) = delete;
    HostFileManager& operator=(const HostFileManager&) = delete;

    int fmgOpenArchive(const char* path) override;
    int fmgCloseArchive(const char* path) override;
    int fmgOpenFile(const char* name, int mode) override;
    void fmgCloseFile(int handle) override;
    int fmgReadFile(int handle, void* buffer, int count) override;
    void fmgSeekFile(int handle, int offset, int origin) override;
    int fmgCreateFile(const char* name) override;
    int fmgWriteFile(int handle, const void* data, int count) override;
    int fmgFileExists(const char* name, int flag) override;
    int fmgGetFileSize(const char* name) override;
    void fmgPushFolder() override;
    void fmgPopFolder() override;
    void fmgGetReceivedFileFolder(char* buffer, int size) override;
    void fmgClearReceivedFiles(int flag) override;
    void fmgStoreReceivedFile(const char* name, const void* data, int size) override;
    int fmgGetFileStamp(const char* name) override;

    // The on-disk file a name opens (loose first, then the mounted archives, newest first);
    // "" when there is none.
    std::string FindFile(const char* name) const;
    // The mounted archives' folders, oldest first.
    std::vector<std::string> MountedArchives() const;
    const std::string& ReceivedFolder() const { return m_receivedFolder; }
    int OpenHandles() const;

private:
    struct Archive {
        std::string folder;  // absolute, resolved when mounted
        int mounts;
    };
    std::vector<FILE*> m_files;  // index = handle; null = free
    std::vector<Archive> m_archives;
    std::vector<std::string> m_folderStack;
    std::string m_receivedFolder;
    bool m_ownsReceivedFolder = false;

    FILE* _File(int handle) const;
    int _Keep(FILE* file);
    // Through the host's reporter of unreadable files, under the operating system's path.
    void _ReportUnopened(const char* name, const std::string& reason) const;
};
