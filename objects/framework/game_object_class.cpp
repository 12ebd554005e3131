/*
 * Routes the host's create and destroy calls to the virtual Init and Shutdown, which derived
 * classes override; Destroy then frees the object.
 */
#include "objects/framework/game_object_class.h"

bool GameObjectClass::QueryObjectInterface(ObjectInterfaceId iid, void** out) {
    void* found = iid == OBJIF_GAME_OBJECT ? static_cast<GameObjectInterface*>(this) : nullptr;
    if (out) *out = found;
    return found != nullptr;
}

int GameObjectClass::Create(ObjectCreateRecord* record) {
    Init(record);
    return 1;
}

int GameObjectClass::Destroy() {
    Shutdown();
    DeleteObject(1);
    return 1;
}

// Returns the new active state: a flag of 1 gives 0.
int GameObjectClass::SetInactive(int flag) {
    active = !flag;
    return !flag;
}

GameObjectInterface* GameObjectClass::DeleteObject(int freeMemory) {
    if (freeMemory & 1) {
        delete this;
    } else {
        this->~GameObjectClass();
    }
    return this;
}
