#include "tests/support/fake_obj.h"

#include <cstring>

int FakeObjectManager::_IdOf(std::map<std::string, int>& ids, const char* name, int first) {
    if (!name || !*name) return -1;
    auto found = ids.find(name);
    if (found != ids.end()) return found->second;
    int id = first + static_cast<int>(ids.size());
    ids[name] = id;
    return id;
}

void FakeObjectManager::objInitObjectSystem() { log.Record("objInitObjectSystem"); }

void FakeObjectManager::objExitObjectSystem() { log.Record("objExitObjectSystem"); }

int FakeObjectManager::objGetGroupId(const char* groupName) {
    log.Record("objGetGroupId", groupName);
    return _IdOf(groupIds, groupName, 1);
}

int FakeObjectManager::objGetClassId(const char* className) {
    log.Record("objGetClassId", className);
    return _IdOf(classIds, className, 1);
}

void FakeObjectManager::objGetObjectTypeList(int classId, ObjectTypeListInterface** out) {
    log.Record("objGetObjectTypeList", classId, static_cast<void*>(out));
    if (!out) return;
    auto found = typeLists.find(classId);
    *out = found == typeLists.end() ? nullptr : found->second;
}

int FakeObjectManager::objGetObjectFlag(const char* flagName) {
    log.Record("objGetObjectFlag", flagName);
    int bit = _IdOf(flagMasks, flagName, 0);
    return bit < 0 || bit > 30 ? 0 : 1 << bit;
}

int FakeObjectManager::objCreateObject(int classId, int groupId, void* createData) {
    log.Record("objCreateObject", classId, groupId, createData);
    CreatedObject object;
    object.classId = classId;
    object.groupId = groupId;
    if (createData) {
        const unsigned char* bytes = static_cast<const unsigned char*>(createData);
        object.data.assign(bytes, bytes + createDataCopyBytes);
    }
    created.push_back(std::move(object));
    int id = answers.Next<int>("objCreateObject", -1);
    if (whileCreating) whileCreating();
    return id;
}

int FakeObjectManager::objAuxOperation(int a, int b) {
    log.Record("objAuxOperation", a, b);
    return answers.Next<int>("objAuxOperation", 0);
}

void FakeObjectManager::objDeleteObject(int id) { log.Record("objDeleteObject", id); }

GameObjectInterface* FakeObjectManager::objGetObject(int id) {
    log.Record("objGetObject", id);
    auto found = objects.find(id);
    return found == objects.end() ? nullptr : found->second;
}

void FakeObjectManager::objQueryObjectInterface(int id, ObjectInterfaceId iid, void** out) {
    log.Record("objQueryObjectInterface", id, iid, static_cast<void*>(out));
    if (!out) return;
    *out = nullptr;
    auto found = objects.find(id);
    if (found != objects.end() && found->second) found->second->QueryObjectInterface(iid, out);
}

int FakeObjectManager::objFindObject(int startId, int direction, ObjectSearchFilter* filter) {
    log.Record("objFindObject", startId, direction, static_cast<void*>(filter));
    if (answers.IsSet("objFindObject")) return answers.Next<int>("objFindObject", -1);
    // Without an answer: the added objects in id order, the flag mask and callback applied.
    auto accept = [&](int id, GameObjectInterface* object) {
        if (!object) return false;
        if (filter && filter->flagMask && !(object->GetFlags() & filter->flagMask)) return false;
        auto group = objectGroups.find(id);
        if (filter && filter->groupId && group != objectGroups.end() && group->second != filter->groupId) return false;
        return !(filter && filter->callback) || filter->callback(object, id) != 0;
    };
    if (direction >= 0) {
        for (auto it = objects.upper_bound(startId); it != objects.end(); ++it)
            if (accept(it->first, it->second)) return it->first;
    } else {
        auto it = startId <= 0 ? objects.end() : objects.lower_bound(startId);
        while (it != objects.begin()) {
            --it;
            if (accept(it->first, it->second)) return it->first;
        }
    }
    return -1;
}

int FakeObjectManager::objGetPlayerObject() {
    log.Record("objGetPlayerObject");
    return playerObject;
}

void FakeObjectManager::objSetPlayerObject(int id) {
    log.Record("objSetPlayerObject", id);
    playerObject = id;
}

int FakeObjectManager::objGetInputEventId(const char* controlName) {
    log.Record("objGetInputEventId", controlName);
    return answers.Next<int>("objGetInputEventId", -1);
}

int FakeObjectManager::objGetInputStateId(const char* controlName) {
    log.Record("objGetInputStateId", controlName);
    return answers.Next<int>("objGetInputStateId", -1);
}

void FakeObjectManager::objSetInputEnabled(int enabled) { log.Record("objSetInputEnabled", enabled); }

void FakeObjectManager::objUpdateObjects(float dt) { log.Record("objUpdateObjects", dt); }

void FakeObjectManager::objRenderObjects(float seconds) { log.Record("objRenderObjects", seconds); }

void FakeObjectManager::objFinishRender() { log.Record("objFinishRender"); }

void FakeObjectManager::objEndFrame() { log.Record("objEndFrame"); }
