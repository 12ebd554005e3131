/*
 * Computes sun, moon and star directions by chaining rotations. Recompute combines the hour of the
 * day with the latitude into the sky rotation, puts the inclination in front of it for the sun and
 * moon, and stores the results. Latitude, inclination and moon phase must be set before that call,
 * because changing them does not update the stored directions. StarDirection uses the sky rotation
 * left by the last Recompute.
 */
#include "environment/celestial_frame.h"

#include <cmath>

#include "core/calendar.h"

namespace {

constexpr float DEGREES_TO_RADIANS = 0.017453292f;
constexpr int MONTH_DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

void _AxisRotation(float out[9], float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    out[0] = 1.0f; out[1] = 0.0f; out[2] = 0.0f;
    out[3] = 0.0f; out[4] = c;    out[5] = s;
    out[6] = 0.0f; out[7] = -s;   out[8] = c;
}

// The input vector is copied first, so out may be the same array as v, but not part of m.
void _RowTimes(float out[3], const float v[3], const float m[9]) {
    float x = v[0], y = v[1], z = v[2];
    for (int i = 0; i < 3; ++i) out[i] = x * m[i] + y * m[3 + i] + z * m[6 + i];
}

// Builds the result aside, so out may be either factor.
void _Product(float out[9], const float p[9], const float n[9]) {
    float result[9];
    for (int row = 0; row < 3; ++row) _RowTimes(result + 3 * row, p + 3 * row, n);
    for (int i = 0; i < 9; ++i) out[i] = result[i];
}

}  // namespace

void CelestialFrame::Reset() {
    SetLatitude(0.0f);
    SetInclination(0.0f);
    _AxisRotation(skyRotation, 0.0f);
    sunDirection[0] = sunDirection[1] = 0.0f;
    sunDirection[2] = 1.0f;
    moonDirection[0] = moonDirection[1] = 0.0f;
    moonDirection[2] = 1.0f;
    moonPhase = 0.0f;
}

void CelestialFrame::SetLatitude(float degrees) { _AxisRotation(latitudeRotation, degrees * DEGREES_TO_RADIANS); }

void CelestialFrame::SetInclination(float degrees) { _AxisRotation(inclinationRotation, degrees * DEGREES_TO_RADIANS); }

void CelestialFrame::Recompute(int dayOfYear, int secondsOfDay) {
    // The factor is a full turn divided by 365 days.
    float dayAngle = static_cast<float>(dayOfYear) * 0.017214207f;
    // A full turn over 86400 seconds, shifted by half a turn. At noon (43200) the two halves
    // cancel and the angle equals dayAngle, which puts the sun at (0, 0, 1) when latitude and
    // inclination are 0.
    float hourAngle = static_cast<float>(secondsOfDay) * 0.000072722054f + dayAngle - 3.14159265f;
    float c = std::cos(hourAngle), s = std::sin(hourAngle);
    float hour[9] = {c, 0.0f, s, 0.0f, 1.0f, 0.0f, -s, 0.0f, c};
    _Product(skyRotation, hour, latitudeRotation);
    float orbit[9];
    _Product(orbit, inclinationRotation, skyRotation);
    float sun[3] = {std::sin(dayAngle), 0.0f, std::cos(dayAngle)};
    _RowTimes(sunDirection, sun, orbit);
    // The moon trails the sun by its phase: 0 puts it in the sun's direction, 0.5 opposite.
    float moonAngle = dayAngle - 6.2831855f * moonPhase;
    float moon[3] = {std::sin(moonAngle), 0.0f, std::cos(moonAngle)};
    _RowTimes(moonDirection, moon, orbit);
}

float* CelestialFrame::StarDirection(float out[3], float firstAngle, float secondAngle) const {
    float a = firstAngle * DEGREES_TO_RADIANS, e = secondAngle * DEGREES_TO_RADIANS;
    // Both angles at 0 give +x before the sky rotation; a second angle of 90 gives +y.
    float v[3] = {std::cos(e) * std::cos(a), std::sin(e), -std::sin(a) * std::cos(e)};
    _RowTimes(out, v, skyRotation);
    return out;
}

int CelestialFrame::DayOfYear(const CalendarDate& date) {
    int day = date.day;
    // Adds the full months before the date: 1 March is 1 + 31 + 28 = 60, and 29 February also
    // gives 60. The bound of 12 keeps a larger month inside the table.
    for (int m = 1; m < date.month && m <= 12; ++m) day += MONTH_DAYS[m - 1];
    return day;
}

int CelestialFrame::SecondsOfDay(const TimeOfDay& time) { return time.second + 60 * time.minute + 3600 * time.hour; }
