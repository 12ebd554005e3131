/*
 * Ties the lifetime of an object-type library to its factory: shell and type list when the library
 * is loaded, shared components for each mission, shared state for each frame. Start-up binds the
 * shell before the factory's Init, and shutdown runs in reverse, so the type list is read and
 * freed while the shell is bound.
 */
#include "objects/framework/object_factory.h"

#include "core/shell.h"
#include "objects/framework/object_library.h"

ObjectFactoryClass* g_CurrentFactory = nullptr;

int ObjectFactoryClass::Init() {
    g_CurrentFactory = this;
    return ReadTypeList();
}

void ObjectFactoryClass::Exit() {
    FreeTypeList();
    g_CurrentFactory = nullptr;
}

void ObjectFactoryClass::BeginMission() { AcquireObjectComponents(); }

void ObjectFactoryClass::EndMission() { ReleaseObjectComponents(); }

ObjectTypeListInterface** ObjectFactoryClass::GetTypeList(ObjectTypeListInterface** out) {
    if (out) *out = typeList;
    return out;
}

int ObjectFactoryClass::DestroyObject(GameObjectInterface** object) {
    if (!object || !*object) return 0;
    int result = (*object)->Destroy();
    *object = nullptr;
    return result;
}

void ObjectFactoryClass::BeginFrame() { BeginObjectFrame(); }

int InitObjectLibrary(const char* typeCode, ComponentRegistryInterface* registry, ObjectFactoryClass* factory,
                      void** out) {
    InitApplicationShell(typeCode, registry);
    if (factory) factory->Init();
    // Cast to the interface before it becomes a void pointer; the receiver has to convert it back
    // to that same type.
    if (out) *out = static_cast<ObjectFactoryInterface*>(factory);
    return 3;
}

int ExitObjectLibrary(const char* typeCode, ObjectFactoryClass* factory) {
    if (factory) factory->Exit();
    return ExitApplicationShell(typeCode);
}
