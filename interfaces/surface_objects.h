// What other libraries ask of the surface units (fixed ground objects, ships and vehicles) beyond
// the object interfaces every unit answers: the carrier's flight deck, the unit commands sent
// through ObjectCommandInterface::SendCommand, and the wreck a destroyed unit leaves to the host.
//
// A ship whose type holds a flight deck (GROUND_TYPE_FLIGHT_DECK) is a carrier. Aircraft name a
// catapult by its catapult id and a cable by its cable id; every request is a record the caller
// owns, which the ship fills during the call, so nothing is allocated across it.
#pragma once
#include <cstdint>

#include "interfaces/game_object.h"

// The codes of SendCommand(code, argument, data) that a surface unit answers itself; any other
// code (a ship's deck codes aside) answers 0. The argument is not used (callers pass -1).
enum SurfaceUnitCommand : int {
    // data: the GameObjectInterface* of a radar unit that guides this unit's missiles (null: 0);
    // 1 when taken.
    SURFACE_CMD_LINK_UNIT = 2,
    // The id of the target the unit's radar tracks, -1 when none.
    SURFACE_CMD_GET_TRACKED_TARGET = 3,
    // A missile of the unit was launched / has ended; 0.
    SURFACE_CMD_MISSILE_LAUNCHED = 5,
    SURFACE_CMD_MISSILE_ENDED = 6,
    // The unit's missiles in flight.
    SURFACE_CMD_GET_MISSILES_IN_FLIGHT = 7,
};

// The deck commands of a carrier (SendCommand codes 8 to 19). Unless stated, data is a
// DeckRequest; every code but 8 answers 0 at once from a ship without a flight deck or for a null
// record. Headings are radians from +y toward +x, not wrapped.
enum DeckCommand : int {
    // value = the number of free catapults; 1 when there is one, else 0.
    DECK_COUNT_FREE_CATAPULTS = 8,
    // Reserves a free catapult: value = its catapult id, 1; 0 when none is free.
    DECK_RESERVE_CATAPULT = 9,
    // Frees catapult value; 1, or 0 when the ship has no such catapult.
    DECK_RELEASE_CATAPULT = 10,
    // Readies catapult value and raises its launch mode to launchMode (never lowers it); 1 or 0.
    DECK_LAUNCH_CATAPULT = 11,
    // position = the shuttle of catapult value (world), heading = its launch heading; 1 or 0.
    DECK_GET_SHUTTLE = 12,
    // vector = the launch push of catapult value (world axes; zero outside the launch), heading as
    // for 12; 1 or 0.
    DECK_GET_LAUNCH_PUSH = 13,
    // The phase of catapult value (0 idle, 1 ready, 2 launch, 3 return); 0 when not found.
    DECK_GET_CATAPULT_PHASE = 14,
    // position = the hook's world position: when the hook is below the deck height + 0.2 m, value
    // becomes the id of the cable it crosses (left unchanged when none) and the result is 1; else 0.
    DECK_CATCH_CABLE = 15,
    // value non-zero begins deck operations (the ship steers into the wind), 0 ends one; when none
    // are left under way every catapult is released. 1.
    DECK_OPERATIONS = 16,
    // data: a float; the landing deck's heading (into the wind at the ship's start plus the deck
    // angle). 1.
    DECK_GET_LANDING_HEADING = 17,
    // data: a float; the launch deck's heading. 1.
    DECK_GET_LAUNCH_HEADING = 18,
    // data: double[3]; the landing aim point in world coordinates. 1.
    DECK_GET_AIM_POINT = 19,
};

// The record of the deck commands 8 to 16.
struct DeckRequest {
    int32_t value;      // in: a catapult id (10-14), a begin flag (16); out: a count (8), a catapult
                        // id (9), a cable id (15)
    double position[3]; // out: the shuttle's world position (12); in: the hook's world position (15)
    float vector[3];    // out: the launch push, world axes (13)
    int32_t launchMode; // in: the launch mode asked for (11)
    float heading;      // out: the catapult's world heading (12, 13)
};

// OBJIF_FLIGHT_DECK: position queries against a carrier's deck. Without a deck every query
// answers 0, 0.0 or null.
class FlightDeckInterface {
public:
    virtual bool QueryObjectInterface(ObjectInterfaceId id, void** out) = 0;
    // Non-zero when the world point (x, y) lies over the deck; an aircraft standing there is on it.
    virtual int IsOnDeck(double x, double y) = 0;
    // The deck's height above the ship's reference point, metres; the point is not used.
    virtual float GetDeckHeight(double x, double y) = 0;
    // out = the ship's up axis (world); returns out, or null without a deck (out untouched).
    virtual float* GetDeckNormal(double x, double y, float out[3]) = 0;
    // 20.84 for a carrier type, else 0.0; no caller reads it.
    virtual float GetDeckConstant() = 0;
};

// The create data of the host's "WreckObject" class (in "WreckGroup"): the wreck a destroyed
// ground unit leaves behind, or a weapon's crater. A crater uses the wreck's own record as the
// host and the surface units read it, 68 bytes: it carries no trailing word of zero at 80.
struct WreckCreateRecord {
    int32_t craterType;     // -1 for a unit's wreck, which shows modelId; a crater's type otherwise
    int32_t modelId;        // GFX model type shown, -1 none
    double position[3];     // world metres
    float orientation[9];   // rows right, forward, up
};
