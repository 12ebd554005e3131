// The player's autopilot: wings level and the altitude held since it was engaged (it follows a
// climb but never descends to an altitude below the highest reached).
#include <cmath>

#include "objects/aircraft/aircraft_configuration.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/framework/object_maths.h"

float g_AutopilotAltitude = 0.0f;

void AircraftClass::UpdateAutopilot() {
    if (!controlValues || controlValueCount < 2) return;
    const AircraftControlLaws& law = g_AircraftConfiguration.controlLaws;
    const float* w = body.angularVelocity;
    const float* R = body.orientation;
    const float* U = body.orientation + 6;
    float altitude = static_cast<float>(body.position[2]);

    float roll = law.aileronRollRate * w[1] - law.aileronDeltaRoll * body.angles[2];
    if (g_AutopilotAltitude < altitude) g_AutopilotAltitude = altitude;
    float desired = ClampValue(law.minPitchForAltitude, law.maxPitchForAltitude,
                               (g_AutopilotAltitude - altitude) * law.pitchForAltitude + law.pitchForVerticalVelocity * body.velocity[2]);
    float error = desired - body.angles[0];
    // A banked aircraft cannot pull its nose up as freely: the error is scaled by how level it is.
    float level = 1.0f - std::fabs(R[2]);
    if (U[2] < 0.0f) level = -level;
    if (error <= 0.0f)
        error *= level;
    else
        error = error < level ? error / level : 1.0f;
    float pitch = -law.elevatorDeltaPitch * error - law.elevatorPitchRate * w[0];
    controlValues[0] = ClampValue(-1.0f, 1.0f, pitch);
    controlValues[1] = ClampValue(-1.0f, 1.0f, roll);
}
