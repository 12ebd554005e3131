/*
 * Maps names to files on disk and keeps the open ones in a table whose index is the handle.
 * Lookups for reading, size, existence and stamp share FindFile, so they agree on which file a
 * name means, while creating a file goes straight to the loose path. Mounted archives are a
 * counted list of absolute folders searched after the loose files. Received files take a separate
 * path: they are written under their bare name into one folder, which the destructor removes only
 * if the constructor made it.
 */
#include "host/components/file_manager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "host/components/component_helpers.h"
#include "host/components/regular_file.h"
#include "platform/win32/paths.h"

namespace {

bool _IsFile(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool _IsFolder(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool _HasArchiveExtension(const std::string& path) {
    if (path.size() < 4) return false;
    std::string extension = path.substr(path.size() - 4);
    for (char& c : extension)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return extension == ".CAT";
}

// Empty when the path does not exist or cannot be resolved, since realpath needs every part of it
// to be there.
std::string _Absolute(const std::string& path) {
    char buffer[PATH_MAX];
    if (!realpath(path.c_str(), buffer)) return std::string();
    return buffer;
}

// mkdtemp overwrites the six X's in place, so it needs a writable, null-terminated copy of the
// pattern rather than the string itself.
std::string _MakeTemporaryFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/simhost-received-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return std::string();
    return buffer.data();
}

void _RemoveFilesIn(const std::string& folder) {
    for (const std::string& name : win32::ListFolder(folder.c_str(), win32::ListKind::Files))
        std::remove((folder + "/" + name).c_str());
}

// CRC-32 (IEEE 802.3, reflected, polynomial 0xEDB88320) of the file's bytes.
uint32_t _Crc32(FILE* file) {
    struct Table {
        uint32_t entries[256];
        Table() {
            for (uint32_t n = 0; n < 256; ++n) {
                uint32_t c = n;
                for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                entries[n] = c;
            }
        }
    };
    // Built once, on the first call, and shared by all later ones.
    static const Table table;
    uint32_t crc = 0xFFFFFFFFu;
    unsigned char buffer[65536];
    size_t count;
    // The running value carries over from block to block, so the block size does not affect the
    // result and a long file needs no more memory than a short one. An empty file skips the loop
    // and gives 0.
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        for (size_t i = 0; i < count; ++i) crc = table.entries[(crc ^ buffer[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace

HostFileManager::HostFileManager(const std::string& receivedFolder) {
    if (receivedFolder.empty()) {
        m_receivedFolder = _MakeTemporaryFolder();
        // When no folder could be made the name stays empty: nothing is owned, and storing or
        // clearing received files does nothing.
        m_ownsReceivedFolder = !m_receivedFolder.empty();
    } else {
        m_receivedFolder = receivedFolder;
        // The result is not looked at because the folder may already exist. This has to come
        // before _Absolute, which cannot resolve a folder that is not there.
        mkdir(m_receivedFolder.c_str(), 0755);
        std::string absolute = _Absolute(m_receivedFolder);
        // An absolute name keeps pointing at the same folder when fmgPopFolder changes the current
        // one.
        if (!absolute.empty()) m_receivedFolder = absolute;
    }
}

HostFileManager::~HostFileManager() {
    for (FILE* file : m_files)
        if (file) std::fclose(file);
    if (m_ownsReceivedFolder) {
        // rmdir takes only an empty folder, so the files have to go first.
        _RemoveFilesIn(m_receivedFolder);
        rmdir(m_receivedFolder.c_str());
    }
}

// Null stands for a handle out of range as well as for a closed one, so callers need a single
// test.
FILE* HostFileManager::_File(int handle) const {
    if (handle < 0 || handle >= static_cast<int>(m_files.size())) return nullptr;
    return m_files[static_cast<size_t>(handle)];
}

// Takes the lowest free slot before growing the table. With 0, 1 and 2 open, closing 1 makes the
// next file handle 1 again, so a handle kept after closing may come to name another file.
int HostFileManager::_Keep(FILE* file) {
    for (size_t i = 0; i < m_files.size(); ++i)
        if (!m_files[i]) {
            m_files[i] = file;
            return static_cast<int>(i);
        }
    m_files.push_back(file);
    return static_cast<int>(m_files.size() - 1);
}

void HostFileManager::_ReportUnopened(const char* name, const std::string& reason) const {
    std::string shown = RegularFile::ShownPath(win32::ResolvePath(name ? name : ""));
    RegularFile::ReportUnreadable(shown.empty() ? "(no name)" : shown.c_str(), reason);
}

int HostFileManager::OpenHandles() const {
    return static_cast<int>(std::count_if(m_files.begin(), m_files.end(), [](FILE* file) { return file != nullptr; }));
}

std::string HostFileManager::FindFile(const char* name) const {
    if (!name || !*name) return std::string();
    std::string loose = win32::ResolvePath(name);
    if (_IsFile(loose)) return loose;
    // Archive names are relative to the archive; an absolute name is never looked up there.
    if (name[0] == '\\' || name[0] == '/') return std::string();
    // Runs from the newest mount back, so of two archives holding the same name the one mounted
    // last wins.
    for (auto it = m_archives.rbegin(); it != m_archives.rend(); ++it) {
        std::string inside = win32::ResolvePath((it->folder + "/" + name).c_str());
        if (_IsFile(inside)) return inside;
    }
    return std::string();
}

std::vector<std::string> HostFileManager::MountedArchives() const {
    std::vector<std::string> folders;
    for (const Archive& archive : m_archives) folders.push_back(archive.folder);
    return folders;
}

int HostFileManager::fmgOpenArchive(const char* path) {
    if (!path || !*path) return 0;
    std::string folder = win32::ResolvePath(path);
    if (!_HasArchiveExtension(folder) || !_IsFolder(folder)) {
        _ReportUnopened(path, _HasArchiveExtension(folder) ? "is not an archive folder" : "is not an archive (NAME.CAT)");
        return 0;
    }
    // Stored absolute so that two spellings of one folder count as the same mount, and so that
    // lookups do not depend on the current folder.
    folder = _Absolute(folder);
    for (Archive& archive : m_archives)
        if (archive.folder == folder) {
            // A repeated mount only raises the count and keeps the archive's place in the search
            // order. Two opens need two closes before its files disappear.
            ++archive.mounts;
            return 1;
        }
    m_archives.push_back(Archive{folder, 1});
    return 1;
}

int HostFileManager::fmgCloseArchive(const char* path) {
    if (!path || !*path) return 0;
    // Resolved the same way as in fmgOpenArchive, or the comparison with the stored folders would
    // not match.
    std::string folder = _Absolute(win32::ResolvePath(path));
    for (auto it = m_archives.begin(); it != m_archives.end(); ++it) {
        if (it->folder != folder) continue;
        // Erasing invalidates the iterator, so the loop must not go on after it; the return below
        // sees to that.
        if (--it->mounts == 0) m_archives.erase(it);
        return 1;
    }
    return 0;
}

// Mode 0 is the one that opens a file; with another mode the call reports the name and returns -1.
int HostFileManager::fmgOpenFile(const char* name, int mode) {
    std::string path = FindFile(name);
    std::string reason = "cannot be opened for reading";
    FILE* file = nullptr;
    if (mode == 0) {
        // Nothing found: the loose name says why (missing, a folder, a device ...).
        file = RegularFile::Open(path.empty() ? win32::ResolvePath(name ? name : "") : path, &reason);
        // The open can succeed although the search found nothing, for instance when the file
        // appears between the two. The search's answer stands, and the file is closed so that it
        // does not leak.
        if (file && path.empty()) {
            std::fclose(file);
            file = nullptr;
            reason = "does not exist";
        }
    }
    if (!file) {
        _ReportUnopened(name, reason);
        return -1;
    }
    return _Keep(file);
}

void HostFileManager::fmgCloseFile(int handle) {
    FILE* file = _File(handle);
    if (!file) return;
    std::fclose(file);
    // The slot is emptied, not erased: erasing would shift the later files and change their
    // handles.
    m_files[static_cast<size_t>(handle)] = nullptr;
}

// Returns the bytes read, which is less than count near the end of the file and 0 at it; -1 is
// kept for a bad handle, buffer or count.
int HostFileManager::fmgReadFile(int handle, void* buffer, int count) {
    FILE* file = _File(handle);
    if (!file || !buffer || count < 0) return -1;
    return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(count), file));
}

void HostFileManager::fmgSeekFile(int handle, int offset, int origin) {
    FILE* file = _File(handle);
    if (!file) return;
    // An origin other than 1 or 2 counts from the start of the file.
    int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    std::fseek(file, offset, whence);
}

int HostFileManager::fmgCreateFile(const char* name) {
    if (!name || !*name) return -1;
    std::string path = win32::ResolvePath(name);
    // "wb" empties a file that already exists. As FindFile is not asked, creating a name found
    // only in an archive makes a loose file, which later lookups then find first.
    FILE* file = _IsFolder(path) ? nullptr : std::fopen(path.c_str(), "wb");
    if (!file) {
        _ReportUnopened(name, _IsFolder(path) ? "is a folder, not a file" : "cannot be created");
        return -1;
    }
    // Unbuffered: each write reaches the file before fmgWriteFile answers, so a full disk shows in
    // the count it returns. Buffered, the last bytes would fail only when fmgCloseFile, which
    // answers nothing, flushed them, and a cut-short file would pass for a whole one.
    std::setvbuf(file, nullptr, _IONBF, 0);
    return _Keep(file);
}

int HostFileManager::fmgWriteFile(int handle, const void* data, int count) {
    FILE* file = _File(handle);
    if (!file || !data || count < 0) return -1;
    return static_cast<int>(std::fwrite(data, 1, static_cast<size_t>(count), file));
}

int HostFileManager::fmgFileExists(const char* name, int) {
    if (!name || !*name) return 0;
    if (!FindFile(name).empty()) return 1;
    std::string loose = win32::ResolvePath(name);
    // An archive folder counts as existing whether or not it is mounted, so a caller can test for
    // it before fmgOpenArchive.
    if (_HasArchiveExtension(loose) && _IsFolder(loose)) return 1;
    // Something that stands where the file was looked for but is no file (a folder, a device, a
    // pipe) is said: the caller takes the file as missing and skips what it would have read.
    std::string reason = RegularFile::NotAFileReason(loose);
    if (!reason.empty()) _ReportUnopened(name, reason);
    return 0;
}

int HostFileManager::fmgGetFileSize(const char* name) {
    std::string path = FindFile(name);
    struct stat info;
    // A file too large to be opened reads as missing here too, so no reader sizes a buffer by it.
    if (path.empty() || stat(path.c_str(), &info) != 0 || info.st_size > RegularFile::kMaxFileBytes) return -1;
    return static_cast<int>(info.st_size);
}

void HostFileManager::fmgPushFolder() {
    char buffer[PATH_MAX];
    // A failed getcwd still pushes an entry, so that each push keeps its matching pop.
    m_folderStack.emplace_back(getcwd(buffer, sizeof buffer) ? buffer : ".");
}

void HostFileManager::fmgPopFolder() {
    if (m_folderStack.empty()) return;
    if (chdir(m_folderStack.back().c_str()) != 0) _ReportUnopened(m_folderStack.back().c_str(), "cannot be entered again");
    // Dropped even when the folder could not be entered, so the next pop goes to the one pushed
    // before it.
    m_folderStack.pop_back();
}

void HostFileManager::fmgGetReceivedFileFolder(char* buffer, int size) {
    if (!buffer || size <= 0) return;
    // Handed over Windows-style, like every folder that comes from the operating system.
    std::string folder = m_receivedFolder;
    std::replace(folder.begin(), folder.end(), '/', '\\');
    // One byte is held back for the terminator: with size 4, "\tmp\a" is cut to "\tm".
    size_t count = std::min(folder.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, folder.data(), count);
    buffer[count] = '\0';
}

void HostFileManager::fmgClearReceivedFiles(int) {
    if (!m_receivedFolder.empty()) _RemoveFilesIn(m_receivedFolder);
}

void HostFileManager::fmgStoreReceivedFile(const char* name, const void* data, int size) {
    if (!name || m_receivedFolder.empty() || size < 0 || (size > 0 && !data)) return;
    // Only the file part: a name from a peer never chooses where the file goes.
    std::string file = FilePartOfName(name);
    if (file.empty() || file == "." || file == ".." || file.find(':') != std::string::npos) {
        _ReportUnopened(name, "is not a file name a received file may have");
        return;
    }
    std::string path = m_receivedFolder + "/" + file;
    // The bytes go to "name.part" and take the final name only once complete. A failed write thus
    // leaves an earlier file of that name as it was.
    std::string temporary = path + ".part";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) {
        _ReportUnopened(temporary.c_str(), "cannot be created");
        return;
    }
    bool written = size == 0 || std::fwrite(data, 1, static_cast<size_t>(size), out) == static_cast<size_t>(size);
    // fclose stands first so that it runs even after a failed write. It also flushes the buffered
    // bytes, so its failure means the file is not whole.
    written = std::fclose(out) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        _ReportUnopened(path.c_str(), "could not be written");
    }
}

int HostFileManager::fmgGetFileStamp(const char* name) {
    std::string path = FindFile(name);
    FILE* file = path.empty() ? nullptr : RegularFile::Open(path, nullptr);
    if (!file) return 0;
    uint32_t stamp = _Crc32(file);
    std::fclose(file);
    // The 32-bit checksum keeps its bits but may come out negative; compare stamps for equality,
    // not order. A file that cannot be opened gives 0.
    return static_cast<int>(stamp);
}
