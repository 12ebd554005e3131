/*
 * Cuts a name list into sections of entries and answers lookups by section, position, text or
 * chance. The constructor and ParseBytes each put one terminated copy of the text into a buffer,
 * which _Parse then splits in place, so section names and entries are pointers into it. The
 * lookups go through _FindSection, and a missing section reads as one without entries.
 */
#include "mission/world/name_list.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/folders.h"
#include "core/paths.h"
#include "core/strings.h"
#include "interfaces/fmg.h"
#include "interfaces/rnd.h"

NameListClass::NameListClass(const char* file) {
    char name[260];
    MakeFileName(nullptr, file, "LST", name, sizeof name);
    // Kept before the first return, so GetRandomEntry can still name the file in its trace when
    // loading failed.
    StrCopy(fileName, name, sizeof fileName);
    FileManagerInterface* files = ShellFileManager();
    if (!files) return;
    // Opened first: the file manager refuses what is no regular file, or too large, and says why.
    int handle = files->fmgOpenFile(name, 0);
    if (handle == -1) {
        DebugTrace("Name list %s cannot be read: it gives no names!", name);
        return;
    }
    int size = GetFileSize(name);
    if (size <= 0 || !text.Allocate(size)) {
        files->fmgCloseFile(handle);
        DebugTrace("Name list %s is empty: it gives no names!", name);
        return;
    }
    // At most the file's size, whatever the file does meanwhile: the byte after it stays the
    // terminator of the last line.
    int read = files->fmgReadFile(handle, text.base, size);
    files->fmgCloseFile(handle);
    if (read <= 0) {
        DebugTrace("Name list %s cannot be read: it gives no names!", name);
        return;
    }
    if (read > size) read = size;
    text.base[read] = 0;
    _Parse(read);
    // Entries are counted, not sections: a file with nothing but headers is traced too.
    int names = 0;
    for (ListNode* node = sections.head; node; node = node->next) names += static_cast<NameListSection*>(node->item)->entries.count;
    if (names == 0) DebugTrace("Name list %s holds no names!", name);
}

NameListClass::~NameListClass() { _Free(); }

void NameListClass::_Free() {
    // Sections go while the nodes still lead to them, and the text last, because names and entries
    // point into it.
    for (ListNode* node = sections.head; node; node = node->next) delete static_cast<NameListSection*>(node->item);
    sections.Clear();
    text.Free();
}

// The old list is dropped before the checks, so null or empty input leaves an empty list. The
// bytes must not lie in this list's own text.
void NameListClass::ParseBytes(const char* bytes, int length) {
    _Free();
    if (!bytes || length <= 0 || !text.Allocate(length)) return;
    std::memcpy(text.base, bytes, static_cast<size_t>(length));
    text.base[length] = 0;
    _Parse(length);
}

void NameListClass::_Parse(int length) {
    char* base = text.base;
    // Line ends become terminators, so "\r\n" leaves an empty line that is skipped below. In
    // "[A]\r\nBob\n" lines start at 0, 4 and 5, and the one at 4 is empty.
    for (int i = 0; i < length; ++i)
        if (base[i] == '\r' || base[i] == '\n') base[i] = 0;
    NameListSection* current = nullptr;
    for (int start = 0; start < length;) {
        char* line = base + start;
        int lineLength = 0;
        while (start + lineLength < length && line[lineLength]) ++lineLength;
        start += lineLength + 1;
        if (lineLength == 0) continue;
        if (line[0] == '[') {
            if (line[lineLength - 1] == ']') line[lineLength - 1] = 0;
            current = new NameListSection;
            if (current) {
                current->name = line + 1;
                if (!sections.Append(current)) {
                    delete current;
                    // Entries under a section that could not be added are dropped rather than
                    // joined to the section before it.
                    current = nullptr;
                }
            }
            if (!current) DebugTrace("Unable to append section %s to the list!", line + 1);
            continue;
        }
        if (current && line[0] != ';') current->entries.Append(line);
    }
}

NameListSection* NameListClass::_FindSection(const char* section) {
    if (!sections.count || StrIsEmpty(section)) return nullptr;
    return sections.FindByName(section) ? sections.GetCurrent() : nullptr;
}

int NameListClass::GetEntryCount(const char* section) {
    NameListSection* found = _FindSection(section);
    return found ? found->entries.count : 0;
}

// Stops at the first gap: with numbers 1, 2 and 4 present the result is 2. The format needs an
// integer conversion, or an existing section would be found for ever.
int NameListClass::CountNumberedSections(const char* format) {
    int count = 0;
    for (;; ++count) {
        char name[260];
        std::snprintf(name, sizeof name, format, count + 1);
        if (!_FindSection(name)) return count;
    }
}

void NameListClass::GetEntry(int index, const char* section, char* buf, int size) {
    NameListSection* found = _FindSection(section);
    if (!found || index < 0 || index >= found->entries.count || !buf) return;
    StrCopy(buf, found->entries.Get(index), size);
}

int NameListClass::GetRandomEntry(const char* section, char* buf, int size) {
    NameListSection* found = _FindSection(section);
    if (!found || found->entries.count < 1) {
        // The flag belongs to the list, so one empty section silences the trace for the others.
        if (!saidEmpty)
            DebugTrace("Name list %s has no names in section %s!", fileName[0] ? fileName : "(bytes)",
                       section ? section : "");
        saidEmpty = true;
        return -1;
    }
    int count = found->entries.count;
    RandomNumberInterface* random = ShellRandom();
    // The fraction is cut off: in a section of 3 a draw of 2.7 gives index 2. Without a generator
    // the first entry is taken.
    int index = random ? static_cast<int>(random->rndGetFloat(static_cast<float>(count))) : 0;
    // A draw equal to the range (a scripted draw, or rounding) stays inside the section.
    if (index >= count) index = count - 1;
    if (index < 0) index = 0;
    if (buf) StrCopy(buf, found->entries.Get(index), size);
    return index;
}

int NameListClass::FindEntry(const char* section, const char* name) {
    NameListSection* found = _FindSection(section);
    if (!found || StrIsEmpty(name)) return -1;
    int index = 0;
    // The first of several equal entries wins.
    for (ListNode* node = found->entries.head; node; node = node->next, ++index)
        if (StrEqual(static_cast<const char*>(node->item), name, 0)) return index;
    return -1;
}
