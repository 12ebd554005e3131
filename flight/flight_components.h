// The components a flight drives, bound once when the library is entered and released when it is
// left. A component nobody registered leaves its variable null and every call to it is skipped.
#pragma once

class RenderSystemInterface;
class TerrainInterface;
class ObjectManagerInterface;
class WorldInterface;
class SoundInterface;
class InputInterface;
class ControlMapInterface;
class ViewManagerInterface;
class ParticleEngineInterface;
class EnvironmentInterface;
class MissionControlInterface;
class FrameClockInterface;
class TextTableInterface;
class MessageSystemInterface;
class SpeechInterface;
class FaderInterface;
class NetworkInterface;
class ForceFeedbackInterface;
class CameraBaseClass;
class ComponentRegistryInterface;

extern RenderSystemInterface* GFX;
extern TerrainInterface* TER;
extern ObjectManagerInterface* OBJ;
extern WorldInterface* WLD;
extern SoundInterface* SND;
extern InputInterface* INP;
extern ControlMapInterface* CTL;
extern ViewManagerInterface* VMG;
extern ParticleEngineInterface* PTS;
extern EnvironmentInterface* ENV;
extern MissionControlInterface* MSN;
extern FrameClockInterface* CLK;
extern TextTableInterface* TXT;
extern MessageSystemInterface* MSG;
extern SpeechInterface* SPC;
extern FaderInterface* FAD;
extern NetworkInterface* NET;
extern ForceFeedbackInterface* FFB;

// The cameras of a flight (null while not created).
extern CameraBaseClass* g_MainCamera;
extern CameraBaseClass* g_MirrorCamera;
extern CameraBaseClass* g_MapCamera;

// Acquires the eighteen components in the flight's order.
void AcquireFlightComponents(ComponentRegistryInterface* registry);
// Releases them in reverse; NET and FFB only when bound.
void ReleaseFlightComponents(ComponentRegistryInterface* registry);
