#include "host/components/key_value_file.h"

#include <sstream>

#include "host/components/regular_file.h"
#include "platform/win32/paths.h"

namespace KeyValueFile {

std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool EqualNoCase(const std::string& a, const char* b) {
    if (!b) return false;
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return i == a.size() && !b[i];
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#' || line[0] == '[') line.clear();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> ReadLines(const char* name, std::string* reason) {
    if (!name || !*name) return {};
    std::string path = win32::ResolvePath(name), text, why;
    if (!RegularFile::Read(path, &text, &why)) {
        std::string shown = RegularFile::ShownPath(path);
        RegularFile::ReportUnreadable(shown.c_str(), why);
        if (reason) *reason = shown + ": " + why;
        return {};
    }
    return SplitLines(text);
}

std::vector<Entry> ReadEntries(const char* name) {
    std::vector<Entry> entries;
    std::vector<std::string> lines = ReadLines(name);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        Entry entry;
        size_t equals = lines[i].find('=');
        entry.key = Trim(lines[i].substr(0, equals));
        entry.value = equals == std::string::npos ? std::string() : Trim(lines[i].substr(equals + 1));
        entry.line = static_cast<int>(i) + 1;
        if (!entry.key.empty()) entries.push_back(entry);
    }
    return entries;
}

}  // namespace KeyValueFile
