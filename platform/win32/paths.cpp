/*
 * Translates Windows-style paths to names on disk and offers folder operations built on that.
 * ResolvePath walks a path from left to right and passes each element, with the part already
 * resolved, to _MatchElement, which searches that folder when the exact name is absent. ListFolder
 * and ChangeFolder resolve their argument first.
 */
#include "platform/win32/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace win32 {
namespace {

int _Fold(int c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

bool _EqualNoCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (_Fold(static_cast<unsigned char>(a[i])) != _Fold(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// lstat does not follow links, so a link whose target is gone still counts as an exact match.
bool _Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// The name in folder that element names: itself when it exists as written, else the first
// case-insensitive match in byte order, else element unchanged.
std::string _MatchElement(const std::string& folder, const std::string& element) {
    // An empty folder stands for the current one, and "/" is special so that no double slash is
    // formed.
    std::string candidate = folder.empty() ? element : (folder == "/" ? "/" + element : folder + "/" + element);
    if (element == "." || element == ".." || _Exists(candidate)) return element;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return element;
    std::string best;
    while (dirent* entry = readdir(dir)) {
        // readdir has no fixed order; keeping the smallest name makes the choice repeatable. With
        // "MAP" and "Map" on disk, "map" gives "MAP".
        if (_EqualNoCase(element, entry->d_name) && (best.empty() || std::strcmp(entry->d_name, best.c_str()) < 0))
            best = entry->d_name;
    }
    closedir(dir);
    return best.empty() ? element : best;
}

}  // namespace

std::string ResolvePath(const char* path) {
    if (!path) return std::string();
    std::string text(path);
    std::replace(text.begin(), text.end(), '\\', '/');
    // Only the two characters of the drive go: "C:\Data" becomes "/Data", while "C:Data" becomes
    // the relative "Data". Setting bit 32 folds the letter to lower case.
    if (text.size() >= 2 && text[1] == ':' && ((text[0] | 32) >= 'a' && (text[0] | 32) <= 'z')) text.erase(0, 2);
    std::string result;
    size_t position = 0;
    if (!text.empty() && text[0] == '/') {
        result = "/";
        position = 1;
    }
    while (position <= text.size()) {
        size_t next = text.find('/', position);
        if (next == std::string::npos) next = text.size();
        std::string element = text.substr(position, next - position);
        // Doubled and trailing slashes yield empty elements, which are dropped: "a//b/" gives
        // "a/b".
        if (!element.empty()) {
            std::string matched = _MatchElement(result, element);
            if (result.empty()) result = matched;
            else if (result == "/") result += matched;
            else result += "/" + matched;
        }
        position = next + 1;
    }
    if (result.empty() && !text.empty()) result = ".";
    return result;
}

std::vector<std::string> ListFolder(const char* path, ListKind kind) {
    std::vector<std::string> names;
    std::string folder = (path && *path) ? ResolvePath(path) : std::string(".");
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, "..")) continue;
        if (kind != ListKind::All) {
            struct stat info;
            std::string full = folder + "/" + entry->d_name;
            // stat follows links, so a link to a folder is listed as a folder. A link without a
            // target is skipped here but appears under ListKind::All.
            if (stat(full.c_str(), &info) != 0) continue;
            bool isFolder = S_ISDIR(info.st_mode);
            if (isFolder != (kind == ListKind::Folders)) continue;
        }
        names.emplace_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::strcmp(a.c_str(), b.c_str()) < 0;
    });
    return names;
}

std::string CurrentFolderWindowsStyle() {
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer)) return std::string(".");
    std::string text(buffer);
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

bool ChangeFolder(const char* path) {
    if (!path || !*path) return false;
    // The current folder belongs to the whole process, so this changes how relative paths resolve
    // for all its threads.
    return chdir(ResolvePath(path).c_str()) == 0;
}

}  // namespace win32
