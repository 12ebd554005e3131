// The root of every game object an object-type library creates: id, active flag and ObjectFlag
// bits, driven by OBJ through GameObjectInterface.
#pragma once
#include "core/shell.h"
#include "interfaces/game_object.h"

class GameObjectClass : public GameObjectInterface {
public:
    SHELL_ALLOCATED

    GameObjectClass() = default;
    virtual ~GameObjectClass() = default;
    GameObjectClass(const GameObjectClass&) = delete;
    GameObjectClass& operator=(const GameObjectClass&) = delete;

    // Answers OBJIF_GAME_OBJECT with itself; null and false for anything else.
    bool QueryObjectInterface(ObjectInterfaceId id, void** out) override;
    void SetId(int value) override { id = value; }
    int GetId() override { return id; }
    int Create(ObjectCreateRecord* record) override;
    int Destroy() override;
    bool IsActive() override { return active != 0; }
    void SetActive(int value) override { active = value; }
    int GetFlags() override { return flags; }
    void SetFlags(int value) override { flags = value; }
    void Update(float) override {}
    void UpdateVisuals(float) override {}
    void UpdateSounds() override {}
    bool IsInactive() override { return !IsActive(); }
    int SetInactive(int flag) override;
    GameObjectInterface* DeleteObject(int freeMemory) override;
    void Init(ObjectCreateRecord*) override {}
    void Shutdown() override {}

    int active = 0;
    int id = -1;
    int flags = 0;
};
