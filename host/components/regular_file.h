// The host's one way of reading a file it did not write. Only regular files are opened: a folder,
// a device or a pipe where a file is expected is refused at once, never waited on or read without
// end. A file larger than kMaxFileBytes (far above any real data file) is refused too, so no
// reader takes in bytes without a bound.
#pragma once
#include <cstdio>
#include <string>

namespace RegularFile {

constexpr long long kMaxFileBytes = 256LL * 1024 * 1024;

// Opens an operating-system path for binary reading; null, and why in *reason, when it is not a
// regular file of at most kMaxFileBytes or cannot be opened.
std::FILE* Open(const std::string& path, std::string* reason);
// Why what stands at the path is no file to read (a folder, a device, a pipe), without opening
// it; empty when it is a regular file or nothing stands there.
std::string NotAFileReason(const std::string& path);
// The whole file; false, and why in *reason, as for Open (or when it grew past the cap).
bool Read(const std::string& path, std::string* content, std::string* reason);

// The path as the operating system names it, absolute, for messages: a relative path is joined
// to the current folder, so it still means something after the reader has changed folder.
std::string ShownPath(const std::string& path);

// Every host reader reports a file it could not read here (name as given by the caller, the
// reason); null (the default) reports nothing. simhost --verbose sets it.
using UnreadableReporter = void (*)(const char* name, const char* reason);
void SetUnreadableReporter(UnreadableReporter reporter);
UnreadableReporter GetUnreadableReporter();
void ReportUnreadable(const char* name, const std::string& reason);

}  // namespace RegularFile
