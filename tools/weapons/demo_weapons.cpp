#include "tools/weapons/demo_weapons.h"

#include <cmath>
#include <cstdio>

#include "tools/weapons/weapon_writer.h"

namespace {

// Bits of the weapon class names (the stations' AllowedWeaponClass) and of the attachment
// standards the demo jets' stations take.
constexpr uint32_t CLASS_BOMB = 1u << 0, CLASS_ROCKET = 1u << 5, CLASS_INFRARED = 1u << 12, CLASS_ACTIVE_RADAR = 1u << 14,
                   CLASS_ROCKET_POD = 1u << 15, CLASS_FUEL_TANK = 1u << 23;
constexpr uint32_t DEMO_ATTACHMENTS = 0x5;
constexpr uint32_t ON_RAIL = 0x20;
// A missile whose launch is held to its envelope: a pilot fires it only at a target between its
// minimum and maximum range, and an infrared one so marked is a rear-aspect store to the AI.
constexpr uint32_t RANGE_CHECKED = 0x400;
// The selection categories of a store.
constexpr uint32_t AIR_TO_AIR = 0x1, AIR_TO_GROUND = 0x2;
constexpr uint32_t SEEKER_NARROW_REAR_ASPECT = 0x100;

void _Body(WeaponRecord& r, float mass, float width, float length, float carriedDrag, float drag) {
    r.LoadedMass = mass;
    r.Width = width;
    r.Length = length;
    r.CarriedDragArea = carriedDrag;
    r.DragArea = drag;
    r.SizeClassMask = DEMO_ATTACHMENTS;
    r.LotSize = 4;
    r.StockPerAircraft = 2;
    r.StockRange = 2;
    // In service with the Stormwing from its first year (1959): a set-up without a date flies then.
    r.FirstServiceYear = 1959;
    std::snprintf(r.NationName, sizeof r.NationName, "%s", "Northland");
}

// A copy of a store under another name, made by another nation from the given year.
template <typename Record>
Record _MadeBy(const Record& original, const char* name, const char* fullName, const char* nation, int firstYear) {
    Record copy = original;
    std::snprintf(copy.Name, sizeof copy.Name, "%s", name);
    std::snprintf(copy.FullName, sizeof copy.FullName, "%s", fullName);
    std::snprintf(copy.NationName, sizeof copy.NationName, "%s", nation);
    copy.FirstServiceYear = static_cast<int16_t>(firstYear);
    return copy;
}

}  // namespace

std::vector<const WeaponRecord*> DemoWeaponSet::Records() const {
    return {&radarMissile, &heatSeeker, &bomb, &rocket, &rocketPod, &dropTank, &southRadarMissile, &southHeatSeeker,
            &southBomb, &southRocket, &southRocketPod};
}

DemoWeaponSet MakeDemoWeapons() {
    DemoWeaponSet set;

    // 160 kg, 0.18 m body: Cd 0.45 on 0.025 m^2 of frontal area. A 6 s burn of 15 kN takes it
    // about 560 m/s past its launch speed (thrust 9.6 weights). Its own radar sees a fighter at
    // 15 km; the blast-fragmentation head kills within 8 m.
    MissileWeaponRecord& radar = set.radarMissile = MakeMissileRecord("Skylance", "Skylance active radar missile");
    _Body(radar, 160.0f, 0.18f, 3.65f, 0.04f, 0.012f);
    radar.WeaponClassBit = CLASS_ACTIVE_RADAR;
    radar.StoreFlags = AIR_TO_AIR;
    radar.StabilityFactor = -0.6f;  // negative: a restoring moment of the body's weathercock
    radar.DampingFactor = -0.08f;
    std::snprintf(radar.EffectClassName, sizeof radar.EffectClassName, "%s", "AirWarhead");
    radar.warhead = {3, 22.0f, 8.0f, 15.0f, 0, 0.0f};
    radar.guidance.GuidanceCode = 13;
    radar.guidance.HitChance = 85.0f;
    radar.guidance.GuidanceDelay = 0.6f;
    radar.guidance.MaxLoadFactor = 30.0f;
    radar.guidance.LaunchLoadLimit = 7.0f;
    radar.guidance.SearchConeAngle = 30.0f;
    radar.guidance.TrackConeAngle = 90.0f;
    radar.guidance.SeekerRange = 15000.0f;
    radar.guidance.AcquisitionFactor = 1.0f;
    radar.guidance.LaunchReliability = 95.0f;
    radar.MinRange = 1500.0f;
    radar.MaxRange = 40000.0f;
    radar.MaxFlightTime = 70.0f;
    radar.DecoyResistance = 60.0f;
    radar.ClutterRejection = 20.0f;
    radar.IgnitionTime = 0.3f;
    radar.BurnTime = 6.0f;
    radar.ThrustRatio = 9.6f;
    std::snprintf(radar.TrailEffectName, sizeof radar.TrailEffectName, "%s", "SmokeTrail");
    radar.NozzlePosition[1] = -1.85f;

    // 88 kg, 0.13 m body; a 2.2 s burn of 21 kN (25 weights) gives it about 500 m/s. A rear-aspect
    // seeker sees a hot exhaust out to 9 km inside its 25 degree cone, and only from within 30
    // degrees of the target's tail: its uncooled cell cannot tell the hot parts apart from the
    // sky at any wider angle.
    MissileWeaponRecord& heat = set.heatSeeker = MakeMissileRecord("Emberfang", "Emberfang infrared missile");
    _Body(heat, 88.0f, 0.13f, 2.9f, 0.025f, 0.007f);
    heat.WeaponClassBit = CLASS_INFRARED;
    heat.StoreFlags = ON_RAIL | RANGE_CHECKED | AIR_TO_AIR;
    heat.StabilityFactor = -0.4f;
    heat.DampingFactor = -0.05f;
    std::snprintf(heat.EffectClassName, sizeof heat.EffectClassName, "%s", "AirWarhead");
    heat.warhead = {3, 9.0f, 5.0f, 10.0f, 0, 0.0f};
    heat.guidance.GuidanceCode = 10;
    heat.guidance.HitChance = 80.0f;
    heat.guidance.GuidanceDelay = 0.3f;
    heat.guidance.MaxLoadFactor = 35.0f;
    heat.guidance.LaunchLoadLimit = 7.0f;
    heat.guidance.SearchConeAngle = 25.0f;
    heat.guidance.TrackConeAngle = 60.0f;
    heat.guidance.SeekerRange = 9000.0f;
    // A heat signature already falls with the square of the distance and the search weighs it by
    // (range / distance) squared again, so the score falls with the fourth power of the distance:
    // straight up the tail of a twin-engined jet at full dry power it is about 7e7 / d^4, of a
    // propeller fighter 1e7 / d^4. This factor makes the jet a near certainty inside 2.5 km (the
    // propeller inside 1.5 km), four in ten at 3 km, one in eight at 4 km and nothing at full range.
    heat.guidance.AcquisitionFactor = 5.0e7f;
    heat.guidance.LaunchReliability = 90.0f;
    heat.MinRange = 500.0f;
    heat.MaxRange = 9000.0f;
    heat.MaxFlightTime = 25.0f;
    heat.DecoyResistance = 30.0f;
    heat.ClutterRejection = 60.0f;
    heat.SeekerFlags = SEEKER_NARROW_REAR_ASPECT;
    heat.IgnitionTime = 0.1f;
    heat.BurnTime = 2.2f;
    heat.ThrustRatio = 25.0f;
    std::snprintf(heat.TrailEffectName, sizeof heat.TrailEffectName, "%s", "SmokeTrail");
    heat.NozzlePosition[1] = -1.45f;

    // A 250 kg case of 0.27 m (Cd 0.35 on 0.057 m^2), half of it explosive.
    WarheadWeaponRecord& bomb = set.bomb = MakeBombRecord("Clodhopper", "Clodhopper 250 kg bomb");
    _Body(bomb, 250.0f, 0.27f, 2.2f, 0.05f, 0.02f);
    bomb.WeaponClassBit = CLASS_BOMB;
    bomb.StoreFlags = AIR_TO_GROUND;
    // The strike loadout hangs three, one on the centre station and one under each wing: a flight's
    // stock keeps that many per aircraft, or the wing stations go out empty.
    bomb.StockPerAircraft = 3;
    bomb.StabilityFactor = -2.0f;
    bomb.DampingFactor = -0.3f;
    std::snprintf(bomb.EffectClassName, sizeof bomb.EffectClassName, "%s", "GroundWarhead");
    bomb.warhead = {0, 120.0f, 0.0f, 30.0f, 0, 0.0f};

    // 6.2 kg, 70 mm; a 1.1 s burn of 5 kN (80 weights) adds about 700 m/s.
    MissileWeaponRecord& rocket = set.rocket = MakeMissileRecord("Hailpip", "Hailpip 70 mm rocket");
    _Body(rocket, 6.2f, 0.07f, 1.06f, 0.0f, 0.0015f);
    rocket.WeaponClassBit = CLASS_ROCKET;
    rocket.StoreFlags = 0x40 | AIR_TO_GROUND;  // fired from its pod only, never loaded on its own
    rocket.StabilityFactor = -0.05f;
    rocket.DampingFactor = -0.005f;
    std::snprintf(rocket.EffectClassName, sizeof rocket.EffectClassName, "%s", "GroundWarhead");
    rocket.warhead = {0, 1.0f, 0.0f, 5.0f, 0, 0.0f};
    rocket.MaxFlightTime = 12.0f;
    rocket.MaxRange = 6000.0f;
    rocket.IgnitionTime = 0.02f;
    rocket.BurnTime = 1.1f;
    rocket.ThrustRatio = 80.0f;
    std::snprintf(rocket.TrailEffectName, sizeof rocket.TrailEffectName, "%s", "SmokeTrail");
    rocket.NozzlePosition[1] = -0.53f;

    PodWeaponRecord& pod = set.rocketPod = MakePodRecord("Hailstone", "Hailstone pod of 19 rockets");
    _Body(pod, 230.0f, 0.4f, 2.7f, 0.08f, 0.0f);
    pod.WeaponClassBit = CLASS_ROCKET_POD;
    pod.StoreFlags = AIR_TO_GROUND;
    std::snprintf(pod.SubWeaponName, sizeof pod.SubWeaponName, "%s", "Hailpip");
    pod.SubWeaponCount = 19;
    pod.FireRate = 20.0f;
    for (int i = 0; i < 19; ++i) {
        // A hexagonal bundle: the centre tube and rings of six and twelve.
        float ring = i == 0 ? 0.0f : i < 7 ? 0.08f : 0.16f;
        int place = i == 0 ? 0 : i < 7 ? i - 1 : i - 7;
        float angle = i < 7 ? place * 1.0471976f : place * 0.5235988f;
        pod.TubePositions[i][0] = ring * std::sin(angle);
        pod.TubePositions[i][2] = ring * std::cos(angle);
        pod.TubePositions[i][1] = 1.2f;
    }
    pod.LaunchEffectTime = 0.2f;

    // 1400 litres of fuel at 0.8 kg/l in a 170 kg shell.
    FuelTankWeaponRecord& tank = set.dropTank = MakeFuelTankRecord("DropTank1400", "1400 litre drop tank");
    _Body(tank, 1290.0f, 0.75f, 5.2f, 0.12f, 0.06f);
    tank.WeaponClassBit = CLASS_FUEL_TANK;
    tank.FuelCapacity = 1120.0f;

    // Southland's stores answer Northland's: the same bodies, motors, seekers and heads, made at
    // home. A flight's loadout takes only its own nation's stores, so every Southland type needs
    // its own for each role it flies, in every year it serves: the radar missile comes with the
    // Tarnwing's radar (1962); the heat seeker, the bomb and the rocket pod hang under the
    // Larkspur's wings from its first year (1947) and under the Tarnwing's after it.
    set.southRadarMissile = _MadeBy(radar, "Briarlance", "Briarlance active radar missile", "Southland", 1962);
    set.southHeatSeeker = _MadeBy(heat, "Cindersting", "Cindersting infrared missile", "Southland", 1947);
    set.southBomb = _MadeBy(bomb, "Furrowmaker", "Furrowmaker 250 kg bomb", "Southland", 1947);
    set.southRocket = _MadeBy(rocket, "Sleetdart", "Sleetdart 70 mm rocket", "Southland", 1947);
    set.southRocketPod = _MadeBy(pod, "Sleetcase", "Sleetcase pod of 19 rockets", "Southland", 1947);
    std::snprintf(set.southRocketPod.SubWeaponName, sizeof set.southRocketPod.SubWeaponName, "%s", "Sleetdart");
    return set;
}
