// Null-safe text functions on 8-bit strings. Bounded operations take the destination's size in
// bytes and always leave a terminated string within it; null reads as "".
#pragma once

bool StrIsEmpty(const char* text);
char* StrClear(char* text);
char* StrDuplicate(const char* text);  // from AllocBlockMemory; the caller frees with StrFree
void StrFree(char** text);
bool StrEqual(const char* a, const char* b, int caseSensitive);
bool StrEqualN(const char* a, const char* b, int n, int caseSensitive);
// At most size - 1 bytes of src; every byte after them, up to and with the last, is 0.
char* StrCopy(char* dst, const char* src, int size);
char* StrAppend(char* dst, const char* src, int size);
// Byte by byte: text is single-byte throughout (no double-byte code page is read or written),
// so a byte is a character.
char* StrUpper(char* text);
char* StrLower(char* text);
char* StrTrim(char* text);
char* StrTrimRight(char* text);

// Folds A-Z only, as every name lookup of the system does.
inline int FoldCase(int c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }
int StrCompareNoCase(const char* a, const char* b);
