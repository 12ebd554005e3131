// A recording aircraft type list ("Wingframe"'s list as OBJ hands it out): entries a test adds
// with AddType, names found in any case. Cockpits and capabilities are plain fields of each type;
// the path queries answer the entry's fields; MarkTypeUsed and LoadUsedTypes are recorded.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "interfaces/aircraft_types.h"
#include "tests/support/call_log.h"

class FakeAircraftTypeList final : public AircraftTypeListInterface {
public:
    struct Type {
        AircraftTypeEntry entry{};
        int cockpit = 0;
        uint32_t roles = 0;  // bit n: MissionType n, primary and secondary alike
        std::string loadoutPath;
    };
    CallLog log;
    std::vector<std::unique_ptr<Type>> types;

    // A type of short name name and full name fullName whose folder is folder (absolute, or
    // relative to the current folder when the test runs); its index.
    int AddType(const char* name, const char* fullName, const char* folder = "");

    int GetTypeCount() override;
    const char* GetTypeFullName(int index) override;
    const char* GetTypeName(int index) override;
    int FindType(const char* name) override;
    bool GetTypeEntry(int index, void** out) override;
    bool FindTypeEntry(const char* name, void** out) override;
    const char* GetConfigFileName() override { return "Wingframe.ini"; }
    int LoadTypeData(int, const char*) override { return 0; }
    int HasCockpit(int index) override;
    int HasTypeCapability(int index, int role, int primaryOnly) override;
    int IsTypeAllowed(int, const int*) override { return 1; }
    const char* GetHangarScreenPath(int) override { return nullptr; }
    const char* GetLoadoutFilePath(int index) override;
    const char* GetLoadingScreenPath(int) override { return nullptr; }
    void MarkTypeUsed(int index) override;
    void LoadUsedTypes() override;
    void PrepareType(ObjectCreateRecord*) override {}

private:
    Type* _Type(int index);
};
