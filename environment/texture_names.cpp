/*
 * Checks texture name patterns from the data file before they reach snprintf, where a wrong
 * conversion would read arguments that do not match. ReadTextureNameFormat hands on a checked
 * pattern or an empty string, and MakeTextureName answers an empty one with false.
 */
#include "environment/texture_names.h"

#include <cstdio>

#include "core/ini_file.h"
#include "core/paths.h"
#include "core/strings.h"

bool IsTextureNameFormat(const char* format, int count) {
    if (!format) return false;
    int found = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0') ++p;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') ++p;
        }
        switch (*p) {
        case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': ++found; break;
        // Refuses %s, %*d and length forms such as %ld, and also a lone % at the end, before p can
        // step past the terminator.
        default: return false;
        }
    }
    return found == count;
}

void ReadTextureNameFormat(IniFileClass* ini, const char* section, const char* key, int count, char* out, int size) {
    // Emptied first, so each early return leaves no format.
    StrCopy(out, "", size);
    if (!ini || !ini->KeyExists(section, key)) return;
    char text[TEXTURE_NAME_SIZE] = "";
    ini->GetString(section, key, "", text, sizeof text, 0);
    if (StrIsEmpty(text)) return;
    if (!IsTextureNameFormat(text, count)) {
        DebugTrace("Texture name format %s.%s of %s needs %d integer conversions: %s", section, key, ini->GetName(),
                   count, text);
        return;
    }
    StrCopy(out, text, size);
}

bool MakeTextureName(char out[TEXTURE_NAME_SIZE], const char* folder, const char* format, int a, int b, int c) {
    // Terminated before the format test, so out is a valid string even on false.
    out[0] = '\0';
    if (StrIsEmpty(format)) return false;
    char name[TEXTURE_NAME_SIZE];
    // The format was checked to hold at most three integer conversions; unused numbers are ignored.
    std::snprintf(name, sizeof name, format, a, b, c);
    if (folder) CombinePath(folder, name, out, TEXTURE_NAME_SIZE);
    else StrCopy(out, name, TEXTURE_NAME_SIZE);
    return true;
}
