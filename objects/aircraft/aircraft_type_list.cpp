/*
 * Builds the list of flyable types by walking the subfolders of the data directory, then answers
 * lookups on it by index or name. ReadAircraftConfiguration fills the list, BeginTypeListMission
 * clears the marks of the last mission, and LoadUsedTypes or PrepareType then load resources for
 * the types that are needed. One type at a time is bound to the avionics library through
 * m_boundIndex. File names are mostly resolved against the working directory, so the methods
 * bracket their folder changes with PushFolder and PopFolder.
 */
#include "objects/aircraft/aircraft_type_list.h"

#include <cstring>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/paths.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/avn.h"
#include "interfaces/dll.h"
#include "interfaces/flt.h"
#include "interfaces/gfx.h"
#include "interfaces/member_records.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/cockpit_models.h"
#include "objects/aircraft/airframe_reader.h"
#include "objects/aircraft/cockpit_data.h"
#include "objects/aircraft/control_bindings.h"
#include "objects/aircraft/detect_system_data.h"
#include "objects/aircraft/mission_data.h"
#include "objects/aircraft/module_names.h"
#include "objects/aircraft/sound_names.h"
#include "objects/aircraft/texture_sets.h"
#include "objects/aircraft/type_resources.h"
#include "objects/framework/object_library.h"

namespace {

constexpr int READ_SPACE = 61440;
constexpr int MAXIMUM_TYPES = 65534;

// The records made here are raw memory on which no constructor runs, so zero is the starting value
// of their fields. Returns null when there is no memory, which _ReadType checks.
void* _ZeroedBlock(int size) {
    void* block = AllocBlockMemory(size);
    if (block) std::memset(block, 0, static_cast<size_t>(size));
    else DebugTrace("Unable to allocate block memory of size %d!", size);
    return block;
}

IniFileClass* _OpenDocument(const char* name) { return new IniFileClass(name, 0, 0, READ_SPACE); }

// Deleting null does nothing, so this also serves for a document that was never opened.
void _Close(IniFileClass** document) {
    delete *document;
    *document = nullptr;
}

}  // namespace

AircraftTypeListClass::~AircraftTypeListClass() { FreeAircraftTypes(); }

// A successful lookup also moves the array's cursor, entries.index, to the entry found; a failed
// one leaves the cursor where it was. GetTypeName, FindType and GetTypeEntry do the same.
const char* AircraftTypeListClass::GetTypeFullName(int index) {
    AircraftTypeEntry* entry = Entry(index);
    if (!entry) return nullptr;
    entries.index = index;
    return entry->fullName;
}

const char* AircraftTypeListClass::GetTypeName(int index) {
    AircraftTypeEntry* entry = Entry(index);
    if (!entry) return nullptr;
    entries.index = index;
    return entry->name;
}

// The first entry with a matching name wins. Returns -1 for an empty name or when none matches.
int AircraftTypeListClass::FindType(const char* name) {
    if (StrIsEmpty(name)) return -1;
    for (int i = 0; i < entries.count; ++i)
        if (StrEqual(Entry(i)->name, name, 0)) {
            entries.index = i;
            return i;
        }
    return -1;
}

// Writes null to out when there is no such entry, whereas FindTypeEntry leaves out untouched when
// it fails.
bool AircraftTypeListClass::GetTypeEntry(int index, void** out) {
    AircraftTypeEntry* entry = Entry(index);
    if (out) *out = entry;
    if (!entry) return false;
    entries.index = index;
    return true;
}

bool AircraftTypeListClass::FindTypeEntry(const char* name, void** out) {
    int index = FindType(name);
    if (index < 0) return false;
    if (out) *out = Entry(index);
    return true;
}

int AircraftTypeListClass::HasCockpit(int index) {
    AircraftTypeEntry* entry = Entry(index);
    return entry ? entry->hasCockpit : 0;
}

int AircraftTypeListClass::HasTypeCapability(int index, int role, int primaryOnly) {
    AircraftTypeEntry* entry = Entry(index);
    return entry ? HasMissionRole(entry->missionData, role, primaryOnly) : 0;
}

// A missing hour counts as not allowed, the same answer as for a missing type.
int AircraftTypeListClass::IsTypeAllowed(int index, const int* hour) {
    AircraftTypeEntry* entry = Entry(index);
    return entry && hour ? IsAllowedAtHour(entry->missionData, *hour) : 0;
}

// The result lies in m_path, which the hangar, loadout and loading screen getters share. The next
// call to one of them overwrites it, so a caller who needs two paths must copy the first.
const char* AircraftTypeListClass::_TypePath(int index, const char* name) {
    AircraftTypeEntry* entry = Entry(index);
    if (!entry) return nullptr;
    CombinePath(entry->folder, name, m_path, sizeof m_path);
    return m_path;
}

const char* AircraftTypeListClass::GetHangarScreenPath(int index) {
    AircraftTypeEntry* entry = Entry(index);
    return entry ? _TypePath(index, entry->hangarScreen) : nullptr;
}

const char* AircraftTypeListClass::GetLoadoutFilePath(int index) {
    AircraftTypeEntry* entry = Entry(index);
    return entry ? _TypePath(index, entry->loadoutFile) : nullptr;
}

const char* AircraftTypeListClass::GetLoadingScreenPath(int index) {
    AircraftTypeEntry* entry = Entry(index);
    return entry ? _TypePath(index, entry->loadingScreen) : nullptr;
}

// Only sets the mark; the loading waits for LoadUsedTypes.
void AircraftTypeListClass::MarkTypeUsed(int index) {
    if (AircraftTypeEntry* entry = Entry(index)) entry->used = 1;
}

// A modelType of -1 means not loaded yet, so a second call passes over the types that already have
// their model.
void AircraftTypeListClass::LoadUsedTypes() {
    PushFolder();
    ChangeFolder(m_dataFolder);
    for (int i = 0; i < entries.count; ++i) {
        AircraftTypeEntry* entry = Entry(i);
        if (entry->used && entry->modelType == -1) LoadTypeResources(entry);
    }
    PopFolder();
}

// Gets a type ready just before an object of it is made. The record is cast without a check, so it
// must really be an AircraftMemberRecord.
void AircraftTypeListClass::PrepareType(ObjectCreateRecord* record) {
    if (!record) return;
    auto* member = static_cast<AircraftMemberRecord*>(record);
    // The name is looked up only while the index is still -1. The index found is written back into
    // the record, so a later call goes straight to the entry.
    if (member->resolveTypeByName && record->typeIndex == -1) {
        char name[MEMBER_TYPE_NAME_SIZE + 1];
        StrCopy(name, member->typeName, sizeof name);
        record->typeIndex = FindType(name);
    }
    AircraftTypeEntry* entry = Entry(record->typeIndex);
    // Catches a type that was not loaded beforehand, for example one that nobody marked before
    // LoadUsedTypes ran.
    if (entry && entry->modelType == -1) {
        PushFolder();
        ChangeFolder(m_dataFolder);
        entry->used = 1;
        LoadTypeResources(entry);
        PopFolder();
    }
    if (g_ObjectLibrary.gfx) g_ObjectLibrary.gfx->gfxSetDataPath(m_dataFolder);
}

// Works from the inside out, because the entry holds the pointers to its parts. It also takes a
// half-built entry from _ReadType, whose cockpit block may be missing.
void AircraftTypeListClass::_FreeEntry(AircraftTypeEntry* entry) {
    if (!entry) return;
    FreeAirframeData(entry);
    if (entry->cockpit) {
        FreeCockpitData(entry->cockpit);
        FreeBlockMemory(entry->cockpit);
    }
    FreeBlockMemory(entry->detectSystem);
    FreeBlockMemory(entry->sounds);
    FreeBlockMemory(entry);
}

void AircraftTypeListClass::FreeAircraftTypes() {
    // The entries have to go before the array that points to them.
    for (int i = 0; i < entries.count; ++i) _FreeEntry(Entry(i));
    entries.Free();
    // With capacity and fixed back at zero, the next ReadAircraftConfiguration can size the array
    // for the folders it finds then.
    entries.capacity = 0;
    entries.fixed = 0;
    // The bound index would otherwise refer to an entry that has just been freed.
    m_boundIndex = -1;
    FreeAircraftConfiguration();
    FreeInputObjectData();
}

// The airframe comes first because reading it yields the cockpit position that the default cockpit
// needs. False means that the airframe was refused.
bool AircraftTypeListClass::_ReadTypeData(AircraftTypeEntry* entry, IniFileClass* mainFile, IniFileClass* dataFile) {
    float cockpitPosition[3] = {0.0f, 0.0f, 0.0f};
    if (!ReadAirframeData(dataFile, entry, cockpitPosition)) return false;
    _ReadCockpit(entry, mainFile, cockpitPosition);
    return true;
}

// hasCockpit becomes 1 only when the type names a cockpit file of its own that exists and reads.
// If that file exists but does not read, the default cockpit is not tried. A type on the default
// cockpit keeps hasCockpit at 0, which also keeps its own avionics from being used.
void AircraftTypeListClass::_ReadCockpit(AircraftTypeEntry* entry, IniFileClass* mainFile, const float cockpitPosition[3]) {
    char file[260];
    mainFile->GetString("AircraftData", "CockpitDataFile", "", file, sizeof file, 0);
    entry->hasCockpit = 0;
    // The file name is taken relative to the working directory, which the callers have set to the
    // type's folder.
    if (*file && FileExists(file, 0)) {
        IniFileClass* cockpit = _OpenDocument(file);
        if (cockpit) entry->hasCockpit = ReadCockpitData(cockpit, entry->cockpit) ? 1 : 0;
        _Close(&cockpit);
        return;
    }
    // Types without a cockpit of their own share the default one, seen from their cockpit position.
    char fallback[260];
    CombinePath(m_dataFolder, g_AircraftConfiguration.views.defaultCockpit, fallback, sizeof fallback);
    if (!*g_AircraftConfiguration.views.defaultCockpit) return;
    IniFileClass* cockpit = _OpenDocument(fallback);
    if (cockpit && ReadCockpitData(cockpit, entry->cockpit)) {
        // The shared file cannot know where this airframe's pilot sits, so the position of its
        // first seat is replaced with the one from the airframe data.
        entry->cockpit->seats.index = 0;
        CockpitSeat* seat = entry->cockpit->GetSeat(0);
        std::memcpy(seat->position, cockpitPosition, sizeof seat->position);
    }
    _Close(&cockpit);
}

// Expects the working directory to be the type's folder. A folder called Trainer needs a
// Trainer.INI inside it; a folder without such a file is passed over with null and no message.
AircraftTypeEntry* AircraftTypeListClass::_ReadType(const char* folderName) {
    char mainName[260];
    ReplaceExtension(folderName, "INI", mainName, sizeof mainName);
    if (!FileExists(mainName, 0)) return nullptr;
    auto* entry = static_cast<AircraftTypeEntry*>(_ZeroedBlock(sizeof(AircraftTypeEntry)));
    if (!entry) return nullptr;
    entry->cockpit = static_cast<AircraftCockpitData*>(_ZeroedBlock(sizeof(AircraftCockpitData)));
    entry->detectSystem = static_cast<AircraftDetectSystemData*>(_ZeroedBlock(sizeof(AircraftDetectSystemData)));
    entry->sounds = static_cast<AircraftSoundNames*>(_ZeroedBlock(sizeof(AircraftSoundNames)));
    // Zero from the cleared block would pass for a loaded model, so the mark for not loaded is set
    // explicitly.
    entry->modelType = -1;
    // Kept for later, when the working directory is another one: the paths of the screens, the
    // reload in LoadTypeData and the avionics all start from it.
    GetWorkingDirectory(entry->folder, sizeof entry->folder);
    IniFileClass* mainFile = _OpenDocument(mainName);
    char dataName[260] = "";
    if (mainFile) mainFile->GetString("AircraftData", "AircraftDataFile", "", dataName, sizeof dataName, 0);
    IniFileClass* dataFile = *dataName ? _OpenDocument(dataName) : nullptr;
    // The conditions are gathered into one flag so that each failure from here on takes the same
    // way out: close both documents, free the entry, return null.
    bool accepted = mainFile && dataFile && entry->cockpit && entry->detectSystem && entry->sounds;
    if (accepted) {
        SyncTextureSets(mainFile);
        accepted = _ReadTypeData(entry, mainFile, dataFile);
    }
    if (accepted) {
        const char* s = "AircraftData";
        mainFile->GetString(s, "AircraftFullName", "", entry->fullName, sizeof entry->fullName, 0);
        mainFile->GetString(s, "HangarScreen", "", entry->hangarScreen, sizeof entry->hangarScreen, 0);
        mainFile->GetString(s, "LoadoutFile", "", entry->loadoutFile, sizeof entry->loadoutFile, 0);
        mainFile->GetString(s, "LoadingScreen", "", entry->loadingScreen, sizeof entry->loadingScreen, 0);
        // hasCockpit was settled by _ReadTypeData above, so this test must stay after it. Without
        // a cockpit of its own the type keeps an empty library name.
        if (entry->hasCockpit) {
            ReadModuleName(mainFile, s, "AvionicsDLL", entry->avionicsLibrary, sizeof entry->avionicsLibrary);
            mainFile->GetString(s, "AvionicsDataFilename", "", entry->avionicsDataFile, sizeof entry->avionicsDataFile, 0);
        }
        StrCopy(entry->name, folderName, sizeof entry->name);
        StrCopy(entry->dataFile, dataName, sizeof entry->dataFile);
        // The place this entry takes when the caller adds it right afterwards; nothing may be
        // added to the list in between.
        entry->index = entries.count;
    }
    _Close(&dataFile);
    _Close(&mainFile);
    if (accepted) return entry;
    _FreeEntry(entry);
    return nullptr;
}

// Opens the configuration from the current folder, so the caller's working directory decides which
// file is read. That folder is remembered in m_startFolder so that LoadTypeData can repeat the
// whole read later.
int AircraftTypeListClass::ReadAircraftConfiguration() {
    PushFolder();
    GetWorkingDirectory(m_startFolder, sizeof m_startFolder);
    IniFileClass* configuration = _OpenDocument(GetConfigFileName());
    ReadInputObjectData(configuration);
    ReadAircraftConfigurationFile(configuration);
    g_AircraftLibrary.highestGunGroup = -1;
    g_AircraftLibrary.highestStation = -1;
    g_AircraftLibrary.gunnerStationCount = 0;
    // The directory comes from the configuration file, so it can be entered only after that has
    // been read. When none is given, the type folders are looked for in the current folder.
    if (*g_AircraftConfiguration.dataDirectory) ChangeFolder(g_AircraftConfiguration.dataDirectory);
    GetWorkingDirectory(m_dataFolder, sizeof m_dataFolder);

    // No more types than folders are made, so the array never has to grow.
    int folders = CountSubfolders();
    if (folders > 0 && folders < 65535 && entries.count == 0 && entries.Allocate(folders)) entries.fixed = 1;
    StringBufferClass names;
    // Reserves 260 characters per folder name: 40 folders take 10400.
    if (folders > 0 && names.Allocate(folders * 260)) {
        ListSubfolders(&names);
        for (names.Rewind(); names.HasMore(); names.Next()) {
            const char* folder = names.GetCurrent();
            if (!ChangeFolder(folder)) continue;
            AircraftTypeEntry* entry = _ReadType(folder);
            // On success the list owns the entry; when Add fails nobody else holds it, so it is
            // freed here.
            if (entry && entries.count < MAXIMUM_TYPES && !entries.Add(entry)) _FreeEntry(entry);
            // The next name is relative to the data folder, so the walk has to return there after
            // each type.
            ChangeFolder(m_dataFolder);
        }
    }
    PopFolder();
    _Close(&configuration);
    return 1;
}

// Index -1 throws the whole list away and reads it again from the start folder, returning 1.
// Another index rereads that one type in place from the given data file, so its entry pointer
// stays valid, and returns 0 whether or not anything was read.
int AircraftTypeListClass::LoadTypeData(int index, const char* dataFileName) {
    if (index == -1) {
        ChangeFolder(m_startFolder);
        FreeAircraftTypes();
        return ReadAircraftConfiguration();
    }
    PushFolder();
    ChangeFolder(m_dataFolder);
    AircraftTypeEntry* entry = Entry(index);
    if (entry && ChangeFolder(entry->folder) && !StrIsEmpty(dataFileName) && FileExists(dataFileName, 0)) {
        char mainName[260];
        ReplaceExtension(entry->name, "INI", mainName, sizeof mainName);
        IniFileClass* mainFile = _OpenDocument(mainName);
        IniFileClass* dataFile = _OpenDocument(dataFileName);
        // The old data is dropped only once both documents are open, so a file that cannot be
        // opened leaves the type as it was.
        if (mainFile && dataFile) {
            // ReadAirframeData overwrites the components pointer without freeing it, so the old
            // components must go first. The cockpit block itself stays and only its contents are
            // released.
            FreeAirframeData(entry);
            FreeCockpitData(entry->cockpit);
            entry->hasCockpit = 0;
            // The loaded model belonged to the old data; -1 makes the next PrepareType load the
            // resources again.
            entry->modelType = -1;
            _ReadTypeData(entry, mainFile, dataFile);
        }
        _Close(&dataFile);
        _Close(&mainFile);
    }
    PopFolder();
    return 0;
}

void AircraftTypeListClass::BeginTypeListMission() {
    PushFolder();
    ChangeFolder(m_dataFolder);
    BindInputControls();
    for (int i = 0; i < entries.count; ++i) {
        // Clearing both fields makes each mission start with nothing marked and nothing counted as
        // loaded.
        Entry(i)->used = 0;
        Entry(i)->modelType = -1;
    }
    RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
    const AircraftConfiguration& c = g_AircraftConfiguration;
    g_AircraftLibrary.defaultPilotModel = gfx && *c.defaultPilotModel ? gfx->gfxLoadModelType(c.defaultPilotModel, nullptr, 1) : -1;
    // The head node is looked up only in a model that did load; otherwise it stays -1 like the
    // model.
    g_AircraftLibrary.defaultPilotHeadNode =
        gfx && g_AircraftLibrary.defaultPilotModel != -1 ? gfx->gfxFindModelNode(g_AircraftLibrary.defaultPilotModel, c.defaultPilotHeadNode) : -1;
    PopFolder();
}

// Unloads by the modelsLoaded mark and not by the bound index alone, so cockpit models loaded for
// other types are released too.
void AircraftTypeListClass::EndTypeListMission() {
    for (int i = 0; i < entries.count; ++i)
        if (Entry(i)->cockpit && Entry(i)->cockpit->modelsLoaded) UnloadTypeAvionics(i);
    UnbindInputControls();
}

// Leaves library empty when there is nothing to load, which both callers test. With the avionics
// option on, the type's own library is chosen, and only if it has its own cockpit; with the option
// off, the configuration's simple library serves whatever the type. UnloadTypeAvionics works the
// path out again, so the option and the data path must be the same then as at loading. Both
// buffers must hold size characters.
void AircraftTypeListClass::_AvionicsPaths(const AircraftTypeEntry* entry, char* library, char* dataFile, int size) {
    char dataPath[260] = "";
    if (g_AircraftLibrary.flt) g_AircraftLibrary.flt->fltGetDataPath(dataPath, sizeof dataPath);
    *library = *dataFile = '\0';
    if (g_AircraftLibrary.options.avionics) {
        if (!entry->hasCockpit || !*entry->avionicsLibrary) return;
        MakeFileName(dataPath, entry->avionicsLibrary, "DLL", library, size);
        StrCopy(dataFile, entry->avionicsDataFile, size);
    } else {
        const AircraftConfiguration& c = g_AircraftConfiguration;
        if (*c.simpleAvionicsLibrary) MakeFileName(dataPath, c.simpleAvionicsLibrary, "DLL", library, size);
        if (*c.simpleAvionicsData) MakeFileName(dataPath, c.simpleAvionicsData, "INI", dataFile, size);
    }
}

// Returns -1 and changes nothing when the type is already bound, does not exist or has its cockpit
// models loaded. Otherwise the previously bound type is released before this one is loaded,
// because g_AircraftLibrary.avn has room for one component.
int AircraftTypeListClass::LoadTypeAvionics(int index) {
    AircraftTypeEntry* entry = Entry(index);
    if (index == m_boundIndex || !entry || (entry->cockpit && entry->cockpit->modelsLoaded)) return -1;
    UnloadTypeAvionics(m_boundIndex);
    PushFolder();
    ChangeFolder(entry->folder);
    char library[260], dataFile[260];
    _AvionicsPaths(entry, library, dataFile, sizeof library);
    if (*library) {
        ModuleLoaderInterface* modules = ShellModuleLoader();
        if (modules && modules->dllLoadModule(library)) {
            AcquireLibraryComponent("AVN", &g_AircraftLibrary.avn);
            if (g_AircraftLibrary.avn)
                g_AircraftLibrary.avn->avnLoadAvionicsData(dataFile);
            else
                modules->dllUnloadModule(library);  // nothing would ever unload a library without AVN
        } else {
            DebugTrace("Unable to load Avionics DLL!");
        }
    }
    // A cockpit with a directory of its own takes its models from there, others from the type's
    // folder.
    if (entry->cockpit) LoadCockpitModels(entry->cockpit, entry->cockpit->directory ? entry->cockpit->directory : entry->folder);
    // The type is bound even if its avionics did not load, so the cockpit works without them and
    // repeated calls do not try the library again.
    m_boundIndex = index;
    PopFolder();
    return index;
}

// Releases cockpit models for whichever type is given, but the avionics only if that type is the
// bound one.
void AircraftTypeListClass::UnloadTypeAvionics(int index) {
    AircraftTypeEntry* entry = Entry(index);
    if (!entry) return;
    if (entry->cockpit) UnloadCockpitModels(entry->cockpit);
    if (index != m_boundIndex) return;
    if (g_AircraftLibrary.avn) {
        // The order matters: the component's code lives in the library, so its data is freed and
        // the component released before the module is unloaded. If avn is null there is nothing to
        // undo, since LoadTypeAvionics has already let go of a library without the component.
        g_AircraftLibrary.avn->avnFreeAvionicsData();
        ReleaseLibraryComponent("AVN", &g_AircraftLibrary.avn);
        char library[260], dataFile[260];
        _AvionicsPaths(entry, library, dataFile, sizeof library);
        ModuleLoaderInterface* modules = ShellModuleLoader();
        if (modules && *library) modules->dllUnloadModule(library);
    }
    m_boundIndex = -1;
}
