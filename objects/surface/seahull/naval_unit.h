// A ship: a surface unit that floats on the height field's base height, steers and changes speed
// toward its AI's orders, pitches with the sea near the camera, leaves a wake, and sinks over a
// timed period when destroyed. A ship whose type has a flight deck is a carrier: it registers with
// the world as a surface object and answers aircraft's deck queries and deck commands.
#pragma once
#include "interfaces/surface_objects.h"
#include "objects/surface/seahull/naval_ai.h"
#include "objects/surface/seahull/ship_motion.h"
#include "objects/surface/unit/ground_unit.h"

class NavalUnitClass;
class FlightDeckSystemClass;
class CatapultSystemClass;

// The deck queries of a carrier, a table inside the ship.
class ShipDeckInterface final : public FlightDeckInterface {
public:
    explicit ShipDeckInterface(NavalUnitClass* ship) : owner(ship) {}
    bool QueryObjectInterface(ObjectInterfaceId id, void** out) override;
    int IsOnDeck(double x, double y) override;
    float GetDeckHeight(double x, double y) override;
    float* GetDeckNormal(double x, double y, float out[3]) override;
    float GetDeckConstant() override;

    NavalUnitClass* owner;
};

class NavalUnitClass : public GroundUnitClass {
public:
    explicit NavalUnitClass(ObjectCreateRecord* record);
    ~NavalUnitClass() override;

    bool QueryObjectInterface(ObjectInterfaceId id, void** out) override;
    void Init(ObjectCreateRecord* record) override;
    void Shutdown() override;
    void Update(float dt) override;
    // A ship leaves no wreck and starts no destroyed effect when it is removed.
    bool IsInactive() override;
    void UpdateSoundLoops() override;
    // The start of sinking; a carrier is not sunk this way.
    void Explode() override;
    // Deck commands 8 to 19; the others as every surface unit.
    int SendCommand(int code, int argument, void* data) override;

    bool IsCarrier() const;
    // The deck systems over the live components.
    CatapultSystemClass* FindCatapult(int catapultId);
    CatapultSystemClass* FindFreeCatapult();
    // The cable under the request's hook position: its id into value (unchanged when none).
    void FindArresterCable(DeckRequest* request);

    ShipDeckInterface deckInterface{this};
    NavalUnitAIClass navalAI;
    ShipMotion motion;
    int sinking = 0;
    ParticleHandle sinkEffectHandle = PARTICLE_HANDLE_NONE;
    float sinkTimer = 0.0f;
    FlightDeckSystemClass* flightDeck = nullptr;

private:
    int _DeckCommand(int code, DeckRequest* request);
    void _PlaySinkEffect(const float velocity[3]);
    void _Place(float heading);
};
