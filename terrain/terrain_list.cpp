// The list of terrains: every sub-folder of the data path that holds a definition file of its own
// name with a TerrainFullName. Selecting a terrain opens its catalogue archive through FMG.
#include <cstring>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/paths.h"
#include "core/strings.h"
#include "interfaces/fmg.h"
#include "terrain/terrain_manager.h"

namespace {

constexpr int kListPathSize = 260;

// Map grid names, matched without regard to case; an empty or unknown word is MGRS.
const char kGridTypes[2][16] = {"NONE", "MGRS"};

// The result is the index of the matching word in kGridTypes, so the order of that table fixes the
// stored value: "none" gives 0 and "MGRS" gives 1.
uint16_t _GridType(IniFileClass* ini) {
    char word[kListPathSize];
    ini->GetString("Map", "GridType", "", word, sizeof word, 0);
    for (int i = 0; i < 2; ++i)
        if (StrEqual(word, kGridTypes[i], 0)) return static_cast<uint16_t>(i);
    return 1;
}

}  // namespace

// Callers test the result for null, and terSelectTerrain relies on that when it passes on the -1
// of a failed search.
TerrainDesc* TerrainManagerClass::_Entry(int index) { return static_cast<TerrainDesc*>(m_terrainList.Get(index)); }

// Reads the definition file from the current folder, so terLoadTerrainList must have entered the
// terrain's sub-folder first. Null means no such file, no full name or no memory. A record that is
// returned belongs to the caller until the list takes it, and is freed with _FreeTerrainDesc.
TerrainDesc* TerrainManagerClass::_ReadTerrainDesc(const char* folderName) {
    char iniName[kListPathSize];
    // The file must bear the folder's own name: in folder Desert only Desert.INI counts.
    ReplaceExtension(folderName, "INI", iniName, sizeof iniName);
    if (!FileExists(iniName, 0)) return nullptr;
    char folder[kListPathSize];
    // Kept in the record because the current folder changes again after the scan, and
    // _OpenTerrainCatalogue needs this folder later to build its file names.
    GetWorkingDirectory(folder, sizeof folder);
    IniFileClass ini(iniName, 0, 0, 61440);
    char fullName[kListPathSize];
    ini.GetString("Terrain", "TerrainFullName", "", fullName, sizeof fullName, 0);
    if (StrIsEmpty(fullName)) {
        // Skipped, but said: a mission over this terrain can find no terrain of its name.
        DebugTrace("Terrain file %s in %s is not listed: %s!", iniName, folder,
                   ini.WhatIsLacking("it has no TerrainFullName in [Terrain]"));
        return nullptr;
    }

    auto* desc = static_cast<TerrainDesc*>(AllocBlockMemory(sizeof(TerrainDesc)));
    if (!desc) return nullptr;
    // Clears the whole record, so that a field not filled below reads as zero and not as leftover
    // memory.
    std::memset(desc, 0, sizeof *desc);
    desc->name = StrUpper(StrDuplicate(folderName));
    desc->fullName = StrDuplicate(fullName);
    desc->folder = StrDuplicate(folder);
    desc->catFile = IniReadStringCopy(&ini, "Terrain", "CatFile", 0);
    desc->dataFile = IniReadStringCopy(&ini, "Terrain", "DataFile", 0);
    desc->targetFile = IniReadStringCopy(&ini, "Terrain", "TargetFile", 0);
    desc->targetTypeFile = IniReadStringCopy(&ini, "Terrain", "TargetTypeFile", 0);
    desc->movementFile = IniReadStringCopy(&ini, "Terrain", "MovementFile", 0);
    desc->nationsFile = IniReadStringCopy(&ini, "Terrain", "NationsFile", 0);
    desc->briefingText = IniReadStringCopy(&ini, "Terrain", "BriefingText", 0);
    desc->dogfightFile = IniReadStringCopy(&ini, "Terrain", "DogfightFile", 0);
    desc->environmentFile = IniReadStringCopy(&ini, "Terrain", "EnvironmentFile", 0);
    desc->mapFilenameFormat = IniReadStringCopy(&ini, "Map", "FilenameFormat", 0);
    desc->mapWidth = ini.GetFloat("Map", "Width", 0.0f);
    desc->mapHeight = ini.GetFloat("Map", "Height", 0.0f);
    // The bounds are the range of the 16-bit field: without them 70000 would be cut to 4464 by the
    // cast.
    desc->numZoomLevels = static_cast<uint16_t>(ini.GetInt("Map", "NumZoomLevels", 0, 0, 65535));
    desc->gridType = _GridType(&ini);
    desc->gridScale = ini.GetFloat("Map", "GridScale", 10000.0f);
    desc->dogfightOnly = ini.GetBool("Terrain", "DogfightOnly", 0);
    desc->reserved = 0;
    desc->longitude = ini.GetFloat("Terrain", "Longitude", -96.8f);
    desc->latitude = ini.GetFloat("Terrain", "Latitude", 30.2f);
    return desc;
}

// Accepts null. Each text is a copy the record owns, so a new text field in TerrainDesc must also
// be entered in this table or its memory is lost.
void TerrainManagerClass::_FreeTerrainDesc(TerrainDesc* desc) {
    if (!desc) return;
    char** texts[] = {&desc->name,         &desc->fullName,      &desc->folder,       &desc->catFile,
                      &desc->dataFile,     &desc->targetFile,    &desc->targetTypeFile, &desc->movementFile,
                      &desc->nationsFile,  &desc->briefingText,  &desc->dogfightFile, &desc->environmentFile,
                      &desc->mapFilenameFormat};
    for (char** text : texts) StrFree(text);
    // The selection is a bare pointer into the list, so it is cleared before its record goes.
    if (desc == m_selected) m_selected = nullptr;
    FreeBlockMemory(desc);
}

// Scans the data path as it stands now, so terSetDataPath has to come first. The caller's current
// folder is put back at the end.
void TerrainManagerClass::terLoadTerrainList() {
    PushFolder();
    ChangeFolder(m_dataPath);
    int n = CountSubfolders();

    // The array gets room for exactly n entries and does not grow; entries already listed are
    // kept up to n (those beyond are freed, the selection with them).
    void** previous = m_terrainList.data;
    int previousCount = m_terrainList.count;
    // The old pointer block is detached before Free, because the loop below still reads it; it is
    // released on its own afterwards.
    m_terrainList.data = nullptr;
    m_terrainList.Free();
    bool room = n > 0 && m_terrainList.Allocate(n);
    m_terrainList.fixed = 1;
    for (int i = 0; i < previousCount; ++i) {
        auto* desc = static_cast<TerrainDesc*>(previous[i]);
        // With 5 old entries and 3 sub-folders the first 3 are kept and the last 2 freed. With no
        // sub-folders, or no memory for the new array, all the old entries are freed.
        if (!room || !m_terrainList.Add(desc)) _FreeTerrainDesc(desc);
    }
    FreeBlockMemory(previous);

    StringBufferClass names;
    // One full path length for each sub-folder: 10 folders reserve 2600 characters.
    if (room && names.Allocate(n * kListPathSize)) {
        ListSubfolders(&names);
        for (names.Rewind(); names.HasMore(); names.Next()) {
            const char* name = names.GetCurrent();
            PushFolder();
            if (ChangeFolder(name)) {
                if (TerrainDesc* desc = _ReadTerrainDesc(name)) {
                    if (!m_terrainList.Add(desc)) _FreeTerrainDesc(desc);
                }
            }
            // Runs whether or not the folder could be entered, since the push above always
            // happened. The next name is relative to the data path and would otherwise be looked
            // up inside this terrain's folder.
            PopFolder();
        }
    }
    names.Free();
    PopFolder();
}

void TerrainManagerClass::terFreeTerrainList() {
    for (int i = 0; i < m_terrainList.GetCount(); ++i) _FreeTerrainDesc(_Entry(i));
    m_terrainList.Free();
    // The records the selection pointed to are gone with the list.
    m_selected = nullptr;
}

// An empty path stands for the current folder. Records already listed keep the folder they were
// read from.
void TerrainManagerClass::terSetDataPath(const char* path) {
    if (StrIsEmpty(path)) StrCopy(m_dataPath, ".\\", sizeof m_dataPath);
    else StrCopy(m_dataPath, path, sizeof m_dataPath);
}

int TerrainManagerClass::terGetTerrainCount() { return m_terrainList.GetCount(); }

// The text belongs to the record and must not be used after the list is freed. A valid index also
// becomes the array's current position; an invalid one leaves that as it was.
const char* TerrainManagerClass::terGetTerrainFullName(int index) {
    TerrainDesc* desc = _Entry(index);
    if (!desc) return nullptr;
    m_terrainList.index = index;
    return desc->fullName;
}

const char* TerrainManagerClass::terGetTerrainName(int index) {
    TerrainDesc* desc = _Entry(index);
    if (!desc) return nullptr;
    m_terrainList.index = index;
    return desc->name;
}

// Compares with the upper-cased folder name, not the full name, and ignores case: "Desert" finds
// DESERT. The first match wins.
int TerrainManagerClass::terFindTerrain(const char* name) {
    for (int i = 0; i < m_terrainList.GetCount(); ++i)
        if (StrEqual(_Entry(i)->name, name, 0)) return i;
    return -1;
}

// An index outside the list gives 0, the same answer as a terrain that is not for dogfights only.
int TerrainManagerClass::terIsDogfightOnly(int index) {
    TerrainDesc* desc = _Entry(index);
    return desc ? desc->dogfightOnly : 0;
}

// An unknown name returns 0 and leaves the former selection and its catalogue in place. Selecting
// the same terrain again returns 1 without reopening the archive. The result tells only that the
// terrain is listed, not that a catalogue was found.
int TerrainManagerClass::terSelectTerrain(const char* name) {
    TerrainDesc* desc = _Entry(terFindTerrain(name));
    if (!desc) return 0;
    if (desc == m_selected) return 1;
    // Set before the catalogue is opened, because _OpenTerrainCatalogue takes the names from
    // m_selected.
    m_selected = desc;
    _OpenTerrainCatalogue();
    return 1;
}

// Builds the path from the data path and the terrain's name, not from the folder stored in the
// record. On a 0 result the caller's buffer is not written.
int TerrainManagerClass::terGetTerrainFolder(char* out, int size) {
    if (!m_selected) return 0;
    char title[kListPathSize], folder[kListPathSize];
    GetFileTitle(m_selected->name, title, sizeof title);
    CombinePath(m_dataPath, title, folder, sizeof folder);
    if (!TryChangeFolder(folder)) return 0;
    StrCopy(out, folder, size);
    return 1;
}

// The result is 1 even with nothing selected, so callers must test the pointer. The record stays
// the list's property.
int TerrainManagerClass::terGetSelectedTerrain(TerrainDesc** out) {
    if (out) *out = m_selected;
    return 1;
}

// Needs a selection. A catalogue with the terrain's own name goes first; the CatFile key is tried
// only when that file does not exist. For DESERT that means DESERT.CAT, then the name in CatFile
// with the extension CAT.
void TerrainManagerClass::_OpenTerrainCatalogue() {
    FileManagerInterface* files = ShellFileManager();
    // Must come before m_catalogue is overwritten, since that name is what identifies the open
    // archive to close.
    _CloseTerrainCatalogue();
    PushFolder();
    ChangeFolder(m_dataPath);
    char title[kListPathSize];
    GetFileTitle(m_selected->name, title, sizeof title);
    if (TryChangeFolder(title)) ChangeFolder(title);
    MakeFileName(m_selected->folder, m_selected->name, "CAT", m_catalogue, sizeof m_catalogue);
    if (FileExists(m_catalogue, 0)) {
        if (files) files->fmgOpenArchive(m_catalogue);
    } else {
        // Drops the name of the file that was not found, so that a later close does not ask for an
        // archive that was never opened.
        m_catalogue[0] = '\0';
        if (!StrIsEmpty(m_selected->catFile)) {
            MakeFileName(m_selected->folder, m_selected->catFile, "CAT", m_catalogue, sizeof m_catalogue);
            if (FileExists(m_catalogue, 0) && files) files->fmgOpenArchive(m_catalogue);
            else m_catalogue[0] = '\0';
        }
    }
    PopFolder();
}

// An empty m_catalogue means there is nothing to close. Clearing it afterwards makes a second call
// do nothing.
void TerrainManagerClass::_CloseTerrainCatalogue() {
    if (StrIsEmpty(m_catalogue)) return;
    if (FileManagerInterface* files = ShellFileManager()) files->fmgCloseArchive(m_catalogue);
    m_catalogue[0] = '\0';
}
