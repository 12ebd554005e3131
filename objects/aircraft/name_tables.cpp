/*
 * Turns words from data files into table positions or bit masks; both readers go through
 * FindTableName, whose -1 for an unknown word becomes the missing value or an unset bit.
 */
#include "objects/aircraft/name_tables.h"

#include <cstring>

#include "core/ini_file.h"
#include "core/strings.h"

int FindTableName(const char* text, const char* const* table, int count) {
    if (StrIsEmpty(text)) return -1;
    for (int i = 0; i < count; ++i)
        if (StrEqual(text, table[i], 0)) return i;
    return -1;
}

int ReadTableName(IniFileClass* ini, const char* section, const char* key, const char* const* table, int count,
                  int missingValue) {
    char text[260];
    ini->GetString(section, key, "", text, sizeof text, 0);
    int value = FindTableName(text, table, count);
    return value < 0 ? missingValue : value;
}

unsigned int ReadTableMask(IniFileClass* ini, const char* section, const char* key, const char* const* table, int count,
                           int* knownWords) {
    char text[260];
    ini->GetString(section, key, "", text, sizeof text, 0);
    unsigned int mask = 0;
    int known = 0;
    char* piece = text;
    while (*piece) {
        char* comma = std::strchr(piece, ',');
        char* next = comma ? comma + 1 : piece + std::strlen(piece);
        // Ends the piece at its comma, so "CAP,,CAS" is looked up as three words and the empty one
        // adds nothing.
        if (comma) *comma = '\0';
        int bit = FindTableName(StrTrim(piece), table, count);
        // Positions from 32 on have no bit, and shifting by them would be undefined.
        if (bit >= 0 && bit < 32) {
            mask |= 1u << bit;
            // Counts words, not bits: "CAP,CAP" sets one bit but counts 2.
            ++known;
        }
        piece = next;
    }
    if (knownWords) *knownWords = known;
    return mask;
}
