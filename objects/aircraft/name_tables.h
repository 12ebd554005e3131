// The enumerations that data files write as upper-case words: a word's value is its position in
// its fixed table, matched without regard to case.
#pragma once

class IniFileClass;

// Position of text in the table ignoring case; -1 for an empty text or one not in the table.
int FindTableName(const char* text, const char* const* table, int count);
// The key's word looked up in the table; missingValue when the key is missing, empty or unlisted.
int ReadTableName(IniFileClass* ini, const char* section, const char* key, const char* const* table, int count,
                  int missingValue);
// The key's comma-separated words (each trimmed) as a mask, bit n for the n-th table name; words
// not in the table add nothing. 0 for a missing or empty key.
unsigned int ReadTableMask(IniFileClass* ini, const char* section, const char* key, const char* const* table, int count,
                           int* knownWords = nullptr);
