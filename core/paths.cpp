#include "core/paths.h"

#include <cstring>

#include "core/strings.h"

namespace {

const char* _FilePart(const char* path) {
    const char* slash = std::strrchr(path, '\\');
    return slash ? slash + 1 : path;
}

// Extensions are written with or without their dot ("INI" and ".INI" both give name.INI).
// An empty extension adds nothing, as a null one does: a name ending in a bare "." is no other
// file where the data comes from, but here it would name a file that is not there.
void _AppendExtension(char* out, const char* extension, int size) {
    if (StrIsEmpty(extension)) return;
    if (!std::strchr(_FilePart(extension), '.')) StrAppend(out, ".", size);
    StrAppend(out, extension, size);
}

// Only a file part without any "." gets the default extension (a dot in a folder does not count).
void _AddDefaultExtension(char* out, const char* extension, int size) {
    if (!std::strchr(_FilePart(out), '.')) _AppendExtension(out, extension, size);
}

// Copies length bytes of text into out (cut to fit) and terminates it.
void _CopyPrefix(char* out, const char* text, size_t length, int size) {
    if (size < 1) return;
    size_t limit = static_cast<size_t>(size) - 1;
    if (length > limit) length = limit;
    std::memmove(out, text, length);
    out[length] = 0;
}

}  // namespace

char* CombinePath(const char* baseFolder, const char* path, char* out, int size) {
    if (!out || size < 1) return out;
    if (StrIsEmpty(path)) return StrClear(out);
    bool hasBase = !StrIsEmpty(baseFolder);
    const char* base = hasBase ? baseFolder : ".\\";
    size_t baseLength = std::strlen(base);
    const char* rest = path;

    if (std::strchr(path, '\\')) {
        // A path from the root is whole already: our absolute folders begin with a backslash
        // where a drive letter would stand.
        if (!hasBase || std::strchr(path, ':') || path[0] == '\\') return StrCopy(out, path, size);
        for (;;) {
            const char* end = std::strchr(rest, '\\');
            size_t length = end ? static_cast<size_t>(end - rest) : std::strlen(rest);
            if (length == 1 && rest[0] == '.') {
            } else if (length == 2 && rest[0] == '.' && rest[1] == '.') {
                if (baseLength > 0 && base[baseLength - 1] == '\\') --baseLength;
                while (baseLength > 0 && base[baseLength - 1] != '\\') --baseLength;
                if (baseLength > 0) --baseLength;
            } else {
                break;
            }
            if (!end) {
                rest += length;
                break;
            }
            rest = end + 1;
        }
    }

    _CopyPrefix(out, base, baseLength, size);
    if (*rest) {
        if (baseLength > 0 && base[baseLength - 1] != '\\') StrAppend(out, "\\", size);
        StrAppend(out, rest, size);
    }
    return out;
}

char* MakeFileName(const char* folder, const char* name, const char* defaultExtension, char* out, int size) {
    if (!out || size < 1) return out;
    if (StrIsEmpty(name)) return StrClear(out);
    CombinePath(folder, name, out, size);
    _AddDefaultExtension(out, defaultExtension, size);
    return out;
}

char* CopyWithDefaultExtension(const char* name, const char* defaultExtension, char* out, int size) {
    if (!out || size < 1) return out;
    StrCopy(out, name, size);
    _AddDefaultExtension(out, defaultExtension, size);
    return out;
}

char* ReplaceExtension(const char* name, const char* extension, char* out, int size) {
    if (!out || size < 1) return out;
    StrCopy(out, name, size);
    if (char* dot = std::strrchr(const_cast<char*>(_FilePart(out)), '.')) *dot = 0;
    _AppendExtension(out, extension, size);
    return out;
}

char* GetFolderPart(const char* path, char* out, int size) {
    if (!out || size < 1) return out;
    if (StrIsEmpty(path)) return StrClear(out);
    const char* slash = std::strrchr(path, '\\');
    if (!slash) return StrCopy(out, ".\\", size);
    _CopyPrefix(out, path, static_cast<size_t>(slash - path), size);
    return out;
}

char* GetFileTitle(const char* path, char* out, int size) {
    if (!out || size < 1) return out;
    if (StrIsEmpty(path)) return StrClear(out);
    const char* file = _FilePart(path);
    const char* dot = std::strrchr(file, '.');
    _CopyPrefix(out, file, dot ? static_cast<size_t>(dot - file) : std::strlen(file), size);
    return out;
}
