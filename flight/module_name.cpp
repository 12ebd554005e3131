/*
 * Decides whether a text is a bare name: one with no folder, drive or inner dot.
 */
#include "flight/module_name.h"

#include <cstring>

#include "core/strings.h"

bool IsBareModuleName(const char* value) {
    if (StrIsEmpty(value)) return false;
    size_t length = std::strlen(value);
    // A lone ".dll" is not longer than 4, keeps its dot and is refused.
    if (length > 4 && StrCompareNoCase(value + length - 4, ".dll") == 0) length -= 4;
    for (size_t i = 0; i < length; ++i) {
        char c = value[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '_' && c != '-') return false;
    }
    return true;
}
