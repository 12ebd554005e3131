// A name-list file (pilot names, rank names, callsigns): plain text read whole, "[Name]" lines
// open sections, every other non-empty line that does not begin with ';' is an entry of the
// section above it. Nothing is trimmed. Section names and entries point into the one copy of the
// file's text; nothing is copied until an entry is handed out.
#pragma once
#include "core/containers.h"
#include "core/shell.h"

struct NameListSection {
    SHELL_ALLOCATED
    char* name;               // first, so the section list finds sections by name
    ListClass<char> entries;  // in file order
};

class NameListClass {
public:
    SHELL_ALLOCATED
    // Reads the file (extension LST when the name has none) from the current folder through the
    // file manager, so a folder, a device or a file beyond its size limit is refused with the
    // reason. A missing, empty or unreadable file gives a list without sections, traced.
    explicit NameListClass(const char* fileName);
    ~NameListClass();
    NameListClass(const NameListClass&) = delete;
    NameListClass& operator=(const NameListClass&) = delete;

    // 0 when the list has no sections, the name is empty or no section has it.
    int GetEntryCount(const char* section);
    // How many of format(1), format(2) ... exist before the first missing number.
    int CountNumberedSections(const char* format);
    // Copies the entry (at most size - 1 characters); buf untouched when section or index is
    // missing.
    void GetEntry(int index, const char* section, char* buf, int size);
    // A random entry into buf; its index, or -1 (buf untouched) when the section has none (traced
    // once a list).
    int GetRandomEntry(const char* section, char* buf, int size);
    // Index of the entry equal to name without regard to case; -1 when none.
    int FindEntry(const char* section, const char* name);
    // Replaces the list by the one these bytes hold (as if read from a file of length bytes).
    void ParseBytes(const char* bytes, int length);

    ListClass<NameListSection> sections;
    StringBufferClass text;
    char fileName[260] = "";  // for traces; empty for a list parsed from bytes
    bool saidEmpty = false;   // a section without names has been traced

private:
    NameListSection* _FindSection(const char* section);
    void _Free();
    void _Parse(int length);
};
