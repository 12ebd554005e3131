/*
 * Holds key and text tables in memory, finds their texts by key or by position, and turns key
 * events into characters. A table lives in m_tables under its folded file name, with a load count
 * deciding when it is read and when it is dropped. A lookup by key first becomes an index and then
 * a pointer into the table, and the copying calls go through that same path into the caller's
 * buffer. The key-event calls use no table, just the fixed keyboard rows below.
 */
#include "host/components/text_tables.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "host/components/component_helpers.h"
#include "host/components/regular_file.h"
#include "interfaces/input_event.h"
#include "platform/win32/paths.h"

namespace {

// Changes just the ASCII letters A to Z and leaves other bytes as they are, so UTF-8 text keeps
// its multi-byte characters intact.
std::string _Folded(const std::string& text) {
    std::string folded = text;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return folded;
}

// Strips blanks and tabs alone; text made of nothing else gives an empty string, which ParseTable
// uses to skip blank lines and empty keys.
std::string _Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// "\n", "\t" and "\\" are the only escapes; any other backslash stays as written.
std::string _Unescaped(const std::string& text) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Pairs are taken from left to right, so two backslashes and an n give one backslash and
        // an n, not a line break. A lone backslash at the very end has no partner and is kept.
        if (c == '\\' && i + 1 < text.size()) {
            char next = text[i + 1];
            if (next == 'n' || next == 't' || next == '\\') {
                result += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

// The size counts the closing zero: "Hello" into a buffer of 5 becomes "Hell". A null buffer or a
// size below 1 writes nothing.
void _CopyBounded(const std::string& text, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    size_t count = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
}

// The characters of a US keyboard by key code: unshifted, then shifted; 0 = types nothing.
struct KeyCharacters {
    char plain;
    char shifted;
};
KeyCharacters _KeyCharacters(int keyCode) {
    static const char* const kRow1 = "1234567890-=";   // 0x02 .. 0x0D
    static const char* const kRow1Shifted = "!@#$%^&*()_+";
    static const char* const kRow2 = "qwertyuiop[]";   // 0x10 .. 0x1B
    static const char* const kRow2Shifted = "QWERTYUIOP{}";
    static const char* const kRow3 = "asdfghjkl;'`";   // 0x1E .. 0x29
    static const char* const kRow3Shifted = "ASDFGHJKL:\"~";
    static const char* const kRow4 = "\\zxcvbnm,./";   // 0x2B .. 0x35
    static const char* const kRow4Shifted = "|ZXCVBNM<>?";
    // Each range must be as long as its two strings, since the code less the range's start is the
    // index: 0x12 gives index 2, 'e' or 'E'.
    if (keyCode >= 0x02 && keyCode <= 0x0D) return {kRow1[keyCode - 0x02], kRow1Shifted[keyCode - 0x02]};
    if (keyCode >= 0x10 && keyCode <= 0x1B) return {kRow2[keyCode - 0x10], kRow2Shifted[keyCode - 0x10]};
    if (keyCode >= 0x1E && keyCode <= 0x29) return {kRow3[keyCode - 0x1E], kRow3Shifted[keyCode - 0x1E]};
    if (keyCode >= 0x2B && keyCode <= 0x35) return {kRow4[keyCode - 0x2B], kRow4Shifted[keyCode - 0x2B]};
    // These keys type the same character with or without Shift. Codes that fall between the rows,
    // such as 0x1C, end in the default and type nothing.
    switch (keyCode) {
        case 0x39: return {' ', ' '};
        case 0x37: return {'*', '*'};  // keypad
        case 0x4A: return {'-', '-'};
        case 0x4E: return {'+', '+'};
        case 0x47: return {'7', '7'};
        case 0x48: return {'8', '8'};
        case 0x49: return {'9', '9'};
        case 0x4B: return {'4', '4'};
        case 0x4C: return {'5', '5'};
        case 0x4D: return {'6', '6'};
        case 0x4F: return {'1', '1'};
        case 0x50: return {'2', '2'};
        case 0x51: return {'3', '3'};
        case 0x52: return {'0', '0'};
        case 0x53: return {'.', '.'};
        case 0xB5: return {'/', '/'};
        default: return {0, 0};
    }
}

// Takes any state bits that are not zero as down, and is the null check for its callers, which
// must ask it before they read the event's other fields.
bool _IsKeyDown(const InputEventRecord* event) {
    return event && event->kind == INPUT_EVENT_KEY && (event->flags & INPUT_STATE_MASK) != 0;
}

// Control and Alt turn a key into a command; Shift only picks the character.
bool _CommandModifiers(const InputEventRecord* event) {
    return (event->flags & (INPUT_MODIFIER_CONTROL | INPUT_MODIFIER_ALT)) != 0;
}

char _TypedCharacter(const InputEventRecord* event) {
    if (!_IsKeyDown(event) || _CommandModifiers(event)) return 0;
    KeyCharacters characters = _KeyCharacters(event->keyCode);
    return (event->flags & INPUT_MODIFIER_SHIFT) ? characters.shifted : characters.plain;
}

// The codes agree with the rows above: 0x15 is index 5 of the second row, 'y', and 0x31 is index 6
// of the fourth, 'n'.
constexpr int kKeyCodeY = 0x15;
constexpr int kKeyCodeN = 0x31;

}  // namespace

HostTextTables::HostTextTables(const std::string& textFolder) {
    std::string folder = win32::ResolvePath(textFolder.empty() ? "text" : textFolder.c_str());
    char buffer[PATH_MAX];
    // The folder is made absolute once, so a later change of the current folder does not move it.
    // realpath fails for a folder that does not exist; a relative name is then joined to the
    // current folder instead.
    if (realpath(folder.c_str(), buffer)) m_folder = buffer;
    else if (folder[0] != '/' && getcwd(buffer, sizeof buffer)) m_folder = std::string(buffer) + "/" + folder;
    else m_folder = folder;
}

HostTextTables::~HostTextTables() = default;

// Adds to what the table holds and does not clear it first; when the read fails the table is left
// as it was.
bool HostTextTables::ReadTable(const std::string& path, Table& table) {
    std::string content, reason;
    if (!RegularFile::Read(path, &content, &reason)) {
        RegularFile::ReportUnreadable(RegularFile::ShownPath(path).c_str(), reason);
        return false;
    }
    ParseTable(content.data(), content.size(), table);
    return true;
}

void HostTextTables::ParseTable(const char* data, size_t size, Table& table) {
    size_t position = 0;
    while (position < size) {
        const char* start = data + position;
        const void* newline = std::memchr(start, '\n', size - position);
        size_t length = newline ? static_cast<size_t>(static_cast<const char*>(newline) - start) : size - position;
        // Steps past the line break too. A last line without one leaves position at size + 1,
        // which still ends the loop.
        position += length + 1;
        std::string line(start, length);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string trimmed = _Trimmed(line);
        // A semicolon marks a comment just at the start of a line; further on it is part of the
        // text.
        if (trimmed.empty() || trimmed[0] == ';') continue;
        // The first equals sign divides the line, so "A = b=c" has the key "A" and the text "b=c".
        size_t equals = trimmed.find('=');
        if (equals == std::string::npos) continue;
        std::string key = _Trimmed(trimmed.substr(0, equals));
        if (key.empty()) continue;
        table.keys.push_back(key);
        // Trimmed before unescaping, so a line break or tab written as an escape at either end
        // survives. Both lists grow together, as an index must mean the same entry in each.
        table.texts.push_back(_Unescaped(_Trimmed(trimmed.substr(equals + 1))));
    }
}

// Any folder in the given name is dropped and case is ignored. The pointer stays good while other
// tables come and go, as a std::map does not move its entries.
HostTextTables::Table* HostTextTables::_Find(const char* file) {
    std::string name = FilePartOfName(file);
    if (name.empty()) return nullptr;
    auto found = m_tables.find(_Folded(name));
    return found == m_tables.end() ? nullptr : &found->second;
}

bool HostTextTables::IsLoaded(const char* file) const {
    return const_cast<HostTextTables*>(this)->_Find(file) != nullptr;
}

void HostTextTables::txtLoadTextFile(const char* file) {
    std::string name = FilePartOfName(file);
    if (name.empty()) return;
    Table& table = m_tables[_Folded(name)];
    // The first load finds a count of 0 and reads the file; later ones just raise the count, so
    // the entries are not appended twice.
    if (table.loads++ > 0) return;
    // A missing table stays loaded but empty, so its lookups answer "missing" until the unload.
    ReadTable(win32::ResolvePath((m_folder + "/" + name).c_str()), table);
}

void HostTextTables::txtUnloadTextFile(const char* file) {
    std::string name = FilePartOfName(file);
    auto found = m_tables.find(_Folded(name));
    if (found == m_tables.end()) return;
    // Two loads need two unloads. The last one destroys the table, and with it every text pointer
    // handed out from it.
    if (--found->second.loads <= 0) m_tables.erase(found);
}

// With a key written twice the first entry is found. The index counts the entries kept by
// ParseTable, not the lines of the file.
int HostTextTables::txtFindTextIndex(const char* file, const char* key) {
    Table* table = _Find(file);
    if (!table || !key) return -1;
    std::string wanted = _Folded(key);
    for (size_t i = 0; i < table->keys.size(); ++i)
        if (_Folded(table->keys[i]) == wanted) return static_cast<int>(i);
    return -1;
}

// The text still belongs to the table, so it must not be freed or used after the table's last
// unload. An index of -1 from a failed search gives null.
const char* HostTextTables::txtGetTextByIndex(const char* file, int index) {
    Table* table = _Find(file);
    if (!table || index < 0 || index >= static_cast<int>(table->texts.size())) return nullptr;
    return table->texts[static_cast<size_t>(index)].c_str();
}

const char* HostTextTables::txtGetText(const char* file, const char* key) {
    return txtGetTextByIndex(file, txtFindTextIndex(file, key));
}

// A missing text empties the buffer here, while txtCopyText leaves the buffer untouched and
// returns 0.
void HostTextTables::txtCopyTextByIndex(const char* file, int index, char* buffer, int size) {
    const char* text = txtGetTextByIndex(file, index);
    _CopyBounded(text ? text : "", buffer, size);
}

int HostTextTables::txtCopyText(const char* file, const char* key, char* buffer, int size) {
    const char* text = txtGetText(file, key);
    if (!text) return 0;
    _CopyBounded(text, buffer, size);
    return 1;
}

// Gives 1 for yes, 0 for no and -1 for anything else. The state must be exactly 1, stricter than
// _IsKeyDown; Shift makes no difference.
int HostTextTables::txtGetYesNoKey(const InputEventRecord* event) {
    if (!_IsKeyDown(event) || (event->flags & INPUT_STATE_MASK) != 1 || _CommandModifiers(event)) return -1;
    if (event->keyCode == kKeyCodeY) return 1;
    if (event->keyCode == kKeyCodeN) return 0;
    return -1;
}

int HostTextTables::txtIsTextKey(const InputEventRecord* event) { return _TypedCharacter(event) ? 1 : 0; }

// An event that types nothing empties the buffer, so no earlier text stays in it.
void HostTextTables::txtGetKeyText(const InputEventRecord* event, char* buffer, int size) {
    char typed = _TypedCharacter(event);
    _CopyBounded(typed ? std::string(1, typed) : std::string(), buffer, size);
}
