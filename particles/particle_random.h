// The shared generator as the particles draw from it: r is always rndGetFloat(2.0), so r - 1
// lies in [-1, 1). Without RND every draw reads as the middle value (no jitter, no deviation).
#pragma once

float DrawTwo();
int DrawInteger(int count);
// value x (dev x (r - 1) + 1) when dev lies in (0, 1]; the value itself otherwise (no draw).
float WithDeviation(float value, float deviation);
