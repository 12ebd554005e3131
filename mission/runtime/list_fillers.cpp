/*
 * Fills the menus' lists of nations, aircraft types, texture sets, squadrons and aircraft numbers,
 * and turns a selected row back into an id. A list field holds just the shown text, so a parallel
 * IdListClass keeps the id of each row where row numbers aren't enough; both must grow in step.
 * Each call borrows the components it needs and gives them back on return. Nation and aircraft
 * names are first sorted in a temporary list and then added to the field. Texture sets, squadrons
 * and numbers are read from files, with the current folder changed for the time of the reading.
 */
#include "mission/runtime/list_fillers.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/paths.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/fmg.h"
#include "interfaces/menu_items.h"
#include "interfaces/mmg.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "interfaces/registry.h"
#include "interfaces/txt.h"

namespace {

constexpr int MAIN_FILE_EXTRA_SPACE = 61440;

// The components one filler call holds, given back in reverse order.
struct FillerComponents {
    // Any of these can stay null when the registry or a component is missing, so each user tests
    // the ones it needs.
    MissionControlInterface* msn = nullptr;
    TextTableInterface* txt = nullptr;
    ObjectManagerInterface* obj = nullptr;
    FolderManagerInterface* mmg = nullptr;
    FillerComponents() {
        ComponentRegistryInterface* registry = ShellRegistry();
        if (!registry) return;
        AcquireComponentAs(registry, "MSN", &msn);
        AcquireComponentAs(registry, "TXT", &txt);
        AcquireComponentAs(registry, "OBJ", &obj);
        AcquireComponentAs(registry, "MMG", &mmg);
    }
    ~FillerComponents() {
        ComponentRegistryInterface* registry = ShellRegistry();
        if (!registry) return;
        if (mmg) ReleaseComponentAs(registry, "MMG", &mmg);
        if (obj) ReleaseComponentAs(registry, "OBJ", &obj);
        if (txt) ReleaseComponentAs(registry, "TXT", &txt);
        if (msn) ReleaseComponentAs(registry, "MSN", &msn);
    }
    FillerComponents(const FillerComponents&) = delete;
    FillerComponents& operator=(const FillerComponents&) = delete;

    AircraftTypeListInterface* AircraftTypes() {
        ObjectTypeListInterface* list = nullptr;
        if (obj) obj->objGetObjectTypeList(obj->objGetClassId("Wingframe"), &list);
        // The downcast holds because the list was asked for with the aircraft class id. A null
        // list stays null.
        return static_cast<AircraftTypeListInterface*>(list);
    }
    // The result is never null, so it can go straight to AddString.
    const char* NoneText() {
        const char* text = txt ? txt->txtGetText("MenuText.str", "TXT_MENU_NONE_TEXT") : nullptr;
        return text ? text : "";
    }
};

// An aircraft type's main file, read with the type's folder current; closed (and the folder given
// back) when it goes.
class AircraftMainFile {
public:
    // On any failure ini stays null, and that is what users test; entry may be set all the same.
    // While the object lives the type's folder is current, so relative directories from the file
    // can be opened.
    AircraftMainFile(AircraftTypeListInterface* types, int type) {
        void* found = nullptr;
        if (!types || !types->GetTypeEntry(type, &found) || !found) return;
        entry = static_cast<AircraftTypeEntry*>(found);
        char folder[261];
        StrCopy(folder, entry->folder, sizeof folder);
        // The file is named after the last part of the folder, so trailing separators must go
        // first. "Planes\Alpha\" becomes "Planes\Alpha", last points at "Alpha", and the name is
        // built from that and INI. The work is done on a copy, since the entry belongs to the type
        // list.
        int length = static_cast<int>(std::strlen(folder));
        while (length > 0 && (folder[length - 1] == '\\' || folder[length - 1] == '/')) folder[--length] = 0;
        const char* last = folder;
        for (const char* c = folder; *c; ++c)
            if (*c == '\\' || *c == '/') last = c + 1;
        char name[260];
        MakeFileName(nullptr, last, "INI", name, sizeof name);
        PushFolder();
        // Noted before the folder change is tried, so the destructor undoes the push also when the
        // constructor returns early below.
        pushed = true;
        if (!ChangeFolder(entry->folder) || !FileExists(name, 0)) return;
        ini = new IniFileClass(name, 0, 0, MAIN_FILE_EXTRA_SPACE);
    }
    ~AircraftMainFile() {
        delete ini;
        if (pushed) PopFolder();
    }
    AircraftMainFile(const AircraftMainFile&) = delete;
    AircraftMainFile& operator=(const AircraftMainFile&) = delete;

    int TextureSetCount() { return ini ? ini->CountSections("TextureSet%03d") : 0; }
    // Sets count from 0 here but from 1 in the file: set 0 reads section "TextureSet001". Without
    // a file, out is an empty string; size must be at least 1.
    void Key(int textureSet, const char* key, char* out, int size) {
        char section[32];
        std::snprintf(section, sizeof section, "TextureSet%03d", textureSet + 1);
        out[0] = 0;
        if (ini) ini->GetString(section, key, "", out, size, 0);
    }

    AircraftTypeEntry* entry = nullptr;
    IniFileClass* ini = nullptr;

private:
    bool pushed = false;
};

// The whole "numbers.lst" of a texture set, zero-terminated; null when there is none. The caller
// frees it with FreeBlockMemory.
char* _ReadAircraftNumbers(AircraftMainFile& main, int textureSet) {
    FileManagerInterface* files = ShellFileManager();
    if (!main.ini || !files) return nullptr;
    char directory[260];
    main.Key(textureSet, "Directory", directory, sizeof directory);
    // The directory is taken relative to the type's folder, which main has made current. The
    // change is left in place on return and is undone when main goes.
    if (StrIsEmpty(directory) || !ChangeFolder(directory) || !FileExists("numbers.lst", 0)) return nullptr;
    int size = GetFileSize("numbers.lst");
    // One byte is added for the terminator, and the largest int would overflow there.
    if (size < 0 || size == 0x7FFFFFFF) return nullptr;
    auto* text = static_cast<char*>(AllocBlockMemory(size + 1));
    if (!text) return nullptr;
    int got = 0;
    int handle = files->fmgOpenFile("numbers.lst", 0);
    if (handle != -1) {
        got = files->fmgReadFile(handle, text, size);
        files->fmgCloseFile(handle);
    }
    // The text ends after the bytes really read. A failed open or read gives an empty string
    // rather than null, and the caller must still free it.
    text[got > 0 && got <= size ? got : 0] = 0;
    return text;
}

// Inserts name into the sorted names (ascending by bytes, equal names in arrival order); its
// position.
int _InsertSorted(ListClass<char>* names, const char* name) {
    int position = 0;
    for (ListNode* node = names->head; node; node = node->next, ++position) {
        // Passing over equal names keeps them in arrival order. With "Bell" and "Delta" in the
        // list, "Cedar" passes "Bell", stops at "Delta" and goes in at position 1.
        if (std::strcmp(name, static_cast<const char*>(node->item)) >= 0) continue;
        // Cursor and index describe the same node and must be set together; the insertion then
        // happens before that node.
        names->cursor = node;
        names->index = position;
        names->InsertBefore(const_cast<char*>(name));
        return position;
    }
    names->Append(const_cast<char*>(name));
    return position;
}

void _AddNames(ListFieldInterface* list, ListClass<char>& names) {
    for (ListNode* node = names.head; node; node = node->next) list->AddString(static_cast<const char*>(node->item));
}

}  // namespace

// The id itself is stored in the item pointer, with nothing allocated. Id 0 becomes a null item,
// so a null item is a valid entry and not a gap.
bool IdListClass::Append(int id) { return items.Append(reinterpret_cast<void*>(static_cast<intptr_t>(id))); }

// A position at or past the end appends, and a negative one inserts at the front.
bool IdListClass::InsertAt(int position, int id) {
    if (position >= items.count) return Append(id);
    items.GoTo(position < 0 ? 0 : position);
    return items.InsertBefore(reinterpret_cast<void*>(static_cast<intptr_t>(id)));
}

// Reading moves the list's cursor, and Find starts its next search from there.
int IdListClass::Get(int index, int fallback) {
    if (index < 0 || index >= items.count) return fallback;
    items.GoTo(index);
    return items.cursor ? static_cast<int>(reinterpret_cast<intptr_t>(items.cursor->item)) : fallback;
}

// Searches from the cursor to the end and then from the head up to the cursor, and leaves the
// cursor on the match. With duplicates the result depends on where it starts: for 5, 7, 5 and the
// cursor at index 1, Find(5) gives 2, not 0.
int IdListClass::Find(int id) {
    if (!items.head) return -1;
    if (!items.cursor) items.Rewind();
    int index = items.index;
    for (ListNode* node = items.cursor; node; node = node->next, ++index)
        if (static_cast<int>(reinterpret_cast<intptr_t>(node->item)) == id) {
            items.cursor = node;
            items.index = index;
            return index;
        }
    index = 0;
    for (ListNode* node = items.head; node && node != items.cursor; node = node->next, ++index)
        if (static_cast<int>(reinterpret_cast<intptr_t>(node->item)) == id) {
            items.cursor = node;
            items.index = index;
            return index;
        }
    return -1;
}

// Row 0 is the "none" text with id 0, which is free because nations count from 1. Without the
// mission component it is the one row added.
void FillNationList(ListFieldInterface* list, int playerFlyableOnly, int includeMercenary, IdListClass* ids) {
    FillerComponents host;
    if (!list || !ids) return;
    list->AddString(host.NoneText());
    ids->Append(0);
    if (!host.msn) return;
    // Sorted positions start at 0, but ids already holds the "none" entry and whatever came before
    // it. From an empty list base is 1: nation 1 "Bravo" goes in at 1, then nation 2 "Alpha" also
    // at 1, giving the ids 0, 2, 1 to match the sorted names.
    int base = ids->Count();
    ListClass<char> names;
    int count = host.msn->msnGetNationCount();
    for (int nation = 1; nation <= count; ++nation) {
        if (playerFlyableOnly && !host.msn->msnIsNationPlayerFlyable(nation)) continue;
        if (!includeMercenary && host.msn->msnIsNationMercenary(nation)) continue;
        const char* name = host.msn->msnGetNationDisplayName(nation);
        // A nation without a name is left out before either list is touched, so names and ids stay
        // paired.
        if (!name) continue;
        int position = _InsertSorted(&names, name);
        ids->InsertAt(base + position, nation);
    }
    _AddNames(list, names);
}

void AddNationToList(ListFieldInterface* list, IdListClass* ids, int nation) {
    FillerComponents host;
    if (!list || !ids || !host.msn) return;
    const char* name = host.msn->msnGetNationDisplayName(nation);
    // A missing name still adds a blank row, because the id is appended in any case and the two
    // must stay in step.
    list->AddString(name ? name : "");
    ids->Append(nation);
}

// Returns the id really selected. When the wanted id isn't in the list the first row is taken, so
// a caller can tell by comparing the result with what it asked for.
int SelectListEntryById(ListFieldInterface* list, IdListClass* ids, int id) {
    if (!list || !ids) return -1;
    int index = ids->Find(id);
    if (index != -1) {
        list->SetSelection(index);
        return id;
    }
    list->SetSelection(0);
    return ids->Get(0);
}

// Returns -1 when no valid row is selected, and name is then left as it was. The components are
// borrowed only when the caller wants the name.
int GetSelectedNation(ListFieldInterface* list, IdListClass* ids, char* name, int size) {
    if (!list || !ids) return -1;
    int index = list->GetSelection();
    if (index < 0 || index >= ids->Count()) return -1;
    int nation = ids->Get(index);
    if (name) {
        FillerComponents host;
        if (host.msn) host.msn->msnGetNationName(nation, name, size);
    }
    return nation;
}

// A year or mission type of -1 switches that filter off. No "none" row is added here, and type 0
// is a real aircraft, so an id of 0 must not be read as "nothing chosen".
void FillAircraftList(ListFieldInterface* list, int cockpitOnly, int year, IdListClass* ids, int missionType) {
    FillerComponents host;
    AircraftTypeListInterface* types = host.AircraftTypes();
    if (!list || !ids || !types) return;
    int base = ids->Count();
    ListClass<char> names;
    for (int type = 0; type < types->GetTypeCount(); ++type) {
        if (cockpitOnly && !types->HasCockpit(type)) continue;
        if (missionType != -1 && !types->HasTypeCapability(type, missionType, 0)) continue;
        void* found = nullptr;
        if (!types->GetTypeEntry(type, &found) || !found) continue;
        const AircraftMissionData& data = static_cast<AircraftTypeEntry*>(found)->missionData;
        // Both ends of the service time count: a type in service from 1965 to 1972 is listed for
        // 1965 and for 1972, but not for 1973.
        if (year != -1 && (data.serviceStartYear > year || year > data.serviceEndYear)) continue;
        const char* name = types->GetTypeFullName(type);
        if (!name) continue;
        ids->InsertAt(base + _InsertSorted(&names, name), type);
    }
    _AddNames(list, names);
}

void AddAircraftToList(ListFieldInterface* list, IdListClass* ids, int type) {
    FillerComponents host;
    AircraftTypeListInterface* types = host.AircraftTypes();
    if (!list || !ids || !types) return;
    const char* name = types->GetTypeFullName(type);
    list->AddString(name ? name : "");
    ids->Append(type);
}

// The list shows the full names, but name receives the type's other, GetTypeName text. It is left
// unchanged when there is none.
int GetSelectedAircraft(ListFieldInterface* list, IdListClass* ids, char* name, int size) {
    if (!list || !ids) return -1;
    int index = list->GetSelection();
    if (index < 0 || index >= ids->Count()) return -1;
    int type = ids->Get(index);
    if (name) {
        FillerComponents host;
        AircraftTypeListInterface* types = host.AircraftTypes();
        const char* shortName = types ? types->GetTypeName(type) : nullptr;
        if (shortName) StrCopy(name, shortName, size);
    }
    return type;
}

void FillTextureSetList(ListFieldInterface* list, int type) {
    FillerComponents host;
    // Declared after host, so the file is closed and the folder given back before the components
    // are released.
    AircraftMainFile main(host.AircraftTypes(), type);
    if (!list || !main.ini) return;
    int count = main.TextureSetCount();
    for (int set = 0; set < count; ++set) {
        char name[260];
        main.Key(set, "Name", name, sizeof name);
        // A set without a name still gets its row, which keeps the rows added here in step with
        // the set numbers; no id list is needed.
        list->AddString(name);
    }
}

// The ids are the section numbers in the squadron file, counted from 1 over all nations, with 0
// for the "none" row. If sections 2 and 5 belong to the nation, the ids are 0, 2, 5.
void FillSquadronList(ListFieldInterface* list, IdListClass* ids, int nation) {
    FillerComponents host;
    if (!list || !ids) return;
    char nationName[260] = "";
    if (host.msn) host.msn->msnGetNationName(nation, nationName, sizeof nationName);
    list->AddString(host.NoneText());
    ids->Append(0);
    if (!host.mmg) return;
    char folder[260] = "";
    host.mmg->mmgGetPilotFolder(folder, sizeof folder);
    PushFolder();
    if (ChangeFolder(folder)) {
        IniFileClass squadrons("SquadronList.ini", 0, 0, 0);
        int count = squadrons.CountSections("Squadron%03d");
        for (int n = 1; n <= count; ++n) {
            char section[32], side[260], shown[260];
            std::snprintf(section, sizeof section, "Squadron%03d", n);
            squadrons.GetString(section, "Nation", "", side, sizeof side, 0);
            // Squadrons are matched by the nation's name, as the file holds no number for it. When
            // either name is empty the squadron is skipped, so an unknown nation leaves just the
            // "none" row.
            if (StrIsEmpty(side) || StrIsEmpty(nationName) || !StrEqual(side, nationName, 0)) continue;
            squadrons.GetString(section, "DisplayName", "", shown, sizeof shown, 0);
            list->AddString(shown);
            ids->Append(n);
        }
    }
    // Stands outside the test so that the push is undone even when the folder change failed. The
    // squadron file's object has already gone by then.
    PopFolder();
}

// The "none" row comes first, so on an empty list the number at index k of the file lands in row k
// + 1.
void FillAircraftNumberList(ListFieldInterface* list, int type, int textureSet) {
    FillerComponents host;
    if (!list) return;
    list->AddString(host.NoneText());
    AircraftMainFile main(host.AircraftTypes(), type);
    char* text = _ReadAircraftNumbers(main, textureSet);
    if (!text) return;
    WalkAircraftNumbers(text, [&](const char* line, int length) {
        char number[260];
        // The line is a piece of the larger text with its own length, so it is copied and
        // terminated here. At most 259 characters are kept, which leaves room for the zero.
        int kept = length < 259 ? length : 259;
        std::memcpy(number, line, static_cast<size_t>(kept));
        number[kept] = 0;
        list->AddString(number);
        return true;
    });
    FreeBlockMemory(text);
}

// Adds a single row: the number at that index, counted from 0, or the "none" text when the index
// is negative, past the end, or the file can't be read.
void AddAircraftNumberEntry(ListFieldInterface* list, int type, int textureSet, int aircraftNumber) {
    FillerComponents host;
    if (!list) return;
    AircraftMainFile main(host.AircraftTypes(), type);
    char* text = _ReadAircraftNumbers(main, textureSet);
    char number[260] = "";
    bool found = false;
    int index = 0;
    if (text) {
        WalkAircraftNumbers(text, [&](const char* line, int length) {
            if (index++ != aircraftNumber) return true;
            int kept = length < 259 ? length : 259;
            std::memcpy(number, line, static_cast<size_t>(kept));
            number[kept] = 0;
            found = true;
            return false;
        });
        FreeBlockMemory(text);
    }
    list->AddString(found ? number : host.NoneText());
}

namespace {

// The first texture set of the type whose key reads wanted, -1 when none.
int _FindTextureSetByKey(FillerComponents& host, int type, const char* key, const char* wanted) {
    AircraftMainFile main(host.AircraftTypes(), type);
    int count = main.TextureSetCount();
    // The result counts from 0, the same way Key and the rows of FillTextureSetList do. Without a
    // main file the count is 0 and the loop is skipped.
    for (int set = 0; set < count; ++set) {
        char value[260];
        main.Key(set, key, value, sizeof value);
        if (StrEqual(value, wanted, 0)) return set;
    }
    return -1;
}

}  // namespace

int FindTextureSetByDirectory(int type, const char* folderName) {
    FillerComponents host;
    return _FindTextureSetByKey(host, type, "Directory", folderName);
}

// The texture sets name their nation in text, so the id is turned into that name before the
// search.
int FindTextureSetForNation(int type, int nation) {
    FillerComponents host;
    char nationName[260] = "";
    if (host.msn) host.msn->msnGetNationName(nation, nationName, sizeof nationName);
    return _FindTextureSetByKey(host, type, "Nation", nationName);
}

// Either pointer may be null when the caller doesn't want that answer. Both results are set to -1
// first, so each early return leaves them defined.
void GetTextureSetNationAndSquadron(int type, int textureSet, int* nation, int* squadron) {
    if (nation) *nation = -1;
    if (squadron) *squadron = -1;
    FillerComponents host;
    char marking[260], unit[260];
    {
        // The inner block closes the aircraft's file and gives its folder back before the squadron
        // file is looked for. Both texts are copied out because they are needed after that.
        AircraftMainFile main(host.AircraftTypes(), type);
        if (!main.ini) return;
        main.Key(textureSet, "Nation", marking, sizeof marking);
        main.Key(textureSet, "Squadron", unit, sizeof unit);
    }
    if (!StrIsEmpty(marking) && nation && host.msn) *nation = host.msn->msnGetNationId(marking);
    if (StrIsEmpty(unit) || !squadron || !host.mmg) return;
    char folder[260] = "";
    host.mmg->mmgGetPilotFolder(folder, sizeof folder);
    PushFolder();
    if (ChangeFolder(folder)) {
        IniFileClass squadrons("SquadronList.ini", 0, 0, 0);
        int count = squadrons.CountSections("Squadron%03d");
        // The loop ends at the first match, since *squadron is then no longer -1. The number found
        // is the section number, the same id that FillSquadronList puts in its list.
        for (int n = 1; n <= count && *squadron == -1; ++n) {
            char section[32], name[260];
            std::snprintf(section, sizeof section, "Squadron%03d", n);
            squadrons.GetString(section, "Name", "", name, sizeof name, 0);
            if (StrEqual(name, unit, 0)) *squadron = n;
        }
    }
    PopFolder();
}
