#include "objects/aircraft/texture_sets.h"

#include <cstdio>
#include <cstring>

#include "core/containers.h"
#include "core/folders.h"
#include "core/ini_file.h"
#include "core/numbers.h"
#include "core/shell.h"
#include "core/strings.h"
#include "objects/aircraft/module_names.h"

namespace {

constexpr const char* SKIN_FILE = "TextureSet.ini";
constexpr const char* SKIN_SECTION = "TextureSet";
constexpr int TEXTURE_READ_SPACE = 61440;

void _SectionName(int number, char* out, int size) { std::snprintf(out, static_cast<size_t>(size), "TextureSet%03d", number); }

// The section's Directory when it names a folder inside the type folder; empty otherwise.
void _ReadDirectory(IniFileClass* mainFile, const char* section, char* out, int size) {
    mainFile->GetString(section, "Directory", "", out, size, 0);
    if (*out && !IsPlainFolderName(out)) {
        DebugTrace("Texture set %s of %s names %s, which is not a folder of the type!", section, mainFile->GetName(),
                   out);
        *out = '\0';
    }
}

const char* const kSkinTextKeys[] = {"Name", "Nation", "Squadron"};
const char* const kSkinNumberKeys[] = {"Specular", "Glossiness", "Reflection"};

// Optional sign, digits with at most one point, an optional exponent: the whole text.
bool _IsDecimalNumber(const char* text) {
    const char* p = text;
    if (*p == '+' || *p == '-') ++p;
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p) ++digits;
    if (*p == '.')
        for (++p; *p >= '0' && *p <= '9'; ++p) ++digits;
    if (digits == 0) return false;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-') ++p;
        if (!(*p >= '0' && *p <= '9')) return false;
        while (*p >= '0' && *p <= '9') ++p;
    }
    return *p == '\0';
}

// The ranges a skin's numbers have where they are used: the renderer takes the specular and
// reflection shares within 0..1 and a hundredfold of the glossiness as the specular power.
struct SkinNumberRange {
    const char* key;
    double minimum, maximum;
};
const SkinNumberRange kSkinNumberRanges[] = {{"Specular", 0.0, 1.0}, {"Glossiness", 0.0, 100.0}, {"Reflection", 0.0, 1.0}};

// A skin's section may be mirrored from one file into the other only when it reads cleanly: every
// key there, texts that fit, numbers that are numbers within their ranges. A damaged file must
// never spread its damage into a good one; the first fault is traced with the file and section. A
// main file's section that writes a new skin file may leave keys out (they are written as empty
// texts and zeros); the keys it has must be sound.
bool _ReadCleanly(IniFileClass* file, const char* sectionName, bool everyKey = true) {
    IniSectionClass* section = file->FindSection(sectionName);
    if (!section) return false;
    for (const char* name : kSkinTextKeys) {
        IniKey* key = section->FindKey(name);
        if (!key && !everyKey) continue;
        if (!key || (key->value && std::strlen(key->value) >= 260)) {
            DebugTrace("Key %s in section %s of %s is %s!", name, sectionName, file->GetName(),
                       key ? "longer than 259 characters" : "missing");
            return false;
        }
    }
    for (const SkinNumberRange& range : kSkinNumberRanges) {
        IniKey* key = section->FindKey(range.key);
        if (!key && !everyKey) continue;
        if (!key || !key->value || !_IsDecimalNumber(key->value)) {
            DebugTrace("Key %s in section %s of %s holds %s where a number is expected!", range.key, sectionName,
                       file->GetName(), key && key->value ? key->value : "nothing");
            return false;
        }
        double value = ParseDecimalDouble(key->value);
        if (!(value >= range.minimum && value <= range.maximum)) {
            DebugTrace("Key %s in section %s of %s holds %s, outside %g..%g!", range.key, sectionName, file->GetName(),
                       key->value, range.minimum, range.maximum);
            return false;
        }
    }
    return true;
}

// Mirrors one listed skin; false when its folder cannot be entered.
bool _SyncListedSkin(IniFileClass* mainFile, const char* section, const char* typeFolder, bool* writeFailed) {
    char directory[260];
    _ReadDirectory(mainFile, section, directory, sizeof directory);
    if (!*directory || !ChangeFolder(directory)) return false;
    IniFileClass* skin = new IniFileClass(SKIN_FILE, 0, 0, TEXTURE_READ_SPACE);
    if (skin) {
        if (skin->SectionExists(SKIN_SECTION)) {
            if (_ReadCleanly(skin, SKIN_SECTION)) CopyTextureSetKeys(mainFile, skin, section, SKIN_SECTION);
            else DebugTrace("Texture set %s of %s is damaged; the main file keeps its own values!", SKIN_FILE, directory);
        } else if (_ReadCleanly(mainFile, section, false)) {
            CopyTextureSetKeys(skin, mainFile, SKIN_SECTION, section);
            if (!SaveWhenChanged(skin)) *writeFailed = true;
        } else {
            DebugTrace("Texture set %s of %s is damaged; %s of %s is not written from it!", section,
                       mainFile->GetName(), SKIN_FILE, directory);
        }
        delete skin;
    }
    ChangeFolder(typeFolder);
    return true;
}

bool _IsListed(IniFileClass* mainFile, const char* folder, int validCount) {
    for (int i = 1; i <= validCount; ++i) {
        char section[32], directory[260];
        _SectionName(i, section, sizeof section);
        mainFile->GetString(section, "Directory", "", directory, sizeof directory, 0);
        if (StrEqual(directory, folder, 0)) return true;
    }
    return false;
}

// Adds the subfolders holding a skin that no section lists.
void _ListNewSkins(IniFileClass* mainFile, int* validCount, const char* typeFolder) {
    int folders = CountSubfolders();
    if (folders <= *validCount) return;
    StringBufferClass names;
    if (!names.Allocate(folders * 260)) return;
    ListSubfolders(&names);
    for (names.Rewind(); names.HasMore(); names.Next()) {
        const char* folder = names.GetCurrent();
        if (_IsListed(mainFile, folder, *validCount) || !ChangeFolder(folder)) continue;
        // A folder without a skin file (the cockpit's, say) is no skin: there is nothing to open.
        IniFileClass* skin = FileExists(SKIN_FILE, 0) ? new IniFileClass(SKIN_FILE, 0, 0, TEXTURE_READ_SPACE) : nullptr;
        bool listable = skin && skin->SectionExists(SKIN_SECTION);
        if (listable && !_ReadCleanly(skin, SKIN_SECTION)) {
            DebugTrace("Texture set %s of %s is damaged; it is not listed!", SKIN_FILE, folder);
            listable = false;
        }
        if (listable) {
            char section[32];
            _SectionName(*validCount + 1, section, sizeof section);
            if (mainFile->SetString(section, "Directory", folder)) {
                CopyTextureSetKeys(mainFile, skin, section, SKIN_SECTION);
                ++*validCount;
            }
        }
        delete skin;
        ChangeFolder(typeFolder);
    }
}

}  // namespace

bool SaveWhenChanged(IniFileClass* ini) {
    if (!ini) return false;
    if (ini->MatchesFile()) return true;
    if (ini->Save()) return true;
    DebugTrace("Unable to write %s!", ini->GetName());
    return false;
}

void CopyTextureSetKeys(IniFileClass* destination, IniFileClass* source, const char* destinationSection,
                        const char* sourceSection) {
    for (const char* key : kSkinTextKeys) {
        char wanted[260], present[260];
        source->GetString(sourceSection, key, "", wanted, sizeof wanted, 0);
        destination->GetString(destinationSection, key, "", present, sizeof present, 0);
        if (!StrEqual(wanted, present, 0)) destination->SetString(destinationSection, key, wanted);
    }
    for (const char* key : kSkinNumberKeys) destination->SetFloat(destinationSection, key, source->GetFloat(sourceSection, key, 0.0f));
}

bool SyncTextureSets(IniFileClass* mainFile) {
    char typeFolder[260];
    GetWorkingDirectory(typeFolder, sizeof typeFolder);
    bool writeFailed = false;
    int listed = mainFile->CountSections("TextureSet%03d");
    int valid = listed;
    for (int i = 1; i <= listed; ++i) {
        char section[32];
        _SectionName(i, section, sizeof section);
        if (_SyncListedSkin(mainFile, section, typeFolder, &writeFailed)) continue;
        mainFile->RemoveSection(section);
        --valid;
    }
    if (valid < listed && valid > 0) {
        for (int j = 1; j <= valid; ++j) {
            char wanted[32];
            _SectionName(j, wanted, sizeof wanted);
            if (mainFile->SectionExists(wanted)) continue;
            for (int k = j + 1; k <= listed; ++k) {
                char later[32];
                _SectionName(k, later, sizeof later);
                if (!mainFile->SectionExists(later)) continue;
                mainFile->RenameSection(wanted, later);
                break;
            }
        }
    }
    _ListNewSkins(mainFile, &valid, typeFolder);
    if (!SaveWhenChanged(mainFile)) writeFailed = true;
    return !writeFailed;
}
