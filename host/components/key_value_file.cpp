/*
 * Turns small text files into trimmed lines, and those into key and value entries, for a whole
 * file or one section. A name is resolved to a path, the text is read in one go and _Lines blanks
 * what is to be skipped; _Entries then walks the lines, tracking whether it is inside the wanted
 * section. Lines are blanked and not removed, because an entry's line number is worked out from
 * its index. No state is kept between calls, so each one reads the file again.
 */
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

// Folds only A to Z, whatever the locale. A null b equals nothing, not even an empty a.
bool EqualNoCase(const std::string& a, const char* b) {
    if (!b) return false;
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    // Both must end together: "Max" against "MaxLines" leaves the loop at i = 3 with b[3] still
    // set, so they differ.
    return i == a.size() && !b[i];
}

namespace {

// The trimmed lines of a text, comments and blank lines emptied; section headers kept when asked.
std::vector<std::string> _Lines(const std::string& text, bool keepHeaders) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#' || (line[0] == '[' && !keepHeaders)) line.clear();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> _ReadLines(const char* name, bool keepHeaders, std::string* reason) {
    if (!name || !*name) return {};
    std::string path = win32::ResolvePath(name), text, why;
    if (!RegularFile::Read(path, &text, &why)) {
        std::string shown = RegularFile::ShownPath(path);
        RegularFile::ReportUnreadable(shown.c_str(), why);
        // Written only on failure, so a caller that tests *reason must pass in an empty string.
        if (reason) *reason = shown + ": " + why;
        return {};
    }
    return _Lines(text, keepHeaders);
}

// The name inside a "[name]" header line, trimmed; the rest of the line after ']' is ignored.
std::string _SectionName(const std::string& header) {
    size_t close = header.find(']');
    // For "[Radio]" close is 6, so five characters are taken from index 1. Without a ']' the whole
    // rest of the line is the name.
    return Trim(header.substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

std::vector<Entry> _Entries(const std::vector<std::string>& lines, const char* section, bool aboveHeaders = true) {
    std::vector<Entry> entries;
    bool inside = aboveHeaders;  // the lines above the first header belong to every reader
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        if (lines[i][0] == '[') {
            // Decided afresh at each header, so a section that appears twice gives the entries of
            // both places.
            inside = section && EqualNoCase(_SectionName(lines[i]), section);
            continue;
        }
        if (!inside) continue;
        Entry entry;
        size_t equals = lines[i].find('=');
        // Without '=' equals is npos and the whole line becomes the key. "a = b = c" gives key "a"
        // and value "b = c".
        entry.key = Trim(lines[i].substr(0, equals));
        entry.value = equals == std::string::npos ? std::string() : Trim(lines[i].substr(equals + 1));
        entry.line = static_cast<int>(i) + 1;
        if (!entry.key.empty()) entries.push_back(entry);
    }
    return entries;
}

}  // namespace

std::vector<std::string> SplitLines(const std::string& text) { return _Lines(text, false); }

std::vector<std::string> ReadLines(const char* name, std::string* reason) { return _ReadLines(name, false, reason); }

// ReadLines has already blanked the headers, so _Entries stays inside throughout and returns the
// entries of every section.
std::vector<Entry> ReadEntries(const char* name) { return _Entries(ReadLines(name), nullptr); }

std::vector<Entry> ReadSectionEntries(const char* name, const char* section) {
    return _Entries(_ReadLines(name, true, nullptr), section);
}

std::vector<Entry> ReadSectionOnlyEntries(const char* name, const char* section) {
    return _Entries(_ReadLines(name, true, nullptr), section, false);
}

}  // namespace KeyValueFile
