// A recording ground type list ("Landfix"'s list as OBJ hands it out): records a test adds with
// AddType, names found in any case; MarkTypeUsed, LoadUsedTypes and PrepareType are recorded.
#pragma once
#include <memory>
#include <vector>

#include "interfaces/ground_types.h"
#include "tests/support/call_log.h"

class FakeGroundTypeList final : public GroundTypeListInterface {
public:
    CallLog log;
    std::vector<std::unique_ptr<GroundTypeRecord>> types;

    // A type of short name name (and full name) for a nation and LandfixRole; its index. Its
    // mission data is in service from year 0 to 9999, common, formation size 1 and variation 1.
    int AddType(const char* name, const char* nationName, int role);

    int GetTypeCount() override { return static_cast<int>(types.size()); }
    const char* GetTypeFullName(int index) override;
    const char* GetTypeName(int index) override;
    int FindType(const char* name) override;
    bool GetTypeEntry(int index, void** out) override;
    bool FindTypeEntry(const char* name, void** out) override;
    const char* GetTypeListPath() override { return ""; }
    int LoadTypeData() override { return 0; }
    int MarkTypeUsed(int index) override;
    void LoadUsedTypes() override { log.Record("LoadUsedTypes"); }
    int PrepareType(ObjectCreateRecord*) override {
        log.Record("PrepareType");
        return -1;
    }

private:
    GroundTypeRecord* _Type(int index);
};
