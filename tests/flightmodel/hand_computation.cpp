/*
 * Finds the steady balance of lift against weight and thrust against drag by repeated passes,
 * since thrust carries part of the weight and the angle of attack sets the drag. Coefficients come
 * from the type's components, scaled by table lookups, and the control surfaces add their share
 * through the systems attached to each component. Once thrust has settled, the engines' output per
 * unit of throttle turns it into a throttle setting. No state is kept between calls.
 */
#include "tests/flightmodel/hand_computation.h"

#include <cmath>

#include "interfaces/aircraft_types.h"
#include "objects/aircraft/aero_coefficients.h"
#include "objects/aircraft/system_records.h"

namespace {

// An empty table yields its own emptyValue, and a single entry holds for any x, so the code below
// can count on two knots.
float _Table(const LookupTable1D& table, float x) {
    if (table.count <= 0 || !table.values) return table.emptyValue;
    if (table.count == 1) return table.values[0];
    float u = (x - table.start) / table.step;
    int i = static_cast<int>(std::floor(u));
    if (i < 0) {
        if (!table.extrapolate) return table.values[0];
        i = 0;
    } else if (i > table.count - 2) {
        // With start 0, step 0.5 and values 1, 2, 4, x = 1.25 gives i = 2. A clamping table
        // returns 4; an extrapolating one goes back to i = 1 and extends the last segment to 2 + 2
        // * 0.75 / 0.5 = 5.
        if (!table.extrapolate) return table.values[table.count - 1];
        i = table.count - 2;
    }
    float x0 = table.start + i * table.step;
    return table.values[i] + (table.values[i + 1] - table.values[i]) * (x - x0) / table.step;
}

// Entries are stored untyped, so a visitor must test systemType before casting to a particular
// record.
template <class Visit> void _Systems(const AircraftComponentData& component, Visit visit) {
    for (int s = 0; s < component.systemEntries.count; ++s)
        visit(static_cast<const SystemData*>(component.systemEntries.data[s]));
}

// The deflection, radians, that a moving surface adds to its component's angle of attack.
float _MovingDeflection(const AircraftComponentData& component, float input) {
    if (!(component.flags & COMPONENT_MOVING_SURFACE) || component.controlSystem < 0 ||
        component.controlSystem >= component.systemEntries.count)
        return 0.0f;
    auto* surface = static_cast<const ControlSurfaceData*>(component.systemEntries.data[component.controlSystem]);
    // Limits apply to the input before scaling: -0.8 with a minLimit of -0.5 and a maxDeflection
    // of 0.4 gives -0.2 radians.
    float p = input < surface->minLimit ? surface->minLimit : (input > surface->maxLimit ? surface->maxLimit : input);
    return p * surface->maxDeflection;
}

}  // namespace

// Speed, density and the summed lift slope must not be zero, as each ends up in a divisor.
LevelFlight WorkOutLevelFlight(const AircraftTypeEntry* type, const FlightCondition& c) {
    const AircraftAirframeData& airframe = type->airframe;
    float q = 0.5f * c.density * c.speed * c.speed;
    float mach = c.speed / c.speedOfSound;
    float weight = c.mass * 9.81f;
    LevelFlight result = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int pass = 0; pass < 4; ++pass) {
        // Thrust tilted up by alpha relieves the wings. Both are 0 in the first pass, which
        // therefore lifts the full weight.
        float needed = weight - result.thrust * std::sin(result.alpha);
        // Lift = q * (sum of fixed parts + slope * alpha): solve for alpha.
        float fixed = 0.0f, slope = 0.0f;
        for (int i = 0; i < airframe.componentCount; ++i) {
            const AircraftComponentData& component = airframe.components[i];
            const AeroCoefficients* aero = component.aero;
            if (aero) {
                float qr = c.level >= 2 ? _Table(aero->qrAlpha, result.alpha) : 1.0f;
                float a = aero->cla * _Table(aero->claMach, mach) * qr;
                // The deflection is known beforehand, so its lift joins the fixed part and only
                // the slope stays tied to alpha.
                fixed += qr * aero->cl0 * _Table(aero->cl0Mach, mach) + a * _MovingDeflection(component, c.pitchInput);
                slope += a;
            }
            _Systems(component, [&](const SystemData* system) {
                if (system->systemType != SYSTEM_CONTROL_SURFACE) return;
                auto* surface = static_cast<const ControlSurfaceData*>(system);
                // Moving surfaces are left out because their lift is already counted through the
                // component's deflection.
                if (surface->input == 0 && !surface->movingSurface) fixed += c.pitchInput * surface->cliftdc;
            });
        }
        // The coefficients give newtons directly when multiplied by q. For needed / q = 5, fixed =
        // 1 and slope = 40, alpha is 0.1 radians.
        result.alpha = (needed / q - fixed) / slope;
        float drag = 0.0f;
        for (int i = 0; i < airframe.componentCount; ++i) {
            const AircraftComponentData& component = airframe.components[i];
            const AeroCoefficients* aero = component.aero;
            if (!aero) continue;
            float alpha = result.alpha + _MovingDeflection(component, c.pitchInput);
            float qr = c.level >= 2 ? _Table(aero->qrAlpha, alpha) : 1.0f;
            drag += qr * (aero->cd0 * _Table(aero->cd0Mach, mach) + aero->cdl * _Table(aero->cdlAlpha, alpha));
        }
        for (int i = 0; i < airframe.componentCount; ++i)
            _Systems(airframe.components[i], [&](const SystemData* system) {
                if (system->systemType != SYSTEM_CONTROL_SURFACE) return;
                auto* surface = static_cast<const ControlSurfaceData*>(system);
                // Only pitch (0) and roll (1) surfaces add drag here; a moving surface's drag came
                // from its component's shifted alpha above.
                if (surface->movingSurface || surface->input < 0 || surface->input > 1) return;
                float input = surface->input == 0 ? c.pitchInput : c.rollInput;
                float p = input < surface->minLimit ? surface->minLimit : (input > surface->maxLimit ? surface->maxLimit : input);
                drag += std::fabs(p * surface->cddc);
            });
        result.drag = drag * q;
        // Only the cosine part of the thrust acts along the flight path, so the engines must give
        // slightly more than the drag.
        result.thrust = result.drag / std::cos(result.alpha);
    }
    // Thrust per unit of throttle, summed over the engines.
    float perThrottle = 0.0f;
    for (int i = 0; i < airframe.componentCount; ++i) {
        _Systems(airframe.components[i], [&](const SystemData* system) {
            if (system->systemType == SYSTEM_JET_ENGINE) {
                auto* jet = static_cast<const JetEngineData*>(system);
                float dry = jet->slThrustDry * _Table(jet->altitudeTable, c.altitude);
                if (c.level >= 2) dry *= _Table(jet->dryMachTable, mach);
                // With an afterburner the dry thrust is full at the Max row's throttle.
                perThrottle += jet->hasAfterburner ? dry / jet->rowThrottle[ROW_MAX] : dry;
            } else if (system->systemType == SYSTEM_PROP_ENGINE) {
                auto* prop = static_cast<const PropEngineData*>(system);
                float power = prop->slPowerDry * _Table(prop->altitudeTable, c.altitude);
                float efficiency = prop->simpleEfficiency;
                if (c.level >= 2) {
                    // A constant-speed propeller holds 95 % of its top speed while the throttle rests.
                    float spin = (prop->flags & ENGINE_CONSTANT_SPEED) ? 0.95f * prop->maxPropRPM : prop->maxPropRPM;
                    // The table is read at the advance ratio, speed / (revolutions per second *
                    // diameter); the factor 2 pi means spin is taken in radians per second.
                    efficiency = _Table(prop->efficiencyTable, c.speed * 6.2831855f / (spin * prop->propDiameter));
                }
                perThrottle += power / c.speed * efficiency;
            }
        });
    }
    result.throttle = perThrottle > 0.0f ? result.thrust / perThrottle : 0.0f;
    return result;
}
