// The one degree-to-radian factor the mission code turns headings with, in single precision as
// the stored headings are.
#pragma once

inline constexpr float DEGREES_TO_RADIANS = 0.017453292f;
