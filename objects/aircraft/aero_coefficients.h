// The aerodynamic coefficients of one airframe component, already multiplied by the aircraft's
// reference sizes (S the reference area, b the span, c = S / b the mean chord), with the tables
// that scale each one by Mach number or angle of attack. Shared by every aircraft of the type.
#pragma once
#include <cstdint>

#include "objects/aircraft/lookup_table.h"

struct AeroCoefficients {
    float cd0;                    // CD0 S
    float cdl;                    // CDL S
    float cl0;                    // CL0 S
    float cla;                    // CLa S, per radian
    float cm0;                    // Cm0 c S
    float cmq;                    // Cmq c c S / 2
    float cmad;                   // Cmad c c S / 2
    float cyb, cyp, cyr;          // times S
    float clb;                    // Clb b S
    float clp, clr;               // times b b S / 2
    float cnb;                    // Cnb b S
    float cnp, cnr;               // times b b S / 2
    int16_t liftSurface;
    int16_t checkStall;
    float alphaStall;             // radians
    float alphaMax;
    float alphaDepart;
    float alphaRecover;           // (1 - StallHysteresis) AlphaStall
    float postStallZeroLiftAlpha;
    float clMax;                  // CLmax S, between the lift at AlphaStall and at AlphaMax
    float stallMoment;            // StallMoment c S
    float stallDrag;              // StallDrag S, per radian beyond the stall
    float ymac;                   // spanwise position of the aerodynamic centre, metres

    // By Mach number (clamped).
    LookupTable1D cd0Mach, cl0Mach, claMach, cmqMach;
    LookupTable1D xacMach;        // position of the aerodynamic centre along body y, metres
    // By angle of attack in radians (CDL and Cm0 extrapolate, the others clamp).
    LookupTable1D cdlAlpha, cm0Alpha, clbAlpha, clpAlpha, clrAlpha, cnbAlpha, cnpAlpha, cnrAlpha;
    LookupTable1D qrAlpha;        // dynamic-pressure ratio

    // Frees the tables.
    void FreeTables();
};
