/*
 * Reads INI files into sections and keys, answers typed lookups, takes changes and writes the
 * result back. The files' text stays in one buffer that is cut into strings in place; names and
 * most values are pointers into it, and setters append to its end. Sections and keys are records
 * released together with the document. Parsing stores text, integer and float readings of each
 * key, while the key's type, changed by getters and setters alike, decides which reading is saved.
 * Save writes a temporary file and renames it over the target.
 */
#include "core/ini_file.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "core/folders.h"
#include "core/numbers.h"
#include "core/paths.h"
#include "core/strings.h"
#include "interfaces/fmg.h"
#include "platform/win32/paths.h"

// The files being read, innermost first: an include of one of them is a cycle.
struct IniIncludeChain {
    // Points to the record in the enclosing _ParseFile call, so it is valid only while that call
    // runs; null for the document's own file.
    const IniIncludeChain* outer;
    std::string identity;
};

namespace {

constexpr int kNameSize = 260;
// The cycle check stops files that include each other; this limit bounds the recursion for chains
// of different files. The document counts as one of the 64.
constexpr int kMaxIncludeDepth = 64;

// One file as the include check compares it: the real path when it exists on disk, else the
// resolved path, so "a.ini", ".\A.INI" and "sub\..\a.ini" name the same file.
std::string _FileIdentity(const char* fileName) {
    std::string resolved = win32::ResolvePath(fileName);
    // With a null buffer realpath allocates its result with malloc, so it must go back through
    // free.
    if (char* real = realpath(resolved.c_str(), nullptr)) {
        std::string identity(real);
        free(real);
        return identity;
    }
    return resolved;
}

bool _IsIncludeCycle(const IniIncludeChain* chain, const std::string& identity, int* depth) {
    *depth = 0;
    // The depth is complete only when no cycle is found, which is the only case where the caller
    // uses it.
    for (const IniIncludeChain* file = chain; file; file = file->outer, ++*depth)
        if (file->identity == identity) return true;
    return false;
}

// The first "%[flags][width][.precision]d|i|u" of format takes the number; "%%" is a percent
// sign; any other '%' is an ordinary character, so a format that comes from data can neither read
// arguments it was not given nor write past the name.
// True when the number was placed (a format without one names the same thing for every number).
bool _FormatNumberedName(char* out, int size, const char* format, int number) {
    int used = 0;
    bool numberPlaced = false;
    // Drops what does not fit and keeps one byte for the terminator.
    auto put = [&](const char* text, int length) {
        for (int i = 0; i < length && used < size - 1; ++i) out[used++] = text[i];
    };
    // With number 7, "Unit%02d" gives "Unit07" and "100%%" gives "100%". "%s" stays as it is, and
    // so does a second "%d" after the number has been placed.
    for (const char* p = format; *p;) {
        if (*p != '%') {
            put(p++, 1);
            continue;
        }
        if (p[1] == '%') {
            put("%", 1);
            p += 2;
            continue;
        }
        const char* q = p + 1;
        while (*q && std::strchr("-+ 0#", *q)) ++q;
        int digits = 0;
        while (*q >= '0' && *q <= '9') ++q, ++digits;
        // Three digits limit width and precision to 999 each, which number_text can hold.
        bool valid = digits <= 3;
        if (*q == '.') {
            ++q;
            digits = 0;
            while (*q >= '0' && *q <= '9') ++q, ++digits;
            valid = valid && digits <= 3;
        }
        if (!numberPlaced && valid && (*q == 'd' || *q == 'i' || *q == 'u')) {
            char conversion[16];
            int length = static_cast<int>(q - p) + 1;
            std::memcpy(conversion, p, static_cast<size_t>(length));
            // The number is an int, so i and u are formatted as d as well.
            conversion[length - 1] = 'd';
            conversion[length] = 0;
            char number_text[1100];
            int written = FormatNumber(number_text, sizeof number_text, conversion, number);
            // A returned length beyond the buffer is cut back, so put never reads past
            // number_text.
            if (written > static_cast<int>(sizeof number_text) - 1) written = sizeof number_text - 1;
            put(number_text, written < 0 ? 0 : written);
            numberPlaced = true;
            p = q + 1;
            continue;
        }
        put(p++, 1);
    }
    out[used] = 0;
    return numberPlaced;
}

// A zero byte counts as a line end because the lines are walked as C strings.
bool _IsLineEnd(char c) { return c == '\r' || c == '\n' || c == 0; }

}  // namespace

// The names already in a list, hashed without regard to case, so the parser's duplicate checks
// cost one probe instead of a walk through every section or key read so far. Without memory for
// the table the parser falls back to the list's own search.
class IniNameIndex {
public:
    IniNameIndex() = default;
    // Only the table is owned. The slots hold the callers' pointers, so an indexed name must stay
    // in place and unchanged for as long as the index is used.
    ~IniNameIndex() { FreeBlockMemory(m_slots); }
    IniNameIndex(const IniNameIndex&) = delete;
    IniNameIndex& operator=(const IniNameIndex&) = delete;

    // Keeps the table's capacity for the next section. A failed state is kept as well, so callers
    // go on searching the list.
    void Clear() {
        if (m_slots && m_count) std::memset(m_slots, 0, static_cast<size_t>(m_capacity) * sizeof(char*));
        m_count = 0;
    }
    bool Contains(const char* name) const {
        if (!m_slots || StrIsEmpty(name)) return false;
        // Probes linearly from the hashed slot. At least half of the slots are empty, so the loop
        // is sure to reach a match or a gap; the mask works because the capacity is a power of
        // two.
        for (unsigned slot = _Hash(name) & (m_capacity - 1);; slot = (slot + 1) & (m_capacity - 1)) {
            if (!m_slots[slot]) return false;
            if (StrCompareNoCase(m_slots[slot], name) == 0) return true;
        }
    }
    // After a failed allocation the index stops answering and callers search the list instead.
    bool Failed() const { return m_failed; }
    // Names that can never be found (empty ones) are not kept.
    void Add(const char* name) {
        // Duplicates are not checked here; the parser asks _Known before it adds.
        if (StrIsEmpty(name) || !_Reserve(m_count + 1)) return;
        _Place(name);
        ++m_count;
    }

private:
    const char** m_slots = nullptr;
    int m_capacity = 0;  // a power of two, at least twice the count
    int m_count = 0;
    bool m_failed = false;

    static unsigned _Hash(const char* name) {
        unsigned hash = 2166136261u;
        // FNV-1a over folded characters: names that StrCompareNoCase treats as equal must get the
        // same hash, or a duplicate would be looked for in the wrong place.
        for (; *name; ++name) hash = (hash ^ static_cast<unsigned>(FoldCase(static_cast<unsigned char>(*name)))) * 16777619u;
        return hash;
    }
    void _Place(const char* name) {
        // Expects a free slot to exist, which _Reserve ensures, and is also used to refill a grown
        // table.
        unsigned slot = _Hash(name) & (m_capacity - 1);
        while (m_slots[slot]) slot = (slot + 1) & (m_capacity - 1);
        m_slots[slot] = name;
    }
    bool _Reserve(int count) {
        if (m_failed) return false;
        // At most half full: 64 slots take 32 names, and the 33rd (66 > 64) doubles the table to
        // 128.
        if (count * 2 <= m_capacity) return true;
        int capacity = m_capacity ? m_capacity * 2 : 64;
        while (count * 2 > capacity) capacity *= 2;
        auto* slots = static_cast<const char**>(AllocBlockMemory(capacity * static_cast<int>(sizeof(char*))));
        if (!slots) {
            // The old table is dropped too. Kept, it would lack the names added from now on and
            // let their duplicates through.
            m_failed = true;
            FreeBlockMemory(m_slots);
            m_slots = nullptr;
            return false;
        }
        std::memset(slots, 0, static_cast<size_t>(capacity) * sizeof(char*));
        const char** old = m_slots;
        int oldCapacity = m_capacity;
        m_slots = slots;
        m_capacity = capacity;
        // A slot depends on the capacity through the mask, so the names are placed anew instead of
        // copied.
        for (int i = 0; i < oldCapacity; ++i)
            if (old[i]) _Place(old[i]);
        FreeBlockMemory(old);
        return true;
    }
};

// A name already among the list's items: through the index while it works, else by searching.
template <class T>
static bool _Known(IniNameIndex& index, ListClass<T>& list, const char* name) {
    // The list search also moves the list's cursor, which the index lookup does not.
    if (!index.Failed()) return index.Contains(name);
    return list.FindByName(name);
}

// ---------------------------------------------------------------------------------------------
// Sections

IniKey* IniSectionClass::FindKey(const char* keyName) {
    // A successful search makes the key the list's current item, so a lookup moves the same cursor
    // that ResetKeyCursor and NextKey use.
    return keys.FindByName(keyName) ? keys.GetCurrent() : nullptr;
}

// A document's keys are records of the document, freed all together when it goes.
void IniSectionClass::Free() {
    // Without a memory owner each key is a block of its own and is freed here; with one, the keys
    // go back when the document releases its records.
    if (!keys.memoryOwner)
        for (ListNode* node = keys.head; node; node = node->next) FreeBlockMemory(node->item);
    keys.Clear();
}

// ---------------------------------------------------------------------------------------------
// Construction

IniFileClass::IniFileClass(const char* fileName, int addMissing, int createEmpty, int extraSpace)
    : addMissing(0), emptyText(nullptr), trueText(nullptr), falseText(nullptr), includeDirectives(0), cutShort(0) {
    // Set before anything allocates: the section list and the text buffer keep pointers to this
    // member and take their memory through it.
    memoryOwner = MemoryOwner::OfShell();
    sections.memoryOwner = &memoryOwner;
    text.memoryOwner = &memoryOwner;
    MakeFileName(nullptr, fileName, "INI", name, kNameSize);

    long long size = GetFileSize(name);
    // A missing file reports -1 and counts as empty, so the document still gets a buffer of
    // extraSpace bytes.
    if (size < 0) size = 0;
    if (extraSpace > 0) size += extraSpace;
    // The sum is made in 64 bits and capped here because Allocate takes an int.
    if (size > INT_MAX - 1) size = INT_MAX - 1;
    text.Allocate(static_cast<int>(size));

    auto duplicate = [this](const char* value) {
        size_t length = std::strlen(value) + 1;
        auto* copy = static_cast<char*>(memoryOwner.Allocate(static_cast<int>(length)));
        if (copy) std::memcpy(copy, value, length);
        return copy;
    };
    // These three strings are shared as values by the keys that SetString and SetBool change, so
    // such values take no room in the text buffer.
    emptyText = duplicate("");
    trueText = duplicate("TRUE");
    falseText = duplicate("FALSE");

    // With createEmpty the file on disk is not read, though its size has still been counted for
    // the buffer.
    if (!createEmpty) Parse(name);
    this->addMissing = addMissing;
}

const char* IniFileClass::WhatIsLacking(const char* lacking) const {
    // With sections present the fault is in their content, so the caller's own text is returned.
    // Otherwise the reason is derived from the file's present size on disk.
    if (sections.count > 0) return lacking ? lacking : "";
    int size = GetFileSize(name);
    if (size == 0) return "it is empty";
    if (size < 0) return "it could not be read";
    return "it holds no sections";
}

IniFileClass::~IniFileClass() {
    // Sections were built by placement new in record memory, so their destructors are called by
    // hand, and this must come before ReleaseRecords takes that memory back.
    for (ListNode* node = sections.head; node; node = node->next)
        _DeleteSection(static_cast<IniSectionClass*>(node->item));
    sections.Clear();
    memoryOwner.ReleaseRecords();
    text.Free();
    memoryOwner.Free(emptyText);
    memoryOwner.Free(trueText);
    memoryOwner.Free(falseText);
    emptyText = trueText = falseText = nullptr;
}

IniKey* IniFileClass::NewKey() {
    auto* key = static_cast<IniKey*>(memoryOwner.AllocateRecord(sizeof(IniKey)));
    // Zeroed, so a new key starts with null name and value pointers.
    if (key) std::memset(key, 0, sizeof(IniKey));
    return key;
}

// Its memory goes back with the document's other records.
void IniFileClass::DeleteKey(IniKey*) {}

IniSectionClass* IniFileClass::_NewSection(char* sectionName) {
    void* block = memoryOwner.AllocateRecord(sizeof(IniSectionClass));
    if (!block) return nullptr;
    auto* section = new (block) IniSectionClass;
    // The name is not copied: it has to point into text that lives as long as the document, such
    // as the text buffer.
    section->name = sectionName;
    section->keys.memoryOwner = &memoryOwner;
    return section;
}

void IniFileClass::_DeleteSection(IniSectionClass* section) {
    if (!section) return;
    // Ends the section without returning its record; that memory stays taken until ReleaseRecords.
    section->Free();
    section->~IniSectionClass();
}

char* IniFileClass::_AppendText(const char* value) {
    // Null tells the caller that the text was not added; otherwise the result is the start of the
    // new copy inside the buffer.
    if (!text.Append(value ? value : "")) return nullptr;
    return text.GetCurrent();
}

// ---------------------------------------------------------------------------------------------
// Parsing

bool IniFileClass::Parse(const char* fileName) { return _ParseFile(fileName, nullptr); }

// Reads one file into the free end of the buffer, cuts it into lines, builds sections and keys,
// and then calls itself for each include. A null chain marks the document's own file. False means
// that nothing was taken from the file.
bool IniFileClass::_ParseFile(const char* fileName, IniIncludeChain* chain) {
    FileManagerInterface* files = ShellFileManager();
    if (!files || !text.base || StrIsEmpty(fileName)) return false;

    // Lives on the stack through the recursive calls below, which link their own records to it.
    IniIncludeChain self{chain, _FileIdentity(fileName)};
    int depth = 0;
    if (_IsIncludeCycle(chain, self.identity, &depth)) {
        DebugTrace("Skipping include of %s into %s: the file is already being read...", fileName, name);
        return false;
    }
    if (depth >= kMaxIncludeDepth) {
        DebugTrace("Skipping include of %s into %s: includes nested too deep...", fileName, name);
        return false;
    }

    int handle = files->fmgOpenFile(fileName, 0);
    if (handle == -1) return false;

    // The file goes into the free space of the buffer and stays there; the byte after it ends its
    // last line. A file included into a document is refused whole when it does not fit, so no line
    // is ever cut; the document's own file takes what fits.
    char* start = text.GetEnd();
    // One byte is held back for the zero after the last line.
    int room = text.GetFreeSpace() - 1;
    int count = 0;
    // A read may return less than asked, so reading goes on until the room is full or nothing more
    // comes.
    while (count < room) {
        int got = files->fmgReadFile(handle, start + count, room - count);
        if (got <= 0) break;
        count += got > room - count ? room - count : got;
    }
    bool refused = false;
    char probe;
    // A full buffer does not show whether the file ended exactly there; one more byte read does.
    bool more = count == room && files->fmgReadFile(handle, &probe, 1) > 0;
    if (chain) refused = more;
    files->fmgCloseFile(handle);
    // The document's own file is taken as far as it fits; written back, it would lose the rest.
    if (!chain && (more || count < GetFileSize(fileName))) {
        // Save checks this flag and refuses to replace the file with the shortened document.
        cutShort = 1;
        DebugTrace("Only %d bytes of %s could be read; it will not be written back!", count, fileName);
    }
    if (refused) {
        // writeEnd has not been moved yet, so clearing the bytes is enough to give the space back.
        std::memset(start, 0, static_cast<size_t>(count));
        DebugTrace("Unable to include %s into %s: it does not fit into the buffer!", fileName, name);
        return false;
    }
    if (count <= 0) return false;
    start[count] = 0;
    // The terminator belongs to the used text: after 10 bytes the next append starts at start +
    // 11.
    text.writeEnd = start + count + 1;
    if (text.writeEnd > text.base + text.capacity) text.writeEnd = text.base + text.capacity;
    text.readCursor = start;
    char* end = start + count;
    // A "\r\n" pair becomes two zeros and so yields an extra empty line, which the loop below
    // passes over without effect.
    for (char* p = start; p < end; ++p)
        if (_IsLineEnd(*p)) *p = 0;

    // Includes are remembered by their argument's text, which stays in the buffer.
    PointerArrayClass includes;
    IniSectionClass* keyRun = nullptr;  // the section whose key lines are being read, if any
    IniNameIndex sectionNames, keyNames;
    // Sections from files read earlier are entered first, so an included file cannot define one of
    // them again.
    for (ListNode* node = sections.head; node; node = node->next)
        sectionNames.Add(static_cast<IniSectionClass*>(node->item)->name);
    for (char* line = start; line < end;) {
        // Found before the line is touched: cutting at '=' or ']' puts zeros inside it, and strlen
        // would then stop too early.
        char* next = line + std::strlen(line) + 1;
        StrTrim(line);
        if (*line == '[') {
            // Cleared first, so the key lines after a duplicate or failed section are skipped
            // until the next header.
            keyRun = nullptr;
            char* sectionName = line + 1;
            size_t length = std::strlen(sectionName);
            // The bracket is removed only when it is the last character; "[Units" is accepted as
            // Units too.
            if (length > 0 && sectionName[length - 1] == ']') sectionName[length - 1] = 0;
            if (_Known(sectionNames, sections, sectionName)) {
                DebugTrace("Deleting duplicate section %s from %s...", sectionName, fileName);
            } else if (IniSectionClass* section = _NewSection(sectionName)) {
                if (sections.Append(section)) {
                    keyRun = section;
                    sectionNames.Add(sectionName);
                    // Key names need to be unique only within their section.
                    keyNames.Clear();
                } else {
                    DebugTrace("Unable to append section %s to the list, file %s!", sectionName, fileName);
                    _DeleteSection(section);
                }
            }
        } else if (*line == '#') {
            // Any line starting with '#' ends the current section; key lines after it are ignored
            // until another header.
            keyRun = nullptr;
            if (char* argument = _IncludeArgument(line)) includes.Add(argument);
        } else if (keyRun) {
            _ParseKeyLine(keyRun, line, keyNames);
        }
        line = next;
    }

    // Counts the directives themselves, whether or not their files can be read, because Save would
    // lose those lines either way.
    includeDirectives += includes.GetCount();
    // Includes are read only after the whole file, so for a section name present in both, the
    // including file wins regardless of where the directive stands. A failed include does not fail
    // the document.
    for (int i = 0; i < includes.GetCount(); ++i) _ParseFile(static_cast<char*>(includes.Get(i)), &self);
    return true;
}

// The directive's name ends at the first blank, a space or a tab alike; the argument is the rest
// of the line after that one blank.
char* IniFileClass::_IncludeArgument(char* line) {
    char* blank = line + std::strcspn(line, " \t");
    // "#include" has 7 characters between '#' and the blank. A line without a blank has no
    // argument and is no include.
    if (!*blank || blank - line - 1 != 7 || !StrEqualN(line + 1, "include", 7, 0)) return nullptr;
    char* argument = blank + 1;
    if (*argument == '"') {
        ++argument;
        // Cuts at the closing quote, so text after it is dropped; without one, the rest of the
        // line is the argument.
        if (char* quote = std::strchr(argument, '"')) *quote = 0;
    }
    return argument;
}

void IniFileClass::_ParseKeyLine(IniSectionClass* section, char* line, IniNameIndex& keyNames) {
    // Only a ';' at the start makes a comment; a later one is part of the value.
    if (!*line || *line == ';') return;
    // The first '=' separates, so "Path=a=b" gives the key Path with the value a=b.
    char* equals = std::strchr(line, '=');
    if (!equals) return;
    *equals = 0;
    char* keyName = StrTrim(line);
    char* value = StrTrim(equals + 1);
    // Null stands for a duplicate as well as for missing memory; both leave through the same
    // branch below.
    IniKey* key = _Known(keyNames, section->keys, keyName) ? nullptr : NewKey();
    if (key) {
        key->name = keyName;
        key->type = INI_KEY_STRING;
        // An empty value is stored as null, so readers of the field must expect a null pointer.
        key->value = *value ? value : nullptr;
        // Both numeric readings are made now; the getters return them without parsing the text
        // again.
        key->intValue = ParseDecimalInt(key->value);
        key->floatValue = ParseDecimalFloat(key->value);
    }
    if (!key || !section->keys.Append(key)) {
        DebugTrace("Deleting duplicate key %s from %s...", keyName, name);
        DeleteKey(key);
        return;
    }
    // Entered only after the append succeeded, so the index never names a key that the list does
    // not hold.
    keyNames.Add(keyName);
}

// ---------------------------------------------------------------------------------------------
// Lookups

IniSectionClass* IniFileClass::FindSection(const char* section) {
    // The found section becomes the list's current item, on which the callers that remove sections
    // depend.
    return sections.FindByName(section) ? sections.GetCurrent() : nullptr;
}

IniKey* IniFileClass::_FindKey(const char* section, const char* key) {
    IniSectionClass* found = FindSection(section);
    return found ? found->FindKey(key) : nullptr;
}

bool IniFileClass::SectionExists(const char* section) { return FindSection(section) != nullptr; }

bool IniFileClass::KeyExists(const char* section, const char* key) { return _FindKey(section, key) != nullptr; }

// A hand-edited number that is not one reads as 0; say so, or the 0 looks like the file's own.
void IniFileClass::_ReportNotANumber(const char* section, const IniKey* key) {
    // An empty value is reported by no trace, unlike text that does not start with a number.
    if (StrIsEmpty(key->value) || StartsWithDecimalNumber(key->value)) return;
    DebugTrace("Key %s in section %s of %s is not a number (\"%s\"): read as 0!", key->name, section ? section : "",
               name, key->value);
}

// "1e30" read as a whole number is 1: a magnitude lost without a word looks like the file's own.
void IniFileClass::_ReportExponent(const char* section, const IniKey* key) {
    const char* p = key->value;
    // The scan below steps over sign, digits and fraction and reports only an 'e' followed by a
    // digit, with or without a sign: "1.5e3" is reported, "12e" is not.
    if (!p || !StartsWithDecimalNumber(p)) return;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '-' || *p == '+') ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.')
        for (++p; *p >= '0' && *p <= '9'; ++p) {}
    if (*p != 'e' && *p != 'E') return;
    ++p;
    if (*p == '-' || *p == '+') ++p;
    if (*p < '0' || *p > '9') return;
    DebugTrace("Key %s in section %s of %s holds \"%s\" where a whole number is expected: read as %d!", key->name,
               section ? section : "", name, key->value, key->intValue);
}

int IniFileClass::GetInt(const char* section, const char* key, int defaultValue) {
    if (IniKey* found = _FindKey(section, key)) {
        // Changes how the key is saved: after this call "007" is written back as 7, from intValue
        // instead of the text.
        found->type = INI_KEY_INT;
        _ReportNotANumber(section, found);
        _ReportExponent(section, found);
        return found->intValue;
    }
    // The default becomes a key of the document and will be saved. Whether that succeeds does not
    // affect the returned value.
    if (addMissing) SetInt(section, key, defaultValue);
    return defaultValue;
}

float IniFileClass::GetFloat(const char* section, const char* key, float defaultValue) {
    if (IniKey* found = _FindKey(section, key)) {
        // From now on the key is saved with "%f", so 0.5 is written as 0.500000.
        found->type = INI_KEY_FLOAT;
        _ReportNotANumber(section, found);
        return found->floatValue;
    }
    if (addMissing) SetFloat(section, key, defaultValue);
    return defaultValue;
}

int IniFileClass::GetInt(const char* section, const char* key, int defaultValue, int minimum, int maximum) {
    // Has to be asked before GetInt, which may add the missing key.
    bool present = _FindKey(section, key) != nullptr;
    int value = GetInt(section, key, defaultValue);
    // Only a value found in the document is limited; a default is returned as passed, even outside
    // the range. With 1..10, a stored 25 gives 10.
    if (!present || (value >= minimum && value <= maximum)) return value;
    int bound = value < minimum ? minimum : maximum;
    DebugTrace("Key %s in section %s of %s holds %d, outside %d..%d: %d used!", key ? key : "", section ? section : "",
               name, value, minimum, maximum, bound);
    return bound;
}

float IniFileClass::GetFloat(const char* section, const char* key, float defaultValue, float minimum, float maximum) {
    bool present = _FindKey(section, key) != nullptr;
    float value = GetFloat(section, key, defaultValue);
    if (!present || (value >= minimum && value <= maximum)) return value;
    // A NaN fails both range comparisons above and this one, and so ends as the maximum.
    float bound = value < minimum ? minimum : maximum;
    DebugTrace("Key %s in section %s of %s holds %g, outside %g..%g: %g used!", key ? key : "", section ? section : "",
               name, static_cast<double>(value), static_cast<double>(minimum), static_cast<double>(maximum),
               static_cast<double>(bound));
    return bound;
}

void IniFileClass::GetString(const char* section, const char* key, const char* defaultValue, char* buffer, int size,
                             int caseMode) {
    if (!buffer) return;
    if (IniKey* found = _FindKey(section, key)) {
        found->type = INI_KEY_STRING;
        // A key present with an empty value gives an empty string, not the default.
        StrCopy(buffer, found->value ? found->value : "", size);
        // The case change applies to stored values only; a default is copied as it was passed.
        if (caseMode == 1) StrUpper(buffer);
        else if (caseMode == 2) StrLower(buffer);
        return;
    }
    if (addMissing) SetString(section, key, defaultValue);
    StrCopy(buffer, defaultValue, size);
}

// Accepts TRUE and FALSE as text and falls back to the integer reading, where anything but 0 is
// true. For a missing key the default is returned unchanged.
int IniFileClass::GetBool(const char* section, const char* key, int defaultValue) {
    int result = defaultValue;
    bool writtenAsText = false;
    if (IniKey* found = _FindKey(section, key)) {
        found->type = INI_KEY_STRING;
        char value[kNameSize];
        StrCopy(value, found->value, sizeof value);
        if (StrEqual(value, "TRUE", 0)) {
            result = 1;
            writtenAsText = true;
        } else if (StrEqual(value, "FALSE", 0)) {
            result = 0;
            writtenAsText = true;
        } else {
            found->type = INI_KEY_INT;
            if (!StrIsEmpty(value) && !StartsWithDecimalNumber(value))
                DebugTrace("Key %s in section %s of %s is neither TRUE, FALSE nor a number (\"%s\"): read as FALSE!",
                           found->name, section ? section : "", name, value);
            result = found->intValue != 0;
        }
    }
    // With addMissing, numbers are turned into text as well as missing keys added: a stored 3
    // becomes TRUE.
    if (addMissing && !writtenAsText) SetString(section, key, result ? "TRUE" : "FALSE");
    return result;
}

// ---------------------------------------------------------------------------------------------
// Setters. A failed setter leaves the sections, the keys and the text buffer as they were.

namespace {
int _TruncateToInt(float value) {
    if (std::isnan(value)) return 0;
    // Converting a float outside int's range is undefined, so it is limited first. INT_MAX has no
    // exact float; the nearest one is 2147483648, hence the comparison with equality.
    if (value >= 2147483648.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}
}  // namespace

bool IniFileClass::_AddNewKey(const char* section, IniKey* fields, char* mark) {
    IniKey* key = NewKey();
    if (key) {
        *key = *fields;
        // On success the section holds the record itself, which is why fields, a local of the
        // caller, was copied into it.
        if (AddKey(section, key)) return true;
        DeleteKey(key);
    }
    // The mark was taken before the setter's first append, so this removes the key name, its value
    // and a section name added by AddKey together.
    _RollBackText(mark);
    return false;
}

void IniFileClass::_RollBackText(char* mark) {
    // A mark at or beyond the end means that nothing was appended since it was taken.
    if (!text.base || !mark || mark >= text.writeEnd) return;
    // Valid only while no section or key points to text after the mark.
    std::memset(mark, 0, static_cast<size_t>(text.writeEnd - mark));
    text.writeEnd = mark;
    text.readCursor = mark;
}

bool IniFileClass::SetInt(const char* section, const char* key, int value) {
    if (StrIsEmpty(section) || StrIsEmpty(key)) return false;
    // An existing key is changed in place and takes no room in the text buffer.
    if (IniKey* found = _FindKey(section, key)) {
        found->type = INI_KEY_INT;
        found->intValue = value;
        return true;
    }
    // Taken before the name is appended, so that _AddNewKey can undo the append.
    char* mark = text.GetEnd();
    char* keyName = _AppendText(key);
    if (!keyName) {
        DebugTrace("Unable to append string %s to the buffer!", key);
        return false;
    }
    IniKey fields{keyName, INI_KEY_INT, nullptr, value, static_cast<float>(value)};
    return _AddNewKey(section, &fields, mark);
}

bool IniFileClass::SetFloat(const char* section, const char* key, float value) {
    if (StrIsEmpty(section) || StrIsEmpty(key)) return false;
    if (IniKey* found = _FindKey(section, key)) {
        found->type = INI_KEY_FLOAT;
        found->floatValue = value;
        return true;
    }
    char* mark = text.GetEnd();
    char* keyName = _AppendText(key);
    if (!keyName) {
        DebugTrace("Unable to append string %s to the buffer!", key);
        return false;
    }
    // The integer reading is truncated toward zero: 2.9 is kept as 2 beside the float.
    IniKey fields{keyName, INI_KEY_FLOAT, nullptr, _TruncateToInt(value), value};
    return _AddNewKey(section, &fields, mark);
}

bool IniFileClass::SetString(const char* section, const char* key, const char* value) {
    if (StrIsEmpty(section) || StrIsEmpty(key)) return false;
    char* mark = text.GetEnd();
    // An empty value uses the shared string and takes no buffer room.
    char* stored = emptyText;
    if (!StrIsEmpty(value)) {
        // The text is appended even when the key exists, and the replaced text stays in the
        // buffer, so repeated calls keep using up room.
        stored = _AppendText(value);
        if (!stored) {
            DebugTrace("Unable to append string %s to the buffer!", value);
            return false;
        }
    }
    return _StoreText(section, key, stored, mark);
}

bool IniFileClass::SetBool(const char* section, const char* key, int value) {
    if (StrIsEmpty(section) || StrIsEmpty(key)) return false;
    // The value is a shared string, so the mark covers only the key name and, if needed, the
    // section name.
    if (!_StoreText(section, key, value ? trueText : falseText, text.GetEnd())) return false;
    // TRUE and FALSE read as 0 as numbers: the key's numeric readings are the value itself, so
    // GetInt agrees with GetBool after the key was set
    if (IniKey* found = _FindKey(section, key)) {
        found->intValue = value ? 1 : 0;
        found->floatValue = value ? 1.0f : 0.0f;
    }
    return true;
}

// The key takes the text as its value, with the text's integer and float readings, so a key set
// as text reads back the same through every getter.
bool IniFileClass::_StoreText(const char* section, const char* key, char* stored, char* mark) {
    if (IniKey* found = _FindKey(section, key)) {
        found->type = INI_KEY_STRING;
        found->value = stored;
        found->intValue = ParseDecimalInt(stored);
        found->floatValue = ParseDecimalFloat(stored);
        return true;
    }
    char* keyName = _AppendText(key);
    if (!keyName) {
        DebugTrace("Unable to append string key name %s to the buffer!", key);
        _RollBackText(mark);
        return false;
    }
    // A new key with an empty value holds null, the same form the parser gives it.
    bool empty = StrIsEmpty(stored);
    IniKey fields{keyName, INI_KEY_STRING, empty ? nullptr : stored, ParseDecimalInt(stored),
                  ParseDecimalFloat(stored)};
    return _AddNewKey(section, &fields, mark);
}

// Finds or creates the section and appends the key to it. On true the document holds the key
// itself, not a copy; on false the key has not been taken.
bool IniFileClass::AddKey(const char* section, IniKey* key) {
    // A key without a name could never be found again.
    if (!key || StrIsEmpty(section) || StrIsEmpty(key->name)) return false;
    IniSectionClass* found = FindSection(section);
    bool created = !found;
    if (!found) {
        // Undoes the section name when the section itself cannot be made or listed.
        char* mark = text.GetEnd();
        char* sectionName = _AppendText(section);
        if (!sectionName) {
            DebugTrace("Unable to append string %s to the buffer!", section);
            return false;
        }
        found = _NewSection(sectionName);
        if (!found) {
            _RollBackText(mark);
            return false;
        }
        if (!sections.Append(found)) {
            DebugTrace("Unable to append section %s to the list!", section);
            _DeleteSection(found);
            _RollBackText(mark);
            return false;
        }
    }
    // A key of that name already there keeps its place; the caller still owns the key it passed.
    if (found->FindKey(key->name)) return false;
    if (found->keys.Append(key)) return true;
    // A section created only for this key is not left behind empty. RemoveCurrent works on the
    // cursor, so the cursor is first checked to be on that section.
    if (created && sections.GetCurrent() == found) {
        _DeleteSection(found);
        sections.RemoveCurrent();
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Numbered families and key iteration

int IniFileClass::CountSections(const char* format) {
    if (StrIsEmpty(format)) return 0;
    char sectionName[kNameSize];
    int count = 0;
    // Numbers run from 1 and the first gap ends the count: with Unit1, Unit2 and Unit4, "Unit%d"
    // gives 2. The list's length bounds the loop.
    while (count < sections.count) {
        bool numbered = _FormatNumberedName(sectionName, sizeof sectionName, format, count + 1);
        if (!SectionExists(sectionName)) break;
        ++count;
        // Without a number in the format every round would find the same section again, so it
        // counts once.
        if (!numbered) break;
    }
    return count;
}

int IniFileClass::CountKeys(const char* section, const char* format) {
    IniSectionClass* found = FindSection(section);
    if (!found || StrIsEmpty(format)) return 0;
    char keyName[kNameSize];
    int count = 0;
    // Counts like CountSections, within one section; the lookups move that section's key cursor.
    while (count < found->keys.count) {
        bool numbered = _FormatNumberedName(keyName, sizeof keyName, format, count + 1);
        if (!found->FindKey(keyName)) break;
        ++count;
        if (!numbered) break;
    }
    return count;
}

int IniFileClass::GetKeyCount(const char* section) {
    IniSectionClass* found = FindSection(section);
    return found ? found->keys.count : 0;
}

void IniFileClass::ResetKeyCursor(const char* section) {
    // To walk the keys, call this, then GetCurrentKeyName and NextKey for GetKeyCount rounds. A
    // lookup of another key of the section in between moves the cursor; looking up the current key
    // leaves it there.
    if (IniSectionClass* found = FindSection(section)) found->keys.Rewind();
}

void IniFileClass::NextKey(const char* section) {
    if (IniSectionClass* found = FindSection(section)) found->keys.Next();
}

void IniFileClass::GetCurrentKeyName(const char* section, char* buffer, int size) {
    IniSectionClass* found = FindSection(section);
    // When the section is missing or has no current key, the buffer is left untouched, so the
    // caller should set it beforehand.
    if (!found || !buffer) return;
    if (IniKey* key = found->keys.GetCurrent()) StrCopy(buffer, key->name, size);
}

// ---------------------------------------------------------------------------------------------
// Removing and renaming sections

void IniFileClass::RemoveSection(const char* sectionName) {
    if (!sections.head || StrIsEmpty(sectionName)) return;
    if (!sections.FindByName(sectionName)) return;
    // FindByName has just made this section current; it is destroyed first and then taken off the
    // list. Its text stays in the buffer.
    _DeleteSection(sections.GetCurrent());
    sections.RemoveCurrent();
}

void IniFileClass::RenameSection(const char* newName, const char* oldName) {
    if (StrIsEmpty(newName)) return;
    IniSectionClass* found = FindSection(oldName);
    if (!found) return;
    // The old name's text remains in the buffer, and when there is no room the section keeps its
    // old name.
    if (char* copy = _AppendText(newName)) found->name = copy;
}

// ---------------------------------------------------------------------------------------------
// Saving

bool IniFileClass::_WriteTo(std::FILE* file) {
    char number[64];
    // Writes only what the parser kept, in list order: comment lines, blank lines and lines
    // without '=' from the file read do not come back.
    for (ListNode* sectionNode = sections.head; sectionNode; sectionNode = sectionNode->next) {
        auto* section = static_cast<IniSectionClass*>(sectionNode->item);
        std::fputs("[", file);
        std::fputs(section->name ? section->name : "", file);
        std::fputs("]\n", file);
        for (ListNode* keyNode = section->keys.head; keyNode; keyNode = keyNode->next) {
            auto* key = static_cast<IniKey*>(keyNode->item);
            std::fputs(key->name ? key->name : "", file);
            std::fputs("=", file);
            // The type picks the reading to write, so a value whose type is still text is written
            // just as it was read.
            if (key->type == INI_KEY_INT) {
                FormatNumber(number, sizeof number, "%d", key->intValue);
                std::fputs(number, file);
            } else if (key->type == INI_KEY_FLOAT) {
                // "%f" of a float beyond 1e38 needs about 46 characters: the buffer holds them all.
                FormatNumber(number, sizeof number, "%f", static_cast<double>(key->floatValue));
                std::fputs(number, file);
            } else if (key->value) {
                std::fputs(key->value, file);
            }
            std::fputs("\n", file);
        }
        std::fputs("\n", file);
    }
    // Stream errors stay set until asked for, so the single writes need no checks; flushing first
    // brings out errors of buffered data.
    return std::fflush(file) == 0 && !std::ferror(file);
}

namespace {

bool _CopyFile(const std::string& from, const std::string& to) {
    std::FILE* source = std::fopen(from.c_str(), "rb");
    if (!source) return false;
    std::FILE* copy = std::fopen(to.c_str(), "wb");
    bool copied = copy != nullptr;
    char block[8192];
    while (copied) {
        size_t got = std::fread(block, 1, sizeof block, source);
        if (got == 0) break;
        copied = std::fwrite(block, 1, got, copy) == got;
    }
    // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart.
    copied = copied && !std::ferror(source);
    // Closing writes the last buffered bytes and can fail, for instance on a full disk.
    if (copy && std::fclose(copy) != 0) copied = false;
    std::fclose(source);
    return copied;
}

// The file's own name with the extension BAK ("Options.ini" keeps "Options.BAK").
std::string _BackupPath(const std::string& target) {
    size_t slash = target.find_last_of('/');
    size_t dot = target.find_last_of('.');
    // A dot in a folder name is no extension: "/data.d/options" becomes "/data.d/options.BAK".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return target.substr(0, dot) + ".BAK";
    return target + ".BAK";
}

}  // namespace

// Renders the document to memory through the same _WriteTo as Save and compares it with the file
// byte by byte. A file with comment lines therefore does not match, even when nothing was changed.
bool IniFileClass::MatchesFile() {
    if (StrIsEmpty(name)) return false;
    char* text = nullptr;
    size_t length = 0;
    std::FILE* memory = open_memstream(&text, &length);
    if (!memory) return false;
    bool rendered = _WriteTo(memory);
    // The buffer pointer and its length are final only after the stream is closed, so this comes
    // before the comparison.
    std::fclose(memory);
    bool same = false;
    std::FILE* file = rendered ? std::fopen(win32::ResolvePath(name).c_str(), "rb") : nullptr;
    if (file) {
        same = true;
        char block[8192];
        size_t compared = 0;
        for (;;) {
            size_t got = std::fread(block, 1, sizeof block, file);
            if (got == 0) break;
            // Checks the length first, so a file longer than the rendering is never compared past
            // its end.
            if (compared + got > length || std::memcmp(block, text + compared, got) != 0) {
                same = false;
                break;
            }
            compared += got;
        }
        // Catches a file that is shorter than the rendering but equal as far as it goes.
        same = same && compared == length && !std::ferror(file);
        std::fclose(file);
    }
    free(text);
    return same;
}

// The text goes to a temporary file beside the target, which then replaces the target in one
// rename; the previous version is kept as a .BAK copy. A crash never leaves half a file.
bool IniFileClass::Save(const char* newName) {
    // Resolved before newName replaces name; afterwards the document's own file could no longer be
    // told from a new target.
    std::string source = win32::ResolvePath(name);
    if (!StrIsEmpty(newName)) MakeFileName(nullptr, newName, "INI", name, kNameSize);
    if (StrIsEmpty(name)) return false;
    std::string target = win32::ResolvePath(name);
    // Written back, a document assembled from includes would lose its include lines and take in
    // the included sections: its own file is left as it is.
    if (includeDirectives > 0 && target == source) {
        DebugTrace("Unable to write %s: it was read with the files it includes!", name);
        return false;
    }
    if (cutShort && target == source) {
        DebugTrace("Unable to write %s: it could not be read whole!", name);
        return false;
    }
    // In the target's folder, so the rename stays within one file system. mkstemp replaces the six
    // X's in this string with the name it created.
    std::string temporary = target + ".XXXXXX";
    int descriptor = mkstemp(temporary.data());
    if (descriptor == -1) return false;
    // mkstemp creates the file readable by its owner only; the finished document should be
    // readable by others too.
    fchmod(descriptor, 0644);
    std::FILE* file = fdopen(descriptor, "w");
    if (!file) {
        // Once fdopen succeeds the stream owns the descriptor and fclose closes it; only here is
        // it closed by hand.
        close(descriptor);
        unlink(temporary.c_str());
        return false;
    }
    // _WriteTo flushes the stream before fsync sends the data to disk. Both must precede the
    // rename, or after a crash the target's name could stand for incomplete data.
    bool written = _WriteTo(file) && fsync(descriptor) == 0;
    if (std::fclose(file) != 0) written = false;
    if (!written) {
        unlink(temporary.c_str());
        return false;
    }

    struct stat existing;
    // On a first save there is nothing to back up, and anything but a regular file is not copied.
    if (stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        std::string backup = _BackupPath(target);
        // A failed backup is only reported; the save goes on.
        if (!_CopyFile(target, win32::ResolvePath(backup.c_str())))
            DebugTrace("Unable to keep a backup copy %s of %s!", backup.c_str(), name);
    }
    // A replacing rename of its own: RenameFile never moves onto an existing name.
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        // The target still holds its previous content here, so only the temporary file has to go.
        unlink(temporary.c_str());
        return false;
    }
    return true;
}
