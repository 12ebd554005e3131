// The type object of an object-type library: the one static factory the library hands the host
// through InitObjectDLL. A library derives its factory from ObjectFactoryClass and adds its own
// steps to BeginMission and EndMission around the shared ones.
#pragma once
#include "interfaces/object_type.h"

class ComponentRegistryInterface;

class ObjectFactoryClass : public ObjectFactoryInterface {
public:
    explicit ObjectFactoryClass(ObjectTypeListInterface* embeddedList) : typeList(embeddedList) {}
    virtual ~ObjectFactoryClass() = default;
    ObjectFactoryClass(const ObjectFactoryClass&) = delete;
    ObjectFactoryClass& operator=(const ObjectFactoryClass&) = delete;

    // Current type object, then the library's list reader.
    int Init() override;
    void Exit() override;
    // The shared steps only: AcquireObjectComponents / ReleaseObjectComponents.
    void BeginMission() override;
    void EndMission() override;
    ObjectTypeListInterface** GetTypeList(ObjectTypeListInterface** out) override;
    int DestroyObject(GameObjectInterface** object) override;
    // The shared frame steps: camera, contrail altitude and light level.
    void BeginFrame() override;
    void EndFrame() override {}

    // Reads the library's configuration and type list; its result is Init's.
    virtual int ReadTypeList() = 0;
    virtual void FreeTypeList() = 0;

    ObjectTypeListInterface* typeList;
};

// The library's current type object: set by InitObjectDLL and Init, cleared by Exit.
extern ObjectFactoryClass* g_CurrentFactory;

// The body of an object-type library's InitObjectDLL: binds the shell under the type code,
// reads the type list and hands out the factory; returns 3.
int InitObjectLibrary(const char* typeCode, ComponentRegistryInterface* registry, ObjectFactoryClass* factory,
                      void** out);
// The body of ExitObjectDLL: frees the type list and unbinds the shell; the shell's result.
int ExitObjectLibrary(const char* typeCode, ObjectFactoryClass* factory);
