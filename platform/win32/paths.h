// The one path resolver between the system's Windows-style names and the disk: backslashes become
// slashes and each element is matched without regard to case (A-Z folded), an exact match winning.
#pragma once
#include <string>
#include <vector>

namespace win32 {

// The on-disk path for a Windows-style (or POSIX) path. Elements that match nothing are kept as
// written, so a path for a file about to be created resolves too. A leading drive ("C:") is dropped.
std::string ResolvePath(const char* path);

// Names in a folder (resolved as above), sorted by their bytes; "." and ".." left out.
enum class ListKind { Files, Folders, All };
std::vector<std::string> ListFolder(const char* path, ListKind kind);

// The current folder with '/' turned into '\', so the system's path logic resolves ".." against it.
std::string CurrentFolderWindowsStyle();

// Changes the process's current folder to the resolved path; false when that fails.
bool ChangeFolder(const char* path);

}  // namespace win32
