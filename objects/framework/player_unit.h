// The unit a person can fly: direct access to its rigid body for a flight model, a player-control
// switch with the library's named control values, and an attached cockpit whose eye the camera
// views use. Its AI doubles as the autopilot.
#pragma once
#include "objects/framework/unit.h"
#include "objects/framework/unit_cockpit.h"

class PlayerUnitClass : public UnitClass,
                        public ObjectDynamicsInterface,
                        public PlayerControlInterface,
                        public CockpitViewInterface {
public:
    PlayerUnitClass() = default;
    ~PlayerUnitClass() override;

    bool QueryObjectInterface(ObjectInterfaceId id, void** out) override;
    void Update(float dt) override;
    void UpdateVisuals(float dt) override;
    void UpdateSounds() override;
    // The unit's removal; a removed player's unit also clears OBJ's player object and shows the
    // death view when the player was looking at it.
    bool IsInactive() override;
    void Init(ObjectCreateRecord* record) override;
    void Shutdown() override;
    void UpdateAI() override;

    virtual void AttachCockpit(UnitCockpitClass* attached, int argument);
    virtual void AttachAutopilot(ObjectAIClass* ai, GameObjectInterface* formation);
    // Player control on and the autopilot not engaged.
    virtual bool IsPlayerControlled();
    // A triggered control of the library's control table.
    virtual int OnControl(int) { return 0; }
    // Each sound pass while the player views this unit.
    virtual void PlayerViewHook() {}
    // Each sound pass while the player's view is elsewhere, when control ends and at shutdown.
    virtual int ReleasePlayerView() { return 0; }
    // Hands the control values to the flight controls (the library's control table).
    virtual void ApplyControlValues() {}

    // ObjectDynamicsInterface
    void SetConstantForce(const float force[3]) override;
    void AddForce(const float force[3]) override;
    void AddForceAtPoint(const float force[3], const float point[3]) override;
    void AddMoment(const float moment[3]) override;
    float* GetAcceleration(float out[3]) override;
    float* GetBodyVelocity(float out[3]) override;
    float* GetBodyAcceleration(float out[3]) override;
    float* GetAngularVelocity(float out[3]) override;
    float* GetAngularAcceleration(float out[3]) override;
    void SetBodyVelocity(const float velocity[3]) override;
    void SetAngularVelocity(const float velocity[3]) override;

    // PlayerControlInterface
    int SetPlayerControl(int on) override;
    int TriggerControl(const char* controlName) override;
    float GetControlValue(int index) override;
    void SetControlValue(int index, float value) override;

    // CockpitViewInterface: without a cockpit every slot answers 0 (slot 3: the status).
    int GetEyeOrientation(float out[9]) override;
    int GetEyePosition(double out[3]) override;
    int UpdateCockpitView(int value, int status) override;
    int GetViewLimits(const float angles[3], float* maxYaw, float* minYaw, float* maxPitch, float* minPitch) override;

    int cockpitArgument = 0;
    UnitCockpitClass* cockpit = nullptr;
    ObjectAIClass* autopilot = nullptr;
    float* controlValues = nullptr;
    int controlValueCount = 0;

    // The person's aircraft is lost: the host's player object is cleared and the death view of
    // the library's configuration watches the lost unit. Selected with the unit as its focus: the
    // player object that a view would look for is already gone, so a view of the player's object
    // alone could never be chosen, and any other would watch some other aircraft.
    static void ShowDeathView(int lostUnit);

protected:
    bool _PlayerIsLooking();
    // The person's own aircraft: flown by the person, or by its pilot for him (ForceAIPilot, the
    // autopilot) while it stays the host's player object.
    bool _IsPersonsUnit();
    void _FreeControlValues();
};
