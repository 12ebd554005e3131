// The base of every physical game object with a body, a model, damageable components and an AI:
// aircraft (through the player unit) and surface units. It answers seven object interfaces and
// fixes the order of a unit's frame, which subclasses extend.
#pragma once
#include "core/containers.h"
#include "interfaces/game_object.h"
#include "interfaces/pts.h"
#include "objects/framework/game_object_class.h"
#include "objects/framework/rigid_body.h"
#include "objects/framework/unit_state.h"

class ObjectAIClass;
class ObjectComponentClass;

class UnitClass : public GameObjectClass,
                  public ObjectInfoInterface,
                  public ObjectMotionInterface,
                  public ObjectCollisionInterface,
                  public ObjectDamageInterface,
                  public ObjectCommandInterface,
                  public ObjectSignatureInterface,
                  public ObjectNetworkInterface {
public:
    UnitClass();
    ~UnitClass() override;

    // GameObjectInterface
    bool QueryObjectInterface(ObjectInterfaceId id, void** out) override;
    bool IsActive() override;
    void Update(float dt) override;
    void UpdateVisuals(float dt) override;
    void UpdateSounds() override;
    // Shuts a destroyed or deactivated unit down (a destroyed one reports its destruction);
    // true when OBJ should destroy it.
    bool IsInactive() override;
    // Removes the unit's systems and marks it REMOVED (flag 1), or takes REMOVED back to
    // DESTROYED (flag 0).
    int SetInactive(int flag) override;
    void Init(ObjectCreateRecord* record) override;
    void Shutdown() override;

    // The unit's own steps.
    virtual void Activate();
    virtual void AttachAI(ObjectAIClass* ai, GameObjectInterface* commander);
    virtual void UpdateSystems();
    virtual void UpdateDamage();
    virtual void UpdateAI();
    virtual void UpdateMotion();
    virtual void UpdateBounds();
    virtual void UpdateCourse();
    virtual void UpdateModel();
    virtual void UpdateSoundLoops();
    virtual void Freeze();
    virtual void Explode();
    virtual void ReportDestroyed();
    // Segment and point in body axes.
    virtual void ApplyHit(const float from[3], const float to[3], float energy, int shooterId, int weapon);
    virtual void ApplyBlast(const float point[3], float strength, float rangeSquared, int shooterId, int weapon);
    virtual void Collide(const float relative[3], int otherId);

    // Appends a component built by the subclass and marks it live; false (the component is not
    // taken) beyond MAXIMUM_COMPONENTS.
    bool AddComponent(ObjectComponentClass* component);
    ObjectComponentClass* GetComponent(int index) const;
    int GetComponentCount() const { return components.count; }

    // ObjectInfoInterface
    const char* GetName() override { return name; }
    const char* GetTypeFullName() override { return nullptr; }
    int GetInfo3() override { return -1; }
    void GetTypeEntry(void**) override {}
    float GetSpeed() override { return unitState.speed; }
    float GetHeading() override { return unitState.heading; }
    float GetFloatValue(int) override { return 0.0f; }
    int GetIntValue(int) override { return 0; }

    // ObjectMotionInterface
    void GetPosition(double out[3]) override;
    float* GetVelocity(float out[3]) override;
    void GetOrientation(float out[9]) override;
    float* GetForwardVector(float out[3]) override;
    float* GetAngles(float out[3]) override;
    void SetPosition(const double position[3]) override;
    void SetVelocity(const float velocity[3]) override;
    void SetOrientation(const float orientation[9]) override;
    void SetAngles(const float angles[3]) override;

    // ObjectCollisionInterface
    bool IsCollisionEnabled() override { return false; }
    float GetBoundingRadius() override { return sphere.radius; }
    bool IsPointInside(const double point[3]) override;
    bool IntersectSegment(const double from[3], const double to[3], double hit[3]) override;
    bool SegmentHits(const double a[3], const double b[3]) override;
    bool CanCollideWith(int) override { return true; }
    void OnCollision(int objectId) override;

    // ObjectDamageInterface
    DamageState GetDamageState() override { return unitState.damageState; }
    void SetDamageState(DamageState state) override { unitState.damageState = state; }
    void SetRemovedState() override { unitState.damageState = DamageState::REMOVED; }
    int ApplyProjectileHit(const double from[3], const double to[3], float energy, int shooterId, int weapon) override;
    int ApplyExplosion(const double point[3], float strength, float rangeSquared, int shooterId, int weapon, int extra) override;
    bool IsInvulnerable() override { return (unitState.stateFlags & UNIT_INVULNERABLE) != 0; }
    int SetInvulnerable(int on) override;

    // ObjectCommandInterface: forwarded to the AI.
    int GetFormationStatus() override { return -1; }
    int HandleOrder(int order, int argument) override;
    int GetTask(int* argument) override;
    int SendCommand(int, int, void*) override { return 0; }
    int ChangeTarget(int objectId) override;
    // Only hostile objects (relation 0) reach the AI; other answers are returned unchanged.
    int ReportThreat(int objectId) override;
    int GetTargetId() override;
    int GetThreatId() override;
    int GetObjectiveTarget() override { return -1; }
    int GetWaypointCount() override;
    void SetWaypointIndex(int index) override;
    int GetWaypointIndex() override;
    int IsWaypointReached(int index, const double* position) override;
    int GetWaypointPosition(int index, double* position) override;
    int GetWaypoint(int index, void** record) override;
    float GetWaypointSpeed(int index) override;
    float GetWaypointTime(int index) override;
    int GetCurrentWaypointPosition(double* position) override;
    int GetCurrentWaypoint(Waypoint** out) override;
    float GetFormationHeading() override;
    float GetFormationSpeed() override;
    void SetLeader(int objectId) override;
    void SetFormationOffset(const float offset[3]) override;
    void SetDesiredSpeed(float speed) override;
    float GetSensorRange() override;
    float GetAlertRange() override;
    int TargetScoreOfId(int objectId) override;
    int ThreatScoreOfId(int objectId) override;

    // ObjectSignatureInterface
    double* GetTargetPosition(double out[3]) override;
    void GetTopPosition(double out[3]) override;
    double* GetHeatSourcePosition(double out[3], const double viewer[3]) override;
    double* GetReflectorPosition(double out[3], const double viewer[3]) override;
    float GetVisualSize() override { return 0.0f; }
    float GetVisualRange() override { return 0.0f; }
    float GetHeatSignature(const double[3]) override { return 1.0f; }
    float GetRadarCrossSection(const double[3]) override { return 1.0f; }
    float GetRadarEmission(const double[3]) override { return 0.0f; }
    int GetRadarMode() override { return 0; }
    int HasRadar() override { return 0; }
    int GetRadarTargetId() override { return -1; }
    void ReceiveRadio(int, int) override {}
    int MarkDetected() override;
    bool GetDetectedPosition(double out[3]) override;
    bool IsTransmitting() override { return false; }
    float GetNoiseJammingPower(const double[3]) override { return 0.0f; }
    float GetDeceptiveJammingPower(const double[3]) override { return 0.0f; }
    void NotifyDetectSystem(int, int, int) override {}

    // ObjectNetworkInterface
    void ReceiveNetMessage(int type, const void* data, int size, int senderPlayerId) override;
    int GetControlPacketSize() override { return 0; }
    int PackControls(short*) override { return 0; }
    void UnpackControls(const short*) override {}
    int GetStatePacketSize() override { return 0; }
    int PackState(void*) override { return 0; }
    void UnpackState(const void*) override {}
    void SetNetObject() override;
    void SetRemoteObject() override;
    float GetUpdateInterval() override { return 0.0f; }

    char* name = nullptr;
    int worldCell = -1;
    RigidBodyClass body;
    ParticleHandle fireEffect = PARTICLE_HANDLE_NONE;
    int animationChannelCount = 0;
    int viewedFromInside = 0;
    // Where the model's origin lies in body axes. A type whose data places its reference point
    // away from the model's origin (an aircraft's CGPosition: the model is made in the data file's
    // datum, and its wheels, pylons and turrets are measured in it less that point) is drawn with
    // the reference point on the body's position, so the model sits where the body flies and the
    // crew, lights and stores the data places stand on it.
    float modelOrigin[3] = {0.0f, 0.0f, 0.0f};
    UnitState unitState;
    int attackerId = -1;
    int attackerWeapon = -1;
    int hitTimer = 0;
    short soundSlotCount = 0;
    short soundsActive = 0;
    float audibleRangeSquared = 0.0f;
    PointerArrayClass components;
    ObjectComponentClass* rootComponent = nullptr;
    float detectionTime = 0.0f;
    double detectionPosition[3] = {0.0, 0.0, 0.0};
    BoundingSphere sphere;
    BoundingBox box;

protected:
    bool _IsReplica();
    bool _IsOwningCopy();
    // Sets the unit burning, destroys every live component with its explosion (the root last) and
    // plays the explosion effect at the root's size.
    void _BlowUpComponents();
    // The component destroyed without explosion when it is no longer live or attached.
    void _DropComponent(int index, ObjectComponentClass* component);
    void _PlaySlot(UnitSoundSlot& slot);
    // Stops the slot's channel; the channel is -1 afterwards.
    void _StopSlot(UnitSoundSlot& slot);
    void _FreeComponents();
};
