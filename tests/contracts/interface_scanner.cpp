/*
 * Extracts classes and their virtual functions from header text without a real C++ parser. The
 * text is first blanked of everything that could mislead a word search, then searched for class
 * keywords, and each accepted head hands its opening brace to the slot reader. Scanning a header
 * stores its classes by name and follows its quoted includes, so the lookups see only what was
 * scanned before them. Full slot lists are not stored; they are built on request by walking the
 * chain of first bases.
 */
#include "tests/contracts/interface_scanner.h"

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

namespace {

bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The text with comments, literals and preprocessor lines blanked out (newlines kept), plus the
// quoted includes it names.
std::string _StripText(const std::string& text, std::vector<std::string>* includes) {
    // Each consumed character adds exactly one to the output, so words that were separated by a
    // comment or literal stay separated.
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    // True at the start of the text and after a newline copied at the bottom of the loop. It keeps
    // a '#' in the middle of a line from being taken for a directive.
    bool lineStart = true;
    while (i < text.size()) {
        char c = text[i];
        if (lineStart) {
            size_t j = i;
            while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
            if (j < text.size() && text[j] == '#') {
                size_t end = j;
                // A directive ends at a newline not preceded by a backslash.
                while (end < text.size() && !(text[end] == '\n' && (end == 0 || text[end - 1] != '\\'))) ++end;
                std::string directive = text.substr(j, end - j);
                size_t include = directive.find("include");
                size_t open = directive.find('"');
                // Only quoted includes are collected; `#include <vector>` has no quote and is
                // merely blanked.
                if (include != std::string::npos && open != std::string::npos && includes) {
                    size_t close = directive.find('"', open + 1);
                    if (close != std::string::npos) includes->push_back(directive.substr(open + 1, close - open - 1));
                }
                out.append(end - i, ' ');
                // Stops on the newline, not after it, so the next pass copies it and a directive
                // on the following line is still recognised.
                i = end;
                continue;
            }
        }
        lineStart = false;
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') {
                out += ' ';
                ++i;
            }
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            size_t end = text.find("*/", i + 2);
            end = end == std::string::npos ? text.size() : end + 2;
            for (; i < end; ++i) out += text[i] == '\n' ? '\n' : ' ';
            continue;
        }
        if (c == '"' || c == '\'') {
            out += ' ';
            ++i;
            // Stopping at a newline limits an unpaired quote to blanking the rest of its own line.
            while (i < text.size() && text[i] != c && text[i] != '\n') {
                // Takes the backslash and the character after it together, so an escaped quote
                // does not end the literal.
                if (text[i] == '\\') {
                    out += ' ';
                    ++i;
                }
                if (i < text.size()) {
                    out += ' ';
                    ++i;
                }
            }
            if (i < text.size()) {
                out += text[i] == '\n' ? '\n' : ' ';
                ++i;
            }
            continue;
        }
        if (c == '\n') lineStart = true;
        out += c;
        ++i;
    }
    return out;
}

// Matches whole words only: "class" is not found in "subclass" or "classes". `at` may equal the
// text size, where nothing matches, but must not exceed it, or compare throws.
bool _IsWordAt(const std::string& text, size_t at, const char* word) {
    size_t length = std::char_traits<char>::length(word);
    if (text.compare(at, length, word) != 0) return false;
    if (at > 0 && IsIdentifierChar(text[at - 1])) return false;
    return at + length >= text.size() || !IsIdentifierChar(text[at + length]);
}

size_t _SkipSpace(const std::string& text, size_t at) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

std::string _ReadIdentifier(const std::string& text, size_t* at) {
    size_t start = *at;
    while (*at < text.size() && IsIdentifierChar(text[*at])) ++*at;
    return text.substr(start, *at - start);
}

// Reads a class head at `at` (just after the keyword); on success fills name and first base and
// leaves `at` on the opening brace.
bool _ReadClassHead(const std::string& text, size_t* at, std::string* name, std::string* base) {
    // Works on a copy of the position, so a failed read leaves `at` unchanged. The name and base
    // may already have been overwritten by then.
    size_t i = _SkipSpace(text, *at);
    *name = _ReadIdentifier(text, &i);
    if (name->empty()) return false;
    i = _SkipSpace(text, i);
    if (_IsWordAt(text, i, "final")) i = _SkipSpace(text, i + 5);
    base->clear();
    if (i < text.size() && text[i] == ':') {
        ++i;
        // Reads past access keywords and qualifiers to the last part of each base name. For ":
        // public ns::A, private B {" it skips "public" and "ns::", keeps "A", and then reads "B"
        // only to reach the brace. A templated base stops at '<', which fails the brace test
        // below.
        for (;;) {
            i = _SkipSpace(text, i);
            std::string word = _ReadIdentifier(text, &i);
            if (word.empty()) {
                // A qualified name such as ::Name or ns::Name.
                if (i + 1 < text.size() && text[i] == ':' && text[i + 1] == ':') {
                    i += 2;
                    continue;
                }
                break;
            }
            if (word == "public" || word == "protected" || word == "private" || word == "virtual") continue;
            if (i + 1 < text.size() && text[i] == ':' && text[i + 1] == ':') {
                i += 2;
                continue;
            }
            if (base->empty()) *base = word;
            i = _SkipSpace(text, i);
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            break;
        }
        i = _SkipSpace(text, i);
    }
    // This test turns away forward declarations such as `class X;`, uses such as `class X* p`, and
    // template parameters.
    if (i >= text.size() || text[i] != '{') return false;
    *at = i;
    return true;
}

// The slots declared directly in the body that opens at `open`; `end` receives the position just
// after the closing brace.
std::vector<std::string> _ReadSlots(const std::string& text, size_t open, size_t* end) {
    std::vector<std::string> slots;
    // The class's own brace raises this to 1. Inline function bodies and nested classes lie
    // deeper, so a `virtual` inside them is not counted for this class.
    int depth = 0;
    size_t i = open;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0) {
                ++i;
                break;
            }
        } else if (depth == 1 && _IsWordAt(text, i, "virtual")) {
            size_t paren = text.find('(', i);
            if (paren == std::string::npos) break;
            // The name is found backwards from the parenthesis, which avoids parsing the return
            // type. In "virtual const char* Title (int)" the space is skipped and "Title" is read.
            size_t nameEnd = paren;
            while (nameEnd > i && std::isspace(static_cast<unsigned char>(text[nameEnd - 1]))) --nameEnd;
            size_t nameStart = nameEnd;
            while (nameStart > i && IsIdentifierChar(text[nameStart - 1])) --nameStart;
            std::string name = text.substr(nameStart, nameEnd - nameStart);
            size_t before = nameStart;
            while (before > i && std::isspace(static_cast<unsigned char>(text[before - 1]))) --before;
            if (before > i && text[before - 1] == '~') name = "~" + name;
            slots.push_back(name);
            // Resumes at the parenthesis, so the braces of an inline body after it are still
            // counted and the depth stays right.
            i = paren;
        }
    }
    *end = i;
    return slots;
}

}  // namespace

std::vector<ScannedClass> InterfaceScanner::ScanText(const std::string& text, const std::string& header,
                                                     std::vector<std::string>* includes) {
    std::string stripped = _StripText(text, includes);
    std::vector<ScannedClass> classes;
    for (size_t i = 0; i < stripped.size(); ++i) {
        bool isClass = _IsWordAt(stripped, i, "class");
        bool isStruct = !isClass && _IsWordAt(stripped, i, "struct");
        if (!isClass && !isStruct) continue;
        // `enum class X {` is an enumeration.
        size_t before = i;
        while (before > 0 && std::isspace(static_cast<unsigned char>(stripped[before - 1]))) --before;
        // The character before "enum" is checked as well, so an identifier that merely ends in
        // those letters does not hide a class.
        if (before >= 4 && stripped.compare(before - 4, 4, "enum") == 0 &&
            (before == 4 || !IsIdentifierChar(stripped[before - 5])))
            continue;
        // Steps over the keyword: 5 letters for class, 6 for struct.
        size_t at = i + (isClass ? 5 : 6);
        ScannedClass scanned;
        if (!_ReadClassHead(stripped, &at, &scanned.name, &scanned.firstBase)) continue;
        scanned.header = header;
        size_t end = at;
        scanned.ownSlots = _ReadSlots(stripped, at, &end);
        classes.push_back(scanned);
        // Continue inside the body so nested classes are found too.
        i = at;
    }
    return classes;
}

bool InterfaceScanner::ScanHeader(const std::string& header) {
    auto known = m_scannedHeaders.find(header);
    // Repeated requests get the first result, failures included, without reading the file again.
    if (known != m_scannedHeaders.end()) return known->second;
    std::ifstream file(m_root + "/" + header, std::ios::binary);
    // Must be recorded before the includes are followed. If a.h and b.h include each other, the
    // second request for a.h finds this entry and the recursion ends.
    m_scannedHeaders[header] = static_cast<bool>(file);
    if (!file) return false;
    std::stringstream text;
    text << file.rdbuf();
    std::vector<std::string> includes;
    for (ScannedClass& scanned : ScanText(text.str(), header, &includes)) {
        // A class head seen twice (a forward-declared name reopened) keeps its first definition.
        m_classes.emplace(scanned.name, scanned);
    }
    // Include paths are resolved from the source root, not from the including header's folder. An
    // unreadable include does not fail this header; a base missing because of it shows up in
    // Slots.
    for (const std::string& include : includes) ScanHeader(include);
    return true;
}

// Returned in name order, with pointers into the map. Later scans only add entries, and std::map
// does not move existing ones, so the pointers last as long as the scanner does.
std::vector<const ScannedClass*> InterfaceScanner::Interfaces() const {
    std::vector<const ScannedClass*> found;
    for (const auto& [name, scanned] : m_classes)
        if (!scanned.ownSlots.empty()) found.push_back(&scanned);
    return found;
}

const ScannedClass* InterfaceScanner::Find(const std::string& name) const {
    auto it = m_classes.find(name);
    return it == m_classes.end() ? nullptr : &it->second;
}

std::vector<std::string> InterfaceScanner::Slots(const std::string& name, std::string* error) const {
    std::vector<const ScannedClass*> chain;
    std::set<std::string> seen;
    for (std::string current = name; !current.empty();) {
        const ScannedClass* scanned = Find(current);
        if (!scanned) {
            if (error) *error = "class " + current + " not found in the headers read";
            return {};
        }
        // Without this check, A deriving from B and B from A would loop forever.
        if (!seen.insert(current).second) {
            if (error) *error = "class " + current + " derives from itself";
            return {};
        }
        // Inserting at the front puts the root base first, the order in which slots are numbered.
        chain.insert(chain.begin(), scanned);
        current = scanned->firstBase;
    }
    std::vector<std::string> slots;
    for (const ScannedClass* scanned : chain) {
        // Taken before this class adds anything, so it filters overrides but keeps overloads. Base
        // {Open, Close} with derived {Close, Read, Read} gives Open, Close, Read, Read.
        std::set<std::string> inherited(slots.begin(), slots.end());
        for (const std::string& slot : scanned->ownSlots)
            if (!inherited.count(slot)) slots.push_back(slot);
    }
    return slots;
}
