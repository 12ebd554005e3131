// The game objects of a flight: the root interface that the object manager (OBJ) drives, the
// numbered object interfaces that every other part of the system asks an object for, and the
// record a unit is created from.
//
// An object hands out an interface with QueryObjectInterface: slot 0 of every interface answers
// for the whole object, so any interface leads to any other. A caller never keeps an interface of
// an object it does not own across frames without asking IsActive first.
#pragma once

class ModelClass;
class PilotSkillInterface;
struct ObjectCreateRecord;
struct Waypoint;

// Interface ids of QueryObjectInterface and objQueryObjectInterface.
enum ObjectInterfaceId : int {
    OBJIF_SELF = 0,              // the most-derived object itself (concrete classes only)
    OBJIF_TYPE = 1,              // the ObjectFactoryInterface of the library that made it
    OBJIF_GAME_OBJECT = 2,       // GameObjectInterface
    OBJIF_INFO = 3,              // ObjectInfoInterface
    OBJIF_MOTION = 4,            // ObjectMotionInterface
    OBJIF_MISSILE_LAUNCH = 5,    // MissileLaunchInterface (store objects)
    OBJIF_DYNAMICS = 6,          // ObjectDynamicsInterface (player units)
    OBJIF_PLAYER_CONTROL = 7,    // PlayerControlInterface (player units)
    OBJIF_COLLISION = 8,         // ObjectCollisionInterface
    OBJIF_DAMAGE = 9,            // ObjectDamageInterface
    OBJIF_COMMAND = 10,          // ObjectCommandInterface
    OBJIF_COCKPIT_VIEW = 11,     // CockpitViewInterface (player units)
    OBJIF_SIGNATURE = 12,        // ObjectSignatureInterface
    OBJIF_FORMATION = 13,        // FormationObjectInterface (the host's formation objects only)
    OBJIF_NETWORK = 14,          // ObjectNetworkInterface
    OBJIF_FLIGHT_DECK = 15,      // FlightDeckInterface (ships with a deck)
    OBJIF_MISSILE_GUIDANCE = 16, // MissileGuidanceInterface (missiles)
};

// How badly a unit is hurt; it only rises during play. The names are also the words of the
// DamageRating key.
enum class DamageState : int { NONE = 0, LIGHT = 1, HEAVY = 2, DISABLED = 3, DESTROYED = 4, REMOVED = 5 };

// What OBJ hands to a factory's CreateObject and a unit's Init reads; zeroed by the creator.
// Class-specific fields follow the head in a longer record of the class (the aircraft and ground
// member records): the factory reads them by its class's record type.
struct ObjectCreateRecord {
    char name[128];                  // zero-terminated; the unit keeps its own copy
    double position[3];              // world metres, z up
    float heading;                   // radians from +y toward +x
    float speed;                     // m/s along the body's forward axis
    int flags;                       // initial ObjectFlag bits
    PilotSkillInterface* ownerValue; // optional parameter object the AI asks for think interval
                                     // and skill level; null for none; not owned by the unit
    int typeIndex;                   // index in the library's type list; -1: resolve by name
};

// The root of every game object; OBJ drives the object through these slots only.
class GameObjectInterface {
public:
    // Writes the interface of id into *out and returns true, or writes null and returns false.
    virtual bool QueryObjectInterface(ObjectInterfaceId id, void** out) = 0;
    // OBJ assigns the id once, right after creation.
    virtual void SetId(int id) = 0;
    // The object id, -1 until OBJ assigned one.
    virtual int GetId() = 0;
    // Initialises the object from the record (the root calls Init); the result is not relied on.
    virtual int Create(ObjectCreateRecord* record) = 0;
    // Shuts the object down and frees it; the object is gone afterwards. Non-zero.
    virtual int Destroy() = 0;
    // True while the object takes part in the flight (units: and not ASLEEP).
    virtual bool IsActive() = 0;
    virtual void SetActive(int active) = 0;
    // ObjectFlag bits; compare with the masks of objGetObjectFlag.
    virtual int GetFlags() = 0;
    // Replaces every ObjectFlag bit.
    virtual void SetFlags(int flags) = 0;
    // One simulation step of dt seconds; dt <= 0 does nothing (a paused frame).
    virtual void Update(float dt) = 0;
    // Places the model for this frame's drawing (dt 0 when paused).
    virtual void UpdateVisuals(float dt) = 0;
    // Keeps the object's looped sounds playing or stops them when out of hearing.
    virtual void UpdateSounds() = 0;
    // True when OBJ should hand the object back to its factory; may shut the object down.
    virtual bool IsInactive() = 0;
    // Removes (flag 1) or restores (flag 0) the object; returns !flag on the root.
    virtual int SetInactive(int flag) = 0;
    // Destroys the object's fields; frees its memory as well when bit 0 of freeMemory is set.
    // Returns the object. Only the object's own library calls it (through Destroy).
    virtual GameObjectInterface* DeleteObject(int freeMemory) = 0;
    // Reads the create record (after construction, before Activate).
    virtual void Init(ObjectCreateRecord* record) = 0;
    // Releases what Init and the flight gave the object; the object stays allocated.
    virtual void Shutdown() = 0;
};

// OBJIF_INFO: names and cached values of an object.
class ObjectInfoInterface {
public:
    virtual bool QueryObjectInterface(ObjectInterfaceId id, void** out) = 0;
    // The object's own name; valid while the object lives.
    virtual const char* GetName() = 0;
    // The full name of the object's type; null when the class has no type name.
    virtual const char* GetTypeFullName() = 0;
    // -1 unless a class gives it a meaning.
    virtual int GetInfo3() = 0;
    // Writes the object's type entry (the layout belongs to its library's type list); left
    // unchanged when the class has none.
    virtual void GetTypeEntry(void** entry) = 0;
    // Forward speed, m/s, as cached at the last step.
    virtual float GetSpeed() = 0;
    // Heading in [0, 2 pi), radians, as cached at the last step.
    virtual float GetHeading() = 0;
    // A value by code (the class's codes); 0.0 for an unknown code.
    virtual float GetFloatValue(int code) = 0;
    // A value by code; 0 for an unknown code.
    virtual int GetIntValue(int code) = 0;
    virtual void unusedSlot9() {}
    virtual void unusedSlot10() {}
};

// OBJIF_MOTION: the rigid body's state in world axes.
class ObjectMotionInterface {
public:
    virtual bool QueryObjectInterface(ObjectInterfaceId id, void** out) = 0;
    // World position, metres.
    virtual void GetPosition(double out[3]) = 0;
    // World velocity, m/s; returns out.
    virtual float* GetVelocity(float out[3]) = 0;
    // Rows: body right, forward and up axes in world coordinates.
    virtual void GetOrientation(float out[9]) = 0;
    // Row 1 of the orientation; returns out.
    virtual float* GetForwardVector(float out[3]) = 0;
    // Pitch, heading, roll in radians; returns out.
    virtual float* GetAngles(float out[3]) = 0;
    virtual void SetPosition(const double position[3]) = 0;
    // The body velocity follows at the next step.
    virtual void SetVelocity(const float velocity[3]) = 0;
    // The angles are recomputed from the matrix.
    virtual void SetOrientation(const float orientation[9]) = 0;
    // Pitch, heading, roll; the matrix is rebuilt.
    virtual void SetAngles(const float angles[3]) = 0;
};

// OBJIF_DYNAMICS (player units): direct access to the rigid body for a flight model. Vectors are
// three floats in body axes unless stated.
class ObjectDynamicsInterface {
public:
    virtual bool QueryObjectInterface(ObjectInterfaceId id, void** out) = 0;
    // The force the accumulator is reset to after each step.
    virtual void SetConstantForce(const float force[3]) = 0;
    virtual void AddForce(const float force[3]) = 0;
    // Adds the force and its moment about the body's centre.
    virtual void AddForceAtPoint(const float force[3], const float point[3]) = 0;
    virtual void AddMoment(const float moment[3]) = 0;
    // World acceleration of the last step; returns out.
    virtual float* GetAcceleration(float out[3]) = 0;
    virtual float* GetBodyVelocity(float out[3]) = 0;
    virtual float* GetBodyAcceleration(float out[3]) = 0;
    // rad/s about body x (pitch), y (roll), z (yaw).
    virtual float* GetAngularVelocity(float out[3]) = 0;
    virtual float* GetAngularAcceleration(float out[3]) = 0;
    // The world velocity follows at once.
    virtual void SetBodyVelocity(const float velocity[3]) = 0;
    virtual void SetAngularVelocity(const float velocity[3]) = 0;
};

// OBJIF_PLAYER_CONTROL (player units): the person's hold on the unit and its named controls.
class PlayerControlInterface {
public:
    virtual bool QueryObjectInterface(ObjectInterfaceId id, void** out) = 0;
    // 1 puts the unit under the player's control (PLAYEROBJECT set, REMOTEOBJECT cleared), 0 hands
    // it back; 1 when already under control.
    virtual int SetPlayerControl(int on) = 0;
    // Acts on the named control; -1 when the library's control table lacks the name.
    virtual int TriggerControl(const char* name) = 0;
    // 0.0 outside 0 .. count - 1.
    virtual float GetControlValue(int index) = 0;
    // Ignored outside 0 .. count - 1.
    virtual void SetControlValue(int index, float value) = 0;
};

// OBJIF_COLLISION: the object's extent for collisions and hits.
class ObjectCollisionInterface {
public:
    virtual bool QueryObjectInterface(ObjectInterfaceId id, void** out) = 0;
    virtual bool IsCollisionEnabled() = 0;
    // Radius of the bounding sphere, metres.
    virtual float GetBoundingRadius() = 0;
    // True when a live part of the object holds the world point.
    virtual bool IsPointInside(const double point[3]) = 0;
    // True when the world segment hits a live part; hit = the hit point nearest to `to`.
    virtual bool IntersectSegment(const double from[3], const double to[3], double hit[3]) = 0;
    // True when the world segment touches a live part.
    virtual bool SegmentHits(const double a[3], const double b[3]) = 0;
    virtual bool CanCollideWith(int objectId) = 0;
    // Told by the world when the object touches another; the owning copy takes the damage.
    virtual void OnCollision(int objectId) = 0;
};

// OBJIF_DAMAGE: hits, blasts and the damage state.
class ObjectDamageInterface {
public:
    virtual bool QueryObjectInterface(ObjectInterfaceId id, void** out) = 0;
    virtual DamageState GetDamageState() = 0;
    virtual void SetDamageState(DamageState state) = 0;
    // Damage state REMOVED.
    virtual void SetRemovedState() = 0;
    // A round crossing the object along the world segment; a replica forwards it to the owner.
    virtual int ApplyProjectileHit(const double from[3], const double to[3], float energy, int shooterId, int weapon) = 0;
    // A blast at the world point; rangeSquared bounds the falloff; a replica forwards it.
    virtual int ApplyExplosion(const double point[3], float strength, float rangeSquared, int shooterId, int weapon, int extra) = 0;
    virtual bool IsInvulnerable() = 0;
    // Sets (non-zero) or clears invulnerability; returns the unit's new state flags.
    virtual int SetInvulnerable(int on) = 0;
};

// OBJIF_COMMAND: how the mission, leaders and commanders command an object. A unit forwards
// slots 2, 3, 5, 7, 8 and 10 to 28 to its AI; the host's formation objects answer the route
// slots themselves. Pointer-carrying arguments are pointers on every side.
class ObjectCommandInterface {
public:
    virtual bool QueryObjectInterface(ObjectInterfaceId id, void** out) = 0;
    // A formation's route status (route targets are checked only at 0 or 1); -1 for a unit.
    virtual int GetFormationStatus() = 0;
    // An order to the AI; the result is the AI's.
    virtual int HandleOrder(int order, int argument) = 0;
    // The current task (a formation: the task of the current waypoint); writes an argument into
    // *argument when there is one and argument is not null.
    virtual int GetTask(int* argument) = 0;
    // A command by code (formation commands, AI messages, deck commands); 0 when not understood.
    virtual int SendCommand(int code, int argument, void* data) = 0;
    // New target for the AI; 0 when unchanged.
    virtual int ChangeTarget(int objectId) = 0;
    // Tells the object it is threatened by objectId; non-zero answers mean not hostile.
    virtual int ReportThreat(int objectId) = 0;
    // The AI's target id, -1 when none.
    virtual int GetTargetId() = 0;
    // The AI's threat id, -1 when none.
    virtual int GetThreatId() = 0;
    // The route's objective target (a TargetID), -1 when none.
    virtual int GetObjectiveTarget() = 0;
    virtual int GetWaypointCount() = 0;
    virtual void SetWaypointIndex(int index) = 0;
    // The current waypoint index, -1 when none.
    virtual int GetWaypointIndex() = 0;
    // Non-zero when the position (double[3]) counts as having reached waypoint index.
    virtual int IsWaypointReached(int index, const double* position) = 0;
    // Writes waypoint index's world position into position (double[3]); non-zero on success.
    virtual int GetWaypointPosition(int index, double* position) = 0;
    // The type of waypoint index and its record (a Waypoint*) in *record, or null; -1 when none.
    virtual int GetWaypoint(int index, void** record) = 0;
    // Speed at waypoint index, m/s; 0.0 when none.
    virtual float GetWaypointSpeed(int index) = 0;
    // Planned arrival time of waypoint index, mission seconds; 0.0 when none.
    virtual float GetWaypointTime(int index) = 0;
    // Writes the current waypoint's world position into position (double[3]); non-zero on success.
    virtual int GetCurrentWaypointPosition(double* position) = 0;
    // Writes the current Waypoint into *out or leaves it; a formation's route state, below 8 on route.
    virtual int GetCurrentWaypoint(Waypoint** out) = 0;
    // Heading the group flies, radians.
    virtual float GetFormationHeading() = 0;
    // Speed the group flies, m/s.
    virtual float GetFormationSpeed() = 0;
    virtual void SetLeader(int objectId) = 0;
    // The station relative to the leader, metres (right, forward, up).
    virtual void SetFormationOffset(const float offset[3]) = 0;
    virtual void SetDesiredSpeed(float speed) = 0;
    virtual float GetSensorRange() = 0;
    virtual float GetAlertRange() = 0;
    // How much the object's AI wants objectId as a target; 0 for none.
    virtual int TargetScoreOfId(int objectId) = 0;
    // How much the object's AI fears objectId; 0 for none.
    virtual int ThreatScoreOfId(int objectId) = 0;
};

// OBJIF_COCKPIT_VIEW (player units): the attached cockpit's eye, for the camera views. Without a
// cockpit every slot answers 0 and writes nothing (slot 3: the status it was given).
class CockpitViewInterface {
public:
    virtual bool QueryObjectInterface(ObjectInterfaceId id, void** out) = 0;
    // The eye orientation of the current seat view in the unit's axes (nine floats).
    virtual int GetEyeOrientation(float out[9]) = 0;
    // The eye's world position: the unit's position moved by the seat view's eye offset.
    virtual int GetEyePosition(double out[3]) = 0;
    // With a non-zero status and a cockpit: the cockpit's view update (value non-zero also places
    // the cockpit model at the eye); returns status otherwise.
    virtual int UpdateCockpitView(int value, int status) = 0;
    // Overwrites the four limits (radians) with the current seat view's for the view's angles;
    // 1 when it did, 0 without a seat view.
    virtual int GetViewLimits(const float angles[3], float* maxYaw, float* minYaw, float* maxPitch, float* minPitch) = 0;
};

// OBJIF_SIGNATURE: what sensors and the AI read from an object.
class ObjectSignatureInterface {
public:
    virtual bool QueryObjectInterface(ObjectInterfaceId id, void** out) = 0;
    // World centre of the bounding sphere; returns out.
    virtual double* GetTargetPosition(double out[3]) = 0;
    // World position of the top of the object.
    virtual void GetTopPosition(double out[3]) = 0;
    // Where an infrared seeker at viewer sees the object; returns out.
    virtual double* GetHeatSourcePosition(double out[3], const double viewer[3]) = 0;
    // Where a radar at viewer sees the object; returns out.
    virtual double* GetReflectorPosition(double out[3], const double viewer[3]) = 0;
    virtual float GetVisualSize() = 0;
    virtual float GetVisualRange() = 0;
    virtual float GetHeatSignature(const double viewer[3]) = 0;
    virtual float GetRadarCrossSection(const double viewer[3]) = 0;
    // Emission strength of the object's radar at the point; 0.0 without radar.
    virtual float GetRadarEmission(const double point[3]) = 0;
    // 0 off; classes with radar give their level.
    virtual int GetRadarMode() = 0;
    // Non-zero when the object carries a search radar; 0 unless a class says so.
    virtual int HasRadar() = 0;
    // The radar's target object id, -1 when none.
    virtual int GetRadarTargetId() = 0;
    // A radar emitter illuminates the object at level (above 1: locked); no effect unless a class
    // listens.
    virtual void ReceiveRadio(int emitterId, int level) = 0;
    // Records the mission time and position of detection and sets DETECTED.
    virtual int MarkDetected() = 0;
    // False (out untouched) unless DETECTED; else the position kept by MarkDetected.
    virtual bool GetDetectedPosition(double out[3]) = 0;
    virtual bool IsTransmitting() = 0;
    // Noise-jamming power toward the point; 0.0 without an active jammer.
    virtual float GetNoiseJammingPower(const double point[3]) = 0;
    // Deceptive-jamming power toward the point; 0.0 without an active jammer.
    virtual float GetDeceptiveJammingPower(const double point[3]) = 0;
    virtual void unusedSlot19() {}
    // A decoy released by trackedId (kind 0 flare, 1 chaff) offered to the object's sensors,
    // which may follow it.
    virtual void NotifyDetectSystem(int trackedId, int kind, int decoyId) = 0;
};

// OBJIF_NETWORK: the object's side of network replication.
class ObjectNetworkInterface {
public:
    virtual bool QueryObjectInterface(ObjectInterfaceId id, void** out) = 0;
    // An object message from another copy. size is the payload's length in bytes and
    // senderPlayerId the player whose machine sent it, both as the network layer checked them
    // against its transport: an object ignores a payload shorter than its type needs and a
    // message from a player that may not send that type for this object.
    virtual void ReceiveNetMessage(int type, const void* data, int size, int senderPlayerId) = 0;
    // Bytes of the control packet; 0 when the class sends none.
    virtual int GetControlPacketSize() = 0;
    // Fills the control packet; non-zero when it changed since the last one.
    virtual int PackControls(short* out) = 0;
    virtual void UnpackControls(const short* in) = 0;
    // Bytes of the state packet; 0 when the class sends none.
    virtual int GetStatePacketSize() = 0;
    virtual int PackState(void* out) = 0;
    virtual void UnpackState(const void* in) = 0;
    // Marks this copy as the session's owning copy (NETOBJECT).
    virtual void SetNetObject() = 0;
    // Marks this copy as a replica (REMOTEOBJECT).
    virtual void SetRemoteObject() = 0;
    // Seconds between state packets; 0.0 when the class sends none.
    virtual float GetUpdateInterval() = 0;
};

// OBJIF_FORMATION: the host's formation objects ("AircraftFormation", "GroundFormation"), one
// per flight or ground group, which lead their members along the mission's route.
class FormationObjectInterface {
public:
    virtual bool QueryObjectInterface(ObjectInterfaceId id, void** out) = 0;
    // Members still alive: made, still known to OBJ and not destroyed; sleeping members count.
    virtual int GetLiveMemberCount() = 0;
    virtual void unusedSlot2() {}
    // Writes the member object ids in member order into out (room for 32 ids); returns how many
    // were written. A member not created has id -1.
    virtual int GetMemberIds(int* out) = 0;
    // Object id of member memberIndex, -1 when there is none.
    virtual int GetMemberObjectId(int memberIndex) = 0;
    // The first live member after object id afterId in member order (-1: from the first); -1 when
    // none.
    virtual int FindLiveMember(int afterId) = 0;
    // Makes an object made elsewhere (another machine's aircraft, as its replica here) member
    // memberIndex: in range and not a live member already, it takes the place, and 1 is
    // answered; else nothing changes and 0 is answered.
    virtual int AddMember(int memberIndex, int objectId) = 0;
    virtual void unusedSlot7() {}
    virtual void unusedSlot8() {}
    // The member's place in the formation or landing queue (0 first), negative when it is not a
    // member.
    virtual int GetMemberPlace(int memberId) = 0;
    // 1 wakes the group, 0 puts it to sleep.
    virtual void SetGroupActive(int active) = 0;
    // Non-zero when the in-flight map may show the group.
    virtual int IsShownOnMap() = 0;
};

// The interfaces of stores and missiles (store_objects.h) and of ships (surface_objects.h).
class MissileLaunchInterface;
class FlightDeckInterface;
class MissileGuidanceInterface;
