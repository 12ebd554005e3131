/*
 * Turns an aircraft's data file into the airframe record of its type entry. ReadAirframeData
 * checks the basic sizes, then reads each component with its aerodynamic coefficients and systems,
 * and afterwards links parents and shares out the mass, which needs the components complete. An
 * AirframeReadContext travels through the readers, carrying the reference sizes in and gathering
 * fuel, cockpit position and refusals on the way. A refusal gives up the whole aircraft. The
 * components belong to the entry until FreeAirframeData releases them with what they hold.
 */
#include "objects/aircraft/airframe_reader.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "objects/aircraft/aero_coefficients.h"
#include "objects/aircraft/aircraft_maths.h"
#include "objects/aircraft/detect_system_data.h"
#include "objects/aircraft/flight_control_data.h"
#include "objects/aircraft/mission_data.h"
#include "objects/aircraft/sound_names.h"
#include "objects/aircraft/system_factory.h"
#include "objects/aircraft/system_readers.h"
#include "objects/aircraft/system_records.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/unit_state.h"

namespace {

constexpr const char* AIRCRAFT_DATA_SECTION = "AircraftData";
constexpr int MAXIMUM_COLLISION_POINTS = 8;

// Dimensionless aerodynamic coefficients of any airframe stay within a few units; a value far
// beyond makes one frame's force reverse the motion it resists, and the flight runs away to
// infinity and NaN. The bound is far above any real airframe's.
constexpr float MAXIMUM_COEFFICIENT = 100.0f;

// The limits apply to the raw number from the file, before scaling. The stored value already
// contains the area and lengths: a CD0 of 0.02 with an area of 30 is kept as 0.6. A missing key
// gives 0.
float _Coefficient(IniFileClass* ini, const char* section, const char* key, float scale) {
    return ini->GetFloat(section, key, 0.0f, -MAXIMUM_COEFFICIENT, MAXIMUM_COEFFICIENT) * scale;
}

// Prepares each table before anything is read into it, since the file may leave many of them out.
// The two lists together name the same 14 tables as FreeTables; a new table has to be added in
// both places.
void _InitTables(AeroCoefficients* aero) {
    LookupTable1D* clamped[] = {&aero->cd0Mach,  &aero->cl0Mach,  &aero->claMach,  &aero->cmqMach,  &aero->xacMach,
                                &aero->clbAlpha, &aero->clpAlpha, &aero->clrAlpha, &aero->cnbAlpha, &aero->cnpAlpha,
                                &aero->cnrAlpha, &aero->qrAlpha};
    for (LookupTable1D* table : clamped) table->Init(1.0f, 0);
    aero->cdlAlpha.Init(1.0f, 1);
    aero->cm0Alpha.Init(1.0f, 1);
}

// Stall angles are given in degrees and kept in radians.
void _ReadStall(IniFileClass* ini, const char* section, float S, float c, AeroCoefficients* aero) {
    aero->alphaStall = ini->GetFloat(section, "AlphaStall", 16.0f) * DEGREES_TO_RADIANS;
    aero->alphaMax = ini->GetFloat(section, "AlphaMax", 18.0f) * DEGREES_TO_RADIANS;
    aero->alphaDepart = ini->GetFloat(section, "AlphaDepart", 20.0f) * DEGREES_TO_RADIANS;
    // Read again without the area, because the stored cl0 and cla are already scaled and the
    // comparison below is between plain coefficients.
    float cl0 = ini->GetFloat(section, "CL0", 0.0f), cla = ini->GetFloat(section, "CLa", 0.0f);
    float liftAtStall = cl0 + cla * aero->alphaStall;
    float liftAtMax = cl0 + cla * aero->alphaMax;
    // The highest lift must lie between the straight-line lift at the stall angle and at the
    // maximum angle; without a key it is their mean. With CL0 0.2, CLa 5, and angles of 16 and 18
    // degrees, these are about 1.60 and 1.77, so the default is about 1.68 and a CLmax of 2 is cut
    // to 1.77. The area is multiplied in before the comparison, on both sides.
    float clMax = ini->GetFloat(section, "CLmax", (liftAtStall + liftAtMax) / 2.0f) * S;
    if (clMax < liftAtStall * S) clMax = liftAtStall * S;
    if (clMax > liftAtMax * S) clMax = liftAtMax * S;
    aero->clMax = clMax;
    aero->stallMoment = ini->GetFloat(section, "StallMoment", -0.03f) * c * S;
    aero->stallDrag = ini->GetFloat(section, "StallDrag", 0.2f) * S;
    float hysteresis = ini->GetFloat(section, "StallHysteresis", 0.4f);
    hysteresis = hysteresis < 0.0f ? 0.0f : (hysteresis > 1.0f ? 1.0f : hysteresis);
    // The flow recovers at a smaller angle than it stalls at: a hysteresis of 0.4 with a stall at
    // 16 degrees gives 9.6 degrees. At 0 the two angles are equal, and at 1 recovery waits for
    // zero.
    aero->alphaRecover = (1.0f - hysteresis) * aero->alphaStall;
    aero->postStallZeroLiftAlpha = ini->GetFloat(section, "PostStallZeroLiftAlpha", 45.0f) * DEGREES_TO_RADIANS;
}

// Returns null when there is no memory. The block belongs to the component, and
// FreeComponentRecord frees its tables and then the block.
AeroCoefficients* _ReadAero(const AirframeReadContext& context, const char* section) {
    auto* aero = static_cast<AeroCoefficients*>(AllocBlockMemory(sizeof(AeroCoefficients)));
    if (!aero) {
        DebugTrace("Unable to allocate block memory of size %d!", static_cast<int>(sizeof(AeroCoefficients)));
        return nullptr;
    }
    // Has to come before _InitTables, whose settings it would wipe out.
    std::memset(aero, 0, sizeof *aero);
    _InitTables(aero);
    IniFileClass* ini = context.ini;
    float S = context.area, b = context.span, c = context.chord;
    aero->cd0 = _Coefficient(ini, section, "CD0", S);
    ReadLookupTable(ini, section, "CD0", "MachTable", false, &aero->cd0Mach);
    aero->cdl = _Coefficient(ini, section, "CDL", S);
    ReadLookupTable(ini, section, "CDL", "AlphaTable", true, &aero->cdlAlpha);
    aero->cl0 = _Coefficient(ini, section, "CL0", S);
    ReadLookupTable(ini, section, "CL0", "MachTable", false, &aero->cl0Mach);
    aero->cla = _Coefficient(ini, section, "CLa", S);
    ReadLookupTable(ini, section, "CLa", "MachTable", false, &aero->claMach);
    aero->cm0 = _Coefficient(ini, section, "Cm0", c * S);
    ReadLookupTable(ini, section, "Cm0", "AlphaTable", true, &aero->cm0Alpha);
    // Forces are scaled by the area, moments also by a length: the chord in pitch, the span in
    // roll and yaw. Coefficients of a turning rate take the length once more and a half, from the
    // usual reduced rate of rate times length over twice the speed. With a chord of 3 and an area
    // of 30, a Cmq of -10 becomes -10 * 9 * 30 / 2 = -1350.
    aero->cmq = _Coefficient(ini, section, "Cmq", c * c * S / 2.0f);
    ReadLookupTable(ini, section, "Cmq", "MachTable", false, &aero->cmqMach);
    aero->cmad = _Coefficient(ini, section, "Cmad", c * c * S / 2.0f);
    aero->cyb = _Coefficient(ini, section, "Cyb", S);
    aero->cyp = _Coefficient(ini, section, "Cyp", S);
    aero->cyr = _Coefficient(ini, section, "Cyr", S);
    aero->clb = _Coefficient(ini, section, "Clb", b * S);
    ReadLookupTable(ini, section, "Clb", "AlphaTable", true, &aero->clbAlpha);
    aero->clp = _Coefficient(ini, section, "Clp", b * b * S / 2.0f);
    ReadLookupTable(ini, section, "Clp", "AlphaTable", true, &aero->clpAlpha);
    aero->clr = _Coefficient(ini, section, "Clr", b * b * S / 2.0f);
    ReadLookupTable(ini, section, "Clr", "AlphaTable", true, &aero->clrAlpha);
    aero->cnb = _Coefficient(ini, section, "Cnb", b * S);
    ReadLookupTable(ini, section, "Cnb", "AlphaTable", true, &aero->cnbAlpha);
    aero->cnp = _Coefficient(ini, section, "Cnp", b * b * S / 2.0f);
    ReadLookupTable(ini, section, "Cnp", "AlphaTable", true, &aero->cnpAlpha);
    aero->cnr = _Coefficient(ini, section, "Cnr", b * b * S / 2.0f);
    ReadLookupTable(ini, section, "Cnr", "AlphaTable", true, &aero->cnrAlpha);
    aero->liftSurface = static_cast<int16_t>(ini->GetBool(section, "LiftSurface", 0) != 0);
    // A component that is not a lifting surface keeps the initial Xac and Qr tables and a zero
    // checkStall; the stall values are filled only when CheckStall is set.
    if (aero->liftSurface) {
        ReadLookupTable(ini, section, "Xac", "MachTable", false, &aero->xacMach);
        ReadLookupTable(ini, section, "Qr", "AlphaTable", true, &aero->qrAlpha);
        aero->checkStall = static_cast<int16_t>(ini->GetBool(section, "CheckStall", 0) != 0);
        if (aero->checkStall) _ReadStall(ini, section, S, c, aero);
        aero->ymac = ini->GetFloat(section, "Ymac", 0.0f);
    }
    return aero;
}

// Returns false only when a reader refuses the aircraft. A system whose section is missing or
// whose type has no reader is passed over, and the rest are still read.
bool _ReadSystems(AirframeReadContext& context, const char* section, AircraftComponentData* component) {
    IniFileClass* ini = context.ini;
    for (int number = 1;; ++number) {
        char key[32], systemSection[260], typeName[64];
        std::snprintf(key, sizeof key, "SystemName[%03d]", number);
        // Numbering must run without gaps: with entries 001, 002 and 004, the last is not reached.
        if (!ini->KeyExists(section, key)) break;
        ini->GetString(section, key, "", systemSection, sizeof systemSection, 0);
        if (!ini->SectionExists(systemSection)) continue;
        ini->GetString(systemSection, "SystemType", "", typeName, sizeof typeName, 0);
        SystemReaderFunction reader = SystemReaderOf(FindSystemType(typeName));
        if (!reader) continue;
        SystemData* data = reader(context, systemSection);
        if (context.refused) {
            // The record is not in the component's list yet, so freeing the component would miss
            // it.
            FreeSystemRecord(data);
            return false;
        }
        if (!data) continue;
        data->structuralFactor = ini->GetFloat(systemSection, "StructuralFactor", 1.0f);
        // One of the two extent keys is enough to count the extents as known.
        data->extentsKnown = static_cast<short>(ini->KeyExists(systemSection, "MaxExtentPosition") ||
                                                ini->KeyExists(systemSection, "MinExtentPosition"));
        ReadArmorData(ini, systemSection, data, &context.origin);
        // A tank's structure is counted in thousands of points: fuel soaks up hits.
        if (data->systemType == SYSTEM_FUEL_TANK) data->structurePoints *= 1000.0f;
        // From here the component owns the record; if it cannot be added, nothing else would free
        // it.
        if (!component->systemEntries.Add(data)) FreeSystemRecord(data);
    }
    return true;
}

// Fills one component from its section and ends with its systems, whose verdict it returns. The
// mass fraction is handed back separately, because masses can be worked out only when all
// components are known.
bool _ReadComponent(AirframeReadContext& context, const char* section, AircraftComponentData* component,
                    float* massFraction) {
    IniFileClass* ini = context.ini;
    ReadComponentData(ini, section, component, &context.origin);
    ini->GetString(section, "DestroyedNodeName", "", component->destroyedNodeName, sizeof component->destroyedNodeName, 0);
    component->destroyedNode = -1;
    *massFraction = ini->GetFloat(section, "MassFraction", 0.0f);
    if (ini->GetBool(section, "HasAeroCoefficients", 0)) {
        component->flags |= COMPONENT_HAS_AERO;
        component->aero = _ReadAero(context, section);
        if (ini->GetBool(section, "MovingSurface", 0)) component->flags |= COMPONENT_MOVING_SURFACE;
    }
    // The file counts control systems from 1 and the code from 0, so 3 becomes 2, and a missing
    // key becomes -1 for none.
    component->controlSystem = static_cast<int16_t>(ini->GetInt(section, "ControlSystemID", 0) - 1);
    if (ini->GetBool(section, "ShowFromCockpit", 0)) component->flags |= COMPONENT_SHOW_FROM_COCKPIT;
    if (ini->GetBool(section, "VariableGeometry", 0)) component->flags |= COMPONENT_VARIABLE_GEOMETRY;
    component->vortexEmitterType = -1;
    if (ini->GetBool(section, "HasVortexEmitter", 0)) {
        component->flags |= COMPONENT_HAS_VORTEX_EMITTER;
        ini->GetString(section, "VortexEmitterName", "", component->vortexEmitterName, sizeof component->vortexEmitterName, 0);
        ReadBodyPoint(context, section, "VortexPosition", component->vortexPosition);
        component->vortexG = ini->GetFloat(section, "VortexG", 0.0f);
    }
    int points = 0;
    for (;; ++points) {
        char key[32];
        std::snprintf(key, sizeof key, "CollisionPoint[%03d]", points + 1);
        if (!ini->KeyExists(section, key)) break;
        // Keys beyond the eighth are counted but not stored, as the array has no room for them.
        // With 11 points in the file, the first 8 are kept and the count is set to 8.
        if (points < MAXIMUM_COLLISION_POINTS) ReadBodyPoint(context, section, key, component->collisionPoints[points]);
    }
    component->collisionPointCount = static_cast<int16_t>(points < MAXIMUM_COLLISION_POINTS ? points : MAXIMUM_COLLISION_POINTS);
    return _ReadSystems(context, section, component);
}

// LoadTypeData can read an entry a second time, so these values cannot rely on the zeroed block
// and must be put back before each read. Where 0 would be a real index, -1 stands for none.
void _ResetSummaries(AircraftAirframeData* airframe) {
    airframe->typeFlags = 0;
    airframe->gearCount = 0;
    airframe->highestFuelTank = -1;
    airframe->maxHighLiftSettings = 0;
    airframe->fullFuelMassRatio = 1.0f;
    airframe->highLiftSpeed1 = airframe->highLiftSpeed2 = 0.0f;
    airframe->maxGearDeploySpeed = 0.0f;
    for (auto& order : airframe->componentOrders)
        for (int16_t& index : order) index = -1;
}

// The result is false in all cases, so a check can report its reason and return in one statement.
bool _Refuse(IniFileClass* ini, const char* why) {
    DebugTrace("Aircraft data %s refused: %s!", ini->GetName(), why);
    return false;
}

// The sizes that the flight model divides by must be usable.
bool _CheckSizes(IniFileClass* ini, const AircraftAirframeData& airframe) {
    // Written as not above 0, and not as 0 or below, so that NaN is refused as well: comparisons
    // with NaN are false.
    if (!(airframe.emptyMass > 0.0f)) return _Refuse(ini, "EmptyMass is not above 0");
    if (!(airframe.referenceArea > 0.0f)) return _Refuse(ini, "ReferenceArea is not above 0");
    if (!(airframe.referenceSpan > 0.0f)) return _Refuse(ini, "ReferenceSpan is not above 0");
    return true;
}

}  // namespace

void AeroCoefficients::FreeTables() {
    LookupTable1D* tables[] = {&cd0Mach,  &cl0Mach,  &claMach,  &cmqMach,  &xacMach,  &cdlAlpha, &cm0Alpha,
                               &clbAlpha, &clpAlpha, &clrAlpha, &cnbAlpha, &cnpAlpha, &cnrAlpha, &qrAlpha};
    for (LookupTable1D* table : tables) table->Free();
}

// Releases what the component holds but not the component itself, which lies inside the airframe's
// array. The systems go before the list that points to them.
void FreeComponentRecord(AircraftComponentData* component) {
    if (!component) return;
    if (component->aero) {
        component->aero->FreeTables();
        FreeBlockMemory(component->aero);
        component->aero = nullptr;
    }
    for (int i = 0; i < component->systemEntries.count; ++i)
        FreeSystemRecord(static_cast<SystemData*>(component->systemEntries.Get(i)));
    component->systemEntries.Free();
    FreeComponentData(component);
}

// The components were constructed in place in a raw block, so each destructor is called by hand
// before the block is given back. Pointer and count are cleared at the end, which makes a second
// call harmless; that happens when a refused read has cleaned up and _FreeEntry follows.
void FreeAirframeData(AircraftTypeEntry* entry) {
    AircraftAirframeData& airframe = entry->airframe;
    if (airframe.components) {
        for (int i = 0; i < airframe.componentCount; ++i) {
            FreeComponentRecord(&airframe.components[i]);
            airframe.components[i].~AircraftComponentData();
        }
        ShellDelete(airframe.components);
    }
    airframe.components = nullptr;
    airframe.componentCount = 0;
}

// The entry must hold no components at the start, because their pointer is replaced without being
// freed. Returns false when the aircraft is refused or memory runs out. If a component is refused
// halfway, those already read are freed here.
bool ReadAirframeData(IniFileClass* ini, AircraftTypeEntry* entry, float cockpitPosition[3]) {
    AircraftAirframeData& airframe = entry->airframe;
    _ResetSummaries(&airframe);
    AirframeReadContext context;
    // The readers add to the context as they go, so fuel, cockpit position and the refusal mark
    // must start from zero.
    std::memset(&context, 0, sizeof context);
    context.ini = ini;
    context.entry = entry;

    airframe.emptyMass = ini->GetFloat(AIRCRAFT_DATA_SECTION, "EmptyMass", 0.0f);
    Vector3 inertia = {0.0f, 0.0f, 0.0f};
    IniReadFloat3(&inertia, ini, AIRCRAFT_DATA_SECTION, "EmptyInertia");
    // Inertia is stored per unit of mass: 20000 with a mass of 5000 becomes 4. The test for zero
    // only avoids a division before _CheckSizes refuses such a file.
    float inertiaScale = airframe.emptyMass != 0.0f ? 1.0f / airframe.emptyMass : 1.0f;
    airframe.emptyInertia[0] = inertia.x * inertiaScale;
    airframe.emptyInertia[1] = inertia.y * inertiaScale;
    airframe.emptyInertia[2] = inertia.z * inertiaScale;
    // Must be known before the components are read, since the origin is passed on to the readers
    // of their positions and armour.
    IniReadFloat3(&context.origin, ini, AIRCRAFT_DATA_SECTION, "CGPosition");
    airframe.cgPosition[0] = context.origin.x;
    airframe.cgPosition[1] = context.origin.y;
    airframe.cgPosition[2] = context.origin.z;
    airframe.referenceArea = ini->GetFloat(AIRCRAFT_DATA_SECTION, "ReferenceArea", 0.0f);
    airframe.referenceSpan = ini->GetFloat(AIRCRAFT_DATA_SECTION, "ReferenceSpan", 0.0f);
    // Comes before the division by the span below: an area of 30 and a span of 10 give a mean
    // chord of 3.
    if (!_CheckSizes(ini, airframe)) return false;
    airframe.meanChord = airframe.referenceArea / airframe.referenceSpan;
    context.area = airframe.referenceArea;
    context.span = airframe.referenceSpan;
    context.chord = airframe.meanChord;
    context.emptyMass = airframe.emptyMass;

    int count = ini->CountKeys(AIRCRAFT_DATA_SECTION, "Component[%03d]");
    if (count <= 0) return _Refuse(ini, "no Component[001]");
    if (count > MAXIMUM_COMPONENTS) return _Refuse(ini, "more than 16 components");
    void* block = ShellNew(static_cast<size_t>(count) * sizeof(AircraftComponentData));
    if (!block) {
        DebugTrace("Unable to allocate block memory of size %d!", static_cast<int>(count * sizeof(AircraftComponentData)));
        return false;
    }
    airframe.components = static_cast<AircraftComponentData*>(block);
    // All components are constructed before the first is read, so FreeAirframeData can destroy the
    // full count even when reading stops early.
    for (int i = 0; i < count; ++i) new (&airframe.components[i]) AircraftComponentData();
    airframe.componentCount = count;

    char names[MAXIMUM_COMPONENTS][260];
    float massFractions[MAXIMUM_COMPONENTS] = {};
    bool valid = true;
    for (int i = 0; i < count && valid; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "Component[%03d]", i + 1);
        ini->GetString(AIRCRAFT_DATA_SECTION, key, "", names[i], sizeof names[i], 0);
        AircraftComponentData& component = airframe.components[i];
        // A component whose section is missing keeps these values. It stays in the array, so the
        // others keep their places, and its index of -1 shows that nothing was read for it.
        component.index = -1;
        component.controlSystem = -1;
        component.destroyedNode = -1;
        component.vortexEmitterType = -1;
        if (!ini->SectionExists(names[i])) {
            DebugTrace("Component %s not found!", names[i]);
            continue;
        }
        valid = _ReadComponent(context, names[i], &component, &massFractions[i]);
        component.index = i;
    }
    if (!valid) {
        FreeAirframeData(entry);
        return false;
    }

    // Parents are found in a pass of their own because a component may name one that is listed
    // after it. The name is compared with the section names, a component cannot be its own parent,
    // and a name that is not found leaves -1, just like no parent.
    for (int i = 0; i < count; ++i) {
        AircraftComponentData& component = airframe.components[i];
        component.parentIndex = -1;
        if (StrIsEmpty(component.parentComponentName)) continue;
        for (int j = 0; j < count; ++j)
            if (j != i && StrEqual(names[j], component.parentComponentName, 0)) {
                component.parentIndex = j;
                break;
            }
    }
    int root = -1;
    float others = 0.0f;
    for (int i = 0; i < count; ++i) {
        AircraftComponentData& component = airframe.components[i];
        // The root is the first component without a parent that was really read. Later ones
        // without a parent are treated as ordinary parts and take their mass from their fraction:
        // 0.1 of an empty mass of 10000 is 1000.
        if (component.parentIndex == -1 && root == -1 && component.index != -1) {
            root = i;
            continue;
        }
        component.mass = massFractions[i] * airframe.emptyMass;
        others += component.mass;
    }
    for (int i = 0; i < count; ++i) {
        AircraftComponentData& component = airframe.components[i];
        // A component with a parent is placed at its centre; one without stays at the origin.
        component.position = component.parentIndex == -1 ? Vector3{0.0f, 0.0f, 0.0f} : component.centre;
    }
    if (root >= 0) {
        AircraftComponentData& component = airframe.components[root];
        component.mass = airframe.emptyMass - others + massFractions[root];
        component.damageRating = static_cast<short>(DamageState::DESTROYED);
    }

    ReadAircraftMissionData(ini, &entry->missionData);
    ReadFlightControlData(ini, &entry->flightControl);
    // A copy of the value just read, so the mission data has to be read before this.
    entry->ceiling = static_cast<float>(entry->missionData.ceiling);
    if (entry->detectSystem) ReadDetectSystem(ini, entry->detectSystem);
    if (ini->KeyExists(AIRCRAFT_DATA_SECTION, "OnGroundPitchAngle")) {
        airframe.restPitch = ini->GetFloat(AIRCRAFT_DATA_SECTION, "OnGroundPitchAngle", 0.0f) * DEGREES_TO_RADIANS;
        // The flag tells a given angle of 0 from a missing key, which the angle alone could not
        // show.
        airframe.typeFlags |= AIRCRAFT_TYPE_REST_PITCH_GIVEN;
    }
    if (entry->sounds) ReadAircraftSoundNames(ini, "Sound", entry->sounds, &context.origin);
    float mass = airframe.emptyMass < 1.0f ? 1.0f : airframe.emptyMass;
    // The fuel total was gathered in the context while the systems were read, so this has to
    // follow the components. An empty mass of 10000 with 3000 of fuel gives 1.3. Masses below 1
    // are raised to 1 so that the ratio stays within bounds.
    airframe.fullFuelMassRatio = (mass + context.totalFuel) / mass;
    // The caller may pass null if it does not need the position. Without a reader that sets it,
    // the position is zero.
    if (cockpitPosition) {
        cockpitPosition[0] = context.cockpitPosition.x;
        cockpitPosition[1] = context.cockpitPosition.y;
        cockpitPosition[2] = context.cockpitPosition.z;
    }
    // Takes the whole entry, so it runs after the other parts have been filled in.
    ComputeTypeRating(entry);
    return true;
}
