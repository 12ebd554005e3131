// The aircraft type list: one entry per type folder under the configuration's DataDirectory that
// holds a main file named after the folder and a data file that reads. Filled when the library is
// loaded and whenever the type object is initialised; freed with the library.
#pragma once
#include "core/containers.h"
#include "interfaces/aircraft_types.h"

class IniFileClass;

class AircraftTypeListClass final : public AircraftTypeListInterface {
public:
    AircraftTypeListClass() = default;
    ~AircraftTypeListClass();
    AircraftTypeListClass(const AircraftTypeListClass&) = delete;
    AircraftTypeListClass& operator=(const AircraftTypeListClass&) = delete;

    int GetTypeCount() override { return entries.count; }
    const char* GetTypeFullName(int index) override;
    const char* GetTypeName(int index) override;
    int FindType(const char* name) override;
    bool GetTypeEntry(int index, void** out) override;
    bool FindTypeEntry(const char* name, void** out) override;
    const char* GetConfigFileName() override { return "Wingframe.ini"; }
    int LoadTypeData(int index, const char* dataFileName) override;
    int HasCockpit(int index) override;
    int HasTypeCapability(int index, int role, int primaryOnly) override;
    int IsTypeAllowed(int index, const int* hour) override;
    const char* GetHangarScreenPath(int index) override;
    const char* GetLoadoutFilePath(int index) override;
    const char* GetLoadingScreenPath(int index) override;
    void MarkTypeUsed(int index) override;
    void LoadUsedTypes() override;
    void PrepareType(ObjectCreateRecord* record) override;

    // Reads the configuration file and fills the list; always 1.
    int ReadAircraftConfiguration();
    // Frees every type and what the configuration kept.
    void FreeAircraftTypes();
    // The list's part of the type object's BeginMission and EndMission.
    void BeginTypeListMission();
    void EndTypeListMission();
    // The player's type takes its cockpit: its avionics library and cockpit models; -1 when
    // nothing was done.
    int LoadTypeAvionics(int index);
    void UnloadTypeAvionics(int index);

    AircraftTypeEntry* Entry(int index) const { return static_cast<AircraftTypeEntry*>(entries.Get(index)); }
    const char* DataFolder() const { return m_dataFolder; }
    int BoundIndex() const { return m_boundIndex; }

    PointerArrayClass entries;

private:
    AircraftTypeEntry* _ReadType(const char* folderName);
    bool _ReadTypeData(AircraftTypeEntry* entry, IniFileClass* mainFile, IniFileClass* dataFile);
    void _ReadCockpit(AircraftTypeEntry* entry, IniFileClass* mainFile, const float cockpitPosition[3]);
    void _FreeEntry(AircraftTypeEntry* entry);
    const char* _TypePath(int index, const char* name);
    void _AvionicsPaths(const AircraftTypeEntry* entry, char* library, char* dataFile, int size);

    int m_boundIndex = -1;
    char m_startFolder[260] = {};
    char m_dataFolder[260] = {};
    char m_path[260] = {};
};
