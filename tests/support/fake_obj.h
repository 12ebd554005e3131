// Recording OBJ: names get ids in the order first asked (groups and classes from 1, flags one bit
// each from bit 0), the same name always the same id. Objects a test adds are looked up, queried
// and walked; objCreateObject answers "objCreateObject" (default -1) and keeps a copy of the
// create data's first createDataCopyBytes bytes, since callers reuse their records.
#pragma once
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "interfaces/obj.h"
#include "tests/support/fake_registration.h"

class FakeObjectManager final : public ObjectManagerInterface {
public:
    struct CreatedObject {
        int classId = 0;
        int groupId = 0;
        std::vector<unsigned char> data;
    };

    CallLog log;
    CallAnswers answers;
    std::map<std::string, int> groupIds, classIds, flagMasks;
    std::map<int, GameObjectInterface*> objects;
    // Groups of the objects added with one; a search with a group skips objects of another group
    // (objects added without a group pass every group).
    std::map<int, int> objectGroups;
    std::map<int, ObjectTypeListInterface*> typeLists;
    std::vector<CreatedObject> created;
    size_t createDataCopyBytes = 128;
    // Run inside objCreateObject after the record is kept, as a class's creation runs other code.
    std::function<void()> whileCreating;
    int playerObject = -1;

    bool Register(Host& host) { return RegisterFakeAs<ObjectManagerInterface>(host, "OBJ", this); }
    // Makes object findable under id (objGetObject, objQueryObjectInterface, objFindObject).
    void AddObject(int id, GameObjectInterface* object) { objects[id] = object; }
    void AddObject(int id, GameObjectInterface* object, int groupId) {
        objects[id] = object;
        objectGroups[id] = groupId;
    }
    // The copy of the index-th created object's data as a record of type T.
    template <class T> T CreatedAs(size_t index) const {
        T record{};
        if (index < created.size()) {
            const std::vector<unsigned char>& bytes = created[index].data;
            std::memcpy(&record, bytes.data(), bytes.size() < sizeof record ? bytes.size() : sizeof record);
        }
        return record;
    }

    void objInitObjectSystem() override;
    void objExitObjectSystem() override;
    int objGetGroupId(const char* groupName) override;
    int objGetClassId(const char* className) override;
    void objGetObjectTypeList(int classId, ObjectTypeListInterface** out) override;
    int objGetObjectFlag(const char* flagName) override;
    int objCreateObject(int classId, int groupId, void* createData) override;
    int objAuxOperation(int a, int b) override;
    void objDeleteObject(int id) override;
    GameObjectInterface* objGetObject(int id) override;
    void objQueryObjectInterface(int id, ObjectInterfaceId iid, void** out) override;
    int objFindObject(int startId, int direction, ObjectSearchFilter* filter) override;
    int objGetPlayerObject() override;
    void objSetPlayerObject(int id) override;
    int objGetInputEventId(const char* controlName) override;
    int objGetInputStateId(const char* controlName) override;
    void objSetInputEnabled(int enabled) override;
    void objUpdateObjects(float dt) override;
    void objRenderObjects(float seconds) override;
    void objFinishRender() override;
    void objEndFrame() override;

private:
    static int _IdOf(std::map<std::string, int>& ids, const char* name, int first);
};
