/*
 * Checks names against the few forms permitted for libraries and folders. ReadModuleName empties
 * the buffer on a refusal, so its caller sees a refused name just like a missing key.
 */
#include "objects/aircraft/module_names.h"

#include <cstring>

#include "core/ini_file.h"
#include "core/shell.h"
#include "core/strings.h"

namespace {

bool _IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

bool IsBareModuleName(const char* value) {
    if (StrIsEmpty(value)) return false;
    const char* end = value + std::strlen(value);
    const char* dot = std::strchr(value, '.');
    if (dot) {
        // The search stops at the first dot, so everything from there on must be the extension:
        // "a.b.DLL" is refused.
        if (!StrEqual(dot, ".DLL", 0)) return false;
        end = dot;
    }
    // Refuses a bare ".DLL", which has no name before the dot.
    if (end == value) return false;
    for (const char* c = value; c < end; ++c)
        if (!_IsNameCharacter(*c)) return false;
    return true;
}

void ReadModuleName(IniFileClass* ini, const char* section, const char* key, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    ini->GetString(section, key, "", buffer, size, 0);
    // An empty value is a missing key, not an error, and is not traced.
    if (*buffer && !IsBareModuleName(buffer)) {
        DebugTrace("Library name %s of key %s in section %s of %s is not a bare name!", buffer, key, section,
                   ini->GetName());
        *buffer = '\0';
    }
}

bool IsPlainFolderName(const char* value) {
    if (StrIsEmpty(value) || StrEqual(value, ".", 1) || StrEqual(value, "..", 1)) return false;
    for (const char* c = value; *c; ++c)
        if (*c == '\\' || *c == '/' || *c == ':') return false;
    return true;
}
