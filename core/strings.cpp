/*
 * Copies, compares, trims and changes the case of byte strings, accepting null pointers
 * throughout. Comparisons that ignore case share FoldCase, so bytes outside A-Z are compared as
 * they are. Duplicates come from the shell's block memory and go back through StrFree; the other
 * edits work in the caller's buffer and return it.
 */
#include "core/strings.h"

#include <cstring>

#include "core/shell.h"

namespace {
bool _IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}  // namespace

bool StrIsEmpty(const char* text) { return !text || !*text; }

char* StrClear(char* text) {
    if (text) *text = 0;
    return text;
}

char* StrDuplicate(const char* text) {
    if (!text) return nullptr;
    size_t length = std::strlen(text);
    // The size with its terminator must fit the int that AllocBlockMemory takes: 0x7FFFFFFE + 1 is
    // the largest int.
    if (length > 0x7FFFFFFE) return nullptr;
    auto* copy = static_cast<char*>(AllocBlockMemory(static_cast<int>(length + 1)));
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}

void StrFree(char** text) {
    if (!text || !*text) return;
    FreeBlockMemory(*text);
    *text = nullptr;
}

int StrCompareNoCase(const char* a, const char* b) {
    if (!a) a = "";
    if (!b) b = "";
    for (;; ++a, ++b) {
        int ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca == cb) {
            if (!ca) return 0;
            continue;
        }
        // Just the differing bytes are folded: "AB" against "ac" passes 'A' and 'a' as equal, then
        // returns 'b' - 'c' = -1.
        ca = FoldCase(ca);
        cb = FoldCase(cb);
        if (ca != cb) return ca - cb;
    }
}

bool StrEqual(const char* a, const char* b, int caseSensitive) {
    // An empty or null string equals nothing, not even another empty one, so two unset names do
    // not match.
    if (StrIsEmpty(a) || StrIsEmpty(b)) return false;
    return caseSensitive ? std::strcmp(a, b) == 0 : StrCompareNoCase(a, b) == 0;
}

bool StrEqualN(const char* a, const char* b, int n, int caseSensitive) {
    if (StrIsEmpty(a) || StrIsEmpty(b) || n < 1) return false;
    for (int i = 0; i < n; ++i) {
        int ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (!caseSensitive) ca = FoldCase(ca), cb = FoldCase(cb);
        if (ca != cb) return false;
        // Both strings ended together before n bytes, which counts as equal; going on would read
        // past their terminators.
        if (!ca) return true;
    }
    return true;
}

char* StrCopy(char* dst, const char* src, int size) {
    if (!dst || size < 1) return dst;
    if (!src) src = "";
    size_t limit = static_cast<size_t>(size) - 1;
    // Reads at most limit bytes of src, so src needs no terminator when it is at least that long.
    size_t length = strnlen(src, limit);
    std::memmove(dst, src, length);
    // Every byte after the text is cleared, the last one included: a fixed field filled here and
    // written out whole carries no stale bytes of what it held before.
    std::memset(dst + length, 0, static_cast<size_t>(size) - length);
    return dst;
}

char* StrAppend(char* dst, const char* src, int size) {
    if (!dst || StrIsEmpty(src) || size < 1) return dst;
    size_t used = strnlen(dst, static_cast<size_t>(size));
    // No terminator lies within size, so there is nothing to append to; the last byte is given up
    // to end the string.
    if (used >= static_cast<size_t>(size)) {
        dst[size - 1] = 0;
        return dst;
    }
    // One byte stays reserved for the terminator: with size 8 and "abcde" in dst, used is 5 and
    // room is 2.
    size_t room = static_cast<size_t>(size) - 1 - used;
    size_t length = strnlen(src, room);
    std::memmove(dst + used, src, length);
    dst[used + length] = 0;
    return dst;
}

char* StrUpper(char* text) {
    if (!text) return text;
    for (char* p = text; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - ('a' - 'A'));
    return text;
}

char* StrLower(char* text) {
    if (!text) return text;
    for (char* p = text; *p; ++p)
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p + ('a' - 'A'));
    return text;
}

char* StrTrimRight(char* text) {
    if (!text) return text;
    size_t length = std::strlen(text);
    while (length > 0 && _IsSpace(static_cast<unsigned char>(text[length - 1]))) --length;
    text[length] = 0;
    return text;
}

char* StrTrim(char* text) {
    if (!text) return text;
    // With the right end trimmed first, an all-blank text is already empty here and the scan below
    // stops at once.
    StrTrimRight(text);
    size_t start = 0;
    while (text[start] && _IsSpace(static_cast<unsigned char>(text[start]))) ++start;
    if (start) std::memmove(text, text + start, std::strlen(text + start) + 1);
    return text;
}
