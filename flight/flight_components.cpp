/*
 * Binds the global interface pointers through which the flight code reaches its components, and
 * unbinds them again. Acquiring looks up each component in the registry by a three-letter name and
 * stores it in the pointer of the same name; releasing goes through the same names backwards. The
 * pointers start out null, and flight code tests them before a call. The camera pointers are only
 * defined here: loading a flight creates the cameras and unloading destroys them.
 */
#include "flight/flight_components.h"

#include "interfaces/registry.h"

RenderSystemInterface* GFX = nullptr;
TerrainInterface* TER = nullptr;
ObjectManagerInterface* OBJ = nullptr;
WorldInterface* WLD = nullptr;
SoundInterface* SND = nullptr;
InputInterface* INP = nullptr;
ControlMapInterface* CTL = nullptr;
ViewManagerInterface* VMG = nullptr;
ParticleEngineInterface* PTS = nullptr;
EnvironmentInterface* ENV = nullptr;
MissionControlInterface* MSN = nullptr;
FrameClockInterface* CLK = nullptr;
TextTableInterface* TXT = nullptr;
MessageSystemInterface* MSG = nullptr;
SpeechInterface* SPC = nullptr;
FaderInterface* FAD = nullptr;
NetworkInterface* NET = nullptr;
ForceFeedbackInterface* FFB = nullptr;

CameraBaseClass* g_MainCamera = nullptr;
CameraBaseClass* g_MirrorCamera = nullptr;
CameraBaseClass* g_MapCamera = nullptr;

// A new component needs its line here and a matching one at the mirrored place in
// ReleaseFlightComponents, or its reference is never given back.
void AcquireFlightComponents(ComponentRegistryInterface* registry) {
    AcquireComponentAs(registry, "GFX", &GFX);
    AcquireComponentAs(registry, "TER", &TER);
    AcquireComponentAs(registry, "OBJ", &OBJ);
    AcquireComponentAs(registry, "WLD", &WLD);
    AcquireComponentAs(registry, "SND", &SND);
    AcquireComponentAs(registry, "INP", &INP);
    AcquireComponentAs(registry, "CTL", &CTL);
    AcquireComponentAs(registry, "VMG", &VMG);
    AcquireComponentAs(registry, "PTS", &PTS);
    AcquireComponentAs(registry, "ENV", &ENV);
    AcquireComponentAs(registry, "MSN", &MSN);
    AcquireComponentAs(registry, "CLK", &CLK);
    AcquireComponentAs(registry, "TXT", &TXT);
    AcquireComponentAs(registry, "MSG", &MSG);
    AcquireComponentAs(registry, "SPC", &SPC);
    AcquireComponentAs(registry, "FAD", &FAD);
    AcquireComponentAs(registry, "NET", &NET);
    AcquireComponentAs(registry, "FFB", &FFB);
}

// Runs opposite to the acquiring order, so a component is let go before those acquired ahead of
// it.
void ReleaseFlightComponents(ComponentRegistryInterface* registry) {
    if (FFB) ReleaseComponentAs(registry, "FFB", &FFB);
    if (NET) ReleaseComponentAs(registry, "NET", &NET);
    ReleaseComponentAs(registry, "FAD", &FAD);
    ReleaseComponentAs(registry, "SPC", &SPC);
    ReleaseComponentAs(registry, "MSG", &MSG);
    ReleaseComponentAs(registry, "TXT", &TXT);
    ReleaseComponentAs(registry, "CLK", &CLK);
    ReleaseComponentAs(registry, "MSN", &MSN);
    ReleaseComponentAs(registry, "ENV", &ENV);
    ReleaseComponentAs(registry, "PTS", &PTS);
    ReleaseComponentAs(registry, "VMG", &VMG);
    ReleaseComponentAs(registry, "CTL", &CTL);
    ReleaseComponentAs(registry, "INP", &INP);
    ReleaseComponentAs(registry, "SND", &SND);
    ReleaseComponentAs(registry, "WLD", &WLD);
    ReleaseComponentAs(registry, "OBJ", &OBJ);
    ReleaseComponentAs(registry, "TER", &TER);
    ReleaseComponentAs(registry, "GFX", &GFX);
}
