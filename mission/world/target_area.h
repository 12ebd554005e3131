// A target area: a named place (a town, an airfield, a radar site, a port) with a centre, a radius,
// a side and its targets. Its kind mask and air-defence counts are recounted from the live targets
// whenever activity or damage changes them.
#pragma once
#include <cstdint>

#include "core/geometry.h"

class AirfieldClass;
class TargetClass;

class TargetAreaClass {
public:
    uint32_t active;
    uint32_t alignment;      // side bits, current
    int32_t value;           // campaign interest, 1 .. 4
    char name[64];
    double centre[2];
    float radius;
    int32_t activeYear;
    int32_t location;        // -1 none
    uint32_t fileAlignment;  // as read
    uint32_t kinds;          // kind mask of the live targets (see UpdateKinds)
    int16_t detectedSamSites;
    int16_t detectedAaaSites;
    int32_t liveAirDefenses;
    int32_t priority;        // read by ChooseTargetArea; nothing in the framework sets it
    uint16_t objectsAwake;
    uint16_t carrierStation;
    float sleepTimer;
    float drawRadiusSquared;
    int32_t targetCount;
    TargetClass** targets;   // owned array of pointers, file order; the targets live in the database
    AirfieldClass* airfield;
    BoundingBox box;

    TargetClass* GetTarget(int index) const {
        return (targets && index >= 0 && index < targetCount) ? targets[index] : nullptr;
    }
    bool HasRunwayTarget() const;
    void CountAirDefenses();
    void UpdateKinds();
    void SetAirDefenseActivity(int level, int year);
    void PlaceTargets(int onlyAssignedGetObjects, int noGroundObjects);
    void Draw(float frameTime);
    // Ground objects of an area beyond 50 km of the camera for more than 2 seconds are put to
    // sleep (air defences and targets of missions never); a lost object counts as destroyed.
    void ManageSleep(float frameTime, int sleepSwitch);
    // A campaign turn: standing targets are repaired, destroyed ones rebuilt by their repair rate.
    void AdvanceTurn(float time, int year);
    // Whole kilometres between the centres (0 without the other area).
    int DistanceKm(const TargetAreaClass* other) const;
    // Weighted choices of one of the area's targets (an index in its list, -1 none).
    int ChooseTarget(uint32_t kindMask, int minValue);
    int ChooseDetectedTarget(uint32_t kindMask, int minValue, int minDetect);
    // The strike value (into value): the sum of the live targets' values of at least minimumValue
    // whose kind bit is in kindMask; air defences count only under a mask of exactly the four
    // air-defence kinds.
    void ComputeTargetValue(int minimumValue, uint32_t kindMask);

private:
    bool _CameraNear() const;
    void _AddTargetChoice(TargetClass* target, uint32_t kindMask, int minValue);
};

// Kilometres the way the target world counts them: metres x 0.001 (single precision), truncated.
int WholeKilometres(double metres);
