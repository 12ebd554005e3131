// The host's own small text files (sound lists, speech and message systems, control maps, control
// scripts): one "key = value" entry per line; lines starting with ';' or '#' and section headers
// in brackets are skipped. Names are Windows-style and found through the one path resolver,
// relative to the current folder.
#pragma once
#include <string>
#include <vector>

namespace KeyValueFile {

struct Entry {
    std::string key;    // trimmed
    std::string value;  // trimmed; empty when the line has no '='
    int line;           // 1-based
};

// The file's lines, trimmed; comments, blank lines and section headers come back empty, so the
// index of a line is its line number - 1. Empty when the file cannot be read (reported as
// unreadable, and the path and why in *reason) or name is null or empty.
std::vector<std::string> ReadLines(const char* name, std::string* reason = nullptr);
// The same for text already in memory.
std::vector<std::string> SplitLines(const std::string& text);
// The entries of ReadLines split at their first '='.
std::vector<Entry> ReadEntries(const char* name);
// The entries of one section only (its name in any letter case), with those above the first
// section header: a file that other readers share keeps its other sections to itself.
std::vector<Entry> ReadSectionEntries(const char* name, const char* section);
// The entries of one section only (its name in any letter case), without those above the first
// section header.
std::vector<Entry> ReadSectionOnlyEntries(const char* name, const char* section);

std::string Trim(const std::string& text);
bool EqualNoCase(const std::string& a, const char* b);

}  // namespace KeyValueFile
