// The celestial frame: the date and the time of day turned into the directions of the sun, the
// moon and the stars. A circular orbit of 365 days, one turn of the sky a day, a latitude tilt
// and an axial inclination. Vectors are rows multiplying matrices from the left.
#pragma once

class CalendarDate;
class TimeOfDay;

class CelestialFrame {
public:
    float skyRotation[9];          // hour rotation x latitude rotation
    float inclinationRotation[9];
    float latitudeRotation[9];
    float sunDirection[3];
    float moonDirection[3];
    float moonPhase;               // written by the moon at each recomputation

    void Reset();
    void SetLatitude(float degrees);
    void SetInclination(float degrees);
    void Recompute(int dayOfYear, int secondsOfDay);
    // The direction of a star of the two angles (degrees); returns out.
    float* StarDirection(float out[3], float firstAngle, float secondAngle) const;

    // Day 1 is 1 January; February always counts 28 days.
    static int DayOfYear(const CalendarDate& date);
    static int SecondsOfDay(const TimeOfDay& time);
};
