// The constants several of the aircraft library's files share, kept in one place so the files can
// be compiled together.
#pragma once

inline constexpr float DEGREES_TO_RADIANS = 0.017453292f;
inline constexpr float HALF_PI = 1.5707964f;
inline constexpr float PI_F = 3.14159265f;
// Metres per second squared to multiples of standard gravity.
inline constexpr float GRAVITY_TO_G = 0.1019368f;
