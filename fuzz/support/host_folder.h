// A temporary data root for the run of a fuzz target (in memory where /dev/shm exists: every
// input may be saved, and saves are synced), removed when the process ends, and a host over it
// that lends the file manager and memory the readers go through.
#pragma once
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/host.h"

struct FuzzFolder {
    std::string path;
    explicit FuzzFolder(const char* prefix) {
        std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/") + std::string(prefix) + "_XXXXXX";
        path = mkdtemp(pattern.data());
    }
    ~FuzzFolder() { nftw(path.c_str(), _RemoveEntry, 8, FTW_DEPTH | FTW_PHYS); }

private:
    static int _RemoveEntry(const char* entry, const struct stat*, int, struct FTW*) { return remove(entry); }
};

// The one folder of this process, made on first use under prefix.
inline FuzzFolder& FuzzDataFolder(const char* prefix) {
    static FuzzFolder folder(prefix);
    return folder;
}

// The one host of this process, its data root the fuzz folder.
inline Host& FuzzHost(const char* prefix) {
    static Host host([prefix] {
        HostSettings settings = TestHostSettings();
        settings.dataRoot = FuzzDataFolder(prefix).path;
        return settings;
    }());
    return host;
}
