// The system's one reader and writer of INI text files. A document is read once into one text
// buffer; section and key names and values point into it. Values are typed lazily: each key keeps
// its text, integer and float readings side by side, and the typed getter that read it last
// decides how Save writes it. In add-missing mode a lookup that falls back to its default also
// inserts it, so a saved document lists every key the program asked for.
//
// A document remembers the MEM binding and owner code it was built under: sections, keys, list
// nodes and texts added later are allocated under that owner whichever library adds them, so a
// document lent by the host gains keys that belong to the host.
#pragma once
#include <cstdio>

#include "core/containers.h"
#include "core/memory_owner.h"
#include "core/shell.h"

class IniNameIndex;

enum IniKeyType : int {
    INI_KEY_STRING = 0,
    INI_KEY_INT = 1,
    INI_KEY_FLOAT = 2,
};

struct IniKey {
    char* name;    // into the document's text buffer
    IniKeyType type;
    char* value;   // into the text buffer or at the document's own texts; null for an empty value
    int intValue;  // the value read as a decimal integer, clamped to the 32-bit range
    float floatValue;
};

class IniSectionClass {
public:
    char* name;  // into the document's text buffer
    ListClass<IniKey> keys;

    // Null for a null or empty name; the key cursor stays on a found key.
    IniKey* FindKey(const char* keyName);
    // Deletes every key and empties the key list.
    void Free();
};

class IniFileClass {
public:
    SHELL_ALLOCATED

    // Documents that are only read pass 61440 extra bytes; a document built key by key passes
    // createEmpty 1 and room for everything it will hold. The name gets the default extension INI.
    IniFileClass(const char* fileName, int addMissing, int createEmpty, int extraSpace);
    ~IniFileClass();
    IniFileClass(const IniFileClass&) = delete;
    IniFileClass& operator=(const IniFileClass&) = delete;

    // Writes the document (to newName with the default extension INI when given, which becomes
    // the document's name). An existing file keeps a .BAK copy; the text goes to a temporary file
    // that then replaces the original. False when the file cannot be written, and, with a trace,
    // when a document read with include directives would be written over the file it was read
    // from (that would drop the include lines and merge the included sections into it), or over
    // its own file when that could not be read whole.
    bool Save(const char* newName = nullptr);
    // True when the document's file holds exactly the text Save would write, so saving would
    // change nothing.
    bool MatchesFile();

    int GetInt(const char* section, const char* key, int defaultValue);
    float GetFloat(const char* section, const char* key, float defaultValue);
    // The same for a number that must fit where it goes (a count, a size, an index, a loop's bound,
    // a field narrower than int): a value outside minimum..maximum reads as the nearest bound,
    // traced with the file, section and key. A missing key gives the default unchanged.
    int GetInt(const char* section, const char* key, int defaultValue, int minimum, int maximum);
    float GetFloat(const char* section, const char* key, float defaultValue, float minimum, float maximum);
    // caseMode 0 keeps the text, 1 upper-cases, 2 lower-cases the found value (never the default).
    // A null buffer copies and adds nothing.
    void GetString(const char* section, const char* key, const char* defaultValue, char* buffer, int size,
                   int caseMode);
    // "TRUE" 1, "FALSE" 0 (any case), else the integer value != 0; a missing key gives the
    // default itself.
    int GetBool(const char* section, const char* key, int defaultValue);

    // False when the name or value does not fit into the buffer's spare space, or for an empty or
    // null section or key name; nothing changes then.
    bool SetInt(const char* section, const char* key, int value);
    bool SetFloat(const char* section, const char* key, float value);
    bool SetString(const char* section, const char* key, const char* value);
    bool SetBool(const char* section, const char* key, int value);

    bool SectionExists(const char* section);
    bool KeyExists(const char* section, const char* key);
    // Sections named format(1), format(2) ... up to the first missing one ("Pilot%03d"). The format
    // takes one int; any other conversion is refused (0).
    int CountSections(const char* format);
    // Keys of the section, 0 when it is missing.
    int GetKeyCount(const char* section);
    // The section's key cursor: on its first key; one key on; the name under it (buffer unchanged
    // when the cursor is on no key). All three do nothing for a missing section.
    void ResetKeyCursor(const char* section);
    void NextKey(const char* section);
    void GetCurrentKeyName(const char* section, char* buffer, int size);
    // Keys named format(1), format(2) ... of one section, 0 when the section is missing.
    int CountKeys(const char* section, const char* format);
    // Adds a key the section does not have, creating the section at the end when missing. The key
    // must be allocated with NewKey (it then belongs to the document). A null key, or an empty or
    // null section or key name, is refused (false).
    bool AddKey(const char* section, IniKey* key);
    // Reads a file (and the files it includes) into this document. False when the file itself
    // cannot be opened or nothing could be read. "#include name" ends the directive's word at the
    // first space or tab; the name is the rest of the line after it, or up to the closing quote
    // when it starts with one.
    bool Parse(const char* fileName);

    // Removes the section and its keys; nothing for a missing section.
    void RemoveSection(const char* name);
    // Points the section's name at a copy of newName; nothing when it is missing or the copy does
    // not fit.
    void RenameSection(const char* newName, const char* oldName);

    // The section by name (cursor lookup), null when missing.
    IniSectionClass* FindSection(const char* section);
    // A zeroed key allocated under the document's owner; null without memory.
    IniKey* NewKey();
    void DeleteKey(IniKey* key);

    const char* GetName() const { return name; }
    int GetSectionCount() const { return sections.count; }
    // Why the document lacks what its reader looked for, for that reader's trace: "it is empty"
    // when its file has no bytes, "it could not be read" when there was no file to read, "it holds
    // no sections" when nothing in it read as one, else the reader's own words (such as "it has no
    // CampaignName in [CampaignData]"). Asked in the folder the document was read from.
    const char* WhatIsLacking(const char* lacking) const;

    char name[260];
    ListClass<IniSectionClass> sections;
    StringBufferClass text;
    int addMissing;
    char* emptyText;
    char* trueText;
    char* falseText;
    MemoryOwner memoryOwner;
    // Include directives met while parsing, in this file and the files it included.
    int includeDirectives;
    // Non-zero when the document's own file held more than could be read (it grew past the
    // buffer, or a read failed part way): Save never writes such a document over its own file.
    int cutShort;

private:
    char* _AppendText(const char* value);
    IniSectionClass* _NewSection(char* sectionName);
    void _DeleteSection(IniSectionClass* section);
    IniKey* _FindKey(const char* section, const char* key);
    bool _AddNewKey(const char* section, IniKey* fields, char* mark);
    bool _StoreText(const char* section, const char* key, char* stored, char* mark);
    void _RollBackText(char* mark);
    bool _WriteTo(std::FILE* file);
    void _ReportNotANumber(const char* section, const IniKey* key);
    void _ReportExponent(const char* section, const IniKey* key);
    bool _ParseFile(const char* fileName, struct IniIncludeChain* chain);
    static char* _IncludeArgument(char* line);
    void _ParseKeyLine(IniSectionClass* section, char* line, IniNameIndex& keyNames);
};
