// The host's "WreckObject" (group "WreckGroup"): what stays on the ground where a unit was
// destroyed (its wreck model) or where a weapon struck (a crater of a crater type). It stands
// where it was created, draws its model when it has one, and lasts until the mission ends.
#pragma once
#include "interfaces/game_object.h"
#include "interfaces/surface_objects.h"

class RenderSystemInterface;

class WreckObject final : public GameObjectInterface, public ObjectMotionInterface {
public:
    // gfx may be null (nothing is drawn); the model is made from the record's model type.
    WreckObject(const WreckCreateRecord& record, RenderSystemInterface* gfx);
    ~WreckObject();

    bool QueryObjectInterface(ObjectInterfaceId id, void** out) override;
    void SetId(int value) override { m_id = value; }
    int GetId() override { return m_id; }
    int Create(ObjectCreateRecord*) override { return 1; }
    int Destroy() override;
    bool IsActive() override { return m_active != 0; }
    void SetActive(int value) override { m_active = value; }
    int GetFlags() override { return m_flags; }
    void SetFlags(int value) override { m_flags = value; }
    void Update(float) override {}
    void UpdateVisuals(float dt) override;
    void UpdateSounds() override {}
    // A wreck is only handed back when the object manager was told to delete it.
    bool IsInactive() override { return false; }
    int SetInactive(int flag) override;
    GameObjectInterface* DeleteObject(int freeMemory) override;
    void Init(ObjectCreateRecord*) override {}
    void Shutdown() override;

    void GetPosition(double out[3]) override;
    float* GetVelocity(float out[3]) override;
    void GetOrientation(float out[9]) override;
    float* GetForwardVector(float out[3]) override;
    float* GetAngles(float out[3]) override;
    // A wreck stays where it is: the setters change nothing.
    void SetPosition(const double[3]) override {}
    void SetVelocity(const float[3]) override {}
    void SetOrientation(const float[9]) override {}
    void SetAngles(const float[3]) override {}

    const WreckCreateRecord& Record() const { return m_record; }
    bool HasModel() const { return m_model != nullptr; }

private:
    WreckCreateRecord m_record;
    RenderSystemInterface* m_gfx;
    ModelClass* m_model = nullptr;
    int m_id = -1;
    int m_active = 1;
    int m_flags = 0;
};
