/*
 * Opens and reads files through one guarded step: Open settles what the path is and hands back a
 * stream, and Read draws the whole content through it in blocks, checking the size again as it
 * goes. NotAFileReason examines a path without opening it and shares the wording of the refusals.
 * Failures come back as text; passing one on to the program-wide reporter is left to the caller.
 */
#include "host/components/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace RegularFile {

namespace {

RegularFile::UnreadableReporter g_UnreadableReporter = nullptr;

std::string _KindReason(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    return "is not a regular file";
}

std::string _TooLarge() { return "is larger than " + std::to_string(kMaxFileBytes) + " bytes"; }

}  // namespace

std::FILE* Open(const std::string& path, std::string* reason) {
    std::string why;
    std::FILE* file = nullptr;
    // Non-blocking, so opening a pipe never waits for a writer; cleared again for the reads.
    int descriptor = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info;
    // The empty name is tested first: open was not called for it, so errno would hold some older
    // error.
    if (path.empty()) {
        why = "has no name";
    } else if (descriptor == -1) {
        why = errno == ENOENT ? "does not exist" : std::strerror(errno);
    } else if (fstat(descriptor, &info) != 0) {
        why = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        why = _KindReason(info.st_mode);
    } else if (info.st_size > kMaxFileBytes) {
        why = _TooLarge();
    } else {
        int flags = fcntl(descriptor, F_GETFL);
        if (flags != -1) fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
        file = fdopen(descriptor, "rb");
        // The stream owns the descriptor from here and fclose closes it; -1 keeps the close below
        // from closing it a second time.
        if (file) descriptor = -1;
        else why = std::strerror(errno);
    }
    if (descriptor != -1) ::close(descriptor);
    if (!file && reason) *reason = why;
    return file;
}

std::string NotAFileReason(const std::string& path) {
    struct stat info;
    // A path that stat cannot examine, for whatever cause, also gives an empty reason.
    if (path.empty() || stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return std::string();
    return _KindReason(info.st_mode);
}

bool Read(const std::string& path, std::string* content, std::string* reason) {
    std::FILE* file = Open(path, reason);
    if (!file) return false;
    std::string text;
    char block[65536];
    size_t got;
    bool tooLarge = false;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        // The file can grow after Open checked its size. Testing before the append keeps text
        // within the cap; exactly kMaxFileBytes still passes.
        if (static_cast<long long>(text.size() + got) > kMaxFileBytes) {
            tooLarge = true;
            break;
        }
        text.append(block, got);
    }
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLarge || failed) {
        if (reason) *reason = tooLarge ? _TooLarge() : "could not be read";
        return false;
    }
    // Written on success alone, so a failed read leaves the caller's string as it was.
    if (content) *content = std::move(text);
    return true;
}

std::string ShownPath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char folder[PATH_MAX];
    if (!getcwd(folder, sizeof folder)) return path;
    // With /data as the current folder, "././a.txt" becomes "/data/a.txt"; a leading "../" is kept
    // as it stands.
    std::string relative = path;
    while (relative.compare(0, 2, "./") == 0) relative.erase(0, 2);
    return std::string(folder) + "/" + relative;
}

void SetUnreadableReporter(UnreadableReporter reporter) { g_UnreadableReporter = reporter; }
UnreadableReporter GetUnreadableReporter() { return g_UnreadableReporter; }

void ReportUnreadable(const char* name, const std::string& reason) {
    if (g_UnreadableReporter) g_UnreadableReporter(name ? name : "", reason.c_str());
}

}  // namespace RegularFile
