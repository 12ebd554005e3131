// The radar return of a contact as the surface units' sensors compute it, and the signal loss the
// last computation left (a low-flying aircraft is lost more easily).
#pragma once

class GameObjectInterface;

// power x cross section / d^4 (d^2 not above 1: power x cross section), clamped to 0..120; clears
// the last signal loss.
float SurfaceRadarReturn(float distanceSquared, float power, float crossSection);
// An AIR object lower than threshold above the ground returns height / threshold of the signal,
// and the last signal loss becomes the rest; anything else returns the signal unchanged.
float SurfaceLowAltitudeMasking(float signal, float threshold, GameObjectInterface* object);
// The last signal loss in percent, 0 to 100.
int SurfaceSignalLossPercent();
